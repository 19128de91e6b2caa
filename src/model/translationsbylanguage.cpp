#include "model/translationsbylanguage.h"

#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/translation.h"

namespace {

/// The open scopes, innermost first; scopes of different projects may be open together.
TreeSnapshotScope* g_innermost = nullptr;

} // namespace

TranslationsByLanguage::TranslationsByLanguage(TreeNode* root)
{
    for (ConceptNode* node : collectConceptNodes(root)) {
        const PropertyListT<Translation>* translations = node->translations();
        for (int i = 0; i < translations->count(); ++i) {
            Translation* translation = translations->at(i);
            m_byLanguage[translation->language()].append(Item{node, translation});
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

std::optional<TreeSnapshotScope::ConceptIds> TreeSnapshotScope::conceptIds(const Project* project, TreeNode* root,
                                                                            int mode)
{
    TreeSnapshotScope* scope = scopeOf(project);
    if (!scope)
        return std::nullopt;
    const QMutexLocker locker(&scope->m_conceptIdsMutex);
    const auto found = scope->m_conceptIds.constFind({root, mode});
    if (found != scope->m_conceptIds.constEnd())
        return found.value();
    ConceptIds ids;
    for (ConceptNode* node : collectConceptNodes(root))
        ids.append({node, node->translationId(mode)});
    scope->m_conceptIds.insert({root, mode}, ids);
    return ids;
}
