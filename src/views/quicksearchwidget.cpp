/*
 * Reports the search text and asks for matches, while the search itself is left to whoever listens
 * to the signals. The text survives hiding, and the "Find" button is enabled only while there is
 * some.
 */
#include "views/quicksearchwidget.h"
#include "views/viewresources.h"

#include "shell/themestylesheets.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

QuickSearchWidget::QuickSearchWidget(QWidget* parent)
    : QFrame(parent)
{
    initViewResources();
    hide();
    setThemeAwareStyleSheet(this, &quickFilterStyleSheet);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(new QLabel(QStringLiteral("Search:"), this));

    m_lineEdit = new QLineEdit(this);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &QuickSearchWidget::onTextChanged);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &QuickSearchWidget::onFindRequested);
    if (parent) {
        // The shortcut belongs to the parent and covers its children, so Escape works while the
        // focus is in the searched view as well as in the line. Without a parent there is no such
        // shortcut.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), parent);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, &QWidget::hide);
    }
    layout->addWidget(m_lineEdit);

    m_findButton = new QPushButton(this);
    m_findButton->setText(tr("Find"));
    m_findButton->setAttribute(Qt::WA_MacSmallSize);
    // Matches the empty line at the start; onTextChanged keeps the two in step from here on.
    m_findButton->setEnabled(false);
    connect(m_findButton, &QPushButton::clicked, this, &QuickSearchWidget::onFindRequested);
    layout->addWidget(m_findButton);

    auto* closeButton = new QPushButton(this);
    closeButton->setAttribute(Qt::WA_MacSmallSize);
    closeButton->setIcon(createSvgIcon(QStringLiteral(":fnb_icons/small/clear.svg")));
    setThemeAwareStyleSheet(closeButton, &flatButtonStyleSheet);
    // A click on the close button does not first pull the focus out of the line.
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(closeButton);
}

void QuickSearchWidget::activate(const QString& text)
{
    // An empty start text keeps the previous search. A text that differs from the current one is
    // reported through searchTextChanged before the bar appears.
    if (!text.isEmpty())
        m_lineEdit->setText(text);
    show();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
    m_lineEdit->selectAll();
}

void QuickSearchWidget::onTextChanged(const QString& text)
{
    m_findButton->setEnabled(!text.isEmpty());
    emit searchTextChanged(text);
}

void QuickSearchWidget::onFindRequested()
{
    // Return arrives here even while the button is disabled, so the empty text has to be checked
    // again.
    if (!m_lineEdit->text().isEmpty())
        emit findNext();
}
