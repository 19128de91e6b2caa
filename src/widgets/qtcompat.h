#pragma once

// Stand-ins for Qt API newer than the Qt 6.4 this program is built with. Code that would
// use the newer call uses the helper here instead, so the switch is made in one place.

#include <QCheckBox>
#include <QObject>

namespace QtCompat {

/// Calls `fn(Qt::CheckState)` whenever the box's check state changes: what
/// `QCheckBox::checkStateChanged` (Qt 6.7) does, built on `stateChanged(int)`.
template<typename Fn>
QMetaObject::Connection onCheckStateChanged(QCheckBox* box, const QObject* context, Fn fn)
{
    return QObject::connect(box, &QCheckBox::stateChanged, context,
                            [fn](int state) { fn(static_cast<Qt::CheckState>(state)); });
}

} // namespace QtCompat
