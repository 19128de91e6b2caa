#pragma once

// Clicking a link of a label or a text browser as a user does: the mouse goes over the text
// until the widget reports a link whose address holds the given part, and clicks there.

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

namespace linkclicking {

/// Brings the widget's tab to the front in every tab widget around it.
inline void showItsTabs(QWidget* widget)
{
    for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget());
        if (!tabs)
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i) == child || tabs->widget(i)->isAncestorOf(child))
                tabs->setCurrentIndex(i);
        }
    }
}

/// Shows the widget's window and lays it out now. A label or browser lays its text out for the
/// size its layout gives it: a layout request still pending when the scan begins would move
/// the link under the mouse. Waits for the window's exposure as long as a loaded machine needs,
/// not for a set time.
inline bool settle(QWidget* widget)
{
    showItsTabs(widget);
    QWidget* window = widget->window();
    window->show();
    if (!QTest::qWaitForWindowExposed(window, 60000))
        return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QLayout* layout : window->findChildren<QLayout*>())
        layout->activate();
    if (QLayout* layout = window->layout())
        layout->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return widget->isVisible() && !widget->size().isEmpty();
}

inline void moveMouse(QWidget* widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

/// Clicks the first link of the label whose address contains `part`; false when the label,
/// shown, has none there.
inline bool clickLink(QLabel* label, const QString& part)
{
    if (!settle(label))
        return false;
    QSignalSpy hovered(label, &QLabel::linkHovered);
    for (int y = 1; y < label->height(); y += 2) {
        for (int x = 1; x < label->width(); x += 2) {
            moveMouse(label, QPoint(x, y));
            if (!hovered.isEmpty() && hovered.last().value(0).toString().contains(part)) {
                QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
                return true;
            }
        }
    }
    return false;
}

/// The same for a text browser: the point over the link comes from the browser's anchorAt.
inline bool clickLink(QTextBrowser* browser, const QString& part)
{
    if (!settle(browser))
        return false;
    QWidget* viewport = browser->viewport();
    for (int y = 1; y < viewport->height(); y += 2) {
        for (int x = 1; x < viewport->width(); x += 2) {
            if (browser->anchorAt(QPoint(x, y)).contains(part)) {
                QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
                return true;
            }
        }
    }
    return false;
}

} // namespace linkclicking
