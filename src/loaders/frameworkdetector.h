#pragma once

#include <QString>
#include <QStringList>

enum class TranslationFileKind;

/// Guesses the internationalisation frameworks of a software project from the package
/// manifests of its folder and the folders above it, checked against the kinds of
/// translation files that exist below the paths; what it knows of each framework comes from
/// the framework registry. Reads the file system afresh on every call.
class FrameworkDetector
{
public:
    /// The framework ids found for the paths (folders or files, at least one): those named by
    /// the manifests and backed by translation files, sorted; else those the file extensions
    /// alone suggest. Fills the counters. `tools`, when given, receives the ids of the
    /// string-extraction tools the manifests name. Reports no error.
    QStringList detectFramework(const QStringList& paths, QStringList* tools = nullptr);
    /// The absolute folder of the nearest manifest for the path, or an empty string.
    QString manifestFolder(const QString& path) const;
    /// Counts the candidate translation files below the paths by their suffix.
    void countTranslationFileExtensions(const QStringList& paths);
    /// Whether the ids of the last detectFramework settle the framework: a manifest named
    /// them, or each was guessed from a kind of file that no other framework uses. A guess
    /// such as "generic-json" for JSON files, or no id at all, leaves the choice to the user.
    bool isSettled() const { return m_settled; }

    int phpCount() const { return m_php; }
    int jsonCount() const { return m_json; }
    int yamlCount() const { return m_yaml; }
    int arbCount() const { return m_arb; }
    int propertiesCount() const { return m_properties; }
    int xliffCount() const { return m_xliff; }
    int resxCount() const { return m_resx; }
    int poCount() const { return m_po; }

    /// The count of the kind's files from the last countTranslationFileExtensions.
    int fileCount(TranslationFileKind kind) const;

private:
    int m_php = 0;
    int m_json = 0;
    int m_yaml = 0;
    int m_arb = 0;
    int m_properties = 0;
    int m_xliff = 0;
    int m_resx = 0;
    int m_po = 0;
    bool m_settled = false;
};

/// The template file of a Flutter project's localisation: the "template-arb-file" (by default
/// "app_en.arb") in the "arb-dir" (by default "lib/l10n") of the nearest l10n.yaml at or above
/// the folder of `path`, as an absolute path; "" where no l10n.yaml is found or it cannot be
/// read. The template's language is the project's source language.
QString flutterTemplateArbFile(const QString& path);
