#pragma once

#include <QString>

class QAction;
class QMainWindow;
class QSize;
class QToolBar;
class QWidget;

/// The label of a menu text for a tool button: "Open (&O)..." gives "Open". A null string
/// when the text holds no parenthesised mnemonic.
QString stripMnemonic(const QString& text);

/// Builds the main window's tool bar: text under 24 × 24 icons, not movable, the theme's
/// tool-bar style sheet, no tool tips on its buttons. Owns its QToolBar.
class GToolBar
{
public:
    GToolBar(const QString& title, QWidget* parent);
    virtual ~GToolBar();
    GToolBar(const GToolBar&) = delete;
    GToolBar& operator=(const GToolBar&) = delete;

    void addAction(QAction* action);
    /// An empty widget between groups: expanding, or 50 pixels wide.
    void addSpacer(bool expanding);
    void addTo(QMainWindow* window);
    void setIconSize(const QSize& size);

    QToolBar* toolBar() const { return m_toolBar; }

private:
    QToolBar* m_toolBar;
};
