#pragma once

#include "widgets/gfiledialog.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class Project;
class QWidget;
class TranslationPackage;

/// The choosers through which the languages dialog binds translation files and folders to a
/// package's languages, and the rule that proposes where a language's file lies. It changes
/// nothing in the project; its one lasting effect is the remembered place
/// "lastAddLanguagePath", written only when the user picks something.
class TranslationFileDialogs
{
    Q_DECLARE_TR_FUNCTIONS(TranslationFileDialogs)
public:
    TranslationFileDialogs(Project* project, QWidget* parent);

    /// The translation files in a folder the user picks (for one folder per language: the
    /// folders that hold them); empty when cancelled or nothing was found.
    QStringList selectTranslationDirectory();
    /// The translation files below the folders, or the folders holding them; warns when
    /// there are none.
    QStringList collectLanguageFiles(const QStringList& directories);
    /// One existing file for the language, starting at the proposed path; empty when cancelled.
    QString selectTranslationFiles(const QString& packageName, const QString& languageCode);
    /// The name of a new file for the language; empty when cancelled. The proposal's folder
    /// is made for the chooser when missing, and goes again when left unused and empty.
    QString askTranslationFileName(const QString& packageName, const QString& languageCode);
    /// A folder for the language (one folder per language); empty when cancelled. The
    /// proposed folder is made for the chooser as in askTranslationFileName.
    QString addLanguageDirectory(const QString& packageName, const QString& languageCode);

    /// Where the language's file or folder probably lies: pathNamedLikeOthers, else a file
    /// named by the code beside the package's files (in a folder per language: their folder).
    QString languageCodePathPattern(const TranslationPackage* package, const QString& code) const;
    /// The language's file or folder named as the package's other files are: the code in place
    /// of the language in the path of its last file that shows its language, as a folder
    /// (locales/de/) or after the base of the name (messages_de.properties, messages.de.xlf),
    /// written the same way (de-DE, de_DE or de); "" when no file shows its language.
    QString pathNamedLikeOthers(const TranslationPackage* package, const QString& code) const;
    /// The folder (ending in "/") all the package's files share, of those that have a path.
    static QString packageCommonDirectory(const TranslationPackage* package);
    /// Where the folder scan starts.
    QString defaultStartDirectory() const;
    GFileTypes translationFileTypes() const;
    /// Whether the framework keeps one folder per language.
    bool isLanguageDir() const;

private:
    QString proposedPath(const QString& packageName, const QString& languageCode) const;

    Project* m_project;
    QWidget* m_parent;
};
