#pragma once

#include <QFlags>

/// Flags of a static struct's member declaration.
enum class PropertyFieldFlag : quint32 {
    /// Derived on load; the PTF writer leaves it out when it omits default values.
    Transient = 0x1,
};
Q_DECLARE_FLAGS(PropertyFieldFlags, PropertyFieldFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(PropertyFieldFlags)
