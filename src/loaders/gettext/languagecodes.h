#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class Project;
class QRegularExpression;

/// The table of known language codes ("de-DE", "sr-Latn-RS"): which codes exist,
/// what each is called, and which code a spelling from outside stands for.
///
/// The built-in part is built once per process and shared; a table is a cheap
/// copy of it, and a table made with custom languages changes only its own copy.
/// An empty string stands for "no language"; nothing here throws.
class LanguageCodes
{
public:
    /// A user-defined language as a project declares it.
    struct CustomCode
    {
        QString code;
        QString name;
    };

    /// The built-in codes.
    LanguageCodes();
    /// The built-in codes plus the given custom languages, in their order. A custom
    /// code equal to a built-in one apart from case takes over its name and spellings.
    explicit LanguageCodes(const QList<CustomCode>& customLanguages);
    /// The built-in codes plus the custom languages of the project's editor configuration.
    explicit LanguageCodes(const Project& project);
    /// The project's table; the built-in one when there is no project.
    static LanguageCodes forProject(const QSharedPointer<Project>& project);

    /// Every known code, sorted by UTF-16 code units (custom duplicates included).
    QStringList codes() const;
    /// Whether the code, in its "-" spelling and any case, is one of the table's own codes
    /// (not a spelling that stands for another one, as the alias "bn" does for "bn-IN").
    bool hasCode(const QString& code) const { return m_nameByCode.contains(code.toLower()); }
    /// The display name of a code in its "-" spelling, any case; "" when unknown.
    QString languageName(const QString& code) const;
    /// The table's code for any accepted spelling (any case, "_" for "-", an alias);
    /// "" when the spelling is unknown.
    QString normalizeCode(const QString& spelling) const;

    /// The built-in spellings, in the order in which path guesses try them.
    static const QStringList& pathSpellings();
    /// The path patterns of the built-in spellings, in the order in which path
    /// guesses try them (each spelling: between separators, at the end, at the start).
    static const QList<QRegularExpression>& pathPatterns();

private:
    QStringList m_codeList;
    QHash<QString, QString> m_nameByCode;
    QHash<QString, QString> m_codeBySpelling;
};
