// The test kit itself: a wrong diff would mislead every failing comparison, a wrong builder
// would make the tests that use it check another project than they claim.

#include "support/entrysplit.h"
#include "support/filecompare.h"
#include "support/projectbuilder.h"
#include "support/recordingreporter.h"

#include "model/translationurl.h"
#include "properties/gundostack.h"

#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Feeds the test helpers small inputs whose results are known and compares the outcome exactly:
// the text diff, the project builder, the recording reporter, the environment the suite runs in,
// and the cutting of language files into entries. Each slot makes its own objects, so none depends
// on another having run; the one that changes the process's PATH puts it back. Three slots are
// driven by tables, run once per row of the `_data` slot that bears their name. The slots that cut
// files skip when python3 is absent, and the table-driven ones also skip a row whose format has no
// reader here.
class tst_Kit : public QObject
{
    Q_OBJECT

private slots:
    void unifiedDiff_data()
    {
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("diff");
        // Equal input gives an empty diff, without even the "---" and "+++" lines, so a caller can
        // take emptiness to mean equality.
        QTest::newRow("equal") << QByteArray("a\nb\n") << QByteArray("a\nb\n") << QByteArray();
        QTest::newRow("one line changed")
            << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n") << QByteArray("1\n2\n3\n4\nV\n6\n7\n8\n")
            << QByteArray("--- expected\n+++ actual\n@@ from line 2 @@\n 2\n 3\n 4\n-5\n+V\n 6\n 7\n 8\n");
        QTest::newRow("line added at the end")
            << QByteArray("a\nb") << QByteArray("a\nb\nc")
            << QByteArray("--- expected\n+++ actual\n@@ from line 1 @@\n a\n b\n+c\n");
        QTest::newRow("line removed at the start")
            << QByteArray("x\na\nb") << QByteArray("a\nb")
            << QByteArray("--- expected\n+++ actual\n@@ from line 1 @@\n-x\n a\n b\n");
    }
    void unifiedDiff()
    {
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, diff);
        QCOMPARE(testsupport::unifiedDiff(expected, actual), diff);
    }

    void builderBuildsWhatItSays()
    {
        const QSharedPointer<Project> project =
            ProjectBuilder(QStringLiteral("json"))
                .languages({QStringLiteral("en"), QStringLiteral("de")})
                .package(QStringLiteral("app"), {{QStringLiteral("de"), QStringLiteral("/tmp/de.json")}})
                .id({QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("open")},
                    {{QStringLiteral("en"), QStringLiteral("Open")}})
                .build();
        // The codes went in as "en", "de" and come back sorted, so the order says nothing about
        // the source language; that needs the check after this one.
        QCOMPARE(project->languageCodes(LanguageSet::All), (QStringList{QStringLiteral("de"), QStringLiteral("en")}));
        QVERIFY(project->isPrimaryLanguage(QStringLiteral("en")));
        // Only the package and the ID were asked for: "app/menu/" shows that the builder made the
        // folder on the way. Folders end in a slash here, the ID does not.
        QCOMPARE(treefixture::dump(project.data()),
                 (QStringList{QStringLiteral("app/"), QStringLiteral("app/menu/"), QStringLiteral("app/menu/open")}));
        // The lookup goes by language, which works because the builder sets a URL's language
        // before it appends the URL to the sorted list.
        const TranslationUrl* url = project->findTranslationUrl(QStringLiteral("app"), QStringLiteral("de"));
        QVERIFY(url);
        QCOMPARE(url->path(), QStringLiteral("/tmp/de.json"));
        // The cast gives null both for a path that leads nowhere and for a node of another type,
        // so the one check below covers both before the pointer is used.
        auto* open = dynamic_cast<ConceptNode*>(
            project->findNode({QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("open")}));
        QVERIFY(open);
        // The project has two languages but the ID was given a text for "en" alone: no empty
        // translation is added for "de".
        QCOMPARE(open->translations()->count(), 1);
        QCOMPARE(open->translations()->at(0)->text(), QStringLiteral("Open"));
        // Languages, package, URL and translation were all set by now; a single setter that went
        // through undo would leave a command here.
        QCOMPARE(project->undoStack()->count(), 0);
    }

    void reporterCountsBatches()
    {
        RecordingErrorReporter reporter;
        // Reported at depth 0, so this is the one report that counts in `outsideBatch`.
        reporter.reportWarning(Warning(QStringLiteral("before")));
        {
            // The outer batch takes the depth from 0 to 1 and counts in `batches`; the inner one
            // takes it to 2 and raises only `maxDepth`. Both end with the block, which must close
            // before the depth is compared with 0 below.
            ErrorBatch outer(&reporter);
            ErrorBatch inner(&reporter);
            reporter.reportError(Error(QStringLiteral("inside"), QStringLiteral("f.po"), 2));
        }
        // The text the user reads puts file and line before the message: "f.po", 2 and "inside"
        // become "f.po:2: inside".
        QCOMPARE(reporter.errorTexts(), QStringList{QStringLiteral("f.po:2: inside")});
        QCOMPARE(reporter.warningTexts(), QStringList{QStringLiteral("before")});
        QCOMPARE(reporter.errorCodes(), QList<LexonErrorCode>{LexonErrorCode::Other});
        QCOMPARE(reporter.batches, 1);
        QCOMPARE(reporter.maxDepth, 2);
        QCOMPARE(reporter.depth, 0);
        QCOMPARE(reporter.outsideBatch, 1);
    }

    /// Every test runs on the kit's machine: the desktop's opener is the recording stand-in,
    /// and no data or settings folder of the system is among those the program reads.
    void testsRunOnTheKitsMachine()
    {
        const QString kit = QStringLiteral(LX_BINARY_DIR "/test-machine");
        for (const char* program : {"xdg-open", "gdbus"}) {
            const QString found = QStandardPaths::findExecutable(QString::fromLatin1(program));
            // A program that is not found gives an empty path, which fails this check as well. The
            // slash after "bin" keeps a folder whose name merely begins with "bin" from matching.
            QVERIFY2(found.startsWith(kit + QStringLiteral("/bin/")),
                     qPrintable(program + QStringLiteral(": ") + found));
        }
        // Each folder of the search path counts, not just the writable first one: without settings
        // of its own, Qt on Linux also looks in places such as /usr/share and /etc/xdg.
        for (const auto location : {QStandardPaths::GenericDataLocation, QStandardPaths::GenericConfigLocation}) {
            for (const QString& folder : QStandardPaths::standardLocations(location))
                QVERIFY2(!folder.startsWith(QStringLiteral("/usr")) && !folder.startsWith(QStringLiteral("/etc")),
                         qPrintable(folder));
        }
        // LC_ALL overrides LANG and the other LC_ variables, so this one value settles the locale
        // whatever the user's session has set.
        QCOMPARE(qEnvironmentVariable("LC_ALL"), QStringLiteral("C.UTF-8"));
        QVERIFY(qEnvironmentVariable("FONTCONFIG_FILE").startsWith(kit));
        // A variable that is set but empty counts as set here, so the proxies must be removed from
        // the environment, not blanked.
        QVERIFY(!qEnvironmentVariableIsSet("http_proxy") && !qEnvironmentVariableIsSet("https_proxy"));
    }

    /// The stand-in records each call where the suite's last check looks, and refuses it as a
    /// desktop without handlers does.
    void desktopStandInRecordsAndRefuses()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess opener;
        // setProcessEnvironment replaces the whole environment, so the copy keeps PATH and the
        // rest, and only the log's place changes. The call made here thus lands in this test's own
        // folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LX_TEST_DESKTOP_LOG"), dir.filePath(QStringLiteral("calls.txt")));
        opener.setProcessEnvironment(environment);
        opener.start(QStringLiteral("xdg-open"), {QStringLiteral("https://example.org/")});
        // False both when the program could not be started and when it runs longer than ten
        // seconds, so the exit code is read only from a finished process.
        QVERIFY(opener.waitForFinished(10000));
        QCOMPARE(opener.exitCode(), 3);
        QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("calls.txt"))),
                 QByteArray("xdg-open https://example.org/\n"));
    }

    /// A file whose reader the machine lacks is told from one that cannot be cut, and the
    /// other files of the batch are cut all the same.
    void entriesWithoutTheirReader()
    {
        if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
            QSKIP("the cut's own python3 is not installed");
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // The guard restores PATH on every way out, also when a failed check returns early;
        // otherwise the slots after this one would run with an empty search path. Declared after
        // the folder, it acts before the folder is deleted.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", empty.path().toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        // Both files go into one call, with the one lacking its reader first, to show that it does
        // not stop the other. JSON is still cut with this PATH, so php goes missing even on a
        // machine that has it.
        const testsupport::SplitFiles split =
            testsupport::splitEntries({{QStringLiteral("lang/de/app.php"), QByteArray("<?php return ['a' => 'b'];\n")},
                                       {QStringLiteral("de.json"), QByteArray("{\"a\": \"b\"}\n")}});
        const testsupport::SplitFile php = split.value(QStringLiteral("lang/de/app.php"));
        // A missing reader is named in `missing` and leaves `problem` empty; the two must stay
        // apart, since the tests below skip on the first and fail on the second.
        QCOMPARE(php.missing, QStringLiteral("php"));
        QVERIFY2(php.problem.isEmpty(), qPrintable(php.problem));
        const testsupport::SplitFile json = split.value(QStringLiteral("de.json"));
        QVERIFY2(json.problem.isEmpty(), qPrintable(json.problem));
        // The entry holds key and value, the value stands alone, and both keep their quotes.
        QCOMPARE(json.entries.value(QStringLiteral("a")), QByteArray("\"a\": \"b\""));
        QCOMPARE(json.values.value(QStringLiteral("a")), QByteArray("\"b\""));
    }

    /// The script formats' entries are the file's own spelling: two files whose parsers read
    /// the same value at the key give two entries there when a writer would have re-spelt it.
    void entriesAreTheFilesSpelling_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("key");
        // The key of a nested entry is its path, joined with the separator; an item of a list is
        // written as its index in brackets, as in "[0]".
        const QString ab = QStringLiteral("a") + testsupport::entrySeparator + u'b';
        // The doubled backslash puts the escape itself into the first file, six characters long;
        // the second holds the letter it stands for. A JSON parser reads the same text from both.
        QTest::newRow("json escape") << "de.json" << QByteArray("{\"a\": \"\\u00dcber\"}")
                                     << QByteArray("{\"a\": \"\u00dcber\"}") << "a";
        QTest::newRow("json slash") << "de.json" << QByteArray("{\"a\": \"x\\/y\"}") << QByteArray("{\"a\": \"x/y\"}")
                                    << "a";
        QTest::newRow("json key above") << "de.json" << QByteArray("{\"\\u0061\": {\"b\": \"x\"}}")
                                        << QByteArray("{\"a\": {\"b\": \"x\"}}") << ab;
        QTest::newRow("json indentation")
            << "de.json" << QByteArray("{\n  \"a\": \"x\"\n}") << QByteArray("{\n    \"a\": \"x\"\n}") << "a";
        QTest::newRow("yaml quotes") << "de.yml" << QByteArray("a: 'x'\n") << QByteArray("a: x\n") << "a";
        // The tag makes the bare 1 a string, the same value as the quoted "1"; without it YAML
        // would read a number and the values would differ.
        QTest::newRow("yaml tag") << "de.yml" << QByteArray("a: !!str 1\n") << QByteArray("a: \"1\"\n") << "a";
        QTest::newRow("yaml null") << "de.yml" << QByteArray("a: ~\n") << QByteArray("a: null\n") << "a";
        QTest::newRow("yaml flow list") << "de.yml" << QByteArray("a: [x, y]\n") << QByteArray("a:\n- x\n- y\n")
                                        << QStringLiteral("a") + testsupport::entrySeparator + QStringLiteral("[0]");
        // The entry must show the alias and not the text it leads to, or replacing "*t" by "x"
        // would go unnoticed.
        QTest::newRow("yaml alias") << "de.yml" << QByteArray("b: &t x\na: *t\n") << QByteArray("b: &t x\na: x\n")
                                    << "a";
        // "b" reaches "a" only through the merge key in the first file and is written out in the
        // second; its value is "x" in both.
        QTest::newRow("yaml merge") << "de.yml" << QByteArray("c: &t {b: x}\na:\n  <<: *t\n")
                                    << QByteArray("c: &t {b: x}\na:\n  b: x\n") << ab;
        QTest::newRow("php quotes") << "app.php" << QByteArray("<?php return ['a' => 'x'];\n")
                                    << QByteArray("<?php return ['a' => \"x\"];\n") << "a";
        QTest::newRow("php array()") << "app.php" << QByteArray("<?php return ['a' => array('b' => 'x')];\n")
                                     << QByteArray("<?php return ['a' => ['b' => 'x']];\n") << ab;
        QTest::newRow("properties separator") << "de.properties" << QByteArray("a=x\n") << QByteArray("a = x\n") << "a";
    }
    void entriesAreTheFilesSpelling()
    {
        if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
            QSKIP("the cut's own python3 is not installed");
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, key);
        // The two folders keep files of the same name apart in the one result, and the unchanged
        // ending gives both the same format.
        const testsupport::SplitFiles split = testsupport::splitEntries(
            {{QStringLiteral("before/") + name, before}, {QStringLiteral("after/") + name, after}});
        const testsupport::SplitFile old = split.value(QStringLiteral("before/") + name);
        const testsupport::SplitFile now = split.value(QStringLiteral("after/") + name);
        // One look is enough: both files have the same format and so need the same reader.
        if (!old.missing.isEmpty())
            QSKIP(qPrintable(old.missing + QStringLiteral(" is not installed")));
        QVERIFY2(old.problem.isEmpty() && now.problem.isEmpty(), qPrintable(old.problem + now.problem));
        // A lookup of an absent key gives an empty value, so without this check two files that
        // both lack the key would pass the comparison of values.
        QVERIFY2(old.entries.contains(key) && now.entries.contains(key), qPrintable(old.entries.keys().join(u' ')));
        QCOMPARE(old.values.value(key), now.values.value(key));
        // Equal values with differing entries are the point of each row: a splitter that wrote the
        // parsed value out again would make the entries equal and fail here.
        QVERIFY2(old.entries.value(key) != now.entries.value(key), old.entries.value(key).constData());
    }

    /// What a script entry holds beside its key: its value as spelt (tag, quotes, escapes), the
    /// comment lines right above its own line, none from above a blank line or the key of the
    /// map that holds it, and the comment after its value on its last line.
    void entriesBesideTheirKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("spelling");
        QTest::addColumn<QByteArray>("lead");
        QTest::addColumn<QByteArray>("trail");
        const QString ab = QStringLiteral("a") + testsupport::entrySeparator + u'b';
        // Comment lines lose their indentation and are joined by a newline, but "#two" gets no
        // space added. The lone "!" is a tag and belongs to the value's spelling.
        QTest::newRow("yaml tag, comments") << "de.yml" << QByteArray("a:\n  # one\n  #two\n  b: ! 'x'\n") << ab
                                            << QByteArray("! 'x'") << QByteArray("# one\n#two") << QByteArray();
        QTest::newRow("yaml comment above the map") << "de.yml" << QByteArray("# map\na:\n  b: !!str 1\n") << ab
                                                    << QByteArray("!!str 1") << QByteArray() << QByteArray();
        QTest::newRow("yaml blank line") << "de.yml" << QByteArray("# far\n\na: x\n") << "a" << QByteArray("x")
                                         << QByteArray() << QByteArray();
        // The spelling of a block runs from "|" through the newline after its last line; the
        // comment "# next" stays out of it and is not taken for a trailing one.
        QTest::newRow("yaml block") << "de.yml" << QByteArray("a: |\n  x\n  y\n# next\nb: z\n") << "a"
                                    << QByteArray("|\n  x\n  y\n") << QByteArray() << QByteArray();
        QTest::newRow("yaml line comment") << "de.yml" << QByteArray("a:\n  b: x # on its line\n") << ab
                                           << QByteArray("x") << QByteArray() << QByteArray("# on its line");
        // The comment follows the map's closing brace, not the value of "b", so "b" gets no
        // trailing comment although both are on one line.
        QTest::newRow("yaml flow map") << "de.yml" << QByteArray("a: {b: x, c: y} # the map's\n") << ab
                                       << QByteArray("x") << QByteArray() << QByteArray();
        // Each line of the block comment loses its indentation, hence "* x" without the space
        // before it. The comma between the value and the trailing comment belongs to neither.
        QTest::newRow("php comments")
            << "app.php"
            << QByteArray("<?php return [\n    /*\n     * x\n     */\n    'a' => \"x\", // on its line\n];\n") << "a"
            << QByteArray("\"x\"") << QByteArray("/*\n* x\n*/") << QByteArray("// on its line");
        QTest::newRow("json escape") << "de.arb" << QByteArray("{\n  \"a\": \"\\u00dcber\"\n}") << "a"
                                     << QByteArray("\"\\u00dcber\"") << QByteArray() << QByteArray();
    }
    void entriesBesideTheirKey()
    {
        if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
            QSKIP("the cut's own python3 is not installed");
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        QFETCH(QByteArray, spelling);
        QFETCH(QByteArray, lead);
        QFETCH(QByteArray, trail);
        const testsupport::SplitFile split = testsupport::splitEntries({{name, bytes}}).value(name);
        if (!split.missing.isEmpty())
            QSKIP(qPrintable(split.missing + QStringLiteral(" is not installed")));
        QVERIFY2(split.problem.isEmpty(), qPrintable(split.problem));
        // Checked first because an absent key would give three empty results, and the failure
        // would then look like a wrong spelling; the message lists the keys that were found.
        QVERIFY2(split.spellings.contains(key), qPrintable(split.entries.keys().join(u' ')));
        QCOMPARE(split.spellings.value(key), spelling);
        QCOMPARE(split.leads.value(key), lead);
        QCOMPARE(split.trails.value(key), trail);
    }
};

// Runs on QCoreApplication, so no display is needed. The include after it brings in the
// meta-object code of a class declared in a .cpp file, through which Qt Test finds the slots.
QTEST_GUILESS_MAIN(tst_Kit)
#include "tst_kit.moc"
