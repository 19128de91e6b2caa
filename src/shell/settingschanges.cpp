/*
 * Connects a callback to a signal of the application object that is looked up by name at run time.
 * A small relay object provides the slot, since a connection made from meta-methods needs a real
 * slot and cannot take a std::function.
 */
#include "shell/settingschanges.h"

#include <QCoreApplication>
#include <QMetaMethod>

namespace {

// Carries the callback; a child of the receiver, so the connection ends with it.
class SettingsChangeRelay : public QObject
{
    Q_OBJECT
public:
    SettingsChangeRelay(QObject* receiver, std::function<void()> callback)
        : QObject(receiver)
        , m_callback(std::move(callback))
    {
    }

public slots:
    void relay() { m_callback(); }

private:
    std::function<void()> m_callback;
};

} // namespace

bool connectGlobalSettingsChanged(QObject* receiver, std::function<void()> callback)
{
    QObject* application = QCoreApplication::instance();
    if (!application || !receiver)
        return false;
    const QMetaObject* meta = application->metaObject();
    // The text must be the normalized signature, without spaces or parameter names; an unknown
    // signal gives -1.
    const int signalIndex = meta->indexOfSignal("syncGlobalSettings()");
    if (signalIndex < 0)
        return false;
    auto* relay = new SettingsChangeRelay(receiver, std::move(callback));
    const QMetaMethod slot = relay->metaObject()->method(relay->metaObject()->indexOfSlot("relay()"));
    // A connection converts to false when Qt could not make it, and that becomes the caller's
    // answer.
    return bool(QObject::connect(application, meta->method(signalIndex), relay, slot));
}

#include "settingschanges.moc"
