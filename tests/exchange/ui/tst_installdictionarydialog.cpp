/*
 * Drives the dictionary download dialog against a local HTTP server, from the offer of a language
 * to the installed files and the loader's rescan. A test first queues the server's replies and the
 * acts to perform on the dialogs, then calls installMissingDictionaries() or builds a dialog
 * itself, and afterwards compares the dialog's texts, the requested paths and the languages the
 * loader knows. Replies and acts are used up in order, so they have to be queued in the sorted
 * order of the project's languages. The server, the environment variable, the user's dictionary
 * folder and the loader singleton are shared, and init() resets them before a test or data row.
 */
#include "exchange/ui/installdictionarydialog.h"
#include "spellcheck/loader.h"
#include "support/actinganswerer.h"
#include "support/httptestserver.h"
#include "support/servicefailures.h"
#include "support/projectbuilder.h"
#include "widgets/iconpaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QtGui/private/qzipwriter_p.h>

namespace {

// Builds the archive in memory, with the entries in the order of the list.
QByteArray zip(const QList<QPair<QString, QByteArray>>& entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter writer(&buffer);
    for (const auto& [path, content] : entries)
        writer.addFile(path, content);
    // Closing writes the zip's central directory, so the buffer may be read only after it.
    writer.close();
    return buffer.data();
}

// Describes one dictionary for a space-separated list of locales. For the name "de_DE" the
// locations become "%origin%/de_DE.aff %origin%/de_DE.dic": arg() replaces the numbered places
// only, so %origin% stays in the text for the reader of the description.
QByteArray description(const QString& name, const QString& locales)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" "
                          "oor:name=\"Linguistic\"><node oor:name=\"ServiceManager\"><node oor:name=\"Dictionaries\">"
                          "<node oor:name=\"d\" oor:op=\"fuse\">"
                          "<prop oor:name=\"Locations\"><value>%origin%/%1.aff %origin%/%1.dic</value></prop>"
                          "<prop oor:name=\"Format\"><value>DICT_SPELL</value></prop>"
                          "<prop oor:name=\"Locales\"><value>%2</value></prop>"
                          "</node></node></node></oor:component-data>")
        .arg(name, locales)
        .toUtf8();
}

/// A dictionary archive for the locales, with a licence and a read-me text.
QByteArray dictionaryArchive(const QString& name, const QString& locales)
{
    // The licence holds markup on purpose, to show whether the dialog displays it as plain text.
    // The first line of the .dic file is its word count, here 1 for the single word.
    return zip({{"dictionaries.xcu", description(name, locales)},
                {name + ".aff", "SET UTF-8\n"},
                {name + ".dic", "1\nHaus\n"},
                {"COPYING", "Licence <b>terms</b> of the dictionary\n"},
                {"doc/README_" + name + ".txt", "Read me first\n"}});
}

// Runs the event loop until the download has ended either way: the install button is enabled on
// success, the label changes on failure. Waiting for the button alone would spend the full ten
// seconds on a download that fails. Returns false if neither happens in that time.
bool waitForDownload(InstallDictionaryDialog& dialog)
{
    return QTest::qWaitFor(
        [&] {
            return dialog.installButton()->isEnabled() || dialog.downloadLabel()->text().startsWith("Download failed!");
        },
        10000);
}

} // namespace

class tst_InstallDictionaryDialog : public QObject
{
    Q_OBJECT

    HttpTestServer server;
    // Stays empty and takes the place of the system's dictionary folder.
    QTemporaryDir systemDictionaries;

    static QString userDictPath() { return Sonnet::Loader::instance()->userDictPath(); }

    /// Serves the body as the next download.
    void serve(const QByteArray& body, int status = 200)
    {
        // Replies wait in a queue, so a test that expects two downloads calls this twice, in the
        // order of the dialogs.
        HttpTestServer::Reply reply;
        reply.status = status;
        reply.body = body;
        server.enqueueReply(reply);
    }
    // The paths in the order of the requests, repeated ones included. Host and port are left out,
    // so the expected lists do not depend on the server's address.
    QStringList requestedArchives() const
    {
        QStringList names;
        for (const HttpTestServer::Request& request : server.requests())
            names << request.url().path();
        return names;
    }

private slots:
    void initTestCase()
    {
        // Has to come before a test asks for a folder: init() deletes the user's dictionary folder
        // with all its content.
        QStandardPaths::setTestModeEnabled(true);
        initWidgetResources();
        // Nothing of the machine's own dictionaries counts.
        Sonnet::Loader::instance()->setSystemDictionaryPath(systemDictionaries.path());
    }

    void init()
    {
        // The server is started before its address is read, and the variable is set before a test
        // builds a dialog, which starts its download on construction.
        QVERIFY(server.start());
        qputenv("LX_RELEASE_URL", server.baseUrl().toUtf8());
        // The path can be a folder or, after the test with the blocked folder, a plain file.
        // QFile::remove() deals with the file, removeRecursively() with the folder; the call that
        // does not fit has no effect.
        QFile::remove(userDictPath());
        QDir(userDictPath()).removeRecursively();
        // Starts the loader from an empty set, so that a language it knows later comes from the
        // running test.
        Sonnet::Loader::instance()->init({});
    }

    // Also runs after the data row that has stopped the server itself, so stop() must bear a
    // second call.
    void cleanup() { server.stop(); }

    void cancelEndsTheOffersAndTheRescanStillRuns()
    {
        // A dictionary installed before, which only the rescan hands to the spell checker.
        QDir().mkpath(userDictPath() + "/es");
        QFile xcu(userDictPath() + "/es/dictionaries.xcu");
        QVERIFY(xcu.open(QIODevice::WriteOnly));
        xcu.write(description("es_ES", "es-ES"));
        xcu.close();
        // Empty files are enough here, since the test asks whether the language is known and
        // checks no spelling.
        for (const char* suffix : {"/es/es_ES.aff", "/es/es_ES.dic"}) {
            QFile file(userDictPath() + suffix);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        const QSharedPointer<Project> project =
            ProjectBuilder().languages({"ja-JP", "it-IT", "fr-FR", "de-DE"}).package("app").build();
        ActingAnswerer answers;
        QString title;
        // The title is copied while the dialog exists. The act returns the result that the click
        // has set, not a fixed value, so the test depends on what the button really does.
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<InstallDictionaryDialog&>(d);
            title = dialog.titleLabel()->text();
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            return dialog.result();
        });
        InstallDictionaryDialog::installMissingDictionaries(project);
        // The project's languages in their order (sorted by code); Japanese has no archive.
        QCOMPARE(answers.dialogsRun(), QStringList({"InstallDictionaryDialog"}));
        // With fr-FR and it-IT still to come after de-DE, a single dialog shows that Cancel ends
        // the whole series and not just one language.
        QCOMPARE(title, QString("<b>Install spellchecker dictionary for language \"de-DE\"</b>"));
        QVERIFY(Sonnet::Loader::instance()->hasLanguage("es-ES"));
    }

    // Dictionaries installed on the system as Debian names them (de_DE, fr_FR) serve the
    // project's de-DE and fr-FR: neither is offered for download.
    void systemDictionariesInUseAreNotOffered()
    {
        Sonnet::Loader::instance()->setSystemDictionaryPath(
            QStringLiteral(LX_TEST_DATA_DIR "/spellcheck/system-hunspell"));
        // A failing check returns from the test at once. The guard puts the empty folder back even
        // then, since the loader outlives the test.
        const auto restore =
            qScopeGuard([this] { Sonnet::Loader::instance()->setSystemDictionaryPath(systemDictionaries.path()); });
        const QSharedPointer<Project> project = ProjectBuilder().languages({"de-DE", "fr-FR"}).package("app").build();
        ActingAnswerer answers;
        InstallDictionaryDialog::installMissingDictionaries(project);
        QCOMPARE(answers.dialogsRun(), QStringList());
        // A speller shows that the system's dictionary can be used, and not merely that no
        // download was offered.
        QVERIFY(Sonnet::Loader::instance()->speller("de-DE"));
        QVERIFY(Sonnet::Loader::instance()->speller("fr-FR"));
    }

    void failedDownload()
    {
        serve("not found", 404);
        const QSharedPointer<Project> project = ProjectBuilder().languages({"fr-FR"}).package("app").build();
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<InstallDictionaryDialog&>(d);
            // A failing QVERIFY returns without a value, which a lambda that returns the dialog's
            // result cannot do. The inner lambda takes that return, and the act goes on to close
            // the dialog.
            [&] { QVERIFY(waitForDownload(dialog)); }();
            [&] {
                QCOMPARE(dialog.downloadLabel()->text(),
                         "Download failed!\nThe server " + server.baseUrl().mid(7)
                             + " answered with HTTP status 404. The server has nothing at this address: check the "
                               "environment variable LX_RELEASE_URL. The server says: not found.");
                QVERIFY(!dialog.installButton()->isEnabled());
                // isHidden() tells whether the label itself was hidden, whereas isVisible() would
                // also depend on the dialog being on screen.
                QVERIFY(dialog.infoLabel()->isHidden());
                QCOMPARE(dialog.fileListWidget()->count(), 0);
                QVERIFY(saveScreenshot(dialog, "installdictionarydialog-failed"));
            }();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
        InstallDictionaryDialog::installMissingDictionaries(project);
        // The checks inside an act count only if the act has run; an act left over means that its
        // dialog never appeared.
        QCOMPARE(answers.pendingActs(), 0);
        QCOMPARE(requestedArchives(), QStringList({"/public/lexonedit/dictionaries/fr_FR.zip"}));
        QVERIFY(!Sonnet::Loader::instance()->hasLanguage("fr-FR"));
    }

    // A failed download says what failed and what to do, under "Download failed!".
    void downloadFailuresSayWhatToDo_data()
    {
        // The helper also sets up the columns "failure" and "told", so it has to run before the
        // row below is added.
        addServiceFailureRows(QStringLiteral("the release server"), "LX_RELEASE_URL",
                              QStringLiteral("Archive store is offline"));
        QTest::newRow("no archive") << QStringLiteral("no archive")
                                    << QStringList{"The download is no dictionary archive: it holds no files."};
    }

    void downloadFailuresSayWhatToDo()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, told);
        // The failure is arranged before the dialog is built, because construction starts the
        // download. The last branch answers with status 200 and a web page: the transfer succeeds
        // and opening the archive fails. What is unset or stopped here, init() restores for the
        // next row.
        if (failure == "unset")
            qunsetenv("LX_RELEASE_URL");
        else if (failure == "refused")
            server.stop();
        else if (failure == "server error")
            serve(R"({"message":"Archive store is offline"})", 500);
        else
            serve("<html>maintenance</html>");
        InstallDictionaryDialog dialog(nullptr, "fr-FR");
        QVERIFY(waitForDownload(dialog));
        const QString text = dialog.downloadLabel()->text();
        QVERIFY2(text.startsWith("Download failed!\n"), qPrintable(text));
        QVERIFY2(missingPart(text, told).isEmpty(), qPrintable(text));
        QVERIFY2(!text.contains("Protocol"), qPrintable(text));
        QVERIFY(!dialog.installButton()->isEnabled());
        // The label repeats words from the server, which must not be rendered as markup.
        QCOMPARE(dialog.downloadLabel()->textFormat(), Qt::PlainText);
    }

    void installedArchiveIsFoundByTheRescan()
    {
        // One archive serves both languages: each gets its dialog, the second is cancelled.
        serve(dictionaryArchive("de_DE", "de-DE de-AT"));
        // The second language downloads the same archive again: installing it in the first dialog
        // does not spare the second one its request.
        serve(dictionaryArchive("de_DE", "de-DE de-AT"));
        const QSharedPointer<Project> project = ProjectBuilder().languages({"de-DE", "de-AT"}).package("app").build();
        ActingAnswerer answers;
        QStringList files;
        QString shown;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<InstallDictionaryDialog&>(d);
            [&] { QVERIFY(waitForDownload(dialog)); }();
            for (int i = 0; i < dialog.fileListWidget()->count(); ++i)
                files << dialog.fileListWidget()->item(i)->text();
            // Read before the selection is touched, so this is the file the dialog shows by
            // itself, the first in the list.
            shown = dialog.textBrowser()->toPlainText();
            [&] {
                QVERIFY(dialog.downloadLabel()->isHidden());
                QVERIFY(!dialog.infoLabel()->isHidden());
                QVERIFY(saveScreenshot(dialog, "installdictionarydialog"));
                // Another file is shown as it is selected.
                dialog.fileListWidget()->item(1)->setSelected(true);
                // Deselected after the other row is selected, so that the list is not without a
                // selection in between.
                dialog.fileListWidget()->item(0)->setSelected(false);
                QCOMPARE(dialog.textBrowser()->toPlainText(), QString("Read me first\n"));
            }();
            QTest::mouseClick(dialog.installButton(), Qt::LeftButton);
            return dialog.result();
        });
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<InstallDictionaryDialog&>(d);
            [&] { QVERIFY(waitForDownload(dialog)); }();
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            return dialog.result();
        });
        InstallDictionaryDialog::installMissingDictionaries(project);
        QCOMPARE(answers.pendingActs(), 0);
        // Both languages share de.zip, while fr-FR above has an archive named after the full
        // locale, fr_FR.zip.
        QCOMPARE(requestedArchives(),
                 QStringList({"/public/lexonedit/dictionaries/de.zip", "/public/lexonedit/dictionaries/de.zip"}));
        // Of the archive's five files the description, the .aff and the .dic are left out of the
        // list; the read-me keeps its folder in the name.
        QCOMPARE(files, QStringList({"COPYING", "doc/README_de_DE.txt"}));
        // The text is shown as it is, not as markup.
        QCOMPARE(shown, QString("Licence <b>terms</b> of the dictionary\n"));
        QVERIFY(QFile::exists(userDictPath() + "/de_DE.dic"));
        // One description names both locales, so the single installation makes both known although
        // the second dialog was cancelled.
        QVERIFY(Sonnet::Loader::instance()->hasLanguage("de-DE"));
        QVERIFY(Sonnet::Loader::instance()->hasLanguage("de-AT"));
    }

    void failedInstallationGoesOnWithTheNextLanguage()
    {
        serve(dictionaryArchive("fr_FR", "fr-FR"));
        // Meant for it-IT, which follows fr-FR in the sorted order.
        serve("", 500);
        // The folder cannot be made: a file stands in its place.
        QDir().mkpath(QFileInfo(userDictPath()).absolutePath());
        QFile blocker(userDictPath());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QSharedPointer<Project> project = ProjectBuilder().languages({"fr-FR", "it-IT"}).package("app").build();
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<InstallDictionaryDialog&>(d);
            [&] { QVERIFY(waitForDownload(dialog)); }();
            QTest::mouseClick(dialog.installButton(), Qt::LeftButton);
            return dialog.result();
        });
        // That this act runs shows that the failed installation did not end the series. It closes
        // the dialog without waiting for the download.
        answers.queueAct([&](QDialog& d) {
            QTest::keyClick(&d, Qt::Key_Escape);
            return d.result();
        });
        InstallDictionaryDialog::installMissingDictionaries(project);
        QCOMPARE(answers.pendingActs(), 0);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages().first().startsWith("Failed to install dictionary\n"));
        // Some reason must follow the headline; its wording is left open.
        QVERIFY(answers.messages().first().size() > QString("Failed to install dictionary\n").size());
        QFile::remove(userDictPath());
    }

    void progressText()
    {
        serve("", 404);
        InstallDictionaryDialog dialog(nullptr, "fr-FR");
        // No event loop has run since construction, so the 404 reply cannot have changed the label
        // yet.
        QCOMPARE(dialog.downloadLabel()->text(), QString("Downloading, please wait... 0 kB"));
        QVERIFY(!dialog.installButton()->isEnabled());
        // The slot is called by name through the meta-object, without waiting for a real transfer.
        // invokeMethod() returns false if the name or the int argument no longer matches, so a
        // renamed slot fails here and not in the compiler.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "onDownloadProgress", Q_ARG(int, 2)));
        QCOMPARE(dialog.downloadLabel()->text(), QString("Downloading, please wait... 2 kB"));
    }
};

// The class is declared in a source file, so its moc output is included below; QTest finds the
// private slots through it.
QTEST_MAIN(tst_InstallDictionaryDialog)
#include "tst_installdictionarydialog.moc"
