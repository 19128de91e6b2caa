/*
 * Sends user clicks through apply to the bound properties and mirrors their state back when the
 * base class refreshes. The check box may die with its parent first, so the show methods test the
 * pointer.
 */
#include "propertyedit/propertybooledit.h"

#include "properties/propertydescriptionbool.h"

#include <QCheckBox>

PropertyBoolEdit::PropertyBoolEdit(QWidget* parent, PropertyDescriptionBool* description, GProject* project)
    : PropertyEditT(description, project)
    , m_checkBox(new QCheckBox(parent))
{
    m_checkBox->setObjectName(QStringLiteral("PropertyBoolEdit(%1)").arg(description->name()));
    QSizePolicy policy = m_checkBox->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Fixed);
    m_checkBox->setSizePolicy(policy);
    // setCheckState does not emit clicked, so showing a value never applies it.
    QObject::connect(m_checkBox, &QCheckBox::clicked, this, [this](bool checked) { apply(checked); });
    applyToolTip();
    showNoValue();
}

PropertyBoolEdit::~PropertyBoolEdit()
{
    delete m_checkBox.data();
}

QWidget* PropertyBoolEdit::widget() const
{
    return m_checkBox;
}

void PropertyBoolEdit::showNoValue()
{
    if (!m_checkBox)
        return;
    m_checkBox->setCheckState(Qt::Unchecked);
    m_checkBox->setEnabled(false);
}

void PropertyBoolEdit::showMultipleValues()
{
    if (!m_checkBox)
        return;
    // From the partial state the next click goes to checked, so it applies true.
    m_checkBox->setTristate(true);
    m_checkBox->setCheckState(Qt::PartiallyChecked);
    m_checkBox->setEnabled(true);
}

void PropertyBoolEdit::showValue()
{
    if (!m_checkBox)
        return;
    m_checkBox->setCheckState(value() ? Qt::Checked : Qt::Unchecked);
    // Back to two states, or later clicks would cycle through the partial one.
    m_checkBox->setTristate(false);
    m_checkBox->setEnabled(true);
}
