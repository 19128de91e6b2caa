/*
 * Makes a deep copy of a property by visiting it. Each supported visit builds an empty copy and
 * passes it to place, which fills it and then hands it to addClone: into the container in m_target
 * or, without one, into m_result. Structs and lists make their own copy the target while their
 * elements are visited and then put the outer one back. clone runs all this in one undo macro when
 * the source has a project, because filling a copy goes through setters that take an undo text.
 */
#include "properties/clonepropertyvisitor.h"

#include "core/error.h"
#include "properties/gproject.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "properties/propertybytearray.h"
#include "properties/propertycircle.h"
#include "properties/propertycolor.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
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
#include "properties/propertystructdynamic.h"
#include "properties/propertystructstatic.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyunsignedlonglong.h"
#include "properties/propertyvector3d.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QUndoCommand>

namespace {

// Owns the copies of a failed clone. Value steps recorded before the failure name
// them, so they must live exactly as long as those steps: as a sibling in one macro.
class KeepCopiesAliveCommand : public QUndoCommand
{
public:
    // Overrides neither undo nor redo; it only holds references, which go when the command is
    // deleted.
    explicit KeepCopiesAliveCommand(const QList<QSharedPointer<Property>>& copies)
        : QUndoCommand(QStringLiteral("failed copy"))
        , m_copies(copies)
    {
    }

private:
    QList<QSharedPointer<Property>> m_copies;
};

} // namespace

ClonePropertyVisitor::~ClonePropertyVisitor() = default;

Property* ClonePropertyVisitor::clone(Property* source)
{
    ClonePropertyVisitor visitor;
    GProject* project = source->project();
    std::unique_ptr<GUndoMacroGuard> guard;
    if (project)
        guard = std::make_unique<GUndoMacroGuard>(project->undoStack(), tr("copy '%1'").arg(QString()));
    try {
        source->accept(&visitor);
    } catch (...) {
        if (guard) {
            // Pushed while the macro is still open and before it is reverted, so the copies become
            // siblings of the steps that name them. The visitor's own references end with this
            // call.
            if (!visitor.m_keepAlive.isEmpty())
                project->undoStack()->push(new KeepCopiesAliveCommand(visitor.m_keepAlive));
            guard->revert();
        }
        throw;
    }
    if (guard)
        guard->dropIfEmpty();
    // The caller takes ownership of the copy.
    return visitor.m_result.release();
}

QString ClonePropertyVisitor::undoText() const
{
    // Names the member being copied. List items bear the name of the list's member, and a property
    // cloned on its own gives an empty name.
    return QStringLiteral("copy '%1'").arg(m_memberName);
}

void ClonePropertyVisitor::place(std::unique_ptr<Property> copy, const std::function<void()>& fill)
{
    try {
        // Filling comes before adding, so a container receives only finished copies.
        fill();
        addClone(copy);
    } catch (...) {
        // addClone takes the pointer by reference: it is null here if a container has already
        // taken the copy; otherwise the copy is still owned here and must outlive the steps that
        // name it.
        if (copy)
            m_keepAlive.append(QSharedPointer<Property>(copy.release()));
        throw;
    }
}

void ClonePropertyVisitor::addClone(std::unique_ptr<Property>& copy)
{
    if (!m_target) {
        m_result = std::move(copy);
        return;
    }
    if (auto* list = dynamic_cast<PropertyList*>(m_target)) {
        list->appendWithoutUndo(copy.release());
        return;
    }
    if (auto* s = dynamic_cast<PropertyStructDynamic*>(m_target)) {
        s->addProperty(m_memberName, std::move(copy));
        return;
    }
}

template<class P>
void ClonePropertyVisitor::cloneLeaf(P* source)
{
    auto copy = std::make_unique<P>(source->project());
    // The raw pointer stays usable after the move, because place keeps the object until fill has
    // run.
    P* c = copy.get();
    place(std::move(copy), [&] { c->setValue(source->value(), undoText()); });
}

void ClonePropertyVisitor::visit(PropertyBool* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyString* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyInt* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyUnsignedInt* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyUnsignedLongLong* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyDouble* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyPointF* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertySizeF* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyVector3D* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyColor* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyFilename* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyCircle* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyPolygon* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyRect* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyStringList* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyIntList* property)
{
    cloneLeaf(property);
}

void ClonePropertyVisitor::visit(PropertyEnum* property)
{
    // The constructor needs the description as well, so cloneLeaf does not fit.
    auto copy = std::make_unique<PropertyEnum>(property->project(), property->description());
    PropertyEnum* c = copy.get();
    place(std::move(copy), [&] { c->setValue(property->value(), undoText()); });
}

void ClonePropertyVisitor::visit(PropertyByteArray* property)
{
    auto copy = std::make_unique<PropertyByteArray>(property->project());
    PropertyByteArray* c = copy.get();
    place(std::move(copy), [&] { c->setData(property->data(), undoText()); });
}

void ClonePropertyVisitor::visit(PropertyReference* property)
{
    auto copy = std::make_unique<PropertyReference>(property->project(), property->description());
    PropertyReference* c = copy.get();
    place(std::move(copy), [&] {
        // A named preset is shared: the copy refers to the same one. A preset without a name is
        // copied in depth, so that the new reference gets its own.
        QSharedPointer<PropertyPreset> preset = property->value();
        if (preset->hasName()) {
            // A shared preset must be reachable through the project's collection.
            GProject* project = property->project();
            // The preset type in the reference's description goes first; the preset's own type
            // stands in when there is none.
            const QString type = property->description() && property->description()->presetDescription()
                ? property->description()->presetDescription()->presetType()
                : preset->presetType();
            if (!project)
                throw ErrorDoesNotExist(QStringLiteral("preset collection of type '%1' does not exist").arg(type));
            project->presetCollection(type);
        } else {
            // The visitor's position comes back when the nested copy is done or fails.
            const QScopedValueRollback<Property*> restoreTarget(m_target, nullptr);
            const QScopedValueRollback<QString> restoreName(m_memberName);
            // With no target, the nested copy lands in m_result, so whatever the outer clone holds
            // there is set aside first.
            std::unique_ptr<Property> outerResult = std::move(m_result);
            const auto restoreResult = qScopeGuard([&] { m_result = std::move(outerResult); });
            preset->accept(this);
            // accept on a preset leads to the visit that makes a PropertyPreset, so the cast
            // holds.
            QSharedPointer<PropertyPreset> copied(static_cast<PropertyPreset*>(m_result.release()));
            // Keeps the nested copy alive if setValue or a later part of the clone throws.
            m_keepAlive.append(copied);
            preset = copied;
        }
        c->setValue(preset, undoText());
    });
}

void ClonePropertyVisitor::visit(PropertyList* list)
{
    auto copy = std::make_unique<PropertyList>(list->project(), list->isSorted(), list->itemTag());
    PropertyList* c = copy.get();
    place(std::move(copy), [&] { cloneListElements(list, c); });
}

void ClonePropertyVisitor::visit(PropertyStruct* s)
{
    // Refused before a copy is made; other structs become a PropertyStructDynamic, the kind of
    // struct addClone can add members to.
    if (dynamic_cast<PropertyStructStatic*>(s))
        throw Error(QStringLiteral("cloning a PropertyStructStatic is not supported"));
    auto copy = std::make_unique<PropertyStructDynamic>(s->project());
    PropertyStructDynamic* c = copy.get();
    place(std::move(copy), [&] { cloneStructElements(s, c); });
}

void ClonePropertyVisitor::visit(PropertyPresetCollection*)
{
    throw Error(QStringLiteral("cloning PropertyPresetCollections is not allowed"));
}

void ClonePropertyVisitor::visit(PropertyPreset* preset)
{
    // The preset starts without a description and gets the source's after its name and data are
    // filled.
    auto copy = std::make_unique<PropertyPreset>(preset->project(), nullptr);
    PropertyPreset* c = copy.get();
    place(std::move(copy), [&] {
        c->nameProperty()->setValue(preset->name(), undoText());
        cloneStructElements(preset->data(), c->data());
        c->setDescription(preset->description());
    });
}

void ClonePropertyVisitor::visit(GProject*)
{
    throw Error(QStringLiteral("cloning complete Projects is not allowed"));
}

void ClonePropertyVisitor::cloneStructElements(PropertyStruct* source, PropertyStruct* copy)
{
    // Target and name both come back before place adds the struct itself. For a struct a with a
    // member b, the target is a's copy and the name is b while b is copied; afterwards the name is
    // a again, so the struct is added under a to the outer container.
    const QScopedValueRollback<Property*> restoreTarget(m_target, copy);
    const QScopedValueRollback<QString> restoreName(m_memberName);
    source->forEachMember([this](const QString& name, Property* member) {
        m_memberName = name;
        member->accept(this);
    });
}

void ClonePropertyVisitor::cloneListElements(PropertyList* source, PropertyList* copy)
{
    // Items have no names of their own, so m_memberName keeps the list's for their undo texts. The
    // copies are appended in source order.
    const QScopedValueRollback<Property*> restoreTarget(m_target, copy);
    const QScopedValueRollback<QString> restoreName(m_memberName);
    const int n = source->count();
    for (int i = 0; i < n; ++i)
        source->at(i)->accept(this);
}
