/*
 * Changes how widgets treat wheel, shortcut and tool tip events through event filters, without
 * subclassing the widgets. The static functions create the filters, and each filter is a child of
 * the object it watches, so it is destroyed along with it and callers have nothing to keep.
 */
#include "widgets/eventfilters.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace {
template<typename Filter, typename Make>
void installOnTree(QWidget* widget, Make make)
{
    // A widget's filter does not see the events of its children, so every widget in the tree gets
    // one of its own.
    widget->installEventFilter(make(widget));
    // `findChildren` searches recursively by default, so deeper descendants are covered as well.
    const QList<QWidget*> children = widget->findChildren<QWidget*>();
    for (QWidget* child : children)
        child->installEventFilter(make(child));
}
} // namespace

EventEater::EventEater(QObject* parent, bool wheel, bool shortcutOverride)
    : QObject(parent)
    , m_swallowWheel(wheel)
    , m_swallowShortcutOverride(shortcutOverride)
{
}

EventEater::~EventEater() = default;

void EventEater::eatWheelEvents(QObject* watched)
{
    // Every call adds another filter; calling both functions on one object leaves two filters that
    // work independently.
    watched->installEventFilter(new EventEater(watched, true, false));
}

void EventEater::eatShortcutOverride(QObject* watched)
{
    watched->installEventFilter(new EventEater(watched, false, true));
}

bool EventEater::eventFilter(QObject* watched, QEvent* event)
{
    if ((m_swallowWheel && event->type() == QEvent::Wheel)
        || (m_swallowShortcutOverride && event->type() == QEvent::ShortcutOverride)) {
        // Unaccepted, so that Qt offers a wheel to the parent and lets the shortcut fire.
        event->ignore();
        // True keeps the event from the watched object, whose own handler would otherwise act on
        // it and could accept it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

ToolTipOnEnter::ToolTipOnEnter(QObject* parent)
    : QObject(parent)
{
}

ToolTipOnEnter::~ToolTipOnEnter() = default;

void ToolTipOnEnter::install(QWidget* widget)
{
    installOnTree<ToolTipOnEnter>(widget, [](QWidget* w) { return new ToolTipOnEnter(w); });
}

bool ToolTipOnEnter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        // An empty tool tip text hides a tip that is still showing; -1 lets Qt choose the display
        // time from the text length.
        if (auto* widget = qobject_cast<QWidget*>(watched))
            QToolTip::showText(QCursor::pos(), widget->toolTip(), widget, QRect(), -1);
    }
    // The enter event is passed on, so the widget's hover handling still works.
    return QObject::eventFilter(watched, event);
}

ToolTipIgnore::ToolTipIgnore(QObject* parent)
    : QObject(parent)
{
}

ToolTipIgnore::~ToolTipIgnore() = default;

void ToolTipIgnore::install(QWidget* widget)
{
    installOnTree<ToolTipIgnore>(widget, [](QWidget* w) { return new ToolTipIgnore(w); });
}

bool ToolTipIgnore::eventFilter(QObject*, QEvent* event)
{
    // Only the tool tip request is stopped; for every other event false lets it continue to the
    // widget.
    return event->type() == QEvent::ToolTip;
}
