#include "properties/propertyvisitordefault.h"

PropertyVisitorDefault::~PropertyVisitorDefault() = default;

void PropertyVisitorDefault::visit(PropertyBool*) {}
void PropertyVisitorDefault::visit(PropertyString*) {}
void PropertyVisitorDefault::visit(PropertyInt*) {}
void PropertyVisitorDefault::visit(PropertyUnsignedInt*) {}
void PropertyVisitorDefault::visit(PropertyUnsignedLongLong*) {}
void PropertyVisitorDefault::visit(PropertyDouble*) {}
void PropertyVisitorDefault::visit(PropertyPointF*) {}
void PropertyVisitorDefault::visit(PropertySizeF*) {}
void PropertyVisitorDefault::visit(PropertyVector3D*) {}
void PropertyVisitorDefault::visit(PropertyColor*) {}
void PropertyVisitorDefault::visit(PropertyEnum*) {}
void PropertyVisitorDefault::visit(PropertyFilename*) {}
void PropertyVisitorDefault::visit(PropertyCircle*) {}
void PropertyVisitorDefault::visit(PropertyPolygon*) {}
void PropertyVisitorDefault::visit(PropertyRect*) {}
void PropertyVisitorDefault::visit(PropertyByteArray*) {}
void PropertyVisitorDefault::visit(PropertyReference*) {}
void PropertyVisitorDefault::visit(PropertyStringList*) {}
void PropertyVisitorDefault::visit(PropertyIntList*) {}
