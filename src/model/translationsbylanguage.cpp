#include "model/translationsbylanguage.h"

#include "core/freedmemory.h"
#include "core/parallelruns.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translation.h"
#include "properties/propertystringlist.h"

#include <algorithm>
#include <functional>

namespace {

/// The open scopes, innermost first; scopes of different projects may be open together.
TreeSnapshotScope* g_innermost = nullptr;

/// IDs per run of a walk made on several threads: each translation of a large tree stands far
/// from the last one in memory, and the threads wait for it together.
constexpr qsizetype idsPerRun = 2048;

/// Calls work(first, end) for runs of the nodes, on several threads.
void forEachRunOfIds(const QList<ConceptNode*>& nodes, const std::function<void(qsizetype, qsizetype)>& work)
{
    forEachRunInParallel((nodes.size() + idsPerRun - 1) / idsPerRun,
                         [&](qsizetype run) { work(run * idsPerRun, std::min(nodes.size(), (run + 1) * idsPerRun)); });
}

/// The lists of one run of IDs, by language in the order the languages first came.
using RunLists = QList<std::pair<QString, TranslationsByLanguage::Items>>;

void collectRun(const QList<ConceptNode*>& nodes, qsizetype first, qsizetype end, RunLists& lists)
{
    for (qsizetype n = first; n < end; ++n) {
        ConceptNode* node = nodes.at(n);
        const PropertyListT<Translation>* translations = node->translations();
        // Most IDs hold their languages in the same order: the list after the last one found
        // is looked at first.
        qsizetype hint = 0;
        for (int i = 0; i < translations->count(); ++i) {
            Translation* translation = translations->at(i);
            const QString& language = translation->languageRef();
            qsizetype at = hint < lists.size() && lists.at(hint).first == language ? hint : -1;
            for (qsizetype j = 0; at < 0 && j < lists.size(); ++j) {
                if (lists.at(j).first == language)
                    at = j;
            }
            if (at < 0) {
                at = lists.size();
                lists.append({language, TranslationsByLanguage::Items()});
            }
            lists[at].second.append(TranslationsByLanguage::Item{node, translation});
            hint = at + 1;
        }
    }
}

} // namespace

TranslationsByLanguage::TranslationsByLanguage(TreeNode* root)
    : m_nodes(collectConceptNodesInParallel(root))
{
    const QList<ConceptNode*>& nodes = m_nodes;
    QList<RunLists> lists((nodes.size() + idsPerRun - 1) / idsPerRun);
    forEachRunOfIds(nodes,
                    [&](qsizetype first, qsizetype end) { collectRun(nodes, first, end, lists[first / idsPerRun]); });
    // Joined in the order of the runs, which is the tree's.
    QHash<QString, qsizetype> sizes;
    for (const RunLists& runLists : std::as_const(lists)) {
        for (const auto& [language, items] : runLists)
            sizes[language] += items.size();
    }
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        Items& items = m_byLanguage[it.key()];
        items.reserve(it.value());
        prefaultForWriting(items.data(), std::size_t(items.capacity()) * sizeof(Item));
    }
    for (RunLists& runLists : lists) {
        for (auto& [language, items] : runLists) {
            m_byLanguage[language].append(items);
            items = Items();
        }
    }
}

TranslationsByLanguage::~TranslationsByLanguage() = default;

const TranslationsByLanguage::Items& TranslationsByLanguage::items(const QString& language) const
{
    static const Items none;
    const auto it = m_byLanguage.constFind(language);
    return it == m_byLanguage.constEnd() ? none : it.value();
}

TreeSnapshotScope::TreeSnapshotScope(const Project* project)
    : m_project(project)
    , m_previous(g_innermost)
{
    g_innermost = this;
}

TreeSnapshotScope::~TreeSnapshotScope()
{
    // Scopes end in the reverse order of their making (they live on the stack).
    g_innermost = m_previous;
}

TreeSnapshotScope* TreeSnapshotScope::scopeOf(const Project* project)
{
    for (TreeSnapshotScope* scope = g_innermost; scope; scope = scope->m_previous) {
        if (scope->m_project == project)
            return scope;
    }
    return nullptr;
}

const TranslationsByLanguage* TreeSnapshotScope::translationsByLanguage(const Project* project, TreeNode* root)
{
    TreeSnapshotScope* scope = scopeOf(project);
    if (!scope)
        return nullptr;
    const QMutexLocker locker(&scope->m_indexesMutex);
    std::shared_ptr<const TranslationsByLanguage>& index = scope->m_indexes[root];
    if (!index)
        index = std::make_shared<const TranslationsByLanguage>(root);
    return index.get();
}

template<typename Value, typename Compute>
Value TreeSnapshotScope::onceForUnit(const Project* project, TreeNode* unit,
                                     QHash<const TreeNode*, Value> TreeSnapshotScope::*kept, const Compute& compute)
{
    const TranslationsByLanguage* index = unit ? translationsByLanguage(project, unit) : nullptr;
    if (!index)
        return compute(nullptr);
    TreeSnapshotScope* scope = scopeOf(project);
    // The files of one unit, one per language, ask at once: one works it out, the others wait.
    const QMutexLocker locker(&scope->m_movesMutex);
    QHash<const TreeNode*, Value>& values = scope->*kept;
    const auto found = values.constFind(unit);
    if (found != values.constEnd())
        return found.value();
    return *values.insert(unit, compute(&index->conceptNodes()));
}

bool TreeSnapshotScope::anyFolderMoved(const Project* project, TreeNode* unit)
{
    return onceForUnit(project, unit, &TreeSnapshotScope::m_anyFolderMoved, [unit](const QList<ConceptNode*>* ids) {
        return ids ? ::anyFolderMoved(unit, *ids) : ::anyFolderMoved(unit);
    });
}

QList<FolderMove> TreeSnapshotScope::folderMoves(const Project* project, TreeNode* unit)
{
    return onceForUnit(project, unit, &TreeSnapshotScope::m_folderMoves, [unit](const QList<ConceptNode*>* ids) {
        return ids ? ::folderMoves(unit, *ids) : ::folderMoves(unit);
    });
}

std::optional<QSet<const ConceptNode*>> TreeSnapshotScope::idsPlacedAnew(const Project* project, TreeNode* unit,
                                                                         bool sorted)
{
    return onceForUnit(project, unit, &TreeSnapshotScope::m_placedAnew,
                       [unit, sorted](const QList<ConceptNode*>* ids) -> std::optional<QSet<const ConceptNode*>> {
                           if (!ids)
                               return std::nullopt;
                           // Mostly none: each file of the unit then looks at no ID's origin.
                           QSet<const ConceptNode*> placedAnew;
                           for (const ConceptNode* id : *ids) {
                               if (!keepsFilePlace(*id, unit->serial(), sorted))
                                   placedAnew.insert(id);
                           }
                           return placedAnew;
                       });
}

bool keepsFilePlace(const ConceptNode& node, quint64 unitSerial, bool sorted)
{
    const TranslationOrigin& origin = node.origin();
    return !origin.isSet()
        || (origin.readFrom(unitSerial) && (!sorted || origin.treePath == node.treePathProperty()->valueRef()));
}

KeptConceptIds::KeptConceptIds() = default;

KeptConceptIds::~KeptConceptIds() = default;

QString KeptConceptIds::probeOf(const Project* project, TranslationIdMode mode)
{
    // A package, a file, a folder and a name: the project's delimiters and what it leaves out.
    static const QStringList path{QStringLiteral("p"), QStringLiteral("f"), QStringLiteral("d"), QStringLiteral("n")};
    return project->translationIdForPath(path, mode);
}

std::optional<QList<std::pair<ConceptNode*, QString>>> KeptConceptIds::find(const Project* project,
                                                                            const TreeNode* root,
                                                                            TranslationIdMode mode,
                                                                            const QList<ConceptNode*>& nodes)
{
    const QMutexLocker locker(&m_mutex);
    const auto found = m_entries.constFind({root, mode});
    if (found == m_entries.constEnd())
        return std::nullopt;
    const Entry& entry = found.value();
    if (entry.project != project || entry.ids.size() != nodes.size() || entry.probe != probeOf(project, mode))
        return std::nullopt;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // The kept copy holds the list it was made from: the same list is the same path.
        const QStringList& path = nodes.at(i)->treePathProperty()->valueRef();
        const QStringList& keptPath = entry.paths.at(i);
        if (entry.ids.at(i).first != nodes.at(i) || path.constData() != keptPath.constData()
            || path.size() != keptPath.size())
            return std::nullopt;
    }
    return entry.ids;
}

void KeptConceptIds::keep(const Project* project, const TreeNode* root, TranslationIdMode mode,
                          const QList<std::pair<ConceptNode*, QString>>& ids)
{
    Entry entry;
    entry.project = project;
    entry.probe = probeOf(project, mode);
    entry.ids = ids;
    entry.paths.reserve(ids.size());
    for (const auto& [node, id] : ids)
        entry.paths.append(node->treePathProperty()->valueRef());
    const QMutexLocker locker(&m_mutex);
    // A project's packages, each in a mode or two; nodes that went leave theirs behind.
    constexpr qsizetype maxEntries = 64;
    if (m_entries.size() >= maxEntries && !m_entries.contains({root, mode}))
        m_entries.clear();
    m_entries.insert({root, mode}, std::move(entry));
}

std::optional<TreeSnapshotScope::ConceptIds> TreeSnapshotScope::conceptIds(const Project* project, TreeNode* root,
                                                                           TranslationIdMode mode, KeptConceptIds* kept)
{
    TreeSnapshotScope* scope = scopeOf(project);
    if (!scope)
        return std::nullopt;
    const QMutexLocker locker(&scope->m_conceptIdsMutex);
    const auto found = scope->m_conceptIds.constFind({root, mode});
    if (found != scope->m_conceptIds.constEnd())
        return found.value();
    const QList<ConceptNode*> nodes = collectConceptNodesInParallel(root);
    if (kept) {
        if (std::optional<ConceptIds> same = kept->find(project, root, mode, nodes)) {
            scope->m_conceptIds.insert({root, mode}, *same);
            return same;
        }
    }
    ConceptIds ids(nodes.size());
    std::pair<ConceptNode*, QString>* filled = ids.data();
    forEachRunOfIds(nodes, [&](qsizetype first, qsizetype end) {
        for (qsizetype i = first; i < end; ++i)
            filled[i] = {nodes.at(i), nodes.at(i)->translationId(mode)};
    });
    scope->m_conceptIds.insert({root, mode}, ids);
    if (kept)
        kept->keep(project, root, mode, ids);
    return ids;
}
