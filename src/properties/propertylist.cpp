/*
 * Keeps an ordered list of shared child properties, optionally sorted by key, and makes its
 * changes undoable. Appends are recorded as an item with its index, singly or gathered into one
 * step, while removal, clearing and sorting swap the whole list through setItemsUndoable().
 * Whichever way an item enters or leaves, its parent is set or cleared before observers are
 * notified. Sorted lists rely on their order for binary search in both insertPosition() and
 * find().
 */
#include "properties/propertylist.h"

#include "core/glogstream.h"
#include "properties/genericundocommand.h"
#include "properties/genericundocommandbase.h"
#include "properties/propertyvisitor.h"

#include <algorithm>
#include <utility>

PropertyList::PropertyList(GProject* project, bool sorted, const QString& itemTag)
    : Property(project)
    , m_sorted(sorted)
    , m_itemTag(itemTag)
{
}

PropertyList::~PropertyList()
{
    // Undo commands or other holders may keep items alive longer than the list, so their parent
    // pointers must not be left dangling.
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
        // Order counts, and an item that is not comparable makes the lists unequal, even when a
        // list is compared with itself.
        if (!m_items[i]->isComparable() || !m_items[i]->valueEquals(*o->m_items[i]))
            return false;
    }
    return true;
}

void PropertyList::Append::redo() const
{
    // The index is capped at the current size, since the list may have become shorter through
    // changes without undo.
    list->m_items.insert(std::min(index, list->m_items.size()), item);
    item->setParent(list);
    list->notifyChanged();
}

void PropertyList::Append::undo() const
{
    Items& items = list->m_items;
    qsizetype at = index;
    // The recorded index is only a first guess. If an item was added at 0 without undo, one
    // recorded at 2 now sits at 3 and is found by its pointer.
    if (at >= items.size() || items.at(at) != item)
        at = items.indexOf(item);
    if (at < 0) {
        gLog("PropertyList", WARN) << "undo of an append: the item is no longer in the list";
        return;
    }
    items.removeAt(at);
    item->setParent(nullptr);
    list->notifyChanged();
}

/// An undoable append: the item and its place, instead of two copies of the whole list,
/// so that appending to many lists one item at a time costs time and memory in proportion
/// to the items added.
class PropertyList::InsertCommand : public GenericUndoCommandBase
{
public:
    InsertCommand(Append append, const QString& text)
        : GenericUndoCommandBase(text, nullptr, -1, true)
        , m_append(std::move(append))
    {
    }

    void redo() override { m_append.redo(); }
    void undo() override { m_append.undo(); }

private:
    // Shares ownership of the item, which keeps it alive while the append is undone.
    Append m_append;
};

/// Appends already made, as one step: undone last first, redone in order.
class PropertyList::Appends::Command : public GenericUndoCommandBase
{
public:
    Command(QList<Append> appends, const QString& text)
        : GenericUndoCommandBase(text, nullptr, -1, true)
        , m_appends(std::move(appends))
    {
    }

    void redo() override
    {
        // Pushed after the appends were made.
        if (std::exchange(m_skipRedo, false))
            return;
        // Each index was found with the earlier appends in place. For b at 0 and then a at 0,
        // redoing in order gives a, b; the reverse order would give b, a.
        for (const Append& append : std::as_const(m_appends))
            append.redo();
    }
    void undo() override
    {
        // Going backwards, each item is met at its recorded index, which avoids the search in
        // Append::undo().
        for (auto it = m_appends.crbegin(); it != m_appends.crend(); ++it)
            it->undo();
    }

private:
    QList<Append> m_appends;
    bool m_skipRedo = true;
};

void PropertyList::Appends::append(PropertyList* list, QSharedPointer<Property> item)
{
    // Put where the undoable append would put it, the place found once.
    const qsizetype index = list->insertPosition(list->m_items, item);
    appendAt(list, std::move(item), index);
}

void PropertyList::Appends::appendAt(PropertyList* list, QSharedPointer<Property> item, qsizetype index)
{
    // The caller vouches for the index; this is checked in debug builds only. For an unsorted list
    // it has to be the current size.
    Q_ASSERT(index == list->insertPosition(list->m_items, item));
    Append made{list, std::move(item), index};
    // Changes the list at once; the undo step comes only with push().
    made.redo();
    m_appends.append(std::move(made));
}

void PropertyList::Appends::push(const QString& undoText)
{
    if (m_appends.isEmpty())
        return;
    PropertyList* list = m_appends.constFirst().list;
    // The first append's list gives access to the undo stack for the whole batch, even if it spans
    // several lists. The exchange empties the batch, so the object can collect anew.
    list->pushUndoCommand(new Command(std::exchange(m_appends, {}), undoText));
}

qsizetype PropertyList::insertPosition(const Items& into, const QSharedPointer<Property>& item) const
{
    // Items that arrive in order, or with a key equal to the last one, go to the end without a
    // search.
    if (!m_sorted || into.isEmpty() || !item->sortsBefore(into.constLast()->sortKey()))
        return into.size();
    qsizetype first = 0;
    qsizetype n = into.size();
    // Finds the first item that the new one sorts before, so equal keys keep their order of
    // arrival. For c into a, c, c, e: mid 2 is c, so first becomes 3; mid 3 is e, so n becomes 0
    // and the result is 3.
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
    return first;
}

void PropertyList::insertItem(Items& into, const QSharedPointer<Property>& item) const
{
    into.insert(insertPosition(into, item), item);
}

// Takes ownership of the raw pointer, which must not belong to another shared pointer already.
void PropertyList::append(Property* item, const QString& undoText)
{
    PropertyList::append(QSharedPointer<Property>(item), undoText);
}

void PropertyList::append(QSharedPointer<Property> item, const QString& undoText)
{
    // Found before the item is moved into the command, whose redo() does the insertion.
    const qsizetype index = insertPosition(m_items, item);
    pushUndoCommand(new InsertCommand({this, std::move(item), index}, undoText));
}

// Takes ownership, like the undoable overload for a raw pointer.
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
    // Matches by identity, not by value; an item that is not in the list leaves no undo step.
    copy.removeIf([item](const QSharedPointer<Property>& p) { return p.data() == item; });
    setItemsUndoable(copy, undoText);
}

// The index must lie within the list; QList does not accept one out of range.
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
    // Without an order to rely on, the first match from the front wins.
    if (!m_sorted) {
        for (const QSharedPointer<Property>& item : m_items) {
            if (item->sortKey() == key)
                return item.data();
        }
        return nullptr;
    }
    qsizetype first = 0;
    qsizetype n = m_items.size();
    // Finds the first item that does not sort before the key. For c in a, c, c, e it ends at index
    // 1, the first c.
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
    // The search ends at a neighbour when the key is missing: d in a, c, c, e lands on e, so the
    // key has to be compared.
    return candidate->sortKey() == key ? candidate : nullptr;
}

// Orders the items once and leaves m_sorted alone. A sorted list needs this after an item's key
// changes, or find() may miss items.
void PropertyList::sort()
{
    Items copy = m_items;
    // Stable: callers rely on items of equal keys keeping their order.
    std::stable_sort(copy.begin(), copy.end(),
                     [](const QSharedPointer<Property>& a, const QSharedPointer<Property>& b) {
                         return a->sortsBefore(b->sortKey());
                     });
    setItemsUndoable(copy, tr("sort list"));
}

void PropertyList::setItemsUndoable(const Items& newItems, const QString& undoText)
{
    GUndoStack* stack = undoStack();
    Q_UNUSED(stack);
    // Compares pointers, so clearing an empty list or sorting an ordered one adds no undo step and
    // sends no notification.
    if (newItems.size() == m_items.size()) {
        bool same = true;
        for (qsizetype i = 0; same && i < newItems.size(); ++i)
            same = newItems[i].data() == m_items[i].data();
        if (same)
            return;
    }
    using Command = GenericUndoCommand<PropertyList, void (PropertyList::*)(const Items&), Items>;
    // Holds the old and the new list, so removed items stay alive for undo.
    pushUndoCommand(new Command(this, &PropertyList::setItems, m_items, newItems, undoText, -1, true));
}

void PropertyList::setItems(const Items& newItems)
{
    // Clearing comes first: items in both lists get their parent back below, and dropped ones lose
    // it before the assignment can release them.
    for (const QSharedPointer<Property>& item : std::as_const(m_items))
        item->setParent(nullptr);
    m_items = newItems;
    for (const QSharedPointer<Property>& item : std::as_const(m_items))
        item->setParent(this);
    notifyChanged();
}
