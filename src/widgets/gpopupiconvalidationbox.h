#pragma once

#include "widgets/gvalidationstate.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

class GIconWidget;

/// One validation state inside a validation popup: the level's icon, the message (links in
/// it can be clicked) and, under it and pushed to the right, a push button per action of the
/// state. A click runs the action on the next turn of the event loop; the action's request
/// to validate again is relayed through the popup's `revalidate()` signal.
class GPopupIconValidationBox : public QWidget
{
    Q_OBJECT
public:
    GPopupIconValidationBox(const GValidationState& state, QWidget* popup);
    ~GPopupIconValidationBox() override;

    /// The icon of the state's level; null for a level without one.
    static QIcon levelIcon(QWidget* widget, const GValidationState& state);
    /// A 16 x 16 icon widget showing `levelIcon`.
    static GIconWidget* levelIconWidget(QWidget* parent, const GValidationState& state);

public slots:
    /// Hides the popup, then opens the link if the kit's link rule allows it.
    void linkActivated(const QString& link);

private:
    QPointer<QWidget> m_popup;
};
