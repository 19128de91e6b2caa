#pragma once

#include "core/gsettingsbase.h"

#include <QDate>
#include <QDateTime>

/// The settings store with typed accessors for the keys the framework itself keeps.
/// Every getter passes its default, so a missing key is never an error.
class GSettings : public GSettingsBase
{
public:
    bool firstStart() const;
    QDate firstStartDate() const;
    /// True only the first time it is called in a store; records the date of that call.
    bool consumeFirstStart();

    /// The current date and time until a check has been recorded.
    QDateTime crashloggerLastCheck() const;
    void setCrashloggerLastCheck(const QDateTime& time);

    /// Most recent first, at most five paths.
    QStringList recentFileList() const;
    QString mostRecentFile() const;
    void addRecentFile(const QString& path);
    void clearRecentFileList();

    bool reopenLastProjects() const;
    void setReopenLastProjects(bool reopen);
    QStringList openFileList() const;
    void setOpenFileList(const QStringList& files);

    bool enableBetaUpdates() const;
    void setEnableBetaUpdates(bool enable);
    bool autoUpdatesEnabled() const;
    void setAutoUpdatesEnabled(bool enable);
    QStringList skippedVersions() const;
    void addSkippedVersion(const QString& version);

    bool sendStatisticsEnabled() const;
    void setSendStatisticsEnabled(bool enable);
    QString statisticsUUID() const;
    void setStatisticsUUID(const QString& uuid);
    /// Whether this exact agreement text was shown before (compared by its MD5 digest).
    bool trackingAgreementPresented(const QString& agreement) const;
    void setTrackingAgreementPresented(const QString& agreement);

    QString feedbackMail() const;
    void setFeedbackMail(const QString& mail);
    QString uiLanguage() const;
    void setUiLanguage(const QString& language);

    bool shouldDisplayHelpItem(const QString& id) const;
    void addDisplayedHelpItem(const QString& id);

    int usageCount(const QString& counter) const;
    /// Returns the new count.
    int incrementUsageCount(const QString& counter);

    bool hasSplitTest(const QString& test);
    QString splitTestValue(const QString& test);
    void setSplitTestValue(const QString& test, const QString& variant);

    /// The keys a settings reset keeps: the first-start record and the statistics identifier.
    static QStringList preservedKeys();
    /// The keys a reset of all settings keeps: the preserved keys and the usage session.
    static QStringList flushKeys();

private:
    void appendUnique(const QString& key, const QString& entry);
};
