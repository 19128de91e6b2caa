#pragma once

#include "properties/propertyt.h"

#include <QSharedPointer>

class PropertyDescriptionReference;
class PropertyPreset;

/// Refers to a preset of one preset type: a named preset of the project's collection,
/// shared with every other reference to it, or an unnamed private preset of its own.
/// Never null. Two references are equal when they hold the same preset object.
class PropertyReference : public PropertyT<QSharedPointer<PropertyPreset>>
{
public:
    /// Starts with a new unnamed preset of the description's preset type.
    PropertyReference(GProject* project, PropertyDescriptionReference* description);
    ~PropertyReference() override;

    void accept(PropertyVisitor* visitor) override;
    /// References are always written, never compared against a prototype.
    bool isComparable() const override;

    /// Refuses null and a preset of another type (the very same type description).
    void setValue(const QSharedPointer<PropertyPreset>& preset, const QString& undoText) override;

    PropertyDescriptionReference* description() const { return m_description; }

private:
    PropertyDescriptionReference* m_description;
};
