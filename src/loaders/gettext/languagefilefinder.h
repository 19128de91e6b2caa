#pragma once

#include "loaders/gettext/languagecodes.h"

#include <QtCore/QList>
#include <QtCore/QSharedPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class Project;

/// One examined translation file of a drop or a choice.
struct FoundLanguageFile
{
    QString path;
    /// The path below the common root, for display (".../locales/de.po").
    QString displayPath;
    /// The source language the file declares or its texts show; empty if none, and for a file
    /// of a drop whose texts' language the drop's most common one did not need.
    QString sourceLanguage;
    /// The target language the file declares, else the one its path shows, else empty.
    QString language;
    /// Where the file names a gettext locale that the language table has no code for (its
    /// language is empty then): the code and name of a custom language for it
    /// (customCodeOfGettextLocale, "ast", "ca-valencia"); empty otherwise.
    QString customCode;
    QString customName;
    /// The format name the loader's inspection reported; empty if none.
    QString format;
    /// The file's IDs are source texts rather than keys.
    bool idIsText = false;
    /// Higher is better: 40 for a declared language, 20 for one seen in the path, 10
    /// per translation word in the display path; -10 when the file cannot be inspected.
    int score = 0;
    /// The number of texts the file holds, counted where other files of the drop could be
    /// of its language too; -1 where it was not counted or could not be read.
    int textCount = -1;
};

/// Turns the translation files a user dropped or picked into the proposal of the
/// language mapping: the new files with their languages, ranked, and apart from them
/// the dropped files the project already has. Made for one user action.
class LanguageFileFinder
{
public:
    explicit LanguageFileFinder(const QSharedPointer<Project>& project);
    ~LanguageFileFinder();

    /// The project's translation files below the paths, or in frameworks with one
    /// folder per language, the innermost folders that hold them.
    QStringList findLanguageFilesForProject(const QStringList& paths) const;
    /// Examines and ranks the files (from findLanguageFilesForProject); the ones the
    /// project already has go to the known lists instead, and where the languages' files
    /// are named after a base (messages_de), files of another name that show no language
    /// are left out. The source language of a file's
    /// texts is detected only where mostCommonSourceLanguage needs it.
    void addDroppedFiles(const QStringList& files);
    /// Makes the one file the only entry and empties the known lists.
    void addPickedFile(const QString& path);

    /// The examined new files, best first; of the files of one language the one that holds
    /// the most texts first.
    const QList<FoundLanguageFile>& entries() const { return m_entries; }
    /// The dropped files the project already has: their display paths, or as dropped.
    QStringList paths(bool displayPaths) const;
    /// Whether the best file's IDs are source texts; false with no entries.
    bool firstEntryFlag() const;
    /// The most frequent source language of the entries (mostFrequentString), as if every
    /// entry's were known.
    QString mostCommonSourceLanguage() const;
    QString mostCommonFormat() const;

    /// The path with the root replaced by "...", and in frameworks with one folder per
    /// language ending in "/"; a path outside the root stays whole.
    QString displayPath(const QString& path, const QString& root) const;
    FoundLanguageFile examineFile(const QString& path, const QString& root) const;
    /// Removes the files the project already has from `files` and returns them.
    QStringList takeKnownFiles(QStringList& files, const QString& root);

private:
    bool isLanguageDirMode() const;
    /// Removes the files that hold no language from a drop whose languages' files are named
    /// after a base: every file whose name carries no language and is no such base, and whose
    /// path shows none.
    void leaveOutSettingsFiles(QStringList& files, const QString& root) const;
    /// examineFile, leaving the source language of a file whose texts tell it to the caller:
    /// \a sourceText gets the text to detect it in (see IFileLoader::inspectTranslationFileText).
    FoundLanguageFile examine(const QString& path, const QString& root, QString* sourceText) const;
    /// A text to detect the source language in, and the entries (indexes in m_entries) whose
    /// files hold it.
    struct TextGroup
    {
        QString text;
        QList<qsizetype> entries;
    };
    /// Detects the source languages of the groups' texts, the largest groups first, until the
    /// most common one of all entries is settled, and notes it; the other entries' paths go to
    /// m_undetectedPaths.
    void settleSourceLanguage(QList<TextGroup> groups);
    /// A catalogue named after a bare language (bn.po) takes its code through the table's
    /// alias (bn-IN); where another one of the drop names that code itself (bn_IN.po), the
    /// bare one holds its own language, proposed as the custom language of its name ("bn").
    void keepNamedLanguages();
    /// Of the files of one language, the one that holds the most texts goes first, in the
    /// place the first of them had: a file that holds nothing yet (Rails' admin.en.yml, just
    /// "en:") must not be proposed over the one with the language's texts.
    void rankFilesOfOneLanguage();
    /// The number of texts the file holds as the project's loader reads it; -1 when it
    /// cannot be read.
    int countTexts(const FoundLanguageFile& file) const;

    QSharedPointer<Project> m_project;
    LanguageCodes m_languageCodes;
    QList<FoundLanguageFile> m_entries;
    QStringList m_knownFiles;
    QStringList m_knownFileDisplayPaths;
    QString m_mostCommonSourceLanguage;
    /// The paths of the entries whose texts' language was not needed.
    QStringList m_undetectedPaths;
};

/// The most frequent string of the list; of equally frequent ones the smallest; ""
/// for an empty list.
QString mostFrequentString(const QStringList& strings);
/// The first of the usual source languages that the codes hold, or "".
QString preferredSourceLanguage(const QStringList& codes);
/// The nearest folder at or above the start path that holds a "composer.json" or
/// "package.json", as an absolute path; "" when the search reaches the stop folder,
/// the file-system root or an unreadable folder first.
QString findProjectRoot(const QString& start, const QString& stop);
