/*
 * Sends reads, writes and removals either to the object's own QSettings or to one table shared by
 * the process, choosing anew at each call by an atomic flag. QSettings applies open groups itself;
 * for the table, m_groups records them and fullKey() joins them to the key. setInMemoryMode()
 * switches between the two and fills or drops the table.
 */
#include "core/gsettingsbase.h"

#include <QHash>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QSettings>

#include <atomic>

namespace {

struct SharedState
{
    QRecursiveMutex mutex;
    QString settingsFile;
    // Read without the mutex to choose the store, hence atomic. The table and the file path are
    // accessed under the mutex.
    std::atomic<bool> inMemory{false};
    QHash<QString, QVariant> table;
};

SharedState& shared()
{
    // Built on first use, which C++ makes thread-safe, so it is ready even for a store object
    // constructed during static initialisation.
    static SharedState state;
    return state;
}

} // namespace

GSettingsBase::GSettingsBase()
{
    SharedState& s = shared();
    QString path;
    {
        // The path is copied out under the lock, so the QSettings object is made without holding
        // it.
        QMutexLocker lock(&s.mutex);
        path = s.settingsFile;
    }
    m_settings =
        path.isEmpty() ? std::make_unique<QSettings>() : std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Organisation-wide and system-wide entries must never leak into this user's settings.
    m_settings->setFallbacksEnabled(false);
}

GSettingsBase::~GSettingsBase() = default;

bool GSettingsBase::contains(const QString& key) const
{
    SharedState& s = shared();
    if (!s.inMemory)
        return m_settings->contains(key);
    QMutexLocker lock(&s.mutex);
    return s.table.contains(fullKey(key));
}

QVariant GSettingsBase::value(const QString& key, const QVariant& defaultValue) const
{
    SharedState& s = shared();
    if (!s.inMemory)
        return m_settings->value(key, defaultValue);
    QMutexLocker lock(&s.mutex);
    const auto it = s.table.constFind(fullKey(key));
    return it == s.table.constEnd() ? defaultValue : it.value();
}

void GSettingsBase::setValue(const QString& key, const QVariant& value)
{
    SharedState& s = shared();
    if (!s.inMemory) {
        m_settings->setValue(key, value);
        return;
    }
    QMutexLocker lock(&s.mutex);
    s.table.insert(fullKey(key), value);
}

void GSettingsBase::remove(const QString& key)
{
    SharedState& s = shared();
    if (!s.inMemory) {
        m_settings->remove(key);
        return;
    }
    QMutexLocker lock(&s.mutex);
    s.table.remove(fullKey(key));
}

void GSettingsBase::beginGroup(const QString& prefix)
{
    if (!shared().inMemory)
        m_settings->beginGroup(prefix);
    // Recorded in both modes, because endGroup() relies on this list to recognise an unbalanced
    // call.
    m_groups.append(prefix);
}

void GSettingsBase::endGroup()
{
    // An unbalanced call must leave the object usable, so it is ignored.
    if (m_groups.isEmpty())
        return;
    if (!shared().inMemory)
        m_settings->endGroup();
    m_groups.removeLast();
}

void GSettingsBase::sync()
{
    if (!shared().inMemory)
        m_settings->sync();
}

QStringList GSettingsBase::allKeys() const
{
    SharedState& s = shared();
    QStringList keys;
    if (!s.inMemory) {
        keys = m_settings->allKeys();
    } else {
        QMutexLocker lock(&s.mutex);
        // With the group "test" open the prefix is "test/", so "test/layout" is listed as "layout"
        // and "tests/a" is left out. With no group the prefix is empty and matches each key.
        const QString prefix = fullKey(QString());
        for (auto it = s.table.constBegin(); it != s.table.constEnd(); ++it) {
            if (it.key().startsWith(prefix))
                keys.append(it.key().mid(prefix.size()));
        }
    }
    // A hash has no defined order; sorting gives both modes the same one.
    keys.sort(Qt::CaseSensitive);
    return keys;
}

void GSettingsBase::retainKeys(const QStringList& keep)
{
    // Recursive: the listing and removing calls lock again on this thread.
    QMutexLocker lock(&shared().mutex);
    const QStringList keys = allKeys();
    for (const QString& key : keys) {
        if (!keep.contains(key, Qt::CaseSensitive))
            remove(key);
    }
}

QString GSettingsBase::fullKey(const QString& key) const
{
    // Works on a copy of the groups, so the member stays unchanged. A group given as "a/" with key
    // "b" joins to "a//b" and ends as "a/b"; a leading slash is dropped too.
    QString result = (QStringList(m_groups) << key).join(QLatin1Char('/'));
    result.replace(QLatin1String("//"), QLatin1String("/"));
    if (result.startsWith(QLatin1Char('/')))
        result.remove(0, 1);
    return result;
}

void GSettingsBase::setSettingsFile(const QString& path)
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    s.settingsFile = path;
}

void GSettingsBase::setInMemoryMode(bool inMemory)
{
    SharedState& s = shared();
    // Entering the mode a second time would overwrite the changes in the table with a fresh copy
    // of the persistent settings.
    if (inMemory == s.inMemory)
        return;
    if (inMemory) {
        QHash<QString, QVariant> snapshot;
        {
            // This object has no group open, so the keys it lists are full keys, as the table
            // needs them.
            GSettingsBase persistent;
            const QStringList keys = persistent.m_settings->allKeys();
            for (const QString& key : keys)
                snapshot.insert(key, persistent.m_settings->value(key, QVariant()));
        }
        QMutexLocker lock(&s.mutex);
        // The table is filled before the flag goes up, so a call that sees the flag finds the copy
        // complete.
        s.table = std::move(snapshot);
        s.inMemory = true;
    } else {
        QMutexLocker lock(&s.mutex);
        s.inMemory = false;
        s.table = QHash<QString, QVariant>();
    }
}
