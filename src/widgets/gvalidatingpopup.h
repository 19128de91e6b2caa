#pragma once

#include "widgets/gfancypopup.h"
#include "widgets/gvalidationstate.h"

class QVBoxLayout;

/// The bubble that lists validation states: one box per state (icon, message, action
/// buttons), a separator line between two boxes. It relays the actions' requests to
/// validate again through `revalidate()`.
class GValidatingPopup : public GFancyPopup
{
    Q_OBJECT
public:
    explicit GValidatingPopup(QWidget* parent);
    ~GValidatingPopup() override;

    /// Replaces the shown entries by one box per state, in order.
    void setValidationList(const GValidationStateList& states);
    /// Takes every entry out. The widgets go by `deleteLater`: an entry may be the one whose
    /// button is being handled.
    void clearEntries();
    /// Appends a widget below the others.
    void addEntry(QWidget* widget);

    QList<QWidget*> entryWidgets() const { return m_entryWidgets; }

signals:
    void revalidate();

private:
    QVBoxLayout* m_entryLayout;
    QList<QWidget*> m_entryWidgets;
};
