#pragma once

#include "properties/genericundocommand.h"
#include "properties/property.h"

/// A property that holds one value of type T. setValue records the change on the
/// project's undo stack; setValueWithoutUndo is for readers and the undo commands.
/// Both do nothing when given the value already held (T's own equality).
template<class T>
class PropertyT : public Property
{
public:
    using ValueType = T;
    using Setter = void (PropertyT<T>::*)(const T&);
    using UndoCommand = GenericUndoCommand<PropertyT<T>, Setter, T>;

    PropertyT(GProject* project, const T& value)
        : Property(project)
        , m_value(value)
    {
    }
    ~PropertyT() override = default;

    T value() const { return m_value; }
    /// The value without a copy, for comparisons in loops over many properties.
    const T& valueRef() const { return m_value; }

    void setValueWithoutUndo(const T& value)
    {
        if (m_value == value)
            return;
        m_value = value;
        notifyChanged();
    }

    /// Puts the value in place as it is given: no comparison, no notification. For an owner
    /// that kept the value elsewhere until it made the property.
    void assignQuietly(const T& value) { m_value = value; }

    /// Undoable; consecutive changes of this property merge into one undo step.
    virtual void setValue(const T& value, const QString& undoText)
    {
        if (m_value == value)
            return;
        pushUndoCommand(
            new UndoCommand(this, &PropertyT<T>::setValueWithoutUndo, m_value, value, undoText, undoId(), true));
    }

    bool valueEquals(const Property& other) const override
    {
        auto* o = dynamic_cast<const PropertyT<T>*>(&other);
        return o && m_value == o->m_value;
    }

protected:
    T m_value;
};
