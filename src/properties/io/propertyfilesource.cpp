#include "properties/io/propertyfilesource.h"

PropertyFileSource::~PropertyFileSource() = default;
