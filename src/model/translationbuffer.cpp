/*
 * Holds the records read from translation files, one entry per path, until they are taken out.
 * Before that, it can gather the source texts, list the distinct IDs, and rename or remove records
 * by ID path. The distinct IDs are held in two forms: finished paths, and pointers to records from
 * which paths can be made. Methods that change IDs or drop records discard both first, while
 * taking one file's translations discards only the pointers.
 */
#include "model/translationbuffer.h"

#include "model/iframeworkinfo.h"
#include "model/lexonerror.h"
#include "model/project.h"

#include <QHash>
#include <algorithm>

namespace {

// Without a framework there are no extensions; a framework that lists none gives its default one.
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
    // Without a project or framework info, directory mode is off.
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    m_directoryMode = info && info->fileMode() == FileMode::LanguageDir;
}

TranslationBuffer::~TranslationBuffer()
{
    clear();
}

QString TranslationBuffer::fileNamespace(const QString& file) const
{
    return fileNamespace(m_project->frameworkInfo(), file);
}

// Cuts at most one extension, the first in the framework's order that matches in any case, then
// the directories. With "json" listed, "lang/en/Common.JSON" gives "Common" and "a/b.c.json" gives
// "b.c".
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
    // Either kind of slash may separate directories, so the later one counts; with neither, both
    // searches give -1 and the name stays whole.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? name : name.mid(slash + 1);
}

BufferedTranslationUrl* TranslationBuffer::findEntry(const QString& path) const
{
    const auto it = m_entries.find(path);
    return it == m_entries.end() ? nullptr : it->second.get();
}

// The entry stays in the map with an empty list and its source texts; an unknown path gives an
// empty list.
QList<BufferedTranslation> TranslationBuffer::takeTranslations(const QString& path)
{
    BufferedTranslationUrl* entry = findEntry(path);
    // Paths worked out before stay; records told of are gone with the ones taken out.
    m_distinctIdRecords.clear();
    return entry ? std::exchange(entry->translations, {}) : QList<BufferedTranslation>();
}

// Goes through the files in the order of the loaded paths and keeps the first record for each pair
// of ID path and plural form. A repeat with the same text is skipped; one with another text
// throws, leaving the list partly filled and unsorted.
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
                // The path {menu, open} with plural form "one" is reported as "menu.open (one)".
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

// Answers from the finished paths if there are any, else from the records set by
// setDistinctIdRecords, else by scanning the entries in path order. The last two store their
// result for the next call.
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

// Drops the finished paths so that the next distinctIdPaths works from these records. Only
// pointers are kept: the records must stay in place until they are forgotten.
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

// With {a, b} listed and the segment "x", a record at a.b moves to a.b.x, in every file that has
// it.
void TranslationBuffer::appendPathSegment(const QList<QStringList>& idPaths, const QString& segment)
{
    if (idPaths.isEmpty())
        return;
    forgetDistinctIds();
    for (const auto& [path, entry] : m_entries) {
        for (BufferedTranslation& record : entry->translations) {
            if (idPaths.contains(idPathSegments(record))) {
                record.path.append(segment);
                // The hash follows the path, so it is worked out again after the append.
                record.idHash = recordIdHash(record);
            }
        }
    }
}

void TranslationBuffer::removeRecords(const QSet<QStringList>& idPaths)
{
    if (idPaths.isEmpty())
        return;
    // Must come before the removal, which destroys or moves records the pointers may refer to.
    forgetDistinctIds();
    const auto listed = [&idPaths](const BufferedTranslation& record) {
        return idPaths.contains(idPathSegments(record));
    };
    for (const auto& [path, entry] : m_entries) {
        entry->translations.removeIf(listed);
        entry->sourceTexts.removeIf(listed);
    }
}

// Hands the entries to the caller and leaves an empty map; the loaded paths and the path pool
// stay.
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

// Leaves the path pool filled, so paths pooled so far can be found again by a later reading; clear
// empties it too.
void TranslationBuffer::clearKeepingPaths()
{
    forgetDistinctIds();
    m_entries.clear();
    m_loadedPaths.clear();
}
