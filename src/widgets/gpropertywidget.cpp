/*
 * Looks up a property's notify signal and a receiver's slot by name at run time and connects them.
 * A failed lookup gives an invalid QMetaMethod, which is checked in one place before connecting.
 */
#include "widgets/gpropertywidget.h"

#include "core/glogstream.h"

#include <QMetaProperty>

GPropertyWidget::GPropertyWidget() = default;
GPropertyWidget::~GPropertyWidget() = default;

QMetaMethod GPropertyWidget::findSlot(QObject* receiver, const char* slotSignature)
{
    if (!receiver || !slotSignature)
        return QMetaMethod();
    const QMetaObject* meta = receiver->metaObject();
    const int index = meta->indexOfSlot(slotSignature);
    return index < 0 ? QMetaMethod() : meta->method(index);
}

void GPropertyWidget::connectNotifySignal(QObject* object, const char* propertyName, QObject* receiver,
                                          const char* slotSignature)
{
    QMetaMethod notify;
    if (object) {
        const QMetaObject* meta = object->metaObject();
        const int index = meta->indexOfProperty(propertyName);
        if (index >= 0)
            notify = meta->property(index).notifySignal();
    }
    const QMetaMethod slot = findSlot(receiver, slotSignature);
    // The slot may take fewer arguments than the signal sends, but not more: a notify signal
    // without arguments cannot feed setValue(QString).
    if (!notify.isValid() || !slot.isValid() || !QMetaObject::checkConnectArgs(notify, slot)) {
        gLog("void connectPropertyToSlot(QObject*, const char*, QObject*, const char*)", CRIT)
            << "connection to property " << propertyName << " failed.";
        return;
    }
    // Binding the same pair again adds no second connection, so the slot runs once per change.
    QObject::connect(object, notify, receiver, slot, Qt::UniqueConnection);
}
