#include "properties/collectpropertiesvisitor.h"

#include "properties/gproject.h"
#include "properties/propertybool.h"
#include "properties/propertybytearray.h"
#include "properties/propertycircle.h"
#include "properties/propertycolor.h"
#include "properties/propertydouble.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertyint.h"
#include "properties/propertyintlist.h"
#include "properties/propertylist.h"
#include "properties/propertypointf.h"
#include "properties/propertypolygon.h"
#include "properties/propertypreset.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertyrect.h"
#include "properties/propertyreference.h"
#include "properties/propertysizef.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"
#include "properties/propertystruct.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyunsignedlonglong.h"
#include "properties/propertyvector3d.h"

CollectPropertiesVisitor::~CollectPropertiesVisitor() = default;

QList<Property*> CollectPropertiesVisitor::collect(Property* root)
{
    CollectPropertiesVisitor visitor;
    root->accept(&visitor);
    return visitor.m_collected;
}

void CollectPropertiesVisitor::visit(PropertyBool* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyString* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyInt* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyUnsignedInt* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyUnsignedLongLong* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyDouble* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyPointF* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertySizeF* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyVector3D* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyColor* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyEnum* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyFilename* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyCircle* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyPolygon* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyRect* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyByteArray* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyReference* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyStringList* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyIntList* property)
{
    m_collected.append(property);
}

void CollectPropertiesVisitor::visit(PropertyList* list)
{
    m_collected.append(list);
    PropertyVisitor::visit(list);
}

void CollectPropertiesVisitor::visit(PropertyStruct* s)
{
    m_collected.append(s);
    PropertyVisitor::visit(s);
}

void CollectPropertiesVisitor::visit(PropertyPresetCollection* collection)
{
    m_collected.append(collection);
    PropertyVisitor::visit(collection);
}

void CollectPropertiesVisitor::visit(PropertyPreset* preset)
{
    m_collected.append(preset);
    PropertyVisitor::visit(preset);
}

void CollectPropertiesVisitor::visit(GProject* project)
{
    m_collected.append(project);
    PropertyVisitor::visit(project);
}
