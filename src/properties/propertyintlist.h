/*
 * Declares a property whose value is a whole list of integers, held and replaced as one value.
 */
#pragma once

#include "properties/propertyt.h"

#include <QList>

/// A list of integers.
class PropertyIntList : public PropertyT<QList<int>>
{
public:
    explicit PropertyIntList(GProject* project, const QList<int>& value = QList<int>());
    ~PropertyIntList() override;

    void accept(PropertyVisitor* visitor) override;

    int count() const { return int(m_value.size()); }
};
