#include "properties/io/propertyfilesource.h"

PropertyFileSource::~PropertyFileSource() = default;

bool PropertyFileSource::readChildTexts(PropertyFileChildTexts*)
{
    return false;
}

bool PropertyFileSource::nextChildTexts(const QString&, PropertyFileChildTexts*)
{
    return false;
}
