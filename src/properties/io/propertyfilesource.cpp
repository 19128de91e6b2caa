#include "properties/io/propertyfilesource.h"

PropertyFileSource::~PropertyFileSource() = default;

bool PropertyFileSource::readChildTexts(PropertyFileChildTexts*)
{
    return false;
}
