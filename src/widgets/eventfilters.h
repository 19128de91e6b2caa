#pragma once

#include <QObject>

class QWidget;

/// Keeps wheel and/or shortcut-override events away from a widget, unaccepted, so a wheel
/// scrolls the surrounding area and an application shortcut wins over the widget's own keys.
class EventEater : public QObject
{
public:
    ~EventEater() override;
    static void eatWheelEvents(QObject* watched);
    static void eatShortcutOverride(QObject* watched);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EventEater(QObject* parent, bool wheel, bool shortcutOverride);
    bool m_swallowWheel;
    bool m_swallowShortcutOverride;
};

/// Shows a widget's tool tip as soon as the mouse enters it. `install` covers the widget
/// and every widget below it at the time of the call.
class ToolTipOnEnter : public QObject
{
public:
    ~ToolTipOnEnter() override;
    static void install(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToolTipOnEnter(QObject* parent);
};

/// Suppresses a widget's tool tip. `install` covers the widget and every widget below it
/// at the time of the call.
class ToolTipIgnore : public QObject
{
public:
    ~ToolTipIgnore() override;
    static void install(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToolTipIgnore(QObject* parent);
};
