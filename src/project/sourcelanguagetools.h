#pragma once

#include <QCoreApplication>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class LanguageFileFinder;
class Project;
class TranslationPackage;

/// Keeps a project's source language ("primary_language") and the way it lives (with
/// files of its own, or embedded in the other languages' files) in step with the
/// language list, the translations and the translation URLs. A small value over the
/// project; the operations open no undo macro of their own, their callers hold one.
class SourceLanguageTools
{
    Q_DECLARE_TR_FUNCTIONS(SourceLanguageTools)
public:
    explicit SourceLanguageTools(QSharedPointer<Project> project);

    /// Sets source language and embedded flag and adjusts the languages. A code that
    /// cannot be the source language (empty and embedded, or not a project language and
    /// not embedded) changes nothing. needsReload tells the caller to reload the
    /// translation files.
    void setSourceLanguage(const QString& code, bool embedded, bool& needsReload);
    /// Whether setSourceLanguage(code, embedded) would have the translation files read again,
    /// which drops what the session holds and the files do not.
    bool wouldReadFilesAgain(const QString& code, bool embedded) const;
    /// No source language; an embedded one leaves the language list with its translations.
    void clearSourceLanguage();
    /// A source language and how it lives.
    struct Proposal
    {
        /// Empty: none is proposed.
        QString code;
        bool embedded = false;
    };
    /// The source language the files (paths and the codes they are or are to be bound to,
    /// parallel lists) name themselves: the language of the template file a Flutter project's
    /// l10n.yaml names, else the language the files declare their sources in (XLIFF's
    /// source-language), as the project's code for it: the language of those files that is
    /// that language, or, where the files' sources may be the source texts, the code of the
    /// declared language with `embedded` set. Empty where the files name none; a gettext
    /// catalogue's texts only show their language, which names nothing.
    Proposal namedSourceLanguage(const QStringList& filePaths, const QStringList& languageCodes) const;
    /// The same for the files the project binds.
    Proposal namedSourceLanguage() const;
    /// The language of the files' template (Flutter's l10n.yaml), the part of
    /// namedSourceLanguage that reads none of the files; "" where they have none.
    QString templateSourceLanguage(const QStringList& filePaths, const QStringList& languageCodes) const;
    /// What proposeSourceLanguage would set after the files (paths and their chosen codes,
    /// parallel lists) that finder found are added, asked before they are; changes nothing.
    Proposal sourceLanguageProposal(const QStringList& filePaths, const QStringList& languageCodes,
                                    const LanguageFileFinder& finder) const;
    /// Picks and sets a source language for a gettext project that has none, after the
    /// files (paths and their chosen codes, parallel lists) that finder found were added.
    void proposeSourceLanguage(const QStringList& filePaths, const QStringList& languageCodes,
                               const LanguageFileFinder& finder, bool& needsReload);

    /// Gives every package an empty-path URL for the code ("add translation URL to package").
    static void addTranslationUrls(Project* project, const QString& code);
    /// Gives one package an empty-path URL for the code.
    static void addTranslationUrl(Project* project, TranslationPackage* package, const QString& code);
    /// Removes every package's URL for the code.
    static void removeTranslationUrls(Project* project, const QString& code);

private:
    /// The proposal with the project's languages with files as they are then.
    Proposal proposal(const QStringList& filePaths, const QStringList& languageCodes, const LanguageFileFinder& finder,
                      const QStringList& projectCodes) const;
    void addLanguageStep(const QString& code);
    void removeLanguageStep(const QString& code);
    /// False when nothing was renamed (the old code names no language or the new one does).
    bool changeLanguage(const QString& oldCode, const QString& newCode);
    /// Packages have a URL exactly for the languages with files; keeps that true for code.
    void matchTranslationUrls(const QString& code);

    QSharedPointer<Project> m_project;
};
