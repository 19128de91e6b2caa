#include "services/desktopinteraction.h"
#include "support/linkcatcher.h"
#include "widgets/dialoganswerer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A script that writes its arguments, one per line, to `log` and then behaves as `tail` says.
void writeScript(const QString& path, const QString& log, const QString& tail)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // printf repeats its format for each argument, so an empty argument still leaves an empty
    // line. The log is written before `tail` runs, so it exists even if the script then fails,
    // hangs or kills itself, and ">" makes it hold the last run only.
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + log.toUtf8() + "'\n" + tail.toUtf8() + "\n");
    file.close();
    // Without the execute permission the script could not be started as a program.
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

// A log that cannot be opened gives the single line "(not run)", which differs from the one empty
// line left by a script started without arguments.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(not run)")};
    // "a\n\n" splits into "a", "" and "". Dropping the last leaves "a" and the empty argument, so
    // trailing empty arguments are kept.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeLast(); // after the last line feed
    return lines;
}

} // namespace

class tst_DesktopInteraction : public QObject
{
    Q_OBJECT

private:
    // Holds the fake gdbus and its log, and comes first on the PATH.
    QTemporaryDir tools;
    // The folder whose contents the tests ask to show or open.
    QTemporaryDir files;
    // Lives as long as the test object, so its list carries over from row to row unless init()
    // clears it.
    LinkCatcher catcher{{"file"}};

    QString gdbusLog() const { return tools.filePath("gdbus.log"); }

    // Replaces the gdbus that is found first on the PATH. Each run of it logs its arguments and
    // then does what `behaviour` says, for example "exit 1" for a service that fails.
    void fakeGdbus(const QString& behaviour)
    {
        QFile::remove(tools.filePath("gdbus"));
        writeScript(tools.filePath("gdbus"), gdbusLog(), behaviour);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tools.isValid() && files.isValid());
        // The tools folder goes in front, so a gdbus looked up by name is found there before an
        // installed one. The old PATH stays behind it because the scripts use commands such as
        // sleep.
        qputenv("PATH", tools.path().toUtf8() + ":" + qgetenv("PATH"));
    }

    void init()
    {
        catcher.opened.clear();
        // A log left by the previous row would look like a call in a row that expects none.
        QFile::remove(gdbusLog());
        // No file exists under either name, so an editor installed on the machine plays no part
        // unless a test sets other paths.
        DesktopInteraction::setEditorPaths(tools.filePath("no-gedit"), tools.filePath("no-kate"));
    }

    void label() { QCOMPARE(DesktopInteraction::showInFileManagerLabel(), QStringLiteral("Show in File Manager")); }

    void showInFileManager_data()
    {
        QTest::addColumn<QString>("relative"); // below the files folder
        QTest::addColumn<QString>("behaviour");
        // In this column and the next an empty string stands for the files folder itself, unlike
        // "-".
        QTest::addColumn<QString>("shown"); // relative path in the service's list; "-": not called
        QTest::addColumn<QString>("opened"); // relative folder opened instead; "-": none
        QTest::newRow("file") << "notes.txt"
                              << "exit 0"
                              << "notes.txt"
                              << "-";
        // gone.txt is never created, so the service is expected to be given the folder that should
        // contain it.
        QTest::newRow("deleted file shows its folder") << "gone.txt"
                                                       << "exit 0"
                                                       << ""
                                                       << "-";
        // Neither the file nor its folder exists, so there is nothing to show or to open.
        QTest::newRow("folder gone as well") << "gone/gone.txt"
                                             << "exit 0"
                                             << "-"
                                             << "-";
        QTest::newRow("failing service opens the containing folder") << "sub/a.po"
                                                                     << "exit 1"
                                                                     << "sub/a.po"
                                                                     << "sub";
        // A folder is opened itself, not the folder above it.
        QTest::newRow("failing service opens a folder itself") << "sub"
                                                               << "exit 1"
                                                               << "sub"
                                                               << "sub";
        // The shell sends the signal to itself after logging, so the row sees both the call and
        // the opening that replaces it.
        QTest::newRow("crashing service") << "notes.txt"
                                          << "kill -SEGV $$"
                                          << "notes.txt"
                                          << "";
        QTest::newRow("blanks and letters beyond ASCII") << "sub/Mäßig ä b.txt"
                                                         << "exit 0"
                                                         << "sub/Mäßig ä b.txt"
                                                         << "-";
    }

    void showInFileManager()
    {
        QFETCH(QString, relative);
        QFETCH(QString, behaviour);
        QFETCH(QString, shown);
        QFETCH(QString, opened);
        QDir(files.path()).mkpath("sub");
        // The files only have to exist, empty as they are. The rows with "gone" rely on their
        // names being absent here.
        for (const char* name : {"notes.txt", "sub/a.po", "sub/Mäßig ä b.txt"}) {
            QFile file(files.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        fakeGdbus(behaviour);
        // The checks below do not wait, so the script must have ended and a folder must have been
        // opened by the time this returns.
        DesktopInteraction::showInFileManager(nullptr, files.filePath(relative));

        if (shown == "-") {
            QCOMPARE(readLines(gdbusLog()), QStringList("(not run)"));
        } else {
            const QString target = shown.isEmpty() ? files.path() : files.filePath(shown);
            // The encoded form is plain ASCII, a blank becoming %20 and "ä" %C3%A4, so fromLatin1
            // loses nothing.
            const QString uri = QString::fromLatin1(QUrl::fromLocalFile(target).toEncoded());
            QVERIFY(!uri.contains(' ') && uri.startsWith("file:///"));
            // The last two arguments are those of ShowItems: an array with one address, written as
            // text, and an empty startup id.
            QCOMPARE(readLines(gdbusLog()),
                     QStringList({"call", "--session", "--dest", "org.freedesktop.FileManager1", "--object-path",
                                  "/org/freedesktop/FileManager1", "--method", "org.freedesktop.FileManager1.ShowItems",
                                  "[\"" + uri + "\"]", ""}));
        }
        const QList<QUrl> expected = opened == "-"
            ? QList<QUrl>()
            : QList<QUrl>{QUrl::fromLocalFile(opened.isEmpty() ? files.path() : files.filePath(opened))};
        // Comparing the whole list also catches a folder opened twice, or opened although the
        // service succeeded.
        QCOMPARE(catcher.opened, expected);
    }

    void slowServiceIsKilled()
    {
        // The script would sleep for 30 seconds and the limit below is 15, so the test passes only
        // if the call gives up waiting by itself.
        fakeGdbus("sleep 30");
        QElapsedTimer timer;
        timer.start();
        DesktopInteraction::showInFileManager(nullptr, files.path());
        QVERIFY(timer.elapsed() < 15000);
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(files.path())});
    }

    void openInTextEditor_data()
    {
        QTest::addColumn<bool>("gedit");
        QTest::addColumn<bool>("kate");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("arguments"); // of the editor that ran; empty: opened by the desktop
        const QString path = "/src/a b.cpp";
        QTest::newRow("gedit first") << true << true << 12 << "gedit" << QStringList({path, "+12"});
        // "-l 7" is expected as one argument with a blank inside, since the log has one line per
        // argument.
        QTest::newRow("kate") << false << true << 7 << "kate" << QStringList({path, "-l 7"});
        QTest::newRow("neither: the line is lost") << false << false << 7 << "default" << QStringList();
        // Both editors exist in this row, yet the file goes to the desktop and the name keeps the
        // value set by the test.
        QTest::newRow("no line: never an editor") << true << true << -1 << "(untouched)" << QStringList();
    }

    void openInTextEditor()
    {
        QFETCH(bool, gedit);
        QFETCH(bool, kate);
        QFETCH(int, line);
        QFETCH(QString, editor);
        QFETCH(QStringList, arguments);
        QTemporaryDir editors;
        const QString log = editors.filePath("editor.log");
        const QString geditPath = editors.filePath("gedit");
        const QString katePath = editors.filePath("kate");
        if (gedit)
            writeScript(geditPath, log + ".gedit", "exit 0");
        if (kate)
            writeScript(katePath, log + ".kate", "exit 0");
        // Both paths are always set; an editor that the row leaves out is a path without a file.
        DesktopInteraction::setEditorPaths(geditPath, katePath);

        QString name = QStringLiteral("(untouched)");
        QVERIFY(DesktopInteraction::openInTextEditor("/src/a b.cpp", line, &name));
        QCOMPARE(name, editor);
        if (arguments.isEmpty()) {
            QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile("/src/a b.cpp")});
            // Gives an editor started by mistake time to write its log before the absence of both
            // logs is checked.
            QTest::qWait(100);
            QVERIFY(!QFile::exists(log + ".gedit") && !QFile::exists(log + ".kate"));
        } else {
            // The editor may still be running when the call returns, so the log is read again
            // until it matches, here editor.log.gedit or editor.log.kate.
            QTRY_COMPARE(readLines(log + "." + editor), arguments);
            QVERIFY(catcher.opened.isEmpty());
        }
    }

    void openPage_data()
    {
        QTest::addColumn<QString>("address"); // "%1": the folder of the temporary files
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("message"); // a part of the message box's text; empty: none
        QTest::newRow("web site not configured") << "/api/redirect?s=documentation" << false << "LX_WEBSITE_URL";
        QTest::newRow("web page") << "https://www.example.com/api/redirect?s=tutorials" << true << "";
        QTest::newRow("installed document") << "file://%1/present.html" << true << "";
        QTest::newRow("missing document") << "file://%1/missing.html" << false << "missing.html";
    }

    void openPage()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        QFETCH(QString, message);
        QFile present(files.filePath("present.html"));
        QVERIFY(present.open(QIODevice::WriteOnly));
        present.close();
        // Catches web addresses for this test, while the member catches files. Adding up both
        // lists counts an opening under either scheme.
        LinkCatcher web{{"https", "http"}};
        ScriptedDialogAnswerer answerer;
        // Queued for all rows; those that open their page leave it unused.
        answerer.queueButton(QMessageBox::Ok);

        const QUrl url(address.arg(files.path()));
        QCOMPARE(DesktopInteraction::openPage(url), opened);
        QCOMPARE(catcher.opened.size() + web.opened.size(), opened ? 1 : 0);
        if (message.isEmpty()) {
            QVERIFY(answerer.messages().isEmpty());
        } else {
            QCOMPARE(answerer.messages().size(), 1);
            QVERIFY2(answerer.messages().first().contains(message), qPrintable(answerer.messages().first()));
        }
    }

    // What a refused click says: a page without an address names the variable to set, any
    // other link is named itself.
    void explainRefusedLink_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("page without the web site") << "/api/redirect?s=privacy"
                                                   << "LX_WEBSITE_URL";
        QTest::newRow("script link of a server text") << "javascript:alert(1)"
                                                      << "javascript:alert(1)";
    }

    void explainRefusedLink()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        ScriptedDialogAnswerer answerer;
        DesktopInteraction::explainRefusedLink(QUrl(address));
        QCOMPARE(answerer.messages().size(), 1);
        QVERIFY2(answerer.messages().first().contains(message), qPrintable(answerer.messages().first()));
        QVERIFY(catcher.opened.isEmpty());
    }
};

// The class is defined in a .cpp file, so the moc output has to be included after it, or its meta
// object is missing from the build.
QTEST_MAIN(tst_DesktopInteraction)
#include "tst_desktopinteraction.moc"
