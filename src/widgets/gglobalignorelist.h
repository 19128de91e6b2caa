#pragma once

#include <QObject>
#include <QStringList>

class QTimer;

/// The process-wide record of warning and hint ids the user chose not to see.
///
/// Two lists: the permanent one lives in the settings under "ignoredWarnings" (read on every
/// query, written whole on every change; no copy is kept here), the temporary one lives in
/// memory and is emptied 24 hours after its newest entry, or with the process. Ids are
/// compared case-sensitively. Everything that shows warnings listens to
/// `ignoredWarningsChanged` and validates again. GUI thread only.
class GGlobalIgnoreList : public QObject
{
    Q_OBJECT
public:
    /// Created on first use, destroyed at program exit; never null.
    static GGlobalIgnoreList* instance();

    ~GGlobalIgnoreList() override;

    /// True when the id is on the temporary or on the permanent list.
    bool isIgnored(const QString& id) const;
    /// Adds a new id to the temporary list and restarts the 24-hour reset; an id already
    /// there changes nothing (and keeps the reset where it was).
    void ignoreTemporarily(const QString& id);
    /// Adds the id to the stored list unless it is there already.
    void ignorePermanently(const QString& id);
    /// Takes every occurrence of the id off both lists; emits once when anything went.
    void remove(const QString& id);
    /// Empties the temporary list and deletes the stored one; always emits.
    void clear();
    /// The permanent list as stored (empty when the key is absent).
    QStringList storedIgnoredWarnings() const;

    /// How long the temporary list lasts after its newest entry: 24 hours.
    static constexpr int resetIntervalMs = 86400000;

signals:
    void ignoredWarningsChanged();

private slots:
    void onResetTimerTimeout();

private:
    GGlobalIgnoreList();
    void storeIgnoredWarnings(const QStringList& ids);

    QStringList m_temporary;
    QTimer* m_resetTimer;
};
