#pragma once

#include "properties/propertyfieldflag.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>

class Property;
class PropertyStructStatic;

/// The member table of one static struct class, shared by all its instances. Built
/// once from the base class's table and the class's own entries, never changed.
class PropertyStructSchema
{
public:
    struct Entry
    {
        QString name;
        PropertyFieldFlags flags;
        std::function<Property*(PropertyStructStatic*)> accessor;
    };

    /// base may be null for a class that derives directly from PropertyStructStatic.
    PropertyStructSchema(const PropertyStructSchema* base, const QList<Entry>& declaredFields);

    const PropertyStructSchema* base() const { return m_base; }
    const QList<Entry>& declaredFields() const { return m_declaredFields; }
    /// The base's fields first, then the class's own, each in declaration order.
    const QList<Entry>& fields() const { return m_fields; }
    const QStringList& names() const { return m_names; }
    /// Position of the member in fields(), or -1. A name declared again by a derived
    /// class finds the derived entry.
    int indexOf(const QString& name) const { return m_index.value(name, -1); }
    /// The same, looking from the position hint on first: a reader that meets the members
    /// in their order (some left out) finds each with a few comparisons instead of a hash.
    int indexOf(const QString& name, int hint) const
    {
        if (m_namesUnique) {
            for (qsizetype i = std::max(hint, 0); i < m_fields.size(); ++i) {
                if (m_fields[i].name == name)
                    return int(i);
            }
        }
        return indexOf(name);
    }
    bool isEmpty() const { return m_index.isEmpty(); }

private:
    const PropertyStructSchema* m_base;
    QList<Entry> m_declaredFields;
    QList<Entry> m_fields;
    QHash<QString, int> m_index;
    /// No derived class declares a name again: the first field of a name is the one.
    bool m_namesUnique = true;
    QStringList m_names;
};
