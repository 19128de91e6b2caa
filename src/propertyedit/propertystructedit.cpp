/*
 * Builds a form from property descriptions and binds its rows to structures. For each description
 * the constructor sends an EditorMaker visitor, which creates the matching editor, and puts label
 * and editor into a grid. Names, editors and labels are kept in three lists that share the row
 * index, and the other methods rely on that. setStructs() then gives each editor the members of
 * its row's name, one from each structure.
 */
#include "propertyedit/propertystructedit.h"

#include "core/error.h"
#include "properties/propertydescription.h"
#include "properties/propertydescriptionvisitor.h"
#include "properties/propertystruct.h"
#include "propertyedit/propertybooledit.h"
#include "propertyedit/propertycoloredit.h"
#include "propertyedit/propertyenumedit.h"
#include "propertyedit/propertyfilenameedit.h"
#include "propertyedit/propertynumberedits.h"
#include "propertyedit/propertypointfedit.h"
#include "propertyedit/propertyreferenceedit.h"
#include "propertyedit/propertystringedit.h"
#include "propertyedit/propertyvector3dedit.h"

#include <QGridLayout>
#include <QLabel>
#include <QObject>
#include <QWidget>

namespace {
/// Makes the editor of a description's kind; kinds without an editor leave it null.
class EditorMaker : public PropertyDescriptionVisitor
{
public:
    EditorMaker(QWidget* parent, GProject* project)
        : m_parent(parent)
        , m_project(project)
    {
    }

    void visit(PropertyDescriptionInt* d) override { make<PropertyIntEdit>(d); }
    void visit(PropertyDescriptionUnsignedInt* d) override { make<PropertyUnsignedIntEdit>(d); }
    void visit(PropertyDescriptionDouble* d) override { make<PropertyDoubleEdit>(d); }
    void visit(PropertyDescriptionString* d) override { make<PropertyStringEdit>(d); }
    void visit(PropertyDescriptionBool* d) override { make<PropertyBoolEdit>(d); }
    void visit(PropertyDescriptionEnum* d) override { make<PropertyEnumEdit>(d); }
    void visit(PropertyDescriptionReference* d) override
    {
        make<PropertyReferenceEdit>(d);
        // Tells the form that this editor is tall, a chooser above a nested form, so that its
        // label is aligned to the top instead of the middle.
        isReference = true;
    }
    void visit(PropertyDescriptionFilename* d) override { make<PropertyFilenameEdit>(d); }
    void visit(PropertyDescriptionPointF* d) override { make<PropertyPointFEdit>(d); }
    void visit(PropertyDescriptionVector3D* d) override { make<PropertyVector3DEdit>(d); }
    void visit(PropertyDescriptionColor* d) override { make<PropertyColorEdit>(d); }

    QSharedPointer<PropertyEdit> editor;
    bool isReference = false;

private:
    template<class E, class D>
    void make(D* description)
    {
        // create() fixes the deletion to the concrete type E before the pointer is converted to
        // the base type.
        editor = QSharedPointer<E>::create(m_parent, description, m_project);
    }

    QWidget* m_parent;
    GProject* m_project;
};
} // namespace

PropertyStructEdit::PropertyStructEdit(QWidget* parent, const QList<PropertyDescription*>& descriptions,
                                       GProject* project)
{
    // Held by the unique pointer until all rows are made: if an editor's constructor throws, the
    // half-built form is deleted with it.
    auto form = std::make_unique<QWidget>(parent);
    auto* grid = new QGridLayout(form.get());
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 100);

    int row = 0;
    for (PropertyDescription* description : descriptions) {
        // A new maker for each description, since neither its editor nor its isReference flag is
        // ever reset.
        EditorMaker maker(form.get(), project);
        description->accept(&maker);
        // A skipped description uses up no row: of three descriptions whose second has no editor,
        // the third gets row 1, in the grid as in the lists.
        if (!maker.editor)
            continue;
        auto* label = new QLabel(description->label(), form.get());
        if (maker.isReference) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setContentsMargins(0, 5, 0, 0);
        }
        grid->addWidget(label, row, 0);
        grid->addWidget(maker.editor->widget(), row, 1);
        ++row;
        m_rowNames.append(description->name());
        m_rowEditors.append(maker.editor);
        m_rowLabels.append(label);
    }
    m_widget = form.release();
}

PropertyStructEdit::~PropertyStructEdit()
{
    // Editors go before the form that contains their widgets. The form's pointer is guarded, so it
    // is null here if the parent has already deleted the widget.
    m_rowEditors.clear();
    delete m_widget.data();
}

QWidget* PropertyStructEdit::widget() const
{
    return m_widget;
}

// Members are gathered for a whole row before its editor is touched, in the order of the
// structures. An empty list gives each editor an empty list, which unbinds the form; the pointers
// in a list must not be null.
void PropertyStructEdit::setStructs(const QList<PropertyStruct*>& structs)
{
    for (qsizetype i = 0; i < m_rowNames.size(); ++i) {
        const QString& name = m_rowNames.at(i);
        QList<Property*> members;
        members.reserve(structs.size());
        for (PropertyStruct* structure : structs) {
            Property* member = structure->member(name);
            if (!member)
                throw ErrorDoesNotExist(tr("requested undefined property '%1'").arg(name));
            members.append(member);
        }
        m_rowEditors.at(i)->setProperties(members);
    }
}

void PropertyStructEdit::setStruct(PropertyStruct* structure)
{
    setStructs({structure});
}

void PropertyStructEdit::setPropertyVisible(const QString& name, bool visible)
{
    const qsizetype row = m_rowNames.indexOf(name);
    // The labels are plain pointers to children of the form, so they must not be used once the
    // form is gone.
    if (row < 0 || !m_widget)
        return;
    if (QWidget* w = m_rowEditors.at(row)->widget())
        w->setVisible(visible);
    m_rowLabels.at(row)->setVisible(visible);
}

// The form keeps ownership; the caller must not delete the editor.
PropertyEdit* PropertyStructEdit::editor(const QString& name) const
{
    const qsizetype row = m_rowNames.indexOf(name);
    return row < 0 ? nullptr : m_rowEditors.at(row).data();
}
