/*
 * Gathers the concept nodes of the folder tree, depth first, into one flat list that shares them
 * with the tree and is handed out as a folder's only child. A change in an observed folder's
 * children repeats the whole walk.
 */
#include "views/concepttableviewhelper.h"

#include "core/changemanager.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"

PropertyListWithoutParentHandling::PropertyListWithoutParentHandling(GProject* project, const QString& itemTag)
    : PropertyList(project, false, itemTag)
{
}

PropertyListWithoutParentHandling::~PropertyListWithoutParentHandling()
{
    // The items belong to the tree: release the references without touching their parents.
    m_items.clear();
}

void PropertyListWithoutParentHandling::replaceItemsKeepingParents(Items items)
{
    // The member holds the new items before the former references go, and observers are told after
    // both steps, so they find the finished list.
    Items previous = std::exchange(m_items, std::move(items));
    previous.clear();
    notifyChanged();
}

ConceptTableViewHelper::ConceptTableViewHelper(QSharedPointer<Project> project)
    : ConceptTreeViewRules(std::move(project))
    , m_idList(new PropertyListWithoutParentHandling(m_project.data(), QStringLiteral("item")))
{
    m_showsFullId = true;
    if (m_project)
        m_idList->setParent(m_project.data());
    if (m_project && m_project->folderNode())
        observeFolders(m_project->folderNode());
    rebuild();
}

ConceptTableViewHelper::~ConceptTableViewHelper()
{
    delete m_idList;
}

QList<Property*> ConceptTableViewHelper::children(Property* property)
{
    // A folder answers with the ID list in place of its real children, which hides the nesting.
    // Anything else, the list included, has no children by this rule.
    if (dynamic_cast<FolderNode*>(property))
        return {m_idList};
    return {};
}

void ConceptTableViewHelper::rebuild()
{
    PropertyList::Items ids;
    // A starting capacity, not a limit: a larger tree makes the list grow.
    ids.reserve(10000);
    FolderNode* root = m_project ? m_project->folderNode() : nullptr;
    if (root)
        collectConcepts(root, ids);
    m_idList->replaceItemsKeepingParents(std::move(ids));
    // A folder that came with the change is not observed yet; without this walk later changes
    // inside it would go unnoticed.
    if (root)
        observeFolders(root);
    // The walk has just read the whole tree, so further notifications of the same dispatch would
    // repeat it for nothing.
    if (ChangeManager* manager = ChangeManager::instance())
        manager->skipUntilDispatchEnds(this);
}

void ConceptTableViewHelper::observableChanged(Observable*)
{
    rebuild();
}

void ConceptTableViewHelper::observeFolders(FolderNode* folder)
{
    TreeNodeList* children = folder->children();
    children->addObserver(this);
    for (int i = 0; i < children->count(); ++i) {
        if (auto* child = dynamic_cast<FolderNode*>(children->at(i)))
            observeFolders(child);
    }
}

void ConceptTableViewHelper::collectConcepts(FolderNode* folder, PropertyList::Items& into)
{
    const TreeNodeList* children = folder->children();
    for (int i = 0; i < children->count(); ++i) {
        const QSharedPointer<Property> child = children->sharedAt(i);
        if (!child)
            continue;
        if (dynamic_cast<ConceptNode*>(child.data()))
            into.append(child);
        else if (auto* subfolder = dynamic_cast<FolderNode*>(child.data()))
            collectConcepts(subfolder, into);
    }
}
