/*
 * Shows the worst of an input's validation findings as an icon and opens a popup with the details
 * on hover. Every new list goes through setValidationList(), which filters it, picks the icon and
 * closes an open popup. Leaving the icon or the popup starts one shared timer, and entering either
 * stops it, so the pointer can move between them.
 */
#include "widgets/gpopupicon.h"

#include "widgets/gvalidatingpopup.h"

#include <QEvent>

GPopupIcon::GPopupIcon(QWidget* parent)
    : GIconWidget(parent)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    hide();
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &GPopupIcon::hideNow);
}

GPopupIcon::~GPopupIcon()
{
    delete m_popup.data();
}

void GPopupIcon::setValidationList(const GValidationStateList& states)
{
    // Built apart from m_states because refilterValidationList() passes m_states itself as the
    // argument.
    GValidationStateList kept;
    int worst = GValidationState::Ok;
    for (const GValidationState& state : states) {
        if (state.isIgnored())
            continue;
        kept.append(state);
        worst = qMax(worst, state.level());
    }
    m_states = kept;

    // For a level outside this span the previous icon and size stay.
    if (worst >= GValidationState::Info && worst <= GValidationState::Error) {
        const QIcon icon = validationLevelIcon(worst);
        setIcon(icon);
        const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
        if (!sizes.isEmpty())
            setFixedSize(sizes.first());
    }
    releasePopup();
    setVisible(!m_states.isEmpty());
    raise();
}

void GPopupIcon::setInfo(const QString& warningId, const QString& message)
{
    setValidationList(makeInfoStateList(warningId, message));
}

void GPopupIcon::setWarning(const QString& warningId, const QString& message)
{
    setValidationList(makeWarningStateList(warningId, message));
}

void GPopupIcon::setError(const QString& message)
{
    setValidationList(message.isEmpty() ? GValidationStateList() : makeErrorStateList(message));
}

void GPopupIcon::disableTimeout()
{
    m_hideTimer.stop();
}

void GPopupIcon::hideNow()
{
    releasePopup();
}

void GPopupIcon::hideWithTimeout()
{
    // Even a delay of 0 fires only from the event loop, never inside this call.
    m_hideTimer.start(hasUnignoredButtons(m_states) ? hideDelayWithActionsMs : 0);
}

void GPopupIcon::refilterValidationList()
{
    // Drops states that were ignored since the list was given.
    setValidationList(m_states);
}

bool GPopupIcon::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Tooltip requests end here, so no tooltip appears beside the popup.
        event->accept();
        return true;
    }
    return GIconWidget::event(event);
}

void GPopupIcon::enterEvent(QEnterEvent* event)
{
    GIconWidget::enterEvent(event);
    if (isVisible() && !m_states.isEmpty())
        openPopup();
    m_hideTimer.stop();
}

void GPopupIcon::leaveEvent(QEvent* event)
{
    GIconWidget::leaveEvent(event);
    hideWithTimeout();
}

void GPopupIcon::openPopup()
{
    if (m_popup)
        return;
    auto* popup = new GValidatingPopup(this);
    m_popup = popup;
    connect(popup, &GFancyPopup::enterWidget, this, &GPopupIcon::disableTimeout);
    connect(popup, &GFancyPopup::leaveWidget, this, &GPopupIcon::hideWithTimeout);
    // Connected before the relay below, and slots run in connection order, so the list is filtered
    // by the time listeners hear revalidate().
    connect(popup, &GValidatingPopup::revalidate, this, &GPopupIcon::refilterValidationList);
    connect(popup, &GValidatingPopup::revalidate, this, &GPopupIcon::revalidate);
    popup->setValidationList(m_states);
    popup->showAt(mapToGlobal(QPoint(0, 0)), size());
}

void GPopupIcon::releasePopup()
{
    // The popup may be the one relaying a click right now (an ignore action makes the input
    // validate again, which hands this icon a new list): it is hidden at once and deleted
    // when control is back in the event loop.
    GValidatingPopup* popup = m_popup.data();
    // Cleared before hiding, so that openPopup() can build a new popup while the old one still
    // awaits deletion.
    m_popup = nullptr;
    if (!popup)
        return;
    popup->hide();
    popup->deleteLater();
}
