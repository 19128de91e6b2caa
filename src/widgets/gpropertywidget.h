#pragma once

#include <QByteArray>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QVariant>

/// Mix-in that binds a kit input to a named Qt property of another object: on binding the
/// input shows the property's value and follows its notify signal through one of its slots;
/// the input writes the user's changes back itself (`boundObject`, `propertyName`).
///
/// Inherited after the widget's Qt base (and after a `GPluggableValidator`); the widget names
/// it in `Q_INTERFACES(GPropertyWidget)`, so `qobject_cast<GPropertyWidget*>` finds it.
class GPropertyWidget
{
public:
    /// Binds to `propertyName` of `object` (a live object). With `bindingOnly` the binding
    /// is only recorded: user changes are written, but the current value is not shown and
    /// notifications are not followed.
    virtual void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) = 0;

protected:
    GPropertyWidget();
    ~GPropertyWidget();

    /// Records the binding; unless `bindingOnly`, passes the property's value, taken as T
    /// (T's default when it does not convert), to the receiver's slot and connects the
    /// property's notify signal to it (once). `slotSignature` is normalised, without a
    /// prefix code ("setValue(QString)"). A missing slot, a property without notify signal
    /// or arguments that do not fit are logged as critical, never raised.
    template<typename T>
    void connectPropertyToSlot(QObject* object, const char* propertyName, QObject* receiver, const char* slotSignature,
                               bool bindingOnly)
    {
        boundObject = object;
        this->propertyName = QByteArray(propertyName);
        if (bindingOnly)
            return;
        const QVariant stored = object ? object->property(propertyName) : QVariant();
        const T value = stored.value<T>();
        const QMetaMethod slot = findSlot(receiver, slotSignature);
        if (slot.isValid())
            slot.invoke(receiver, Qt::AutoConnection, QGenericArgument(QMetaType::fromType<T>().name(), &value));
        connectNotifySignal(object, propertyName, receiver, slotSignature);
    }

    /// The bound object; null while unbound or once it is destroyed.
    QPointer<QObject> boundObject;
    /// The bound property's name (a copy; null while unbound).
    QByteArray propertyName;

private:
    static QMetaMethod findSlot(QObject* receiver, const char* slotSignature);
    static void connectNotifySignal(QObject* object, const char* propertyName, QObject* receiver,
                                    const char* slotSignature);
};

Q_DECLARE_INTERFACE(GPropertyWidget, "GPropertyWidget")
