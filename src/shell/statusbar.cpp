/*
 * Shows the document's status, a busy spinner and two buttons that switch panels. The buttons hold
 * no state of their own: a click toggles the bound action, and the action's enabled state flows
 * back to the button. Until bindToggleActions is called, clicking them has no effect.
 */
#include "shell/statusbar.h"

#include "shell/themestylesheets.h"
#include "widgets/gspinner.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton* createToggleButton(QWidget* parent, const QString& icon, const QString& toolTip)
{
    auto* button = new QPushButton(parent);
    button->setIcon(createSvgIcon(icon));
    setThemeAwareStyleSheet(button, &statusBarButtonStyleSheet);
    button->setToolTip(toolTip);
    // A click leaves the keyboard focus where it was, for example in a text being edited.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void followEnabledState(QPushButton* button, QAction* action)
{
    // Sets the starting state by hand, because the changed signal reports only later changes.
    button->setEnabled(action->isEnabled());
    // The button is the connection's context and the action its sender, so the connection ends
    // when either is destroyed and the lambda does not touch a dead object.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    QObject::connect(button, &QPushButton::clicked, action, &QAction::toggle);
}

} // namespace

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    m_statusIconLabel = new QLabel(this);
    m_statusTextLabel = new QLabel(this);
    m_busySpinner = new GSpinner(this);
    m_machineTranslationButton =
        createToggleButton(this, IconPaths::SmallMachineTranslation, tr("Show machine translations"));
    m_similarPhrasesButton = createToggleButton(this, IconPaths::SmallSimilarPhrase, tr("Show similar phrases"));
    setThemeAwareStyleSheet(this, &statusBarStyleSheet);

    // Permanent widgets sit at the right end in the order they are added, and temporary status
    // messages do not cover them.
    addPermanentWidget(m_statusIconLabel);
    addPermanentWidget(m_statusTextLabel);
    addPermanentWidget(m_busySpinner);
    addPermanentWidget(m_similarPhrasesButton);
    addPermanentWidget(m_machineTranslationButton);

    m_busySpinner->stop();
    m_busySpinner->hide();
}

StatusBar::~StatusBar() = default;

void StatusBar::bindToggleActions(QAction* machineTranslations, QAction* similarPhrases)
{
    followEnabledState(m_machineTranslationButton, machineTranslations);
    followEnabledState(m_similarPhrasesButton, similarPhrases);
}

void StatusBar::setStatus(const QString& text, const QIcon& icon, const QString& toolTip)
{
    m_statusTextLabel->setText(text);
    m_statusTextLabel->setToolTip(toolTip);
    // The icon itself is kept, not just its pixmap, so that refreshStatusIcon can render it again
    // without a new status.
    m_statusIcon = icon;
    refreshStatusIcon();
}

void StatusBar::refreshStatusIcon()
{
    m_statusIconLabel->setPixmap(m_statusIcon.pixmap(16, 16, QIcon::Normal, QIcon::Off));
}

// Calls are not counted: a single false ends the busy display however many times true was passed
// before.
void StatusBar::setBusy(bool busy)
{
    if (busy) {
        m_busySpinner->start();
        m_busySpinner->show();
    } else {
        m_busySpinner->stop();
        m_busySpinner->hide();
    }
}
