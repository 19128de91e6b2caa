#pragma once

#include "core/keptfiles.h"
#include "core/loadedfiles.h"
#include "loaders/gettext/pofile.h"
#include "model/ifileloader.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QVariantHash>

#include <functional>
#include <memory>

class ConceptNode;
class FrameworkInfo;
class POEntry;
class POEntryTable;
class TranslationToSave;

/// The built-in declaration of the "gettext" framework: a script that assigns the
/// definition to the global `info`, read like the `info` of any loader script.
extern const QString gettextInfoScript;

/// The loader of the "gettext" framework: inspects, reads and writes PO files. A load keeps
/// the table of the file's entries (POEntryTable) for the session, until the file is loaded
/// again; every save writes the file from it and the bytes it was read from: what no text of
/// the project changed is copied byte for byte (comments, references, flags, the header,
/// entries the project does not hold, the file's wrapping and line ends), a changed entry
/// gets new msgstr lines, a new one follows the last entry. Only a file that did not exist
/// is written whole.
class FileLoaderPO : public IFileLoader
{
    Q_DECLARE_TR_FUNCTIONS(FileLoaderPO)
public:
    /// Throws Error "Unknown framework '%1'" for any id but "gettext".
    explicit FileLoaderPO(const QString& frameworkId);
    ~FileLoaderPO() override;

    IFrameworkInfo* frameworkInfo() override;
    /// Never throws: a file that cannot be read or parsed answers false and leaves the
    /// results as they were. The encoding is not used; a PO file names its own.
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& textIds) override;
    bool inspectTranslationFileText(const QString& path, const QString& encoding, QString& sourceLanguage,
                                    QString& sourceText, QString& targetLanguage, QString& format,
                                    bool& textIds) override;
    void loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                             const QString& encoding) override;
    bool loadsConcurrently() const override { return true; }
    /// A read holds its file's entries until it ends. More than four at once hold more
    /// without opening sooner: the merge on the caller's thread takes their readings no faster.
    int loadsAtOnce() const override { return 4; }
    /// Throws what loading the existing file or writing throws. Plural forms beyond the number
    /// the file's header names stay as the file has them: a text of such a form that differs is
    /// not written but warned of, naming the file and the entry's line. When a text does not fit
    /// the file's charset, the file is written in UTF-8 and `reporter` is warned. A message the
    /// file keeps as obsolete comes back to life (comments and flags kept) only when it has a
    /// text in the file's language; otherwise it stays obsolete and gets no live twin.
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                             IErrorReporter* reporter) override;
    bool savesConcurrently() const override { return true; }
    bool savesFromLoadedEntries() const override { return true; }
    QStringList pluralFormsOfNewFile(const QString& language) const override;
    void setUnchangedFilesReadAgain(const QSet<QString>& keys) override { m_loadedFiles.setUnchangedReadAgain(keys); }
    /// The entries built from the project and the new bytes beside the file's.
    int preparationBytesPerFileByte() const override { return 7; }
    /// Warns of each msgid that one language's file has without a plural (or with another
    /// one) and another's with: a PO file holds one of the forms, naming both files.
    void reportLoadedProject(const Project& project, IErrorReporter* reporter) const override;
    PreparedTranslationFile prepareTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                                   TreeNode* node) override;

    /// One PO entry per ID: the translations of an ID's plural forms become its texts,
    /// each at the index its plural form names.
    QList<POEntry> buildEntries(const QList<TranslationToSave>& pairs) const;

    /// "lx gettext info": what the project's IDs look like (gettextFormatGuess).
    UsageEvent saveUsageEvent(const Project& project) const override;
    /// The properties of that event: "format guess" and "source language".
    static QVariantHash gettextFormatGuess(const Project& project);

private:
    /// The message of an ID as worked out for its tree path and the delimiter.
    struct CachedName
    {
        const TreeNode* node = nullptr;
        QStringList treePath;
        QString delimiter;
        QString msgid;
        QString pluralId;
        QString context;
        /// POEntryTable::messageHash of context and msgid.
        quint64 messageHash = 0;
    };
    /// The names worked out so far, in the order they were first made: the files of a save
    /// ask for their IDs in the tree's order, so the next one asked for is mostly the one after
    /// the last, read without a look-up in a table as large as the project.
    struct NameTable
    {
        QList<CachedName> names;
        QHash<const TreeNode*, qsizetype> indexOf;
        /// The index of node's name, trying guess first; -1 where it has none.
        qsizetype find(const TreeNode* node, qsizetype guess) const
        {
            if (guess >= 0 && guess < names.size() && names.at(guess).node == node)
                return guess;
            return indexOf.value(node, -1);
        }
        void insert(CachedName name);
    };
    /// The message of the ID as worked out now.
    static CachedName makeName(const TreeNode* node, const QString& delimiter);
    /// Works out the messages of the IDs the loader does not know yet, on several threads,
    /// when they are many; the preparations of a save's files wait for it rather than each
    /// working them out.
    void knowNames(const QList<ConceptNode*>& nodes) const;
    class NameLookup;
    struct Digest
    {
        qsizetype size = 0;
        size_t first = 0;
        size_t second = 0;
        bool operator==(const Digest&) const = default;
    };
    struct KeptLayout
    {
        Digest digest;
        POFile::Layout layout;
    };
    /// The file at path parsed. While the file holds the bytes of the last parse, what that
    /// parse learnt about the whole file spares the work of finding it again.
    /// \a used: the digest and layout of the bytes parsed.
    POFile parseFile(const QString& path, POFile::Keep keep = POFile::Keep::All, KeptLayout* used = nullptr) const;
    /// The same for the bytes read from the file at path.
    POFile parseBytes(QByteArray bytes, const QString& path, POFile::Keep keep = POFile::Keep::All,
                      KeptLayout* used = nullptr, POFile::EntrySink* sink = nullptr) const;
    static Digest digestOf(const QByteArray& bytes);
    /// The table of the file's entries as a load reads it, from its bytes.
    std::shared_ptr<POEntryTable> readTable(const QByteArray& bytes, const QString& path) const;
    /// A table with the bytes it was read from.
    struct TableOf
    {
        std::shared_ptr<const POEntryTable> table;
        QByteArray bytes;
        /// Their digest where the bytes are those on disk, which the load read; else empty.
        QByteArray diskDigest;
    };
    /// The table a save writes the file at path from, given the file's bytes: the load's
    /// with the bytes it read, else one read now from the file's bytes (which the file then
    /// holds since no load read it, or since another program changed it).
    TableOf tableOf(const QString& path, const QByteArray& bytes) const;
    /// The bytes of a file that exists, spliced from its table and the bytes it was read from
    /// (prepared.path names it).
    void spliceFile(const Project& project, TreeNode* node, const QString& language, const POEntryTable& table,
                    const QByteArray& bytes, const QList<TranslationToSave>& pairs,
                    const QList<ConceptNode*>& withTranslation, NameLookup& names,
                    PreparedTranslationFile& prepared) const;
    /// The bytes of a file that did not exist: its entries, written whole.
    void writeNewFile(const Project& project, TreeNode* node, const QString& language,
                      const QList<TranslationToSave>& pairs, NameLookup& names,
                      PreparedTranslationFile& prepared) const;
    /// Keeps the inputs of a save that gave back the file's bytes without a warning
    /// (inputs() works them out), and forgets the file's otherwise. oldBytes: null where the
    /// file did not exist.
    void keepUnchanged(const PreparedTranslationFile& prepared, const QByteArray* oldBytes,
                       const std::function<QByteArray()>& inputs);
    /// A digest of everything the save of the file at path works from, but the project's
    /// reports: the file's bytes (null when it does not exist), the translations to write, in
    /// order, and the IDs that have a translation of the language.
    QByteArray saveInputs(const QString& path, const QString& language, const QByteArray* bytes,
                          const QList<TranslationToSave>& pairs, const QList<ConceptNode*>& withTranslation) const;
    /// The entries of one file, and which of them share a context and msgid.
    struct BuiltEntries
    {
        QList<POEntry> entries;
        /// The first entry of each context and msgid, in the order of the entries.
        QList<qsizetype> firstOfKey;
        /// For each entry, the next of its context and msgid (-1 after the last), and the
        /// index of its context and msgid in firstOfKey.
        QList<qsizetype> nextOfKey;
        QList<qsizetype> keyOf;
        /// The entry each ID's translations went to.
        QHash<const TreeNode*, qsizetype> entryOfNode;
        /// For each entry, the ID whose translations made it, and the index among the pairs
        /// of the first translation it holds.
        QList<const TreeNode*> nodeOf;
        QList<qsizetype> firstPair;
        /// The translations of plural forms from pluralCount on, which no entry holds.
        struct BeyondForm
        {
            const TreeNode* node = nullptr;
            int index = 0;
            QString text;
        };
        QList<BeyondForm> beyond;
    };
    /// The entries of the pairs' translations of the first pluralCount plural forms; those of
    /// the forms after them go to BuiltEntries::beyond.
    BuiltEntries buildEntries(const QList<TranslationToSave>& pairs, NameLookup& names, int pluralCount) const;
    /// The pairs split into the IDs whose translations the file's entry of their message holds
    /// as they are (texts and fuzzy flag, told by the table's hashes), for which a save builds
    /// no entry, and the rest. An ID is among the first only where it alone reaches its
    /// message, its translations follow each other and none is of a form beyond
    /// formsWritten: it would be the entry chosen for its message, and left as it is.
    struct UnchangedIds
    {
        /// Of each such ID, in order: the index among the pairs of its first translation,
        /// and its entry in the table.
        QList<QPair<qsizetype, qsizetype>> kept;
        /// The other pairs, in order, and the index among the pairs of each.
        QList<TranslationToSave> rest;
        QList<qsizetype> restIndex;
    };
    /// positions: the table's entry of each message hash.
    UnchangedIds unchangedIds(const QList<TranslationToSave>& pairs, const POEntryTable& table,
                              const QHash<quint64, qsizetype>& positions, NameLookup& names, int formsWritten) const;

    std::unique_ptr<FrameworkInfo> m_frameworkInfo;
    /// The message of each ID, worked out once per tree path: every file of a save asks for
    /// it again. By ID; an entry counts only while the ID's tree path is the one it was
    /// made for.
    mutable NameTable m_names;
    /// Files of one save are prepared on several threads at once.
    mutable QMutex m_namesMutex;
    /// Held while knowNames works names out.
    mutable QMutex m_knowingMutex;
    /// By path; files are parsed on several threads at once.
    mutable QHash<QString, KeptLayout> m_layouts;
    mutable QMutex m_layoutsMutex;
    /// The table of each file as its load read it, by path; replaced when the file is loaded
    /// again. Files load and save on several threads at once.
    mutable QHash<QString, std::shared_ptr<const POEntryTable>> m_tables;
    mutable QMutex m_tablesMutex;
    /// The bytes each table was read from.
    mutable LoadedFiles m_loadedFiles;
    /// Files a save from the same inputs would give back as they are.
    KeptFiles m_keptFiles;
};
