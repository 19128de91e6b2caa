#include "loaders/scripts/fileloaderinternal.h"

#include "loaders/gettext/translationtosave.h"
#include "model/translation.h"
#include "model/treenode.h"

std::atomic<bool> scriptRoadForced{false};
std::atomic<quint64> programRoadReads{0};
std::atomic<quint64> programRoadSaves{0};

void FileLoader::forceScriptRoad(bool forced)
{
    scriptRoadForced = forced;
}

FileLoader::ProgramRoads FileLoader::programRoadsTaken()
{
    return {programRoadReads, programRoadSaves};
}

QString FileLoader::plainJsonSave(const QList<ExportItem>& items, const QString& existingContent,
                                  const PlainJson::Placement& placement) const
{
    if (!m_plainJson)
        return QString();
    std::vector<PlainJson::SavedText> saved;
    saved.reserve(items.size());
    for (const ExportItem& item : items)
        saved.push_back({&item.segments, &item.text});
    return PlainJson::writeTexts(existingContent, saved, placement);
}

std::vector<PlainJson::SavedText> FileLoader::savedTexts(const QList<TranslationToSave>& entries,
                                                         std::vector<QString>* texts) const
{
    // The segments stay in the nodes' paths, and texts kept compact stay so; the texts of
    // translations that hold them in properties are taken once, into `texts`, which must
    // not grow beyond what is reserved here while the saved texts point into it.
    texts->clear();
    texts->reserve(size_t(entries.size()));
    std::vector<PlainJson::SavedText> saved;
    saved.reserve(size_t(entries.size()));
    for (const TranslationToSave& entry : entries) {
        const QStringList& treePath = entry.node()->treePathProperty()->valueRef();
        const qsizetype skipped = segmentsSkipped(treePath);
        if (const CompactText* kept = entry.translation()->keptText()) {
            saved.push_back({&treePath, nullptr, skipped, kept});
        } else {
            texts->push_back(entry.translation()->text());
            saved.push_back({&treePath, &texts->back(), skipped});
        }
    }
    return saved;
}

QString FileLoader::plainJsonSave(const QList<TranslationToSave>& entries, const QString& existingContent,
                                  const PlainJson::Placement& placement) const
{
    std::vector<QString> texts;
    return PlainJson::writeTexts(existingContent, savedTexts(entries, &texts), placement);
}

PlainJson::RewrittenBytes FileLoader::plainJsonSaveBytes(const QList<TranslationToSave>& entries,
                                                         QByteArrayView existing, const PlainJson::Placement& placement,
                                                         bool newKeys) const
{
    std::vector<QString> texts;
    const std::vector<PlainJson::SavedText> saved = savedTexts(entries, &texts);
    if (!newKeys)
        return PlainJson::writeUtf8Texts(existing, saved, placement);
    // The rewrite puts texts only at the keys the file holds, and would read up to the first
    // new one before it declines, mostly far into the file (a copy brings many): the merge is
    // asked first. Where both take a file they give the same bytes, the script's.
    PlainJson::RewrittenBytes merged = PlainJson::mergeUtf8Texts(existing, saved, placement);
    if (merged.outcome != PlainJson::RewrittenBytes::Outcome::Declined)
        return merged;
    return PlainJson::rewriteUtf8Texts(existing, saved);
}
