/*
 * Checks the preferences dialog tab by tab: a control is clicked, and then the stored settings,
 * the spell checker's loader, the ignore list or the desktop's link handling is asked for the
 * effect. The settings live in a sandbox made anew for a test or data row, while the loader, the
 * ignore list and the metrics are global objects that the tests put back themselves. The dialog
 * requests the account from the translation service as it is built, so replies and environment
 * variables have to be in place before that. Where a box or the desktop is involved, the object
 * that answers or catches it is created before the click.
 */
#include "core/gsettings.h"
#include "core/metrics.h"
#include "exchange/ui/preferencesdialog.h"
#include "loaders/gettext/languagecodes.h"
#include "shell/globalsettings.h"
#include "spellcheck/loader.h"
#include "support/actinganswerer.h"
#include "support/desktopstandin.h"
#include "support/httptestserver.h"
#include "support/linkcatcher.h"
#include "support/servicefailures.h"
#include "support/settingssandbox.h"
#include "services/urlprovider.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/grecentfileprovider.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// Brings the tab to the front and lets its layout settle, so clicks land on its controls.
void showTab(PreferencesDialog& dialog, int index)
{
    // The tab's page gets its final layout only when the pending events are handled; qWait(0) does
    // that once without a real delay.
    dialog.tabWidget()->setCurrentIndex(index);
    QTest::qWait(0);
}

/// Clicks the check box on its indicator, where a user clicks: a wide box takes clicks
/// on its indicator and text only.
void clickBox(QCheckBox* box)
{
    // Six pixels from the left at half the height lies on the indicator. Without a position
    // mouseClick() aims at the centre, which in a stretched box can lie beyond the text.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

QStringList rows(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// Wraps the account, which must be a complete JSON object, as it is put in unquoted:
// {"quota":1000} becomes {"status":"ok","account":{"quota":1000}}.
HttpTestServer::Reply accountReply(const QByteArray& account)
{
    HttpTestServer::Reply reply;
    reply.body = "{\"status\":\"ok\",\"account\":" + account + "}";
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return reply;
}

} // namespace

class tst_PreferencesDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> sandbox;
    HttpTestServer server;
    // Stays empty, so that the machine's own dictionaries do not show up in the dialog.
    QTemporaryDir systemDictionaries;

    // The column and rows shared by the tests in which the desktop opens nothing. One has no
    // opener at all; in the other an opener starts and ends with an error, so the refusal can
    // arrive later than the click.
    static void refusingDesktops()
    {
        QTest::addColumn<RefusingDesktop::Kind>("desktop");
        QTest::newRow("no opener") << RefusingDesktop::NoOpener;
        QTest::newRow("opener ends with 3") << RefusingDesktop::OpenerFails;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Sonnet::Loader::instance()->setSystemDictionaryPath(systemDictionaries.path());
    }

    void init()
    {
        // A sandbox of its own gives a test the default settings, whatever the test before has
        // stored.
        sandbox = std::make_unique<SettingsSandbox>();
        QVERIFY(sandbox->isValid());
        QVERIFY(server.start());
        // Needs the running server's address, and must be set before a dialog is built. It also
        // restores the variable after a row that has unset it.
        qputenv("LX_SERVICE_URL", server.baseUrl().toUtf8());
    }

    void cleanup()
    {
        server.stop();
        // The ignore list is a singleton that outlives the test. It is cleared while the sandbox
        // still stands, so that anything this stores goes there.
        GGlobalIgnoreList::instance()->clear();
        // Ends the old sandbox before init() makes the next; the assignment there would otherwise
        // build the new one first and destroy the old one after it.
        sandbox.reset();
    }

    void checkBoxesWriteAtOnce()
    {
        Metrics::create(QStringLiteral("test"));
        PreferencesDialog dialog(nullptr);
        dialog.show();
        // With nothing stored the dialog shows the defaults: the beta updates are off, the other
        // three boxes here are on.
        QVERIFY(dialog.reopenLastProjectsCheckBox()->isChecked());
        QVERIFY(dialog.autoUpdatesCheckBox()->isChecked());
        QVERIFY(!dialog.includeBetaUpdatesCheckBox()->isChecked());
        QVERIFY(dialog.showDownloadHintCheckbox()->isChecked());

        showTab(dialog, 0);
        clickBox(dialog.reopenLastProjectsCheckBox());
        // A fresh settings object sees the change although the dialog is still open and nothing
        // has been confirmed.
        QVERIFY(!GSettings().reopenLastProjects());
        showTab(dialog, 2);
        clickBox(dialog.autoUpdatesCheckBox());
        QVERIFY(!GSettings().autoUpdatesEnabled());
        clickBox(dialog.includeBetaUpdatesCheckBox());
        QVERIFY(GSettings().enableBetaUpdates());
        // The starting state is read, not assumed. The click has to turn it round in the running
        // metrics and in the stored setting alike: if tracking was on, both must be off
        // afterwards.
        const bool tracking = Metrics::instance()->isTrackingEnabled();
        QCOMPARE(dialog.sendStatisticsCheckBox()->isChecked(), tracking);
        clickBox(dialog.sendStatisticsCheckBox());
        QCOMPARE(Metrics::instance()->isTrackingEnabled(), !tracking);
        QCOMPARE(GSettings().sendStatisticsEnabled(), !tracking);
        QVERIFY(dialog.trackingDescriptionLabel()->text().contains("A random user identifier ("
                                                                   + GSettings().statisticsUUID() + ")"));
        QVERIFY(saveScreenshot(dialog, "preferencesdialog-updates"));

        showTab(dialog, 1);
        clickBox(dialog.spellCheckerEnabledCheckBox());
        // The switch has two effects that must agree: the stored setting for the next start and
        // the loader that is running now.
        QVERIFY(!GlobalSettings().spellCheckerEnabled());
        QVERIFY(!Sonnet::Loader::instance()->isEnabled());
        // Partly checked counts as on.
        dialog.spellCheckerEnabledCheckBox()->setCheckState(Qt::PartiallyChecked);
        QVERIFY(GlobalSettings().spellCheckerEnabled());
        QVERIFY(Sonnet::Loader::instance()->isEnabled());

        // The box works in reverse to the list: unchecking it puts "spellchecker-download" among
        // the ignored warnings, checking it again takes the entry out.
        clickBox(dialog.showDownloadHintCheckbox());
        QCOMPARE(GGlobalIgnoreList::instance()->storedIgnoredWarnings(), QStringList({"spellchecker-download"}));
        clickBox(dialog.showDownloadHintCheckbox());
        QVERIFY(GGlobalIgnoreList::instance()->storedIgnoredWarnings().isEmpty());
        // The dialog below is built without global metrics, as are those of the tests that do not
        // call Metrics::create().
        Metrics::destroyGlobal();

        // A second dialog shows what the first one wrote.
        GGlobalIgnoreList::instance()->ignorePermanently("spellchecker-download");
        PreferencesDialog again(nullptr);
        // The expected states are those left behind above: one click each on reopening, automatic
        // updates and beta updates. Spell checking is on again through the partly checked state,
        // and the hint is off through the ignored warning.
        QVERIFY(!again.reopenLastProjectsCheckBox()->isChecked());
        QVERIFY(!again.autoUpdatesCheckBox()->isChecked());
        QVERIFY(again.includeBetaUpdatesCheckBox()->isChecked());
        QVERIFY(again.spellCheckerEnabledCheckBox()->isChecked());
        QVERIFY(!again.showDownloadHintCheckbox()->isChecked());
    }

    void fontLine()
    {
        PreferencesDialog dialog(nullptr);
        ActingAnswerer answers;
        // Two font dialogs will open, one for each click on the button: the first act accepts a
        // font of size 15, the second picks another font and cancels.
        answers.queueAct([](QDialog& d) {
            QFont font(QStringLiteral("Serif"));
            font.setPointSize(15);
            static_cast<QFontDialog&>(d).setCurrentFont(font);
            return int(QDialog::Accepted);
        });
        answers.queueAct([](QDialog& d) {
            static_cast<QFontDialog&>(d).setCurrentFont(QFont(QStringLiteral("Monospace")));
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(dialog.changeFontButton(), Qt::LeftButton);
        const QFont stored = GlobalSettings().editorFont();
        QCOMPARE(stored.pointSize(), 15);
        // The family is taken from the stored font and not compared with "Serif", because the
        // platform may put another family in its place.
        QCOMPARE(dialog.fontLabel()->text(), QString("%1, size 15").arg(stored.family()));
        // A cancelled choice changes nothing.
        QTest::mouseClick(dialog.changeFontButton(), Qt::LeftButton);
        QCOMPARE(GlobalSettings().editorFont(), stored);

        QTest::mouseClick(dialog.resetFontButton(), Qt::LeftButton);
        // Resetting removes the key and does not write a default font in its place.
        QVERIFY(!GSettings().contains("editorFont"));
    }

    // Each row gives the keys held during the click on the reset button and the settings that must
    // survive it.
    void resetAllSettings_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("kept");
        const QStringList flush{"firstStart", "firstStartDate", "statisticsUUID", "trackingSession"};
        QTest::newRow("no key") << int(Qt::NoModifier) << flush;
        QTest::newRow("Alt alone") << int(Qt::AltModifier) << QStringList();
        // Only Alt by itself clears everything. With Shift added the result is the same as with no
        // key, so the modifiers must be compared as a whole; testing for the Alt bit alone would
        // fail this row.
        QTest::newRow("Alt and Shift") << int(Qt::AltModifier | Qt::ShiftModifier) << flush;
    }

    void resetAllSettings()
    {
        QFETCH(int, modifiers);
        QFETCH(QStringList, kept);
        {
            // Stores seven keys, four of which a plain reset keeps. The block ends this settings
            // object before the dialog is built.
            GSettings settings;
            for (const QString key : {"firstStart", "firstStartDate", "statisticsUUID", "trackingSession",
                                      "reopenLastProjects", "usageStatistics/extractIDsFromSource", "editorFont"})
                settings.setValue(key, QStringLiteral("1"));
        }
        PreferencesDialog dialog(nullptr);
        dialog.show();
        showTab(dialog, 0);
        QTest::mouseClick(dialog.resetSettingsButton(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
        // The whole set of keys is compared, so the test also fails if the dialog stores something
        // on its own while it is built or reset. Both lists are sorted because the order does not
        // matter.
        QStringList left = GSettings().allKeys();
        left.sort();
        kept.sort();
        QCOMPARE(left, kept);
    }

    void resetWarningsAndRecentProjects()
    {
        GGlobalIgnoreList::instance()->ignorePermanently("some-warning");
        // The button for the warnings must withdraw this agreement too, although it is a setting
        // and not an entry of the ignore list.
        GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
        GRecentFileProvider::instance()->addRecentFile("/tmp/a.lexon");
        // Makes sure there is something to clear; otherwise the last check would pass without the
        // button doing anything.
        QVERIFY(!GSettings().recentFileList().isEmpty());
        PreferencesDialog dialog(nullptr);
        dialog.show();
        QTest::mouseClick(dialog.resetWarningsButton(), Qt::LeftButton);
        QVERIFY(GGlobalIgnoreList::instance()->storedIgnoredWarnings().isEmpty());
        QVERIFY(!GlobalSettings().translationSuggestionsAgreementAccepted());
        QTest::mouseClick(dialog.resetRecentProjectsButton(), Qt::LeftButton);
        QVERIFY(GSettings().recentFileList().isEmpty());
        QVERIFY(saveScreenshot(dialog, "preferencesdialog-settings"));
    }

    void dictionariesAndTheirFolder()
    {
        // The files need not exist, since the dialog only lists the languages. The three entries
        // stand for a code with a hyphen, one with an underscore and one that has no language
        // name.
        Sonnet::Loader::instance()->init({{"de-DE", Sonnet::DictFiles("de-DE", "/x/de.aff", "/x/de.dic")},
                                          {"fr_FR", Sonnet::DictFiles("fr_FR", "/x/fr.aff", "/x/fr.dic")},
                                          {"qq-QQ", Sonnet::DictFiles("qq-QQ", "/x/qq.aff", "/x/qq.dic")}});
        PreferencesDialog dialog(nullptr);
        dialog.show();
        showTab(dialog, 1);
        const QString german = LanguageCodes().languageName("de-DE");
        QVERIFY(!german.isEmpty());
        const QString french = LanguageCodes().languageName("fr-FR");
        // The code is shown as the loader has it, while its name is looked up in the hyphen form:
        // "fr_FR" gets the name of "fr-FR". A code without a name stands alone, with no dash after
        // it.
        QCOMPARE(rows(dialog.spellerList()), QStringList({"de-DE - " + german, "fr_FR - " + french, "qq-QQ"}));
        const QString folder = Sonnet::Loader::instance()->userDictPath();
        QCOMPARE(dialog.userDictPathEdit()->text(), folder);
        QVERIFY(dialog.userDictPathEdit()->isReadOnly());
        QVERIFY(saveScreenshot(dialog, "preferencesdialog-spelling"));

        LinkCatcher links({"file"});
        QTest::mouseClick(dialog.openDictFolderButton(), Qt::LeftButton);
        QCOMPARE(links.opened.size(), 1);
        QCOMPARE(links.opened.first().toLocalFile(), folder);
        QVERIFY(!links.opened.first().toString().startsWith("file:////"));
        // The loader outlives the test, so the made-up dictionaries are taken out again.
        Sonnet::Loader::instance()->init({});
    }

    // "Open..." on a desktop without a file manager (no opener, or one that starts and finds
    // no program): a box names the folder, which the first visit has made, so that the user
    // can open it himself.
    void dictionaryFolderTheDesktopRefusesIsShown_data() { refusingDesktops(); }

    void dictionaryFolderTheDesktopRefusesIsShown()
    {
        QFETCH(RefusingDesktop::Kind, desktop);
        const QString folder = Sonnet::Loader::instance()->userDictPath();
        // The folder is removed first, so that finding it after the click shows that the dialog
        // has made it.
        QDir(folder).removeRecursively();
        PreferencesDialog dialog(nullptr);
        dialog.show();
        showTab(dialog, 1);
        ScriptedDialogAnswerer answers;
        RefusingDesktop refusing(desktop);
        QTest::mouseClick(dialog.openDictFolderButton(), Qt::LeftButton);
        // Waits for the box, because an opener that starts and then fails reports it only when it
        // has ended.
        QTRY_COMPARE(answers.messages().size(), 1);
        QCOMPARE(refusing.offered(), QList<QUrl>{QUrl::fromLocalFile(folder)});
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY2(answers.messages().first().startsWith(QStringLiteral("The desktop could not open the folder.")),
                 qPrintable(answers.messages().first()));
        // Splitting into lines asks for the folder on a line of its own and in the platform's
        // notation, not merely somewhere within a sentence.
        QVERIFY2(answers.messages().first().split(QLatin1Char('\n')).contains(QDir::toNativeSeparators(folder)),
                 qPrintable(answers.messages().first()));
    }

    void credits_data()
    {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("share");
        QTest::newRow("a quarter") << QByteArray(
            "{\"quota\":1000,\"quota_used\":250,\"increase_quota_link\":\"https://buy.test/?a=1&b=2\"}")
                                   << "250/1000" << 0.25;
        // Both numbers exceed 2147483647, the largest 32-bit int, while a progress bar counts in
        // int. The label must show them in full and the bar must scale them: 4500000000 of
        // 6000000000 is 0.75.
        QTest::newRow("beyond int") << QByteArray(
            "{\"quota\":6000000000,\"quota_used\":4500000000,\"increase_quota_link\":\"https://buy.test/?a=1&b=2\"}")
                                    << "4500000000/6000000000" << 0.75;
    }

    void credits()
    {
        QFETCH(QByteArray, account);
        QFETCH(QString, label);
        QFETCH(double, share);
        // Keeps the request unanswered, which holds the dialog in its waiting state for as long as
        // the checks need.
        HttpTestServer::Reply silent;
        silent.silent = true;
        server.enqueueReply(silent);
        {
            // Before the answer: waiting.
            PreferencesDialog waiting(nullptr);
            QTRY_COMPARE(server.requests().size(), 1);
            QCOMPARE(waiting.quotaInfoLabel()->text(), QString("Connecting server..."));
            QVERIFY(waiting.quotaProgressBar()->isHidden());
            QVERIFY(!waiting.increaseQuotaButton()->isEnabled());
        }
        // Queued after the first request has arrived and taken the silent reply. The block above
        // has also destroyed its dialog while that request was still open.
        server.enqueueReply(accountReply(account));
        PreferencesDialog dialog(nullptr);
        dialog.show();
        showTab(dialog, 3);
        QTRY_COMPARE(dialog.quotaInfoLabel()->text(), label);
        // The list still holds the request of the waiting dialog, so the last one is looked at.
        QCOMPARE(server.requests().last().url().path(), QString("/api/v1/user"));
        const QProgressBar* bar = dialog.quotaProgressBar();
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->minimum(), 0);
        QVERIFY(bar->maximum() > 0);
        // Only the share is fixed, not the bar's scale: 250 of 1000 may be shown as 25 of 100 just
        // as well.
        QCOMPARE(double(bar->value()) / bar->maximum(), share);
        QVERIFY(dialog.increaseQuotaButton()->isEnabled());
        QVERIFY(saveScreenshot(dialog, "preferencesdialog-credits"));

        LinkCatcher links({"https"});
        QTest::mouseClick(dialog.increaseQuotaButton(), Qt::LeftButton);
        // The address holds an ampersand, so the comparison shows that both parameters arrive
        // unchanged.
        QCOMPARE(links.opened, QList<QUrl>({QUrl("https://buy.test/?a=1&b=2")}));

        // The credits text links to the feature's documentation.
        const QString documentation = UrlProvider().documentationUrl("consistency-ai").toString();
        // Within the label's markup the address stands in its escaped form, so it is escaped here
        // before the search.
        QVERIFY(dialog.machineTranslationLabel()->text().contains("href=\"" + documentation.toHtmlEscaped() + "\""));
    }

    // "Purchase credits" where the desktop opens nothing: a box shows the shop's address.
    void purchaseCreditsTheDesktopRefusesIsShown_data() { refusingDesktops(); }

    void purchaseCreditsTheDesktopRefusesIsShown()
    {
        QFETCH(RefusingDesktop::Kind, desktop);
        server.enqueueReply(
            accountReply("{\"quota\":1000,\"quota_used\":250,\"increase_quota_link\":\"https://buy.test/?a=1&b=2\"}"));
        PreferencesDialog dialog(nullptr);
        dialog.show();
        showTab(dialog, 3);
        // The button is enabled once the account has arrived, and the link it opens comes from
        // that account.
        QTRY_VERIFY(dialog.increaseQuotaButton()->isEnabled());
        ScriptedDialogAnswerer answers;
        RefusingDesktop refusing(desktop);
        QTest::mouseClick(dialog.increaseQuotaButton(), Qt::LeftButton);
        // The box can come some time after the click, as with the dictionary folder.
        QTRY_COMPARE(answers.messages().size(), 1);
        QCOMPARE(refusing.offered(), QList<QUrl>({QUrl("https://buy.test/?a=1&b=2")}));
        QVERIFY2(answers.messages().first().startsWith(QStringLiteral("The desktop could not open the link.")),
                 qPrintable(answers.messages().first()));
        QVERIFY2(answers.messages().first().contains(QStringLiteral("https://buy.test/?a=1&b=2")),
                 qPrintable(answers.messages().first()));
    }

    // A failed account request ends the waiting with what failed and what to do.
    void creditsFailure_data()
    {
        QTest::addColumn<QString>("failure"); // "unset", "server error" or "refused"
        QTest::addColumn<QStringList>("told");
        QTest::newRow("address not configured")
            << "unset"
            << QStringList{"The credits could not be read.", "The address of the translation service is not configured",
                           "set the environment variable LX_SERVICE_URL", "start the program again"};
        QTest::newRow("HTTP 500 with the server's message")
            << "server error"
            << QStringList{"The credits could not be read.", "Server request failed (path: /api/v1/user, status: 500).",
                           "The server failed to handle the request. Please try again later.",
                           "The server says: Accounts are being migrated."};
        QTest::newRow("refused connection")
            << "refused"
            << QStringList{"The credits could not be read.",
                           "Network error (path: /api/v1/user, err: Connection refused).",
                           "Please check your internet connection and try again later."};
    }

    void creditsFailure()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, told);
        // The failure has to be in place before the dialog is built, which sends the request.
        // After stop() the variable still names the old address, so the connection is refused,
        // unlike the case where no address is set.
        if (failure == "unset") {
            qunsetenv("LX_SERVICE_URL");
        } else if (failure == "refused") {
            server.stop();
        } else {
            HttpTestServer::Reply reply;
            reply.status = 500;
            reply.body = R"({"message":"Accounts are being migrated"})";
            server.enqueueReply(reply);
        }
        PreferencesDialog dialog(nullptr);
        dialog.show();
        showTab(dialog, 3);
        // Waits for any text other than the waiting one, so that a wrong message fails in the
        // checks below, which print it, and not by running out of time.
        QTRY_VERIFY(dialog.quotaInfoLabel()->text() != QString("Connecting server..."));
        const QString text = dialog.quotaInfoLabel()->text();
        QVERIFY2(missingPart(text, told).isEmpty(), qPrintable(text));
        // The message names the path of the request, but no token may appear in it.
        QVERIFY2(!text.contains("token=") && !text.contains("Protocol"), qPrintable(text));
        QVERIFY(dialog.quotaProgressBar()->isHidden());
        QVERIFY(!dialog.increaseQuotaButton()->isEnabled());
        if (failure == "server error")
            QVERIFY(saveScreenshot(dialog, "preferencesdialog-credits-failed"));
    }

    // Without the web site's address the spelling tab shows how to set one, never a link
    // without a host, and the other links of the dialog open nothing.
    void webSiteAddressNotConfigured()
    {
        qunsetenv("LX_WEBSITE_URL");
        PreferencesDialog dialog(nullptr);
        dialog.show();
        showTab(dialog, 1);
        const QString text = dialog.dictionaryLinkLabel()->text();
        QVERIFY2(!text.contains("/api/redirect") && !text.contains("href"), qPrintable(text));
        QVERIFY2(text.contains("Get additional languages from:") && text.contains("LX_WEBSITE_URL"), qPrintable(text));
        QVERIFY(saveScreenshot(dialog, "preferencesdialog-spelling-unset"));

        ActingAnswerer answers;
        // Catches all three schemes, so that any attempt to open something would be recorded.
        LinkCatcher links({"http", "https", "file"});
        const QString documentation = UrlProvider().documentationUrl("consistency-ai").toString();
        // Emits the label's signal directly, as a click on the link would, without having to find
        // the link's position in the text.
        emit dialog.machineTranslationLabel()->linkActivated(documentation);
        QVERIFY(links.opened.isEmpty());
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages().first().contains("LX_WEBSITE_URL"), qPrintable(answers.messages().first()));

        // The address is set while the first dialog still exists; the new one has to pick it up as
        // it is built. The ampersand after the first parameter appears escaped because the text is
        // markup.
        qputenv("LX_WEBSITE_URL", "https://web.test");
        PreferencesDialog configured(nullptr);
        QVERIFY(configured.dictionaryLinkLabel()->text().contains(
            "href=\"https://web.test/api/redirect?s=dictionaries&amp;"));
    }
};

QTEST_MAIN(tst_PreferencesDialog)
#include "tst_preferencesdialog.moc"
