/*
 * Follows an update from the check to the install command: UpdaterDialog offers a release,
 * DownloadDialog fetches, verifies and saves the package, and AutoUpdater links the two and asks
 * the application to quit. Replies are queued on a local HttpTestServer, and results are read from
 * signals, child widgets, the download folder and the boxes a RecordingAnswerer collects. The keys
 * and a temporary home are made once in initTestCase(), while folder, server and counters are
 * renewed before each data row. main() creates a special application object because the quit
 * request is answered there.
 */
#include "core/dependencyregistry.h"
#include "core/gsettings.h"
#include "services/autoupdater.h"
#include "services/downloaddialog.h"
#include "services/gapplicationaddons.h"
#include "services/startupenvironment.h"
#include "services/systeminquiry.h"
#include "services/updatefeed.h"
#include "services/updaterdialog.h"
#include "services/updatesignature.h"
#include "support/httptestserver.h"
#include "support/localhosttls.h"
#include "support/linkcatcher.h"
#include "fixedinquiry.h"
#include "localurlprovider.h"
#include "recordinganswerer.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace {

// The application object as the shell makes it, with the invokable that the updater asks.
class UpdaterTestApplication : public QApplication, public GApplicationAddons
{
    Q_OBJECT
public:
    UpdaterTestApplication(int& argc, char** argv)
        : QApplication(argc, argv)
        , GApplicationAddons(QStringLiteral("LexonEdit"), QStringLiteral("lx"))
    {
    }
    // The answer to the next quit request; false plays the user who keeps a window open.
    bool allowQuit = true;
    // Lets a test check that the updater asked exactly once.
    int quitRequests = 0;
    // Only counts and answers. Nothing is closed, because the test process has to go on after a
    // granted quit.
    Q_INVOKABLE bool closeAllWindowsAndQuit()
    {
        ++quitRequests;
        return allowQuit;
    }
};

UpdaterTestApplication* testApp()
{
    // The cast holds because main() creates this class as the one application object before any
    // test runs.
    return static_cast<UpdaterTestApplication*>(QCoreApplication::instance());
}

template<class T>
QList<T*> topLevel()
{
    QList<T*> found;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        // Only visible dialogs count: one that is closed but not yet deleted is still in the list
        // of top-level widgets.
        if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible())
            found.append(dialog);
    }
    return found;
}

HttpTestServer::Reply redirect(const QByteArray& location)
{
    // The location may be a path on the same server, such as /store/real-5.8.deb, or a full
    // address on another one.
    return {302, QByteArray(), {{"Location", location}}};
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, so a failed
    // comparison shows which it was.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class tst_Updater : public QObject
{
    Q_OBJECT

private:
    HttpTestServer server;
    QTemporaryDir home;
    // Resolved in initTestCase() once HOME points to the temporary folder; init() empties it
    // before each row.
    QString downloads;
    QString publicKey;
    QString privateKey;
    // 14 bytes of text and 200000 of filling make 200014 bytes, which is 195.33 KiB in the
    // progress label.
    const QByteArray package = QByteArray("package bytes ") + QByteArray(200000, 'p');

    // Signs with the test's own key pair, so the result verifies only against publicKey and only
    // for exactly these bytes.
    QString signature(const QByteArray& data) const { return signDownload(data, publicKey, privateKey); }

    // Runs the dialog until it closes; its result, or -1 when it never closes.
    static int finish(DownloadDialog& dialog)
    {
        // The spy sees only what is emitted after its creation, so this must be called before the
        // dialog has closed. Waiting runs the event loop, which lets the transfer proceed. Dialog
        // results are 0 or 1 here, so -1 cannot be mistaken for one.
        QSignalSpy finished(&dialog, &QDialog::finished);
        if (!finished.wait(10000))
            return -1;
        return finished.first().first().toInt();
    }

    // Hidden files are listed too, so a leftover partial file would be noticed whatever its name.
    QStringList downloadedFiles() const { return QDir(downloads).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase()
    {
        initFrameworkResources();
        SystemInquiry::setInstance(new FixedInquiry());
        QGuiApplication::setApplicationDisplayName(QStringLiteral("LexonEdit"));
        QVERIFY(home.isValid());
        // Both variables must be set before the download location is asked for, as that path is
        // derived from the home folder.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // init() deletes this folder with all its contents. If it lay outside the temporary home,
        // the run has to stop here, before the first init().
        QVERIFY2(downloads.startsWith(home.path()), qPrintable(downloads));
        createSignatureKeyPair(publicKey, privateKey);
    }

    void init()
    {
        GSettingsBase::setInMemoryMode(true);
        // The dialog text quotes this version, and the releases offered in the feeds below must be
        // newer than it.
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
        QDir(downloads).removeRecursively();
        // One test leaves a plain file where the folder belongs. Removing a folder does not touch
        // it, and mkpath would fail on it.
        QFile::remove(downloads);
        QVERIFY(QDir().mkpath(downloads));
        QVERIFY(server.start());
        LocalUrlProvider::base() = server.baseUrl();
        // The application object outlives each test, so its answer and counter would otherwise
        // carry over.
        testApp()->allowQuit = true;
        testApp()->quitRequests = 0;
        // One test copies a command to the clipboard and another expects it empty, so neither may
        // depend on the order.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        server.stop();
        // Dialogs opened by AutoUpdater can still be on screen when a test ends; left alone, they
        // would be counted by topLevel() in the next one.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(widget))
                delete widget;
        }
        GSettingsBase::setInMemoryMode(false);
    }

    void verifiedPackageIsSaved_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<HttpTestServer::Reply>>("replies");
        QTest::addColumn<QString>("savedAs");
        QTest::addColumn<int>("requests");
        const HttpTestServer::Reply good{200, package, {}};
        QTest::newRow("plain") << "/files/pkg.deb" << QList{good} << "pkg.deb" << 1;
        // The file name is all that follows the last slash of the address, query included.
        QTest::newRow("query stays in the name") << "/files/pkg.deb?build=7" << QList{good} << "pkg.deb?build=7" << 1;
        // The name comes from the address that was asked for, not from the one the redirection
        // leads to.
        QTest::newRow("redirect keeps the first name")
            << "/get/pkg.deb" << QList{redirect("/store/real-5.8.deb"), good} << "pkg.deb" << 2;
        // Five redirections and the final answer make six requests.
        QTest::newRow("five redirects are followed")
            << "/get/lexonedit.flatpak"
            << QList{redirect("/1"), redirect("/2"), redirect("/3"), redirect("/4"), redirect("/5"), good}
            << "lexonedit.flatpak" << 6;
    }

    void verifiedPackageIsSaved()
    {
        QFETCH(QString, path);
        QFETCH(QList<HttpTestServer::Reply>, replies);
        QFETCH(QString, savedAs);
        QFETCH(int, requests);
        for (const auto& reply : replies)
            server.enqueueReply(reply);
        const QString target = downloads + "/" + savedAs;
        {
            // An older file is planted under the target name, so the save has to replace it. The
            // block closes the file before the download starts.
            QFile older(target);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("older package of the same name, longer than nothing");
        }
        RecordingAnswerer answers;
        // Constructing the dialog starts the transfer. Its end can be noticed only once finish()
        // runs the event loop, so the spy below is in time.
        DownloadDialog dialog(server.baseUrl() + path, publicKey, signature(package));
        QSignalSpy saved(&dialog, &DownloadDialog::downloadFinished);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Downloading LexonEdit"));
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QCOMPARE(finish(dialog), int(QDialog::Accepted));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().first().toString(), target);
        // Equal contents show that nothing of the older file is left.
        QCOMPARE(readFile(target), package);
        // Exactly one file may exist: no numbered copy, backup or temporary file beside the
        // package.
        QCOMPARE(downloadedFiles(), QStringList(savedAs));
        QCOMPARE(server.requests().size(), requests);
        QCOMPARE(server.requests().first().method, QByteArray("GET"));
        QCOMPARE(server.requests().first().version, QByteArray("HTTP/1.1"));
        QVERIFY(answers.messages().isEmpty());
        // Both halves are equal because the label stays at the last progress: 200014 / 1024 =
        // 195.33.
        QCOMPARE(dialog.findChild<QLabel*>("progressLabel")->text(), QStringLiteral("195.33 KiB / 195.33 KiB"));
    }

    void refusedDownloadWritesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<HttpTestServer::Reply>>("replies");
        QTest::addColumn<int>("sign"); // 0 the package, 1 nothing, 2 with a key of the wrong length
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        QByteArray altered = package;
        // One byte of the filling changes from p to q and the length stays the same, so only the
        // signature check can tell the difference.
        altered[100] = 'q';
        const HttpTestServer::Reply good{200, package, {}};
        QTest::newRow("altered in transit") << "/pkg.deb" << QList<HttpTestServer::Reply>{{200, altered, {}}} << 0 << ""
                                            << "Failed to verify download\nThe package does not match";
        // The signature is left empty, which is refused for its length before any comparison with
        // the package.
        QTest::newRow("unsigned") << "/pkg.deb" << QList{good} << 1 << ""
                                  << "Failed to verify download\nSignature has invalid length";
        QTest::newRow("key of the wrong length") << "/pkg.deb" << QList{good} << 2 << ""
                                                 << "Failed to verify download\nPublic key has invalid length";
        QTest::newRow("not found") << "/pkg.deb" << QList<HttpTestServer::Reply>{{404, "gone", {}}} << 0
                                   << "Download failed"
                                   << "Error transferring ";
        // Seven redirections come before a good package. A dialog that followed them all would
        // save it, so the row fails if the limit is missing.
        QTest::newRow("redirect loop") << "/pkg.deb"
                                       << QList{redirect("/a"), redirect("/b"), redirect("/a"), redirect("/b"),
                                                redirect("/a"), redirect("/b"), redirect("/a"), good}
                                       << 0 << "Download failed"
                                       << "Too many redirections.";
        // Nothing follows the last slash, so the package is fetched but there is no file name to
        // save it under.
        QTest::newRow("address without a file name") << "/files/" << QList{good} << 0 << ""
                                                     << "Failed to save update\nFailed to write update to ";
        // Taken as a file name, the two dots would lead out of the download folder.
        QTest::newRow("address naming the parent folder") << "/files/.." << QList{good} << 0 << ""
                                                          << "Failed to save update\n";
    }

    void refusedDownloadWritesNothing()
    {
        QFETCH(QString, path);
        QFETCH(QList<HttpTestServer::Reply>, replies);
        QFETCH(int, sign);
        QFETCH(QString, title);
        QFETCH(QString, message);
        for (const auto& reply : replies)
            server.enqueueReply(reply);
        RecordingAnswerer answers;
        // Cutting the key to 40 characters makes its length wrong while the signature stays good.
        const QString key = sign == 2 ? publicKey.left(40) : publicKey;
        DownloadDialog dialog(server.baseUrl() + path, key, sign == 1 ? QString() : signature(package));
        QSignalSpy saved(&dialog, &DownloadDialog::downloadFinished);
        QCOMPARE(finish(dialog), int(QDialog::Rejected));
        // Whatever the reason for the refusal, receivers of downloadFinished must not hear of it,
        // since they would go on to install.
        QCOMPARE(saved.count(), 0);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages().first().startsWith(message), qPrintable(answers.messages().first()));
        // Only failed transfers carry a window title; refusals while verifying or saving leave it
        // empty.
        QCOMPARE(answers.boxes.first().title, title);
        QCOMPARE(answers.boxes.first().parent, nullptr);
        QVERIFY(downloadedFiles().isEmpty());
        // The first request plus one for each redirection that was followed; the one beyond the
        // limit is not requested.
        if (QTest::currentDataTag() == QByteArray("redirect loop"))
            QCOMPARE(server.requests().size(), 1 + DownloadDialog::maxRedirections);
    }

    void unwritableDownloadFolder()
    {
        // The folder has to go first, because the file below takes over its path.
        QVERIFY(QDir(downloads).removeRecursively());
        {
            // Unlike missing write permission, this also stops a user whom permissions do not
            // bind.
            QFile blocker(downloads); // a file where the folder should be
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        server.enqueueReply({200, package, {}});
        RecordingAnswerer answers;
        DownloadDialog dialog(server.baseUrl() + "/pkg.deb", publicKey, signature(package));
        QSignalSpy saved(&dialog, &DownloadDialog::downloadFinished);
        QCOMPARE(finish(dialog), int(QDialog::Rejected));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(answers.messages(),
                 QStringList("Failed to save update\nFailed to write update to " + downloads + "/pkg.deb\n"));
    }

    void secureDownloadIsNotRedirectedToPlainHttp()
    {
        const QSslConfiguration tls = localhostTls();
        QVERIFY(localhostTlsIsUsable(tls));
        HttpTestServer secure;
        QVERIFY(secure.start(tls));
        // A named object, so that it lasts until the end of the test and thus through the whole
        // transfer.
        const LocalhostTlsTrust trust(tls);

        secure.enqueueReply(redirect(server.baseUrl().toUtf8() + "/pkg.deb"));
        // The plain server holds a package with a matching signature, so the download could
        // succeed if the redirection were followed.
        server.enqueueReply({200, package, {}});
        RecordingAnswerer answers;
        DownloadDialog dialog(secure.baseUrl() + "/pkg.deb", publicKey, signature(package));
        const int result = finish(dialog);
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(secure.requests().size(), 1);
        // The insecure address must not be contacted at all; rejecting its answer afterwards would
        // be too late.
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(answers.messages(), QStringList("Refused a redirection from a secure to an insecure address.\n"));
        QVERIFY(downloadedFiles().isEmpty());
    }

    void abortShowsNoFailure()
    {
        server.enqueueReply({200, QByteArray(), {}, true});
        RecordingAnswerer answers;
        DownloadDialog dialog(server.baseUrl() + "/pkg.deb", publicKey, signature(package));
        // Waits until the server has the request, so the abort meets a transfer that is already
        // under way.
        QTRY_COMPARE(server.requests().size(), 1);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.findChild<QPushButton*>("abortButton")->click();
        // The click closes the dialog at once: no events are processed between the click and this
        // check.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Aborting a transfer can still report an error afterwards. The pause gives it time to
        // arrive, and it must not become a message.
        QTest::qWait(100);
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(downloadedFiles().isEmpty());
    }

    void progressIsShownInIecUnits()
    {
        server.enqueueReply({200, QByteArray(), {}, true});
        DownloadDialog dialog(server.baseUrl() + "/pkg.deb", publicKey, signature(package));
        auto* bar = dialog.findChild<QProgressBar*>("progressBar");
        auto* label = dialog.findChild<QLabel*>("progressLabel");
        // State before the first progress report; no events have run since the dialog was built.
        QCOMPARE(bar->value(), 24);
        QVERIFY(label->text().isEmpty());
        // 1572864 / 1048576 = 1.5 and 3145728 / 1048576 = 3. Both fit an int, so the bar takes the
        // byte counts as they are.
        dialog.downloadProgress(1572864, 3145728);
        QCOMPARE(label->text(), QStringLiteral("1.50 MiB / 3.00 MiB"));
        QCOMPARE(bar->maximum(), 3145728);
        QCOMPARE(bar->value(), 1572864);
        const qint64 gib = qint64(1) << 30;
        // 6 GiB is 6442450944, beyond the int range of a progress bar, so both values must be
        // scaled down alike. Half stays half, and the maximum must stay above 1000000 so that the
        // bar still moves in fine steps.
        dialog.downloadProgress(3 * gib, 6 * gib);
        QCOMPARE(label->text(), QStringLiteral("3.00 GiB / 6.00 GiB"));
        QVERIFY(bar->maximum() > 1000000);
        QCOMPARE(double(bar->value()) / bar->maximum(), 0.5);
        dialog.findChild<QPushButton*>("abortButton")->click();
    }

    void updaterDialogShowsTheRelease_data()
    {
        QTest::addColumn<QByteArray>("notes");
        QTest::addColumn<QString>("shown");
        // Markup is interpreted, and the link shows only its text.
        QTest::newRow("html") << QByteArray("<h1>News</h1><p>Faster <a href=\"https://web.test/n\">saving</a></p>")
                              << "News\nFaster saving";
        // The less-than sign must not make this pass for HTML, or the line break and part of the
        // text could be lost.
        QTest::newRow("plain text") << QByteArray("5 < 6 and a line\nmore") << "5 < 6 and a line\nmore";
        // Empty notes stand for a reply with status 500, which leaves the text area blank.
        QTest::newRow("error page body") << QByteArray() << "";
    }

    void updaterDialogShowsTheRelease()
    {
        QFETCH(QByteArray, notes);
        QFETCH(QString, shown);
        server.enqueueReply({notes.isEmpty() ? 500 : 200, notes, {}});
        UpdateFeed feed;
        // The notes link points to the test server, so the dialog's request for it can be checked
        // below.
        feed.parseXML("<rss><channel><item><enclosure sparkle:version=\"5.8.0\" url=\"https://dl.test/p.deb\" "
                      "sparkle:edSignature=\"sig\"/><sparkle:releaseNotesLink>"
                          + server.baseUrl().toUtf8()
                          + "/notes/5.8.0</sparkle:releaseNotesLink></item></channel></rss>",
                      true);
        UpdaterDialog dialog(feed);
        QCOMPARE(dialog.objectName(), QStringLiteral("UpdaterDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("New version available"));
        QCOMPARE(dialog.findChild<QLabel*>("headerLabel")->text(),
                 QStringLiteral("A newer version of LexonEdit is available!"));
        QCOMPARE(
            dialog.findChild<QLabel*>("detailLabel")->text(),
            QStringLiteral("LexonEdit 5.8.0 is now available - you have 5.7.0. Would you like to download it now?"));
        auto* install = dialog.findChild<QPushButton*>("installUpdateButton");
        auto* remind = dialog.findChild<QPushButton*>("remindMeLaterButton");
        auto* skip = dialog.findChild<QPushButton*>("skipVersionButton");
        QCOMPARE(install->text(), QStringLiteral("Install Update"));
        QCOMPARE(remind->text(), QStringLiteral("Remind Me Later"));
        QCOMPARE(skip->text(), QStringLiteral("Skip This Version"));
        // Pins the order in which the Tab key walks through the buttons.
        QCOMPARE(install->nextInFocusChain(), remind);
        QCOMPARE(remind->nextInFocusChain(), skip);

        auto* browser = dialog.findChild<QTextBrowser*>("textBrowser");
        // In the error row the browser is blank from the start, so its text alone would prove
        // nothing; the request shows that the notes were asked for.
        QTRY_COMPARE(server.requests().size(), 1);
        QTRY_COMPARE(browser->toPlainText(), shown);
        const HttpTestServer::Request request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/notes/5.8.0"));
        QCOMPARE(request.header("Content-Type"), QByteArray("text/xml"));
        QCOMPARE(request.body, QByteArray());

        // Catches https addresses so that no real browser opens.
        LinkCatcher catcher({"https"});
        ScriptedDialogAnswerer refusal;
        // The signal is emitted directly, as if the link had been clicked. The web address goes
        // out, while the file address is refused with one message.
        emit browser->anchorClicked(QUrl("https://web.test/n"));
        emit browser->anchorClicked(QUrl("file:///etc/passwd"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl("https://web.test/n")});
        QCOMPARE(refusal.messages().size(), 1);
        // The browser must not load a clicked link itself, or the release notes would be replaced
        // by the target.
        QCOMPARE(browser->source(), QUrl());
    }

    void updaterDialogAnswers()
    {
        UpdateFeed feed;
        feed.parseXML("<rss><channel><item><enclosure sparkle:version=\"5.8.0\" url=\"https://dl.test/p.deb\" "
                      "sparkle:edSignature=\"sig\"/></item></channel></rss>",
                      true);
        {
            UpdaterDialog dialog(feed);
            QSignalSpy install(&dialog, &UpdaterDialog::installUpdateClicked);
            // Putting the decision off closes the dialog and leaves no trace in the settings, so
            // the release can be offered again.
            dialog.findChild<QPushButton*>("remindMeLaterButton")->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(install.count(), 0);
            QVERIFY(!GSettings().contains("updater/skippedversions"));
        }
        // The same version is skipped twice, and the list must still hold it once.
        for (int i = 0; i < 2; ++i) {
            UpdaterDialog dialog(feed);
            dialog.findChild<QPushButton*>("skipVersionButton")->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        QCOMPARE(GSettings().skippedVersions(), QStringList("5.8.0"));
        {
            UpdaterDialog dialog(feed);
            // A later check does not change an open dialog.
            feed.parseXML(
                "<rss><channel><item><enclosure sparkle:version=\"5.9\" url=\"other\"/></item></channel></rss>", true);
            // The feed now holds 5.9 with another address and no signature. The dialog must still
            // send the pair of the release it shows, since address and signature belong together.
            QSignalSpy install(&dialog, &UpdaterDialog::installUpdateClicked);
            dialog.findChild<QPushButton*>("installUpdateButton")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(install.count(), 1);
            QCOMPARE(install.first(), QVariantList({"https://dl.test/p.deb", "sig"}));
        }
    }

    void installCommand_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("command");
        // Only a name ending in .flatpak gets the flatpak command; the other names go to apt.
        QTest::newRow("flatpak") << "/home/u/Downloads/lexonedit-5.8.flatpak"
                                 << "flatpak install '/home/u/Downloads/lexonedit-5.8.flatpak'";
        QTest::newRow("suffix is case-sensitive") << "/d/LX.FLATPAK"
                                                  << "sudo apt install '/d/LX.FLATPAK'";
        QTest::newRow("deb") << "/d/lexonedit_5.8_amd64.deb"
                             << "sudo apt install '/d/lexonedit_5.8_amd64.deb'";
        // Inside single quotes the shell leaves blanks and $(pkg) alone. Only the quote itself
        // needs care: it ends the quoted part, stands escaped, and opens a new one.
        QTest::newRow("quote and blanks") << "/d/it's a $(pkg).deb"
                                          << "sudo apt install '/d/it'\\''s a $(pkg).deb'";
        // %1 and %2 look like the place markers of QString::arg, and must not be replaced when the
        // command is put together.
        QTest::newRow("percent signs stay") << "/d/%1%2.flatpak"
                                            << "flatpak install '/d/%1%2.flatpak'";
    }

    void installCommand()
    {
        QFETCH(QString, path);
        QFETCH(QString, command);
        QCOMPARE(AutoUpdater::installCommand(path), command);
    }

    void updateFromCheckToInstallCommand()
    {
        const QByteArray feedXml = "<rss><channel><item><enclosure sparkle:version=\"5.8.0\" url=\""
            + server.baseUrl().toUtf8() + "/files/lexonedit_5.8.0.deb\" sparkle:edSignature=\""
            + signature(package).toLatin1() + "\"/></item></channel></rss>";
        // Replies are used in this order: the feed answers the check, the package answers the
        // download.
        server.enqueueReply({200, feedXml, {}});
        server.enqueueReply({200, package, {}});
        RecordingAnswerer answers;
        // The answer must be queued before the check starts, because the box comes up while the
        // test is waiting.
        answers.queueButtonText(QStringLiteral("Copy to clipboard"));
        AutoUpdater updater(publicKey);
        updater.checkForUpdates();
        QTRY_COMPARE(topLevel<UpdaterDialog>().size(), 1);
        // Accepting the offer opens the download dialog within the click, which is why the next
        // check does not wait.
        topLevel<UpdaterDialog>().first()->findChild<QPushButton*>("installUpdateButton")->click();
        QCOMPARE(topLevel<DownloadDialog>().size(), 1);
        // The box comes last, after the download, the signature check, the save and the granted
        // quit, so waiting for it covers the whole chain.
        QTRY_COMPARE(answers.boxes.size(), 1);
        QCOMPARE(server.requests().size(), 2); // the feed item names no release notes

        const QString path = downloads + "/lexonedit_5.8.0.deb";
        const QString command = "sudo apt install '" + path + "'";
        QCOMPARE(testApp()->quitRequests, 1);
        QCOMPARE(
            answers.messages(),
            QStringList("<b>Successfully downloaded update package!</b>\nPlease install with:\n\n" + command + "\n"));
        QCOMPARE(answers.boxes.first().buttons, QStringList("Copy to clipboard"));
        QCOMPARE(answers.boxes.first().clipboard, command);
        QCOMPARE(answers.pendingAnswers(), 0);
        QCOMPARE(readFile(path), package);
        // The download dialog may still be visible while the box is answered, so its closing is
        // awaited.
        QTRY_VERIFY(topLevel<DownloadDialog>().isEmpty());
    }

    void refusedQuitShowsNothing()
    {
        testApp()->allowQuit = false;
        RecordingAnswerer answers;
        AutoUpdater updater(publicKey);
        // Called directly, without a download; the file does not exist, and here only the answer
        // to the quit request matters.
        updater.onDownloadFinished(downloads + "/x.deb");
        QCOMPARE(testApp()->quitRequests, 1);
        QVERIFY(answers.boxes.isEmpty());
        // The command must not reach the clipboard either; init() left it empty.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void everyAnnouncementOpensItsOwnDialog()
    {
        // The item has no signature, yet it is still offered.
        const QByteArray feedXml =
            "<rss><channel><item><enclosure sparkle:version=\"5.8.0\" url=\"x\"/></item></channel></rss>";
        server.enqueueReply({200, feedXml, {}});
        server.enqueueReply({200, feedXml, {}});
        RecordingAnswerer answers;
        AutoUpdater updater(publicKey);
        updater.checkForUpdates();
        // Started while the first check is still waiting for its reply. Both replies are the same,
        // so it does not matter which check gets which.
        updater.checkForUpdatesSilently();
        QTRY_COMPARE(topLevel<UpdaterDialog>().size(), 2);
        QVERIFY(answers.boxes.isEmpty());
    }
};

int main(int argc, char** argv)
{
    // Registered before the application object is built, so that a lookup during its construction
    // would already find the local provider.
    DependencyRegistry::instance().registerInstance<GUrlProvider>(QStringLiteral("GApplication::UrlProvider"),
                                                                  QSharedPointer<GUrlProvider>(new LocalUrlProvider()));
    UpdaterTestApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Declared after the application, so it is destroyed first, while the application still
    // exists.
    tst_Updater test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_updater.moc"
