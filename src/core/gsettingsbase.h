#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

/// The one access to the user's persistent settings. Made on the stack for one use.
///
/// In the in-memory mode every store object of the process shares one table of full keys
/// (groups and key joined by "/") instead of the persistent store; the table is guarded by
/// one process-wide recursive mutex, so objects on different threads may share it.
class GSettingsBase
{
public:
    GSettingsBase();
    virtual ~GSettingsBase();

    GSettingsBase(const GSettingsBase&) = delete;
    GSettingsBase& operator=(const GSettingsBase&) = delete;

    virtual bool contains(const QString& key) const;
    virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    virtual void setValue(const QString& key, const QVariant& value);
    /// Persistent mode: removes the key and every key below it. In-memory mode: exactly the key.
    virtual void remove(const QString& key);
    virtual void beginGroup(const QString& prefix);
    virtual void endGroup();
    virtual void sync();
    /// Every key below the current group, relative to it, sorted case-sensitively.
    virtual QStringList allKeys() const;
    /// Removes every key below the current group that the keep list does not name.
    virtual void retainKeys(const QStringList& keep);

    /// The key resolved against this object's open groups, as the in-memory table stores it.
    QString fullKey(const QString& key) const;

    /// Store objects created afterwards use an INI file at this path (empty: the native store).
    static void setSettingsFile(const QString& path);
    /// Entering copies the persistent settings into the shared table; leaving drops the table
    /// and every change made meanwhile.
    static void setInMemoryMode(bool inMemory);

private:
    std::unique_ptr<QSettings> m_settings;
    QStringList m_groups;
};
