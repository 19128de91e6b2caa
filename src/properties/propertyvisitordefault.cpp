/*
 * Gives each pure virtual leaf operation of PropertyVisitor a body that forwards to visitLeaf,
 * whose own body is empty. A subclass can thus override just the typed overloads it cares about
 * and ignore the other leaf types. An overridden overload no longer reaches visitLeaf unless it
 * calls it. The container operations get no body here.
 */
#include "properties/propertyvisitordefault.h"

#include "properties/propertybool.h"
#include "properties/propertybytearray.h"
#include "properties/propertycircle.h"
#include "properties/propertycolor.h"
#include "properties/propertydouble.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertyint.h"
#include "properties/propertyintlist.h"
#include "properties/propertypointf.h"
#include "properties/propertypolygon.h"
#include "properties/propertyrect.h"
#include "properties/propertyreference.h"
#include "properties/propertysizef.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyunsignedlonglong.h"
#include "properties/propertyvector3d.h"

PropertyVisitorDefault::~PropertyVisitorDefault() = default;

// The conversion to Property* needs the complete class, hence the header for each leaf type above.
// visitLeaf sees only the base type, so code that needs the typed value belongs in the overload.
void PropertyVisitorDefault::visit(PropertyBool* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyString* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyInt* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyUnsignedInt* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyUnsignedLongLong* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyDouble* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyPointF* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertySizeF* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyVector3D* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyColor* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyEnum* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyFilename* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyCircle* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyPolygon* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyRect* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyByteArray* property)
{
    visitLeaf(property);
}
// A reference counts as a leaf: the preset it holds is not descended into, so a preset shared by
// several references is not walked once for each of them.
void PropertyVisitorDefault::visit(PropertyReference* property)
{
    visitLeaf(property);
}
// The whole list is one leaf; its texts get no call of their own, unlike the items of a
// PropertyList.
void PropertyVisitorDefault::visit(PropertyStringList* property)
{
    visitLeaf(property);
}
void PropertyVisitorDefault::visit(PropertyIntList* property)
{
    visitLeaf(property);
}
// Common end of the typed overloads. A struct with three int members and a nested struct of two
// doubles, walked by the default container operations, leads to five calls here and changes
// nothing.
void PropertyVisitorDefault::visitLeaf(Property*)
{
}
