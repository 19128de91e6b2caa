#include "core/changemanager.h"

#include "core/glogstream.h"

#include <QCoreApplication>
#include <QThread>
#include <QVarLengthArray>

#include <atomic>
#include <exception>
#include <typeinfo>

struct ChangeManagerHolder
{
    ChangeManager manager;
    ~ChangeManagerHolder();
};

namespace {

std::atomic<bool> managerDestroyed{false};

// Stale map entries are dropped once this many removals have piled up.
constexpr int compactionThreshold = 10000;

using Snapshot = QVarLengthArray<Observer*, 8>;

template<typename T>
Snapshot snapshotNewestFirst(const QList<T>& values)
{
    Snapshot snapshot;
    snapshot.reserve(values.size());
    for (auto it = values.crbegin(); it != values.crend(); ++it)
        snapshot.append(*it);
    return snapshot;
}

// The observers one delivery has called. A link that was ended and added again
// has two entries; this keeps the observer from hearing the change twice.
class CalledSet
{
public:
    bool contains(Observer* o) const
    {
        if (m_large)
            return m_set.contains(o);
        return std::find(m_small.cbegin(), m_small.cend(), o) != m_small.cend();
    }
    void insert(Observer* o)
    {
        if (!m_large && m_small.size() == m_small.capacity()) {
            m_set = QSet<Observer*>(m_small.cbegin(), m_small.cend());
            m_large = true;
        }
        if (m_large)
            m_set.insert(o);
        else
            m_small.append(o);
    }

private:
    QVarLengthArray<Observer*, 8> m_small;
    QSet<Observer*> m_set;
    bool m_large = false;
};

QByteArray typeName(const std::type_info& type)
{
    const char* name = type.name();
    if (*name == '*')
        ++name;
    return QByteArray(name);
}

// The manager has no locks: models and their notification belong to the GUI thread.
inline void assertGuiThread()
{
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "ChangeManager", "used outside the GUI thread");
}

} // namespace

ChangeManagerHolder::~ChangeManagerHolder()
{
    managerDestroyed.store(true);
}

ChangeManager* ChangeManager::instance()
{
    if (managerDestroyed.load(std::memory_order_relaxed))
        return nullptr;
    static ChangeManagerHolder holder;
    return &holder.manager;
}

ChangeManager::ChangeManager() = default;

ChangeManager::~ChangeManager() = default;

void ChangeManager::addLink(Observer* observer, Observable* observable)
{
    assertGuiThread();
    const Link link(observer, observable);
    if (m_links.contains(link))
        return;
    m_observersOf[observable].append(observer);
    m_observablesOf[observer].append(observable);
    m_links.insert(link);
}

void ChangeManager::removeLink(Observer* observer, Observable* observable)
{
    m_links.remove(Link(observer, observable));
    ++m_removedLinkCount;
}

void ChangeManager::removeObserver(Observer* observer)
{
    const auto it = m_observablesOf.constFind(observer);
    if (it == m_observablesOf.constEnd())
        return;
    for (Observable* observable : it.value()) {
        m_links.remove(Link(observer, observable));
        ++m_removedLinkCount;
    }
}

void ChangeManager::notifyChanged(Observable* observable)
{
    assertGuiThread();
    if (m_bulkDepth != 0) {
        m_pendingList.append(observable);
        m_pendingSet.insert(observable);
        return;
    }
    if (m_observersOf.isEmpty())
        return;
    const auto it = m_observersOf.constFind(observable);
    if (it == m_observersOf.constEnd())
        return;

    // Callbacks may add or end links and destroy objects: each observer is tested
    // at its turn against the state as it is then.
    const Snapshot snapshot = snapshotNewestFirst(it.value());
    CalledSet called;
    for (Observer* observer : snapshot) {
        if (!m_links.contains(Link(observer, observable)) || called.contains(observer) || m_skipped.contains(observer))
            continue;
        called.insert(observer);
        observer->observableChanged(observable);
    }
}

void ChangeManager::observableDestroyed(Observable* observable)
{
    m_pendingSet.remove(observable);

    const auto it = m_observersOf.constFind(observable);
    if (it == m_observersOf.constEnd())
        return;
    const Snapshot snapshot = snapshotNewestFirst(it.value());
    CalledSet called;
    for (Observer* observer : snapshot) {
        if (!m_links.contains(Link(observer, observable)) || called.contains(observer))
            continue;
        called.insert(observer);
        observer->observableDestroyed(observable);
    }

    // Read anew: the callbacks may have added links.
    const auto again = m_observersOf.constFind(observable);
    if (again == m_observersOf.constEnd())
        return;
    for (Observer* observer : again.value()) {
        m_links.remove(Link(observer, observable));
        ++m_removedLinkCount;
    }
}

void ChangeManager::beginBulkOperation()
{
    assertGuiThread();
    ++m_bulkDepth;
}

namespace {

/// The queued observables still pending, each once, at the place of its last change.
QList<Observable*> lastChangeOrder(const QList<Observable*>& queued, const QSet<Observable*>& pending)
{
    QList<Observable*> order;
    QSet<Observable*> taken;
    for (auto it = queued.crbegin(); it != queued.crend(); ++it) {
        Observable* observable = *it;
        if (pending.contains(observable) && !taken.contains(observable)) {
            taken.insert(observable);
            order.append(observable);
        }
    }
    std::reverse(order.begin(), order.end());
    return order;
}

} // namespace

void ChangeManager::endBulkOperation()
{
    if (m_removedLinkCount > compactionThreshold) {
        compact();
        m_removedLinkCount = 0;
    }

    if (m_bulkDepth <= 0) {
        // An unpaired end would leave the depth negative, and every later change
        // would be queued for good; stay at 0 and leave a trace of the culprit.
        m_bulkDepth = 0;
        gLog("ChangeManager", CRIT) << "endBulkOperation without a matching beginBulkOperation ignored";
        return;
    }
    if (--m_bulkDepth != 0)
        return;

    // Each observable once, at the place of its last change; destroyed ones are gone.
    // The list is taken out of the queue: a callback that opens and closes a bulk
    // operation of its own then delivers only what it queued itself. Were the whole
    // queue delivered again, an observer that reacts with a bulk operation would be
    // called again and again until the stack runs out.
    const QList<Observable*> order = lastChangeOrder(std::exchange(m_pendingList, {}), m_pendingSet);

    struct DispatchScope
    {
        ChangeManager* self;
        const QList<Observable*>& order;
        qsizetype next = 0;
        const int exceptionsAtStart = std::uncaught_exceptions();

        DispatchScope(ChangeManager* self, const QList<Observable*>& order)
            : self(self)
            , order(order)
        {
            ++self->m_dispatchDepth;
        }
        ~DispatchScope()
        {
            if (std::uncaught_exceptions() > exceptionsAtStart) {
                // A callback threw: what was not delivered yet (the observable whose
                // delivery broke off included) waits for the next end of a bulk operation.
                QList<Observable*> rest;
                for (qsizetype i = next; i < order.size(); ++i) {
                    if (self->m_pendingSet.contains(order.at(i)))
                        rest.append(order.at(i));
                }
                self->m_pendingList = rest + self->m_pendingList;
            }
            if (self->m_dispatchDepth > 0) // reset() from a callback leaves it at 0
                --self->m_dispatchDepth;
            if (self->m_dispatchDepth != 0)
                return;
            // What a callback queued in a bulk operation that it still holds open
            // belongs to that operation and stays queued. Skip requests end here,
            // also when a callback threw.
            QSet<Observable*> stillQueued;
            for (Observable* observable : std::as_const(self->m_pendingList)) {
                if (self->m_pendingSet.contains(observable))
                    stillQueued.insert(observable);
            }
            self->m_pendingSet = std::move(stillQueued);
            self->m_skipped.clear();
        }
    } scope(this, order);

    for (; scope.next < order.size(); ++scope.next) {
        if (m_pendingSet.isEmpty())
            break;
        Observable* observable = order.at(scope.next);
        if (m_pendingSet.contains(observable))
            notifyChanged(observable);
    }
}

void ChangeManager::skipUntilDispatchEnds(Observer* observer)
{
    // Only a running dispatch clears the skip set; outside one (changes may stay
    // queued after a callback threw) a request would silence the observer for the
    // whole of the next dispatch.
    if (m_dispatchDepth == 0 || m_pendingSet.isEmpty())
        return;
    m_skipped.insert(observer);
}

void ChangeManager::compact()
{
    for (auto it = m_observablesOf.begin(); it != m_observablesOf.end();) {
        Observer* observer = it.key();
        it.value().removeIf([&](Observable* observable) { return !m_links.contains(Link(observer, observable)); });
        it = it.value().isEmpty() ? m_observablesOf.erase(it) : std::next(it);
    }
    for (auto it = m_observersOf.begin(); it != m_observersOf.end();) {
        Observable* observable = it.key();
        it.value().removeIf([&](Observer* observer) { return !m_links.contains(Link(observer, observable)); });
        it = it.value().isEmpty() ? m_observersOf.erase(it) : std::next(it);
    }
}

void ChangeManager::reset()
{
    m_observersOf.clear();
    m_observablesOf.clear();
    m_links.clear();
    m_removedLinkCount = 0;
    m_bulkDepth = 0;
    m_pendingList.clear();
    m_pendingSet.clear();
    m_skipped.clear();
    m_dispatchDepth = 0;
}

namespace {

constexpr int thresholds[] = {2, 10, 1000, 10000, 50000, 100000};
constexpr int largeCount = 100;

// One side of the statistics: for each object of that side, how many of its map
// entries are live links and how many are stale.
template<typename Key, typename Value, typename IsLive>
void dumpSide(const QSet<Key*>& objects, const QHash<Key*, QList<Value*>>& entries, IsLive isLive, const char* plural,
              const char* otherPlural, const char* withAtLeast, const char* largeLabel)
{
    int counts[std::size(thresholds)] = {};
    QSet<QByteArray> largeNames;
    int deleted = 0;
    for (Key* object : objects) {
        int live = 0;
        for (Value* other : entries.value(object)) {
            if (isLive(object, other))
                ++live;
            else
                ++deleted;
        }
        for (size_t i = 0; i < std::size(thresholds); ++i) {
            if (live >= thresholds[i])
                ++counts[i];
        }
        if (live >= largeCount)
            largeNames.insert(typeName(typeid(*object)));
    }

    gLog("ChangeManager", WARN) << int(objects.size()) << plural;
    for (size_t i = 0; i < std::size(thresholds); ++i)
        gLog("ChangeManager", WARN) << counts[i] << withAtLeast << thresholds[i] << otherPlural;
    const QList<QByteArray> names(largeNames.cbegin(), largeNames.cend());
    gLog("ChangeManager", WARN) << largeLabel << QString::fromUtf8(names.join(", "));
    gLog("ChangeManager", WARN) << "deleted entries:" << deleted;
}

} // namespace

void ChangeManager::dumpStatistics()
{
    QSet<Observable*> observables;
    QSet<Observer*> observers;
    for (const Link& link : std::as_const(m_links)) {
        observers.insert(link.first);
        observables.insert(link.second);
    }

    dumpSide(
        observables, m_observersOf, [this](Observable* o, Observer* w) { return m_links.contains(Link(w, o)); },
        "observables", "observers", "observables with at least", "large observables:");
    dumpSide(
        observers, m_observablesOf, [this](Observer* w, Observable* o) { return m_links.contains(Link(w, o)); },
        "observers", "observables", "observers with at least", "large observers:");
    gLog("ChangeManager", WARN);
}
