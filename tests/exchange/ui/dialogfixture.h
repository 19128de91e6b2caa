#pragma once

// What the tests of the exchange commands share besides the acting answerer: the usage
// events sent, the windows shown, and the widgets of a dialog by name.

#include "core/metrics.h"
#include "support/actinganswerer.h"
#include "support/usageevents.h"

#include <QApplication>
#include <QJsonObject>
#include <QWidget>

/// The object names of the widgets shown while it lives, in order.
class ShownWidgets : public QObject
{
public:
    QStringList names;
    ShownWidgets() { qApp->installEventFilter(this); }
    ~ShownWidgets() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            names << watched->objectName();
        return false;
    }
};

template<class T>
T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}
