/*
 * Describes a path member that starts as an empty GFileName, remembers whether a file or a
 * directory is wanted, and dispatches to the visitor's filename overload.
 */
#include "properties/propertydescriptionfilename.h"

#include "properties/propertydescriptionvisitor.h"

PropertyDescriptionFilename::PropertyDescriptionFilename(const QString& name, const QString& label,
                                                         const QString& toolTip, Mode mode)
    : PropertyDescriptionT<GFileName>(name, label, toolTip, GFileName())
    , m_mode(mode)
{
}

PropertyDescriptionFilename::~PropertyDescriptionFilename() = default;

void PropertyDescriptionFilename::accept(PropertyDescriptionVisitor* visitor)
{
    visitor->visit(this);
}
