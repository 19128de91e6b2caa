/*
 * Connects a line edit to text properties: typed text goes to apply(), and the three show methods
 * set text, placeholder and enabled state together, so that nothing of the previous state remains.
 */
#include "propertyedit/propertystringedit.h"

#include "properties/propertydescriptionstring.h"
#include "widgets/eventfilters.h"

#include <QLineEdit>

PropertyStringEdit::PropertyStringEdit(QWidget* parent, PropertyDescriptionString* description, GProject* project)
    : PropertyEditT(description, project)
    , m_lineEdit(new QLineEdit(parent))
{
    EventEater::eatShortcutOverride(m_lineEdit);
    // textEdited is emitted for the user's typing but not for setText() or clear(), so the show
    // methods need no flag against writing back.
    QObject::connect(m_lineEdit, &QLineEdit::textEdited, this, [this](const QString& text) { apply(text); });
    m_lineEdit->setObjectName(QStringLiteral("PropertyStringEdit(%1)").arg(description->name()));
    applyToolTip();
    showNoValue();
}

PropertyStringEdit::~PropertyStringEdit()
{
    delete m_lineEdit.data();
}

QWidget* PropertyStringEdit::widget() const
{
    return m_lineEdit;
}

void PropertyStringEdit::showNoValue()
{
    if (!m_lineEdit)
        return;
    m_lineEdit->clear();
    m_lineEdit->setPlaceholderText(QString());
    m_lineEdit->setEnabled(false);
}

void PropertyStringEdit::showMultipleValues()
{
    if (!m_lineEdit)
        return;
    m_lineEdit->clear();
    m_lineEdit->setPlaceholderText(m_multipleValuesText);
    m_lineEdit->setEnabled(true);
}

void PropertyStringEdit::showValue()
{
    if (!m_lineEdit)
        return;
    const QString text = value();
    if (m_lineEdit->text() != text)
        m_lineEdit->setText(text);
    // An empty common text would otherwise still show the placeholder of the mixed state.
    m_lineEdit->setPlaceholderText(QString());
    m_lineEdit->setEnabled(true);
}
