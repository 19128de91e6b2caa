#pragma once

#include "model/translationorigin.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class ConceptNode;
class Project;
class Translation;
class TreeNode;
enum TranslationIdMode : int;

/// Whether the sort ids of the ID's translations are places in the files of the save unit
/// with that serial: it was read from them (or no file holds it), not added, copied or moved
/// in from another unit. An ID renamed or moved within the unit keeps its place in a file that
/// keeps its order; in one kept sorted (`sorted`) it goes where its new name sorts, as a new
/// one.
bool keepsFilePlace(const ConceptNode& node, quint64 unitSerial, bool sorted);

/// The translations of the IDs below a node, grouped by language in one walk: for each
/// language the (ID, translation) pairs in tree order, and within an ID in list order.
/// Holds pointers into the tree: valid only while the tree does not change.
class TranslationsByLanguage
{
public:
    struct Item
    {
        ConceptNode* node;
        Translation* translation;
    };
    using Items = QList<Item>;

    explicit TranslationsByLanguage(TreeNode* root);
    ~TranslationsByLanguage();

    /// Empty for a language no translation has.
    const Items& items(const QString& language) const;
    /// The IDs below the node, in tree order.
    const QList<ConceptNode*>& conceptNodes() const { return m_nodes; }

private:
    QList<ConceptNode*> m_nodes;
    QHash<QString, Items> m_byLanguage;
};

/// The IDs a save found below its nodes (see TreeSnapshotScope::conceptIds), kept for the
/// next save: given again while the same nodes stand in the same order with the same tree
/// paths (the very lists, which the kept copies hold) and the project names IDs the same way.
/// Thread-safe.
class KeptConceptIds
{
public:
    KeptConceptIds();
    ~KeptConceptIds();

private:
    friend class TreeSnapshotScope;
    struct Entry
    {
        const Project* project = nullptr;
        /// The ID the project gives a path of its own, which tells how it names IDs.
        QString probe;
        QList<std::pair<ConceptNode*, QString>> ids;
        QList<QStringList> paths;
    };
    static QString probeOf(const Project* project, TranslationIdMode mode);
    std::optional<QList<std::pair<ConceptNode*, QString>>>
    find(const Project* project, const TreeNode* root, TranslationIdMode mode, const QList<ConceptNode*>& nodes);
    void keep(const Project* project, const TreeNode* root, TranslationIdMode mode,
              const QList<std::pair<ConceptNode*, QString>>& ids);

    QMutex m_mutex;
    QHash<std::pair<const TreeNode*, TranslationIdMode>, Entry> m_entries;
};

/// While one lives, the project's tree does not change and what is worked out from it
/// may be kept: a save that writes one file per language and node asks for the same
/// walks again and again. At most one per project at a time; not nested.
class TreeSnapshotScope
{
public:
    explicit TreeSnapshotScope(const Project* project);
    ~TreeSnapshotScope();
    TreeSnapshotScope(const TreeSnapshotScope&) = delete;
    TreeSnapshotScope& operator=(const TreeSnapshotScope&) = delete;

    /// The translations below root by language, made on first request within the
    /// project's scope; null when no scope is open for the project. Safe on worker threads
    /// while the scope lives.
    static const TranslationsByLanguage* translationsByLanguage(const Project* project, TreeNode* root);

    /// The IDs below a node in tree order, each with its translation ID in a TranslationIdMode.
    using ConceptIds = QList<std::pair<ConceptNode*, QString>>;
    /// The IDs below root with their translation IDs, made on first request within the
    /// project's scope (or taken from kept, which then keeps them); nullopt when no scope is
    /// open for the project. Safe on worker threads.
    static std::optional<ConceptIds> conceptIds(const Project* project, TreeNode* root, TranslationIdMode mode,
                                                KeptConceptIds* kept = nullptr);

    /// Whether a folder of the unit's files moved (anyFolderMoved), and where the folders
    /// went (folderMoves): within the project's scope looked for once per unit, among the IDs
    /// of its index; without a scope, looked for now. Safe on worker threads.
    static bool anyFolderMoved(const Project* project, TreeNode* unit);
    static QList<FolderMove> folderMoves(const Project* project, TreeNode* unit);

    /// The IDs below the unit that do not stand where its files' sort ids place them (see
    /// `keepsFilePlace`), within the project's scope found once per unit (every file of a
    /// save keeps the same order setting); nullopt without a scope. Safe on worker threads.
    static std::optional<QSet<const ConceptNode*>> idsPlacedAnew(const Project* project, TreeNode* unit, bool sorted);

private:
    static TreeSnapshotScope* scopeOf(const Project* project);
    /// compute(ids) for the unit: within the project's scope once, with the IDs of the unit's
    /// index, kept in kept; without a scope now, with no IDs (it then finds them).
    template<typename Value, typename Compute>
    static Value onceForUnit(const Project* project, TreeNode* unit,
                             QHash<const TreeNode*, Value> TreeSnapshotScope::*kept, const Compute& compute);

    const Project* m_project;
    TreeSnapshotScope* m_previous;
    QHash<const TreeNode*, std::shared_ptr<const TranslationsByLanguage>> m_indexes;
    /// The files of a save may be worked out on several threads at once.
    QMutex m_indexesMutex;
    QHash<std::pair<const TreeNode*, TranslationIdMode>, ConceptIds> m_conceptIds;
    QMutex m_conceptIdsMutex;
    QHash<const TreeNode*, bool> m_anyFolderMoved;
    QHash<const TreeNode*, QList<FolderMove>> m_folderMoves;
    QHash<const TreeNode*, std::optional<QSet<const ConceptNode*>>> m_placedAnew;
    QMutex m_movesMutex;
};
