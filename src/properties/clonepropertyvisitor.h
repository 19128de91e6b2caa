#pragma once

#include "properties/propertyvisitor.h"

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <functional>
#include <memory>

class Property;

/// Deep-copies a property tree inside its project. Each copied value is given through
/// the undoable setter, so the copy is recorded on the project's undo stack; the whole
/// copy forms one undo step. Projects, preset collections and static structs cannot
/// be copied.
class ClonePropertyVisitor : public PropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(ClonePropertyVisitor)
public:
    ~ClonePropertyVisitor() override;

    /// The new root copy, without parent, owned by the caller. On failure the error
    /// passes through and nothing of the copy stays recorded for undo (when this is
    /// the outermost undo macro; inside an open macro the steps stay, harmlessly, on
    /// copies that the macro keeps alive).
    static Property* clone(Property* source);

    void visit(PropertyBool* property) override;
    void visit(PropertyString* property) override;
    void visit(PropertyInt* property) override;
    void visit(PropertyUnsignedInt* property) override;
    void visit(PropertyUnsignedLongLong* property) override;
    void visit(PropertyDouble* property) override;
    void visit(PropertyPointF* property) override;
    void visit(PropertySizeF* property) override;
    void visit(PropertyVector3D* property) override;
    void visit(PropertyColor* property) override;
    void visit(PropertyFilename* property) override;
    void visit(PropertyCircle* property) override;
    void visit(PropertyPolygon* property) override;
    void visit(PropertyRect* property) override;
    void visit(PropertyStringList* property) override;
    void visit(PropertyIntList* property) override;
    void visit(PropertyEnum* property) override;
    void visit(PropertyByteArray* property) override;
    void visit(PropertyReference* property) override;
    void visit(PropertyList* list) override;
    void visit(PropertyStruct* s) override;
    void visit(PropertyPresetCollection* collection) override;
    void visit(PropertyPreset* preset) override;
    void visit(GProject* project) override;

    /// Copies every member of source into copy, each under its own name.
    void cloneStructElements(PropertyStruct* source, PropertyStruct* copy);
    /// Copies every item of source into copy, in order.
    void cloneListElements(PropertyList* source, PropertyList* copy);

private:
    ClonePropertyVisitor() = default;

    template<class P>
    void cloneLeaf(P* source);
    QString undoText() const;
    /// Fills a new copy and places it; on failure keeps it alive for the undo steps
    /// that already name it.
    void place(std::unique_ptr<Property> copy, const std::function<void()>& fill);
    void addClone(std::unique_ptr<Property>& copy);

    Property* m_target = nullptr;
    std::unique_ptr<Property> m_result;
    QString m_memberName;
    QList<QSharedPointer<Property>> m_keepAlive;
};
