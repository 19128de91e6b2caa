#pragma once

#include <map>
#include <memory>

#include "model/iframeworkinfo.h"

class PropertyDescriptionEnum;

/// The one implementation of IFrameworkInfo: constructed with the values of a framework
/// that declares nothing, then filled once by readInfo from a definition's `info` object.
class FrameworkInfo : public IFrameworkInfo
{
public:
    using FileFormat = FrameworkFileFormat;

    FrameworkInfo();
    ~FrameworkInfo() override;
    FrameworkInfo(const FrameworkInfo&) = delete;
    FrameworkInfo& operator=(const FrameworkInfo&) = delete;

    QString name() const override { return m_name; }
    QString version() const override { return m_version; }
    QString description() const override { return m_description; }
    QString defaultFileExtension() const override;
    QStringList fileExtensions() const override { return m_fileExtensions; }
    QString delimiter() const override { return m_delimiter; }
    QString namespaceDelimiter() const override { return m_namespaceDelimiter; }
    QStringList copyTemplateDefaults() const override { return m_copyTemplateDefaults; }
    QStringList excludeDirs() const override { return m_excludeDirs; }
    bool modifiesExistingFiles() const override { return m_modifiesExistingFiles; }
    bool copyWithoutNamespace() const override { return m_copyWithoutNamespace; }
    bool namespaceIsOptionalInSourceCode() const override { return m_namespaceIsOptionalInSourceCode; }
    bool saveEmptyTranslationsDefault() const override { return m_saveEmptyTranslationsDefault; }
    bool runtimeShowsEmptyTexts() const override { return m_runtimeShowsEmptyTexts; }
    bool keysAreIdentifiers() const override { return m_keysAreIdentifiers; }
    QString reservedKeyPrefix() const override { return m_reservedKeyPrefix; }
    QString translationOrderDefault() const override { return m_translationOrderDefault; }
    bool sourceLanguageIsMandatory() const override { return m_sourceLanguageIsMandatory; }
    bool sourceLanguageIsReadonly() const override { return m_sourceLanguageIsReadonly; }
    bool requiresReloadOnSourceLanguageChange() const override { return m_requiresReloadOnSourceLanguageChange; }
    bool enableParameterEditor() const override { return m_enableParameterEditor; }
    bool usesCompositeNames() const override { return isGettext(); }
    bool supportsPluralForms() const override { return isGettext(); }
    bool supportsEmbeddedSourceTexts() const override { return isGettext(); }
    bool commentsAreReadOnly() const override { return isGettext(); }
    bool tracksSourceChanges() const override { return isGettext(); }
    bool filesCarrySourceTexts() const override { return isGettext(); }
    bool writesEmbeddedSourceTexts() const override { return name() == QLatin1String("xliff"); }
    bool idsComeFromSourceCode() const override { return isGettext(); }
    FileMode fileMode() const override { return m_fileMode; }
    QList<PropertyDescription*> configurationDescriptions() const override { return m_configuration; }
    const FileFormat* fileFormat(const QString& formatId) const override;
    /// Whether the keys of a file in the given format are split at the delimiter into an
    /// ID path; `otherwise` for no format or one the framework does not have.
    bool splitsJoinKeys(const QString& formatId, bool otherwise) const;
    void readInfo(const QJSValue& info, const QString& definitionFileName) override;
    /// Reads a definition built into the program: a script that assigns it to the global
    /// `info`. Errors name the definition "internal".
    void readBuiltInInfo(const QString& script);
    QStringList sourcesToScan() const override { return m_sourcesToScan; }
    QStringList sourcesToExclude() const override { return m_sourcesToExclude; }
    QRegularExpression sourceScannerRegex() const override { return m_sourceScannerRegex; }
    QMap<QString, QRegularExpression> sourceScannerSubRegexes() const override { return m_sourceScannerSubRegexes; }
    bool enableIdExtraction() const override { return m_enableIdExtraction; }
    QStringList pluralSuffixes() const override { return m_pluralSuffixes; }
    QString stripPluralSuffix(const QString& id) const override;
    bool hasPluralSuffix(const QString& id) const override;

    /// The name under which the definition was read; the file of every reading error.
    QString definitionFileName() const { return m_definitionFileName; }

    // The steps of readInfo.
    /// Replaces the options by those of the "configuration" array.
    void readConfiguration(const QJSValue& configuration);
    /// One option description from one "configuration" element; the caller owns it.
    PropertyDescription* readOption(const QJSValue& option) const;
    /// An enumeration with one element per entry of "values", sorted by key; the caller owns it.
    PropertyDescriptionEnum* addEnumOption(const QString& name, const QString& label, const QString& toolTip,
                                           const QJSValue& values, const QString& defaultName) const;
    /// Builds the format table for the values of the "format" option and checks it.
    void readFormats(const QVariantMap& formats);
    /// The element names of the first enumeration option named "format".
    QStringList formatNames() const;
    /// Throws the first inconsistency between flat and tree formats and their fallbacks.
    void checkFormats() const;

private:
    [[noreturn]] void fail(const QString& message) const;
    void clearConfiguration();

    QString m_definitionFileName;
    QString m_name;
    QString m_version;
    QString m_description;
    QString m_delimiter = QStringLiteral(".");
    QString m_namespaceDelimiter = QStringLiteral(".");
    QStringList m_fileExtensions;
    QStringList m_copyTemplateDefaults;
    QStringList m_excludeDirs;
    std::map<QString, std::unique_ptr<FileFormat>> m_formats;
    QList<PropertyDescription*> m_configuration;
    bool m_modifiesExistingFiles = false;
    bool m_copyWithoutNamespace = false;
    bool m_namespaceIsOptionalInSourceCode = false;
    QStringList m_sourcesToScan;
    QStringList m_sourcesToExclude;
    QStringList m_pluralSuffixes;
    QRegularExpression m_sourceScannerRegex;
    QMap<QString, QRegularExpression> m_sourceScannerSubRegexes;
    bool m_enableIdExtraction = false;
    bool m_saveEmptyTranslationsDefault = true;
    bool m_runtimeShowsEmptyTexts = false;
    bool m_keysAreIdentifiers = false;
    QString m_reservedKeyPrefix;
    QString m_translationOrderDefault = QStringLiteral("alphabetically");
    bool m_sourceLanguageIsMandatory = false;
    bool m_sourceLanguageIsReadonly = false;
    bool m_requiresReloadOnSourceLanguageChange = false;
    bool m_enableParameterEditor = false;
    FileMode m_fileMode = FileMode::LanguageFile;
};
