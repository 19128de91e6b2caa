/*
 * Tests file reading, replacing, copying, deleting and searching in a temporary directory,
 * followed by helpers that work on strings alone: wildcards, path shortening, escaping and symbol
 * replacement. The file tests put known bytes on disk with put(), call FileTools, and look at the
 * result with contentOf(), which uses plain QFile and so does not depend on the code under test.
 * Failing writes are provoked by a FileSizeLimit held in an inner block, so that it is gone before
 * the results are checked. Tests of replacement also list the folder, hidden files included, to
 * find leftovers of temporary files.
 */
#include "core/error.h"
#include "core/filetools.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "support/filesizelimit.h"

#include <optional>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes the bytes unchanged, with no conversion of line ends, and creates missing folders. The
// file is closed on return, so the content can be read by the next statement of the test.
void put(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

// Gives the marker "<missing>" for a file that cannot be opened, so that a lost file is not taken
// for an empty one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

} // namespace

class tst_FileTools : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readFileGivesEveryByte_data();
    void readFileGivesEveryByte();
    void readFileInTextModeDropsCarriageReturns();
    void readNotesTellWhatWasRead();
    void readFileOfMissingFileThrows();
    void readFileOfFolderThrows();
    void writeFileCreatesFoldersAndReadsBack();
    void writeFileReplacesWholeContent();
    void writeFileFailingPartWayKeepsOldFile_data();
    void writeFileFailingPartWayKeepsOldFile();
    void writeFileKeepsLinkAndPermissions();
    void writeFileFailingToOpenThrows();
    void writeFileChecked_data();
    void writeFileChecked();
    void saveFileFailingKeepsOldFile();
    void pendingWrite();
    void streamedWrite_data();
    void streamedWrite();
    void copyFile();
    void copyFileOfMissingSourceThrows();
    void copyDirectoryCopiesFilesButNotHidden();
    void copyDirectoryDoesNotFollowLinksOutOfTree();
    void copyDirectoryEndsOnLinkLoops();
    void copyDirectoryIntoItself();
    void removeDirectoryOfMissingPath();
    void removeDirectoryRemovesHiddenAndLinks();
    void removeDirectoryOfLinkRemovesOnlyLink();
    void deleteFiles();
    void deleteFilesWithEmptyNameThrows();
    void touchFileKeepsContentAndUpdatesTime();
    void touchFileLeavesEmptyFile();
    void findFiles();
    void findFilesEndsOnLinkLoops();

    void wildcardToRegularExpression_data();
    void wildcardToRegularExpression();
    void wildcardCaseSensitivity();
    void commonPath_data();
    void commonPath();
    void distinctPathSuffixes_data();
    void distinctPathSuffixes();
    void displayNames_data();
    void displayNames();
    void errorTextSubstitutesOnce();

    void escapeString_data();
    void escapeString();
    void unescapeString_data();
    void unescapeString();
    void appendUnescapedResolvesPairByPair();
    void escapeRoundTrip_data();
    void escapeRoundTrip();
    void replaceTypographicSymbols_data();
    void replaceTypographicSymbols();

private:
    QString path(const QString& relative) const { return m_dir->filePath(relative); }

    // Null outside a test; path() may be called only while init() has it set.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FileTools::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_FileTools::cleanup()
{
    m_dir.reset();
}

void tst_FileTools::readFileGivesEveryByte_data()
{
    QTest::addColumn<qsizetype>("size");
    // Around the pages the read maps ahead, and the least it maps ahead.
    for (const qsizetype size : {0, 1, 4095, 4096, 4097, 16 * 4096 - 1, 16 * 4096 + 17, 3 * 1024 * 1024 + 5})
        QTest::addRow("%lld bytes", qlonglong(size)) << size;
}

// Writes a known pattern and reads it back in both modes. The size 0 row also covers reading an
// empty file.
void tst_FileTools::readFileGivesEveryByte()
{
    QFETCH(qsizetype, size);
    QByteArray bytes(size, Qt::Uninitialized);
    // Values run from 1 to 251, so a zero byte in the result would come from reading, not from the
    // pattern. They include the carriage return that text mode drops: at i = 181, 1267 % 251 + 1
    // is 13.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4096) % 251 + 1);
    const QString file = path(QStringLiteral("bytes.bin"));
    FileTools::writeFile(file, bytes, false);
    QCOMPARE(FileTools::readFile(file, false), bytes);
    QCOMPARE(FileTools::readFile(file, true), QByteArray(bytes).replace('\r', QByteArray()));
}

void tst_FileTools::readFileInTextModeDropsCarriageReturns()
{
    // As Qt's own text mode: every carriage return goes, paired or not, also where the
    // device's buffers would end.
    QByteArray bytes = "a\r\nb\rc\r\r\nd\n\r";
    // The first condition wins, so i = 0 adds a lone carriage return although 997 divides it as
    // well. The two step widths scatter single and paired carriage returns over many positions.
    for (int i = 0; i < 50000; ++i)
        bytes += (i % 4093 == 0) ? "\r" : (i % 997 == 0 ? "\r\n" : "x");
    bytes += '\r';
    const QString file = path(QStringLiteral("lines.txt"));
    FileTools::writeFile(file, bytes, false);

    QFile qtText(file);
    QVERIFY(qtText.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray expected = qtText.readAll();
    // Confirms that Qt's own text mode drops all carriage returns, so the reference and the simple
    // replacement agree before readFile() is held to them.
    QCOMPARE(expected, QByteArray(bytes).replace('\r', QByteArray()));
    QCOMPARE(FileTools::readFile(file, true), expected);
    QCOMPARE(FileTools::readFile(file, false), bytes);
}

// A ReadNotes object records size and hash of the files read while it is the current one. Objects
// nest: the inner one takes over as current and hands back to the outer one when it is destroyed.
void tst_FileTools::readNotesTellWhatWasRead()
{
    const QString a = m_dir->filePath(u"a.txt"_s);
    const QString b = m_dir->filePath(u"b.txt"_s);
    const QString c = m_dir->filePath(u"c.txt"_s);
    put(a, "one\r\ntwo\r\n");
    put(b, "first");
    put(c, "same");
    // Read before this test has opened any notes; the read has to work without them.
    FileTools::readFile(c, false);
    FileTools::ReadNotes outer;
    FileTools::readFile(c, false);
    {
        FileTools::ReadNotes inner;
        // In text mode: what the disk holds, carriage returns and all.
        FileTools::readFile(a, true);
        FileTools::readFile(b, false);
        // The same length as "first", so a changed size cannot give the difference away; the
        // content has to.
        put(b, "other");
        FileTools::readFile(b, false);
        FileTools::readFile(c, false);
        FileTools::readFile(c, false);
        // "one\r\ntwo\r\n" is 3 + 2 + 3 + 2 = 10 bytes on disk, although the text mode read
        // returned only 8.
        QCOMPARE(inner.find(a)->size, 10);
        QCOMPARE(inner.find(a)->hash, FileTools::contentHash("one\r\ntwo\r\n"));
        // Read twice with other bytes: which the reader went by is not known.
        QVERIFY(!inner.find(b));
        // Read twice with equal bytes, so the note stays valid, unlike the one for b.
        QCOMPARE(inner.find(c)->hash, FileTools::contentHash("same"));
        QCOMPARE(FileTools::ReadNotes::current(), &inner);
    }
    QCOMPARE(FileTools::ReadNotes::current(), &outer);
    // Reads are noted in the innermost object alone and are not passed on when it ends. The outer
    // one knows c from its own read before the block.
    QVERIFY(!outer.find(a));
    QCOMPARE(outer.find(c)->size, 4);
    // A read that fails notes nothing.
    QVERIFY_THROWS_EXCEPTION(Error, FileTools::readFile(m_dir->filePath(u"missing"_s), false));
    QVERIFY(!outer.find(m_dir->filePath(u"missing"_s)));
}

void tst_FileTools::readFileOfMissingFileThrows()
{
    const QString missing = path(u"missing.txt"_s);
    try {
        FileTools::readFile(missing, false);
        QFAIL("no error thrown");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(u"Failed to load "_s + missing + u": "_s), qPrintable(e.message()));
        // "Failed to load " has 15 characters and ": " has 2, so a message longer than the path
        // plus 17 holds a reason after the colon.
        QVERIFY(e.message().size() > missing.size() + 17);
        // The path stands in the message itself. The file name stays null, or the text form would
        // show the path twice.
        QVERIFY(e.fileName().isNull());
        QCOMPARE(e.lineNumber(), -1);
    }
}

// A folder has to be reported as an error, not read as empty content.
void tst_FileTools::readFileOfFolderThrows()
{
    QVERIFY_THROWS_EXCEPTION(Error, FileTools::readFile(m_dir->path(), false));
}

void tst_FileTools::writeFileCreatesFoldersAndReadsBack()
{
    const QString target = path(u"a/b/c.txt"_s);
    // The explicit length carries the content past the zero byte, where a plain C string would
    // end.
    const QByteArray content("line 1\nline 2\n\0binary", 20);
    FileTools::writeFile(target, content, false);
    QCOMPARE(FileTools::readFile(target, false), content);
    // The content has no carriage return, so both modes must return the same bytes.
    QCOMPARE(FileTools::readFile(target, true), content);
}

void tst_FileTools::writeFileReplacesWholeContent()
{
    const QString target = path(u"f.txt"_s);
    put(target, "a long old content");
    // Shorter than the old content, so any part of the old text that survived would show up behind
    // it.
    FileTools::writeFile(target, "new", true);
    QCOMPARE(contentOf(target), QByteArray("new"));
    // Nothing of the temporary file is left beside the target.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"f.txt"_s});
}

void tst_FileTools::writeFileFailingPartWayKeepsOldFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("limit");
    // A large write fails at once; a short one only when the buffer is flushed at commit.
    QTest::newRow("larger than the buffer") << 256 * 1024 << 4096;
    // Both sizes exceed their limit, but 240 bytes first rest in memory. The error appears at the
    // flush, which has to be checked like the write itself.
    QTest::newRow("held in the buffer") << 240 << 16;
}

void tst_FileTools::writeFileFailingPartWayKeepsOldFile()
{
    QFETCH(int, size);
    QFETCH(int, limit);
    const QString target = path(u"keep.txt"_s);
    put(target, "old content");
    const QByteArray big(size, 'x');
    QString message;
    {
        // The limit lasts for this block only. The message is kept outside it, so the checks below
        // run without the limit.
        FileSizeLimit sizeLimit(limit);
        try {
            FileTools::writeFile(target, big, false);
        } catch (const Error& e) {
            message = e.message();
        }
    }
    QVERIFY2(message.startsWith(u"Failed to write "_s + target + u": "_s), qPrintable(message));
    QCOMPARE(contentOf(target), QByteArray("old content"));
    // Listing hidden files too catches a temporary file left behind by the failed write.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"keep.txt"_s});
}

// Writes through a link. The link must stay a link, the file it points to must get the new bytes,
// and its permissions must remain.
void tst_FileTools::writeFileKeepsLinkAndPermissions()
{
    // Writing by replacement must not turn a linked file into a plain one, nor change who may read it.
    const QString real = path(u"real.po"_s);
    const QString link = path(u"link.po"_s);
    put(real, "old");
    // The execute bit makes the set unusual for a text file, so permissions a new file gets by
    // default would not pass for it.
    const QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOwner;
    QVERIFY(QFile::setPermissions(real, permissions));
    QVERIFY(QFile::link(real, link));

    FileTools::writeFile(link, "new", false);

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contentOf(real), QByteArray("new"));
    // The mask keeps the owner, group and other bits. It leaves out Qt's separate bits for the
    // current user, which are reported when reading but were not in the set given above.
    QCOMPARE(QFile::permissions(real) & 0x7077, permissions & 0x7077);

    const QString fresh = path(u"fresh.po"_s);
    FileTools::writeFile(fresh, "x", false);
    // A file that did not exist before must be readable by others; a temporary file created for
    // its owner alone would not be.
    QVERIFY(QFile::permissions(fresh) & QFileDevice::ReadOther);
}

void tst_FileTools::writeFileFailingToOpenThrows()
{
    // A plain file stands where the folder would have to be.
    put(path(u"blocker"_s), "x");
    // The folder cannot be created because a file has its name. The failure has to come as the
    // usual write error, and the blocking file must stay as it was.
    const QString target = path(u"blocker/inner.txt"_s);
    try {
        FileTools::writeFile(target, "data", false);
        QFAIL("no error thrown");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(u"Failed to write "_s + target + u": "_s), qPrintable(e.message()));
    }
    QCOMPARE(contentOf(path(u"blocker"_s)), QByteArray("x"));
}

void tst_FileTools::writeFileChecked_data()
{
    QTest::addColumn<bool>("checkFails");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("error");
    QTest::newRow("proven and written") << false << -1 << QString();
    QTest::newRow("refused by the check") << true << -1 << u"refused"_s;
    QTest::newRow("written only in part") << false << 4096 << u"Failed to write "_s;
    // The check's verdict is the one that explains the failure.
    QTest::newRow("both fail") << true << 4096 << u"refused"_s;
}

// The new content replaces the old file only if the callback returns without throwing and the
// bytes reach the disk. If both fail, the callback's error is the one reported.
void tst_FileTools::writeFileChecked()
{
    QFETCH(bool, checkFails);
    QFETCH(int, limit);
    QFETCH(QString, error);
    const QString target = path(u"project.lexon"_s);
    put(target, "old content");
    const QByteArray content(256 * 1024, 'n');
    QString message;
    {
        // Optional, because rows with limit -1 must run without any limit object.
        std::optional<FileSizeLimit> sizeLimit;
        if (limit > 0)
            sizeLimit.emplace(limit);
        try {
            FileTools::writeFileChecked(target, content, [&] {
                if (checkFails)
                    throw Error(u"refused"_s);
            });
        } catch (const Error& e) {
            message = e.message();
        }
    }
    // An empty expected error means success, so then the message must be empty too. Testing
    // startsWith() alone would accept any message, since every string starts with the empty one.
    QVERIFY2(error.isEmpty() ? message.isEmpty() : message.startsWith(error), qPrintable(message));
    QCOMPARE(contentOf(target), error.isEmpty() ? content : QByteArray("old content"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"project.lexon"_s});
}

// 64 KiB against a limit of 1024 bytes must throw and leave the old file. The save after it shows
// that the failure left nothing behind that blocks the next one.
void tst_FileTools::saveFileFailingKeepsOldFile()
{
    const QString target = path(u"project.ptf"_s);
    put(target, "old");
    {
        FileSizeLimit limit(1024);
        QVERIFY_THROWS_EXCEPTION(Error, FileTools::saveFile(target, QByteArray(64 * 1024, 'y')));
    }
    QCOMPARE(contentOf(target), QByteArray("old"));
    FileTools::saveFile(target, "new");
    QCOMPARE(contentOf(target), QByteArray("new"));
}

// begin() prepares the new bytes beside the target and returns an object whose commit() puts them
// in place. Destroying it without a commit drops them. A null result means that nothing was
// prepared and the caller has to use the ordinary write.
void tst_FileTools::pendingWrite()
{
    const QString target = path(u"de.po"_s);
    put(target, "old");
    const QStringList onlyTarget{u"de.po"_s};
    // Lists the folder anew at each call, so the same lambda serves after every step.
    const auto files = [this] { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); };

    // Dropped without a commit: the old file stays, and nothing else is left.
    FileTools::PendingWrite::begin(target, "dropped", false).reset();
    QCOMPARE(contentOf(target), QByteArray("old"));
    QCOMPARE(files(), onlyTarget);

    // Begun on another thread, committed on this one; the old file stays until the commit.
    std::unique_ptr<FileTools::PendingWrite> pending;
    // Joined at once, so pending is set and visible here before it is used. The object may be
    // committed on another thread than the one that began it.
    std::thread([&] { pending = FileTools::PendingWrite::begin(target, "new", false); }).join();
    QVERIFY(pending);
    QCOMPARE(contentOf(target), QByteArray("old"));
    pending->commit();
    pending.reset();
    QCOMPARE(contentOf(target), QByteArray("new"));
    QCOMPARE(files(), onlyTarget);

    // A missing folder is left to the write itself, which makes it.
    const QString deeper = path(u"missing/fr.po"_s);
    // begin() returns null and does not create the folder, as the next check shows.
    QVERIFY(!FileTools::PendingWrite::begin(deeper, "x", false));
    QVERIFY(!QFileInfo::exists(QFileInfo(deeper).absolutePath()));

    // Bytes that do not reach the disk give none either.
    {
        FileSizeLimit limit(1024);
        QVERIFY(!FileTools::PendingWrite::begin(target, QByteArray(64 * 1024, 'y'), false));
    }
    QCOMPARE(contentOf(target), QByteArray("new"));
    QCOMPARE(files(), onlyTarget);
}

void tst_FileTools::streamedWrite_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("size");
    // Has to be at least 200000, the last fixed cut position in streamedWrite(), or a piece would
    // get a negative length.
    const int small = 256 * 1024;
    QTest::newRow("read back and committed") << -1 << true << QString() << small;
    QTest::newRow("read back and dropped") << -1 << false << QString() << small;
    // Read back in parts on several threads.
    QTest::newRow("large, read back and committed") << -1 << true << QString() << 13 * 1024 * 1024 + 7;
    QTest::newRow("large, read back and dropped") << -1 << false << QString() << 9 * 1024 * 1024 + 1;
    // What the disk did not take still comes back, for a check that explains more than the
    // failure to write; the commit then fails.
    QTest::newRow("written only in part") << 100 * 1024 << true << u"Failed to write "_s << small;
    // The limit falls inside the content, so the first 5 MiB can come from the disk while the rest
    // has to be returned from elsewhere.
    QTest::newRow("large, written only in part") << 5 * 1024 * 1024 << true << u"Failed to write "_s << 9 * 1024 * 1024;
    QTest::newRow("nothing written") << 1 << true << u"Failed to write "_s << small;
}

// Appends a content in pieces, reads it back before the commit, and then commits or drops it. The
// bytes read back must be complete in all rows, even where the disk refused a part.
void tst_FileTools::streamedWrite()
{
    QFETCH(int, limit);
    QFETCH(bool, committed);
    QFETCH(QString, error);
    QFETCH(int, size);
    const QString target = path(u"project.lexon"_s);
    put(target, "old content");
    // Pieces of uneven sizes, an empty one among them.
    QByteArray content;
    // The letters repeat every 23 bytes, which does not divide the usual block sizes. A part
    // returned in the wrong place shows: the byte at 4096 is 'a' + 4096 % 23, a 'c', not the 'a'
    // of the start.
    for (int i = 0; i < size; ++i)
        content.append(char('a' + i % 23));
    // Neighbouring positions bound one piece, so these eight give seven: 1 byte, then none, then
    // 4095 bytes, up to a last piece that runs from 200000 to the end.
    const QList<qsizetype> cuts{0, 1, 1, 4096, 40000, 150000, 200000, content.size()};
    QByteArray back;
    QString message;
    {
        std::optional<FileSizeLimit> sizeLimit;
        if (limit > 0)
            sizeLimit.emplace(limit);
        try {
            FileTools::StreamedWrite write(target);
            for (qsizetype i = 0; i + 1 < cuts.size(); ++i)
                write.append(QByteArrayView(content).sliced(cuts.at(i), cuts.at(i + 1) - cuts.at(i)));
            // Nothing replaces the old file before the commit.
            QCOMPARE(contentOf(target), QByteArray("old content"));
            back = write.readBack();
            // On its way to the disk while the bytes are looked at; the commit waits for it.
            write.beginSync();
            // Without the commit, the write object goes out of scope at the end of the try block
            // and the old file has to remain.
            if (committed)
                write.commit();
        } catch (const Error& e) {
            message = e.message();
        }
    }
    // Also proves that append() and readBack() did not throw in the limited rows, since back would
    // then still be empty. The failure may come only afterwards.
    QCOMPARE(back, content);
    // The expected text ends in a blank, so adding the target gives the start of the full message
    // with the right path.
    QVERIFY2(error.isEmpty() ? message.isEmpty() : message.startsWith(error + target), qPrintable(message));
    QCOMPARE(contentOf(target), committed && error.isEmpty() ? content : QByteArray("old content"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"project.lexon"_s});
}

void tst_FileTools::copyFile()
{
    // The explicit length keeps the leading zero byte. With the line end "\r\n" it shows that
    // copying converts nothing.
    put(path(u"src.bin"_s), QByteArray("\x00\x01\r\n", 4));
    FileTools::copyFile(path(u"src.bin"_s), path(u"deep/er/dst.bin"_s));
    QCOMPARE(contentOf(path(u"deep/er/dst.bin"_s)), QByteArray("\x00\x01\r\n", 4));
}

// The error names the source, and no empty target may be left behind.
void tst_FileTools::copyFileOfMissingSourceThrows()
{
    const QString source = path(u"nope"_s);
    try {
        FileTools::copyFile(source, path(u"target"_s));
        QFAIL("no error thrown");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(u"Failed to load "_s + source + u": "_s), qPrintable(e.message()));
    }
    QVERIFY(!QFileInfo::exists(path(u"target"_s)));
}

// Files are copied with the folders they need. A folder without files does not appear in the copy,
// and neither do hidden files.
void tst_FileTools::copyDirectoryCopiesFilesButNotHidden()
{
    put(path(u"src/a.txt"_s), "A");
    put(path(u"src/sub/b.txt"_s), "B");
    put(path(u"src/sub/deeper/c.txt"_s), "C");
    put(path(u"src/.hidden"_s), "H");
    QDir().mkpath(path(u"src/empty"_s));

    FileTools::copyDirectory(path(u"src"_s), path(u"dst"_s));

    QCOMPARE(contentOf(path(u"dst/a.txt"_s)), QByteArray("A"));
    QCOMPARE(contentOf(path(u"dst/sub/b.txt"_s)), QByteArray("B"));
    QCOMPARE(contentOf(path(u"dst/sub/deeper/c.txt"_s)), QByteArray("C"));
    QVERIFY(!QFileInfo::exists(path(u"dst/.hidden"_s)));
    QVERIFY(!QFileInfo::exists(path(u"dst/empty"_s)));
}

// What counts for a link is where it leads. Links out of the source tree are skipped, for folders
// and for single files alike, so nothing from outside ends up in the copy.
void tst_FileTools::copyDirectoryDoesNotFollowLinksOutOfTree()
{
    put(path(u"outside/secret.txt"_s), "S");
    put(path(u"src/a.txt"_s), "A");
    put(path(u"src/inner/b.txt"_s), "B");
    QVERIFY(QFile::link(path(u"outside"_s), path(u"src/to-outside"_s)));
    QVERIFY(QFile::link(path(u"outside/secret.txt"_s), path(u"src/secret-link.txt"_s)));
    QVERIFY(QFile::link(path(u"src/inner"_s), path(u"src/to-inner"_s)));

    FileTools::copyDirectory(path(u"src"_s), path(u"dst"_s));

    QCOMPARE(contentOf(path(u"dst/a.txt"_s)), QByteArray("A"));
    QCOMPARE(contentOf(path(u"dst/inner/b.txt"_s)), QByteArray("B"));
    // A link that stays inside the tree is copied as what it shows.
    QCOMPARE(contentOf(path(u"dst/to-inner/b.txt"_s)), QByteArray("B"));
    QVERIFY(!QFileInfo::exists(path(u"dst/to-outside"_s)));
    QVERIFY(!QFileInfo::exists(path(u"dst/secret-link.txt"_s)));
}

// The link points back to the source itself. Following it would nest sub/back/sub/back without
// end, so it is left out of the copy altogether.
void tst_FileTools::copyDirectoryEndsOnLinkLoops()
{
    put(path(u"src/sub/f.txt"_s), "F");
    QVERIFY(QFile::link(path(u"src"_s), path(u"src/sub/back"_s)));

    FileTools::copyDirectory(path(u"src"_s), path(u"dst"_s));

    QCOMPARE(contentOf(path(u"dst/sub/f.txt"_s)), QByteArray("F"));
    QVERIFY(!QFileInfo::exists(path(u"dst/sub/back"_s)));
}

// The target lies inside the source. The copy must not pick up the files it has just written, or
// copy/copy would appear and go on growing.
void tst_FileTools::copyDirectoryIntoItself()
{
    put(path(u"src/a.txt"_s), "A");
    FileTools::copyDirectory(path(u"src"_s), path(u"src/copy"_s));
    QCOMPARE(contentOf(path(u"src/copy/a.txt"_s)), QByteArray("A"));
    QVERIFY(!QFileInfo::exists(path(u"src/copy/copy"_s)));
}

// The goal is that the path is gone, so a path that was never there counts as success.
void tst_FileTools::removeDirectoryOfMissingPath()
{
    QVERIFY(FileTools::removeDirectory(path(u"not-there"_s)));
}

// Links must be removed as links, not entered: entering to-outside would delete keep.txt, and
// entering loop would lead back into the tree.
void tst_FileTools::removeDirectoryRemovesHiddenAndLinks()
{
    put(path(u"outside/keep.txt"_s), "K");
    put(path(u"tree/a.txt"_s), "A");
    put(path(u"tree/.hidden"_s), "H");
    put(path(u"tree/.git/config"_s), "C");
    put(path(u"tree/sub/deep/b.txt"_s), "B");
    QVERIFY(QFile::link(path(u"outside"_s), path(u"tree/sub/to-outside"_s)));
    QVERIFY(QFile::link(path(u"outside/keep.txt"_s), path(u"tree/file-link"_s)));
    // The target does not exist, so exists() is false for this link. Removal that asks exists()
    // first would miss it, and the folder could not be removed.
    QVERIFY(QFile::link(path(u"nowhere"_s), path(u"tree/broken-link"_s)));
    QVERIFY(QFile::link(path(u"tree"_s), path(u"tree/sub/loop"_s)));

    QVERIFY(FileTools::removeDirectory(path(u"tree"_s)));

    QVERIFY(!QFileInfo(path(u"tree"_s)).exists());
    QCOMPARE(contentOf(path(u"outside/keep.txt"_s)), QByteArray("K"));
}

void tst_FileTools::removeDirectoryOfLinkRemovesOnlyLink()
{
    put(path(u"real/keep.txt"_s), "K");
    QVERIFY(QFile::link(path(u"real"_s), path(u"link"_s)));

    QVERIFY(FileTools::removeDirectory(path(u"link"_s)));

    // isSymLink() looks at the link itself. exists() follows it and would also be false for a link
    // left behind without its target.
    QVERIFY(!QFileInfo(path(u"link"_s)).isSymLink());
    QCOMPARE(contentOf(path(u"real/keep.txt"_s)), QByteArray("K"));
}

void tst_FileTools::deleteFiles()
{
    put(path(u"a"_s), "a");
    put(path(u"b"_s), "b");
    // The missing file in the middle is passed over without an error, and b is still deleted.
    FileTools::deleteFiles({path(u"a"_s), path(u"missing"_s), path(u"b"_s)});
    QVERIFY(!QFileInfo::exists(path(u"a"_s)));
    QVERIFY(!QFileInfo::exists(path(u"b"_s)));
}

void tst_FileTools::deleteFilesWithEmptyNameThrows()
{
    put(path(u"a"_s), "a");
    put(path(u"b"_s), "b");
    try {
        FileTools::deleteFiles({path(u"a"_s), QString(), path(u"b"_s)});
        QFAIL("no error thrown");
    } catch (const Error& e) {
        QCOMPARE(e.message(), u"Delete file: No name given"_s);
    }
    // Files before the bad entry stay deleted, files after it are untouched.
    QVERIFY(!QFileInfo::exists(path(u"a"_s)));
    QVERIFY(QFileInfo::exists(path(u"b"_s)));
}

void tst_FileTools::touchFileKeepsContentAndUpdatesTime()
{
    const QString target = path(u"t.txt"_s);
    put(target, "content");
    // Two days back, compared below with one day back. The wide gap keeps the result independent
    // of the file system's time resolution.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        // The block closes the file before it is touched, so closing it cannot change the time
        // afterwards.
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    // Makes sure that the old time was really stored; otherwise the last check would pass without
    // any touch.
    QVERIFY(QFileInfo(target).lastModified() < QDateTime::currentDateTimeUtc().addDays(-1));

    // The second path has no folder, so it cannot be touched; the call must get past it without
    // throwing.
    FileTools::touchFiles({target, path(u"absent-dir/x"_s)});

    QCOMPARE(contentOf(target), QByteArray("content"));
    QVERIFY(QFileInfo(target).lastModified() > QDateTime::currentDateTimeUtc().addDays(-1));
}

// Updating the time must not leave a byte behind in a file that had none.
void tst_FileTools::touchFileLeavesEmptyFile()
{
    const QString target = path(u"empty.txt"_s);
    put(target, QByteArray());
    FileTools::touchFile(target);
    QCOMPARE(QFileInfo(target).size(), 0);
}

// Accepts folders and single files together. The patterns also apply to files named directly,
// which is why other.txt is dropped, and they ignore case, so FR.PO is found.
void tst_FileTools::findFiles()
{
    put(path(u"p/de.po"_s), "");
    put(path(u"p/sub/FR.PO"_s), "");
    put(path(u"p/sub/readme.txt"_s), "");
    put(path(u"single.po"_s), "");
    put(path(u"other.txt"_s), "");

    QStringList found = FileTools::findFiles({path(u"p"_s), path(u"single.po"_s), path(u"other.txt"_s)}, {u"*.po"_s});
    // Both lists are sorted, so this test does not fix the order in which files are found.
    found.sort();
    QStringList expected{QDir::cleanPath(path(u"p/de.po"_s)), QDir::cleanPath(path(u"p/sub/FR.PO"_s)),
                         QDir::cleanPath(path(u"single.po"_s))};
    expected.sort();
    QCOMPARE(found, expected);

    // Without patterns nothing is found, unlike a DirectoryScanner, which accepts all files when
    // its include list is empty.
    QVERIFY(FileTools::findFiles({path(u"p"_s)}, {}).isEmpty());
}

// The folder p is reachable again through p/sub/back, yet a.po must be listed once, under its
// direct path.
void tst_FileTools::findFilesEndsOnLinkLoops()
{
    put(path(u"p/sub/a.po"_s), "");
    QVERIFY(QFile::link(path(u"p"_s), path(u"p/sub/back"_s)));
    const QStringList found = FileTools::findFiles({path(u"p"_s)}, {u"*.po"_s});
    QCOMPARE(found, QStringList{QDir::cleanPath(path(u"p/sub/a.po"_s))});
}

// Each row fixes the exact expression and adds one text that it matches and one that it must
// reject.
void tst_FileTools::wildcardToRegularExpression_data()
{
    QTest::addColumn<QString>("wildcard");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("matching");
    QTest::addColumn<QString>("notMatching");

    QTest::newRow("star") << u"*.po"_s << u"^.*\\.po$"_s << u"/x/de.po"_s << u"de.pot"_s;
    QTest::newRow("question mark") << u"a?c"_s << u"^a.c$"_s << u"abc"_s << u"ac"_s;
    // Left unescaped, the plus would repeat the a and the parentheses would form a group, so
    // "aab1" would match.
    QTest::newRow("specials") << u"a+b(1)"_s << u"^a\\+b\\(1\\)$"_s << u"a+b(1)"_s << u"aab1"_s;
    QTest::newRow("brackets stay a class") << u"[ab]*"_s << u"^[ab].*$"_s << u"b.txt"_s << u"c.txt"_s;
    QTest::newRow("all escaped") << u"$(){}\\+.^|"_s << u"^\\$\\(\\)\\{\\}\\\\\\+\\.\\^\\|$"_s << u"$(){}\\+.^|"_s
                                 << u"x"_s;
    // The star becomes ".*", which also takes slashes, so b/c.h is matched below gen. The slashes
    // around gen keep "generated" out.
    QTest::newRow("star crosses folders")
        << u"*/gen/*"_s << u"^.*/gen/.*$"_s << u"/a/gen/b/c.h"_s << u"/a/generated/c.h"_s;
    // An empty wildcard matches the empty text alone, not everything.
    QTest::newRow("empty") << QString() << u"^$"_s << QString() << u"a"_s;
}

void tst_FileTools::wildcardToRegularExpression()
{
    QFETCH(QString, wildcard);
    QFETCH(QString, pattern);
    QFETCH(QString, matching);
    QFETCH(QString, notMatching);
    const QRegularExpression expression = FileTools::wildcardToRegularExpression(wildcard, Qt::CaseSensitive);
    QCOMPARE(expression.pattern(), pattern);
    QVERIFY(expression.isValid());
    QVERIFY(expression.match(matching).hasMatch());
    QVERIFY(!expression.match(notMatching).hasMatch());
}

void tst_FileTools::wildcardCaseSensitivity()
{
    const auto sensitive = FileTools::wildcardToRegularExpression(u"*.PO"_s, Qt::CaseSensitive);
    const auto insensitive = FileTools::wildcardToRegularExpression(u"*.PO"_s, Qt::CaseInsensitive);
    QVERIFY(!sensitive.match(u"de.po"_s).hasMatch());
    QVERIFY(insensitive.match(u"de.po"_s).hasMatch());
    // Case is handled by the option; the pattern text itself is not changed for it.
    QCOMPARE(insensitive.patternOptions(), QRegularExpression::CaseInsensitiveOption);
    QCOMPARE(sensitive.patternOptions(), QRegularExpression::NoPatternOption);
}

// The result is either empty or ends in a slash, so it can be cut off the front of each path by
// its length.
void tst_FileTools::commonPath_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("expected");

    QTest::newRow("siblings") << QStringList{u"/a/b/c.txt"_s, u"/a/b/d.txt"_s} << u"/a/b/"_s;
    QTest::newRow("no folder") << QStringList{u"abc"_s, u"abd"_s} << QString();
    QTest::newRow("empty list") << QStringList() << QString();
    // The last component is taken as a file name even if all paths agree on it, so the result
    // stops at its folder.
    QTest::newRow("identical") << QStringList{u"/a/b/c"_s, u"/a/b/c"_s} << u"/a/b/"_s;
    // The common text is "/a/b", but that ends inside a name, so it is cut back to the last slash.
    QTest::newRow("common name start is not a folder") << QStringList{u"/a/bc/x"_s, u"/a/bd/y"_s} << u"/a/"_s;
    QTest::newRow("one is a folder of the other") << QStringList{u"/a/b/"_s, u"/a/b/c/d"_s} << u"/a/b/"_s;
    QTest::newRow("single") << QStringList{u"/x/y/z.po"_s} << u"/x/y/"_s;
    QTest::newRow("case counts") << QStringList{u"/A/b"_s, u"/a/b"_s} << u"/"_s;
}

void tst_FileTools::commonPath()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, expected);
    QCOMPARE(FileTools::commonPath(paths), expected);
}

void tst_FileTools::distinctPathSuffixes_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("expected");

    // One component gives f.po three times, two give a/f.po twice, three are distinct. All paths
    // get the depth of three, even the last, which was unique at two.
    QTest::newRow("one depth for all") << QStringList{u"/x/a/f.po"_s, u"/y/a/f.po"_s, u"/z/b/f.po"_s}
                                       << QStringList{u"x/a/f.po"_s, u"y/a/f.po"_s, u"z/b/f.po"_s};
    QTest::newRow("two") << QStringList{u"/p/a/x.po"_s, u"/p/b/x.po"_s} << QStringList{u"a/x.po"_s, u"b/x.po"_s};
    // No depth can separate equal paths. The search has to end when they are used up, and then
    // returns them whole with the leading slash.
    QTest::newRow("equal paths end whole") << QStringList{u"/a/b"_s, u"/a/b"_s} << QStringList{u"/a/b"_s, u"/a/b"_s};
    // The first path has just two components and stays as it is, while the second goes on to three
    // to differ from it.
    QTest::newRow("different depths") << QStringList{u"a/f"_s, u"/q/r/a/f"_s} << QStringList{u"a/f"_s, u"r/a/f"_s};
}

void tst_FileTools::distinctPathSuffixes()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, expected);
    QCOMPARE(FileTools::distinctPathSuffixes(paths), expected);
}

void tst_FileTools::displayNames_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("expected");

    // Only paths that share a file name are lengthened, so y.po remains a bare name.
    QTest::newRow("shared and unique") << QStringList{u"/p/a/x.po"_s, u"/p/b/x.po"_s, u"/p/y.po"_s}
                                       << QStringList{u"a/x.po"_s, u"b/x.po"_s, u"y.po"_s};
    // The two groups alternate in the input. The names have to come back in the order of the
    // paths, not collected by group.
    QTest::newRow("interleaved groups") << QStringList{
        u"/1/a.lexon"_s, u"/2/b.lexon"_s, u"/3/a.lexon"_s, u"/4/b.lexon"_s,
        u"/5/c.lexon"_s} << QStringList{u"1/a.lexon"_s, u"2/b.lexon"_s, u"3/a.lexon"_s, u"4/b.lexon"_s, u"c.lexon"_s};
    QTest::newRow("empty") << QStringList() << QStringList();
}

void tst_FileTools::displayNames()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, expected);
    QCOMPARE(FileTools::displayNames(paths), expected);
}

void tst_FileTools::errorTextSubstitutesOnce()
{
    // The path itself contains "%2". Two arg() calls in a row would also fill in that one and give
    // "/tmp/No spacex", so both values must be inserted in a single pass.
    QCOMPARE(FileTools::errorText(u"Failed to write %1: %2"_s, u"/tmp/%2x"_s, u"No space"_s),
             u"Failed to write /tmp/%2x: No space"_s);
}

void tst_FileTools::escapeString_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("nothing") << u"plain text"_s << u"plain text"_s;
    QTest::newRow("controls") << u"\a\b\t\n\v\f\r"_s << u"\\a\\b\\t\\n\\v\\f\\r"_s;
    QTest::newRow("quote and backslash") << u"say \"x\\y\""_s << u"say \\\"x\\\\y\\\""_s;
    // The single quote, the question mark and letters outside ASCII are not escaped, although
    // unescapeString() does resolve a backslash before the first two.
    QTest::newRow("kept as is") << u"it's? \u00e9"_s << u"it's? \u00e9"_s;
    // A control character without an escape letter of its own passes through unchanged.
    QTest::newRow("other control") << QString(QChar(1)) << QString(QChar(1));
}

void tst_FileTools::escapeString()
{
    QFETCH(QString, plain);
    QFETCH(QString, escaped);
    QCOMPARE(FileTools::escapeString(plain), escaped);
}

void tst_FileTools::unescapeString_data()
{
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("plain");

    QTest::newRow("nothing") << u"abc"_s << u"abc"_s;
    QTest::newRow("all pairs") << u"\\\"\\'\\?\\\\\\a\\b\\f\\n\\r\\t\\v"_s << u"\"'?\\\a\b\f\n\r\t\v"_s;
    QTest::newRow("trailing backslash") << u"end\\"_s << u"end\\"_s;
    // Numeric and Unicode escapes are not decoded; the backslash stays with the characters after
    // it.
    QTest::newRow("hex stays") << u"\\x41"_s << u"\\x41"_s;
    QTest::newRow("octal stays") << u"\\101"_s << u"\\101"_s;
    QTest::newRow("unicode stays") << u"\\u00e9"_s << u"\\u00e9"_s;
    // The first two backslashes form a pair, leaving a backslash and a plain n. Replacing one kind
    // of escape after the other could turn them into a line break.
    QTest::newRow("escaped backslash before n") << u"\\\\n"_s << u"\\n"_s;
}

void tst_FileTools::unescapeString()
{
    QFETCH(QString, escaped);
    QFETCH(QString, plain);
    QCOMPARE(FileTools::unescapeString(escaped), plain);
    // Appended after what a string holds already, from a view within a longer string.
    const QString around = u"\\n"_s + escaped + u"\\t"_s;
    QString appended = u"x\u00e9"_s;
    FileTools::appendUnescaped(appended, QStringView(around).sliced(2, escaped.size()));
    QCOMPARE(appended, u"x\u00e9"_s + plain);
}

void tst_FileTools::appendUnescapedResolvesPairByPair()
{
    // Every string of up to five characters of escapes, their letters and others, against a
    // resolution character by character.
    const auto byCharacter = [](const QString& text) {
        QString result;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A backslash at the very end has no partner and is kept as a character.
            if (text.at(i) != u'\\' || i + 1 == text.size()) {
                result += text.at(i);
                continue;
            }
            const QChar next = text.at(++i);
            // The two lists run in parallel: the letter n is at index 7 in the first, the line
            // feed at index 7 in the second. A new escape has to be added at the same place in
            // both.
            const qsizetype known = QStringView(u"\"'?\\abfnrtv").indexOf(next);
            if (known < 0)
                result += u'\\', result += next;
            else
                result += QStringView(u"\"'?\\\a\b\f\n\r\t\v").at(known);
        }
        return result;
    };
    // Seven characters give 1 + 7 + 49 + 343 + 2401 + 16807 = 19608 texts for the lengths 0 to 5.
    // Another character or length makes the test much slower.
    const QString alphabet = u"a\\n\"x1\u00e9"_s;
    QList<QString> texts{QString()};
    for (int length = 1; length <= 5; ++length) {
        // A copy, because texts grows inside the loop and appending to a list while walking
        // through it would invalidate the iterators.
        const QList<QString> shorter = texts;
        for (const QString& text : shorter) {
            // Extends only the texts of the previous round; extending shorter ones again would add
            // duplicates.
            if (text.size() == length - 1) {
                for (const QChar c : alphabet)
                    texts.append(text + c);
            }
        }
    }
    for (const QString& text : std::as_const(texts)) {
        QString appended = u"p"_s;
        FileTools::appendUnescaped(appended, text);
        QCOMPARE(appended, u"p"_s + byCharacter(text));
    }
}

void tst_FileTools::escapeRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("mixed") << u"a\\nb \"q\" \\ \n\t end\\"_s;
    QTest::newRow("backslash before letters") << u"\\x41\\u00e9\\101"_s;
    QString all;
    // A 16-bit counter can reach 256 and end the loop, where an 8-bit one would wrap to 0. The
    // text includes the zero character.
    for (char16_t c = 0; c < 256; ++c)
        all += QChar(c);
    QTest::newRow("first 256") << all;
}

// Unescaping must undo escaping for any text. The reverse does not hold: an escaped question mark
// loses its backslash, and escapeString() does not put it back.
void tst_FileTools::escapeRoundTrip()
{
    QFETCH(QString, text);
    QCOMPARE(FileTools::unescapeString(FileTools::escapeString(text)), text);
}

void tst_FileTools::replaceTypographicSymbols_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trade mark and c") << u"Name(TM) and (c)"_s << u"Name\u2122 and \u00a9"_s;
    QTest::newRow("registered and C") << u"(R) (C)"_s << u"\u00ae \u00a9"_s;
    QTest::newRow("lower case stays") << u"Name(tm) (r)"_s << u"Name(tm) (r)"_s;
}

void tst_FileTools::replaceTypographicSymbols()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FileTools::replaceTypographicSymbols(text), expected);
}

QTEST_GUILESS_MAIN(tst_FileTools)
#include "tst_filetools.moc"
