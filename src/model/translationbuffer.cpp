#include "model/translationbuffer.h"

#include "core/error.h"
#include "core/glogstream.h"
#include "core/metrics.h"
#include "core/programversion.h"
#include "core/textutils.h"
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

BufferedTranslation TranslationBuffer::newRecord(const QStringList& path, const QString& pluralForm,
                                                 const QString& text) const
{
    BufferedTranslation record;
    record.package = m_current ? m_current->package : QString();
    record.nameSpace = m_currentNamespace;
    record.path = path;
    record.pluralForm = pluralForm;
    record.text = text;
    record.file = m_currentFile;
    record.line = m_currentLine;
    return record;
}

void TranslationBuffer::setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                                      const QString& text)
{
    if (!m_project->hasEmbeddedSourceTexts() || !m_current)
        return;
    if (m_sourceTextLanguage.isEmpty())
        m_sourceTextLanguage = language;
    if (language != m_sourceTextLanguage) {
        GLogStream("TranslationBuffer::setSourceText", WARN)
            << "source texts for different languages provided, skipping" << language;
        return;
    }
    // Source texts are kept exactly as received.
    m_current->sourceTexts.append(newRecord(path, pluralForm, text));
}

void TranslationBuffer::addTranslation(const QStringList& path, const QString&, const QString& pluralForm,
                                       const QString& text)
{
    if (!m_current)
        return;
    m_current->translations.append(newRecord(path, pluralForm, normalizeLineSeparators(text)));
}

void TranslationBuffer::setDescription(const QStringList&, const QString& description)
{
    if (!m_current || m_current->translations.isEmpty())
        return;
    BufferedTranslation& record = m_current->translations.last();
    record.hasDescription = true;
    record.description = description;
}

void TranslationBuffer::setComment(const QStringList&, const QString& comment)
{
    if (!m_current || m_current->translations.isEmpty())
        return;
    BufferedTranslation& record = m_current->translations.last();
    record.hasComment = true;
    record.comment = comment;
}

void TranslationBuffer::setParameters(const QStringList&, const Parameters& parameters)
{
    if (!m_current || m_current->translations.isEmpty())
        return;
    BufferedTranslation& record = m_current->translations.last();
    record.hasParameters = true;
    record.parameters = parameters;
}

void TranslationBuffer::setSourceChanged(const QStringList& path)
{
    if (!m_current)
        return;
    QList<BufferedTranslation>& records = m_current->translations;
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        if (!records.at(i).pluralForm.isEmpty())
            continue;
        if (records.at(i).path == path)
            records[i].sourceChanged = true;
        return;
    }
}

void TranslationBuffer::setFileFormat(const QString& format)
{
    m_fileFormat = format;
}

void TranslationBuffer::proposeAsSourceLanguage(const QString& language)
{
    if (m_project->hasPrimaryLanguage())
        return;
    m_project->primaryLanguageProperty()->setValue(language, QObject::tr("set source language"));
}

BufferedTranslationUrl* TranslationBuffer::entryForPath(const QString& package, const QString& language,
                                                        const QString& path)
{
    if (BufferedTranslationUrl* entry = findEntry(path)) {
        if (entry->package == package && entry->language == language)
            return entry;
        if (m_errorReporter) {
            m_errorReporter->reportError(
                LexonError(LexonErrorCode::AlreadyExists,
                           QStringLiteral("Path '%1' already used for other package / language"), {path}));
        }
        return nullptr;
    }
    auto entry = std::make_unique<BufferedTranslationUrl>();
    entry->package = package;
    entry->language = language;
    entry->path = path;
    return m_entries.insert_or_assign(path, std::move(entry)).first->second.get();
}

bool TranslationBuffer::loadFile(const QString& package, const QString& language, const QString& path)
{
    m_current = entryForPath(package, language, path);
    if (!m_current)
        return false;
    TranslationImporterObject importer(this);
    importer.setLanguage(m_current->language, m_project->isPrimaryLanguage(m_current->language));
    const QStringList files = listTranslationFiles(m_project->frameworkInfo(), path);
    for (const QString& file : files) {
        QString failure;
        if (!loadSingleFile(file, &importer, &failure)) {
            // A path that failed keeps nothing of what it collected, so none of its files
            // may be written from the project: it holds none of their texts.
            const QString reason = QObject::tr("it could not be read: %1").arg(failure);
            for (const QString& unread : files)
                m_project->translationFileStates().setUnread(unread, reason);
            m_entries.erase(path);
            m_current = nullptr;
            return false;
        }
        m_current->files.append(file);
    }
    m_loadedPaths.append(path);
    return true;
}

bool TranslationBuffer::loadSingleFile(const QString& file, TranslationImporterObject* importer, QString* failure)
{
    m_currentNamespace = m_directoryMode ? fileNamespace(file) : QString();
    m_currentFile = file;
    m_currentLine = -1;
    importer->setFile(file);
    QString format;
    if (!m_project->canAutoChooseFileFormat()) {
        if (const FrameworkFileFormat* current = m_project->fileFormat())
            format = current->id();
    }
    QList<LexonError> errors;
    try {
        const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
        const QString encoding = m_project->encoding();
        if (loader)
            loader->loadTranslationFile(file, format, importer, encoding);
        errors = importer->errors();
    } catch (const Error& error) {
        errors = {LexonError::fromError(error)};
    }
    m_currentLine = -1;
    for (const LexonWarning& warning : importer->takeWarnings()) {
        if (m_errorReporter)
            m_errorReporter->reportWarning(warning);
    }
    for (const LexonError& error : std::as_const(errors))
        reportTranslationFileError(this, error);
    if (!errors.isEmpty())
        *failure = errors.first().text();
    return errors.isEmpty();
}

QString TranslationBuffer::fileNamespace(const QString& file) const
{
    QString name = file;
    for (const QString& extension : frameworkFileExtensions(m_project->frameworkInfo())) {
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

void TranslationBuffer::collectSourceTexts()
{
    if (!m_project->hasEmbeddedSourceTexts())
        return;
    m_sourceTexts.clear();
    QHash<QPair<QStringList, QString>, QString> seen;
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

QList<QStringList> TranslationBuffer::sortedIdPaths() const
{
    QList<QStringList> result;
    for (const BufferedTranslationUrl* entry : sortedEntries()) {
        for (const BufferedTranslation& record : entry->translations)
            result.append(idPathSegments(record));
    }
    return result;
}

void TranslationBuffer::appendPathSegment(const QList<QStringList>& idPaths, const QString& segment)
{
    if (idPaths.isEmpty())
        return;
    for (const auto& [path, entry] : m_entries) {
        for (BufferedTranslation& record : entry->translations) {
            if (idPaths.contains(idPathSegments(record)))
                record.path.append(segment);
        }
    }
}

void TranslationBuffer::removeRecords(const QSet<QStringList>& idPaths)
{
    if (idPaths.isEmpty())
        return;
    const auto listed = [&idPaths](const BufferedTranslation& record) {
        return idPaths.contains(idPathSegments(record));
    };
    for (const auto& [path, entry] : m_entries) {
        entry->translations.removeIf(listed);
        entry->sourceTexts.removeIf(listed);
    }
}

void TranslationBuffer::clear()
{
    m_entries.clear();
    m_loadedPaths.clear();
    m_current = nullptr;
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

QStringList idPathSegments(const BufferedTranslation& record)
{
    QStringList segments{record.package};
    if (!record.nameSpace.isEmpty())
        segments.append(record.nameSpace);
    segments.append(record.path);
    return segments;
}

QStringList flatIdPathSegments(const BufferedTranslation& record, const QString& delimiter)
{
    QStringList segments{record.package};
    if (!record.nameSpace.isEmpty())
        segments.append(record.nameSpace);
    segments.append(record.path.join(delimiter));
    return segments;
}

QString normalizeLineSeparators(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
            c = QLatin1Char('\n');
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
