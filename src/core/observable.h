#pragma once

class Observer;

/// Base of every object that announces changes. An observable that never had an
/// observer costs one flag test per change and nothing at destruction.
class Observable
{
public:
    Observable() = default;
    // A copy has no observers of its own.
    Observable(const Observable&) { }
    Observable& operator=(const Observable&) { return *this; }
    virtual ~Observable();

    void addObserver(Observer* observer);
    void removeObserver(Observer* observer);
    /// Tells the observers that this object changed; derived classes call it after each change.
    void notifyChanged();

private:
    // Set by the first observer and never cleared.
    bool m_observed = false;
};
