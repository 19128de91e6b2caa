/*
 * Gives the abstract cursor's virtual destructor its default body, out of line.
 */
#include "properties/io/propertytextsource.h"

PropertyTextSource::~PropertyTextSource() = default;
