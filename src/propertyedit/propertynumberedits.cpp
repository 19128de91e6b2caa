/*
 * Builds the three number editors on one template that owns the number widget and shows the
 * values. Each editor's constructor creates the widget, connects its changes to apply, and gives
 * it a slider scale, which for the integer types comes from an IntSliderLayout. Connecting is left
 * to the subclasses because the widget types and their signals differ.
 */
#include "propertyedit/propertynumberedits.h"

#include "properties/propertydescriptiondouble.h"
#include "properties/propertydescriptionint.h"
#include "properties/propertydescriptionunsignedint.h"
#include "widgets/gdoubleedit.h"
#include "widgets/gintedit.h"

#include <QLineEdit>

namespace {
void nameLineEdit(QWidget* numberEdit, const QString& name)
{
    // The name goes on the line edit inside, found at any depth; without one, no name is set.
    if (auto* lineEdit = numberEdit->findChild<QLineEdit*>())
        lineEdit->setObjectName(name);
}
} // namespace

GSliderScale sliderScaleFor(const IntSliderLayout& layout)
{
    switch (layout.kind) {
    case IntSliderLayout::Doublings:
        return GSliderScale::powersOfTwo(layout.minimum, layout.maximum);
    case IntSliderLayout::Halves:
        // 100 sits between the two halves: a percent range of 0 to 200 passes 0, 100, 200.
        return GSliderScale(layout.minimum, 100, layout.maximum);
    case IntSliderLayout::Linear:
        return GSliderScale(layout.minimum, layout.maximum);
    case IntSliderLayout::ThreeSegments:
        break;
    }
    return GSliderScale(layout.minimum, layout.maximum, 1, 2, 40, 20, 100);
}

// Takes an edit that is already built, because each subclass passes different arguments to its
// widget's constructor.
template<typename P, typename T, typename Edit, typename EditValue>
PropertyNumberEditT<P, T, Edit, EditValue>::PropertyNumberEditT(PropertyDescription* description, GProject* project,
                                                                Edit* edit)
    : PropertyEditT<P, T>(description, project)
    , m_edit(edit)
{
}

template<typename P, typename T, typename Edit, typename EditValue>
PropertyNumberEditT<P, T, Edit, EditValue>::~PropertyNumberEditT()
{
    delete m_edit.data();
}

template<typename P, typename T, typename Edit, typename EditValue>
QWidget* PropertyNumberEditT<P, T, Edit, EditValue>::widget() const
{
    return m_edit;
}

template<typename P, typename T, typename Edit, typename EditValue>
void PropertyNumberEditT<P, T, Edit, EditValue>::showNoValue()
{
    if (!m_edit)
        return;
    // Clearing the text, rather than setting a number, avoids showing a value that no property
    // has.
    m_edit->clearText();
    m_edit->setEnabled(false);
}

template<typename P, typename T, typename Edit, typename EditValue>
void PropertyNumberEditT<P, T, Edit, EditValue>::showMultipleValues()
{
    if (!m_edit)
        return;
    m_edit->clearText();
    m_edit->setEnabled(true);
}

template<typename P, typename T, typename Edit, typename EditValue>
void PropertyNumberEditT<P, T, Edit, EditValue>::showValue()
{
    if (!m_edit)
        return;
    // GIntEdit takes int, so the unsigned editor needs the cast; for the others it changes
    // nothing. The this-> is required because value() comes from a dependent base.
    m_edit->setValue(static_cast<EditValue>(this->value()));
    m_edit->setEnabled(true);
}

// The member definitions live in this source file, so each combination in use must be instantiated
// here, and a new number type needs its own line.
template class PropertyNumberEditT<PropertyInt, int, GIntEdit, int>;
template class PropertyNumberEditT<PropertyUnsignedInt, unsigned int, GIntEdit, int>;
template class PropertyNumberEditT<PropertyDouble, double, GDoubleEdit, double>;

PropertyIntEdit::PropertyIntEdit(QWidget* parent, PropertyDescriptionInt* description, GProject* project)
    : PropertyNumberEditT(description, project,
                          new GIntEdit(parent, description->percent(), description->isPowerOfTwo()))
{
    QObject::connect(m_edit, &GIntEdit::valueChanged, this, [this](int) { apply(m_edit->value()); });
    m_edit->setSliderScale(sliderScaleFor(IntSliderLayout::forInt(
        description->minimum(), description->maximum(), description->percent(), description->isPowerOfTwo())));
    nameLineEdit(m_edit, QStringLiteral("PropertyIntEdit(%1)").arg(description->name()));
    applyToolTip();
    // Nothing is bound yet, so the editor starts blank and disabled until setProperties.
    showNoValue();
}

PropertyUnsignedIntEdit::PropertyUnsignedIntEdit(QWidget* parent, PropertyDescriptionUnsignedInt* description,
                                                 GProject* project)
    : PropertyNumberEditT(description, project, new GIntEdit(parent, false, false))
{
    QObject::connect(m_edit, &GIntEdit::valueChanged, this, [this](int v) { apply(static_cast<unsigned int>(v)); });
    // Percent affects only the scale here, as the edit itself was created with both flags false.
    m_edit->setSliderScale(sliderScaleFor(
        IntSliderLayout::forUnsigned(description->minimum(), description->maximum(), description->percent())));
    nameLineEdit(m_edit, QStringLiteral("PropertyUnsignedIntEdit(%1)").arg(description->name()));
    applyToolTip();
    showNoValue();
}

PropertyDoubleEdit::PropertyDoubleEdit(QWidget* parent, PropertyDescriptionDouble* description, GProject* project)
    : PropertyNumberEditT(description, project, new GDoubleEdit(parent, description->percent()))
{
    QObject::connect(m_edit, &GDoubleEdit::valueChanged, this, [this](double) { apply(m_edit->value()); });
    // The scale takes the bounds as they are, with no layout step.
    m_edit->setSliderScale(GSliderScaleF(description->minimum(), description->maximum()));
    nameLineEdit(m_edit, QStringLiteral("PropertyDoubleEdit(%1)").arg(description->name()));
    applyToolTip();
    showNoValue();
}
