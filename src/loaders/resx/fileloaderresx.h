#pragma once

#include "loaders/resx/resxentrytable.h"
#include "model/ifileloader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <memory>

class FrameworkInfo;

/// The built-in declaration of the "resx" framework: a script that assigns the definition
/// to the global `info`, read like the `info` of any loader script.
extern const QString resxInfoScript;

/// The loader of the "resx" framework: .NET XML resource files, one per language and
/// package. A load keeps each file as it read it (its ResxEntryTable, per path, until the file
/// is loaded again), and every save of the session writes the file from that table: an entry
/// nobody changed keeps its bytes, a changed entry gets only what changed written into its
/// bytes (ResxEntryWriter), a new one goes after the file's last element, laid out like the
/// file's entries; what is not an entry (the header, the schema, binary resources, comments)
/// stays as it was. A file not on disk starts as one of the two headers alone.
class FileLoaderRESX : public IFileLoader
{
    Q_DECLARE_TR_FUNCTIONS(FileLoaderRESX)
public:
    /// Throws Error "Unknown framework '%1'" for any id but "resx".
    explicit FileLoaderRESX(const QString& frameworkId);
    ~FileLoaderRESX() override;

    IFrameworkInfo* frameworkInfo() override;
    /// Never throws: a file that cannot be read or is no resource file answers false and
    /// leaves the results as they were. The encoding is not used: the files are UTF-8 XML.
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& textIds) override;
    /// Throws Error when the file cannot be read, LexonError (code 9, with file and line)
    /// when it is not well-formed XML or not a resource file. A name on several entries is
    /// warned of with the lines of both; the last such entry is read.
    void loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                             const QString& encoding) override;
    /// Loads run on several threads at once, each on a loader of its own.
    bool loadsConcurrently() const override { return true; }
    /// Throws what reading the existing file throws, before anything is written, and
    /// FileTools' Error when the file cannot be written. The file keeps its encoding, byte-order
    /// mark and line ends. A name on several entries keeps them all as they are: a text of such
    /// an ID that differs from the last entry's is not written but reported, naming the
    /// file and the entries' lines, and so is a rename or delete of it. Entries of IDs the
    /// project no longer has go; an ID whose empty text is not saved keeps its entry as it was
    /// (with an empty value where the user emptied the text).
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                             IErrorReporter* reporter) override;
    bool savesConcurrently() const override { return true; }
    bool savesFromLoadedEntries() const override { return true; }
    void setUnchangedFilesReadAgain(const QSet<QString>& keys) override;
    /// The entries with a comment of their own, in a file of a language other than the source
    /// language (whose comments the IDs hold); none in a file a load of the session read, whose
    /// entries a save carries into the file their IDs go to.
    QList<qsizetype> idsWithNotes(const Project& project, const QString& language, const QString& path,
                                  const QList<QStringList>& treePaths) override;
    PreparedTranslationFile prepareTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                                   TreeNode* node) override;

private:
    /// The tables of the files read this session, by path; shared with the loaders of single
    /// loads and saves, which run on several threads.
    struct Tables;
    /// The file's table with the bytes it was read from, given those on disk: the one its last
    /// load read, else read now (a file this session wrote whole) and kept. diskDigest: set to
    /// their digest where they are onDisk, else emptied.
    std::shared_ptr<const ResxEntryTable> tableFor(const QString& path, const QByteArray& onDisk,
                                                   QByteArray* diskDigest) const;
    /// The table kept for the path with the bytes it was read from, if any.
    std::shared_ptr<const ResxEntryTable> keptTable(const QString& path) const;

    /// The file at path written from its table (for a new file, one of the headers alone).
    PreparedTranslationFile splicedFile(const Project& project, const QString& language, TreeNode* node,
                                        const QString& path, const ResxEntryTable& file) const;

    std::shared_ptr<FrameworkInfo> m_frameworkInfo;
    std::shared_ptr<Tables> m_tables;
};
