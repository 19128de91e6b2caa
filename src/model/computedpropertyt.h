#pragma once

#include "core/observer.h"
#include "properties/property.h"

/// A member whose value is derived from other model objects. It is never saved,
/// compared, visited, cloned or undone. Set up by its first value() call, it observes
/// what it depends on, recomputes at once when one of those changes and tells its own
/// observers only when the value really changed.
template<class T>
class ComputedPropertyT : public Property, public Observer
{
public:
    ComputedPropertyT(GProject* project, const QString& memberName)
        : Property(project)
    {
        Q_UNUSED(memberName);
    }
    ~ComputedPropertyT() override = default;

    T value()
    {
        if (m_needsSetup) {
            m_needsSetup = false;
            observe();
        }
        if (!m_valid) {
            m_value = compute();
            m_valid = true;
        }
        return m_value;
    }

    /// Whether value() was asked, so that the value is kept and followed.
    bool isFollowed() const { return !m_needsSetup; }

    void accept(PropertyVisitor*) override { }
    bool valueEquals(const Property& other) const override
    {
        auto* o = dynamic_cast<const ComputedPropertyT<T>*>(&other);
        if (!o)
            return false;
        return const_cast<ComputedPropertyT<T>*>(this)->value() == const_cast<ComputedPropertyT<T>*>(o)->value();
    }
    bool isComparable() const override { return false; }
    bool isSaved() const override { return false; }

    void observableChanged(Observable* observable) override { observedChanged(observable); }

    virtual void observedChanged(Observable* observable)
    {
        updateObservations(observable);
        const T old = m_value;
        m_value = compute();
        m_valid = true;
        if (!(old == m_value))
            notifyChanged();
    }

protected:
    virtual void observe() = 0;
    virtual void updateObservations(Observable* changed) = 0;
    virtual T compute() = 0;

private:
    T m_value = T();
    bool m_needsSetup = true;
    bool m_valid = false;
};
