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
#include <optional>
#include <memory>

class ConceptNode;
class KeptConceptIds;
class KeptFiles;
class Error;
class FrameworkInfo;

namespace xliff {
class KeptUnitFiles;
class SpanTables;
struct SpanTable;
struct KeptUnitSpan;
struct KeptUnitsSave;
struct PreviousFile;
struct StreamedUnit;
class PreviousFileRead;
struct StreamedFile;
} // namespace xliff

/// The built-in declarations of the "xliff" and "ng-xliff" frameworks: scripts that assign
/// the definition to the global `info`, read like the `info` of any loader script.
extern const QString xliffInfoScript;
extern const QString ngXliffInfoScript;

/// The loader of XLIFF 1.2 files, generic ("xliff") and Angular ("ng-xliff"). The file of
/// the source language is the template of every other language's file: a save reads it,
/// puts the project's texts into its units and writes the result. Texts are XML fragments,
/// so inline markup inside a unit survives a load and a save as markup; elements the loader
/// does not own are written back as they were read.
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
    /// is read. The encoding is not used: XLIFF is UTF-8.
    /// Throws the Error of reading, or LexonError code 9 naming the file (and, for XML that
    /// is not well formed, the line) when the file is not XLIFF 1.2.
    void loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                             const QString& encoding) override;
    bool loadsConcurrently() const override { return true; }
    /// A load holds its file's units (and, while it reads, the file's bytes) until it has
    /// made their records: a large project's loads on every core at once would double what
    /// the open needs at its peak.
    int loadsAtOnce() const override { return 3; }
    /// Writes the language's file from the source-language file. Parts of the existing file
    /// that belong to its translations (the `target` element's attributes, the unit's
    /// "approved" and attributes the template lacks, notes and other elements the template
    /// has none of) are kept. Nothing is written when a file that has to be read is broken.
    /// A template that keeps its texts in targets keeps its sources in every file, and its
    /// own targets when it is saved. Units that share an id stay as they are: each keeps its
    /// text (in another language's file, the text its counterpart had there), and a text of
    /// such an ID that differs from the last unit's is not written but warned of, naming the
    /// file and the units' lines. Units of IDs the project no longer has go (those right in
    /// the first body); an ID whose empty text is not saved keeps the units the language's
    /// file had of it as they were (with an empty target where the user emptied the text).
    /// Units the save adds carry a source (the source language's
    /// text, or without one another language's file's) and the file's "xml:space".
    /// The template's layout is dropped afterwards, as after a save of several files.
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                             IErrorReporter* reporter) override;
    bool savesConcurrently() const override { return true; }
    /// A preparation holds, at its most, the file's old bytes, its template's, the runs' new
    /// bytes and their join, besides what it makes of them.
    int preparationBytesPerFileByte() const override { return 6; }
    bool writesFromSourceLanguageFile() const override { return true; }
    /// Every file the session read is written from the units its load read (see
    /// prepareSpliced); only a file the session did not read goes another way.
    bool savesFromLoadedEntries() const override { return true; }
    /// Ends what the files of the last save shared: the layouts of their templates are kept,
    /// with their matches of the tree's IDs, for the next save; those no file of the save used
    /// are dropped.
    void releaseConcurrentResources() override;
    /// Works on a loader of its own that shares this one's framework definition. A file whose
    /// save from the same files and the same texts gave the bytes it holds is left as it is.
    PreparedTranslationFile prepareTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                                   TreeNode* node) override;

    /// Off, every file is read into a document and every text goes through the XML writer,
    /// the roads that files the shortcuts do not handle (markup in texts, errors) take;
    /// both ways give the same results and bytes.
    void setShortcuts(bool shortcuts) { m_shortcuts = shortcuts; }
    /// For tests: the units a save reads and writes apart from the rest of the file (on
    /// several threads) go in runs of at most this many (0: as many as suit the machine).
    void setUnitRunSize(int size) { m_unitRunSize = size; }
    /// For tests: the runs of units that the last save of a file through this loader wrote.
    int unitRunsOfLastSave() const { return m_unitRunsOfLastSave; }
    /// For tests: off, a file the session read is written as one it did not read (see
    /// prepareSpliced), by the ways that remain for those.
    void setSplices(bool splices) { m_splices = splices; }
    /// For tests: off, a save writes every unit anew, as a loader that never saved the file.
    void setKeepsUnits(bool keeps) { m_keepsUnits = keeps; }
    /// For tests: the units that the last save of a file through this loader copied from the
    /// file's old bytes (see xliff::KeptUnits).
    int unitsCopiedOfLastSave() const { return m_unitsCopiedOfLastSave; }
    /// For tests: off, every language's file writes the template's part of each unit itself
    /// instead of taking what the first file that wrote the unit made of it (see UnitPiece).
    void setSharesTemplateUnits(bool shares) { m_sharesTemplateUnits = shares; }
    /// For tests: the units that the last save of a file through this loader wrote with the
    /// template's part another file made.
    int unitsFromSharedPiecesOfLastSave() const { return m_unitsFromPiecesOfLastSave; }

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
    struct PreviousUnit;
    /// The IDs below a node in tree order, each with its ID without package and file.
    using NodeIds = QList<std::pair<ConceptNode*, QString>>;
    struct SaveFiles;
    /// Reads the files a save of the file at targetPath works from, with sourcePath its template.
    /// Starts previousRead as soon as the old file is read, where no kept inputs could spare it.
    SaveFiles readSaveFiles(const QString& targetPath, const QString& sourcePath,
                            xliff::PreviousFileRead& previousRead) const;
    /// The save the stream's way (see writeStreamed); nothing when only the document handles
    /// the file. previousStream gets the language's old file as a stream, when it was read.
    std::optional<PreparedTranslationFile> prepareStreamed(const SaveFiles& files,
                                                           xliff::PreviousFileRead& previousRead,
                                                           std::shared_ptr<xliff::PreviousFile>& previousStream);
    /// The save through a document of the whole file, with the old file's stream if any.
    PreparedTranslationFile prepareFromDocument(const SaveFiles& files,
                                                std::shared_ptr<xliff::PreviousFile> previousStream);
    /// Kept from one save to the next where the tree's IDs did not change.
    NodeIds nodeIds(const Project* project, TreeNode* node) const;
    /// A digest of everything a save of the file works from: the two files' bytes, the
    /// project's settings that matter and each ID with its texts (ids, null without a node).
    QByteArray saveInputs(const QString& targetPath, const QString& sourcePath, bool templateIsOwnFile,
                          const QByteArray* templateBytes, const QByteArray* targetBytes, const NodeIds* ids) const;
    QByteArray inputsOf(const SaveFiles& files) const;
    /// Keeps the inputs of the file for the next save when the save gave its bytes back, else
    /// forgets the file.
    void keep(const SaveFiles& files, bool kept);

    /// The save of a file this loader read, from the table its load made: the bytes of every
    /// unit nobody changed copied, a changed one written from its own bytes, a new one
    /// placed after the unit of the ID before it in the tree. Nothing where the table is not
    /// for the language the file is written in.
    std::optional<PreparedTranslationFile> prepareSpliced(const xliff::SpanTable& table);
    /// A save is about to write the prepared bytes: the bytes the file's load read are kept
    /// where the disk still holds them.
    void keepLoadedBefore(const PreparedTranslationFile& prepared) const;
    /// The key of a file's table.
    static QString tableKey(const QString& path);

    /// Reads and checks a file; throws as loadTranslationFile does.
    std::unique_ptr<Document> parse(const QString& path) const;
    /// forLoad: a file that names its XLIFF elements with prefixes is read; a save refuses it
    /// (LexonError naming the file), since the document's writers add unprefixed elements.
    std::unique_ptr<Document> parse(const QString& path, const QByteArray& data, bool forLoad = false) const;
    /// Finds the units of a document read from data, with the lines of repeated IDs.
    static void indexUnits(Document& document, const QByteArray& data);
    /// An empty document for the file at path. Throws LexonError naming the file without a
    /// source language, which every XLIFF file must name.
    std::unique_ptr<Document> newDocument(const QString& sourceLanguage, const QString& path) const;
    void writeDocument(const NodeIds* ids);
    /// False when the ID (the node's, without package and file) is left out of the file.
    bool writeNode(ConceptNode* node, const QString& id);
    /// What becomes of the units of an ID the save leaves out (see leavesOut).
    enum class LeftOutUnit {
        /// The file keeps its units of the ID as they were.
        Kept,
        /// The file had no unit of it: it gets none.
        Absent,
        /// The file's unit holds a text the user emptied: the empty text is written.
        Emptied
    };
    /// Keeps the units the language's file had of a left-out ID in the document.
    LeftOutUnit keepLeftOutUnit(const QString& id);
    /// Puts the unit of the language's old file (old, the index-th unit of the ID there) in
    /// place of unit, as it was: its bytes where they are known, else as the writer lays it out.
    void keepUnitAsItWas(QDomElement& unit, const QDomElement& old, const QString& id, qsizetype index);
    /// Puts the bytes of the units kept as they were in place of their placeholders.
    void putInKeptUnits(QByteArray& bytes);
    /// A unit kept as it was: its placeholder in the document, the unit and its bytes.
    struct KeptUnit
    {
        QDomElement placeholder;
        QDomElement copy;
        QByteArray bytes;
    };
    /// The node's text in the file's language (empty without one).
    QString fileText(ConceptNode* node);
    /// The same, looking first where hint says (see ConceptNode::findTranslation).
    QString fileText(ConceptNode* node, int& hint) const;
    /// Whether the save leaves out the text of an ID with this text: an empty text in another
    /// language's file, unless the project saves empty translations. The file's units of the
    /// ID stay as they were (see keepLeftOutUnit).
    bool leavesOut(const QString& text) const;
    /// The attributes a file element gets from the save, given the languages it names: the
    /// source language where it names none, and the file's language as its target in another
    /// language's file, in the file's own spelling where it has one.
    QList<std::pair<QString, QString>> fileLanguages(const QString& sourceLanguage,
                                                     const QString& targetLanguage) const;
    QDomElement writeUnit(const QString& id, bool* created);
    /// Puts the texts of the ID into one of its units; previous is the unit of the language's
    /// old file, if any.
    void writeUnitTexts(QDomElement& unit, ConceptNode* node, const QString& text, const PreviousUnit* previous,
                        bool isNew = false);
    /// A unit for an ID the file lacks, laid out as the file's units are.
    QDomElement newUnit(const QString& id);
    /// The source text of an ID in a project without a source language: the source of its
    /// unit in another language's file, or an empty text.
    QString sourceTextElsewhere(const QString& id);
    /// The text the file's unit holds for the file's language.
    QString unitText(const QDomElement& unit) const;
    /// Warns that the ID's text was not written when it differs from what its units hold:
    /// a file with one id on several units keeps them as they are.
    void keepRepeatedUnits(const QString& id, const QString& text);
    /// Reports as an error that the ID's text was not written, naming the document's units of
    /// the ID.
    void warnRepeatedUnits(const Document& document, const QString& id);
    /// Reports as an error that what the user did to the ID (action: "deleted", ...) was not
    /// written: the document has it on several units, named by their lines.
    void refuseRepeatedUnits(const Document& document, const QString& id, const QString& action);
    /// The lines of the document's units of an ID on several units, the first unit's first.
    static QStringList repeatedUnitLines(const Document& document, const QString& id);
    /// In another language's file written from a template with the ID on several units:
    /// gives each unit the text of its counterpart in the language's old file; false (nothing
    /// written) when that file does not hold the ID on as many units.
    bool writeRepeatedUnits(ConceptNode* node, const QString& id, const QString& text);
    static PreviousUnit previousOf(const QDomElement& element);
    void takeOverTargetSide(QDomElement& unit, const PreviousUnit& previous, const QDomElement& target);
    /// The last unit of the ID in the language's old file; false when it has none.
    bool previousUnit(const QString& id, PreviousUnit* unit) const;
    /// Whether taking over from the previous unit needs its document; text: the text written.
    static bool needsPreviousDocument(const QDomElement& unit, const PreviousUnit& previous, const QString& text);
    /// Reads the language's old file into a document from now on.
    void usePreviousDocument();
    static QDomElement ensureChildElement(QDomElement& parent, const QString& tagName, const QDomElement& after);
    /// plainNames: as Document::plainNames of the unit's document.
    static QString readNotes(const QDomElement& unit, bool plainNames = true);
    void setText(QDomElement& element, const QString& text);
    void setAttributeKeepingOrder(QDomElement& element, const QString& name, const QString& value);
    /// Records where a new attribute of an element with these attributes goes.
    void recordGainedAttribute(const QString& tagName, const QStringList& names, const QString& name);
    /// Adds the kinds of element that order lacks.
    static void mergeAttributeOrder(XmlAttributeOrder& order, const XmlAttributeOrder& previous);
    /// Writes the file from base (the template, or without one the language's old file) while
    /// reading it, each unit in a document of its own; what writeDocument and domToByteArray
    /// would write. False, with output unfinished, for whatever only the document of the whole
    /// file handles (repeated IDs, a unit copied from the old file, errors, ...). Once the
    /// base's layout is read, previousReady makes the language's old file ready (or answers
    /// that only the document handles it).
    bool writeStreamed(const QByteArray& base, bool baseIsTemplate, const NodeIds& ids, QByteArray* output,
                       const std::function<bool()>& previousReady);
    /// What a streamed save puts into the unit of an ID: the node and the file's language's text.
    struct WrittenUnit
    {
        /// Null for an ID whose unit the save leaves out.
        ConceptNode* node = nullptr;
        QString text;
    };
    struct StreamedPlan;
    struct TemplateLayout;
    struct TreeMatch;
    /// What a streamed save makes of the file it writes from, the same for every language.
    static std::shared_ptr<const TemplateLayout> makeTemplateLayout(const QByteArray& base);
    class TemplateLayouts;
    /// Which units a streamed save writes and adds; false for what only the document handles
    /// (an ID on several units or nodes). Needs nothing of the language's old file.
    bool planStreamedSave(const TemplateLayout& layout, const TreeMatch& match, const NodeIds& ids, StreamedPlan& plan);
    /// Whether every unit the plan adds is new to the language's old file as well: else the
    /// unit is copied from the old file's document, which only the document's way does.
    bool createsOnlyNewUnits(const StreamedPlan& plan, const NodeIds& ids) const;
    class StreamWriter;
    /// Puts the texts into the unit and writes it; false for what only the document handles.
    bool writeTreeUnit(XmlLayoutWriter& writer, QDomElement& unit, const QString& id, const WrittenUnit& written,
                       bool isNew = false);
    struct UnitRun;
    /// A loader that writes a run of units with what this one knows at this point.
    std::unique_ptr<FileLoaderXLIFF> runLoader() const;
    /// Reads and writes the units of the run from their bytes in base; false as writeStreamed.
    bool writeUnitRun(const QByteArray& base, UnitRun& run);
    struct UnitBytesOrders;
    struct UnitPiece;
    /// Appends the unit of the ID to out as writeTreeUnit would write it (depth: of its parent),
    /// straight from its bytes in base, where the unit holds plain texts only and takes over
    /// no more than its approval and its target's attributes from the language's old file;
    /// false, with out as it was, for whatever the unit's document decides. piece: the unit's
    /// part shared by the files of the save (null for none), taken where it is made, else made
    /// where this unit gives it.
    bool writeUnitBytes(const QByteArray& base, const xliff::StreamedUnit& streamed, const WrittenUnit& written,
                        int depth, UnitBytesOrders& orders, QByteArray& out, UnitPiece* piece = nullptr);
    /// The pieces of the template's units this file's runs may take and make: where the file
    /// writes another language's targets beside the template's sources as they are, and its
    /// attribute orders are the template's for every kind of element the template has.
    UnitPiece* sharedUnitPieces(const TemplateLayout& layout) const;
    /// Whether a save of the file takes what it needs of most of the old file's units from
    /// their bytes: where it will write them with shared pieces.
    bool takesOldUnitsFromBytes(const SaveFiles& files) const;
    /// The positions among names (an element's attribute names in the order of its bytes) in
    /// the order the writer writes them.
    const QList<int>& attributePositions(UnitBytesOrders& orders, QByteArrayView tag,
                                         const QList<QByteArrayView>& names) const;
    /// The same, always from the table of orders (leaves the key in orders.key).
    const QList<int>& orderPositions(UnitBytesOrders& orders, QByteArrayView tag,
                                     const QList<QByteArrayView>& names) const;

    // IDs renamed, moved or copied since the files were read (fileloaderxliffmoves.cpp).
    struct Moves
    {
        /// Old ID to new, and new to old.
        QHash<QString, QString> renamed;
        QHash<QString, QString> renamedFrom;
        /// The ID copied from, and the copy's ID.
        QList<std::pair<QString, QString>> copied;
        /// The new IDs of renames refused (an old id on several units), and their old IDs,
        /// whose units stay as they are.
        QSet<QString> refused;
        QSet<QString> keptUnder;
        bool isEmpty() const { return renamed.isEmpty() && copied.isEmpty(); }
    };
    /// Finds what the IDs written to the file took over from the files (see TranslationIdOrigins).
    void findMoves(const NodeIds& ids);
    /// Gives the units of the file the save writes from their IDs' new ids, and copies the units
    /// of copied IDs; own: the language's file as it was (the document, or the old file beside
    /// the template), null where there is none.
    void followMoves(Document* own);
    /// Renames the document's units of renamed IDs; onlyWhereMissing: only where the document
    /// has no unit of the new ID yet (a template the save wrote already).
    void renameUnits(Document& document, bool onlyWhereMissing);
    /// Adds a copy of the original's unit for each copied ID the document lacks.
    void copyUnits(Document& document);
    /// The key under which a unit of an ID stands that another ID's unit took over by a rename.
    static QString staleKey(const QString& id);
    /// The bytes of a unit of oldId with the id of its start tag changed to id; empty where the
    /// tag does not hold the id as written by appendEscaped.
    static QByteArray renamedUnitBytes(QByteArray bytes, const QString& oldId, const QString& id);
    Moves m_moves;

    /// Shared with the loaders of a save's files, which only read it.
    std::shared_ptr<FrameworkInfo> m_frameworkInfo;
    std::unique_ptr<Document> m_document;
    /// The language's file as it was before the save, when it exists and is not the template.
    std::unique_ptr<Document> m_previous;
    /// The same, read without a document while no unit needs one; shared with the loaders
    /// of runs of units (see writeStreamed), which only read it.
    std::shared_ptr<xliff::PreviousFile> m_previousFile;
    QString m_fileLanguage;
    /// The target language that the language's old file names, where the save writes it from
    /// another file (see fileLanguages).
    QString m_ownTargetLanguage;
    /// Where the last ID looked at held the file's and the source language: most IDs hold
    /// them at the same places (hints only, each checked).
    int m_fileLanguageHint = -1;
    int m_sourceLanguageHint = -1;
    QString m_sourceLanguage;
    /// The project saves empty translations.
    bool m_saveEmpty = false;
    /// The template keeps the source language's texts in targets (see Document).
    bool m_textsInTargets = false;
    /// The template is the file being written, not another language's file.
    bool m_templateIsOwnFile = true;
    const Project* m_project = nullptr;
    /// The node whose file the save writes.
    TreeNode* m_node = nullptr;
    /// The path of the file the save writes.
    QString m_targetPath;
    /// The language's file as it was before the save, whose units of IDs left out stay.
    QByteArray m_oldBytes;
    /// Where each unit of the ID is in m_oldBytes, once a unit was kept; empty where not known.
    std::optional<QHash<QString, QList<std::pair<qsizetype, qsizetype>>>> m_oldUnitSpans;
    QList<KeptUnit> m_keptUnits;
    /// The sources of other languages' files by ID, once sourceTextElsewhere needed them.
    std::optional<QHash<QString, QString>> m_sourcesElsewhere;
    /// What the save of the file has to tell the user.
    QList<std::shared_ptr<const Error>> m_warnings;
    /// The IDs whose units the save added with an empty source (see noteEmptySources).
    QStringList m_emptySourceIds;
    /// Appends to the prepared file's notes that units were added without a source text.
    void noteEmptySources(PreparedTranslationFile& prepared);
    /// Reports as an error that the ID's text was not written: its unit is marked
    /// translate="no".
    void refuseUntranslatable(const QString& id);
    bool m_shortcuts = true;
    bool m_splices = true;
    bool m_sharesTemplateUnits = true;
    /// Of the template's layout, for a run's loader (see sharedUnitPieces); null for none.
    UnitPiece* m_unitPieces = nullptr;
    int m_unitRunSize = 0;
    int m_unitRunsOfLastSave = 0;
    /// Set when an element other than a file element gained an attribute set that neither
    /// file has (see recordGainedAttribute).
    bool m_orderDependsOnUnits = false;
    // The units a save wrote, kept for the next save of the file (fileloaderxliffkeptunits.cpp).
    /// Whether this save of a file keeps its units: another language's file written from the
    /// template's units.
    bool tracksKeptUnits() const;
    /// What every unit's bytes depend on: languages, settings and attribute orders.
    quint64 keptUnitsContext() const;
    /// The hash of what the save puts into a unit (written null: the unit as it is), with the
    /// source language's text where the unit's bytes take it in.
    quint64 unitInputsHash(const WrittenUnit* written, bool withSource);
    /// Asks for what unitInputsHash will read of the units six, four and two places ahead
    /// (null for none), which stands apart in memory for each ID.
    void askAheadForInputs(const WrittenUnit* six, const WrittenUnit* four, const WrittenUnit* two) const;
    /// Before the runs of units are written: the units kept for the file that the save may
    /// copy, where the file holds their bytes and is written the same way (keptUnitsContext).
    void findKeptUnits();
    /// Appends the kept bytes of the template's unit at span.unit where its inputs are those
    /// kept and the writer gives its bytes back, and completes the span; false, out as it
    /// was, otherwise.
    bool copyKeptUnit(const WrittenUnit* written, xliff::KeptUnitSpan& span, QByteArray& out);
    /// Whether the unit as written is the old file's unit of its ID, byte for byte.
    bool givesBackOldUnit(const QString& id, QByteArrayView written);
    /// Records the spans of a run's units, offset: where the run stands in the file's bytes;
    /// units: how many the template's layout has.
    void keepUnitSpans(const QList<xliff::KeptUnitSpan>& spans, qsizetype offset, qsizetype units);
    /// Keeps the units the save made for the file with its bytes (null: forgets the file's).
    void finishKeptUnits(const QByteArray* written);
    bool m_keepsUnits = true;
    int m_unitsCopiedOfLastSave = 0;
    int m_unitsFromPiecesOfLastSave = 0;
    /// Where givesBackOldUnit looks first.
    qsizetype m_oldUnitHint = 0;
    /// Shared with the loaders of the save's runs of units.
    std::shared_ptr<xliff::KeptUnitsSave> m_keptUnitsSave;
    /// Shared with the loaders of a save's files.
    std::shared_ptr<xliff::KeptUnitFiles> m_keptUnitFiles;

    /// Shared with the loaders of a save's files.
    std::shared_ptr<KeptFiles> m_keptFiles;
    /// The tree's IDs of the last save, shared with the loaders of a save's files.
    std::shared_ptr<KeptConceptIds> m_keptIds;
    /// The layouts of the files the files of a save are written from, made once for all of
    /// them; shared with the loaders of a save's files and dropped after the save.
    std::shared_ptr<TemplateLayouts> m_templateLayouts;
    /// The tables of the files loads read, shared with the loaders of a save's files.
    std::shared_ptr<xliff::SpanTables> m_spanTables;
};
