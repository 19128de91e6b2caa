#include "properties/propertylist.h"

#include "properties/genericundocommand.h"
#include "properties/propertyvisitor.h"

#include <algorithm>

PropertyList::PropertyList(GProject* project, bool sorted, const QString& itemTag)
    : Property(project)
    , m_sorted(sorted)
    , m_itemTag(itemTag)
{
}

PropertyList::~PropertyList()
{
    for (const QSharedPointer<Property>& item : std::as_const(m_items))
        item->setParent(nullptr);
}

void PropertyList::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

bool PropertyList::valueEquals(const Property& other) const
{
    auto* o = dynamic_cast<const PropertyList*>(&other);
    if (!o || o->m_items.size() != m_items.size())
        return false;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!m_items[i]->isComparable() || !m_items[i]->valueEquals(*o->m_items[i]))
            return false;
    }
    return true;
}

void PropertyList::insertItem(Items& into, const QSharedPointer<Property>& item) const
{
    if (!m_sorted || into.isEmpty() || !item->sortsBefore(into.constLast()->sortKey())) {
        into.append(item);
        return;
    }
    qsizetype first = 0;
    qsizetype n = into.size();
    while (n > 0) {
        const qsizetype half = n / 2;
        const qsizetype mid = first + half;
        if (item->sortsBefore(into[mid]->sortKey())) {
            n = half;
        } else {
            first = mid + 1;
            n = n - half - 1;
        }
    }
    into.insert(first, item);
}

void PropertyList::append(Property* item, const QString& undoText)
{
    QSharedPointer<Property> shared(item);
    Items copy = m_items;
    insertItem(copy, shared);
    setItemsUndoable(copy, undoText);
}

void PropertyList::append(QSharedPointer<Property> item, const QString& undoText)
{
    Items copy = m_items;
    insertItem(copy, item);
    setItemsUndoable(copy, undoText);
}

void PropertyList::appendWithoutUndo(Property* item)
{
    appendWithoutUndo(QSharedPointer<Property>(item));
}

void PropertyList::appendWithoutUndo(QSharedPointer<Property> item)
{
    insertItem(m_items, item);
    item->setParent(this);
    notifyChanged();
}

void PropertyList::remove(Property* item, const QString& undoText)
{
    Items copy = m_items;
    copy.removeIf([item](const QSharedPointer<Property>& p) { return p.data() == item; });
    setItemsUndoable(copy, undoText);
}

void PropertyList::removeAt(int index, const QString& undoText)
{
    Items copy = m_items;
    copy.removeAt(index);
    setItemsUndoable(copy, undoText);
}

void PropertyList::removeAtWithoutUndo(int index)
{
    // Held until after the notification, so observers never see a dead item.
    QSharedPointer<Property> item = m_items.takeAt(index);
    item->setParent(nullptr);
    notifyChanged();
}

void PropertyList::clear(const QString& undoText)
{
    setItemsUndoable(Items(), undoText);
}

QString PropertyList::itemTagFor(const Property*) const
{
    return m_itemTag;
}

Property* PropertyList::find(const QString& key) const
{
    if (!m_sorted) {
        for (const QSharedPointer<Property>& item : m_items) {
            if (item->sortKey() == key)
                return item.data();
        }
        return nullptr;
    }
    qsizetype first = 0;
    qsizetype n = m_items.size();
    while (n > 0) {
        const qsizetype half = n / 2;
        const qsizetype mid = first + half;
        if (m_items[mid]->sortsBefore(key)) {
            first = mid + 1;
            n = n - half - 1;
        } else {
            n = half;
        }
    }
    if (first >= m_items.size())
        return nullptr;
    Property* candidate = m_items[first].data();
    return candidate->sortKey() == key ? candidate : nullptr;
}

void PropertyList::sort()
{
    Items copy = m_items;
    // Stable: callers rely on items of equal keys keeping their order.
    std::stable_sort(copy.begin(), copy.end(),
                     [](const QSharedPointer<Property>& a, const QSharedPointer<Property>& b) {
                         return a->sortsBefore(b->sortKey());
                     });
    setItemsUndoable(copy, QObject::tr("sort list"));
}

void PropertyList::setItemsUndoable(const Items& newItems, const QString& undoText)
{
    GUndoStack* stack = undoStack();
    Q_UNUSED(stack);
    if (newItems.size() == m_items.size()) {
        bool same = true;
        for (qsizetype i = 0; same && i < newItems.size(); ++i)
            same = newItems[i].data() == m_items[i].data();
        if (same)
            return;
    }
    using Command = GenericUndoCommand<PropertyList, void (PropertyList::*)(const Items&), Items>;
    pushUndoCommand(new Command(this, &PropertyList::setItems, m_items, newItems, undoText, -1, true));
}

void PropertyList::setItems(const Items& newItems)
{
    for (const QSharedPointer<Property>& item : std::as_const(m_items))
        item->setParent(nullptr);
    m_items = newItems;
    for (const QSharedPointer<Property>& item : std::as_const(m_items))
        item->setParent(this);
    notifyChanged();
}
