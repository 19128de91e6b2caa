/*
 * Gives the default answers of a factory that makes its items in createElement alone: list
 * elements are all accepted and none is made from child texts.
 */
#include "properties/io/propertyfactory.h"

PropertyFactory::~PropertyFactory() = default;

bool PropertyFactory::acceptsElement(const QString&)
{
    return true;
}

bool PropertyFactory::makesFromChildTexts(const QString&) const
{
    return false;
}

QSharedPointer<Property> PropertyFactory::createFromChildTexts(const QString&, PropertyList*,
                                                               const PropertyFileChildTexts&, PropertyTextPool&)
{
    // A null item makes PropertyFileReadVisitor throw, so a factory that accepts a tag in
    // makesFromChildTexts has to override this as well.
    return nullptr;
}

bool PropertyFactory::notesFromChildTexts(const QString&, PropertyList*, const PropertyFileChildTexts&)
{
    return false;
}

bool PropertyFactory::fillsRepeatedList(const QString&, PropertyList*, const QList<QSharedPointer<Property>>&)
{
    return false;
}

void PropertyFactory::itemRead(PropertyList*, Property*)
{
}

void PropertyFactory::runPassedOver(PropertyList*, qsizetype)
{
}

PropertyPreset* PropertyFactory::createPreset(const QString&)
{
    return nullptr;
}

QByteArray PropertyFactory::loadBinaryLargeObject(const QString&)
{
    return QByteArray();
}
