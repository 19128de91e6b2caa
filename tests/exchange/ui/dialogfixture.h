#pragma once

// What the tests of the exchange commands share besides the acting answerer: the usage
// events sent, the windows shown, and the widgets of a dialog by name.

#include "core/metrics.h"
#include "support/actinganswerer.h"

#include <QApplication>
#include <QJsonObject>
#include <QWidget>

/// The usage events sent while it lives.
class UsageEvents : public QObject
{
public:
    QList<QPair<QString, QJsonObject>> events;

    UsageEvents()
    {
        connect(Metrics::instance(), &Metrics::threadSafeSubmit, this,
                [this](const QString& event, const QJsonObject& properties) {
                    if (!event.isEmpty())
                        events.append({event, properties});
                });
    }

    QStringList names() const
    {
        QStringList list;
        for (const auto& event : events)
            list << event.first;
        return list;
    }
};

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
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow())
            names << watched->objectName();
        return false;
    }
};

template<class T>
T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}
