#pragma once

#include "properties/property.h"

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QString>

/// An ordered sequence of properties that the list shares ownership of. A sorted list
/// keeps its items in sort-key order on insertion and finds by bisection. Every change
/// exists undoable and direct: an undoable append is one step that holds the item and
/// its place, every other undoable change one step that replaces the whole item list.
class PropertyList : public Property
{
    Q_DECLARE_TR_FUNCTIONS(PropertyList)
public:
    using Items = QList<QSharedPointer<Property>>;

    PropertyList(GProject* project, bool sorted, const QString& itemTag);
    ~PropertyList() override;

    void accept(PropertyVisitor* visitor) override;
    /// Item by item in order; a list holding an item that is not comparable is never equal.
    bool valueEquals(const Property& other) const override;

    /// Undoable. The raw form takes a new item that no shared pointer owns yet.
    virtual void append(Property* item, const QString& undoText);
    virtual void append(QSharedPointer<Property> item, const QString& undoText);
    virtual void appendWithoutUndo(Property* item);
    virtual void appendWithoutUndo(QSharedPointer<Property> item);
    /// Undoable; drops every occurrence of the item.
    virtual void remove(Property* item, const QString& undoText);
    virtual void removeAt(int index, const QString& undoText);
    virtual void removeAtWithoutUndo(int index);
    virtual void clear(const QString& undoText);
    /// The element name under which a writer puts this item.
    virtual QString itemTagFor(const Property* item) const;

    bool isSorted() const { return m_sorted; }
    const QString& itemTag() const { return m_itemTag; }
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    Property* at(int index) const { return m_items.at(index).data(); }
    QSharedPointer<Property> sharedAt(int index) const { return m_items.at(index); }
    Items items() const { return m_items; }
    /// An item whose sort key equals key exactly (the first of several), or null.
    Property* find(const QString& key) const;
    /// Undoable ("sort list"); stable, so items of equal keys keep their order.
    void sort();

    /// Undoable replacement; records nothing when the same objects stand in the same order.
    void setItemsUndoable(const Items& newItems, const QString& undoText);
    /// Direct replacement: parents follow, one notification, no reordering.
    void setItems(const Items& newItems);
    /// Inserts at the upper bound of the item's key in a sorted list, else at the end.
    void insertItem(Items& into, const QSharedPointer<Property>& item) const;
    /// Where insertItem puts the item.
    qsizetype insertPosition(const Items& into, const QSharedPointer<Property>& item) const;

private:
    /// An undoable append: the item and the place it was put at.
    struct Append
    {
        PropertyList* list;
        QSharedPointer<Property> item;
        qsizetype index;
        /// Puts the item back at its place.
        void redo() const;
        /// Takes the item out of the list, from its place unless the list was changed without
        /// undo since.
        void undo() const;
    };

public:
    /// Items appended to many lists as one undo step, where a step for each would cost more
    /// than the item itself (as giving every ID an empty translation of a new language does).
    /// Each item stands in its list as soon as it is appended; push() records the step, whose
    /// undo takes them out again last first. Appends not pushed stay, without undo.
    class Appends
    {
    public:
        /// As appendWithoutUndo, sorted lists included.
        void append(PropertyList* list, QSharedPointer<Property> item);
        /// The same, at index: where the list puts the item, known to the caller (in a sorted
        /// list the upper bound of the item's key).
        void appendAt(PropertyList* list, QSharedPointer<Property> item, qsizetype index);
        /// Records the appends made since the last push as one step; none, no step.
        void push(const QString& undoText);

    private:
        class Command;
        QList<Append> m_appends;
    };

protected:
    Items m_items;

private:
    class InsertCommand;

    const bool m_sorted;
    const QString m_itemTag;
};
