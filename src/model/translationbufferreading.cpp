// The buffer's reading of translation paths: what the loader reports of each file, collected
// on any thread, then taken in on the GUI thread with its reports passed on in load order.
#include "model/translationbuffer.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/freedmemory.h"
#include "core/glogstream.h"
#include "core/metrics.h"
#include "core/programversion.h"
#include "model/frameworkfileformat.h"
#include "model/ierrorreporter.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translationfiles.h"
#include "model/translationimporterobject.h"
#include "properties/propertystring.h"

#include <QRegularExpression>

namespace {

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
    // The files of a language's folder are files of their own: one that cannot be read hides
    // only itself, what it gave before its error goes, and the others are read all the same.
    const bool folderOfFiles = settings.info && settings.info->fileMode() == FileMode::LanguageDir;
    for (const QString& file : std::as_const(reading.files)) {
        const qsizetype translationsFrom = entry->translations.size();
        const qsizetype sourceTextsFrom = entry->sourceTexts.size();
        const qsizetype languagesFrom = reading.sourceTextLanguages.size();
        reading.reports.append({file, std::nullopt, {}, {}, {}});
        // What the loader reads of the file whole is what its records hold.
        FileTools::ReadNotes notes;
        reader.startFile(file, m_directoryMode ? fileNamespace(settings.info, file) : QString());
        importer.setFile(file);
        QList<LexonError> errors;
        try {
            if (settings.loader)
                settings.loader->loadTranslationFile(file, settings.format, &importer, settings.encoding);
            // This file's own: an error of a file before it is that file's.
            errors = importer.takeErrors();
        } catch (const Error& error) {
            importer.takeErrors();
            errors = {LexonError::fromError(error, file)};
        } catch (...) {
            reading.exception = std::current_exception();
            break;
        }
        TranslationPathReading::FileReport& report = reading.reports.last();
        if (const std::optional<FileTools::ReadNotes::Read> read = notes.find(file))
            report.readState = FileContentState{true, read->size, read->hash};
        report.warnings = importer.takeWarnings();
        report.errors = errors;
        if (!errors.isEmpty() && !folderOfFiles)
            break;
        if (!errors.isEmpty()) {
            entry->translations.resize(translationsFrom);
            entry->sourceTexts.resize(sourceTextsFrom);
            reading.sourceTextLanguages.resize(languagesFrom);
            report.proposedSourceLanguages.clear();
        }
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
    bool failed = false;
    for (const TranslationPathReading::FileReport& report : std::as_const(reading.reports)) {
        for (const QString& proposed : report.proposedSourceLanguages) {
            if (!m_project->hasPrimaryLanguage())
                m_project->primaryLanguageProperty()->setValue(proposed, tr("set source language"));
        }
        if (reading.exception && &report == &reading.reports.constLast())
            std::rethrow_exception(reading.exception);
        if (const LexonError failure = takeFileReport(report); failure.isSet()) {
            const QString reason = tr("it could not be read: %1").arg(failure.text());
            // A file of a folder whose other files were read is left out alone: the project
            // holds none of its texts, so it is never written from the project.
            if (std::any_of(reading.reports.cbegin(), reading.reports.cend(),
                            [](const TranslationPathReading::FileReport& other) { return other.errors.isEmpty(); })) {
                m_project->translationFileStates().setUnread(report.file, reason);
                failed = true;
                continue;
            }
            // A path that failed keeps nothing of what it collected, so none of its files
            // may be written from the project: it holds none of their texts.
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
    return !failed;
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
