#include "model/translationbuffer.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/freedmemory.h"
#include "core/glogstream.h"
#include "core/metrics.h"
#include "core/programversion.h"
#include "core/textutils.h"
#include "model/compositename.h"
#include "model/frameworkfileformat.h"
#include "model/ierrorreporter.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translationfiles.h"
#include "model/translationimporterobject.h"
#include "properties/propertystring.h"

#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <algorithm>

namespace {

QStringList frameworkFileExtensions(const IFrameworkInfo* info)
{
    if (!info)
        return {};
    const QStringList extensions = info->fileExtensions();
    return extensions.isEmpty() ? QStringList{info->defaultFileExtension()} : extensions;
}

/// Collects what the loader reports about the files of one path into an entry, and what
/// the buffer passes on later into the reading.
class PathReader : public ITranslationsConsumer
{
public:
    PathReader(BufferedTranslationUrl* entry, TranslationPathReading* reading, RecordPathPool* paths)
        : m_entry(entry)
        , m_reading(reading)
        , m_paths(paths)
    {
    }

    void startFile(const QString& file, const QString& nameSpace)
    {
        m_origin = new RecordOrigin(m_entry->package, nameSpace, file);
        m_originHash = recordOriginHash(m_origin->package, m_origin->nameSpace);
        m_line = -1;
    }

    void setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                       const QString& text) override
    {
        if (!m_reading->settings.embeddedSourceTexts)
            return;
        // Source texts are kept exactly as received; the buffer keeps those of one language.
        appendRecord(m_entry->sourceTexts, path, pluralForm, CompactText(text));
        m_reading->sourceTextLanguages.append(language);
    }

    void addTranslation(const QStringList& path, const QString&, const QString& pluralForm,
                        const QString& text) override
    {
        appendRecord(m_entry->translations, path, pluralForm, compactTranslationText(text));
    }

    QStringList addTranslationOfId(const QString& id, bool split, const QString& delimiter, const QString&,
                                   const QString& pluralForm, const QString& text) override
    {
        size_t pathHash = 0;
        QStringList path = m_paths->takeId(id, split, delimiter, &pathHash);
        return appendRecord(m_entry->translations, std::move(path), pathHash, pluralForm, compactTranslationText(text))
            .path;
    }

    QStringList addTranslationOfMessage(const QString& msgid, const QString& pluralId, const QString& context,
                                        const QString&, const QString& text) override
    {
        size_t pathHash = 0;
        // The pooled path's count is shared with the reading threads of other files: the
        // record takes this copy over, and the caller gets the one copy it needs of it.
        QStringList path = m_paths->takeMessage(msgid, pluralId, context, &pathHash, &m_messageCursor);
        return appendRecord(m_entry->translations, std::move(path), pathHash, QString(), compactTranslationText(text))
            .path;
    }

    // The texts of an ID go with the translation reported last.
    void setDescription(const QStringList&, const QString& description) override
    {
        if (BufferedTranslation* record = lastRecord()) {
            record->hasDescription = true;
            record->setDescription(description);
        }
    }

    void setComment(const QStringList&, const QString& comment) override
    {
        if (BufferedTranslation* record = lastRecord()) {
            record->hasComment = true;
            record->setComment(comment);
        }
    }

    void setParameters(const QStringList&, const Parameters& parameters) override
    {
        if (BufferedTranslation* record = lastRecord()) {
            record->hasParameters = true;
            record->setParameters(parameters);
        }
    }

    void setSourceChanged(const QStringList& path) override
    {
        QList<BufferedTranslation>& records = m_entry->translations;
        for (qsizetype i = records.size() - 1; i >= 0; --i) {
            if (!records.at(i).pluralForm.isEmpty())
                continue;
            if (records.at(i).path == path)
                records[i].sourceChanged = true;
            return;
        }
    }

    void setFileFormat(const QString& format) override
    {
        m_reading->hasFileFormat = true;
        m_reading->fileFormat = format;
    }

    void proposeAsSourceLanguage(const QString& language) override
    {
        m_reading->reports.last().proposedSourceLanguages.append(language);
    }

    void setLine(int line) override { m_line = line; }

    void expectTranslations(qsizetype count) override
    {
        QList<BufferedTranslation>& records = m_entry->translations;
        records.reserve(records.size() + count);
        // Only the records expected: room the list had already may stay unused.
        prefaultForWriting(records.data() + records.size(), std::size_t(count) * sizeof(BufferedTranslation));
    }

private:
    BufferedTranslation* lastRecord()
    {
        return m_entry->translations.isEmpty() ? nullptr : &m_entry->translations.last();
    }

    void appendRecord(QList<BufferedTranslation>& records, const QStringList& path, const QString& pluralForm,
                      CompactText text) const
    {
        size_t pathHash = 0;
        // Taken before the call: the hash is an argument too.
        QStringList pooled = m_paths->take(path, &pathHash, &m_cursor);
        appendRecord(records, std::move(pooled), pathHash, pluralForm, std::move(text));
    }

    /// A record of a path taken from the pool already, made in its place among the records.
    BufferedTranslation& appendRecord(QList<BufferedTranslation>& records, QStringList pooled, size_t pathHash,
                                      const QString& pluralForm, CompactText text) const
    {
        BufferedTranslation& record = records.emplaceBack();
        record.origin = m_origin;
        record.path = std::move(pooled);
        record.pluralForm = pluralForm;
        record.text = std::move(text);
        record.line = m_line;
        record.idHash = m_origin ? recordIdHash(m_originHash, pathHash) : recordIdHash(record, pathHash);
        return record;
    }

    BufferedTranslationUrl* m_entry;
    TranslationPathReading* m_reading;
    RecordPathPool* m_paths;
    /// Where the next path is looked for first: this file's paths mostly follow those of the
    /// files read before it.
    mutable RecordPathPool::Cursor m_cursor;
    mutable RecordPathPool::MessageCursor m_messageCursor;
    QExplicitlySharedDataPointer<RecordOrigin> m_origin;
    /// recordOriginHash of m_origin.
    size_t m_originHash = 0;
    int m_line = -1;
};

} // namespace

TranslationBuffer::TranslationBuffer(const QSharedPointer<Project>& project, IErrorReporter* errorReporter)
    : m_project(project)
    , m_errorReporter(errorReporter)
{
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    m_directoryMode = info && info->fileMode() == FileMode::LanguageDir;
}

TranslationBuffer::~TranslationBuffer()
{
    clear();
}

bool TranslationBuffer::existingEntry(const QString& package, const QString& language, const QString& path,
                                      BufferedTranslationUrl** entry) const
{
    *entry = findEntry(path);
    if (!*entry || ((*entry)->package == package && (*entry)->language == language))
        return true;
    if (m_errorReporter) {
        m_errorReporter->reportError(LexonError(LexonErrorCode::AlreadyExists,
                                                QStringLiteral("Path '%1' already used for other package / language"),
                                                {path}));
    }
    return false;
}

TranslationPathReading::Settings TranslationBuffer::readSettings(const QString& language) const
{
    TranslationPathReading::Settings settings;
    settings.loader = m_project->fileLoader();
    settings.info = m_project->frameworkInfo();
    if (!m_project->canAutoChooseFileFormat()) {
        if (const FrameworkFileFormat* current = m_project->fileFormat())
            settings.format = current->id();
    }
    settings.encoding = m_project->encoding();
    settings.sourceLanguage = m_project->isPrimaryLanguage(language);
    settings.embeddedSourceTexts = m_project->hasEmbeddedSourceTexts();
    return settings;
}

TranslationPathReading TranslationBuffer::readPath(const QString& package, const QString& language, const QString& path,
                                                   const TranslationPathReading::Settings& settings) const
{
    return readInto(nullptr, package, language, path, settings);
}

TranslationPathReading TranslationBuffer::readInto(BufferedTranslationUrl* target, const QString& package,
                                                   const QString& language, const QString& path,
                                                   const TranslationPathReading::Settings& settings) const
{
    TranslationPathReading reading;
    reading.settings = settings;
    BufferedTranslationUrl* entry = target;
    if (!entry) {
        reading.entry = std::make_unique<BufferedTranslationUrl>();
        entry = reading.entry.get();
        entry->package = package;
        entry->language = language;
        entry->path = path;
    }
    reading.sourceTextsFrom = entry->sourceTexts.size();
    PathReader reader(entry, &reading, &m_pathPool);
    TranslationImporterObject importer(&reader);
    importer.setLanguage(language, settings.sourceLanguage);
    importer.setTakesSourceTexts(settings.embeddedSourceTexts);
    try {
        reading.files = listTranslationFiles(settings.info, path);
    } catch (...) {
        reading.exception = std::current_exception();
        return reading;
    }
    for (const QString& file : std::as_const(reading.files)) {
        reading.reports.append({file, std::nullopt, {}, {}, {}});
        // What the loader reads of the file whole is what its records hold.
        FileTools::ReadNotes notes;
        reader.startFile(file, m_directoryMode ? fileNamespace(settings.info, file) : QString());
        importer.setFile(file);
        QList<LexonError> errors;
        try {
            if (settings.loader)
                settings.loader->loadTranslationFile(file, settings.format, &importer, settings.encoding);
            errors = importer.errors();
        } catch (const Error& error) {
            errors = {LexonError::fromError(error)};
        } catch (...) {
            reading.exception = std::current_exception();
            break;
        }
        TranslationPathReading::FileReport& report = reading.reports.last();
        if (const std::optional<FileTools::ReadNotes::Read> read = notes.find(file))
            report.readState = FileContentState{true, read->size, read->hash};
        report.warnings = importer.takeWarnings();
        report.errors = errors;
        if (!errors.isEmpty())
            break;
    }
    return reading;
}

bool TranslationBuffer::loadFile(const QString& package, const QString& language, const QString& path)
{
    BufferedTranslationUrl* existing = nullptr;
    if (!existingEntry(package, language, path, &existing))
        return false;
    return takeReading(package, language, path, readInto(existing, package, language, path, readSettings(language)));
}

bool TranslationBuffer::takeReading(const QString& package, const QString& language, const QString& path,
                                    TranslationPathReading reading)
{
    BufferedTranslationUrl* entry = nullptr;
    if (!existingEntry(package, language, path, &entry))
        return false;
    forgetDistinctIds();
    // A reading made for a fresh entry whose path has one now, or under settings the project
    // has changed since, is not what reading the path now gives.
    const bool intoEntry = entry && !reading.entry;
    if ((entry && !intoEntry) || (!entry && !reading.entry) || !(reading.settings == readSettings(language)))
        reading = readInto(entry, package, language, path, readSettings(language));
    if (!entry)
        entry = m_entries.insert_or_assign(path, std::move(reading.entry)).first->second.get();
    // What reaches the buffer's own state comes first: nothing the reports change bears on it.
    filterSourceTexts(entry, reading);
    if (reading.hasFileFormat)
        m_fileFormat = reading.fileFormat;
    if (reading.exception && reading.reports.isEmpty())
        std::rethrow_exception(reading.exception);
    for (const TranslationPathReading::FileReport& report : std::as_const(reading.reports)) {
        for (const QString& proposed : report.proposedSourceLanguages) {
            if (!m_project->hasPrimaryLanguage())
                m_project->primaryLanguageProperty()->setValue(proposed, tr("set source language"));
        }
        if (reading.exception && &report == &reading.reports.constLast())
            std::rethrow_exception(reading.exception);
        if (const LexonError failure = takeFileReport(report); failure.isSet()) {
            // A path that failed keeps nothing of what it collected, so none of its files
            // may be written from the project: it holds none of their texts.
            const QString reason = tr("it could not be read: %1").arg(failure.text());
            for (const QString& unread : std::as_const(reading.files))
                m_project->translationFileStates().setUnread(unread, reason);
            m_entries.erase(path);
            return false;
        }
        entry->files.append(report.file);
        if (report.readState)
            entry->readStates.insert(report.file, *report.readState);
        else
            entry->readStates.remove(report.file);
    }
    m_loadedPaths.append(path);
    return true;
}

LexonError TranslationBuffer::takeFileReport(const TranslationPathReading::FileReport& report)
{
    for (const LexonWarning& warning : report.warnings) {
        if (m_errorReporter)
            m_errorReporter->reportWarning(warning);
    }
    for (const LexonError& error : report.errors)
        reportTranslationFileError(this, error);
    return report.errors.isEmpty() ? LexonError::noError : report.errors.first();
}

void TranslationBuffer::filterSourceTexts(BufferedTranslationUrl* entry, const TranslationPathReading& reading)
{
    if (reading.sourceTextLanguages.isEmpty())
        return;
    QList<BufferedTranslation>& texts = entry->sourceTexts;
    qsizetype kept = reading.sourceTextsFrom;
    for (qsizetype i = 0; i < reading.sourceTextLanguages.size(); ++i) {
        const QString& language = reading.sourceTextLanguages.at(i);
        if (m_sourceTextLanguage.isEmpty())
            m_sourceTextLanguage = language;
        if (language != m_sourceTextLanguage) {
            GLogStream("TranslationBuffer::setSourceText", WARN)
                << "source texts for different languages provided, skipping" << language;
            continue;
        }
        const qsizetype from = reading.sourceTextsFrom + i;
        if (kept != from)
            texts[kept] = std::move(texts[from]);
        ++kept;
    }
    texts.resize(kept);
}

QString TranslationBuffer::fileNamespace(const QString& file) const
{
    return fileNamespace(m_project->frameworkInfo(), file);
}

QString TranslationBuffer::fileNamespace(const IFrameworkInfo* info, const QString& file)
{
    QString name = file;
    for (const QString& extension : frameworkFileExtensions(info)) {
        const QString suffix = QStringLiteral(".") + extension;
        if (name.endsWith(suffix, Qt::CaseInsensitive)) {
            name.chop(suffix.size());
            break;
        }
    }
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? name : name.mid(slash + 1);
}

BufferedTranslationUrl* TranslationBuffer::findEntry(const QString& path) const
{
    const auto it = m_entries.find(path);
    return it == m_entries.end() ? nullptr : it->second.get();
}

QList<BufferedTranslation> TranslationBuffer::takeTranslations(const QString& path)
{
    BufferedTranslationUrl* entry = findEntry(path);
    // Paths worked out before stay; records told of are gone with the ones taken out.
    m_distinctIdRecords.clear();
    return entry ? std::exchange(entry->translations, {}) : QList<BufferedTranslation>();
}

void TranslationBuffer::collectSourceTexts()
{
    if (!m_project->hasEmbeddedSourceTexts())
        return;
    m_sourceTexts.clear();
    QHash<QPair<QStringList, QString>, CompactText> seen;
    for (const QString& path : std::as_const(m_loadedPaths)) {
        const BufferedTranslationUrl* entry = findEntry(path);
        if (!entry)
            continue;
        for (const BufferedTranslation& record : entry->sourceTexts) {
            const QPair<QStringList, QString> key(idPathSegments(record), record.pluralForm);
            const auto it = seen.constFind(key);
            if (it != seen.constEnd()) {
                if (it.value() == record.text)
                    continue;
                throw LexonError(
                    LexonErrorCode::NameTaken, QStringLiteral("ID %1 already exists with different source text"),
                    {key.first.join(QLatin1Char('.')) + QStringLiteral(" (") + key.second + QStringLiteral(")")});
            }
            seen.insert(key, record.text);
            m_sourceTexts.append(record);
        }
    }
    std::stable_sort(m_sourceTexts.begin(), m_sourceTexts.end(),
                     [](const BufferedTranslation& a, const BufferedTranslation& b) {
                         const QStringList sa = idPathSegments(a);
                         const QStringList sb = idPathSegments(b);
                         if (stringListLessThan(sa, sb))
                             return true;
                         return sa == sb && a.pluralForm < b.pluralForm;
                     });
}

QList<const BufferedTranslationUrl*> TranslationBuffer::sortedEntries() const
{
    // The map keeps its paths sorted.
    QList<const BufferedTranslationUrl*> result;
    result.reserve(qsizetype(m_entries.size()));
    for (const auto& [path, entry] : m_entries)
        result.append(entry.get());
    return result;
}

QList<QStringList> TranslationBuffer::distinctIdPaths() const
{
    // The conflict check and a replacing merge both ask; the records do not change between.
    if (m_distinctIdPaths)
        return *m_distinctIdPaths;
    QList<QStringList> result;
    if (!m_distinctIdRecords.isEmpty()) {
        result.reserve(m_distinctIdRecords.size());
        for (const BufferedTranslation* record : m_distinctIdRecords)
            result.append(idPathSegments(*record));
        m_distinctIdPaths = result;
        return result;
    }
    // Every language's file names the same IDs again: each is taken apart once.
    QSet<RecordIdKey> seen;
    for (const BufferedTranslationUrl* entry : sortedEntries()) {
        for (const BufferedTranslation& record : entry->translations) {
            if (seen.contains(RecordIdKey{&record}))
                continue;
            seen.insert(RecordIdKey{&record});
            result.append(idPathSegments(record));
        }
    }
    m_distinctIdPaths = result;
    return result;
}

void TranslationBuffer::setDistinctIdRecords(QList<const BufferedTranslation*> records)
{
    m_distinctIdPaths.reset();
    m_distinctIdRecords = std::move(records);
}

void TranslationBuffer::forgetDistinctIds()
{
    m_distinctIdPaths.reset();
    m_distinctIdRecords.clear();
}

void TranslationBuffer::appendPathSegment(const QList<QStringList>& idPaths, const QString& segment)
{
    if (idPaths.isEmpty())
        return;
    forgetDistinctIds();
    for (const auto& [path, entry] : m_entries) {
        for (BufferedTranslation& record : entry->translations) {
            if (idPaths.contains(idPathSegments(record))) {
                record.path.append(segment);
                record.idHash = recordIdHash(record);
            }
        }
    }
}

void TranslationBuffer::removeRecords(const QSet<QStringList>& idPaths)
{
    if (idPaths.isEmpty())
        return;
    forgetDistinctIds();
    const auto listed = [&idPaths](const BufferedTranslation& record) {
        return idPaths.contains(idPathSegments(record));
    };
    for (const auto& [path, entry] : m_entries) {
        entry->translations.removeIf(listed);
        entry->sourceTexts.removeIf(listed);
    }
}

TranslationBuffer::Entries TranslationBuffer::takeEntries()
{
    forgetDistinctIds();
    return std::exchange(m_entries, {});
}

void TranslationBuffer::clear()
{
    clearKeepingPaths();
    m_pathPool.clear();
}

void TranslationBuffer::clearKeepingPaths()
{
    forgetDistinctIds();
    m_entries.clear();
    m_loadedPaths.clear();
}

/// What was pooled, in the order first taken, read by the cursors without a lock: blocks that
/// never move once made, and a count published after the entry it counts is in place. A clear
/// of the pool starts new ones; the old stay while a cursor counts in them.
template<typename Entry>
struct RecordPathPool::Ordered
{
    static constexpr qsizetype kBlock = qsizetype(1) << 14;
    static constexpr qsizetype kBlocks = qsizetype(1) << 14;
    Ordered()
        : blocks(new std::atomic<Entry*>[kBlocks])
    {
        for (qsizetype i = 0; i < kBlocks; ++i)
            blocks[i].store(nullptr, std::memory_order_relaxed);
    }
    ~Ordered()
    {
        // Only the entries appended were made: a block is raw memory until then, so a pool
        // that keeps few paths neither fills nor walks the rest of its first block.
        const qsizetype made = count.load(std::memory_order_relaxed);
        for (qsizetype i = 0; i < kBlocks; ++i) {
            Entry* entries = blocks[i].load(std::memory_order_relaxed);
            if (!entries)
                break;
            std::destroy_n(entries, std::clamp(made - i * kBlock, qsizetype(0), kBlock));
            std::allocator<Entry>().deallocate(entries, size_t(kBlock));
        }
    }
    Ordered(const Ordered&) = delete;
    Ordered& operator=(const Ordered&) = delete;

    /// The entry at index, which must be below count.
    const Entry& at(qsizetype index) const
    {
        return blocks[index / kBlock].load(std::memory_order_relaxed)[index % kBlock];
    }

    /// Puts the entry after the last, under the pool's lock; its index, or -1 beyond the room.
    qsizetype append(Entry&& entry)
    {
        const qsizetype index = count.load(std::memory_order_relaxed);
        if (index >= kBlock * kBlocks)
            return -1;
        std::atomic<Entry*>& block = blocks[index / kBlock];
        Entry* entries = block.load(std::memory_order_relaxed);
        if (!entries) {
            entries = std::allocator<Entry>().allocate(size_t(kBlock));
            block.store(entries, std::memory_order_relaxed);
        }
        std::construct_at(entries + index % kBlock, std::move(entry));
        // The entry and its block are in place before a cursor can see the count.
        count.store(index + 1, std::memory_order_release);
        return index;
    }

    std::unique_ptr<std::atomic<Entry*>[]> blocks;
    std::atomic<qsizetype> count{0};
};

RecordPathPool::RecordPathPool()
    : m_ordered(std::make_shared<Ordered<Pooled>>())
    , m_orderedMessages(std::make_shared<Ordered<MessagePath>>())
{
    m_currentOrdered.store(m_ordered.get(), std::memory_order_release);
    m_currentMessages.store(m_orderedMessages.get(), std::memory_order_release);
}

RecordPathPool::~RecordPathPool() = default;

QStringList RecordPathPool::take(const QStringList& path)
{
    size_t hash = 0;
    return take(path, &hash);
}

QStringList RecordPathPool::take(const QStringList& path, size_t* pathHash)
{
    return take(path, pathHash, nullptr);
}

template<typename Entry, typename CursorType, typename Matches>
const Entry* RecordPathPool::lookAhead(CursorType* cursor, const Matches& matches)
{
    if (!cursor || !cursor->ordered)
        return nullptr;
    // The one after the last one taken, then that one again (an entry's plural forms share
    // its path). Only a match counts: a guess costs a comparison, never a wrong path.
    const auto& ordered = *static_cast<const Ordered<Entry>*>(cursor->ordered.get());
    const qsizetype count = ordered.count.load(std::memory_order_acquire);
    for (const qsizetype guess : {cursor->next, cursor->next - 1}) {
        if (guess < 0 || guess >= count)
            continue;
        const Entry& entry = ordered.at(guess);
        if (matches(entry)) {
            cursor->next = guess + 1;
            return &entry;
        }
    }
    return nullptr;
}

QStringList RecordPathPool::take(const QStringList& path, size_t* pathHash, Cursor* cursor)
{
    const size_t hash = qHash(path);
    *pathHash = hash;
    if (const Pooled* found =
            lookAhead<Pooled>(cursor, [&](const Pooled& pooled) { return pooled.hash == hash && pooled.path == path; }))
        return found->path;
    // The shards take high bits; the set mixes the hash again for its buckets.
    Shard& shard = m_shards[(hash >> 27) % kShards];
    const QMutexLocker lock(&shard.mutex);
    Pooled key{path, hash};
    const auto found = shard.paths.constFind(key);
    if (found != shard.paths.cend()) {
        if (cursor) {
            follow(cursor, m_ordered, m_currentOrdered);
            cursor->next = found->order + 1;
        }
        return found->path;
    }
    key.order = appendOrdered(m_ordered, key, cursor);
    shard.paths.insert(key);
    return path;
}

template<typename Entry, typename CursorType>
void RecordPathPool::follow(CursorType* cursor, const std::shared_ptr<Ordered<Entry>>& ordered,
                            const std::atomic<const void*>& current)
{
    if (cursor->ordered.get() == current.load(std::memory_order_acquire))
        return;
    const QMutexLocker lock(&m_orderedMutex);
    cursor->ordered = ordered;
}

template<typename Entry, typename CursorType>
qsizetype RecordPathPool::appendOrdered(std::shared_ptr<Ordered<Entry>>& current, Entry entry, CursorType* cursor)
{
    const QMutexLocker lock(&m_orderedMutex);
    if (cursor)
        cursor->ordered = current;
    const qsizetype index = current->append(std::move(entry));
    if (cursor && index >= 0)
        cursor->next = index + 1;
    return index;
}

template<typename Shards, typename Key, typename MakePath, typename Found, typename Append>
QStringList RecordPathPool::takeWritten(Shards& shards, const Key& key, size_t* pathHash, const MakePath& makePath,
                                        const Found& found, const Append& append)
{
    auto& shard = shards[(key.hash >> 27) % kShards];
    {
        const QMutexLocker lock(&shard.mutex);
        const auto known = shard.ids.constFind(key);
        if (known != shard.ids.cend()) {
            found(known->order);
            *pathHash = known->hash;
            return known->path;
        }
    }
    // Made without the lock; a thread that met the same ID meanwhile pooled the same path.
    const auto [kept, path] = makePath();
    const QStringList pooled = take(path, pathHash);
    const QMutexLocker lock(&shard.mutex);
    Pooled value{pooled, *pathHash};
    // Another thread may have pooled it meanwhile: the one kept first stays, in its place.
    if (!shard.ids.contains(kept)) {
        value.order = append(kept, value);
        shard.ids.insert(kept, value);
    }
    return pooled;
}

QStringList RecordPathPool::takeId(const QString& id, bool split, const QString& delimiter, size_t* pathHash)
{
    const WrittenId key{id, split ? delimiter : QString(), split, qHash(id)};
    return takeWritten(
        m_idShards, key, pathHash,
        [&] {
            return std::pair{key, ITranslationsConsumer::idPath(id, split, delimiter)};
        },
        [](qsizetype) {}, [](const WrittenId&, const Pooled&) { return qsizetype(-1); });
}

QStringList RecordPathPool::takeMessage(const QString& msgid, const QString& pluralId, const QString& context,
                                        size_t* pathHash, MessageCursor* cursor)
{
    // Empty parts as null ones: the name does not tell them apart.
    const QString plural = pluralId.isEmpty() ? QString() : pluralId;
    const QString inContext = context.isEmpty() ? QString() : context;
    // Seeds other than 0 (the hash is the pool's own): Qt takes its faster hash then.
    size_t hash = qHash(msgid, 0x6d736769);
    if (!plural.isNull())
        hash = qHash(plural, (hash ^ 0x70) | 1);
    if (!inContext.isNull())
        hash = qHash(inContext, (hash ^ 0x63) | 1);
    const Message key{msgid, plural, inContext, hash};
    if (const MessagePath* found =
            lookAhead<MessagePath>(cursor, [&](const MessagePath& entry) { return entry.message == key; })) {
        *pathHash = found->pooled.hash;
        return found->pooled.path;
    }
    return takeWritten(
        m_messageShards, key, pathHash,
        [&] {
            // The pool keeps its own copies: a loader's strings stand among others that are freed
            // after the load, while the pool's are held until it ends and would keep those pages.
            const auto own = [](const QString& part) {
                return part.isNull() ? QString() : QStringView(part).toString();
            };
            const Message kept{own(msgid), own(plural), own(inContext), hash};
            return std::pair{kept, QStringList{joinCompositeName(kept.msgid, kept.pluralId, kept.context)}};
        },
        [&](qsizetype order) {
            if (cursor) {
                follow(cursor, m_orderedMessages, m_currentMessages);
                cursor->next = order + 1;
            }
        },
        [&](const Message& kept, const Pooled& pooled) {
            return appendOrdered(m_orderedMessages, MessagePath{kept, pooled}, cursor);
        });
}

void RecordPathPool::clear()
{
    {
        // Readings may go on meanwhile (those read ahead for the next load): their cursors
        // keep the paths they count in.
        const QMutexLocker lock(&m_orderedMutex);
        m_ordered = std::make_shared<Ordered<Pooled>>();
        m_currentOrdered.store(m_ordered.get(), std::memory_order_release);
        m_orderedMessages = std::make_shared<Ordered<MessagePath>>();
        m_currentMessages.store(m_orderedMessages.get(), std::memory_order_release);
    }
    for (Shard& shard : m_shards) {
        const QMutexLocker lock(&shard.mutex);
        shard.paths.clear();
    }
    for (IdShard& shard : m_idShards) {
        const QMutexLocker lock(&shard.mutex);
        shard.ids.clear();
    }
    for (MessageShard& shard : m_messageShards) {
        const QMutexLocker lock(&shard.mutex);
        shard.ids.clear();
    }
}

void reportTranslationFileError(TranslationBuffer* buffer, const Error& error)
{
    // The event says what kind of error users meet, never what their files contain:
    // quoted parts (IDs, texts, file names) are masked.
    static const QRegularExpression quoted(QStringLiteral(R"((["'])(.*?\1))"));
    QString masked = error.message();
    masked.replace(quoted, QStringLiteral("'XXX'"));
    QVariantHash properties;
    if (buffer && buffer->project()) {
        if (const IFrameworkInfo* info = buffer->project()->frameworkInfo()) {
            properties.insert(QStringLiteral("framework"), info->name());
            properties.insert(QStringLiteral("file extension"), info->defaultFileExtension());
        }
    }
    properties.insert(QStringLiteral("version number"), programVersionNumber());
    properties.insert(QStringLiteral("error message"), masked);
    Metrics::track(QStringLiteral("translation file error"), properties);
    if (buffer && buffer->errorReporter())
        buffer->errorReporter()->reportError(error);
}

const QString& BufferedTranslation::emptyText()
{
    static const QString empty;
    return empty;
}

void BufferedTranslation::setOrigin(const QString& package, const QString& nameSpace, const QString& file)
{
    origin = new RecordOrigin(package, nameSpace, file);
}

const QString& BufferedTranslation::emptyButThere()
{
    static const QString empty(QLatin1String(""));
    return empty;
}

void BufferedTranslation::setDescription(const QString& description)
{
    emptyDescription = !description.isNull() && description.isEmpty();
    RecordIdTexts texts = idTexts;
    texts.description = emptyDescription ? QString() : description;
    idTexts = texts;
}

void BufferedTranslation::setComment(const QString& comment)
{
    emptyComment = !comment.isNull() && comment.isEmpty();
    // Most records get an empty comment, or none, and hold no other text of their ID: nothing
    // is kept out of line for them.
    if (comment.isEmpty() && idTexts.value().isEmpty())
        return;
    RecordIdTexts texts = idTexts;
    texts.comment = emptyComment ? QString() : comment;
    idTexts = texts;
}

void BufferedTranslation::setParameters(const ITranslationsConsumer::Parameters& parameters)
{
    RecordIdTexts texts = idTexts;
    texts.parameters = parameters;
    idTexts = texts;
}

QStringList idPathSegments(const BufferedTranslation& record)
{
    QStringList segments;
    segments.reserve(2 + record.path.size());
    segments.append(record.package());
    if (!record.nameSpace().isEmpty())
        segments.append(record.nameSpace());
    segments.append(record.path);
    return segments;
}

namespace {

/// A hash worked out before, which qHashMulti combines as it would combine the hash of the
/// value it stands for.
struct KnownHash
{
    size_t value;
    friend size_t qHash(KnownHash known, size_t = 0) { return known.value; }
};

} // namespace

size_t recordIdHash(const BufferedTranslation& record)
{
    return qHashMulti(0, record.package(), record.nameSpace(), record.path);
}

size_t recordIdHash(const BufferedTranslation& record, size_t pathHash)
{
    return recordIdHash(recordOriginHash(record.package(), record.nameSpace()), pathHash);
}

size_t recordOriginHash(const QString& package, const QString& nameSpace)
{
    return qHashMulti(0, package, nameSpace);
}

size_t recordIdHash(size_t originHash, size_t pathHash)
{
    // The hashes fold from left to right: the origin's part, then the path's.
    return qHashMulti(originHash, KnownHash{pathHash});
}

QStringList flatIdPathSegments(const BufferedTranslation& record, const QString& delimiter)
{
    QStringList segments;
    segments.reserve(3);
    segments.append(record.package());
    if (!record.nameSpace().isEmpty())
        segments.append(record.nameSpace());
    // One element needs no joining, and so keeps sharing the loader's string.
    segments.append(record.path.size() == 1 ? record.path.first() : record.path.join(delimiter));
    return segments;
}

CompactText compactTranslationText(const QString& text)
{
    // A null text comes back empty, as a text that is there.
    if (text.isNull())
        return CompactText(QString(QLatin1String("")));
    CompactText compact(text);
    // The separators are above Latin-1: a text kept narrow has none.
    if (!compact.isWide())
        return compact;
    const QString normalized = normalizeLineSeparators(text);
    return normalized.isSharedWith(text) ? compact : CompactText(normalized);
}

QString normalizeLineSeparators(const QString& text)
{
    const auto isSeparator = [](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
    };
    // Almost no text has one: those keep sharing the loader's string rather than each
    // becoming a copy. Most have no character as high as the lowest of them either, which
    // one pass without branches tells.
    char16_t highest = 0;
    for (const QChar c : text)
        highest = std::max(highest, c.unicode());
    qsizetype i =
        highest < 0x2028 ? text.size() : std::find_if(text.cbegin(), text.cend(), isSeparator) - text.cbegin();
    if (i == text.size()) {
        // A null text has always come back empty, as a text that is there.
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    QString result = text;
    for (; i < result.size(); ++i) {
        if (isSeparator(result.at(i)))
            result[i] = QLatin1Char('\n');
    }
    return result;
}

bool stringListStartsWith(const QStringList& a, const QStringList& b)
{
    if (a.size() < b.size())
        return false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}

bool stringListLessThan(const QStringList& a, const QStringList& b)
{
    return pathListLessThan(a, b, NaturalNameOrder);
}
