/*
 * Lays out one validation state as an icon beside a column with the message and its action
 * buttons. Clicks on a button go straight to the state's GValidateButton, whose request to
 * validate again is passed on to the popup. Clicks on a link come back to linkActivated().
 */
#include "widgets/gpopupiconvalidationbox.h"

#include "widgets/gstyleablewidget.h"
#include "widgets/linkopening.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

GPopupIconValidationBox::GPopupIconValidationBox(const GValidationState& state, QWidget* popup)
    : QWidget(popup)
    , m_popup(popup)
{
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(15);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->addWidget(levelIconWidget(this, state), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    outer->addLayout(column);

    auto* label = new QLabel(state.message(), this);
    column->addWidget(label);
    // QLabel does not open links itself by default; it only emits this signal.
    connect(label, &QLabel::linkActivated, this, &GPopupIconValidationBox::linkActivated);

    if (!state.hasButtons())
        return;
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The popup is only known as a widget; its relay signal is reached by name, when it has one.
    const bool popupRelays = popup && popup->metaObject()->indexOfSignal("revalidate()") >= 0;
    for (GValidateButton* action : state.buttons()) {
        auto* button = new QPushButton(action->text(), this);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, action, &GValidateButton::triggerExecution);
        // The string form is needed because QWidget declares no such signal; it links signal to
        // signal, with no slot between.
        if (popupRelays)
            connect(action, SIGNAL(revalidate()), popup, SIGNAL(revalidate()));
    }
}

GPopupIconValidationBox::~GPopupIconValidationBox() = default;

QIcon GPopupIconValidationBox::levelIcon(QWidget* widget, const GValidationState& state)
{
    // The icon depends on the level alone.
    Q_UNUSED(widget)
    return validationLevelIcon(state.level());
}

GIconWidget* GPopupIconValidationBox::levelIconWidget(QWidget* parent, const GValidationState& state)
{
    auto* icon = new GIconWidget(parent);
    icon->setIcon(levelIcon(parent, state));
    icon->setFixedSize(16, 16);
    return icon;
}

void GPopupIconValidationBox::linkActivated(const QString& link)
{
    // The guarded pointer turns null if the popup is destroyed first.
    if (m_popup)
        m_popup->hide();
    // Tolerant parsing mends small slips in the link, such as encoding a blank as %20.
    openClickedLink(QUrl(link, QUrl::TolerantMode));
}
