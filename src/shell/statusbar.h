#pragma once

#include <QIcon>
#include <QStatusBar>

class GSpinner;
class QAction;
class QLabel;
class QPushButton;

/// The main window's status bar: an icon and a text, a busy indicator, and two toggle
/// buttons (similar phrases, machine translations) bound to the window's panel actions.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    /// A click toggles the action; each button follows its action's enabled state.
    void bindToggleActions(QAction* machineTranslations, QAction* similarPhrases);
    void setStatus(const QString& text, const QIcon& icon, const QString& toolTip);
    void refreshStatusIcon();
    void setBusy(bool busy);

    QLabel* statusTextLabel() const { return m_statusTextLabel; }
    QLabel* statusIconLabel() const { return m_statusIconLabel; }
    GSpinner* busySpinner() const { return m_busySpinner; }
    QPushButton* machineTranslationButton() const { return m_machineTranslationButton; }
    QPushButton* similarPhrasesButton() const { return m_similarPhrasesButton; }

private:
    QLabel* m_statusTextLabel = nullptr;
    QLabel* m_statusIconLabel = nullptr;
    QIcon m_statusIcon;
    GSpinner* m_busySpinner = nullptr;
    QPushButton* m_machineTranslationButton = nullptr;
    QPushButton* m_similarPhrasesButton = nullptr;
};
