/*
 * Turns a list of validation states into a column of widgets. The layout places them while
 * m_entryWidgets remembers them, so the next list can remove exactly what was added; addEntry()
 * and clearEntries() keep the two in step.
 */
#include "widgets/gvalidatingpopup.h"

#include "widgets/gpopupiconvalidationbox.h"
#include "widgets/gseparatorwidget.h"

#include <QVBoxLayout>

GValidatingPopup::GValidatingPopup(QWidget* parent)
    : GFancyPopup(parent)
    , m_entryLayout(new QVBoxLayout)
{
    setContentLayout(m_entryLayout);
    hide();
}

GValidatingPopup::~GValidatingPopup() = default;

void GValidatingPopup::setValidationList(const GValidationStateList& states)
{
    clearEntries();
    bool first = true;
    for (const GValidationState& state : states) {
        // The separator goes before every box but the first: three states give five entries, an
        // empty list none.
        if (!first)
            addEntry(new GSeparatorWidget(this));
        first = false;
        addEntry(new GPopupIconValidationBox(state, this));
    }
}

void GValidatingPopup::clearEntries()
{
    for (QWidget* widget : std::as_const(m_entryWidgets)) {
        m_entryLayout->removeWidget(widget);
        // Deletion waits for the event loop, so the old entry is hidden now to keep it from
        // showing beside the new ones.
        widget->hide();
        widget->deleteLater();
    }
    m_entryWidgets.clear();
}

void GValidatingPopup::addEntry(QWidget* widget)
{
    m_entryLayout->addWidget(widget);
    m_entryWidgets.append(widget);
}
