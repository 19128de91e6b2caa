/*
 * Passes the starting path to the generic property and dispatches to the visitor's filename
 * overload.
 */
#include "properties/propertyfilename.h"

#include "properties/propertyvisitor.h"

PropertyFilename::PropertyFilename(GProject* project, const GFileName& value)
    : PropertyT<GFileName>(project, value)
{
}

PropertyFilename::~PropertyFilename() = default;

void PropertyFilename::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}
