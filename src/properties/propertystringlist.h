/*
 * Holds a whole list of texts as one value: changing a single entry means setting, and undoing,
 * the complete list.
 */
#pragma once

#include "properties/propertyt.h"

#include <QList>
#include <QString>

/// A list of texts.
class PropertyStringList : public PropertyT<QList<QString>>
{
public:
    explicit PropertyStringList(GProject* project, const QList<QString>& value = QList<QString>());
    ~PropertyStringList() override;

    void accept(PropertyVisitor* visitor) override;

    int count() const { return int(m_value.size()); }
};
