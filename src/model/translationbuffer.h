#pragma once

#include "core/compacttext.h"
#include "model/itranslationsconsumer.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"
#include "model/recordpathpool.h"
#include "model/translationfiles.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedData>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <map>
#include <memory>
#include <optional>

class Error;
class IErrorReporter;
class IFileLoader;
class IFrameworkInfo;
class Project;
class TranslationImporterObject;

/// A value most holders leave empty, kept out of line: one pointer, null while the value is
/// empty. Reads as a const T&.
template<typename T>
class OutOfLine
{
public:
    OutOfLine() = default;
    OutOfLine(const T& value) { *this = value; }
    OutOfLine(const OutOfLine& other) { *this = other.value(); }
    OutOfLine(OutOfLine&&) noexcept = default;
    OutOfLine& operator=(const OutOfLine& other) { return *this = other.value(); }
    OutOfLine& operator=(OutOfLine&&) noexcept = default;
    OutOfLine& operator=(const T& value)
    {
        if (isEmpty(value))
            m_value.reset();
        else
            m_value = std::make_unique<T>(value);
        return *this;
    }

    const T& value() const
    {
        static const T empty;
        return m_value ? *m_value : empty;
    }
    operator const T&() const { return value(); }

private:
    // A null string is empty, an empty one that is not null is not: loaders tell the two apart.
    static bool isEmpty(const QString& value) { return value.isNull(); }
    template<typename U>
    static bool isEmpty(const U& value)
    {
        return value.isEmpty();
    }

    std::unique_ptr<T> m_value;
};

template<typename T>
bool operator==(const OutOfLine<T>& a, const T& b)
{
    return a.value() == b;
}

/// What the records of one file have in common: its package, its namespace and its name.
/// The records share one: a buffer holds a record for every translation of a load.
struct RecordOrigin : QSharedData
{
    RecordOrigin(const QString& package, const QString& nameSpace, const QString& file)
        : package(package)
        , nameSpace(nameSpace)
        , file(file)
    {
    }
    QString package;
    /// The file the records came from in "language-dir" frameworks; empty otherwise.
    QString nameSpace;
    QString file;
};

/// An ID's own texts as a record carries them; most loaders report them for few records or none.
struct RecordIdTexts
{
    QString description;
    QString comment;
    ITranslationsConsumer::Parameters parameters;
    /// A text that is null is not there; one that is empty is (loaders tell the two apart).
    bool isEmpty() const { return description.isNull() && comment.isNull() && parameters.isEmpty(); }
};

/// One translation or source text as a loader reported it.
struct BufferedTranslation
{
    const QString& package() const { return origin ? origin->package : emptyText(); }
    /// The file the record came from in "language-dir" frameworks; empty otherwise.
    const QString& nameSpace() const { return origin ? origin->nameSpace : emptyText(); }
    /// The file the record was read from.
    const QString& file() const { return origin ? origin->file : emptyText(); }
    /// For records made one by one; a reader shares one origin among the records of a file.
    void setOrigin(const QString& package, const QString& nameSpace, const QString& file);

    const QString& description() const { return emptyDescription ? emptyButThere() : idTexts.value().description; }
    const QString& comment() const { return emptyComment ? emptyButThere() : idTexts.value().comment; }
    const ITranslationsConsumer::Parameters& parameters() const { return idTexts.value().parameters; }
    void setDescription(const QString& description);
    void setComment(const QString& comment);
    void setParameters(const ITranslationsConsumer::Parameters& parameters);

    QExplicitlySharedDataPointer<RecordOrigin> origin;
    QStringList path;
    QString pluralForm;
    /// Compact already where it is read: a buffer holds every text of a load at once.
    CompactText text;
    OutOfLine<RecordIdTexts> idTexts;
    /// recordIdHash of the record, taken where it was read (a worker thread for loaders that
    /// read concurrently); 0 when not taken. Only speeds up hashes that ask for the ID.
    size_t idHash = 0;
    /// The line the loader read the record from; -1 when not reported.
    int line = -1;
    bool hasDescription : 1 = false;
    bool hasComment : 1 = false;
    bool hasParameters : 1 = false;
    bool sourceChanged : 1 = false;

private:
    static const QString& emptyText();
    static const QString& emptyButThere();

    // An empty text that is there (not null), as many loaders report for every entry
    // without one, needs no block of its own.
    bool emptyDescription : 1 = false;
    bool emptyComment : 1 = false;
};

// Its members move by their bytes: a file's records grow by reallocation, not one by one.
Q_DECLARE_TYPEINFO(BufferedTranslation, Q_RELOCATABLE_TYPE);

/// The hash of what makes a record's ID: package, namespace and path.
size_t recordIdHash(const BufferedTranslation& record);
/// The same, with the path's hash (qHash of record.path) known already.
size_t recordIdHash(const BufferedTranslation& record, size_t pathHash);
/// The part of recordIdHash that the records of one file share: their package and namespace.
size_t recordOriginHash(const QString& package, const QString& nameSpace);
/// recordIdHash of a record of that origin hash and path hash.
size_t recordIdHash(size_t originHash, size_t pathHash);
/// The record's idHash, or its recordIdHash taken now when the reader did not take it.
inline size_t takenIdHash(const BufferedTranslation& record)
{
    return record.idHash ? record.idHash : recordIdHash(record);
}

/// Everything collected from one translation file path (one language of one package).
struct BufferedTranslationUrl
{
    QString package;
    QString language;
    QString path;
    QList<BufferedTranslation> translations;
    QList<BufferedTranslation> sourceTexts;
    /// The files read for the path, in load order.
    QStringList files;
    /// What each of them held as the loader read it, where it read the file whole (through
    /// FileTools::readFile, on the reading's thread).
    QHash<QString, FileContentState> readStates;
};

/// What the loader reported while the files of one translation path were read, before the
/// buffer takes it in. Reading touches neither the project nor the error reporter, so a
/// loader that allows it reads on a worker thread; TranslationBuffer::takeReading then
/// passes on, in the loader's order, what reaches the project and the reporter.
struct TranslationPathReading
{
    /// What a reading depends on besides the files. A reading made under settings the
    /// project no longer has when it is taken in is read again.
    struct Settings
    {
        QSharedPointer<IFileLoader> loader;
        const IFrameworkInfo* info = nullptr;
        QString format;
        QString encoding;
        bool sourceLanguage = false;
        bool embeddedSourceTexts = false;
        bool operator==(const Settings& other) const = default;
    };
    /// What one file reported besides its records.
    struct FileReport
    {
        QString file;
        /// What the file held as the loader read it; nothing where that is not known.
        std::optional<FileContentState> readState;
        QStringList proposedSourceLanguages;
        QList<LexonWarning> warnings;
        QList<LexonError> errors;
    };

    Settings settings;
    /// Null when the reading went into an entry the buffer already held.
    std::unique_ptr<BufferedTranslationUrl> entry;
    /// The files read, up to the first that failed.
    QList<FileReport> reports;
    /// Every file of the path.
    QStringList files;
    /// The language each source text was reported in; the first is that of the entry's
    /// source text at sourceTextsFrom.
    QStringList sourceTextLanguages;
    qsizetype sourceTextsFrom = 0;
    bool hasFileFormat = false;
    QString fileFormat;
    /// What a loader threw besides Error; thrown again once the files before are reported.
    std::exception_ptr exception;
};

/// Collects what the loaders report while a project's translation files are read, per
/// translation file path, before any of it reaches the ID tree.
class TranslationBuffer
{
    Q_DECLARE_TR_FUNCTIONS(TranslationBuffer)
public:
    using Entries = std::map<QString, std::unique_ptr<BufferedTranslationUrl>>;

    TranslationBuffer(const QSharedPointer<Project>& project, IErrorReporter* errorReporter);
    ~TranslationBuffer();
    TranslationBuffer(const TranslationBuffer&) = delete;
    TranslationBuffer& operator=(const TranslationBuffer&) = delete;

    /// Loads every file of one translation path; true when all loaded without an error.
    /// The files of a path that failed are marked unread in the project, with the reason.
    /// The same as takeReading of a readPath under the current settings.
    bool loadFile(const QString& package, const QString& language, const QString& path);
    /// What a reading of the language's files depends on, as the project has it now.
    TranslationPathReading::Settings readSettings(const QString& language) const;
    /// Reads every file of one path into a reading of its own, stopping at the first file
    /// that fails. Safe on a worker thread while the buffer lives, when the settings'
    /// loader reads concurrently (IFileLoader::loadsConcurrently).
    TranslationPathReading readPath(const QString& package, const QString& language, const QString& path,
                                    const TranslationPathReading::Settings& settings) const;
    /// Takes a reading of readPath in, as loadFile would have read it now: a reading of a
    /// path the buffer holds already, or made under other settings, is read again.
    bool takeReading(const QString& package, const QString& language, const QString& path,
                     TranslationPathReading reading);
    /// Removes the records (translations and source texts) whose ID path is one of idPaths.
    void removeRecords(const QSet<QStringList>& idPaths);

    BufferedTranslationUrl* findEntry(const QString& path) const;
    /// Takes the path's translation records out of its entry (the source texts stay), for
    /// a load that merged them already to free them.
    QList<BufferedTranslation> takeTranslations(const QString& path);
    QStringList loadedPaths() const { return m_loadedPaths; }
    QString fileFormat() const { return m_fileFormat; }
    QList<BufferedTranslation> sourceTexts() const { return m_sourceTexts; }
    /// Collects the source texts of the loaded paths once per ID and plural form, sorted
    /// by ID; throws LexonError (code 3) when one ID has two different source texts.
    void collectSourceTexts();
    /// Takes every entry out, as clear would drop them, for the caller to destroy.
    Entries takeEntries();
    /// The entries in path order.
    QList<const BufferedTranslationUrl*> sortedEntries() const;
    /// The ID path of every buffered translation, entries taken in path order; a path that
    /// records of several files share comes once.
    QList<QStringList> distinctIdPaths() const;
    /// Tells distinctIdPaths the first record of every distinct ID, in its order, as a walk
    /// of the records in path order met them: it then takes those apart instead of walking
    /// every record again. Holds until the records change or are taken out.
    void setDistinctIdRecords(QList<const BufferedTranslation*> records);
    /// Appends segment to the path of every buffered translation whose ID path is one of idPaths.
    void appendPathSegment(const QList<QStringList>& idPaths, const QString& segment);
    void extendIdPaths(const QList<QStringList>& idPaths, const QString& segment)
    {
        appendPathSegment(idPaths, segment);
    }
    /// Ends a load's per-path data; the file format and the collected source texts stay.
    void clear();
    /// The same, keeping the paths pooled so far for the loads that follow (files bound one
    /// by one, which mostly hold the same IDs); clear lets them go.
    void clearKeepingPaths();

    /// The name of a file in directory mode: its last component without the framework extension.
    QString fileNamespace(const QString& file) const;
    static QString fileNamespace(const IFrameworkInfo* info, const QString& file);

    IErrorReporter* errorReporter() const { return m_errorReporter; }
    const QSharedPointer<Project>& project() const { return m_project; }

private:
    /// The entry the path's records go to: the one it has, or null when it has none; false
    /// (reported) when the path is taken by another package or language.
    bool existingEntry(const QString& package, const QString& language, const QString& path,
                       BufferedTranslationUrl** entry) const;
    TranslationPathReading readInto(BufferedTranslationUrl* target, const QString& package, const QString& language,
                                    const QString& path, const TranslationPathReading::Settings& settings) const;
    /// Passes on what reading one file reported; its first error when it failed.
    LexonError takeFileReport(const TranslationPathReading::FileReport& report);
    /// Keeps the reading's source texts that are in the buffer's first source-text language.
    void filterSourceTexts(BufferedTranslationUrl* entry, const TranslationPathReading& reading);

    QSharedPointer<Project> m_project;
    IErrorReporter* m_errorReporter;
    bool m_directoryMode = false;
    Entries m_entries;
    /// The records' ID paths; readings on worker threads take from it.
    mutable RecordPathPool m_pathPool;
    QString m_fileFormat;
    QStringList m_loadedPaths;
    QList<BufferedTranslation> m_sourceTexts;
    QString m_sourceTextLanguage;
    mutable std::optional<QList<QStringList>> m_distinctIdPaths;
    /// See setDistinctIdRecords; empty when not told.
    QList<const BufferedTranslation*> m_distinctIdRecords;
    /// Forgets the distinct ID paths and what was told of them: the records change.
    void forgetDistinctIds();
};

/// Sends the usage event of a translation file error (quoted parts masked) and passes the
/// error on, unchanged, to the buffer's error reporter.
void reportTranslationFileError(TranslationBuffer* buffer, const Error& error);
/// The package, the namespace when there is one, then the elements of the path.
QStringList idPathSegments(const BufferedTranslation& record);
/// A buffered record as a key of hashes that ask for its ID: records of equal package,
/// namespace and path are equal, without building their ID path. Valid while the record is.
struct RecordIdKey
{
    const BufferedTranslation* record;
    bool operator==(const RecordIdKey& other) const
    {
        return record->path == other.record->path && record->package() == other.record->package()
            && record->nameSpace() == other.record->nameSpace();
    }
};
inline size_t qHash(const RecordIdKey& key, size_t seed = 0)
{
    return seed ^ takenIdHash(*key.record);
}
/// What makes a record's ID, kept apart from the record (its strings are shared, not
/// copied): a key that stays valid after the record is gone.
struct RecordId
{
    explicit RecordId(const BufferedTranslation& record)
        : package(record.package())
        , nameSpace(record.nameSpace())
        , path(record.path)
        , hash(takenIdHash(record))
    {
    }
    QString package;
    QString nameSpace;
    QStringList path;
    size_t hash;
    bool operator==(const RecordId& other) const
    {
        return hash == other.hash && path == other.path && package == other.package && nameSpace == other.nameSpace;
    }
};
inline size_t qHash(const RecordId& id, size_t seed = 0)
{
    return seed ^ id.hash;
}
/// The package, the namespace when there is one, then the path joined with the delimiter.
QStringList flatIdPathSegments(const BufferedTranslation& record, const QString& delimiter);
/// Replaces U+2028, U+2029, U+FDD0 and U+FDD1 by a line feed. A text without any comes back
/// as it is, shared; a null one as an empty one.
QString normalizeLineSeparators(const QString& text);
/// The text of a translation record, as the file holds it (a null text empty).
CompactText compactTranslationText(const QString& text);
/// True when a has at least as many segments as b and begins with them.
bool stringListStartsWith(const QStringList& a, const QStringList& b);
/// Segment by segment in natural order; a proper prefix first.
bool stringListLessThan(const QStringList& a, const QStringList& b);
