/*
 * Gives each framework setting a fixed key and a default, and goes through the inherited value()
 * and setValue(), so the same accessors work on the persistent store and on the in-memory table.
 * List settings are read whole, changed and written back, while split tests open a group around a
 * single access. Keys resolve against the groups open on the object, so these accessors reach
 * their usual entries only when the caller has no group open.
 */
#include "core/gsettings.h"

#include <QCryptographicHash>

namespace {

// These strings are the names in the user's stored settings. Changing one leaves the value saved
// under the old name unread, and the getter falls back to its default.
const QString kFirstStart = QStringLiteral("firstStart");
const QString kFirstStartDate = QStringLiteral("firstStartDate");
const QString kCrashloggerLastCheck = QStringLiteral("crashlogger-last-check");
const QString kRecentFileList = QStringLiteral("recentFileList");
const QString kReopenLastProjects = QStringLiteral("reopenLastProjects");
const QString kOpenFileList = QStringLiteral("openFileList");
const QString kEnableBetaUpdates = QStringLiteral("enableBetaUpdates");
const QString kAutoUpdatesEnabled = QStringLiteral("autoUpdatesEnabled");
const QString kSendStatisticsEnabled = QStringLiteral("sendStatisticsEnabled");
const QString kStatisticsUUID = QStringLiteral("statisticsUUID");
const QString kFeedbackMail = QStringLiteral("feedBack.mail");
const QString kUiLanguage = QStringLiteral("uiLanguage");
const QString kDisplayedHelpItems = QStringLiteral("displayedHelpItems");
const QString kTrackingAgreementPresented = QStringLiteral("trackingAgreementPresented");
const QString kSkippedVersions = QStringLiteral("updater/skippedversions");
// Put directly before the counter name, so a counter "open" is stored as "usageStatistics/open".
const QString kUsageStatisticsPrefix = QStringLiteral("usageStatistics/");
const QString kSplitTestGroup = QStringLiteral("test");

// The menu of recent files shows the same number of entries.
constexpr int kMaxRecentFiles = 5;

// The stored form is 32 hex digits however long the text is. An edited agreement gives another
// digest and so counts as not yet presented.
QString agreementDigest(const QString& agreement)
{
    return QString::fromLatin1(QCryptographicHash::hash(agreement.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

bool GSettings::firstStart() const
{
    return value(kFirstStart, true).toBool();
}

// Gives a null date as long as no first start has been recorded.
QDate GSettings::firstStartDate() const
{
    return value(kFirstStartDate, QVariant()).toDate();
}

bool GSettings::consumeFirstStart()
{
    // Read before the writes below, which make firstStart() answer false from then on. Later calls
    // skip the branch, so the recorded date stays that of the first one.
    const bool first = firstStart();
    if (first) {
        setValue(kFirstStart, false);
        setValue(kFirstStartDate, QDate::currentDate());
    }
    return first;
}

QDateTime GSettings::crashloggerLastCheck() const
{
    // The default is taken from the clock at each call and is not stored, so the answer keeps
    // moving until setCrashloggerLastCheck() has run.
    return value(kCrashloggerLastCheck, QDateTime::currentDateTime()).toDateTime();
}

void GSettings::setCrashloggerLastCheck(const QDateTime& time)
{
    setValue(kCrashloggerLastCheck, time);
}

QStringList GSettings::recentFileList() const
{
    return value(kRecentFileList, QVariant()).toStringList();
}

QString GSettings::mostRecentFile() const
{
    const QStringList files = recentFileList();
    // Calling first() on an empty list is not allowed, hence the check.
    return files.isEmpty() ? QString() : files.first();
}

void GSettings::addRecentFile(const QString& path)
{
    QStringList files = recentFileList();
    // Taking the path out first moves a known file to the front without a duplicate and without
    // pushing another out: adding c to a, b, c, d, e gives c, a, b, d, e. Adding a new f to a, b,
    // c, d, e gives f, a, b, c, d, and e is dropped.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kMaxRecentFiles)
        files.removeLast();
    setValue(kRecentFileList, files);
}

void GSettings::clearRecentFileList()
{
    setValue(kRecentFileList, QStringList());
}

bool GSettings::reopenLastProjects() const
{
    return value(kReopenLastProjects, true).toBool();
}

void GSettings::setReopenLastProjects(bool reopen)
{
    setValue(kReopenLastProjects, reopen);
}

QStringList GSettings::openFileList() const
{
    return value(kOpenFileList, QVariant()).toStringList();
}

void GSettings::setOpenFileList(const QStringList& files)
{
    setValue(kOpenFileList, files);
}

bool GSettings::enableBetaUpdates() const
{
    return value(kEnableBetaUpdates, false).toBool();
}

void GSettings::setEnableBetaUpdates(bool enable)
{
    setValue(kEnableBetaUpdates, enable);
}

bool GSettings::autoUpdatesEnabled() const
{
    return value(kAutoUpdatesEnabled, true).toBool();
}

void GSettings::setAutoUpdatesEnabled(bool enable)
{
    setValue(kAutoUpdatesEnabled, enable);
}

QStringList GSettings::skippedVersions() const
{
    return value(kSkippedVersions, QStringList()).toStringList();
}

void GSettings::addSkippedVersion(const QString& version)
{
    appendUnique(kSkippedVersions, version);
}

bool GSettings::sendStatisticsEnabled() const
{
    // A missing key means no: statistics count as disabled until a true value has been stored.
    return value(kSendStatisticsEnabled, false).toBool();
}

void GSettings::setSendStatisticsEnabled(bool enable)
{
    setValue(kSendStatisticsEnabled, enable);
}

QString GSettings::statisticsUUID() const
{
    return value(kStatisticsUUID, QVariant()).toString();
}

void GSettings::setStatisticsUUID(const QString& uuid)
{
    setValue(kStatisticsUUID, uuid);
}

bool GSettings::trackingAgreementPresented(const QString& agreement) const
{
    // The list holds the digest of each text recorded so far, so going back to an earlier
    // agreement does not count as a new one.
    return value(kTrackingAgreementPresented, QVariant())
        .toStringList()
        .contains(agreementDigest(agreement), Qt::CaseSensitive);
}

void GSettings::setTrackingAgreementPresented(const QString& agreement)
{
    appendUnique(kTrackingAgreementPresented, agreementDigest(agreement));
}

QString GSettings::feedbackMail() const
{
    return value(kFeedbackMail, QVariant()).toString();
}

void GSettings::setFeedbackMail(const QString& mail)
{
    setValue(kFeedbackMail, mail);
}

QString GSettings::uiLanguage() const
{
    return value(kUiLanguage, QVariant()).toString();
}

void GSettings::setUiLanguage(const QString& language)
{
    setValue(kUiLanguage, language);
}

bool GSettings::shouldDisplayHelpItem(const QString& id) const
{
    // The list names the items already shown, hence the negation. With no list stored, an item is
    // due for display.
    return !value(kDisplayedHelpItems, QVariant()).toStringList().contains(id, Qt::CaseSensitive);
}

void GSettings::addDisplayedHelpItem(const QString& id)
{
    appendUnique(kDisplayedHelpItems, id);
}

int GSettings::usageCount(const QString& counter) const
{
    return value(kUsageStatisticsPrefix + counter, 0).toInt();
}

int GSettings::incrementUsageCount(const QString& counter)
{
    // A counter that was never stored reads as 0, so the first call stores and returns 1.
    const int count = usageCount(counter) + 1;
    setValue(kUsageStatisticsPrefix + counter, count);
    return count;
}

bool GSettings::hasSplitTest(const QString& test)
{
    // With the group open, a test "layout" is looked up as "test/layout". The group must be closed
    // before returning, or later keys on this object would resolve below "test".
    beginGroup(kSplitTestGroup);
    const bool has = contains(test);
    endGroup();
    return has;
}

// Gives an empty string for a test without a stored value; hasSplitTest() tells that apart from a
// variant stored as empty.
QString GSettings::splitTestValue(const QString& test)
{
    beginGroup(kSplitTestGroup);
    const QString variant = value(test, QVariant()).toString();
    endGroup();
    return variant;
}

void GSettings::setSplitTestValue(const QString& test, const QString& variant)
{
    beginGroup(kSplitTestGroup);
    setValue(test, variant);
    endGroup();
}

// These are full key names, whereas retainKeys() compares names relative to the current group, so
// the list fits only when no group is open.
QStringList GSettings::preservedKeys()
{
    return {kFirstStart, kFirstStartDate, kStatisticsUUID};
}

QStringList GSettings::flushKeys()
{
    // Built on preservedKeys(), so a key added there is kept by both kinds of reset.
    return preservedKeys() << QStringLiteral("trackingSession");
}

void GSettings::appendUnique(const QString& key, const QString& entry)
{
    // Each list setting holds an entry once, in the order it was first added.
    QStringList list = value(key, QStringList()).toStringList();
    // An entry already in the list leaves the store unwritten. The match is exact, so "2.0-RC" and
    // "2.0-rc" are two entries.
    if (list.contains(entry, Qt::CaseSensitive))
        return;
    list.append(entry);
    setValue(key, list);
}
