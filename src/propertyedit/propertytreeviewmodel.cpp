/*
 * Answers a view's questions about a property tree from a tree of PropertyTreeViewItem objects.
 * Every index made here carries its item as internal pointer, so itemOf only casts, while
 * m_itemsByProperty leads from a property to its item. The root item is no row: the invalid index
 * stands for it, and its children are the top-level rows. Contents and editability come from the
 * rules object. Edits travel the other way, through a queue that setData fills and submit empties
 * into signals.
 */
#include "propertyedit/propertytreeviewmodel.h"

#include "properties/property.h"
#include "propertyedit/propertytreeviewitem.h"
#include "propertyedit/propertytreeviewrules.h"

PropertyTreeViewModel::PropertyTreeViewModel(PropertyTreeViewRules* rules)
    : m_rules(rules)
{
}

PropertyTreeViewModel::~PropertyTreeViewModel()
{
    // Deleted in the body, while m_itemsByProperty still exists, because unregisterItem works on
    // that map.
    delete m_rootItem;
    m_rootItem = nullptr;
}

void PropertyTreeViewModel::setRootProperty(Property* property)
{
    // The new tree is built while the old one still stands, so two items can stand for one
    // property for a while; registerItem then lets the newer one take the map entry.
    PropertyTreeViewItem* newRoot = property ? new PropertyTreeViewItem(this, nullptr, property, m_rules) : nullptr;
    PropertyTreeViewItem* oldRoot = m_rootItem;
    m_rootItem = newRoot;
    delete oldRoot;
}

Property* PropertyTreeViewModel::propertyForIndex(const QModelIndex& index) const
{
    PropertyTreeViewItem* item = itemOf(index);
    return item ? item->property() : nullptr;
}

QModelIndex PropertyTreeViewModel::indexOfProperty(Property* property) const
{
    return indexOfItem(itemOfProperty(property));
}

PropertyTreeViewItem* PropertyTreeViewModel::itemOfProperty(Property* property) const
{
    if (!property || !m_rootItem)
        return nullptr;
    if (PropertyTreeViewItem* item = m_itemsByProperty.value(property))
        return item;
    // Rows are made as their parents are asked for: make those on the way down from the
    // nearest ancestor that has an item. Properties between (the lists that stand for their
    // elements) have none.
    QList<Property*> path;
    PropertyTreeViewItem* known = nullptr;
    // Climbs until an ancestor has an item. Prepending leaves the path in top-down order: for R >
    // A > B > P with an item for R alone, it holds A, B.
    for (Property* ancestor = property->parent(); ancestor && !known; ancestor = ancestor->parent()) {
        known = m_itemsByProperty.value(ancestor);
        if (!known)
            path.prepend(ancestor);
    }
    if (!known)
        return nullptr;
    known->ensureChildren();
    // The order matters: an item further down can exist only once the one above it has made its
    // children.
    for (Property* ancestor : std::as_const(path)) {
        if (PropertyTreeViewItem* item = m_itemsByProperty.value(ancestor))
            item->ensureChildren();
    }
    return m_itemsByProperty.value(property);
}

QModelIndex PropertyTreeViewModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex checks the row and column against rowCount and columnCount, so childAt is asked
    // only for rows that exist.
    if (!m_rootItem || !hasIndex(row, column, parent))
        return QModelIndex();
    PropertyTreeViewItem* parentItem = parent.isValid() ? itemOf(parent) : m_rootItem;
    PropertyTreeViewItem* child = parentItem ? parentItem->childAt(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex PropertyTreeViewModel::parent(const QModelIndex& index) const
{
    PropertyTreeViewItem* item = itemOf(index);
    if (!item)
        return QModelIndex();
    PropertyTreeViewItem* parentItem = item->parentItem();
    if (!parentItem || parentItem == m_rootItem)
        return QModelIndex();
    return indexOfItem(parentItem);
}

int PropertyTreeViewModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children. The invalid index has column -1 and passes this test.
    if (!m_rootItem || parent.column() > 0)
        return 0;
    PropertyTreeViewItem* item = parent.isValid() ? itemOf(parent) : m_rootItem;
    return item ? item->childCount() : 0;
}

int PropertyTreeViewModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant PropertyTreeViewModel::data(const QModelIndex& index, int role) const
{
    Property* property = propertyForIndex(index);
    return property ? m_rules->data(property, role) : QVariant();
}

bool PropertyTreeViewModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    if (!index.isValid())
        return false;
    // The persistent index follows its row when others are inserted, moved or removed before
    // submit, and becomes invalid when the row itself goes. True means queued, not renamed.
    m_pendingRenames.append({QPersistentModelIndex(index), value.toString()});
    return true;
}

Qt::ItemFlags PropertyTreeViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    if (m_rules->isEditable())
        result |= Qt::ItemIsEditable;
    return result;
}

bool PropertyTreeViewModel::submit()
{
    while (!m_pendingRenames.isEmpty()) {
        // Taken off the queue before the signal is emitted, so a slot that calls submit again does
        // not meet the same edit twice.
        const auto [index, text] = m_pendingRenames.takeFirst();
        if (!index.isValid())
            continue;
        Property* property = propertyForIndex(index);
        if (property && property->parent())
            emit rename(property, text);
    }
    return QAbstractItemModel::submit();
}

PropertyTreeViewItem* PropertyTreeViewModel::itemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<PropertyTreeViewItem*>(index.internalPointer()) : nullptr;
}

QModelIndex PropertyTreeViewModel::indexOfItem(const PropertyTreeViewItem* item) const
{
    if (!item || !item->parentItem())
        return QModelIndex();
    return createIndex(item->parentItem()->rowOf(item), 0, const_cast<PropertyTreeViewItem*>(item));
}

void PropertyTreeViewModel::registerItem(PropertyTreeViewItem* item)
{
    if (item->property())
        m_itemsByProperty.insert(item->property(), item);
}

void PropertyTreeViewModel::unregisterItem(PropertyTreeViewItem* item)
{
    if (!item->property())
        return;
    const auto it = m_itemsByProperty.constFind(item->property());
    // The entry may belong to a newer item for the same property, as after setRootProperty with an
    // unchanged root. Erasing it then would make the new item unfindable.
    if (it != m_itemsByProperty.constEnd() && it.value() == item)
        m_itemsByProperty.erase(it);
}

void PropertyTreeViewModel::itemChanged(PropertyTreeViewItem* item)
{
    // The root is no row: nothing to report for it.
    const QModelIndex index = indexOfItem(item);
    if (index.isValid())
        emit dataChanged(index, index);
}
