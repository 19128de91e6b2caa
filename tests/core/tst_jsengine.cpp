/*
 * Runs small scripts through GJSEngine and checks what the C++ side learns of their failures. A
 * script is evaluated from a string, or written by writeModule() and imported, and the resulting
 * value goes to checkError(), which returns an optional Error, or to reportError(), which throws
 * one. An error can come from the value passed in or from an exception pending in the engine, and
 * the tests pin down which one is reported, with its message, file and line. Test functions make
 * their own engines and share nothing but the temporary directory, which initTestCase() checks
 * before they run.
 */
#include "core/error.h"
#include "core/gjsengine.h"

#include <QTemporaryDir>
#include <QTest>

class tst_JSEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startupGlobals();
    void plainValueIsNoError_data();
    void plainValueIsNoError();
    void errorObjects_data();
    void errorObjects();
    void moduleErrorCarriesPathAndLine();
    void syntaxErrorCarriesPathAndLine();
    void pendingExceptionWinsAndIsCleared();
    void reportErrorThrowsWithFileAndLine();
    void reportErrorWithoutErrorDoesNothing();
    void stringify();

private:
    // Gives the full path of the new file, or a null string when it could not be opened or was
    // written short; callers test for isEmpty() before they import it.
    QString writeModule(const QString& name, const QByteArray& text);

    // Lives as long as the test object and removes its files when destroyed. The modules share
    // this directory, so their file names must differ.
    QTemporaryDir m_dir;
};

void tst_JSEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString tst_JSEngine::writeModule(const QString& name, const QByteArray& text)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return path;
}

void tst_JSEngine::startupGlobals()
{
    GJSEngine engine;
    // A function made by Function() runs in sloppy mode, where a plain call has the global object
    // as "this". The comparison therefore shows that "global" is the real global object and not a
    // copy.
    QVERIFY(engine.evaluate(QStringLiteral("global === Function('return this')()")).toBool());
    QCOMPARE(engine.evaluate(QStringLiteral("process.platform")).toString(), QStringLiteral("macOS"));
    QCOMPARE(engine.evaluate(QStringLiteral("typeof console.log")).toString(), QStringLiteral("function"));
    QCOMPARE(engine.evaluate(QStringLiteral("typeof console.error")).toString(), QStringLiteral("function"));
    QVERIFY(!engine.hasError());
    // Each engine has its own globals.
    engine.evaluate(QStringLiteral("global.marker = 1"));
    GJSEngine other;
    // typeof gives "undefined" for a name that was never declared, where reading the name itself
    // would throw a ReferenceError.
    QVERIFY(other.evaluate(QStringLiteral("typeof marker")).toString() == QLatin1String("undefined"));
}

void tst_JSEngine::plainValueIsNoError_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("number") << "42";
    QTest::newRow("string") << "'Error'";
    // Has both properties an error would have, so a check that went by property names would take
    // it for one.
    QTest::newRow("plain object") << "({ message: 'x', name: 'Error' })";
    QTest::newRow("undefined") << "undefined";
    QTest::newRow("null") << "null";
    // The function's own name property is "Error", but Error.prototype is not in its prototype
    // chain.
    QTest::newRow("function named Error") << "(function Error() {})";
}

void tst_JSEngine::plainValueIsNoError()
{
    QFETCH(QString, expression);
    GJSEngine engine;
    const QJSValue value = engine.evaluate(expression);
    QVERIFY(!engine.checkError(value));
}

void tst_JSEngine::errorObjects_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");
    QTest::newRow("Error") << "new Error('boom')"
                           << "Error: boom";
    QTest::newRow("TypeError") << "new TypeError('bad type')"
                               << "TypeError: bad type";
    // The Error constructor never ran here, so there is no message of its own. The inherited one
    // is empty, and the text is then the name alone, without a colon.
    QTest::newRow("created from the prototype") << "Object.create(Error.prototype)"
                                                << "Error";
    QTest::newRow("two prototypes down") << "Object.create(Object.create(Error.prototype))"
                                         << "Error";
    // The constructor does not call Error either: the object counts as an error through its
    // prototype, and "MyError" is found there while "mine" is its own property.
    QTest::newRow("subclass") << "(function() { function MyError(m) { this.message = m; }"
                                 " MyError.prototype = Object.create(Error.prototype);"
                                 " MyError.prototype.name = 'MyError';"
                                 " return new MyError('mine'); })()"
                              << "MyError: mine";
}

void tst_JSEngine::errorObjects()
{
    QFETCH(QString, expression);
    QFETCH(QString, message);
    GJSEngine engine;
    const QJSValue value = engine.evaluate(expression);
    QVERIFY(GJSEngine::isErrorObject(value));
    const std::optional<Error> error = engine.checkError(value);
    QVERIFY(error);
    QCOMPARE(error->message(), message);
    // Made in the engine, not in a file.
    QVERIFY(error->fileName().isNull());
}

void tst_JSEngine::moduleErrorCarriesPathAndLine()
{
    const QString path = writeModule(QStringLiteral("loader.mjs"),
                                     "export function load() {\n"
                                     "    var a = 1;\n"
                                     "    var b = 2;\n"
                                     "\n"
                                     "\n"
                                     "\n"
                                     "    throw new Error('line seven');\n"
                                     "}\n");
    QVERIFY(!path.isEmpty());
    GJSEngine engine;
    const QJSValue module = engine.importModule(path);
    // Importing just defines load(); the error arises in the call below, which hands the thrown
    // object back as its result.
    QVERIFY(!module.isError());
    const QJSValue result = module.property(QStringLiteral("load")).call();
    const std::optional<Error> error = engine.checkError(result);
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("Error: line seven"));
    // The file name has to be the path as it was given to importModule(), not a URL made from it.
    QCOMPARE(error->fileName(), path);
    QCOMPARE(error->lineNumber(), 7);
}

void tst_JSEngine::syntaxErrorCarriesPathAndLine()
{
    const QString path = writeModule(QStringLiteral("broken.mjs"), "export function f() {\n  return (1 +;\n}\n");
    QVERIFY(!path.isEmpty());
    GJSEngine engine;
    const QJSValue module = engine.importModule(path);
    const std::optional<Error> error = engine.checkError(module);
    QVERIFY(error);
    // Compares the start alone, since the rest is the parser's own wording.
    QVERIFY2(error->message().startsWith(QLatin1String("SyntaxError")), qPrintable(error->message()));
    QCOMPARE(error->fileName(), path);
    QCOMPARE(error->lineNumber(), 2);
}

void tst_JSEngine::pendingExceptionWinsAndIsCleared()
{
    const QString path = writeModule(QStringLiteral("pending.mjs"),
                                     "export function make() {\n"
                                     "\n\n\n\n\n"
                                     "    return new RangeError('pending');\n"
                                     "}\n");
    QVERIFY(!path.isEmpty());
    GJSEngine engine;
    const QJSValue pending = engine.importModule(path).property(QStringLiteral("make")).call();
    engine.throwError(pending);
    QVERIFY(engine.hasError());

    // The value passed in is an error too, but the engine's pending exception is reported.
    const QJSValue other = engine.evaluate(QStringLiteral("new Error('other')"));
    const std::optional<Error> error = engine.checkError(other);
    QVERIFY(error);
    QCOMPARE(error->message(), QStringLiteral("RangeError: pending"));
    QCOMPARE(error->fileName(), path);
    QCOMPARE(error->lineNumber(), 7);
    QVERIFY(!engine.hasError());
    // With the pending exception gone, a plain number is judged by itself. Had checkError() left
    // the exception in place, it would be reported again here.
    QVERIFY(!engine.checkError(QJSValue(1)));

    // A pending exception that is no error object still counts.
    engine.throwError(QJSValue(QJSValue::UndefinedValue));
    // QJSValue() is undefined and no error by itself, so the result can come from the pending
    // exception alone; its message is the thrown value as a string.
    const std::optional<Error> undefinedThrown = engine.checkError(QJSValue());
    QVERIFY(undefinedThrown);
    QCOMPARE(undefinedThrown->message(), QStringLiteral("undefined"));
}

void tst_JSEngine::reportErrorThrowsWithFileAndLine()
{
    const QString path =
        writeModule(QStringLiteral("exporter.mjs"), "export function run() {\n  missingFunction();\n}\n");
    QVERIFY(!path.isEmpty());
    GJSEngine engine;
    const QJSValue result = engine.importModule(path).property(QStringLiteral("run")).call();
    try {
        // Has to leave by throwing: QFAIL on the next line is reached when it returns, and ends
        // the test.
        engine.reportError(result, QStringLiteral("Failed to initialize exporter script"));
        QFAIL("no error thrown");
    } catch (const Error& e) {
        QCOMPARE(e.fileName(), path);
        QCOMPARE(e.lineNumber(), 2);
        // The context comes first, then a colon and the script error's own text. File and line
        // stay in their own fields.
        QCOMPARE(e.message(),
                 QStringLiteral("Failed to initialize exporter script: "
                                "ReferenceError: missingFunction is not defined"));
    }

    // Without a file the error names none.
    try {
        engine.reportError(engine.evaluate(QStringLiteral("new Error('x')")), QStringLiteral("ctx"));
        QFAIL("no error thrown");
    } catch (const Error& e) {
        QVERIFY(e.fileName().isNull());
        QCOMPARE(e.text(), QStringLiteral("ctx: Error: x"));
    }
}

void tst_JSEngine::reportErrorWithoutErrorDoesNothing()
{
    // A value that merely looks like an error is a result, not a failure to report; and the
    // engine still reports the next real error.
    GJSEngine engine;
    // One engine takes all four values in turn, so anything a call left behind in it would show in
    // the next round or in the real error after the loop.
    for (const QString& expression :
         {QStringLiteral("({ ok: true })"), QStringLiteral("({ message: 'x', name: 'Error' })"),
          QStringLiteral("'Error: x'"), QStringLiteral("undefined")}) {
        try {
            engine.reportError(engine.evaluate(expression), QStringLiteral("ctx"));
        } catch (const Error& e) {
            QFAIL(qPrintable(expression + QStringLiteral(" reported: ") + e.text()));
        }
    }
    try {
        engine.reportError(engine.evaluate(QStringLiteral("new Error('x')")), QStringLiteral("ctx"));
        QFAIL("a real error was not reported");
    } catch (const Error& e) {
        QVERIFY(e.text().contains(QStringLiteral("x")));
    }
}

void tst_JSEngine::stringify()
{
    GJSEngine engine;
    QCOMPARE(engine.stringify(engine.evaluate(QStringLiteral("({ a: 1 })"))), QStringLiteral("{\"a\":1}"));
    // A string comes out as JSON too: q"uote gains outer quotes and a backslash before the inner
    // one.
    QCOMPARE(engine.stringify(QJSValue(QStringLiteral("q\"uote"))), QStringLiteral("\"q\\\"uote\""));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_JSEngine)
#include "tst_jsengine.moc"
