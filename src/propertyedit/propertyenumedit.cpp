/*
 * Fills a combo box from a copy of the element list and turns a chosen index back into an element
 * for apply. Labels are what the user sees, while names link a value to its item. Items, elements
 * and names share one index, so they must stay in the same order.
 */
#include "propertyedit/propertyenumedit.h"

#include "properties/propertydescriptionenum.h"
#include "widgets/eventfilters.h"

#include <QComboBox>

PropertyEnumEdit::PropertyEnumEdit(QWidget* parent, PropertyDescriptionEnum* description, GProject* project)
    : PropertyEditT(description, project)
    , m_comboBox(new QComboBox(parent))
    , m_elements(description->elements())
{
    EventEater::eatWheelEvents(m_comboBox);
    m_comboBox->setObjectName(QStringLiteral("PropertyEnumEdit(%1)").arg(description->name()));
    QObject::connect(m_comboBox, &QComboBox::currentIndexChanged, this, [this](int index) { chosen(index); });
    // Qt selects the first item added to an empty combo box and signals it; the flag marks that as
    // not a choice.
    m_settingIndex = true;
    for (const PropertyEnumElement& element : std::as_const(m_elements)) {
        m_elementNames.append(element.name());
        m_comboBox->addItem(element.label());
    }
    m_settingIndex = false;
    applyToolTip();
    showNoValue();
}

PropertyEnumEdit::~PropertyEnumEdit()
{
    delete m_comboBox.data();
}

QWidget* PropertyEnumEdit::widget() const
{
    return m_comboBox;
}

void PropertyEnumEdit::showNoValue()
{
    if (!m_comboBox)
        return;
    setIndexQuietly(-1);
    m_comboBox->setEnabled(false);
}

void PropertyEnumEdit::showMultipleValues()
{
    if (!m_comboBox)
        return;
    m_comboBox->setEnabled(true);
    // Index -1 also lets a pick of the first item count as a change.
    setIndexQuietly(-1);
}

void PropertyEnumEdit::showValue()
{
    if (!m_comboBox)
        return;
    m_comboBox->setEnabled(true);
    // An unlisted name gives -1, which clears the selection.
    const int index = int(m_elementNames.indexOf(value().name()));
    if (index != m_comboBox->currentIndex())
        setIndexQuietly(index);
}

void PropertyEnumEdit::setIndexQuietly(int index)
{
    m_settingIndex = true;
    m_comboBox->setCurrentIndex(index);
    m_settingIndex = false;
}

void PropertyEnumEdit::chosen(int index)
{
    if (m_settingIndex || index < 0 || index >= m_elements.size())
        return;
    apply(m_elements.at(index));
}
