#pragma once

// Counts the change notifications each observed property receives.

#include "core/observable.h"
#include "core/observer.h"

#include <QHash>
#include <functional>

class ChangeCounter : public Observer
{
public:
    void watch(Observable* o) { o->addObserver(this); }
    int count(Observable* o) const { return m_counts.value(o); }
    int total() const
    {
        int n = 0;
        for (int c : m_counts)
            n += c;
        return n;
    }
    void reset() { m_counts.clear(); }

    /// Runs on every notification, after counting.
    std::function<void(Observable*)> onChange;

    void observableChanged(Observable* o) override
    {
        ++m_counts[o];
        if (onChange)
            onChange(o);
    }

private:
    QHash<Observable*, int> m_counts;
};
