#pragma once

#include "core/nestedbatch.h"
#include "model/lexonerror.h"
#include "project/sourcelanguagetools.h"

#include <QCoreApplication>
#include <QSharedPointer>
#include <QString>

#include <utility>

class IErrorReporter;
class Language;
class Project;
class TranslationPackage;

/// The project's operations on languages, translation packages and translation-file
/// paths. Each user-level operation is one named undo macro; a refusal is reported once
/// through the error reporter and changes nothing. Keeps every package with exactly one
/// translation URL per language with files (none for an embedded source language) and
/// every package with its package node below the root.
class LanguageTools
{
    Q_DECLARE_TR_FUNCTIONS(LanguageTools)
public:
    /// The reporter is not owned.
    LanguageTools(QSharedPointer<Project> project, IErrorReporter* errorReporter);

    // Languages
    /// True when the code may be added; otherwise reports why.
    bool checkNewLanguage(const QString& code);
    /// Adds a language that checkNewLanguage accepted, with a URL in every package and an
    /// empty translation in every ID. An embedded source language becomes one with files.
    Language* addLanguage(const QString& code);
    /// Removes the language with its URLs and translations, or reports that there is none.
    void removeLanguage(const QString& code);

    /// Adding a language gives every ID that lacks one an empty translation of each language
    /// of the project, which means looking at every translation. While this batch is open
    /// (as binding many files is, one language after another), only the first language
    /// added does so: from then on every ID has one of each language but the ones added
    /// after, and those get theirs alone, found without looking at every translation.
    /// Nothing else may change the project's IDs or languages while the batch is open but
    /// adding languages and loading files.
    NestedBatch& batch() { return m_batch; }
    /// The language that the last call of addLanguage added within the batch when no ID had
    /// any translation of it before: all of its translations are then empty ones just made.
    /// Empty otherwise; each call hands it out once.
    QString takeLanguageWithoutTexts() { return std::exchange(m_languageWithoutTexts, QString()); }

    // Packages and translation files
    /// True when a package of that name may be created; otherwise reports why.
    bool checkPackageName(const QString& name);
    /// Creates the package (unchecked) and its package node.
    TranslationPackage* addPackage(const QString& name);
    /// False, without a report, when the old name is unknown or the names are equal.
    bool renamePackage(const QString& oldName, const QString& newName);
    /// Removes the package, its node and its IDs; the last package takes the languages along.
    void removePackage(const QString& name);
    void addTranslationUrls(const QString& code);
    void removeTranslationUrls(const QString& code);
    /// True when the path may become the file of that package and language; otherwise reports why.
    bool checkTranslationPath(const QString& packageName, const QString& code, const QString& path);
    /// Makes language and package exist and sets the path, inside the caller's macro.
    /// Files on disk are left alone.
    void ensureTranslationUrl(const QString& packageName, const QString& code, const QString& path);
    bool hasTranslationUrlWithoutPath() const;

private:
    void removeLanguageEntry(Language* language);
    void removeAllIds();
    void report(LexonErrorCode code, const QString& message, const QString& argument);

    QSharedPointer<Project> m_project;
    SourceLanguageTools m_sourceLanguageTools;
    IErrorReporter* m_errorReporter;
    /// Within the batch: every ID has an empty translation of every language of the project.
    bool m_batchFilled = false;
    QString m_languageWithoutTexts;
    NestedBatch m_batch{[this] {
        m_batchFilled = false;
        m_languageWithoutTexts.clear();
    }};
};
