/*
 * Supplies empty bodies for the visit operations, so a concrete visitor overrides only the kinds
 * it handles and the others pass silently. A kind that a visitor forgets therefore shows up
 * neither as a compile error nor at run time.
 */
#include "properties/propertydescriptionvisitor.h"

PropertyDescriptionVisitor::~PropertyDescriptionVisitor() = default;

void PropertyDescriptionVisitor::visit(PropertyDescriptionInt*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionUnsignedInt*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionT<unsigned long long>*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionDouble*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionString*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionBool*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionEnum*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionReference*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionFilename*)
{
}
// Does not descend into the members; a visitor that wants them has to walk memberDescriptions()
// itself.
void PropertyDescriptionVisitor::visit(PropertyDescriptionPreset*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionPointF*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionSizeF*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionVector3D*)
{
}
void PropertyDescriptionVisitor::visit(PropertyDescriptionColor*)
{
}
