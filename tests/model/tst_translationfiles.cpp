#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/filetools.h"
#include "model/translationfiles.h"

/// A file's state, read from disk, against the state of the same bytes held in memory (what a
/// save wrote): a load and a save compare the two.
class tst_TranslationFiles : public QObject
{
    Q_OBJECT

private slots:
    void fileAndBytesHashAlike_data();
    void fileAndBytesHashAlike();
};

void tst_TranslationFiles::fileAndBytesHashAlike_data()
{
    // Files are read and hashed in pieces of a MiB.
    constexpr int piece = 1 << 20;
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("a catalogue's start") << QByteArray("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain\\n\"\n");
    QTest::newRow("a byte short of a piece") << QByteArray(piece - 1, 'a');
    QTest::newRow("a piece") << QByteArray(piece, 'a');
    QTest::newRow("a byte past a piece") << QByteArray(piece + 1, 'a');
    QTest::newRow("two pieces and some") << QByteArray(2 * piece + 3, '\xe9');
}

void tst_TranslationFiles::fileAndBytesHashAlike()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("de.po"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    const FileContentState read = fileContentState(path);
    QVERIFY(read.exists);
    QCOMPARE(read.size, bytes.size());
    QCOMPARE(read, fileContentStateOfBytes(bytes));
    QCOMPARE(read.hash, FileTools::contentHash(bytes));
    // One byte more or one changed is another state.
    QVERIFY(fileContentStateOfBytes(bytes + 'a').hash != read.hash);
    if (!bytes.isEmpty()) {
        QByteArray changed = bytes;
        changed[changed.size() - 1] = char(changed.back() ^ 1);
        QVERIFY(fileContentStateOfBytes(changed).hash != read.hash);
    }
    QCOMPARE(fileContentState(dir.filePath(QStringLiteral("missing.po"))).exists, false);
}

QTEST_GUILESS_MAIN(tst_TranslationFiles)
#include "tst_translationfiles.moc"
