/*
 * Exercises TranslationBuffer, the pool its record paths come from, and the file listing, hashing
 * and snapshot code around them. Nothing is parsed: a scripted loader calls the importer with
 * fixed data chosen by file name, so the files on disk mostly just need to exist. A typical test
 * installs scripts, makes a buffer on the shared project and reporter, loads paths and inspects
 * the entries. The pool tests work on RecordPathPool directly and compare data pointers, since two
 * lists with one data pointer are one copy. Where a feature has a fast and a plain way, both are
 * run and their results compared. The last tests write real bytes and set file times, because
 * there the disk state is what counts.
 */
#include "core/metrics.h"
#include "support/recordingreporter.h"
#include "support/appendwithoutundo.h"
#include "model/compositename.h"
#include "model/ierrorreporter.h"
#include "model/translationbuffer.h"
#include "model/translationfiles.h"
#include "model/translationfilestates.h"
#include "model/translationimporterobject.h"
#include "model/translationurl.h"
#include "treefixture.h"

#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentMap>
#include <array>
#include <functional>
#include <vector>

using namespace treefixture;

namespace {

// Stands in for a real file format. A file with a script reports whatever the script calls on the
// importer; a file without one loads successfully with no records.
class ScriptedLoader : public TestFileLoader
{
public:
    // Keyed by bare file name, without the directory, so equal names in different directories run
    // the same script. Inserting under a name already there replaces its script, which lets a test
    // change a file's content between two loads.
    QMap<QString, std::function<void(TranslationImporterObject*)>> scripts;

    void loadTranslationFile(const QString& path, const QString&, TranslationImporterObject* importer,
                             const QString&) override
    {
        // For an unknown name value() gives an empty std::function. Calling that would throw,
        // hence the test before the call.
        const auto script = scripts.value(QFileInfo(path).fileName());
        if (script)
            script(importer);
    }
};

using Reporter = RecordingErrorReporter;

// QVERIFY returns from this helper alone when it fails: the failure is recorded, but the calling
// test function goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    // The file is closed when this object goes out of scope, so the bytes are on disk before the
    // caller loads, hashes or re-times the file. Truncate matters for rewrites: without it,
    // shorter content would keep the tail of the old.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

/// Everything a buffer holds after its loads, one line per record.
QStringList dump(const TranslationBuffer& buffer)
{
    // Flattens a buffer into strings so that two buffers can be compared with a single QCOMPARE,
    // which then names the first line that differs.
    QStringList lines{QStringLiteral("paths ") + buffer.loadedPaths().join(u',')};
    lines.append(QStringLiteral("format ") + buffer.fileFormat());
    for (const BufferedTranslationUrl* entry : buffer.sortedEntries()) {
        lines.append(QStringLiteral("entry %1 %2 %3 files %4")
                         .arg(entry->package, entry->language, entry->path, entry->files.join(u',')));
        // Translations come first and source texts after them, each in stored order, so a
        // difference in record order shows up as well as one in content.
        for (const auto* records : {&entry->translations, &entry->sourceTexts}) {
            for (const BufferedTranslation& r : *records) {
                // All fields go into one line, so a record that differs in just its line number or
                // its changed mark still makes the comparison fail. A null text and an empty one
                // look alike here; idTextsOfRecordsKept tells those apart.
                lines.append(QStringList{idPathSegments(r).join(u'/'), r.pluralForm, r.text.toString(), r.description(),
                                         r.comment(), QString::number(r.hasParameters),
                                         QString::number(r.sourceChanged), r.file(), QString::number(r.line)}
                                 .join(u'|'));
            }
        }
    }
    return lines;
}

// Opened without Truncate, so the content stays as it is. Call it after writeFile, since writing
// gives the file a new modification time.
void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

// Qt Test calls init() before each test function and each data row, so loader and project are new
// every time. The temporary directory belongs to the object and lasts through all tests: files
// made by one test are still there in the next. A name meant to be missing, such as missing.json,
// must therefore not be created by any test.
class tst_TranslationBuffer : public QObject
{
    Q_OBJECT

    QSharedPointer<ScriptedLoader> loader;
    // Replaced by tests that change loader->info, after the change, so that the project they use
    // is made from the finished settings.
    QSharedPointer<Project> project;
    QTemporaryDir dir;
    // Buffers are given a pointer to this member. Assigning a new Reporter to it keeps the
    // address, so a buffer made before or after the assignment reports to the same object.
    Reporter reporter;

    // Creates the file, or empties an existing one, and returns its path. Tests also call it a
    // second time just to get the path; that empties the file again, which changes nothing for
    // records, as these come from the scripts.
    QString file(const QString& name, const QByteArray& content = QByteArray())
    {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        return path;
    }

private slots:
    // Sets up the loader fully before the project is made from it. The format option "nested" is
    // the name that a script later passes to setFileFormat.
    void init()
    {
        loader.reset(new ScriptedLoader);
        loader->info.frameworkName = QStringLiteral("json");
        loader->info.addFormatOption({{QStringLiteral("nested"), true, QString()}});
        project.reset(new Project(loader));
        // Empties the error list but not the reporter's log. The test that compares logs assigns a
        // whole new Reporter for each run instead.
        reporter.errors.clear();
    }

    // Follows one file through load, look-up, path change and clear. The script makes three kinds
    // of calls on two IDs, and two records must result: a comment and a changed mark attach to a
    // record or are dropped, but add none.
    void recordsPerPath()
    {
        const QString en = file("en.json");
        loader->scripts.insert("en.json", [](TranslationImporterObject* importer) {
            importer->addTranslation({"a", "b"}, QStringLiteral("line\u2028break"));
            importer->setComment({"a", "b"}, QStringLiteral("note"));
            importer->addTranslation({"a", "c"}, QStringLiteral("many"), QStringLiteral("other"));
            // The one record at this path was added with the plural form "other", so there is no
            // record here that the mark could go to.
            importer->setSourceChanged({"a", "c"});
        });
        TranslationBuffer buffer(project, &reporter);
        QVERIFY(buffer.loadFile("app", "en", en));
        QCOMPARE(buffer.loadedPaths(), QStringList{en});
        const BufferedTranslationUrl* entry = buffer.findEntry(en);
        QVERIFY(entry);
        QCOMPARE(entry->language, QStringLiteral("en"));
        // The comment for {"a", "b"} joined the record made by the first call. Had it made its
        // own, there would be three.
        QCOMPARE(entry->translations.size(), 2);
        // A line separator stays the text's, as the file holds it.
        QCOMPARE(entry->translations.at(0).text.toString(), QStringLiteral("line\u2028break"));
        QVERIFY(entry->translations.at(0).hasComment);
        QCOMPARE(entry->translations.at(0).comment(), QStringLiteral("note"));
        // Only the last record without a plural form can be marked, and only for its own path.
        QVERIFY(!entry->translations.at(0).sourceChanged);
        QVERIFY(!entry->translations.at(1).sourceChanged);
        // The full ID path begins with the package, whereas a record's own path leaves it out:
        // package "app" with record path {"a", "b"} gives {"app", "a", "b"}.
        QCOMPARE(buffer.distinctIdPaths(), (QList<QStringList>{{"app", "a", "b"}, {"app", "a", "c"}}));
        // Takes full ID paths, package included, and extends the matching records: {"app", "a",
        // "c"} matches the record holding {"a", "c"}, which becomes {"a", "c", "other"}. The entry
        // is looked up again below rather than read through the earlier pointer.
        buffer.appendPathSegment({{"app", "a", "c"}}, QStringLiteral("other"));
        QCOMPARE(buffer.findEntry(en)->translations.at(1).path, (QStringList{"a", "c", "other"}));
        QCOMPARE(buffer.findEntry(en)->translations.at(0).path, (QStringList{"a", "b"}));
        buffer.clear();
        QVERIFY(!buffer.findEntry(en));
        QVERIFY(buffer.loadedPaths().isEmpty());
    }

    // Every language's file names the same IDs: their records share one copy of each path,
    // and changing one record's path changes no other's.
    void recordsOfFilesSharePaths()
    {
        const auto script = [](TranslationImporterObject* importer) {
            importer->addTranslation({"a", "b"}, QStringLiteral("x"));
            importer->addTranslation({"a", "c"}, QStringLiteral("y"));
        };
        loader->scripts.insert("en.json", script);
        loader->scripts.insert("de.json", script);
        TranslationBuffer buffer(project, &reporter);
        QVERIFY(buffer.loadFile("app", "en", file("en.json")));
        QVERIFY(buffer.loadFile("app", "de", file("de.json")));
        // These references point into the buffer's entries, so no load or clear may come between
        // taking them and the pointer comparisons below.
        const QList<BufferedTranslation>& en = buffer.findEntry(file("en.json"))->translations;
        const QList<BufferedTranslation>& de = buffer.findEntry(file("de.json"))->translations;
        QCOMPARE(de.at(1).path, (QStringList{"a", "c"}));
        // QStringList is implicitly shared: equal data pointers mean that both lists use the same
        // storage, not merely equal strings. This is what saves memory when many languages repeat
        // the same IDs.
        QCOMPARE(de.at(0).path.constData(), en.at(0).path.constData());
        QCOMPARE(de.at(1).path.constData(), en.at(1).path.constData());
        // Guards against the comparisons above passing for a wrong reason, such as all lists
        // having the same pointer.
        QVERIFY(de.at(0).path.constData() != de.at(1).path.constData());
        // The ID is in both files, so both records are extended. The records for {"a", "b"} must
        // stay as they were, although their paths are shared between the files too.
        buffer.appendPathSegment({{"app", "a", "c"}}, QStringLiteral("other"));
        QCOMPARE(buffer.findEntry(file("en.json"))->translations.at(1).path, (QStringList{"a", "c", "other"}));
        QCOMPARE(buffer.findEntry(file("de.json"))->translations.at(1).path, (QStringList{"a", "c", "other"}));
        QCOMPARE(buffer.findEntry(file("de.json"))->translations.at(0).path, (QStringList{"a", "b"}));
    }

    // Readings on several threads take paths from one pool at once: each path has one copy.
    void pathPoolOnSeveralThreads()
    {
        RecordPathPool pool;
        constexpr int kPaths = 2000;
        // The argument is ignored. It exists because the mapping below needs one item per run, and
        // every run asks for the same 2000 paths in the same order, which makes the runs compete
        // for each new path.
        const auto take = [&pool](int) {
            QList<QStringList> taken;
            // Each path is unique through its second segment, while the first repeats every seven:
            // i = 9 gives {"group2", "id9"}.
            for (int i = 0; i < kPaths; ++i)
                taken.append(pool.take({QStringLiteral("group%1").arg(i % 7), QStringLiteral("id%1").arg(i)}));
            return taken;
        };
        // Blocks until all four runs are done and returns their results in the order of the input
        // list, so the pool is no longer in use by other threads afterwards.
        const QList<QList<QStringList>> byThread = QtConcurrent::blockingMapped(QList<int>{0, 1, 2, 3}, take);
        for (int i = 0; i < kPaths; ++i) {
            // The value is compared with a freshly built path before the pointers are, since four
            // runs could also agree on one wrong path.
            QCOMPARE(byThread.at(0).at(i),
                     (QStringList{QStringLiteral("group%1").arg(i % 7), QStringLiteral("id%1").arg(i)}));
            for (int t = 1; t < byThread.size(); ++t)
                QCOMPARE(byThread.at(t).at(i).constData(), byThread.at(0).at(i).constData());
        }
        // After the clear the pool must know nothing of group0/id0, although byThread still holds
        // the old copy. The pointer check below then shows that the pool takes over the very list
        // it is given; a remembered copy would have another address.
        pool.clear();
        const QStringList fresh{QStringLiteral("group0"), QStringLiteral("id0")};
        QCOMPARE(pool.take(fresh).constData(), fresh.constData());
    }

    // The files of a reading take their paths through cursors that look after the path taken
    // last first: whatever the orders of the files, each take gives what the pool's tables
    // give (the same path, the same copy, the same hash), on one thread or several.
    void pathPoolCursorsTakeWhatTheTablesTake_data()
    {
        // Each row gives files as lists of numbers, and the test turns each number into a path or
        // a message. File 0 is read first and the rest after it, one by one or on threads, so the
        // first list decides the order in which paths enter the pool.
        QTest::addColumn<QList<QList<int>>>("files");
        QTest::addColumn<bool>("clearAfterFirst");
        QTest::addColumn<bool>("threads");
        QTest::addColumn<bool>("messages");
        constexpr int kPaths = 300;
        QList<int> forward;
        for (int i = 0; i < kPaths; ++i)
            forward.append(i);
        QList<int> backward(forward.crbegin(), forward.crend());
        QList<int> shuffled;
        // 127 and 300 have no common factor, so every number below 300 comes up exactly once, in a
        // scattered order: 0, 127, 254, then 381 - 300 = 81.
        for (int i = 0; i < kPaths; ++i)
            shuffled.append((i * 127) % kPaths);
        QList<int> plurals;
        for (int i = 0; i < kPaths; ++i) {
            // Repeats a number one to three times in a row, as a file does that reports several
            // plural forms under one ID: 0, 1, 1, 2, 2, 2, 3, and so on.
            for (int form = 0; form <= i % 3; ++form)
                plurals.append(i);
        }
        QList<int> gaps;
        QList<int> newAmong;
        for (int i = 0; i < kPaths; ++i) {
            // Leaves out every third path (0, 2, 3, 5, 6, ...), so a reader that expects the path
            // after the last one is wrong at each gap and has to find its place again.
            if (i % 3 != 1)
                gaps.append(i);
            // Puts paths unknown to the first file between known ones: 0, 300, 1, 2, 3, 4, 5, 305,
            // 6. The extra numbers start at kPaths and so cannot meet a known one.
            newAmong.append(i);
            if (i % 5 == 0)
                newAmong.append(kPaths + i);
        }
        // The plain case, where the path after the last one taken is the right guess each time
        // from the second file on.
        QTest::newRow("one order") << QList<QList<int>>{forward, forward, forward} << false << false << false;
        QTest::newRow("other orders") << QList<QList<int>>{forward, backward, shuffled, forward} << false << false
                                      << false;
        QTest::newRow("plural forms") << QList<QList<int>>{plurals, plurals, forward} << false << false << false;
        QTest::newRow("gaps and new paths")
            << QList<QList<int>>{forward, gaps, newAmong, newAmong, forward} << false << false << false;
        // Repeats and alternation: the next path wanted is the same one again, or the one before.
        // Number 1 stands for the empty path in the test, so that one is covered here too.
        QTest::newRow("one path") << QList<QList<int>>{{0, 0, 0}, {0, 1, 0, 1}} << false << false << false;
        // The pool is emptied between the first file and the second, so the second has to fill it
        // anew and the third shares with the second, not with the first.
        QTest::newRow("pool cleared") << QList<QList<int>>{forward, forward, shuffled} << true << false << false;
        QTest::newRow("threads, one order")
            << QList<QList<int>>{forward, forward, forward, forward} << false << true << false;
        QTest::newRow("threads, other orders")
            << QList<QList<int>>{forward, backward, newAmong, plurals} << false << true << false;
        // As the next load's readings go on while the load before ends.
        QList<int> many;
        // 6000 paths per file instead of 300, so that the readings last long enough for clears to
        // fall among them.
        for (int i = 0; i < 20 * kPaths; ++i)
            many.append(i);
        QTest::newRow("threads, pool cleared meanwhile")
            << QList<QList<int>>{forward, many, many, many, many, many, many} << true << true << false;
        // More paths than the pool keeps in one block of those in the order first taken.
        QList<int> pastBlock;
        for (int i = 0; i < 17000; ++i)
            pastBlock.append(i);
        // The short backward file comes after two long ones, so it goes from the end of the 17000
        // paths back to the first 300, and the last file starts over from there.
        QTest::newRow("past a block") << QList<QList<int>>{pastBlock, pastBlock, backward, pastBlock} << false << false
                                      << false;
        // Messages taken by their msgid, plural ID and context.
        QTest::newRow("messages, other orders")
            << QList<QList<int>>{forward, backward, shuffled, forward} << false << false << true;
        // Ends with the repeated numbers, so the same message is also asked for several times in a
        // row.
        QTest::newRow("messages, gaps and new ones")
            << QList<QList<int>>{forward, gaps, newAmong, newAmong, plurals} << false << false << true;
        QTest::newRow("messages, pool cleared")
            << QList<QList<int>>{forward, forward, shuffled} << true << false << true;
        QTest::newRow("messages, past a block")
            << QList<QList<int>>{pastBlock, pastBlock, backward, pastBlock} << false << false << true;
        QTest::newRow("messages, threads, pool cleared meanwhile")
            << QList<QList<int>>{forward, many, many, many, many, many, many} << true << true << true;
    }

    // Reads the same inputs into two pools, one through cursors and one through the plain look-up,
    // and takes the plain result as the expected one. Values, hashes and sharing are then compared
    // take by take.
    void pathPoolCursorsTakeWhatTheTablesTake()
    {
        QFETCH(QList<QList<int>>, files);
        QFETCH(bool, clearAfterFirst);
        QFETCH(bool, threads);
        QFETCH(bool, messages);
        // Numbers 1 and 2 give the two odd paths, an empty list and a list of one null string,
        // which must stay apart. Others follow the usual pattern, such as 8 for {"group1", "id8"}.
        const auto pathOf = [](int i) {
            if (i == 1)
                return QStringList{};
            if (i == 2)
                return QStringList{QString()};
            return QStringList{QStringLiteral("group%1").arg(i % 7), QStringLiteral("id%1").arg(i)};
        };
        // Each file's paths as a reading makes them: fresh lists, equal to those of other files.
        QList<QList<QStringList>> inputs;
        // The inputs are built once and used for both pools, which is what lets the test compare
        // each result with the list that was handed in.
        for (const QList<int>& file : std::as_const(files)) {
            QList<QStringList> paths;
            for (int i : file)
                paths.append(pathOf(i));
            inputs.append(paths);
        }
        // What one take returned. Keeping the list alive here also keeps its storage from being
        // freed by a clear, so a later copy cannot get the same address by chance and spoil the
        // pointer comparisons.
        struct Taken
        {
            QStringList path;
            size_t hash = 0;
        };
        const auto readFile = [&inputs, &files, messages](RecordPathPool& pool, int f, bool withCursor) {
            // Cursors live for one file and start with no position. Each reading has its own, so
            // nothing but the pool is shared between the threads. Lists and messages have separate
            // cursor types, and a row uses just one of them.
            RecordPathPool::Cursor cursor;
            RecordPathPool::MessageCursor messageCursor;
            QList<Taken> taken;
            for (qsizetype i = 0; i < inputs.at(f).size(); ++i) {
                Taken one;
                if (messages) {
                    // A message of its own strings, as each file's parse makes them.
                    const int n = files.at(f).at(i);
                    // Strings made by arg() are new each time, so the pool has to recognise a
                    // message by its characters, not by shared storage.
                    const QString msgid = QStringLiteral("id%1").arg(n);
                    // The divisors mix all cases: 4 has a plural ID, 5 a context, 20 both and 1
                    // neither. Absent parts are null strings.
                    const QString plural = n % 4 == 0 ? QStringLiteral("ids%1").arg(n) : QString();
                    const QString context = n % 5 == 0 ? QStringLiteral("menu") : QString();
                    one.path =
                        pool.takeMessage(msgid, plural, context, &one.hash, withCursor ? &messageCursor : nullptr);
                } else {
                    const QStringList& path = inputs.at(f).at(i);
                    // For lists, the run without a cursor uses the call that leaves that argument
                    // out; for messages above, a null cursor means the same.
                    one.path = withCursor ? pool.take(path, &one.hash, &cursor) : pool.take(path, &one.hash);
                }
                taken.append(one);
            }
            return taken;
        };
        const auto readAll = [&](RecordPathPool& pool, bool withCursor) {
            // Sized beforehand because results are stored by file index, not appended as they come
            // in.
            QList<QList<Taken>> taken(inputs.size());
            // Read alone, before any thread starts, so that the order in which paths first enter
            // the pool is the same in each run.
            taken[0] = readFile(pool, 0, withCursor);
            if (clearAfterFirst)
                pool.clear();
            QList<int> rest;
            for (int f = 1; f < inputs.size(); ++f)
                rest.append(f);
            if (threads) {
                // Returns at once and reads in the background, which is what makes room for the
                // clears below. The lambda refers to local variables, so this function must not
                // return before all readings are done.
                QFuture<QList<Taken>> reading = QtConcurrent::mapped(
                    rest, std::function<QList<Taken>(int)>([&](int f) { return readFile(pool, f, withCursor); }));
                // Clears over and over until the last reading ends, so that clears fall at many
                // different moments. In rows without a clear the loop is not entered.
                while (clearAfterFirst && !reading.isFinished())
                    pool.clear();
                // Waits for whatever is still running and gives the results in the order of rest,
                // not of finishing: byThread.at(0) belongs to file 1.
                const QList<QList<Taken>> byThread = reading.results();
                for (qsizetype i = 0; i < rest.size(); ++i)
                    taken[rest.at(i)] = byThread.at(i);
            } else {
                for (int f : std::as_const(rest))
                    taken[f] = readFile(pool, f, withCursor);
            }
            return taken;
        };
        // Two separate pools, since in a common one the second run would just find what the first
        // had put there.
        RecordPathPool withCursors;
        RecordPathPool withTables;
        const QList<QList<Taken>> cursors = readAll(withCursors, true);
        const QList<QList<Taken>> tables = readAll(withTables, false);
        // One copy of each path among the files read after the clear (or all of them).
        QHash<QStringList, const QString*> copyOf;
        // Every single take is checked, not a sample, as a wrong guess by a cursor may show at
        // just one position.
        for (int f = 0; f < inputs.size(); ++f) {
            for (qsizetype i = 0; i < inputs.at(f).size(); ++i) {
                // A message's path is the one the tables give.
                const QStringList& input = messages ? tables.at(f).at(i).path : inputs.at(f).at(i);
                // For message rows the expected path comes from the plain look-up, so this shows
                // agreement between the two ways. That the name itself is right is the business of
                // pathPoolTakesMessages.
                const Taken& cursor = cursors.at(f).at(i);
                QCOMPARE(cursor.path, input);
                // The hash handed out must equal one computed afresh from the list, because
                // callers combine it with hashes made that way.
                QCOMPARE(cursor.hash, qHash(input));
                QCOMPARE(cursor.hash, tables.at(f).at(i).hash);
                // With threads it is a matter of chance which file gets a path into the pool
                // first, and a message has no input list to recognise, so ownership is compared in
                // the remaining rows alone. In "one order", file 0 gets its own lists back and
                // file 1 gets those of file 0.
                if (!threads && !messages) {
                    // Which take pooled its own list and which got one pooled before.
                    QCOMPARE(cursor.path.constData() == input.constData(),
                             tables.at(f).at(i).path.constData() == input.constData());
                }
                // A clear while the files are read leaves a copy for each side of it.
                if (clearAfterFirst && (f == 0 || threads))
                    continue;
                // The first file to show a path sets the pointer expected from all later ones.
                // Empty paths are left out, as an empty list need not have storage whose address
                // could be compared.
                const QString* copy = copyOf.value(input, nullptr);
                if (!copy)
                    copyOf.insert(input, cursor.path.constData());
                else if (!input.isEmpty())
                    QCOMPARE(cursor.path.constData(), copy);
            }
        }
    }

    // An ID as a file writes it is split where first met; the path and its hash are those
    // of the split ID, shared with paths taken as lists, and another way of splitting the
    // same ID finds another path.
    void pathPoolTakesIdsAsWritten_data()
    {
        // Each row gives an ID, how to split it and the path expected. The rows are chosen for
        // places where splitting can go wrong: empty segments, a delimiter of two characters and
        // text that does not fit Latin-1.
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QStringList>("path");
        QTest::newRow("split") << "a.b.c" << true << "." << QStringList{"a", "b", "c"};
        // Empty segments count, also at both ends: two outer ones and one between the dots, with
        // "a" and "b", make five.
        QTest::newRow("empty segments") << ".a..b." << true << "." << QStringList{"", "a", "", "b", ""};
        QTest::newRow("whole") << "a.b" << false << "." << QStringList{"a.b"};
        // Splitting an empty ID gives one empty segment, not an empty path.
        QTest::newRow("empty ID") << "" << true << "." << QStringList{""};
        // Just the whole delimiter splits, so the dot stays inside the second segment.
        QTest::newRow("longer delimiter") << "a::b.c" << true << "::" << QStringList{"a", "b.c"};
        QTest::newRow("beyond Latin-1") << QStringLiteral("\u00e4.\u4e2d") << true << "."
                                        << QStringList{QStringLiteral("\u00e4"), QStringLiteral("\u4e2d")};
    }

    void pathPoolTakesIdsAsWritten()
    {
        QFETCH(QString, id);
        QFETCH(bool, split);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, path);
        RecordPathPool pool;
        size_t hash = 0;
        const QStringList first = pool.takeId(id, split, delimiter, &hash);
        QCOMPARE(first, path);
        QCOMPARE(hash, qHash(path));
        size_t again = 0;
        // Built from pointer and size, the string is a copy with its own storage. The pool must
        // find the ID by its characters and return the same pooled list as before.
        QCOMPARE(pool.takeId(QString(id.constData(), id.size()), split, delimiter, &again).constData(),
                 first.constData());
        QCOMPARE(again, hash);
        // The same path asked for as a list gives the same copy, so loaders that report lists and
        // loaders that report written IDs share storage.
        QCOMPARE(pool.take(path).constData(), first.constData());
        // The split flag is part of what the pool remembers for an ID: "a.b.c" is three segments
        // when split and one when whole. Remembering the ID alone would return the earlier path
        // here.
        const QStringList other = pool.takeId(id, !split, delimiter, &again);
        QCOMPARE(other, ITranslationsConsumer::idPath(id, !split, delimiter));
        // The delimiter counts in the same way. None of the IDs contains the longer one made here,
        // so an ID that was split before must now come back whole.
        QCOMPARE(pool.takeId(id, split, delimiter + u'/', &again),
                 ITranslationsConsumer::idPath(id, split, delimiter + u'/'));
        // A clear must drop what was remembered about written IDs too. Since first is still held,
        // its storage is not reused, and a different pointer below proves a new copy.
        pool.clear();
        const QStringList fresh = pool.takeId(id, split, delimiter, &again);
        QCOMPARE(fresh, path);
        QVERIFY(fresh.constData() != first.constData());
    }

    // A gettext message is named where first met: its path, hash and pooled list are those of
    // the name made as a list of one (empty parts as null ones, since the name does not tell
    // them apart), and messages that differ get paths of their own, in one pool.
    void pathPoolTakesMessages_data()
    {
        // Rows come in groups that are easily confused: null and empty parts, the same word as
        // context or as plural ID, and a msgid that looks like a name already joined with its
        // context.
        QTest::addColumn<QString>("msgid");
        QTest::addColumn<QString>("pluralId");
        QTest::addColumn<QString>("context");
        QTest::newRow("msgid") << "Open" << QString() << QString();
        // Null and empty give the same name, so this row must get the same path as the one above
        // it.
        QTest::newRow("empty context") << "Open" << QString() << "";
        QTest::newRow("empty plural") << "Open"
                                      << "" << QString();
        QTest::newRow("context") << "Open" << QString() << "menu";
        QTest::newRow("plural") << "Open"
                                << "menu" << QString();
        QTest::newRow("both") << "Open"
                              << "menu"
                              << "menu";
        // The msgid contains the text that could otherwise separate a context. It must not share a
        // path with the msgid "Open" in the context "menu".
        QTest::newRow("separator in the msgid") << "Open @menu" << QString() << QString();
        QTest::newRow("escapes") << "a\\b | c"
                                 << "d|e"
                                 << "f@g\\";
        QTest::newRow("empty msgid") << "" << QString() << "ctx";
        QTest::newRow("beyond Latin-1") << QStringLiteral("\u00e4\u4e2d") << QString() << QStringLiteral("\u00df");
    }

    void pathPoolTakesMessages()
    {
        QFETCH(QString, msgid);
        QFETCH(QString, pluralId);
        QFETCH(QString, context);
        // A message's path is a list of one: the joined name of its three parts.
        const QStringList path{joinCompositeName(msgid, pluralId, context)};
        // Every row's message in the pool before, so that a row meets messages like its own.
        RecordPathPool pool;
        // Includes the same words in swapped roles, such as "menu" in the context "Open", so a
        // pool that compared the parts without regard to their roles would return a wrong path.
        const QList<std::array<QString, 3>> others{
            {"Open", {}, {}},       {"Open", {}, "menu"}, {"Open", "menu", {}}, {"Open", "menu", "menu"},
            {"Open @menu", {}, {}}, {"", {}, "ctx"},      {"menu", {}, "Open"}};
        for (const auto& [id, plural, ctx] : others) {
            size_t hash = 0;
            const QStringList taken = pool.takeMessage(id, plural, ctx, &hash);
            QCOMPARE(taken, QStringList{joinCompositeName(id, plural, ctx)});
            QCOMPARE(hash, qHash(taken));
            // Each is new to the pool, which keeps a copy of its own.
            QVERIFY(!taken.first().isSharedWith(id));
        }
        size_t hash = 0;
        // Some rows are in the pool by now and others are not. The expectations are the same for
        // both, so a hit and a first take cannot be told apart by the caller.
        const QStringList first = pool.takeMessage(msgid, pluralId, context, &hash);
        QCOMPARE(first, path);
        QCOMPARE(hash, qHash(path));
        // The pool must not hold on to the caller's string: otherwise a short msgid could keep a
        // larger shared buffer alive, or its storage would depend on who asked first.
        QVERIFY(!first.first().isSharedWith(msgid));
        QCOMPARE(pool.take(path).constData(), first.constData());
        size_t again = 0;
        // Gives a string its own storage but keeps null as null. Building from pointer and size
        // alone would turn a null string into an empty one, and the second call would then differ
        // in more than storage.
        const auto copy = [](const QString& text) {
            return text.isNull() ? QString() : QString(text.constData(), text.size());
        };
        QCOMPARE(pool.takeMessage(copy(msgid), copy(pluralId), copy(context), &again).constData(), first.constData());
        QCOMPARE(again, hash);
        // The consumer's default, the old way of naming, gives the same path.
        struct Names : IgnoringTranslationsConsumer
        {
            // Collects the paths that the default implementation passes on, so that the number of
            // calls can be checked as well as the returned path.
            QList<QStringList> paths;
            // The plural form must be null here: a message's plural ID is part of its name and
            // does not say which plural form the text is for.
            void addTranslation(const QStringList& path, const QString&, const QString& pluralForm,
                                const QString&) override
            {
                QVERIFY(pluralForm.isNull());
                paths.append(path);
            }
        } names;
        QCOMPARE(names.addTranslationOfMessage(msgid, pluralId, context, "de", "text"), path);
        QCOMPARE(names.paths, QList<QStringList>{path});
        pool.clear();
        const QStringList fresh = pool.takeMessage(msgid, pluralId, context, &again);
        QCOMPARE(fresh, path);
        QVERIFY(fresh.constData() != first.constData());
    }

    // A reading takes a record's ID hash from the pool's hash of its path; the records'
    // lookups later hash IDs afresh, and both must agree.
    void idHashFromThePoolsPathHash()
    {
        RecordPathPool pool;
        BufferedTranslation record;
        record.origin = new RecordOrigin(QStringLiteral("app"), QStringLiteral("ns"), file("en.json"));
        // Besides an ordinary path these are the edge cases of hashing: no segments at all, and a
        // null segment beside one with characters beyond Latin-1.
        for (const QStringList& path : {QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringList{},
                                        QStringList{QString(), QStringLiteral("\u00e4\u4e2d")}}) {
            size_t pathHash = 0;
            record.path = pool.take(path, &pathHash);
            // Left is the hash made from the path hash the pool returned, right the one made from
            // the record alone. If they differed, a look-up by a freshly made hash would go to the
            // wrong place.
            QCOMPARE(recordIdHash(record, pathHash), recordIdHash(record));
            // The third way combines a separate hash of package and namespace with the path's
            // hash. It has to give the same value, so that the first part can be reused for
            // records with the same package and namespace.
            QCOMPARE(recordIdHash(recordOriginHash(record.package(), record.nameSpace()), pathHash),
                     recordIdHash(record));
        }
    }

    // The same for the records a reading makes, whichever way the loader reports them: a record
    // whose hash disagreed would still be found, but every look-up of it would compare it with
    // the records that share the wrong hash.
    void recordsCarryTheirIdHash()
    {
        const QString en = file("en.json");
        loader->scripts.insert("en.json", [](TranslationImporterObject* importer) {
            importer->addTranslation({"a", "b"}, QStringLiteral("x"));
            importer->addTranslation({"a", "c"}, QStringLiteral("many"), QStringLiteral("other"));
            // The last two calls report an ID as written and a gettext message. Together with the
            // two list paths above they cover the three ways a loader can name a record, each of
            // which takes its path hash from elsewhere.
            importer->addTranslationOfId(QStringLiteral("d.e"), true, QStringLiteral("."), QStringLiteral("y"));
            importer->addTranslationOfMessage(QStringLiteral("msg"), QStringLiteral("msgs"), QStringLiteral("ctx"),
                                              QStringLiteral("z"));
        });
        TranslationBuffer buffer(project, &reporter);
        QVERIFY(buffer.loadFile("app", "en", en));
        const QList<BufferedTranslation>& records = buffer.findEntry(en)->translations;
        QCOMPARE(records.size(), 4);
        for (const BufferedTranslation& record : records) {
            QVERIFY(record.idHash != 0);
            // Compares the hash stored while loading with one computed now from the finished
            // record.
            QCOMPARE(record.idHash, recordIdHash(record));
        }
    }

    // A path belongs to the package and language it was first loaded for. Loading it again for the
    // same pair is accepted, while another package or another language is refused, each with an
    // error.
    void pathOfOtherPackageIsRefused()
    {
        const QString en = file("en.json");
        TranslationBuffer buffer(project, &reporter);
        QVERIFY(buffer.loadFile("app", "en", en));
        QVERIFY(buffer.loadFile("app", "en", en));
        // A repeated load is listed again, so loadedPaths() can hold duplicates.
        QCOMPARE(buffer.loadedPaths(), (QStringList{en, en}));
        QVERIFY(!buffer.loadFile("lib", "en", en));
        QVERIFY(!buffer.loadFile("app", "de", en));
        QCOMPARE(reporter.errors.size(), 2);
        QCOMPARE(reporter.errors.first().code(), LexonErrorCode::AlreadyExists);
        QCOMPARE(reporter.errors.first().formattedMessage(),
                 QStringLiteral("Path '%1' already used for other package / language").arg(en));
        // The refused loads must leave the entry of the accepted ones in place.
        QVERIFY(buffer.findEntry(en));
    }

    // Reading every path first (as the workers of a load do) and taking the readings in
    // afterwards gives what loading them one after the other gives: the same records, the
    // same reports in the same order, and a path read again where an earlier one changed
    // what its reading depends on.
    void readingsTakenInOrderMatchLoadsInTurn_data()
    {
        // Each path is written as package:language:file and split by the test.
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("plain") << QStringList{"app:de:de.json", "app:fr:fr.json"};
        QTest::newRow("failure between") << QStringList{"app:de:de.json", "app:it:broken.json", "app:fr:fr.json"};
        // A path without files is not a failure, so the loads around it and the repeated one go on
        // as usual.
        QTest::newRow("missing and repeated")
            << QStringList{"app:de:de.json", "app:nl:missing.json", "app:de:de.json", "app:fr:fr.json"};
        // The second path names a file already taken for German, so it is refused. When readings
        // are made ahead, this cannot be known while reading and has to come out when the reading
        // is taken in.
        QTest::newRow("path of another language") << QStringList{"app:de:de.json", "app:fr:de.json"};
        // The first file proposes English as source language, and the second one's records depend
        // on whether that has happened. Its early reading is outdated by the time it is taken in.
        QTest::newRow("proposal changes the next reading") << QStringList{"app:en:en.json", "lib:en:en2.json"};
        QTest::newRow("source texts of two languages") << QStringList{"app:fr:fr.json", "app:de:de.json"};
    }

    void readingsTakenInOrderMatchLoadsInTurn()
    {
        QFETCH(QStringList, paths);
        file("de.json");
        file("fr.json");
        file("broken.json");
        file("en.json");
        file("en2.json");
        // Sets every kind of data that a reading has to carry over: format, line, comment, source
        // text and a warning.
        loader->scripts.insert("de.json", [](TranslationImporterObject* importer) {
            importer->setFileFormat(QStringLiteral("nested"));
            importer->setLine(2);
            importer->addTranslation({"a", "b"}, QStringLiteral("eins"));
            importer->setComment({"a", "b"}, QStringLiteral("note"));
            importer->setSourceText({"a", "b"}, QStringLiteral("en"), QStringLiteral("one"), QString());
            importer->addWarning(QStringLiteral("odd"), 4);
        });
        loader->scripts.insert("fr.json", [](TranslationImporterObject* importer) {
            importer->addTranslation({"a", "b"}, QStringLiteral("un"));
            // Follows a translation without plural form at the same path, so here the mark does
            // stick, unlike in recordsPerPath.
            importer->setSourceChanged({"a", "b"});
            importer->setSourceText({"a", "b"}, QStringLiteral("de"), QStringLiteral("eins"), QString());
            importer->setSourceText({"a", "c"}, QStringLiteral("en"), QStringLiteral("two"), QString());
        });
        // Reports a record and a warning before the error, so the comparison also covers what
        // becomes of both when the file fails.
        loader->scripts.insert("broken.json", [](TranslationImporterObject* importer) {
            importer->addTranslation({"x"}, QStringLiteral("x"));
            importer->addWarning(QStringLiteral("first"), 1);
            importer->addError(QStringLiteral("broken"), 3);
        });
        loader->scripts.insert("en.json", [](TranslationImporterObject* importer) {
            importer->proposeAsSourceLanguage();
            // The text records the importer's answer at the moment of reading, which makes a wrong
            // or outdated answer visible in the dump.
            importer->addTranslation({"s"}, importer->isSourceLanguage() ? "source" : "target");
        });
        loader->scripts.insert("en2.json", [](TranslationImporterObject* importer) {
            // Asks without proposing. In the read-first run the answer was formed before en.json
            // was taken in, so keeping that reading would give a different text from loading in
            // turn.
            importer->addTranslation({"s"}, importer->isSourceLanguage() ? "source" : "target");
        });
        // Runs the whole load one way or the other and returns everything observable as strings.
        // The steps outside the loading itself are the same for both, so any difference comes from
        // the way of loading.
        const auto load = [&](bool readFirst) {
            // Loading can change the project, as the proposal in en.json does, so each run needs a
            // new one.
            project.reset(new Project(loader));
            project->setEmbeddedSourceTexts(true);
            // Resets the log too, which init() leaves as it is. Otherwise the second run's log
            // would begin with that of the first.
            reporter = Reporter();
            TranslationBuffer buffer(project, &reporter);
            std::vector<TranslationPathReading> readings;
            for (const QString& spec : std::as_const(paths)) {
                const QStringList parts = spec.split(u':');
                // All readings are made with the settings as they are before any of them is taken
                // in. That is the situation of workers that read ahead.
                if (readFirst)
                    readings.push_back(buffer.readPath(parts.at(0), parts.at(1), dir.filePath(parts.at(2)),
                                                       buffer.readSettings(parts.at(1))));
            }
            QList<bool> results;
            for (qsizetype i = 0; i < paths.size(); ++i) {
                const QStringList parts = paths.at(i).split(u':');
                const QString path = dir.filePath(parts.at(2));
                // A reading is moved in and used up, so each index is taken once. When loading in
                // turn, readings is empty and must not be indexed.
                results.append(readFirst
                                   ? buffer.takeReading(parts.at(0), parts.at(1), path, std::move(readings[size_t(i)]))
                                   : buffer.loadFile(parts.at(0), parts.at(1), path));
            }
            // Taken before the source texts are collected, so it shows the entries as the loads
            // left them.
            QStringList state = dump(buffer);
            buffer.collectSourceTexts();
            for (const BufferedTranslation& text : buffer.sourceTexts())
                state.append(QStringLiteral("source ") + text.text.toString());
            state.append(QStringLiteral("primary ") + project->primaryLanguageProperty()->value());
            // Loading also leaves marks on the project's file states, outside the buffer: this
            // asks whether the file that failed is blocked for writing.
            state.append(QStringLiteral("unread ")
                         + project->translationFileStates().writeBlocker(dir.filePath("broken.json")));
            state.append(reporter.log);
            for (const bool result : std::as_const(results))
                state.append(result ? QStringLiteral("loaded") : QStringLiteral("failed"));
            return state;
        };
        // Loading in turn gives the expected result, so it is passed as the second argument below.
        const QStringList inTurn = load(false);
        const QStringList readFirst = load(true);
        QCOMPARE(readFirst, inTurn);
    }

    void failedFileDropsItsPath()
    {
        const QString en = file("en.json");
        loader->scripts.insert("en.json", [](TranslationImporterObject* importer) {
            importer->addTranslation({"a"}, QStringLiteral("x"));
            importer->addError(QStringLiteral("broken"), 3);
        });
        TranslationBuffer buffer(project, &reporter);
        // The script adds a record before the error. The checks below show that it goes with the
        // whole path, so no half-read file stays in the buffer.
        QVERIFY(!buffer.loadFile("app", "en", en));
        QVERIFY(!buffer.findEntry(en));
        QVERIFY(buffer.loadedPaths().isEmpty());
        QCOMPARE(reporter.errors.size(), 1);
        // A missing path has no files, which is no error.
        QVERIFY(buffer.loadFile("app", "de", dir.filePath("missing.json")));
    }

    void errorSendsMaskedUsageEvent()
    {
        // One failing load is watched from two sides: the usage event, where quoted text is
        // masked, and the reporter, which gets the message unchanged.
        const QString en = file("en.json");
        loader->scripts.insert("en.json", [](TranslationImporterObject* importer) {
            // Uses both kinds of quotes, since both must be masked. In the event, each quoted part
            // appears as 'XXX' in single quotes, whichever kind it had.
            importer->addError(QStringLiteral("Bad key 'secret.key' in \"x.json\""), 3);
        });
        Metrics* metrics = Metrics::create(QStringLiteral("test"));
        QList<QPair<QString, QJsonObject>> events;
        // Has to be connected before the load that sends the event. The lambda writes to a local
        // list, so no event may arrive after this function has returned.
        connect(metrics, &Metrics::threadSafeSubmit, this,
                [&events](const QString& event, const QJsonObject& properties) {
                    events.append({event, properties});
                });
        TranslationBuffer buffer(project, &reporter);
        QVERIFY(!buffer.loadFile("app", "en", en));
        // Comes before the checks on the event: a failing check returns at once, and the global
        // object would then stay for the tests after this one.
        Metrics::destroyGlobal();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().first, QStringLiteral("translation file error"));
        const QJsonObject properties = events.first().second;
        QCOMPARE(properties.value("framework").toString(), QStringLiteral("json"));
        QCOMPARE(properties.value("version number").toInt(), 50700);
        // Quoted parts (IDs, file names) never leave the machine; the reporter sees them whole.
        QVERIFY(properties.value("error message").toString().contains(QStringLiteral("Bad key 'XXX' in 'XXX'")));
        // The check above looks at one part of the message, this one at all of it, so a second,
        // unmasked mention would be noticed.
        QVERIFY(!properties.value("error message").toString().contains(QStringLiteral("secret")));
        QCOMPARE(reporter.errors.size(), 1);
        QVERIFY(reporter.errors.first().formattedMessage().contains(QStringLiteral("'secret.key'")));
    }

    void sourceTexts()
    {
        // Switched on before the loads, as the source texts are meant to be kept from these on.
        project->setEmbeddedSourceTexts(true);
        const QString de = file("de.json");
        const QString fr = file("fr.json");
        loader->scripts.insert("de.json", [](TranslationImporterObject* importer) {
            // b10 is reported before b9 on purpose, so the collected order cannot simply be the
            // order of reporting.
            importer->setSourceText({"b10"}, QStringLiteral("en"), QStringLiteral("ten"), QString());
            importer->setSourceText({"b9"}, QStringLiteral("en"), QStringLiteral("nine"), QString());
            importer->setSourceText({"b9"}, QStringLiteral("fr"), QStringLiteral("neuf"), QString());
        });
        loader->scripts.insert("fr.json", [](TranslationImporterObject* importer) {
            importer->setSourceText({"b9"}, QStringLiteral("en"), QStringLiteral("nine"), QString());
            // The same ID with another plural form counts as a text of its own, not as a conflict
            // with "nine".
            importer->setSourceText({"b9"}, QStringLiteral("en"), QStringLiteral("nines"), QStringLiteral("other"));
        });
        TranslationBuffer buffer(project, &reporter);
        QVERIFY(buffer.loadFile("app", "de", de));
        QVERIFY(buffer.loadFile("app", "fr", fr));
        buffer.collectSourceTexts();
        const QList<BufferedTranslation> texts = buffer.sourceTexts();
        // Five reports become three texts: "nine" comes from both files and is kept once, and the
        // French "neuf" is not among the collected ones.
        QCOMPARE(texts.size(), 3);
        // IDs are ordered with numbers by value, so b9 comes before b10, and within b9 the text
        // without a plural form comes first.
        QCOMPARE(texts.at(0).text.toString(), QStringLiteral("nine"));
        QCOMPARE(texts.at(1).text.toString(), QStringLiteral("nines"));
        QCOMPARE(texts.at(2).text.toString(), QStringLiteral("ten"));

        // Replaces the earlier script: the file now gives b9 a text that contradicts the one from
        // de.json.
        loader->scripts.insert("fr.json", [](TranslationImporterObject* importer) {
            importer->setSourceText({"b9"}, QStringLiteral("en"), QStringLiteral("other text"), QString());
        });
        // Starts from an empty buffer, so that the conflict arises from these two loads alone.
        buffer.clear();
        QVERIFY(buffer.loadFile("app", "de", de));
        QVERIFY(buffer.loadFile("app", "fr", fr));
        try {
            // The loads themselves succeed; the contradiction is found when the files' texts are
            // put together. The QFAIL below is reached just when nothing is thrown.
            buffer.collectSourceTexts();
            QFAIL("two source texts for one ID must be refused");
        } catch (const LexonError& error) {
            QCOMPARE(error.code(), LexonErrorCode::NameTaken);
            QCOMPARE(error.formattedMessage(),
                     QStringLiteral("ID app.b9 () already exists with different source text"));
        }
    }

    void directoryNamespace()
    {
        // The mode is set before the new project is made. In this mode a path names a directory,
        // and each file in it has its own namespace.
        loader->info.mode = FileMode::LanguageDir;
        project.reset(new Project(loader));
        QDir(dir.path()).mkdir("en");
        const QString enDir = dir.filePath("en");
        writeFile(enDir + "/common.JSON", QByteArray());
        writeFile(enDir + "/main.json", QByteArray());
        writeFile(enDir + "/notes.txt", QByteArray());
        // Just main.json has a script, so common.JSON is loaded without adding any ID.
        loader->scripts.insert("main.json", [](TranslationImporterObject* importer) {
            importer->addTranslation({"a"}, QStringLiteral("x"));
        });
        TranslationBuffer buffer(project, &reporter);
        // The extension is recognised regardless of case and cut off. A file with a foreign
        // extension, as below, keeps its full name.
        QCOMPARE(buffer.fileNamespace(enDir + "/common.JSON"), QStringLiteral("common"));
        QCOMPARE(buffer.fileNamespace(enDir + "/notes.txt"), QStringLiteral("notes.txt"));
        QVERIFY(buffer.loadFile("app", "en", enDir));
        // The namespace stands between package and path: app, main, a.
        QCOMPARE(buffer.distinctIdPaths(), (QList<QStringList>{{"app", "main", "a"}}));
        QCOMPARE(flatIdPathSegments(buffer.findEntry(enDir)->translations.first(), "."),
                 (QStringList{"app", "main", "a"}));
    }

    void helpers()
    {
        // Besides the two Unicode separators, U+FDD0 and U+FDD1 also become newlines.
        QCOMPARE(normalizeLineSeparators(QStringLiteral("a\u2029b\uFDD0c\uFDD1d")), QStringLiteral("a\nb\nc\nd"));
        // An empty prefix matches every list, while a prefix longer than the list matches none.
        QVERIFY(stringListStartsWith({"a", "b"}, {}));
        QVERIFY(stringListStartsWith({"a", "b"}, {"a"}));
        QVERIFY(!stringListStartsWith({"a"}, {"a", "b"}));
        // Plain character order would put "b10" first, as 1 comes before 9; here the numbers 9 and
        // 10 are compared.
        QVERIFY(stringListLessThan({"a", "b9"}, {"a", "b10"}));
        // A list that is the start of another comes first. Equal lists are not less than each
        // other, which sorting requires of a comparison.
        QVERIFY(stringListLessThan({"a"}, {"a", "b"}));
        QVERIFY(!stringListLessThan({"a", "b"}, {"a", "b"}));
    }

    void normalizedLineSeparators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // QString(QLatin1String("")) is empty but not null, unlike QString(). The function gives
        // the former for both.
        QTest::newRow("null is made empty") << QString() << QString(QLatin1String(""));
        QTest::newRow("empty") << QString(QLatin1String("")) << QString(QLatin1String(""));
        // U+2027 is the character right before the first separator, so a range that starts one too
        // early would replace it.
        QTest::newRow("none") << QStringLiteral("a\nb\u2027") << QStringLiteral("a\nb\u2027");
        QTest::newRow("each") << QStringLiteral("\u2028a\u2029b\uFDD0c\uFDD1") << QStringLiteral("\na\nb\nc\n");
        QTest::newRow("last only") << QStringLiteral("abc\u2028") << QStringLiteral("abc\n");
        QTest::newRow("Latin-1") << QStringLiteral("\u00e9\u00ff\n") << QStringLiteral("\u00e9\u00ff\n");
        // U+FDCF and U+FDD2 lie on either side of the replaced pair U+FDD0 and U+FDD1 and must
        // stay.
        QTest::newRow("wide, none") << QStringLiteral("\u4e2d\uFDCF\uFDD2") << QStringLiteral("\u4e2d\uFDCF\uFDD2");
        QTest::newRow("wide, one") << QStringLiteral("\u4e2d\u2029") << QStringLiteral("\u4e2d\n");
        // The text does not fit Latin-1 before the replacement and does after it.
        QTest::newRow("made narrow") << QStringLiteral("\u00e9\u2028") << QStringLiteral("\u00e9\n");
    }

    void normalizedLineSeparators()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString before = text;
        const QString result = normalizeLineSeparators(text);
        QCOMPARE(result, expected);
        // Needed on its own, because a null QString and an empty one compare as equal.
        QCOMPARE(result.isNull(), expected.isNull());
        // The text given is never changed; one with nothing to replace is shared, not copied.
        QCOMPARE(text, before);
        if (expected == text && !text.isNull())
            QCOMPARE(result.constData(), text.constData());
        // A record's text: the text as given (a null one empty) made compact, separators and all.
        const CompactText compact = compactTranslationText(text);
        // A null text is replaced by an empty one first, since the record's text must come out
        // non-null as well. Beyond that, it must match plain compacting in width and kept bytes.
        const CompactText made(text.isNull() ? QString(QLatin1String("")) : text);
        QCOMPARE(compact.isNull(), made.isNull());
        QCOMPARE(compact.isWide(), made.isWide());
        QCOMPARE(compact.keptBytes(), made.keptBytes());
        // Unlike normalizeLineSeparators, this keeps the separators, so the original text comes
        // back exactly.
        QCOMPARE(compact.toString(), text.isNull() ? QString(QLatin1String("")) : text);
    }

    void idTextsOfRecordsKept()
    {
        const ITranslationsConsumer::Parameters parameters{{QStringLiteral("n"), QJsonObject{{"type", "int"}}}};
        BufferedTranslation record;
        record.text = CompactText(QStringLiteral("t"));
        record.setDescription(QString(QLatin1String("")));
        record.setComment(QStringLiteral("note"));
        record.setParameters(parameters);
        // Applied to the record, its copies and the moved one. A failing check inside the lambda
        // leaves the lambda alone, and the test continues.
        const auto check = [&](const BufferedTranslation& r) {
            QCOMPARE(r.text.toString(), QStringLiteral("t"));
            // An empty description is one that is there: not a null one.
            QVERIFY(!r.description().isNull());
            QVERIFY(r.description().isEmpty());
            QCOMPARE(r.comment(), QStringLiteral("note"));
            QCOMPARE(r.parameters(), parameters);
        };
        check(record);
        const BufferedTranslation copy = record;
        check(copy);
        QList<BufferedTranslation> records{record};
        // After the move, record is not used again; the list now holds one copied and one moved
        // element, and both must be complete.
        records.append(std::move(record));
        check(records.first());
        check(records.last());
        // Setting a null or empty value again clears it.
        records.first().setDescription(QString());
        // Changes the first element alone. The check of the last one below shows that clearing
        // texts in one record does not reach another made from the same source.
        records.first().setParameters(ITranslationsConsumer::Parameters());
        QVERIFY(records.first().description().isNull());
        QVERIFY(records.first().parameters().isEmpty());
        check(records.last());

        // Texts that are there but empty (what a loader reports for an entry without any)
        // stay there, alone and beside others, and are told apart from null ones.
        BufferedTranslation bare;
        bare.setDescription(QString(QLatin1String("")));
        bare.setComment(QString(QLatin1String("")));
        const BufferedTranslation bareCopy = bare;
        // The copy is checked beside the original, so that being empty rather than null survives
        // copying too.
        for (const BufferedTranslation* r : std::initializer_list<const BufferedTranslation*>{&bare, &bareCopy}) {
            QVERIFY(!r->description().isNull() && r->description().isEmpty());
            QVERIFY(!r->comment().isNull() && r->comment().isEmpty());
        }
        // Giving one text a value must not turn the other, which is empty but there, into a null
        // one.
        bare.setComment(QStringLiteral("later"));
        QVERIFY(!bare.description().isNull() && bare.description().isEmpty());
        QCOMPARE(bare.comment(), QStringLiteral("later"));
        bare.setDescription(QString());
        QVERIFY(bare.description().isNull());
        // An empty or null comment replaces a kept one; the ID's other texts stay.
        bare.setComment(QString(QLatin1String("")));
        QVERIFY(!bare.comment().isNull() && bare.comment().isEmpty());
        BufferedTranslation described;
        described.setDescription(QStringLiteral("d"));
        described.setComment(QStringLiteral("c"));
        // Clearing the comment with a null string must leave the description alone, and setting an
        // empty one afterwards brings back a comment that is there.
        described.setComment(QString());
        QVERIFY(described.comment().isNull());
        QCOMPARE(described.description(), QStringLiteral("d"));
        described.setComment(QString(QLatin1String("")));
        QVERIFY(!described.comment().isNull() && described.comment().isEmpty());
        QCOMPARE(described.description(), QStringLiteral("d"));
    }

    void listTranslationFilesByMode()
    {
        TestFrameworkInfo perDir;
        perDir.mode = FileMode::LanguageDir;
        // Left in its default mode, where a path stands for one file and is not searched for
        // others.
        TestFrameworkInfo perFile;
        QDir(dir.path()).mkdir("d");
        const QString d = dir.filePath("d");
        // The files are one, two and three bytes long, so a sum of sizes tells which of them were
        // counted.
        writeFile(d + "/a.json", "1");
        writeFile(d + "/B.json", "22");
        writeFile(d + "/c.txt", "333");
        // The order ignores case: plain character order would put "B.json" before "a.json". The
        // .txt file is left out for its extension.
        QCOMPARE(listTranslationFiles(&perDir, d), (QStringList{d + "/a.json", d + "/B.json"}));
        // A path that is itself a file is returned as it is, whatever its extension.
        QCOMPARE(listTranslationFiles(&perDir, d + "/c.txt"), QStringList{d + "/c.txt"});
        QCOMPARE(listTranslationFiles(&perFile, d), QStringList{d});
        QVERIFY(listTranslationFiles(&perFile, d + "/none").isEmpty());
        // Starts at -1, so that the zeros below must have been written by the call. A directory
        // adds neither size nor time.
        qint64 size = -1;
        qint64 time = -1;
        filesSizeAndModificationTime({d}, size, time);
        QCOMPARE(size, 0);
        QCOMPARE(time, 0);
        // 1 + 2 = 3 bytes, and the values of the earlier call are not added on.
        filesSizeAndModificationTime({d + "/a.json", d + "/B.json"}, size, time);
        QCOMPARE(size, 3);
    }

    void contentHash()
    {
        // Nothing readable hashes as no bytes at all.
        const QString empty = dir.filePath("empty.po");
        writeFile(empty, QByteArray());
        QCOMPARE(filesContentHash({dir.filePath("unreadable")}), filesContentHash({}));
        QCOMPARE(filesContentHash({empty}), filesContentHash({}));
        // Every byte counts, also past the first megabyte read.
        QByteArray large(3 * 1024 * 1024 + 17, 'x');
        const QString first = dir.filePath("large1.po");
        const QString second = dir.filePath("large2.po");
        writeFile(first, large);
        writeFile(second, large);
        QCOMPARE(filesContentHash({first}), filesContentHash({second}));
        // Changes just the last byte, 16 bytes past the third full megabyte. A hash that stopped
        // early or dropped the incomplete last block would not notice.
        large[large.size() - 1] = 'y';
        writeFile(second, large);
        QVERIFY(filesContentHash({first}) != filesContentHash({second}));
    }

    // Walks one URL through the life of its file: missing, empty, filled, touched, rewritten and
    // deleted. After each step it asks whether the disk differs from the remembered state.
    void snapshot()
    {
        TranslationPackage* package = addPackage(project.data(), "app");
        auto* url = new TranslationUrl(project.data());
        const QString path = dir.filePath("snap.json");
        url->pathProperty()->setValueWithoutUndo(GFileName(path));
        appendWithoutUndo(package->translationUrls(), url);

        // The file does not exist yet. That can be remembered too, as size 0.
        url->rememberFileState();
        QCOMPARE(url->rememberedSize(), 0);
        QVERIFY(!url->filesChangedOnDisk());
        writeFile(path, QByteArray());
        QVERIFY(!url->filesChangedOnDisk()); // same size, same hash as no input
        writeFile(path, "abcd");
        QVERIFY(url->filesChangedOnDisk());

        // A fixed time makes the steps below independent of the clock and of how finely the file
        // system stores times.
        const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1700000000);
        setModified(path, t0);
        url->rememberFileState();
        QVERIFY(!url->filesChangedOnDisk());
        // The time differs but the bytes are the same, so a new time alone does not count as a
        // change.
        setModified(path, t0.addSecs(60)); // touched only
        QVERIFY(!url->filesChangedOnDisk());
        // The new content has the same four bytes in length. The time has to be set back after the
        // write, which would otherwise leave its own.
        writeFile(path, "wxyz");
        setModified(path, t0);
        // Same size, the old time given back (cp -p, tar): the content tells.
        QVERIFY(url->filesChangedOnDisk());
        setModified(path, t0.addSecs(120));
        QVERIFY(url->filesChangedOnDisk());

        // Takes the files off the disk and brings the snapshot along, so the program's own
        // deletion is not reported as a change from outside.
        url->deleteFiles();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(url->rememberedSize(), 0);
        QVERIFY(!url->filesChangedOnDisk());
    }

    // After a save the snapshot comes from what the save wrote: written files count as
    // written, the others as they were last seen, so that another program's change to a file
    // of the URL the save did not write is still told, before the save or after it.
    void snapshotAfterSaveInLanguageDir()
    {
        loader->info.mode = FileMode::LanguageDir;
        project.reset(new Project(loader));
        TranslationPackage* package = addPackage(project.data(), "app");
        QDir(dir.path()).mkdir("de");
        const QString de = dir.filePath("de");
        const QString a = de + "/a.json";
        const QString b = de + "/b.json";
        const QString c = de + "/c.json";
        writeFile(a, "{\"a\": 1}");
        writeFile(b, "{\"b\": 2}");
        auto* url = new TranslationUrl(project.data());
        url->pathProperty()->setValueWithoutUndo(GFileName(de));
        appendWithoutUndo(package->translationUrls(), url);
        url->rememberFileState();
        // Plays the part of a save: it writes the bytes and notes their state under the file's
        // key. Plain writeFile calls in this test are the other program, whose changes are not
        // noted.
        auto write = [](QHash<QString, FileContentState>& written, const QString& path, const QByteArray& bytes) {
            writeFile(path, bytes);
            written.insert(TranslationFileStates::key(path), fileContentStateOfBytes(bytes));
        };

        // One file written, the other changed by another program before the save.
        QHash<QString, FileContentState> written;
        write(written, a, "{\"a\": 10}");
        writeFile(b, "{\"b\": 20}");
        // At this point both files differ from the old snapshot, but just a is in the written set.
        // So a counts with its new content and b with the content remembered earlier.
        TranslationUrl::rememberWrittenFileStates({url}, written);
        QVERIFY(url->filesChangedOnDisk());
        // Putting b's old content back makes the disk match. This shows that the snapshot has the
        // new a and the old b, not b as it was found during the save.
        writeFile(b, "{\"b\": 2}");
        QVERIFY(!url->filesChangedOnDisk());
        // The snapshot is the one a reading of the files gives.
        const qint64 size = url->rememberedSize();
        const quint64 hash = url->rememberedContentHash();
        // Reading everything from disk again must give the same size and hash as the snapshot put
        // together from parts, or each save would look like a change later.
        url->rememberFileState();
        QCOMPARE(url->rememberedSize(), size);
        QCOMPARE(url->rememberedContentHash(), hash);

        // A save that writes none of its files leaves the snapshot alone.
        writeFile(a, "{\"a\": 11}");
        // With nothing written, taking a new snapshot here would hide the change made to a just
        // before.
        TranslationUrl::rememberWrittenFileStates({url}, {});
        QVERIFY(url->filesChangedOnDisk());
        writeFile(a, "{\"a\": 10}");
        QVERIFY(!url->filesChangedOnDisk());

        // A file the save made and one it removed; the file written is changed after the save.
        written.clear();
        write(written, c, "{\"c\": 3}");
        // Removed before the snapshot is brought up to date, without being in the written set. The
        // snapshot must then include the new c and drop b.
        QVERIFY(QFile::remove(b));
        TranslationUrl::rememberWrittenFileStates({url}, written);
        QVERIFY(!url->filesChangedOnDisk());
        // The content has the same length as before, so the size cannot give the change away.
        writeFile(c, "{\"c\": 4}");
        QVERIFY(url->filesChangedOnDisk());
    }
};

// Makes a main() with a QCoreApplication, so the tests run without a display. The .moc file is
// included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_TranslationBuffer)
#include "tst_translationbuffer.moc"
