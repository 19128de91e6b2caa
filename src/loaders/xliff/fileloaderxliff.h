#pragma once

#include "model/ifileloader.h"
#include "properties/io/xmlhelpers.h"

#include <QCoreApplication>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class ConceptNode;
class KeptConceptIds;
class FrameworkInfo;

namespace xliff {
class SpanTables;
struct SpanTable;
} // namespace xliff

/// The built-in declarations of the "xliff" and "ng-xliff" frameworks: scripts that assign
/// the definition to the global `info`, read like the `info` of any loader script.
extern const QString xliffInfoScript;
extern const QString ngXliffInfoScript;

/// The loader of XLIFF 1.2 files, generic ("xliff") and Angular ("ng-xliff"). A load keeps
/// each file's table (its bytes with the spans of its units, see xliff::SpanTable) for the
/// session; every save of the file splices that table: the units nobody changed keep their
/// bytes, a changed unit is written from its own bytes, a new one by the one unit writer.
/// Texts are XML fragments, so inline markup inside a unit survives a load and a save as
/// markup.
class FileLoaderXLIFF : public IFileLoader
{
    Q_DECLARE_TR_FUNCTIONS(FileLoaderXLIFF)
public:
    /// Throws Error "Unknown framework '%1'" for any id but "xliff" and "ng-xliff".
    explicit FileLoaderXLIFF(const QString& frameworkId);
    ~FileLoaderXLIFF() override;

    IFrameworkInfo* frameworkInfo() override;
    /// Gives the source language that the file's first file element names; reads no further.
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& textIds) override;
    /// Reports the text (`source` in the source-language file, `target` in the others) and
    /// the description of every unit with an id; and where the importer takes source texts
    /// (a source language without files of its own), each unit's `source` as its source text. A source-language file whose target
    /// language is its own keeps its texts in targets (its sources often hold keys): there
    /// the target is the text, or the source of a unit without target. A unit whose id an
    /// earlier unit has already is reported as a warning with both lines; the last such unit
    /// is read. Files in UTF-8, UTF-16 and Latin-1 are read.
    /// Throws the Error of reading, or LexonError code 9 naming the file (and, for XML that
    /// is not well formed, the line) when the file is not XLIFF 1.2.
    void loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                             const QString& encoding) override;
    bool loadsConcurrently() const override { return true; }
    /// A load holds its file's units (and, while it reads, the file's bytes) until it has
    /// made their records: a large project's loads on every core at once would double what
    /// the open needs at its peak.
    int loadsAtOnce() const override { return 3; }
    /// Writes the language's file by splicing its table (see prepareSpliced): a file the
    /// session read from what its load read, one it did not read (or read as another
    /// language) from what it holds now, a file not there yet from an empty frame (XML
    /// declaration, root, one file element naming the languages, an empty body). The
    /// source language's texts give only the source of a unit new to the file. Units that
    /// share an id stay as they are: an edit of such an ID is refused, naming the file and the
    /// units' lines. Units of IDs the project no longer has go, and a group left without
    /// units with them; an ID whose empty text is not saved gets no new unit. Units the save
    /// adds carry a source (the source language's text, or without one another language's
    /// file's) and the file's "xml:space". Nothing is written when the file's bytes would
    /// not change, or when a file that has to be read is broken.
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                             IErrorReporter* reporter) override;
    bool savesConcurrently() const override { return true; }
    /// A preparation holds the file's new bytes and, to compare, its bytes on disk; its table
    /// is kept for the session all the same.
    int preparationBytesPerFileByte() const override { return 3; }
    /// Every file is written from the units its load read (see prepareSpliced).
    bool savesFromLoadedEntries() const override { return true; }
    void setUnchangedFilesReadAgain(const QSet<QString>& keys) override;
    /// Works on a loader of its own that shares this one's framework definition and tables.
    PreparedTranslationFile prepareTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                                   TreeNode* node) override;

    /// Off, every file is read into a document instead of as a stream (the road that files
    /// the stream does not handle take); both ways give the same results.
    void setShortcuts(bool shortcuts) { m_shortcuts = shortcuts; }

private:
    struct Document;
    struct Worker
    {
    };
    /// A loader for one file of a save, with the definition of other.
    FileLoaderXLIFF(const FileLoaderXLIFF& other, Worker);
    /// The save of one file up to the bytes to write, with this loader's own state.
    PreparedTranslationFile prepareHere(const QSharedPointer<Project>& project, const QString& language,
                                        TreeNode* node);
    /// The IDs below a node in tree order, each with its ID without package and file.
    using NodeIds = QList<std::pair<ConceptNode*, QString>>;
    /// Kept from one save to the next where the tree's IDs did not change.
    NodeIds nodeIds(const Project* project, TreeNode* node) const;

    /// The save of a file from its table (read as the file's language): the bytes of every
    /// unit nobody changed copied, a changed one written from its own bytes, a new one
    /// placed after the unit of the ID before it in the tree. onDisk, where given, is what the
    /// file holds now, read by the caller: the bytes the save would write are compared with it.
    PreparedTranslationFile prepareSpliced(const xliff::SpanTable& table, const QByteArray* onDisk = nullptr);
    /// The key of a file's table.
    static QString tableKey(const QString& path);
    /// Reads the file and reports its units (see loadTranslationFile); gives the file's table
    /// (holding the bytes, in UTF-8), null where its units' spans cannot be told apart, and
    /// where bytes is given the file's bytes as read. from, where given: the bytes read instead
    /// of the file's (path then names them in errors).
    std::shared_ptr<xliff::SpanTable> readFile(const QString& path, const QString& format,
                                               TranslationImporterObject* importer, QByteArray* bytes = nullptr,
                                               const QByteArray* from = nullptr) const;
    /// The table of the file as it is on disk (or of the bytes from, where given), read now as
    /// a load would read it for the language the save writes and the source language it has:
    /// for a file the session did not read as that language, or read with another source.
    std::shared_ptr<xliff::SpanTable> readTableNow(const QString& path, const QByteArray* from = nullptr) const;
    /// The table of a file that is not there yet: the frame every new file starts from.
    /// Throws LexonError naming the file without a source language, which every XLIFF file
    /// must name.
    std::shared_ptr<const xliff::SpanTable> newFileTable() const;

    /// Reads and checks a file; throws as loadTranslationFile does.
    std::unique_ptr<Document> parse(const QString& path, const QByteArray& data) const;
    /// Finds the units of a document read from data, with the lines of repeated IDs.
    static void indexUnits(Document& document, const QByteArray& data);
    /// Whether a unit new to the file is left out for an ID with this text: an empty text,
    /// unless the project saves empty translations. In every file, the source language's
    /// included: a unit nobody gave a text would tell programs that read the file that the
    /// text is empty.
    bool leavesOut(const QString& text) const;
    /// The source text of an ID in a project without a source language: the source of its
    /// unit in another language's file, or an empty text.
    QString sourceTextElsewhere(const QString& id);
    /// The project language whose texts the sources of units new to the file hold: the one the
    /// file names as its source language (see SpanTable::fileSourceLanguage), the project's
    /// source language where the file names none or names it in another region's spelling;
    /// empty where the project has no texts in the file's source language (the source switched
    /// away from an embedded one). Only for a project with a source language.
    QString newSourcesLanguage(const xliff::SpanTable& table) const;
    /// plainNames: as Document::plainNames of the unit's document.
    static QString readNotes(const QDomElement& unit, bool plainNames = true);
    /// Appends to the prepared file's notes that units were added without a source text.
    void noteEmptySources(PreparedTranslationFile& prepared);

    /// Shared with the loaders of a save's files, which only read it.
    std::shared_ptr<FrameworkInfo> m_frameworkInfo;
    QString m_fileLanguage;
    QString m_sourceLanguage;
    /// The project saves empty translations.
    bool m_saveEmpty = false;
    const Project* m_project = nullptr;
    /// The node whose file the save writes.
    TreeNode* m_node = nullptr;
    /// The path of the file the save writes.
    QString m_targetPath;
    /// What other languages' files of the node hold by ID, read once a save needs it: their
    /// sources, and the IDs of their units marked translate="no".
    struct Elsewhere
    {
        QHash<QString, QString> sources;
        QSet<QString> untranslatable;
        /// The texts of those marked units in files of the language the save writes (those of
        /// another package).
        QHash<QString, QString> keptTexts;
    };
    const Elsewhere& elsewhere() { return elsewhereIn(m_node); }
    /// The same for the files of every language of another save unit (an ID pasted or moved in
    /// from there); read once a save needs it, by the unit's serial (a map: what it gives stays).
    const Elsewhere& elsewhereIn(const TreeNode* unit);
    std::map<quint64, Elsewhere> m_elsewhereIn;
    Elsewhere readElsewhere(const TreeNode* unit) const;
    /// Whether the ID's unit is marked translate="no" in the other files that hold it, where
    /// this file gets a new unit for it: the unit of the ID in the other languages' files, of
    /// its old ID (previousId) after a rename or move, of its original (copiedFrom) for a copy,
    /// and in the files of the package it came from for one pasted or moved in from another.
    /// An ID the user added has none of its own. Where it is marked, the text such a unit holds
    /// in the file's language (the only one a new unit may take; empty where none does).
    std::optional<QString> markedElsewhere(const ConceptNode* conceptNode, const QString& id, const QString& previousId,
                                           const QString& copiedFrom, bool addedAreNew);
    /// The IDs whose units the save added with an empty source (see noteEmptySources).
    QStringList m_emptySourceIds;
    /// The IDs whose units the save added with an empty source since the project has no texts
    /// in the file's source language, and that language as the file names it.
    QStringList m_foreignSourceIds;
    QString m_foreignSourceLanguage;
    bool m_shortcuts = true;
    /// The tree's IDs of the last save, shared with the loaders of a save's files.
    std::shared_ptr<KeptConceptIds> m_keptIds;
    /// The tables of the files loads read, shared with the loaders of a save's files.
    std::shared_ptr<xliff::SpanTables> m_spanTables;
};
