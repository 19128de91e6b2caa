#pragma once

#include "core/observer.h"

// Counts the changes an observable reports to it.
class CountingObserver : public Observer
{
public:
    int count = 0;
    void observableChanged(Observable*) override { ++count; }
};
