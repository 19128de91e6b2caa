#include "properties/io/propertyfilesink.h"

PropertyFileSink::~PropertyFileSink() = default;
