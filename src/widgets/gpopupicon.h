#pragma once

#include "widgets/gstyleablewidget.h"
#include "widgets/gvalidatingpopup.h"
#include "widgets/gvalidationstate.h"

#include <QPointer>
#include <QTimer>

/// The small information, warning or error icon an input shows when validation found
/// something. Resting the pointer on it opens a `GValidatingPopup` below it with every
/// finding; the popup closes when the pointer leaves the icon and the popup (after 400 ms
/// when the findings offer actions, so the pointer can reach the buttons, else at once).
/// Ignored findings are dropped when a list is given; a finding ignored from the popup
/// leaves when the input validates again, which `revalidate()` asks for.
class GPopupIcon : public GIconWidget
{
    Q_OBJECT
public:
    explicit GPopupIcon(QWidget* parent);
    ~GPopupIcon() override;

    /// Shows the states that are not ignored: the icon of the worst level, its natural size,
    /// visible only when something is left. An open popup closes.
    void setValidationList(const GValidationStateList& states);
    void setInfo(const QString& warningId, const QString& message);
    void setWarning(const QString& warningId, const QString& message);
    /// An empty message clears the icon.
    void setError(const QString& message);

    bool hasStates() const { return !m_states.isEmpty(); }
    /// The states shown (the last list given, without its ignored states).
    GValidationStateList validationStates() const { return m_states; }
    /// The open popup, or null.
    GValidatingPopup* popup() const { return m_popup; }

    /// The hide delay while the shown states offer actions.
    static constexpr int hideDelayWithActionsMs = 400;

signals:
    /// Relayed from the popup: an action changed what validation finds.
    void revalidate();

protected slots:
    void disableTimeout();
    void hideNow();
    void hideWithTimeout();
    void refilterValidationList();

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void openPopup();
    void releasePopup();

    QPointer<GValidatingPopup> m_popup;
    QTimer m_hideTimer;
    GValidationStateList m_states;
};
