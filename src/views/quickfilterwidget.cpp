/*
 * Sends each change of the filter text out as a filter. Typing, Escape and deactivate all go
 * through the line's textChanged signal, so listeners need no other notice when the filter is
 * cleared.
 */
#include "views/quickfilterwidget.h"

#include "shell/themestylesheets.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>

// The line is a member and a child at once: it is destroyed before the base class deletes its
// children, so it is not deleted twice.
QuickFilterWidget::QuickFilterWidget(QWidget* parent)
    : QFrame(parent)
    , m_lineEdit(this)
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    layout->addWidget(&m_lineEdit);
    layout->setContentsMargins(5, 5, 5, 5);
    setThemeAwareStyleSheet(this, &quickFilterStyleSheet);

    connect(&m_lineEdit, &QLineEdit::textChanged, this, &QuickFilterWidget::onTextChanged);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &m_lineEdit);
    // Limited to the focused line, so Escape keeps its meaning elsewhere in the window.
    escape->setContext(Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, &QuickFilterWidget::onEscape);
    hide();
}

void QuickFilterWidget::activate()
{
    show();
    m_lineEdit.setFocus(Qt::OtherFocusReason);
    m_lineEdit.selectAll();
    m_active = true;
}

void QuickFilterWidget::deactivate()
{
    hide();
    m_lineEdit.clear();
    m_active = false;
}

void QuickFilterWidget::onTextChanged(const QString& text)
{
    FilterOptions filter;
    filter.idSubstring = text;
    emit filterChanged(filter);
}

void QuickFilterWidget::onEscape()
{
    // The first Escape clears the text and with it the filter; the next one hides the bar.
    if (!m_lineEdit.text().isEmpty())
        m_lineEdit.clear();
    else
        hide();
}
