#include "core/error.h"
#include "core/filetools.h"
#include "core/loadedfiles.h"

#include <QTemporaryDir>
#include <QTest>

class tst_LoadedFiles : public QObject
{
    Q_OBJECT

private slots:
    // What a save writes a file from, save after save: the loaded bytes, from disk while it
    // holds them, from where they were kept once a save wrote over them.
    void loadedBytesAcrossSaves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("de.po"));
        const QByteArray loaded = "msgid \"a\"\nmsgstr \"A\"\n";
        const QByteArray written = "msgid \"a\"\nmsgstr \"B\"\n";
        FileTools::writeFile(path, loaded, false);
        LoadedFiles files;
        QVERIFY(!files.loadedBytes(path, loaded));
        files.set(path, loaded);

        QByteArray diskDigest;
        QCOMPARE(files.loadedBytes(path, loaded, &diskDigest), std::optional<QByteArray>(loaded));
        QCOMPARE(diskDigest, LoadedFiles::digest(loaded));
        // Another program wrote the file before any save kept the bytes: they are gone.
        QVERIFY(!files.loadedBytes(path, written, &diskDigest));
        QVERIFY(diskDigest.isEmpty());

        // The first save keeps them before it writes; the file then holds the save's bytes,
        // and so on for the saves after it.
        files.keepBefore(path, loaded, written);
        FileTools::writeFile(path, written, false);
        QVERIFY(files.find(path)->kept());
        for (const QByteArray& disk : {written, QByteArray("other"), loaded}) {
            QCOMPARE(files.loadedBytes(path, disk, &diskDigest), std::optional<QByteArray>(loaded));
            QCOMPARE(!diskDigest.isEmpty(), disk == loaded);
        }
        // Kept once: a later save keeps nothing more.
        const QString keptFirst = files.find(path)->keptPath;
        files.keepBefore(path, loaded, LoadedFiles::digest(loaded), written);
        QCOMPARE(files.find(path)->keptPath, keptFirst);
        QCOMPARE(files.loadedBytes(path, written), std::optional<QByteArray>(loaded));

        // A load of the file again is the new base; what was kept is dropped.
        const QString kept = files.find(path)->keptPath;
        files.set(path, written);
        QVERIFY(!QFileInfo::exists(kept));
        QVERIFY(!files.find(path)->kept());
        QCOMPARE(files.loadedBytes(path, written), std::optional<QByteArray>(written));
        QVERIFY(!files.loadedBytes(path, loaded));
        files.forget(path);
        QVERIFY(!files.loadedBytes(path, written));
    }

    // A save that writes the bytes the file holds keeps nothing; nor does one over bytes that
    // are not the loaded ones.
    void keepsOnlyWhatASaveReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("en.json"));
        const QByteArray loaded = "{\"a\": \"A\"}\n";
        LoadedFiles files;
        files.set(path, loaded, QStringLiteral("UTF-8"));
        files.keepBefore(path, loaded, loaded);
        QVERIFY(!files.find(path)->kept());
        const QByteArray other = "{\"a\": \"C\"}\n";
        files.keepBefore(path, other, "{\"a\": \"B\"}\n");
        QVERIFY(!files.find(path)->kept());
        QCOMPARE(files.find(path)->encoding, QStringLiteral("UTF-8"));
        // Bytes of the loaded size are trusted by their digest: not where it is not the load's,
        // nor where a load of the file since (of bytes of the same size) made others the base.
        files.keepBefore(path, other, LoadedFiles::digest(other), "{\"a\": \"B\"}\n");
        QVERIFY(!files.find(path)->kept());
        const QByteArray firstLoad = files.find(path)->digest;
        files.set(path, other);
        files.keepBefore(path, loaded, firstLoad, "{\"a\": \"B\"}\n");
        QVERIFY(!files.find(path)->kept());
        files.keepBefore(path, other, files.find(path)->digest, "{\"a\": \"B\"}\n");
        QVERIFY(files.find(path)->kept());
        QCOMPARE(files.find(path)->keptBytes(), std::optional<QByteArray>(other));
    }

    // Kept bytes that went missing or changed stop the save with an error, rather than give
    // it other bytes to write from; where a loader can read the file afresh, it is told they
    // are gone.
    void keptBytesLost_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("removed") << true;
        QTest::newRow("changed") << false;
    }
    void keptBytesLost()
    {
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fr.xlf"));
        const QByteArray loaded = "<xliff/>";
        FileTools::writeFile(path, loaded, false);
        LoadedFiles files;
        files.set(path, loaded);
        files.keepBefore(path, loaded, "<xliff></xliff>");
        FileTools::writeFile(path, "<xliff></xliff>", false);
        const LoadedFiles::File file = *files.find(path);
        if (removed) {
            QVERIFY(QFile::remove(file.keptPath));
            QVERIFY_THROWS_EXCEPTION(Error, files.loadedBytes(path, "<xliff></xliff>"));
        } else {
            FileTools::writeFile(file.keptPath, "<xliff/>\n", false);
            QVERIFY(!files.loadedBytes(path, "<xliff></xliff>"));
        }
        QVERIFY_THROWS_EXCEPTION(Error, file.unpacked(path));
        if (!removed) {
            // The error names the user's file, not the scratch copy.
            try {
                file.unpacked(path);
                QFAIL("no error");
            } catch (const Error& error) {
                QCOMPARE(error.fileName(), path);
                QVERIFY2(error.message().contains(QStringLiteral("fr.xlf")), qPrintable(error.message()));
            }
        }
        // The file itself is what its save made of it.
        QCOMPARE(FileTools::readFile(path, false), QByteArray("<xliff></xliff>"));
    }
};

QTEST_GUILESS_MAIN(tst_LoadedFiles)
#include "tst_loadedfiles.moc"
