#pragma once

#include "properties/propertyenumelement.h"

#include "properties/io/propertyfilesource.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

class Property;
class PropertyDescriptionEnum;
class PropertyList;
class PropertyPreset;
class PropertyTextPool;

/// How the readers of property trees create what a file names but the tree does not
/// hold yet: list items by element name, enumeration elements, private presets and the
/// side data of byte arrays. Errors are thrown as Error.
class PropertyFactory
{
public:
    virtual ~PropertyFactory();

    /// A new, parentless item of the kind tag stands for; the caller owns it. list is
    /// null when an item is read on its own.
    virtual Property* createElement(const QString& tag, PropertyList* list) = 0;
    /// False makes the XML reader pass over such list elements.
    virtual bool acceptsElement(const QString& tag);
    /// Whether items of the kind tag stands for can be made from their child texts alone
    /// (createFromChildTexts); false by default.
    virtual bool makesFromChildTexts(const QString& tag) const;
    /// A new, parentless item of the kind tag stands for, holding what reading its element
    /// member by member would give it. Only asked for tags that makesFromChildTexts accepts.
    /// Texts of string members go through pool, in the order of the file, as the reader's own
    /// do. Shared from the start: item and count in one piece of memory, for the hundreds of
    /// thousands a project file holds.
    virtual QSharedPointer<Property> createFromChildTexts(const QString& tag, PropertyList* list,
                                                          const PropertyFileChildTexts& children,
                                                          PropertyTextPool& pool);
    /// Whether the item the child texts stand for was taken note of instead of made, for a
    /// reader that needs only part of what such items hold; the list then does not get it.
    /// Asked before createFromChildTexts; false by default. Throws Error where making the
    /// item would.
    virtual bool notesFromChildTexts(const QString& tag, PropertyList* list, const PropertyFileChildTexts& children);
    /// For a list whose element repeats, byte for byte, that of a list read before whose items
    /// were all made from child texts (made: those items, all of the kind tag stands for, in
    /// their order in that list): whether the empty list was given what reading its element
    /// would give it, without the element read. False by default, with the list left as it
    /// was: the caller then reads the element.
    virtual bool fillsRepeatedList(const QString& tag, PropertyList* list, const QList<QSharedPointer<Property>>& made);
    /// Told of an item that createElement made once it is read whole and stands in its list;
    /// nothing by default. Throws Error where the read should fail.
    virtual void itemRead(PropertyList* list, Property* item);
    /// Told of a run of items of the list that the source passed over, to be read apart
    /// (PropertyFileSource::takePassedOver); nothing by default.
    virtual void runPassedOver(PropertyList* list, qsizetype run);
    virtual PropertyEnumElement enumElement(const PropertyDescriptionEnum* description, const QString& name) = 0;
    /// A new unnamed preset of the type, owned by the caller; null when the factory
    /// makes none.
    virtual PropertyPreset* createPreset(const QString& presetType);
    /// The still compressed side data stored under id.
    virtual QByteArray loadBinaryLargeObject(const QString& id);
};
