#pragma once

class GProject;
class PropertyBool;
class PropertyByteArray;
class PropertyCircle;
class PropertyColor;
class PropertyDouble;
class PropertyEnum;
class PropertyFilename;
class PropertyInt;
class PropertyIntList;
class PropertyList;
class PropertyPointF;
class PropertyPolygon;
class PropertyPreset;
class PropertyPresetCollection;
class PropertyRect;
class PropertyReference;
class PropertySizeF;
class PropertyString;
class PropertyStringList;
class PropertyStruct;
class PropertyUnsignedInt;
class PropertyUnsignedLongLong;
class PropertyVector3D;

/// The one traversal interface over property trees: each property class calls the
/// operation for its own class. The container operations descend through visitStruct
/// and visitList, which subclasses may override to walk containers their own way.
/// Subclasses keep this declaration order and add their own operations after it.
class PropertyVisitor
{
public:
    virtual ~PropertyVisitor();

    virtual void visit(PropertyBool* property) = 0;
    virtual void visit(PropertyString* property) = 0;
    virtual void visit(PropertyInt* property) = 0;
    virtual void visit(PropertyUnsignedInt* property) = 0;
    virtual void visit(PropertyUnsignedLongLong* property) = 0;
    virtual void visit(PropertyDouble* property) = 0;
    virtual void visit(PropertyPointF* property) = 0;
    virtual void visit(PropertySizeF* property) = 0;
    virtual void visit(PropertyVector3D* property) = 0;
    virtual void visit(PropertyColor* property) = 0;
    virtual void visit(PropertyEnum* property) = 0;
    virtual void visit(PropertyFilename* property) = 0;
    virtual void visit(PropertyCircle* property) = 0;
    virtual void visit(PropertyPolygon* property) = 0;
    virtual void visit(PropertyRect* property) = 0;
    virtual void visit(PropertyByteArray* property) = 0;
    virtual void visit(PropertyReference* property) = 0;
    virtual void visit(PropertyStringList* property) = 0;
    virtual void visit(PropertyIntList* property) = 0;
    virtual void visit(PropertyList* list);
    virtual void visit(PropertyStruct* s);
    virtual void visit(PropertyPresetCollection* collection);
    virtual void visit(PropertyPreset* preset);
    virtual void visit(GProject* project);
    /// Lets every member accept this visitor, in member order.
    virtual void visitStruct(PropertyStruct* s);
    /// Lets every item accept this visitor, in index order.
    virtual void visitList(PropertyList* list);
    /// True for a visitor that reaches the texts, flags and numbers of a struct only through
    /// the members it is handed while it visits that struct, keeps no pointer to them
    /// afterwards, does not observe them, and sets them, if at all, without undo. A struct
    /// that keeps such values compactly lets the visitor visit a copy and takes the values
    /// back from it.
    virtual bool visitsValuesOnly() const { return false; }
    /// True for a visitor of values only that neither reads nor sets the members a struct's
    /// schema marks transient: the copy it visits need not hold them.
    virtual bool skipsTransientMembers() const { return false; }
};
