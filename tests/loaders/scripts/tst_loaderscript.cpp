// The program's side of the loader-script contract, driven with small fixture scripts
// that record what they are called with.

#include "core/gjsengine.h"
#include "loaders/scripts/loaderscript.h"
#include "model/lexonerror.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QTest>

namespace {

// The macro has to expand to a string literal, since it is joined with the folder name at compile
// time. An empty name gives the fixture folder itself with its trailing slash, which
// unusableScriptsFailWithCode10 uses to accept any path inside it.
QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/loaderscript/") + name;
}

// Walks the array by its length property and turns each element into text. A value without a
// length, such as undefined, reads as length 0 and gives an empty list, so a missing array looks
// the same as an empty one.
QStringList stringList(const QJSValue& array)
{
    QStringList list;
    const int length = array.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        list.append(array.property(quint32(i)).toString());
    return list;
}

// The recorder fixture, loaded, with handy access to what it noted.
struct Recorder
{
    // Each test builds its own Recorder, so the calls it compares are the ones it made itself.
    LoaderScript script;

    // A script that cannot be used makes initLoaderScript throw, so a Recorder that exists has a
    // loaded script.
    Recorder() { script.initLoaderScript(fixture(QStringLiteral("recorder.mjs"))); }
    // Read from the script at each call, so the list is a snapshot: calls made later show up only
    // when log() is called again.
    QStringList log() const { return stringList(script.fileio().property(QStringLiteral("log"))); }
    QStringList globals() const { return stringList(script.fileio().property(QStringLiteral("globals"))); }
    // Arms a failure for one function. The QJSValue that property() returns refers to the script's
    // own object, so setting a property on this temporary changes what the fixture sees. The value
    // is a word that selects the kind of failure, such as "error" or "fault at 7".
    void failIn(const QString& function, const QJSValue& how)
    {
        script.fileio().property(QStringLiteral("fail")).setProperty(function, how);
    }
    // Sets what a function returns, in the same way as failIn. An object given here must come from
    // this script's engine, as a QJSValue cannot be stored in an object of another engine.
    void answer(const QString& function, const QJSValue& value)
    {
        script.fileio().property(QStringLiteral("result")).setProperty(function, value);
    }
};

} // namespace

// Each private slot is a test, and a slot whose name ends in _data fills the rows for the test it
// is named after, which then runs once per row. The tests share no script: each makes a
// LoaderScript or Recorder of its own, so they can run in any order or alone.
class tst_LoaderScript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Later rules win over earlier ones, so the second must follow the first: it turns
        // critical messages back on after the whole category was switched off.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
    }

    void unusableScriptsFailWithCode10_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        // True where the error must name exactly the script that was loaded. The rows for a
        // missing import and a missing file only require a path in the fixture folder.
        QTest::addColumn<bool>("fileIsScript");
        QTest::newRow("no info") << "no-info.mjs"
                                 << "Loader script does not define fileio/info" << true;
        QTest::newRow("getSaveFile not a function") << "no-savefile.mjs"
                                                    << "Loader script does not define fileio/info" << true;
        QTest::newRow("syntax error") << "syntax-error.mjs"
                                      << "Failed to initialize loader script: " << true;
        // The thrown error's own text follows the prefix here, as the fixture determines it; the
        // syntax error row stops at the prefix because the rest is the engine's wording.
        QTest::newRow("throws while evaluated") << "throws-on-load.mjs"
                                                << "Failed to initialize loader script: Error: cannot start" << true;
        QTest::newRow("missing import") << "missing-import.mjs"
                                        << "Failed to initialize loader script: " << false;
        QTest::newRow("no file") << "not-there.mjs"
                                 << "Failed to initialize loader script: " << false;
    }

    void unusableScriptsFailWithCode10()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        QFETCH(bool, fileIsScript);
        LoaderScript loader;
        try {
            loader.initLoaderScript(fixture(script));
            // Reached only if nothing was thrown.
            QFAIL("the script was accepted");
        } catch (const LexonError& e) {
            QCOMPARE(e.code(), LexonErrorCode::Unusable);
            // Compares the beginning only, so that rows may leave out the details the engine adds.
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
            if (fileIsScript)
                QCOMPARE(e.fileName(), fixture(script));
            // The second alternative looks for the folder anywhere in the name, so a path with
            // something in front of it, such as a URL scheme, passes too.
            QVERIFY(e.fileName().startsWith(fixture(script)) || e.fileName().contains(fixture(QString())));
        }
        // A failed load must not leave the object looking usable.
        QVERIFY(!loader.isLoaded());
    }

    // Calls the program's functions on a script that has little beyond what loading demands. Those
    // the script lacks must do nothing or answer with nothing instead of throwing.
    void optionalFunctionsMayBeMissing()
    {
        LoaderScript loader;
        loader.initLoaderScript(fixture(QStringLiteral("minimal.mjs")));
        QVERIFY(loader.isLoaded());
        QCOMPARE(loader.info().property(QStringLiteral("name")).toString(), QStringLiteral("minimal"));
        // The content is not blank, so the empty answer does not come from the shortcut that
        // blankContentIsNotHandedToTheScript checks.
        QVERIFY(loader.scriptInspectFile(QStringLiteral("/tmp/a.json"), QStringLiteral("{\"a\": 1}")).isEmpty());
        loader.scriptPrepareExport(loader.configurationToScript({}), QStringLiteral("/tmp/a.json"),
                                   QStringLiteral("de"));
        loader.scriptSaveTranslation({QStringLiteral("app"), QStringLiteral("title")}, QStringLiteral("Titel"),
                                     QString(), QString());
        loader.scriptSetMetadata({QStringLiteral("app"), QStringLiteral("title")}, QStringLiteral("comment"),
                                 QJSValue(QStringLiteral("ignored")));
        // The one saved text comes back with its segments joined by a dot, and the metadata set
        // before leaves no trace in it.
        QCOMPARE(loader.scriptGetSaveFile(QStringLiteral("/tmp/a.json"), QString()),
                 QStringLiteral("app.title=Titel\n"));
    }

    void oneSaveCallsInOrderWithFileioAsThis()
    {
        Recorder r;
        LoaderScript& s = r.script;
        const QString path = QStringLiteral("/tmp/de.json");
        // The script receives these in another order: path, configuration, language. The expected
        // call holds the text and the boolean but not the number, so width is absent from it.
        s.scriptPrepareExport(s.configurationToScript({{QStringLiteral("format"), QStringLiteral("nested")},
                                                       {QStringLiteral("pretty"), true},
                                                       {QStringLiteral("width"), 80}}),
                              path, QStringLiteral("de"));
        s.scriptSaveTranslation({QStringLiteral("app"), QStringLiteral("title")}, QStringLiteral("Titel"),
                                QStringLiteral("titles"), QStringLiteral("menu"));
        // One parameter with a type and one with no details, to show that the latter arrives as an
        // empty object and is not dropped.
        QJsonObject count;
        count.insert(QStringLiteral("type"), QStringLiteral("int"));
        s.scriptSetMetadata({QStringLiteral("app"), QStringLiteral("title")}, QStringLiteral("comment"),
                            QJSValue(QStringLiteral("Window title")));
        // There is no separate script function for this: it arrives as a setMetadata call whose
        // third argument is an object keyed by parameter name.
        s.scriptSetParametersMetadata({QStringLiteral("app"), QStringLiteral("title")}, QStringLiteral("parameters"),
                                      {{QStringLiteral("count"), count}, {QStringLiteral("name"), QJsonObject()}});
        s.scriptSetMetadata({QStringLiteral("app"), QStringLiteral("title")}, QStringLiteral("sourceChanged"),
                            QJSValue(true));
        r.answer(QStringLiteral("getSaveFile"), QJSValue(QStringLiteral("new text")));
        // Only the old text reaches the script; the path is for the program, which names it in
        // errors.
        QCOMPARE(s.scriptGetSaveFile(path, QStringLiteral("old text")), QStringLiteral("new text"));

        // Each entry is the function's name and its arguments as JSON. Comparing the whole list
        // checks the order and also that no further call was made.
        const QStringList expected = {
            QStringLiteral("prepareExport [\"/tmp/de.json\",{\"format\":\"nested\",\"pretty\":true},\"de\"]"),
            QStringLiteral("saveTranslation [[\"app\",\"title\"],\"Titel\",\"titles\",\"menu\"]"),
            QStringLiteral("setMetadata [[\"app\",\"title\"],\"comment\",\"Window title\"]"),
            QStringLiteral(
                "setMetadata [[\"app\",\"title\"],\"parameters\",{\"count\":{\"type\":\"int\"},\"name\":{}}]"),
            QStringLiteral("setMetadata [[\"app\",\"title\"],\"sourceChanged\",true]"),
            QStringLiteral("getSaveFile [\"old text\"]"),
        };
        QCOMPARE(r.log(), expected);
    }

    void getSaveFileResults_data()
    {
        QTest::addColumn<QString>("expression");
        // Tells "write nothing" (a null string) from "write an empty file" (an empty string that
        // is not null).
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("text");
        QTest::newRow("undefined writes nothing") << "undefined" << true << QString();
        QTest::newRow("empty string writes an empty file") << "''" << false << QString();
        QTest::newRow("number") << "42" << false << QStringLiteral("42");
        // JavaScript's null is converted to the word like any other value; only undefined gives a
        // null string.
        QTest::newRow("null") << "null" << false << QStringLiteral("null");
        QTest::newRow("text") << "'a\\nb'" << false << QStringLiteral("a\nb");
    }

    void getSaveFileResults()
    {
        QFETCH(QString, expression);
        QFETCH(bool, isNull);
        QFETCH(QString, text);
        Recorder r;
        // Evaluated in the script's own engine, so the value may be handed to its result object.
        r.answer(QStringLiteral("getSaveFile"), r.script.engine().evaluate(expression));
        const QString saved = r.script.scriptGetSaveFile(QStringLiteral("/tmp/x.json"), QString());
        // Needs its own check, because QString's comparison treats a null and an empty string as
        // equal, and the next line alone would let the two be mixed up.
        QCOMPARE(saved.isNull(), isNull);
        QCOMPARE(saved, text);
    }

    // A save from lists hands saveFile one item per text, its segments cut from the flat list
    // by the counts (an ID of no segments too), and the file's folders where they are given.
    void saveFromListsMakesTheItems_data()
    {
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QStringList>("texts");
        // A variant, so that a row can say "no list given" (invalid), which differs from an empty
        // list.
        QTest::addColumn<QVariant>("folders");
        QTest::addColumn<QString>("expected");
        // The counts 3 and 1 cut a, b, c, d into a/b/c for x and d for y.
        QTest::newRow("nested and flat") << QStringList{"a", "b", "c", "d"} << QList<int>{3, 1} << QStringList{"x", "y"}
                                         << QVariant() << QStringLiteral("a/b/c=x\nd=y\nfolders: none\nexisting: {}");
        // A count of 0 takes nothing from the flat list, so the first item has no segments and its
        // line is just "=", while "a" is still there for the second.
        QTest::newRow("no segments, empty text") << QStringList{"a"} << QList<int>{0, 1} << QStringList{"", "z"}
                                                 << QVariant() << QStringLiteral("=\na=z\nfolders: none\nexisting: {}");
        QTest::newRow("folders") << QStringList{"a", "b"} << QList<int>{2} << QStringList{"x"}
                                 << QVariant(QStringList{"a", "f"})
                                 << QStringLiteral("a/b=x\nfolders: a|f\nexisting: {}");
        QTest::newRow("nothing") << QStringList() << QList<int>() << QStringList() << QVariant()
                                 << QStringLiteral("folders: none\nexisting: {}");
    }

    void saveFromListsMakesTheItems()
    {
        QFETCH(QStringList, segments);
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, texts);
        QFETCH(QVariant, folders);
        QFETCH(QString, expected);
        LoaderScript script;
        script.initLoaderScript(fixture(QStringLiteral("list-save.mjs")));
        // Kept in a variable because the call takes a pointer to it, so it must live until the
        // call returns.
        const QStringList folderList = folders.toStringList();
        const QString saved = script.scriptSaveFile(script.configurationToScript({}), QStringLiteral("/tmp/de.json"),
                                                    QStringLiteral("de"), segments, counts, texts, QStringLiteral("{}"),
                                                    folders.isValid() ? &folderList : nullptr);
        QCOMPARE(saved, expected);
    }

    // A failure names the file the script read, and its line only where the fault is the file's:
    // never the place in the program's own script.
    void scriptFailuresBecomeLexonErrors_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("file");
        // -1 stands for no known line.
        QTest::addColumn<int>("line");
        const QString path = QStringLiteral("/tmp/de.yml");
        QTest::newRow("error in saveTranslation") << "saveTranslation"
                                                  << "error"
                                                  << "Failed to save translation app.title: Error: boom" << path << -1;
        QTest::newRow("string thrown in importData") << "importData"
                                                     << "plain words"
                                                     << "Failed to import translation file: plain words" << path << -1;
        // An error object that is returned counts as a failure just like one that is thrown.
        QTest::newRow("error object returned from getSaveFile")
            << "getSaveFile"
            << "returned"
            << "Failed to save translation file: TypeError: returned, not thrown" << path << -1;
        // The message appears without an "Error: " in front, unlike a plain error's, and the line
        // comes from the position the exception carries.
        QTest::newRow("YAML exception in importData")
            << "importData"
            << "yaml"
            << "Failed to import translation file: bad indentation of a mapping entry" << path << 5;
        QTest::newRow("YAML exception without a mark")
            << "importData"
            << "yaml without mark"
            << "Failed to import translation file: unexpected end of the stream" << path << -1;
        QTest::newRow("fault of the file at a line") << "getSaveFile"
                                                     << "fault at 7"
                                                     << "Failed to save translation file: no texts here" << path << 7;
        // Lines count from 1, so 0 is taken as no line and becomes -1.
        QTest::newRow("fault of the file at line 0") << "getSaveFile"
                                                     << "fault at 0"
                                                     << "Failed to save translation file: no texts here" << path << -1;
        // The error arises in another module, yet the failure must still name the translation
        // file.
        QTest::newRow("failure in an imported module")
            << "prepareExport"
            << "elsewhere"
            << "Failed to prepare saving file: Error: failed in a helper module" << path << -1;
        QTest::newRow("metadata") << "setMetadata"
                                  << "error"
                                  << "Failed to save metadata for app.title: Error: boom" << path << -1;
        QTest::newRow("inspection") << "inspectFile"
                                    << "no"
                                    << "Failed to inspect translation file: no" << path << -1;
    }

    void scriptFailuresBecomeLexonErrors()
    {
        QFETCH(QString, function);
        QFETCH(QString, how);
        QFETCH(QString, message);
        QFETCH(QString, file);
        QFETCH(int, line);
        Recorder r;
        // Armed before any call, but only for the named function, so the prepareExport below still
        // succeeds where another function is to fail.
        r.failIn(function, QJSValue(how));
        const QString path = QStringLiteral("/tmp/de.yml");
        const QStringList segments = {QStringLiteral("app"), QStringLiteral("title")};
        // The translations and metadata of a file come after the export of that file began.
        if (function == QLatin1String("saveTranslation") || function == QLatin1String("setMetadata"))
            r.script.scriptPrepareExport(r.script.configurationToScript({}), path, QStringLiteral("de"));
        // The function's name picks the call; the last branch is left for inspectFile.
        try {
            if (function == QLatin1String("saveTranslation"))
                r.script.scriptSaveTranslation(segments, QStringLiteral("x"), QString(), QString());
            else if (function == QLatin1String("setMetadata"))
                r.script.scriptSetMetadata(segments, QStringLiteral("comment"), QJSValue(QString()));
            else if (function == QLatin1String("importData"))
                r.script.scriptImportData(path, QStringLiteral("a: b"), QString());
            else if (function == QLatin1String("getSaveFile"))
                r.script.scriptGetSaveFile(path, QString());
            else if (function == QLatin1String("prepareExport"))
                r.script.scriptPrepareExport(r.script.configurationToScript({}), path, QStringLiteral("de"));
            else
                r.script.scriptInspectFile(path, QStringLiteral("a: b"));
            QFAIL("no error");
        } catch (const LexonError& e) {
            QCOMPARE(e.code(), LexonErrorCode::Unusable);
            QCOMPARE(e.message(), message);
            QCOMPARE(e.fileName(), file);
            QCOMPARE(e.lineNumber(), line);
        }
        // The failure is consumed: the next call runs normally.
        r.script.fileio().setProperty(QStringLiteral("fail"), r.script.engine().newObject());
        // Running a function again after the failure shows that no pending error is left in the
        // engine to spoil the next call.
        r.script.scriptPrepareExport(r.script.configurationToScript({}), path, QStringLiteral("de"));
        QVERIFY(r.log().last().startsWith(QLatin1String("prepareExport")));
    }

    // Content of nothing but white space is answered by the program: inspection gives an empty map
    // and import returns. The empty log proves that neither function was called.
    void blankContentIsNotHandedToTheScript()
    {
        Recorder r;
        QVERIFY(r.script.scriptInspectFile(QStringLiteral("/tmp/a"), QStringLiteral(" \n\t ")).isEmpty());
        r.script.scriptImportData(QStringLiteral("/tmp/a"), QStringLiteral("\n"), QString());
        QVERIFY(r.log().isEmpty());
    }

    void inspectionSeesTheCallbacksOnlyWhileItRuns()
    {
        Recorder r;
        QJSValue answer = r.script.engine().newObject();
        answer.setProperty(QStringLiteral("targetLanguage"), QStringLiteral("de"));
        r.answer(QStringLiteral("inspectFile"), answer);
        // A whole sentence of German gives the language guess enough to work on. The guess, de-DE,
        // is stored by the script in "guessed", apart from the prepared answer, de.
        const QVariantMap map = r.script.scriptInspectFile(
            QStringLiteral("/tmp/a"),
            QStringLiteral("Die Entwicklung der Stadt wurde im neunzehnten Jahrhundert durch den Bau der Eisenbahn "
                           "und die Ansiedlung zahlreicher Fabriken entscheidend geprägt."));
        QCOMPARE(map.value(QStringLiteral("targetLanguage")).toString(), QStringLiteral("de"));
        QCOMPARE(r.script.fileio().property(QStringLiteral("guessed")).toString(), QStringLiteral("de-DE"));
        // Called only so that the fixture notes once more what it sees, now that the inspection is
        // over.
        r.script.scriptPrepareExport(r.script.configurationToScript({}), QStringLiteral("/tmp/a"),
                                     QStringLiteral("de"));
        QCOMPARE(r.globals(),
                 (QStringList{QStringLiteral("inspectFile object"), QStringLiteral("prepareExport undefined")}));

        // Anything but an object counts as an empty answer.
        r.answer(QStringLiteral("inspectFile"), QJSValue(QStringLiteral("de")));
        // The text must not be blank, or the script would not be asked at all.
        QVERIFY(r.script.scriptInspectFile(QStringLiteral("/tmp/a"), QStringLiteral("x")).isEmpty());
    }

    // A plain QObject is enough, as the fixture only notes the type of what it sees.
    void importSeesTheImporterAsLexonedit()
    {
        Recorder r;
        QObject importer;
        r.script.exposeImporterToScript(&importer);
        r.script.scriptImportData(QStringLiteral("/tmp/a"), QStringLiteral("x"), QStringLiteral("flat"));
        // Null withdraws the importer, so the call that follows must find it undefined.
        r.script.exposeImporterToScript(nullptr);
        r.script.scriptPrepareExport(r.script.configurationToScript({}), QStringLiteral("/tmp/a"),
                                     QStringLiteral("de"));
        // The script gets the content and the format, not the path.
        QCOMPARE(r.log().first(), QStringLiteral("importData [\"x\",\"flat\"]"));
        QCOMPARE(r.globals(),
                 (QStringList{QStringLiteral("importData object"), QStringLiteral("prepareExport undefined")}));
    }

    // The program keeps the functions it found while loading. The replacement throws, so using it
    // would end the test with an exception; the single log entry shows that the original ran.
    void functionsAreTakenOnce()
    {
        Recorder r;
        // Code run by evaluate() sees only globals, so the script's object is made one under a
        // name the test can use.
        r.script.engine().globalObject().setProperty(QStringLiteral("fileioUnderTest"), r.script.fileio());
        r.script.engine().evaluate(
            QStringLiteral("fileioUnderTest.saveTranslation = function () { throw 'replaced'; }"));
        r.script.scriptSaveTranslation({QStringLiteral("a")}, QStringLiteral("x"), QString(), QString());
        QCOMPARE(r.log().size(), 1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_LoaderScript)
#include "tst_loaderscript.moc"
