/*
 * Builds one member per visited description and hands it to the target struct under the
 * description's name. The overload picked by the description's accept fixes the property class,
 * and add then passes ownership on through PropertyStructDynamic::addProperty. Plain value members
 * are constructed from defaultValue(), while enum and reference members receive the description
 * itself. A preset description or a duplicate name throws, which ends the run in the
 * PropertyStructDynamic constructor.
 */
#include "properties/propertystructfactory.h"

#include "core/error.h"
#include "properties/propertybool.h"
#include "properties/propertycolor.h"
#include "properties/propertydescriptionbool.h"
#include "properties/propertydescriptioncolor.h"
#include "properties/propertydescriptiondouble.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertydescriptionfilename.h"
#include "properties/propertydescriptionint.h"
#include "properties/propertydescriptionpointf.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
#include "properties/propertydescriptionsizef.h"
#include "properties/propertydescriptionstring.h"
#include "properties/propertydescriptionunsignedint.h"
#include "properties/propertydescriptionvector3d.h"
#include "properties/propertydouble.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertyint.h"
#include "properties/propertypointf.h"
#include "properties/propertyreference.h"
#include "properties/propertysizef.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyunsignedlonglong.h"
#include "properties/propertyvector3d.h"

// Both pointers are borrowed; the target has to exist for as long as descriptions are being
// visited.
PropertyStructFactory::PropertyStructFactory(GProject* project, PropertyStructDynamic* target)
    : m_target(target)
    , m_project(project)
{
}

PropertyStructFactory::~PropertyStructFactory() = default;

void PropertyStructFactory::add(const PropertyDescription* description, std::unique_ptr<Property>&& member)
{
    // On a duplicate name addProperty throws before it releases the pointer, so the unique_ptr
    // still owns the member and destroys it during unwinding. With descriptions named a, b, a, the
    // third call throws after two members were inserted.
    m_target->addProperty(description->name(), std::move(member));
}

void PropertyStructFactory::visit(PropertyDescriptionInt* d)
{
    add(d, std::make_unique<PropertyInt>(m_project, d->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionUnsignedInt* d)
{
    add(d, std::make_unique<PropertyUnsignedInt>(m_project, d->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionT<unsigned long long>* d)
{
    add(d, std::make_unique<PropertyUnsignedLongLong>(m_project, d->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionDouble* d)
{
    add(d, std::make_unique<PropertyDouble>(m_project, d->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionString* d)
{
    add(d, std::make_unique<PropertyString>(m_project, d->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionBool* d)
{
    add(d, std::make_unique<PropertyBool>(m_project, d->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionEnum* d)
{
    // The member is given the description instead of a bare default, one reason why descriptions
    // must outlive the struct.
    add(d, std::make_unique<PropertyEnum>(m_project, d));
}

void PropertyStructFactory::visit(PropertyDescriptionReference* d)
{
    // The new reference starts with an unnamed preset of its own, so two structs built from the
    // same description do not share one. It also hands out d through description(), so d must stay
    // alive.
    add(d, std::make_unique<PropertyReference>(m_project, d));
}

void PropertyStructFactory::visit(PropertyDescriptionFilename* d)
{
    add(d, std::make_unique<PropertyFilename>(m_project, d->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionPreset*)
{
    // Throws without calling add, so the target gains nothing here; members inserted for earlier
    // descriptions are deleted by the catch block of the PropertyStructDynamic constructor.
    throw Error(QStringLiteral("PropertyStruct may not contain a preset property"));
}

void PropertyStructFactory::visit(PropertyDescriptionPointF* d)
{
    add(d, std::make_unique<PropertyPointF>(m_project, d->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionSizeF* d)
{
    add(d, std::make_unique<PropertySizeF>(m_project, d->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionVector3D* d)
{
    add(d, std::make_unique<PropertyVector3D>(m_project, d->defaultValue()));
}

void PropertyStructFactory::visit(PropertyDescriptionColor* d)
{
    add(d, std::make_unique<PropertyColor>(m_project, d->defaultValue()));
}
