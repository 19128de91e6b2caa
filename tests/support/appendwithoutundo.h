#pragma once

#include "properties/propertylistt.h"

#include <type_traits>

/// Appends a new item, which the list owns from now on, without undo; returns the item with
/// its own type. Spares the tests the cast to Property* of the list's untyped append.
template<class T, class Item>
Item* appendWithoutUndo(PropertyListT<T>* list, Item* item)
{
    static_assert(std::is_base_of_v<T, Item>, "the item must be of the list's class");
    list->appendWithoutUndo(static_cast<Property*>(static_cast<T*>(item)));
    return item;
}
