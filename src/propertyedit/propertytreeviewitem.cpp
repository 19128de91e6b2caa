/*
 * Represents a property as an item of a tree model and keeps the rows below it in step with the
 * property lists it contains. Children are made on first demand and kept in groups: group 0 holds
 * the single properties, group k + 1 the elements of list k. A row number counts through the
 * groups in that order, which childAt(), rowOf() and groupOffset() translate. Changes arrive as
 * observer calls: synchronise() turns a changed list into row moves, removals and insertions, and
 * removeGroup() drops the rows of a destroyed one.
 */
#include "propertyedit/propertytreeviewitem.h"

#include "properties/property.h"
#include "properties/propertylist.h"
#include "propertyedit/propertytreeviewmodel.h"
#include "propertyedit/propertytreeviewrules.h"

// The property must not be null. No children are made here, so a deep tree costs only the items
// that were asked for.
PropertyTreeViewItem::PropertyTreeViewItem(PropertyTreeViewModel* model, PropertyTreeViewItem* parentItem,
                                           Property* property, PropertyTreeViewRules* rules)
    : m_model(model)
    , m_parentItem(parentItem)
    , m_property(property)
    , m_childGroups(1)
    , m_rules(rules)
{
    // Also told of the property's own end, so that a destroyed property is never read.
    property->addObserver(this);
    m_rules->observeProperty(property, this);
    m_model->registerItem(this);
}

void PropertyTreeViewItem::ensureChildren() const
{
    // Children are a cache of what the rules show: making them changes no row anybody saw.
    if (!m_childrenBuilt)
        const_cast<PropertyTreeViewItem*>(this)->buildChildren();
}

void PropertyTreeViewItem::buildChildren()
{
    // Set first, so that a call to ensureChildren() during the build does not start a second one.
    // An item whose property is gone counts as built, with no rows.
    m_childrenBuilt = true;
    if (!m_property)
        return;
    const QList<Property*> children = m_rules->children(m_property);
    for (Property* child : children) {
        if (auto* list = dynamic_cast<PropertyList*>(child)) {
            QList<PropertyTreeViewItem*> group;
            group.reserve(list->count());
            for (int i = 0; i < list->count(); ++i) {
                group.append(new PropertyTreeViewItem(m_model, this, list->at(i), m_rules));
                group.last()->m_indexHint = i;
            }
            // A list gets no row of its own, and an empty one still gets a group: this keeps list
            // k paired with group k + 1 and gives later elements a place. If the rules yield a, a
            // list of x and y, then b, the rows are a, b, x, y.
            m_childGroups.append(group);
            m_childLists.append(list);
            list->addObserver(this);
        } else if (child) {
            m_childGroups[0].append(new PropertyTreeViewItem(m_model, this, child, m_rules));
            m_childGroups[0].last()->m_indexHint = m_childGroups[0].size() - 1;
        }
    }
}

PropertyTreeViewItem::~PropertyTreeViewItem()
{
    // May be the second call for this item, after observableDestroyed().
    m_model->unregisterItem(this);
    for (const QList<PropertyTreeViewItem*>& group : std::as_const(m_childGroups))
        qDeleteAll(group);
}

int PropertyTreeViewItem::childCount() const
{
    ensureChildren();
    int count = 0;
    for (const QList<PropertyTreeViewItem*>& group : m_childGroups)
        count += int(group.size());
    return count;
}

PropertyTreeViewItem* PropertyTreeViewItem::childAt(int row) const
{
    if (row < 0)
        return nullptr;
    ensureChildren();
    for (const QList<PropertyTreeViewItem*>& group : m_childGroups) {
        // Row 3 of groups {a, b} and {x, y} is not in the first group, becomes 1 and finds y in
        // the second.
        if (row < group.size())
            return group.at(row);
        row -= int(group.size());
    }
    return nullptr;
}

int PropertyTreeViewItem::rowOf(const PropertyTreeViewItem* child) const
{
    if (!child)
        return -1;
    ensureChildren();
    // The hint is the last known position within a group and may be out of date after rows moved,
    // so it counts only if this very child stands there. Otherwise the search below finds the
    // child and renews the hint.
    const qsizetype hint = child->m_indexHint;
    int offset = 0;
    for (const QList<PropertyTreeViewItem*>& group : m_childGroups) {
        if (hint < group.size() && group.at(hint) == child)
            return offset + int(hint);
        offset += int(group.size());
    }
    offset = 0;
    for (const QList<PropertyTreeViewItem*>& group : m_childGroups) {
        const qsizetype i = group.indexOf(child);
        if (i >= 0) {
            child->m_indexHint = i;
            return offset + int(i);
        }
        offset += int(group.size());
    }
    return -1;
}

int PropertyTreeViewItem::groupOffset(int group) const
{
    int offset = 0;
    for (int g = 0; g < group; ++g)
        offset += int(m_childGroups.at(g).size());
    return offset;
}

void PropertyTreeViewItem::observableChanged(Observable* observable)
{
    // Before the children are built there are no lists here, and nothing to synchronise: the later
    // build reads the current state.
    for (int k = 0; k < m_childLists.size(); ++k) {
        if (static_cast<Observable*>(m_childLists.at(k)) == observable) {
            synchronise(k);
            break;
        }
    }
    m_model->itemChanged(this);
}

void PropertyTreeViewItem::observableDestroyed(Observable* observable)
{
    if (m_property && static_cast<Observable*>(m_property) == observable) {
        // Unregistered while m_property is still set, so that the model can still see which
        // property the item stood for.
        m_model->unregisterItem(this);
        m_property = nullptr;
    }
    for (int k = 0; k < m_childLists.size(); ++k) {
        if (static_cast<Observable*>(m_childLists.at(k)) == observable) {
            removeGroup(k);
            break;
        }
    }
}

// Works from the items alone and never reads the list, which is being destroyed when this is
// called.
void PropertyTreeViewItem::removeGroup(int listIndex)
{
    const int group = listIndex + 1;
    const int offset = groupOffset(group);
    const int n = int(m_childGroups.at(group).size());
    const QModelIndex parent = m_model->indexOfItem(this);
    // Qt takes an inclusive row range, which cannot express zero rows, so an empty group goes
    // without a signal.
    if (n > 0)
        m_model->beginRemoveRows(parent, offset, offset + n - 1);
    const QList<PropertyTreeViewItem*> items = m_childGroups.takeAt(group);
    m_childLists.removeAt(listIndex);
    qDeleteAll(items);
    if (n > 0)
        m_model->endRemoveRows();
}

// Brings the group in line with the list. A single moved element is reported as a move, which
// keeps its item and lets views keep selection and expansion; other changes replace the span
// between the common start and the common end.
void PropertyTreeViewItem::synchronise(int listIndex)
{
    PropertyList* list = m_childLists.at(listIndex);
    QList<PropertyTreeViewItem*>& group = m_childGroups[listIndex + 1];
    const int offset = groupOffset(listIndex + 1);
    const int n = int(group.size());
    const int m = list->count();
    // Element i of the list against item j of the group.
    auto same = [&](int i, int j) { return list->at(i) == group.at(j)->property(); };

    if (n == m && m >= 2) {
        int a = 0;
        while (a < m && same(a, a))
            ++a;
        int e = m - 1;
        while (e > a && same(e, e))
            --e;
        if (a < e) {
            // The span a..e is one move if all but one element shifted by one place. From x, y, z
            // to z, x, y the last went up (from 2, to 0); to y, z, x the first went down (from 0,
            // to 2).
            int from = -1;
            int to = -1;
            bool up = same(a, e);
            for (int i = a + 1; up && i <= e; ++i)
                up = same(i, i - 1);
            if (up) {
                from = e;
                to = a;
            } else {
                bool down = same(e, a);
                for (int i = a; down && i < e; ++i)
                    down = same(i, i + 1);
                if (down) {
                    from = a;
                    to = e;
                }
            }
            if (from >= 0) {
                const QModelIndex parent = m_model->indexOfItem(this);
                // Qt counts the destination before the row is taken out, so a move down from 0 to
                // 2 has to name row 3.
                const int destination = offset + (to < from ? to : to + 1);
                m_model->beginMoveRows(parent, offset + from, offset + from, parent, destination);
                group.move(from, to);
                m_model->endMoveRows();
                return;
            }
        }
    }

    const int common = qMin(n, m);
    int p = 0;
    while (p < common && same(p, p))
        ++p;
    int s = 0;
    if (p < common) {
        // Bounded by common - p, so that no element counts for both start and end. From x, y, z to
        // x, z this gives p = 1 and s = 1, and only row 1 is removed.
        while (s < common - p && same(m - 1 - s, n - 1 - s))
            ++s;
    }
    const QModelIndex parent = m_model->indexOfItem(this);
    if (n - s - 1 >= p) {
        m_model->beginRemoveRows(parent, offset + p, offset + n - s - 1);
        // Taken out of the group before they are deleted, so that the group never holds a dangling
        // pointer.
        const QList<PropertyTreeViewItem*> removed = group.mid(p, n - s - p);
        group.remove(p, n - s - p);
        qDeleteAll(removed);
        m_model->endRemoveRows();
    }
    if (m - s - 1 >= p) {
        m_model->beginInsertRows(parent, offset + p, offset + m - s - 1);
        // The group now holds just the common start and end, so inserting from p on fills the gap.
        // An element inside the span gets a new item even if it was in the list before.
        for (int i = p; i <= m - s - 1; ++i)
            group.insert(i, new PropertyTreeViewItem(m_model, this, list->at(i), m_rules));
        m_model->endInsertRows();
    }
}
