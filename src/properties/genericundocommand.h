#pragma once

#include "properties/genericundocommandbase.h"

#include <typeinfo>

/// Sets a value on a target through a setter that records no undo step itself.
/// Redo applies the new value, undo the old one. A run of commands on one target
/// and setter merges into the first when each continues where the previous ended.
template<class Target, class Setter, class Value>
class GenericUndoCommand : public GenericUndoCommandBase
{
public:
    GenericUndoCommand(Target* target, Setter setter, const Value& oldValue, const Value& newValue, const QString& text,
                       int id, bool modifiesDocument)
        : GenericUndoCommandBase(text, nullptr, id, modifiesDocument)
        , m_target(target)
        , m_setter(setter)
        , m_oldValue(oldValue)
        , m_newValue(newValue)
    {
    }
    ~GenericUndoCommand() override = default;

    void undo() override { (m_target->*m_setter)(m_oldValue); }
    void redo() override { (m_target->*m_setter)(m_newValue); }

    bool mergeWith(const QUndoCommand* other) override
    {
        if (!other || typeid(*other) != typeid(GenericUndoCommand))
            return false;
        auto* o = static_cast<const GenericUndoCommand*>(other);
        // Ids are hashes and may collide; only the same target may merge.
        if (o->m_target != m_target || o->m_setter != m_setter)
            return false;
        // A change made without undo in between breaks the chain.
        if (!(o->m_oldValue == m_newValue))
            return false;
        m_newValue = o->m_newValue;
        setText(o->text());
        return true;
    }

    Target* target() const { return m_target; }
    const Value& oldValue() const { return m_oldValue; }
    const Value& newValue() const { return m_newValue; }

private:
    Target* m_target;
    Setter m_setter;
    Value m_oldValue;
    Value m_newValue;
};
