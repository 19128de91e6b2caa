/*
 * Declares a description visitor that fills a PropertyStructDynamic. Construct it with the target,
 * then let each description accept it; the order of those calls becomes the member order. Each
 * overload builds one property and passes it to add, except the preset overload, which only
 * throws.
 */
#pragma once

#include "properties/propertydescriptionvisitor.h"

#include <memory>

class GProject;
class Property;
class PropertyDescription;
class PropertyStructDynamic;

/// Turns each description it visits into a default-valued member of the target struct.
class PropertyStructFactory : public PropertyDescriptionVisitor
{
public:
    PropertyStructFactory(GProject* project, PropertyStructDynamic* target);
    ~PropertyStructFactory() override;

    void visit(PropertyDescriptionInt* description) override;
    void visit(PropertyDescriptionUnsignedInt* description) override;
    void visit(PropertyDescriptionT<unsigned long long>* description) override;
    void visit(PropertyDescriptionDouble* description) override;
    void visit(PropertyDescriptionString* description) override;
    void visit(PropertyDescriptionBool* description) override;
    void visit(PropertyDescriptionEnum* description) override;
    void visit(PropertyDescriptionReference* description) override;
    void visit(PropertyDescriptionFilename* description) override;
    /// Throws Error: a struct cannot hold a preset.
    void visit(PropertyDescriptionPreset* description) override;
    void visit(PropertyDescriptionPointF* description) override;
    void visit(PropertyDescriptionSizeF* description) override;
    void visit(PropertyDescriptionVector3D* description) override;
    void visit(PropertyDescriptionColor* description) override;

private:
    // Owns the member until the target accepts its name; on a name already taken the member is
    // destroyed.
    void add(const PropertyDescription* description, std::unique_ptr<Property>&& member);

    // Not owned. In the PropertyStructDynamic constructor this is the struct still being built.
    PropertyStructDynamic* m_target;
    GProject* m_project;
};
