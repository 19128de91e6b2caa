#include "widgets/busycursor.h"

#include <QApplication>
#include <QWidget>

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Painted now, not from the event loop, which the work keeps waiting: no user input can
    // reach the windows in between.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->repaint();
    }
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}
