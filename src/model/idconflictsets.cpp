/*
 * Detects IDs that are also prefixes of other IDs while paths arrive load by load. Both entry
 * points feed addPath, which tests each path against the sets gathered so far and then extends
 * them, so a clash shows whichever path comes first.
 */
#include "model/idconflictsets.h"

#include "model/project.h"
#include "model/treenode.h"

#include <algorithm>

// The project is kept as a plain pointer and used for each new path, so it must outlive this
// object.
IdConflictSets::IdConflictSets(const Project* project)
    : m_project(project)
{
}

bool IdConflictSets::add(const QList<QStringList>& paths)
{
    bool clear = true;
    // addPath stands before the && so that later paths are still recorded after a conflict.
    for (const QStringList& path : paths)
        clear = addPath(path) && clear;
    return clear;
}

bool IdConflictSets::addRecords(const TranslationBuffer& buffer)
{
    bool clear = true;
    for (const BufferedTranslationUrl* entry : buffer.sortedEntries()) {
        for (const BufferedTranslation& record : entry->translations) {
            RecordId id(record);
            if (m_seenRecords.contains(id))
                continue;
            m_seenRecords.insert(std::move(id));
            clear = addPath(idPathSegments(record)) && clear;
        }
    }
    return clear;
}

bool IdConflictSets::addPath(const QStringList& path)
{
    // A repeated path counts as clear even if it clashed before; conflicts() still lists the
    // clash.
    if (m_seen.contains(path))
        return true;
    m_seen.insert(path);
    bool clear = true;
    const QString full = m_project->translationIdForPath(path, FullId);
    if (m_prefixIds.contains(full))
        clear = false;
    m_fullIds.insert(full);
    // Proper prefixes only: a path a, b, c adds those of a and a, b.
    for (qsizetype k = 1; k < path.size(); ++k) {
        const QString prefix = m_project->translationIdForPath(path.mid(0, k), FullId);
        if (m_fullIds.contains(prefix))
            clear = false;
        m_prefixIds.insert(prefix);
    }
    return clear;
}

QStringList IdConflictSets::conflicts() const
{
    QStringList result;
    for (const QString& id : m_fullIds) {
        if (m_prefixIds.contains(id))
            result.append(id);
    }
    std::sort(result.begin(), result.end());
    return result;
}
