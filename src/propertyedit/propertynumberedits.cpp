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
        return GSliderScale(layout.minimum, 100, layout.maximum);
    case IntSliderLayout::Linear:
        return GSliderScale(layout.minimum, layout.maximum);
    case IntSliderLayout::ThreeSegments:
        break;
    }
    return GSliderScale(layout.minimum, layout.maximum, 1, 2, 40, 20, 100);
}

PropertyIntEdit::PropertyIntEdit(QWidget* parent, PropertyDescriptionInt* description, GProject* project)
    : PropertyEditT(description, project)
    , m_edit(new GIntEdit(parent, description->percent(), description->isPowerOfTwo()))
{
    QObject::connect(m_edit, &GIntEdit::valueChanged, this, [this](int) { apply(m_edit->value()); });
    m_edit->setSliderScale(sliderScaleFor(IntSliderLayout::forInt(
        description->minimum(), description->maximum(), description->percent(), description->isPowerOfTwo())));
    nameLineEdit(m_edit, QStringLiteral("PropertyIntEdit(%1)").arg(description->name()));
    applyToolTip();
    showNoValue();
}

PropertyIntEdit::~PropertyIntEdit()
{
    delete m_edit.data();
}

QWidget* PropertyIntEdit::widget() const
{
    return m_edit;
}

void PropertyIntEdit::showNoValue()
{
    if (!m_edit)
        return;
    m_edit->clearText();
    m_edit->setEnabled(false);
}

void PropertyIntEdit::showMultipleValues()
{
    if (!m_edit)
        return;
    m_edit->clearText();
    m_edit->setEnabled(true);
}

void PropertyIntEdit::showValue()
{
    if (!m_edit)
        return;
    m_edit->setValue(value());
    m_edit->setEnabled(true);
}

PropertyUnsignedIntEdit::PropertyUnsignedIntEdit(QWidget* parent, PropertyDescriptionUnsignedInt* description,
                                                 GProject* project)
    : PropertyEditT(description, project)
    , m_edit(new GIntEdit(parent, false, false))
{
    QObject::connect(m_edit, &GIntEdit::valueChanged, this, [this](int v) { apply(static_cast<unsigned int>(v)); });
    m_edit->setSliderScale(sliderScaleFor(
        IntSliderLayout::forUnsigned(description->minimum(), description->maximum(), description->percent())));
    nameLineEdit(m_edit, QStringLiteral("PropertyUnsignedIntEdit(%1)").arg(description->name()));
    applyToolTip();
    showNoValue();
}

PropertyUnsignedIntEdit::~PropertyUnsignedIntEdit()
{
    delete m_edit.data();
}

QWidget* PropertyUnsignedIntEdit::widget() const
{
    return m_edit;
}

void PropertyUnsignedIntEdit::showNoValue()
{
    if (!m_edit)
        return;
    m_edit->clearText();
    m_edit->setEnabled(false);
}

void PropertyUnsignedIntEdit::showMultipleValues()
{
    if (!m_edit)
        return;
    m_edit->clearText();
    m_edit->setEnabled(true);
}

void PropertyUnsignedIntEdit::showValue()
{
    if (!m_edit)
        return;
    m_edit->setValue(static_cast<int>(value()));
    m_edit->setEnabled(true);
}

PropertyDoubleEdit::PropertyDoubleEdit(QWidget* parent, PropertyDescriptionDouble* description, GProject* project)
    : PropertyEditT(description, project)
    , m_edit(new GDoubleEdit(parent, description->percent()))
{
    QObject::connect(m_edit, &GDoubleEdit::valueChanged, this, [this](double) { apply(m_edit->value()); });
    m_edit->setSliderScale(GSliderScaleF(description->minimum(), description->maximum()));
    nameLineEdit(m_edit, QStringLiteral("PropertyDoubleEdit(%1)").arg(description->name()));
    applyToolTip();
    showNoValue();
}

PropertyDoubleEdit::~PropertyDoubleEdit()
{
    delete m_edit.data();
}

QWidget* PropertyDoubleEdit::widget() const
{
    return m_edit;
}

void PropertyDoubleEdit::showNoValue()
{
    if (!m_edit)
        return;
    m_edit->clearText();
    m_edit->setEnabled(false);
}

void PropertyDoubleEdit::showMultipleValues()
{
    if (!m_edit)
        return;
    m_edit->clearText();
    m_edit->setEnabled(true);
}

void PropertyDoubleEdit::showValue()
{
    if (!m_edit)
        return;
    m_edit->setValue(value());
    m_edit->setEnabled(true);
}
