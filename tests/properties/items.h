#pragma once

// Small list items for the property tests: a keyed text whose key is its value, and
// one that reports its destruction.

#include "properties/propertystring.h"

#include <QStringList>

class KeyedItem : public PropertyString
{
public:
    KeyedItem(GProject* project, const QString& key, int tag = 0)
        : PropertyString(project, key)
        , tag(tag)
    {
    }
    QString sortKey() const override { return value(); }
    bool sortsBefore(const QString& key) const override
    {
        ++comparisons;
        return PropertyString::sortsBefore(key);
    }

    int tag;
    static inline int comparisons = 0;
};

class TrackedItem : public PropertyString
{
public:
    TrackedItem(GProject* project, const QString& name, QStringList* log)
        : PropertyString(project, name)
        , m_log(log)
    {
    }
    ~TrackedItem() override { m_log->append(value()); }

private:
    QStringList* m_log;
};
