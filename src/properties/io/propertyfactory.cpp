#include "properties/io/propertyfactory.h"

PropertyFactory::~PropertyFactory() = default;

bool PropertyFactory::acceptsElement(const QString&)
{
    return true;
}

PropertyPreset* PropertyFactory::createPreset(const QString&)
{
    return nullptr;
}

QByteArray PropertyFactory::loadBinaryLargeObject(const QString&)
{
    return QByteArray();
}
