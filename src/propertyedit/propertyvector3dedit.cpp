/*
 * Writes the vector, the text for multiple values or nothing into a plain label, which is the
 * whole editor widget.
 */
#include "propertyedit/propertyvector3dedit.h"

#include "properties/propertydescriptionvector3d.h"

#include <QLabel>

PropertyVector3DEdit::PropertyVector3DEdit(QWidget* parent, PropertyDescriptionVector3D* description, GProject* project)
    : PropertyEditT(description, project)
    , m_label(new QLabel(parent))
{
    applyToolTip();
    m_label->clear();
}

PropertyVector3DEdit::~PropertyVector3DEdit()
{
    // The label's parent widget may have deleted it already; the QPointer is null then, and
    // deleting null does nothing.
    delete m_label.data();
}

QWidget* PropertyVector3DEdit::widget() const
{
    return m_label;
}

void PropertyVector3DEdit::showNoValue()
{
    if (m_label)
        m_label->clear();
}

void PropertyVector3DEdit::showMultipleValues()
{
    if (m_label)
        m_label->setText(m_multipleValuesText);
}

void PropertyVector3DEdit::showValue()
{
    if (!m_label)
        return;
    const QVector3D v = value();
    // A vector of 1, 2.5 and 0 reads "(1, 2.5, 0)".
    m_label->setText(QStringLiteral("(%1, %2, %3)").arg(double(v.x())).arg(double(v.y())).arg(double(v.z())));
}
