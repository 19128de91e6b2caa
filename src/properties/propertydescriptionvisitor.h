/*
 * Lets code act on the concrete class of a description known only by its base pointer. The caller
 * passes a visitor to accept(), and the description calls visit() with its own type, which selects
 * the overload at compile time and the visitor's override at run time. A new description class
 * needs an overload here and a body in the source file.
 */
#pragma once

// Forward declarations are enough, as the operations take only pointers; this also keeps the
// description headers free of a circular include.
template<class T>
class PropertyDescriptionT;
class PropertyDescriptionBool;
class PropertyDescriptionColor;
class PropertyDescriptionDouble;
class PropertyDescriptionEnum;
class PropertyDescriptionFilename;
class PropertyDescriptionInt;
class PropertyDescriptionPointF;
class PropertyDescriptionPreset;
class PropertyDescriptionReference;
class PropertyDescriptionSizeF;
class PropertyDescriptionString;
class PropertyDescriptionUnsignedInt;
class PropertyDescriptionVector3D;

/// Visits property descriptions, one operation per description class; each does
/// nothing unless overridden.
class PropertyDescriptionVisitor
{
public:
    virtual ~PropertyDescriptionVisitor();

    // A subclass that overrides one overload hides the others for calls made through the subclass
    // type, but not for accept(), which calls through this base.
    virtual void visit(PropertyDescriptionInt* description);
    virtual void visit(PropertyDescriptionUnsignedInt* description);
    /// No description class of this kind exists; the operation is never called.
    virtual void visit(PropertyDescriptionT<unsigned long long>* description);
    virtual void visit(PropertyDescriptionDouble* description);
    virtual void visit(PropertyDescriptionString* description);
    virtual void visit(PropertyDescriptionBool* description);
    virtual void visit(PropertyDescriptionEnum* description);
    virtual void visit(PropertyDescriptionReference* description);
    virtual void visit(PropertyDescriptionFilename* description);
    virtual void visit(PropertyDescriptionPreset* description);
    virtual void visit(PropertyDescriptionPointF* description);
    virtual void visit(PropertyDescriptionSizeF* description);
    virtual void visit(PropertyDescriptionVector3D* description);
    virtual void visit(PropertyDescriptionColor* description);
};
