/*
 * Checks the way of a spelling dictionary from a language code to files on disk. The list turns a
 * code into a download address; the installer fetches an archive, keeps its usable files and
 * writes them to a folder in a separate step. Archives are made in memory and served by a local
 * HTTP server, which is started and stopped around each test. A download has to report its end
 * through the finished signal before file names are asked for or files are written.
 */
#include "core/error.h"
#include "core/logcapture.h"
#include "editing/dictionaryinstaller.h"
#include "editing/dictionarylist.h"
#include "support/httptestserver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/private/qzipwriter_p.h>

namespace {

struct Entry
{
    QString path;
    QByteArray content; // a folder when the path ends in "/"
};

// Packs the entries in the given order, which lets a test tell archive order from the order of
// installation.
QByteArray zip(const QList<Entry>& entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter writer(&buffer);
    for (const Entry& e : entries) {
        if (e.path.endsWith(u'/'))
            writer.addDirectory(e.path);
        else
            writer.addFile(e.path, e.content);
    }
    // The zip directory is written on closing, so the buffer holds a readable archive only after
    // this call.
    writer.close();
    return buffer.data();
}

QString archiveOf(const QUrl& url)
{
    // Cuts the four characters of ".zip": "de.zip" gives "de".
    return url.fileName().chopped(4);
}

} // namespace

class tst_Dictionaries : public QObject
{
    Q_OBJECT

private:
    HttpTestServer server;

    // Serves the body (or a failure) and runs one installer over it.
    bool install(DictionaryInstaller& installer, const QByteArray& body, int status = 200)
    {
        HttpTestServer::Reply reply;
        reply.status = status;
        reply.body = body;
        server.enqueueReply(reply);
        // The spy must exist before the download starts, or an early signal would be missed.
        QSignalSpy finished(&installer, &DictionaryInstaller::finished);
        installer.download(QUrl(server.baseUrl() + QStringLiteral("/de.zip")));
        // No signal within ten seconds counts as a failed installation, so tests that expect a
        // refusal cannot tell a timeout from a reported failure.
        if (!finished.wait(10000))
            return false;
        return finished.first().first().toBool();
    }

    // Lists files with their path relative to the folder, descending into subfolders. An empty
    // folder leaves no entry, and names come in QDir's default order, by name without regard to
    // case.
    static QStringList filesBelow(const QString& folder)
    {
        QStringList list;
        QDir dir(folder);
        const QStringList found = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : found) {
            if (QFileInfo(dir.filePath(name)).isDir()) {
                for (const QString& inner : filesBelow(dir.filePath(name)))
                    list.append(name + u'/' + inner);
            } else {
                list.append(name);
            }
        }
        return list;
    }

private slots:
    void init() { QVERIFY(server.start()); }
    void cleanup() { server.stop(); }

    void listNamesTheArchiveOfACode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("archive"); // empty: none
        QTest::newRow("de-AT") << "de-AT"
                               << "de";
        QTest::newRow("de-DE") << "de-DE"
                               << "de";
        // There is no fall back from a code to its language or the reverse: "de" has no entry of
        // its own although "de-AT" has one, while "eo" below is listed as it stands.
        QTest::newRow("bare language") << "de"
                                       << "";
        QTest::newRow("nb-NO") << "nb-NO"
                               << "no";
        QTest::newRow("nn-NO") << "nn-NO"
                               << "no";
        QTest::newRow("script and region") << "sr-Latn-RS"
                                           << "sr";
        // The archive name cannot be derived from the code by cutting it at the first hyphen; it
        // comes from the list.
        QTest::newRow("archive with underscore") << "bs-Latn-BA"
                                                 << "bs_BA";
        // Codes are matched with their exact letter case.
        QTest::newRow("other letter case") << "DE-at"
                                           << "";
        QTest::newRow("bare language with an entry") << "eo"
                                                     << "eo";
    }

    void listNamesTheArchiveOfACode()
    {
        QFETCH(QString, code);
        QFETCH(QString, archive);
        // Set before the list is created, so that the address it builds starts with this host.
        qputenv("LX_RELEASE_URL", "https://releases.test");
        const DictionaryList list;
        QCOMPARE(list.hasDictionary(code), !archive.isEmpty());
        const QUrl url = list.downloadUrl(code);
        if (archive.isEmpty())
            QVERIFY(url.isEmpty());
        else
            QCOMPARE(url.toString(), "https://releases.test/public/lexonedit/dictionaries/" + archive + ".zip");
    }

    void listHoldsEveryCode()
    {
        const DictionaryList list;
        const QStringList codes = DictionaryList().languages();
        // These counts change with the list: 135 codes share 53 archives, as several regions of a
        // language use the same one.
        QCOMPARE(codes.size(), 135);
        QStringList sorted = codes;
        sorted.sort();
        QCOMPARE(codes, sorted);
        QSet<QString> archives;
        // The set keeps each archive name once, however many codes lead to it.
        for (const QString& code : codes)
            archives.insert(archiveOf(list.downloadUrl(code)));
        QCOMPARE(archives.size(), 53);
    }

    void coverageIsLogged()
    {
        // The capture must begin before the call whose output it is to collect.
        StderrCapture log;
        DictionaryList().logCoverage();
        const QByteArray written = log.take();
        QVERIFY2(written.contains("Dicts not used by LX: "), written.constData());
        QVERIFY2(written.contains("LX languages without dict:"), written.constData());
    }

    void installsADownloadedArchive()
    {
        DictionaryInstaller installer;
        // The entries cover the cases the installer tells apart: text files at the top and in a
        // folder, dictionary files, a folder entry and a file without content.
        const QByteArray body = zip({{"COPYING", "GPL"},
                                     {"dict/", ""},
                                     {"dict/README_de.txt", "Lies mich"},
                                     {"de_DE.aff", "SET UTF-8\n"},
                                     {"empty.txt", ""},
                                     {"de_DE.dic", "1\nHaus\n"},
                                     {"dictionaries.xcu", "<oor/>"}});
        QSignalSpy progress(&installer, &DictionaryInstaller::progress);
        QVERIFY(install(installer, body));
        // "empty.txt" is missing although its name marks it as text, since files without content
        // are dropped.
        QCOMPARE(installer.textFileNames(), QStringList({"COPYING", "dict/README_de.txt"}));
        QCOMPARE(installer.fileText(QStringLiteral("dict/README_de.txt")), QStringLiteral("Lies mich"));
        // An unknown name gives an empty text, not an error.
        QCOMPARE(installer.fileText(QStringLiteral("missing.txt")), QString());
        QVERIFY(!progress.isEmpty());
        // Progress is reported in whole units of 1024 bytes, rounded down, and the last report
        // covers the entire body.
        QCOMPARE(progress.last().first().toInt(), int(body.size() / 1024));

        QTemporaryDir target;
        installer.installFiles(target.path());
        // The folder "dict" is made for the file in it, and "empty.txt" is not written.
        QCOMPARE(filesBelow(target.path()),
                 QStringList({"COPYING", "de_DE.aff", "de_DE.dic", "dict/README_de.txt", "dictionaries.xcu"}));
        QFile dic(target.filePath(QStringLiteral("de_DE.dic")));
        QVERIFY(dic.open(QIODevice::ReadOnly));
        QCOMPARE(dic.readAll(), QByteArray("1\nHaus\n"));
    }

    void tellsTextFilesByTheirPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("text");
        QTest::newRow("Copying.md") << "Copying.md" << true;
        QTest::newRow("doc/readme") << "doc/readme" << true;
        QTest::newRow("NOTES.TXT") << "NOTES.TXT" << true;
        // The name alone is not enough: a licence in HTML is not offered as text, whereas
        // "Copying.md" is.
        QTest::newRow("LICENSE.html") << "LICENSE.html" << false;
        QTest::newRow("de_DE.dic") << "de_DE.dic" << false;
    }

    void tellsTextFilesByTheirPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, text);
        DictionaryInstaller installer;
        // The archive holds just this one file, and installing must succeed even when it is no
        // text file.
        QVERIFY(install(installer, zip({{path, "x"}})));
        QCOMPARE(installer.textFileNames(), text ? QStringList{path} : QStringList());
    }

    void refusesWhatCannotBeInstalled_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The body is a valid archive, so only the status can be the reason for the refusal.
        QTest::newRow("not found") << zip({{"de_DE.dic", "x"}}) << 404;
        QTest::newRow("no archive") << QByteArray("<html>not here</html>") << 200;
        // With empty files and folders dropped, nothing is left to install, which counts as
        // failure.
        QTest::newRow("only empty files") << zip({{"de_DE.dic", ""}, {"dict/", ""}}) << 200;
        // The path climbs out of the target folder, and one such entry refuses the whole archive,
        // including the harmless file before it.
        QTest::newRow("parent folder step") << zip({{"de_DE.dic", "x"}, {"dict/../../x", "y"}}) << 200;
    }

    void refusesWhatCannotBeInstalled()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        DictionaryInstaller installer;
        QVERIFY(!install(installer, body, status));
        QVERIFY(installer.textFileNames().isEmpty());
        QTemporaryDir target;
        // The target is one level below the folder that is inspected: "dict/../../x" would end up
        // beside "inner" and so show in the list.
        installer.installFiles(target.path() + QStringLiteral("/inner"));
        QVERIFY(filesBelow(target.path()).isEmpty());
    }

    void leadingStepsStayInsideTheFolder()
    {
        // The zip reader drops leading dots and slashes of entry paths.
        DictionaryInstaller installer;
        QVERIFY(install(installer, zip({{"../up", "u"}, {"/abs/x", "a"}})));
        QTemporaryDir target;
        installer.installFiles(target.filePath(QStringLiteral("inner")));
        // "../up" arrives as "up" and "/abs/x" as "abs/x", both below the target, which the
        // installer creates itself.
        QCOMPARE(filesBelow(target.path()), QStringList({"inner/abs/x", "inner/up"}));
    }

    void installationStopsAtTheFirstFailure()
    {
        DictionaryInstaller installer;
        // The archive order differs from the sorted one on purpose: "dictionaries.xcu" stands
        // first here but must not be written before the failure.
        QVERIFY(install(installer,
                        zip({{"dictionaries.xcu", "x"},
                             {"de_DE.dic", "d"},
                             {"COPYING", "c"},
                             {"de_DE.aff", "a"},
                             {"dict/README_de.txt", "r"}})));
        QTemporaryDir target;
        // The folder takes the name of a file to be installed, which makes opening that file for
        // writing fail.
        QVERIFY(QDir(target.path()).mkdir(QStringLiteral("de_DE.dic"))); // cannot become a file
        try {
            installer.installFiles(target.path());
            QFAIL("no error");
        } catch (const Error& error) {
            // Only the start of the message is compared, up to the full path of the file; what
            // follows is left open.
            QVERIFY2(error.text().startsWith(QStringLiteral("Failed to write ") + target.filePath("de_DE.dic")),
                     qPrintable(error.text()));
        }
        // Files go out sorted by path, so the two before "de_DE.dic" exist and the later ones do
        // not. What was already written stays, with no rollback, and the blocking folder is empty
        // and therefore not listed.
        QCOMPARE(filesBelow(target.path()), QStringList({"COPYING", "de_DE.aff"}));
    }
};

QTEST_MAIN(tst_Dictionaries)
#include "tst_dictionaries.moc"
