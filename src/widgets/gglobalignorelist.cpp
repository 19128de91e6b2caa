/*
 * Records dismissed warnings in two places, memory and settings, and tells listeners when the
 * record changes. A query looks in memory first and reads the settings only if that fails.
 * Additions and removals that would change nothing return without a signal. The same id may stand
 * on both lists, since neither way of adding looks at the other list.
 */
#include "widgets/gglobalignorelist.h"

#include "core/gsettings.h"

#include <QTimer>

namespace {
const QString kIgnoredWarnings = QStringLiteral("ignoredWarnings");
}

GGlobalIgnoreList* GGlobalIgnoreList::instance()
{
    static GGlobalIgnoreList list;
    return &list;
}

GGlobalIgnoreList::GGlobalIgnoreList()
    : m_resetTimer(new QTimer(this))
{
    m_resetTimer->setSingleShot(true);
    m_resetTimer->setInterval(resetIntervalMs);
    connect(m_resetTimer, &QTimer::timeout, this, &GGlobalIgnoreList::onResetTimerTimeout);
}

GGlobalIgnoreList::~GGlobalIgnoreList() = default;

bool GGlobalIgnoreList::isIgnored(const QString& id) const
{
    return m_temporary.contains(id) || storedIgnoredWarnings().contains(id);
}

void GGlobalIgnoreList::ignoreTemporarily(const QString& id)
{
    if (m_temporary.contains(id))
        return;
    m_temporary.append(id);
    // Starting a running timer restarts it, so a new id prolongs all temporary ones: with one
    // added at hour 0 and another at hour 20, both expire at hour 44.
    m_resetTimer->start();
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::ignorePermanently(const QString& id)
{
    QStringList stored = storedIgnoredWarnings();
    if (stored.contains(id))
        return;
    stored.append(id);
    storeIgnoredWarnings(stored);
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::remove(const QString& id)
{
    QStringList stored = storedIgnoredWarnings();
    // Both lists are purged before the sum is tested, so an id found on both still leads to a
    // single signal.
    const qsizetype removed = stored.removeAll(id) + m_temporary.removeAll(id);
    if (removed == 0)
        return;
    storeIgnoredWarnings(stored);
    emit ignoredWarningsChanged();
}

void GGlobalIgnoreList::clear()
{
    m_temporary.clear();
    GSettings().remove(kIgnoredWarnings);
    emit ignoredWarningsChanged();
}

QStringList GGlobalIgnoreList::storedIgnoredWarnings() const
{
    return GSettings().value(kIgnoredWarnings, QStringList()).toStringList();
}

void GGlobalIgnoreList::storeIgnoredWarnings(const QStringList& ids)
{
    GSettings().setValue(kIgnoredWarnings, ids);
}

void GGlobalIgnoreList::onResetTimerTimeout()
{
    // Neither remove nor clear stops the timer, so it can fire with nothing left to forget;
    // listeners are then not disturbed.
    if (m_temporary.isEmpty())
        return;
    m_temporary.clear();
    emit ignoredWarningsChanged();
}
