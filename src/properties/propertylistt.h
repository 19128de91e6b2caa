#pragma once

#include "core/error.h"
#include "properties/propertylist.h"

#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <typeinfo>

/// A list whose items are all of class T. The virtual appends refuse items of any
/// other class; the typed accessors report an item of another class as an error.
template<class T>
class PropertyListT : public PropertyList
{
    Q_DECLARE_TR_FUNCTIONS(PropertyListT)
public:
    PropertyListT(GProject* project, bool sorted, const QString& itemTag)
        : PropertyList(project, sorted, itemTag)
    {
    }
    ~PropertyListT() override = default;

    void accept(PropertyVisitor* visitor) override { PropertyList::accept(visitor); }

    void append(Property* item, const QString& undoText) override
    {
        checkItem(dynamic_cast<T*>(item));
        PropertyList::append(item, undoText);
    }
    void append(QSharedPointer<Property> item, const QString& undoText) override
    {
        checkItem(item.template dynamicCast<T>().data());
        PropertyList::append(item, undoText);
    }
    void appendWithoutUndo(Property* item) override
    {
        checkItem(dynamic_cast<T*>(item));
        PropertyList::appendWithoutUndo(item);
    }
    void appendWithoutUndo(QSharedPointer<Property> item) override
    {
        checkItem(item.template dynamicCast<T>().data());
        PropertyList::appendWithoutUndo(item);
    }
    QString itemTagFor(const Property* item) const override { return PropertyList::itemTagFor(item); }

    /// Undoable, without the class test: the argument's type already guarantees it.
    void append(T* item, const QString& undoText) { PropertyList::append(static_cast<Property*>(item), undoText); }
    void append(const QSharedPointer<T>& item, const QString& undoText)
    {
        PropertyList::append(item.template staticCast<Property>(), undoText);
    }

    /// Throws ErrorTypeConflict when the item is not a T.
    T* at(int index) const
    {
        Property* property = PropertyList::at(index);
        // Items of exactly T, nearly all of them, skip the costlier cast.
        if (property && typeid(*property) == typeid(T))
            return static_cast<T*>(property);
        T* item = dynamic_cast<T*>(property);
        if (!item)
            throwWrongType(index);
        return item;
    }
    /// Throws ErrorTypeConflict when the item is not a T.
    QSharedPointer<T> sharedAt(int index) const
    {
        QSharedPointer<T> item = PropertyList::sharedAt(index).template dynamicCast<T>();
        if (!item)
            throwWrongType(index);
        return item;
    }
    /// The item of that key, or null when there is none or it is not a T.
    T* find(const QString& key) const { return dynamic_cast<T*>(PropertyList::find(key)); }

    /// Direct replacement; a sorted list orders the items first (stably).
    void setItems(const QList<QSharedPointer<T>>& newItems)
    {
        Items items;
        items.reserve(newItems.size());
        for (const QSharedPointer<T>& item : newItems)
            items.append(item.template staticCast<Property>());
        if (isSorted()) {
            std::stable_sort(items.begin(), items.end(),
                             [](const QSharedPointer<Property>& a, const QSharedPointer<Property>& b) {
                                 return a->sortsBefore(b->sortKey());
                             });
        }
        PropertyList::setItems(items);
    }
    using PropertyList::setItems;

private:
    void checkItem(const T* item) const
    {
        if (!item)
            throw ErrorTypeConflict(
                tr("cannot add property to list (expected item tag '%1'): wrong type").arg(itemTag()));
    }
    [[noreturn]] void throwWrongType(int index) const
    {
        throw ErrorTypeConflict(
            tr("element at index %1 in list (expected item tag '%2') has wrong type").arg(index).arg(itemTag()));
    }
};
