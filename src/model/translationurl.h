#pragma once

#include "model/translationfiles.h"
#include "properties/propertyfilename.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"

class IFrameworkInfo;

/// Where one language's translation file (or, in "language-dir" frameworks, its
/// directory of files) of a package lies.
class TranslationUrl : public PropertyStructDynamic
{
    Q_DECLARE_TR_FUNCTIONS(TranslationUrl)
public:
    explicit TranslationUrl(GProject* project);
    ~TranslationUrl() override;

    QString sortKey() const override;

    QString path() const { return m_path->value().path(); }
    QString language() const { return m_language->value(); }
    PropertyFilename* pathProperty() const { return m_path; }
    PropertyString* languageProperty() const { return m_language; }

    void setPath(const QString& path);

    /// The framework of the owning project when the URL was made; may be null.
    const IFrameworkInfo* frameworkInfo() const { return m_frameworkInfo; }

    /// The translation files of the URL's path (see listTranslationFiles).
    QStringList files() const;
    /// Takes a new snapshot of the files: total size, latest modification time, content hash.
    /// A file in known counts with the state given there (what a load read), not read again.
    void rememberFileState(const QHash<QString, FileContentState>& known = {});
    /// Takes a new snapshot of the files of each URL, reading them on several threads at once
    /// (but those in known, which count as given there); the state of each file goes to
    /// fileStates, by its path, when given.
    static void rememberFileStates(const QList<TranslationUrl*>& urls,
                                   QHash<QString, FileContentState>* fileStates = nullptr,
                                   const QHash<QString, FileContentState>& known = {});
    /// Takes the snapshot of each URL after a save from what the save wrote (by
    /// TranslationFileStates::key) instead of reading the files again: a file written gets the
    /// state of its bytes, the others the state of the last snapshot (a change another program
    /// made to them stays a change), and a file of the URL that neither has is read. A URL
    /// whose files were neither written nor came or went keeps its snapshot.
    static void rememberWrittenFileStates(const QList<TranslationUrl*>& urls,
                                          const QHash<QString, FileContentState>& written);
    /// True when the files differ from the snapshot: by size, or else by content, whatever
    /// their modification time says.
    bool filesChangedOnDisk() const;
    /// Removes the URL's files (those that cannot be removed stay), then takes a new snapshot.
    void deleteFiles();

    qint64 rememberedSize() const { return m_fileSize; }
    qint64 rememberedModificationTime() const { return m_fileTime; }
    quint64 rememberedContentHash() const { return m_fileHash; }

private:
    struct FileState
    {
        qint64 size = 0;
        qint64 time = 0;
        quint64 hash = 0;
        QList<FileContentState> files;
    };
    /// The snapshot from the known states of the files (in list order).
    static FileState fileStateFrom(const QStringList& files, const QList<FileContentState>& states);
    /// Reads the files but those in known; safe on any thread.
    static FileState fileStateOf(const QStringList& files, const QHash<QString, FileContentState>& known = {});
    void setFileState(const QStringList& files, const FileState& state);

    PropertyFilename* m_path;
    PropertyString* m_language;
    const IFrameworkInfo* m_frameworkInfo = nullptr;
    qint64 m_fileSize = 0;
    qint64 m_fileTime = 0;
    quint64 m_fileHash = 0;
    /// The files of the last snapshot and the state of each.
    QStringList m_files;
    QList<FileContentState> m_fileStates;
};
