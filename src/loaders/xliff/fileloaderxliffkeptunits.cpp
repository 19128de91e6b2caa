// The XLIFF loader: the units a save wrote kept for the next save of the file, which copies
// those whose inputs did not change instead of writing them again.

#include "loaders/xliff/fileloaderxliffkeptunits.h"

#include "loaders/xliff/fileloaderxliff.h"
#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/gettext/poentrytable.h"
#include "model/conceptnode.h"
#include "model/translation.h"

#include <QHashFunctions>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <algorithm>
#include <limits>

using namespace xliff;

QByteArray KeptUnits::digestOf(const QByteArray& bytes)
{
    // Tells the bytes a save wrote from others, not bytes made to collide with them: keyed
    // anew in each process, and of the size too. One pass over megabytes per file and save.
    static const size_t key = size_t(QRandomGenerator::system()->generate64() | 1);
    const quint64 digest[2] = {quint64(bytes.size()), quint64(qHashBits(bytes.constData(), size_t(bytes.size()), key))};
    return QByteArray(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::shared_ptr<const KeptUnits> KeptUnitFiles::find(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    return m_files.value(path);
}

void KeptUnitFiles::set(const QString& path, std::shared_ptr<const KeptUnits> units)
{
    const QMutexLocker lock(&m_mutex);
    if (units)
        m_files.insert(path, std::move(units));
    else
        m_files.remove(path);
}

bool FileLoaderXLIFF::tracksKeptUnits() const
{
    // Only another language's file written from the template's units: there a unit's bytes
    // depend on the template's unit, the unit of its ID in the file before and the unit's
    // texts alone.
    return m_keepsUnits && m_shortcuts && m_previousFile && !m_templateIsOwnFile && !m_sourceLanguage.isEmpty()
        && m_sourceLanguage != m_fileLanguage;
}

quint64 FileLoaderXLIFF::keptUnitsContext() const
{
    // The attribute orders decide how every unit is written; the languages and settings too.
    QStringList keys = m_document->attributeOrder.keys();
    keys.sort();
    POEntryTable::TextsHash hash(2 + 2 * keys.size());
    hash.add(m_sourceLanguage);
    hash.add(m_fileLanguage);
    for (const QString& key : std::as_const(keys)) {
        hash.add(key);
        hash.add(m_document->attributeOrder.value(key).join(u'\n'));
    }
    return hash.result(m_textsInTargets) ^ (m_saveEmpty ? 0x5a5a : 0);
}

quint64 FileLoaderXLIFF::unitInputsHash(const WrittenUnit* written, bool withSource)
{
    if (!written)
        return POEntryTable::TextsHash(0).result(false);
    // What writeUnitBytes and writeUnitTexts take from the tree: the file's text (always made
    // a string, hashed as its characters are) and the source language's (a missing and an
    // empty one are written alike, a compact text hashed as its string).
    POEntryTable::TextsHash hash(withSource ? 2 : 1);
    hash.addUnits(written->text);
    if (!withSource)
        return hash.result(false);
    const Translation* source = written->node->findTranslation(m_sourceLanguage, QString(), m_sourceLanguageHint);
    if (!source)
        hash.add(QString());
    else if (const CompactText* kept = source->keptText())
        hash.add(*kept);
    else
        hash.add(source->text());
    return hash.result(false);
}

void FileLoaderXLIFF::askAheadForInputs(const WrittenUnit* six, const WrittenUnit* four, const WrittenUnit* two) const
{
    // Most IDs hold the source language at the same place, which the hint tells.
    const int hint = m_sourceLanguageHint;
    if (six)
        __builtin_prefetch(six->node->translations());
    if (four && hint >= 0) {
        const PropertyList* list = four->node->translations();
        if (hint < list->count())
            __builtin_prefetch(list->at(hint));
    }
    if (two && hint >= 0) {
        const PropertyList* list = two->node->translations();
        if (hint < list->count()) {
            if (const CompactText* kept = static_cast<const Translation*>(list->at(hint))->keptText())
                __builtin_prefetch(kept->keptBytes().data());
        }
    }
}

void FileLoaderXLIFF::findKeptUnits()
{
    if (!tracksKeptUnits())
        return;
    KeptUnitsSave& save = *m_keptUnitsSave;
    const quint64 context = keptUnitsContext();
    save.made = std::make_shared<KeptUnits>();
    save.made->templateDigest = save.templateDigest;
    save.made->context = context;
    std::shared_ptr<const KeptUnits> kept = m_keptUnitFiles->find(m_targetPath);
    if (!kept || kept->templateDigest != save.templateDigest || kept->context != context)
        return;
    // Only while the file holds the bytes they were kept from, written from the same
    // template the same way.
    const QByteArray& digest = m_previousFile->digest;
    if (kept->digest != (digest.isNull() ? KeptUnits::digestOf(m_previousFile->data) : digest))
        return;
    save.usable = std::move(kept);
    save.oldBytes = m_previousFile->data;
}

bool FileLoaderXLIFF::copyKeptUnit(const WrittenUnit* written, KeptUnitSpan& span, QByteArray& out)
{
    const KeptUnits* usable = m_keptUnitsSave ? m_keptUnitsSave->usable.get() : nullptr;
    if (!usable || span.unit < 0 || span.unit >= usable->units.size())
        return false;
    const KeptUnits::Unit& kept = usable->units.at(span.unit);
    if (!kept.copyable)
        return false;
    const quint64 inputs = unitInputsHash(written, kept.withSource);
    if (kept.inputs != inputs)
        return false;
    out.append(m_keptUnitsSave->oldBytes.constData() + kept.start, kept.size);
    span.inputs = inputs;
    span.withSource = kept.withSource;
    span.copyable = true;
    span.size = kept.size;
    return true;
}

bool FileLoaderXLIFF::givesBackOldUnit(const QString& id, QByteArrayView written)
{
    if (!m_previousFile || !m_previousFile->streamed.unitBytesKnown)
        return false;
    // The unit after the last one found is mostly the next.
    const QList<StreamedUnit>& units = m_previousFile->streamed.units;
    qsizetype index = m_oldUnitHint;
    if (index >= units.size() || units.at(index).id != id || !m_previousFile->isLastUnitOfId(index)) {
        index = m_previousFile->lastUnitOf(id);
        if (index < 0)
            return false;
    }
    m_oldUnitHint = index + 1;
    const StreamedUnit& old = units.at(index);
    return old.start >= 0 && old.end > old.start
        && written == QByteArrayView(m_previousFile->data).sliced(old.start, old.end - old.start);
}

void FileLoaderXLIFF::keepUnitSpans(const QList<KeptUnitSpan>& spans, qsizetype offset, qsizetype units)
{
    KeptUnits* made = m_keptUnitsSave ? m_keptUnitsSave->made.get() : nullptr;
    if (!made)
        return;
    if (made->units.isEmpty())
        made->units.resize(units);
    for (const KeptUnitSpan& span : spans) {
        const qsizetype start = offset + span.start;
        if (span.unit < 0 || span.unit >= made->units.size()
            || start + span.size > qsizetype(std::numeric_limits<quint32>::max())) {
            m_keptUnitsSave->made.reset();
            return;
        }
        made->units[span.unit] = {span.inputs, quint32(start), quint32(span.size), span.copyable, span.withSource};
    }
}

void FileLoaderXLIFF::finishKeptUnits(const QByteArray* written)
{
    std::shared_ptr<KeptUnits> made = m_keptUnitsSave ? std::move(m_keptUnitsSave->made) : nullptr;
    m_keptUnitsSave.reset();
    if (made && written && !made->units.isEmpty()) {
        made->digest = KeptUnits::digestOf(*written);
        m_keptUnitFiles->set(m_targetPath, std::move(made));
        return;
    }
    m_keptUnitFiles->set(m_targetPath, nullptr);
}
