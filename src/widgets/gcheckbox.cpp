/*
 * Runs a state change through updateProperty, which validates, refreshes the icon and then writes
 * the bound property. reValidate sends the unchanged state down the same path, also when the icon
 * or the global ignore list asks for it. The remaining code keeps the icon with the box as the box
 * moves, resizes or changes its parent.
 */
#include "widgets/gcheckbox.h"

#include "widgets/gglobalignorelist.h"
#include "widgets/gpopupicon.h"
#include "widgets/qtcompat.h"

#include <QWheelEvent>

GCheckBox::GCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    QtCompat::onCheckStateChanged(this, this, [this](Qt::CheckState state) { updateProperty(state); });
    // The icon sits beside the box, so it is the box's sibling. A box without a parent keeps
    // it as a hidden child until it gets one: never a window of its own.
    m_popupIcon = new GPopupIcon(parentWidget() ? parentWidget() : this);
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GCheckBox::reValidate);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &GCheckBox::reValidate);
}

GCheckBox::~GCheckBox()
{
    // A sibling icon belongs to the parent widget and would outlive the box. The pointer is null
    // if the icon was destroyed first, and deleting null does nothing.
    delete m_popupIcon.data();
}

void GCheckBox::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<bool>(object, propertyName, this, "setValue(bool)", bindingOnly);
}

void GCheckBox::setError(const GValidationStateList& list)
{
    m_externalErrors = list;
    showStates();
}

void GCheckBox::reValidate()
{
    updateProperty(checkState());
}

void GCheckBox::setValue(bool value)
{
    setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

void GCheckBox::setValue(const QString& value)
{
    setCheckState(value == QLatin1String("true") ? Qt::Checked : Qt::Unchecked);
}

void GCheckBox::updateProperty(Qt::CheckState value)
{
    m_validationStates = runValidators(this, int(value));
    showStates();
    // States given through setError are displayed but do not stop the write.
    if (!isValidationListValid(m_validationStates))
        return;
    QObject* object = boundObject.data();
    if (!object || !isEnabled())
        return;
    object->setProperty(propertyName.constData(), QVariant(value != Qt::Unchecked));
}

void GCheckBox::showStates()
{
    if (!m_popupIcon)
        return;
    m_popupIcon->setValidationList(m_validationStates + m_externalErrors);
    if (m_popupIcon->parentWidget() == this)
        m_popupIcon->hide();
    positionIcon();
}

void GCheckBox::positionIcon()
{
    if (!m_popupIcon)
        return;
    // In the parent's coordinates, centred on the box's height: a box at x 10 that is 80 wide puts
    // the icon at x 95.
    m_popupIcon->move(x() + width() + 5, y() + height() / 2 - m_popupIcon->height() / 2);
}

void GCheckBox::adoptIcon()
{
    QWidget* owner = parentWidget() ? parentWidget() : this;
    if (!m_popupIcon || m_popupIcon->parentWidget() == owner)
        return;
    m_popupIcon->setParent(owner);
    // setParent hides a widget, so an icon with states has to be shown again once it sits beside
    // the box.
    m_popupIcon->setVisible(owner != this && m_popupIcon->hasStates());
    positionIcon();
}

bool GCheckBox::event(QEvent* event)
{
    // Sent once the new parent is in place, so adoptIcon already sees it.
    if (event->type() == QEvent::ParentChange)
        adoptIcon();
    return QCheckBox::event(event);
}

void GCheckBox::wheelEvent(QWheelEvent* event)
{
    // Left unaccepted, the event goes on to the parent, for instance a scroll area.
    event->ignore();
}

void GCheckBox::moveEvent(QMoveEvent* event)
{
    QCheckBox::moveEvent(event);
    positionIcon();
}

void GCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    positionIcon();
}
