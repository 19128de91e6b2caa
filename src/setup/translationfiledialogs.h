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
    /// The name of a new file for the language; empty when cancelled.
    QString askTranslationFileName(const QString& packageName, const QString& languageCode);
    /// A folder for the language (one folder per language); empty when cancelled.
    QString addLanguageDirectory(const QString& packageName, const QString& languageCode);

    /// Where the language's file or folder probably lies: the code put in place of the
    /// language of the package's last file, else beside the package's files.
    QString languageCodePathPattern(const TranslationPackage* package, const QString& code) const;
    /// The folder (ending in "/") all the package's files share; empty when one has no path.
    static QString packageCommonDirectory(const TranslationPackage* package);
    /// Where the folder scan starts.
    QString defaultStartDirectory() const;
    GFileTypes translationFileTypes() const;

private:
    bool isLanguageDir() const;
    QString proposedPath(const QString& packageName, const QString& languageCode) const;

    Project* m_project;
    QWidget* m_parent;
};
