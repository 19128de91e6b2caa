#pragma once

#include "core/observable.h"
#include "core/observer.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <utility>

/// The process-wide router between observables and observers (GUI thread only).
/// A change reaches the observers at once, or, while a bulk operation is open,
/// once per changed observable when the outermost bulk operation ends, in the
/// order of the observables' last changes.
class ChangeManager
{
public:
    /// The one manager, created on first use; null once it has been destroyed at exit.
    static ChangeManager* instance();

    virtual ~ChangeManager();

    void addLink(Observer* observer, Observable* observable);
    void removeLink(Observer* observer, Observable* observable);
    void removeObserver(Observer* observer);

    void notifyChanged(Observable* observable);
    void observableDestroyed(Observable* observable);

    /// Bulk operations nest; calls must pair up, also when the bracketed work throws.
    void beginBulkOperation();
    void endBulkOperation();

    void skipUntilDispatchEnds(Observer* observer);

    /// Writes counts of the link tables to the log (facility "ChangeManager", WARN).
    void dumpStatistics();

    /// Forgets everything, calling no observer.
    void reset();

private:
    ChangeManager();
    ChangeManager(const ChangeManager&) = delete;
    ChangeManager& operator=(const ChangeManager&) = delete;
    friend struct ChangeManagerHolder;

    using Link = std::pair<Observer*, Observable*>;

    void compact();

    // Values of one key are kept oldest first; delivery walks them newest first.
    // Entries whose pair is not in m_links are stale and ignored until compaction.
    QHash<Observable*, QList<Observer*>> m_observersOf;
    QHash<Observer*, QList<Observable*>> m_observablesOf;
    QSet<Link> m_links;
    int m_removedLinkCount = 0;
    int m_bulkDepth = 0;
    QList<Observable*> m_pendingList;
    QSet<Observable*> m_pendingSet;
    QSet<Observer*> m_skipped;
    // Nesting of dispatches at the end of bulk operations (callbacks may open and close their own).
    int m_dispatchDepth = 0;
};
