/*
 * Wraps a QToolBar and prepares what is put on it. An added action first gets a short icon text
 * from stripMnemonic(), then joins the bar, and the button the bar made for it is given the
 * tool-tip filter.
 */
#include "widgets/gtoolbar.h"

#include "widgets/eventfilters.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QMainWindow>
#include <QRegularExpression>
#include <QToolBar>

QString stripMnemonic(const QString& text)
{
    // Matches one character after an ampersand in parentheses. "Open (&O)..." becomes "Open ...",
    // then "Open " and finally "Open"; "&Open" does not match and yields null.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&[^&)]\\)"));
    if (!text.contains(mnemonic))
        return QString();
    QString label = text;
    label.remove(mnemonic);
    label.remove(QStringLiteral("..."));
    label.remove(QLatin1Char('&'));
    return label.trimmed();
}

GToolBar::GToolBar(const QString& title, QWidget* parent)
    : m_toolBar(new QToolBar(title, parent))
{
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setMovable(false);
    m_toolBar->setObjectName(QStringLiteral("GToolBar"));
    setThemeAwareStyleSheet(m_toolBar, toolBarStyleSheet, false);
    m_toolBar->setIconSize(QSize(24, 24));
}

GToolBar::~GToolBar()
{
    delete m_toolBar;
}

void GToolBar::addAction(QAction* action)
{
    const QString label = stripMnemonic(action->text());
    // On null the action keeps its icon text, which Qt derives from the menu text by default.
    if (!label.isNull())
        action->setIconText(label);
    m_toolBar->addAction(action);
    // The button exists only once the action is on the bar, so this lookup must follow addAction.
    if (QWidget* button = m_toolBar->widgetForAction(action))
        ToolTipIgnore::install(button);
}

void GToolBar::addSpacer(bool expanding)
{
    auto* spacer = new QWidget(m_toolBar);
    // Takes up the spare width, pushing later items towards the far end.
    if (expanding)
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    else
        spacer->setFixedWidth(50);
    m_toolBar->addWidget(spacer);
}

void GToolBar::addTo(QMainWindow* window)
{
    window->addToolBar(m_toolBar);
}

void GToolBar::setIconSize(const QSize& size)
{
    m_toolBar->setIconSize(size);
}
