#pragma once

class Observable;

/// Base of every object that is told of changes. Links live in the ChangeManager;
/// destroying an observer ends all of its links.
class Observer
{
public:
    Observer() = default;
    Observer(const Observer&) { }
    Observer& operator=(const Observer&) { return *this; }
    virtual ~Observer();

    /// Called when an observed object changed (at once, or once at the end of a bulk operation).
    virtual void observableChanged(Observable* observable);
    /// Called while an observed object is being destroyed; use the pointer only as a key.
    virtual void observableDestroyed(Observable* observable);

    /// From inside observableChanged: pass this observer over until the current
    /// dispatch of queued changes ends. Does nothing when no change is queued.
    void skipUntilDispatchEnds();
};
