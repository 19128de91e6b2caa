/*
 * Turns the fixture list into test rows and gives the tests what they need to run a loader script
 * and compare its results. A test's data function calls addCaseRows, which stores each case's
 * place in the list; the test function gets the case back through rowCase and runs it inside
 * withHarness, which turns a script failure into a test failure. The later helpers cut short
 * "key/key=text" items into paths and texts, and shape the same texts either for the script's own
 * save or for the PlainJson writing, so that both can be given equal input.
 */
#include "scriptcases.h"

#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTest>

const QStringList& scriptFrameworks()
{
    static const QStringList all = {
        QStringLiteral("generic-json"),  QStringLiteral("generic-yaml"),      QStringLiteral("i18next"),
        QStringLiteral("vue-json"),      QStringLiteral("react-json"),        QStringLiteral("react-formatjs-extract"),
        QStringLiteral("ngx-translate"), QStringLiteral("angular-transloco"), QStringLiteral("svelte-i18n"),
        QStringLiteral("ember-json"),    QStringLiteral("ember-yaml"),        QStringLiteral("rails-yaml"),
        QStringLiteral("laravel"),       QStringLiteral("laravel-json"),      QStringLiteral("arb"),
        QStringLiteral("prop-files")};
    return all;
}

QString fileioDir()
{
    // The macro is a string literal that the compiler joins with the folder name, so the path is
    // fixed at build time.
    return QStringLiteral(LX_DATA_BUILD_DIR "/fileio");
}

QString scriptPath(const QString& framework)
{
    // The script loader's name rule: the one framework whose script is named otherwise.
    const QString name = framework == QLatin1String("laravel") ? QStringLiteral("laravel-php") : framework;
    return fileioDir() + QLatin1Char('/') + name + QStringLiteral(".mjs");
}

QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/fileio/") + name;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QJsonArray cases()
{
    // Parsed on the first call and kept, so an index stays valid between the making of the rows
    // and the run of a row. An unreadable or malformed list gives an empty array and with it no
    // rows.
    static const QJsonArray all = QJsonDocument::fromJson(readBytes(fixture(QStringLiteral("cases.json")))).array();
    return all;
}

SaveItem saveItem(const QStringList& segments, const QString& text)
{
    SaveItem item;
    item.segments = segments;
    item.text = text;
    return item;
}

QString joinPath(const QStringList& path)
{
    return path.join(QLatin1Char('/'));
}

Case caseAt(const QJsonObject& o)
{
    Case c;
    c.framework = o.value(QStringLiteral("framework")).toString();
    c.file = o.value(QStringLiteral("file")).toString();
    // A case without a language counts as English. An absent format stays empty, which makes the
    // harness use the script's default format.
    c.language = o.value(QStringLiteral("language")).toString(QStringLiteral("en"));
    c.format = o.value(QStringLiteral("format")).toString();
    c.encoding = o.value(QStringLiteral("encoding")).toString();
    c.primary = o.value(QStringLiteral("primary")).toBool();
    // Keeps the whole object, so that a test can read keys that have no field of their own.
    c.json = o;
    return c;
}

void addCaseRows(const std::function<bool(const QJsonObject&)>& want)
{
    QTest::addColumn<int>("index");
    const QJsonArray all = cases();
    // The index counts all cases, skipped ones too, because rowCase looks it up in the full list.
    // If case 1 is left out, the rows hold 0, 2, 3 and so on.
    for (int i = 0; i < all.size(); ++i) {
        const QJsonObject o = all.at(i).toObject();
        // Files whose bytes only the program judges (encodings, byte-order marks) or whose
        // IDs the program skips (blank keys) are not for a harness that hands the scripts
        // decoded text and saves every ID it loaded.
        if (o.value(QStringLiteral("programOnly")).toBool())
            continue;
        if (want(o))
            QTest::newRow(qPrintable(o.value(QStringLiteral("file")).toString())) << i;
    }
}

void addCaseRows(const QString& key)
{
    addCaseRows([&key](const QJsonObject& o) { return o.contains(key); });
}

Case rowCase()
{
    // Works only in a test whose data function made the int column "index".
    QFETCH(int, index);
    return caseAt(cases().at(index).toObject());
}

bool loadsCleanly(const QJsonObject& o)
{
    return !o.contains(QStringLiteral("errorLine"));
}

void quietScriptCompiler()
{
    // Later rules win over earlier ones: the first turns the whole category off, the second lets
    // its critical messages through again.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
}

Case scriptCase(const QString& framework, const QString& format)
{
    Case c;
    c.framework = framework;
    c.format = format;
    return c;
}

void withHarness(const Case& c, const std::function<void(Harness&)>& body, std::source_location where)
{
    // The harness is built inside the try because its constructor loads the script and can throw
    // as well. qFail only records the failure and does not leave the calling test function, so
    // code after withHarness still runs.
    try {
        Harness h(c);
        body(h);
    } catch (const ScriptFailure& f) {
        QTest::qFail(qPrintable(f.toString()), where.file_name(), int(where.line()));
    }
}

QString describe(const QList<ImportedEntry>& entries)
{
    QStringList lines;
    for (const ImportedEntry& e : entries)
        lines.append(joinPath(e.path) + QStringLiteral(" = ") + e.text);
    return lines.join(QLatin1Char('\n'));
}

QString firstDifference(const QByteArray& a, const QByteArray& b)
{
    qsizetype i = 0;
    // Stops at the end of the shorter array too, so when one is the start of the other the
    // difference is reported at the shorter one's length.
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    // Shows up to 40 bytes of context before the difference, in a window of 120 bytes: a
    // difference at byte 100 shows bytes 60 to 179, one at byte 10 starts at 0.
    const qsizetype from = qMax<qsizetype>(0, i - 40);
    return QStringLiteral("first difference at byte %1\nexpected: ...%2\nactual:   ...%3")
        .arg(i)
        .arg(QString::fromUtf8(a.mid(from, 120)), QString::fromUtf8(b.mid(from, 120)));
}

// The host must be declared before the two modules: members are built in that order, and import
// already uses the host's engine. An import that fails does not throw but leaves an error value in
// the member, so a test should ask failure() before it calls into a module.
ScriptModules::ScriptModules(const QString& framework, const QString& readerName)
    : host(scriptPath(framework))
    , reader(import(QStringLiteral("common/") + readerName))
    , merge(import(QStringLiteral("common/tree-merge")))
{
}

QString ScriptModules::failure() const
{
    for (const QJSValue* module : {&reader, &merge}) {
        if (module->isError())
            return module->toString();
    }
    return QString();
}

QJSValue ScriptModules::import(const QString& name)
{
    // The path is built like that of a framework script, so name is relative to the scripts'
    // folder and has no extension.
    return engine().importModule(fileioDir() + QLatin1Char('/') + name + QStringLiteral(".mjs"));
}

/// Saved texts written as "key/key=text": the paths and the texts.
void splitItems(const QStringList& items, QStringList* paths, QStringList* texts)
{
    for (const QString& item : items) {
        // Only the first '=' separates, so a text may hold more of them: "a/b=x=y" gives the path
        // "a/b" and the text "x=y". The lists are appended to, not cleared.
        const qsizetype at = item.indexOf(u'=');
        paths->append(item.left(at));
        texts->append(item.mid(at + 1));
    }
}

// The items' keys cut into their segments, with their texts.
void splitItemSegments(const QStringList& items, QList<QStringList>* segments, QStringList* texts)
{
    // Each '/' separates segments, so a key that itself holds a slash cannot be written in this
    // form.
    QStringList paths;
    splitItems(items, &paths, texts);
    for (const QString& path : std::as_const(paths))
        segments->append(path.split(QLatin1Char('/')));
}

// The items of a save as a script takes them, from "key/key=text".
QJSValue jsItems(QJSEngine& engine, const QStringList& items)
{
    QStringList paths;
    QStringList texts;
    splitItems(items, &paths, &texts);
    // The objects are built by a function inside the engine, so the script gets ordinary
    // JavaScript arrays and objects. Paths and texts are matched by index and must be equally
    // long.
    const QJSValue make = engine.evaluate(
        QStringLiteral("(function (paths, texts) {\n"
                       "    return paths.map((p, i) => ({ segments: p.split('/'), text: texts[i], meta: {} }));\n"
                       "})"));
    return make.call({engine.toScriptValue(paths), engine.toScriptValue(texts)});
}

void addJsonReadRows()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // The texts read, joined by '|', where a row names them.
    QTest::addColumn<QString>("values");
    // Rows are written as UTF-8 literals; a row that leaves out values gets an empty column.
    const auto row = [](const char* name, const char* text, bool valid, const char* values = "") {
        QTest::newRow(name) << QString::fromUtf8(text) << valid << QString::fromUtf8(values);
    };
    row("nested", "{\"a\": {\"b\": \"x\", \"e\": {}, \"n\": 1, \"t\": true}, \"c\": \"y\"}", true);
    row("lists hold no texts", "{\"l\": [{\"c\": \"in a list\"}, \"s\", []], \"k\": \"v\"}", true);
    row("escapes", "{\"k\\u00e9y\": \"v\\n\\\"q\\\"\", \"p\": \"\\ud83d\\ude00 \\/\"}", true);
    // A plain JavaScript object lists integer-like keys in ascending order before the others,
    // which would turn "2", "1" into "1", "2"; the row is there for readers that must keep the
    // file's order.
    row("integer-like keys keep their order", "{\"2\": \"two\", \"1\": \"one\", \"b\": {\"10\": \"x\", \"9\": \"y\"}}",
        true);
    row("flat", "{\"a.b\": \"x\", \"c\": \"y\"}", true);
    row("only empty objects nest", "{\"a\": \"x\", \"b\": {}}", true);
    row("empty", "  {}  ", true);
    row("a list at the top", "\n[\"x\"]", true);
    row("a string at the top", "\"x\"", true);
    row("duplicate key", "{\"a\": {\"b\": \"x\",\n \"b\": \"y\"}}", false);
    row("trailing comma", "{\"a\": \"x\",\n}", false);
    row("trailing comma in a list", "{\"a\": [1,\n]}", false);
    row("unterminated", "{\"a\": \"x", false);
    row("bad escape", "{\n\"a\": \"\\q\"}", false);
    row("line break in a string", "{\"a\": \"x\ny\"}", false);
    row("missing colon", "{\"a\" \"x\"}", false);
    row("garbage after the end", "{}\nx", false);
    row("bare word", "{\"a\": yes}", false);
    // A literal is plain when it ends before the next escape, line feed or tab.
    row("escaped quotes", "{\"a\": \"say \\\"hi\\\" now\", \"b\": \"c\\\\\"}", true, "say \"hi\" now|c\\");
    row("tabs around literals", "{\n\t\"a\": \"x\",\n\t\"b\":\t\"y\"}", true, "x|y");
    row("a tab in a later literal", "{\n\t\"a\": \"x\",\n\t\"b\": \"y\tz\"}", false);
    row("a control character", "{\"a\": \"x\",\n\"b\": \"y\x01z\"}", false);
    row("duplicate key lines apart", "{\n\"a\": \"x\",\n\n\"a\": \"y\"}", false);
    // Assigning to "__proto__" on a plain JavaScript object sets its prototype instead of adding a
    // key, and "constructor" and "toString" are found there by inheritance. The file's keys must
    // not be mixed up with either.
    row("keys that name object properties", "{\"__proto__\": \"x\", \"constructor\": {\"toString\": \"y\"}}", true);
    row("a second __proto__", "{\"__proto__\": \"x\",\n\"__proto__\": \"y\"}", false);
    // Past a few dozen keys an object's keys are looked up through an index.
    QString many = QStringLiteral("{");
    // Adds k0 to k39, each with a trailing comma, so the text is valid only once one more key and
    // the brace follow. Ending with "last" gives 41 different keys; ending with "k3" repeats an
    // early key at the far end.
    for (int i = 0; i < 40; ++i)
        many += QStringLiteral("\"k%1\": \"v\",\n").arg(i);
    QTest::newRow("many keys") << many + QStringLiteral("\"last\": \"v\"}") << true << QString();
    QTest::newRow("many keys, one twice") << many + QStringLiteral("\"k3\": \"v\"}") << false << QString();
}

PlainJson::Framework plainJsonOf(ScriptHost& host)
{
    const QJSValue plain = host.fileio().property(QStringLiteral("plainJson"));
    // Only a string counts: toString on a missing property would give the text "undefined" instead
    // of an empty string.
    const auto name = [&plain](const char* property) {
        const QJSValue value = plain.property(QLatin1String(property));
        return value.isString() ? value.toString() : QString();
    };
    PlainJson::Framework framework{name("delimiter"), name("nestedFormat"), name("flatFormat")};
    // Without an indent from the script, the default of PlainJson::Framework stays.
    if (!name("indent").isEmpty())
        framework.indent = name("indent");
    framework.flatFile = plain.property(QStringLiteral("flatFile")).toBool();
    return framework;
}

// Converts each text in order, so index i still belongs to the path at index i.
std::vector<CompactText> compactTexts(const QStringList& texts)
{
    std::vector<CompactText> compact;
    compact.reserve(size_t(texts.size()));
    for (const QString& text : texts)
        compact.emplace_back(text);
    return compact;
}

std::vector<PlainJson::SavedText> savedTexts(const QList<QStringList>& segments, const QStringList& texts,
                                             qsizetype skipped)
{
    // Holds addresses of the lists' elements, not copies. The caller must keep both lists
    // unchanged while the result is in use, and texts must have an entry for each path.
    std::vector<PlainJson::SavedText> saved;
    for (qsizetype i = 0; i < segments.size(); ++i)
        saved.push_back({&segments.at(i), &texts.at(i), skipped});
    return saved;
}

std::vector<PlainJson::SavedText> savedTexts(const QList<QStringList>& segments, const std::vector<CompactText>& texts)
{
    std::vector<PlainJson::SavedText> saved;
    for (qsizetype i = 0; i < segments.size(); ++i)
        saved.push_back({&segments.at(i), nullptr, 0, &texts.at(size_t(i))});
    return saved;
}

// Calls the script's saveFile directly, without the loader around it. An exception from saveFile
// is caught within the script and returned as "refused: " with its message; an error outside that
// try, such as one while the items are built, comes back as "failed: ". Tests can therefore
// compare a refusal like any other result. The file name 'x' and the language 'de' are fixed.
QString documentSave(ScriptHost& host, const QString& text, const QList<QStringList>& segments,
                     const QStringList& texts, const QVariantMap& configuration, const QJSValue& fileMeta)
{
    QJSEngine& engine = host.engine();
    const QJSValue save = engine.evaluate(
        QStringLiteral("(function (fileio, text, paths, texts, config, meta) {\n"
                       "    const items = paths.map((p, i) => ({ segments: p, text: texts[i], meta: {} }));\n"
                       "    try { return fileio.saveFile('x', config, 'de', items, text, meta); }\n"
                       "    catch (e) { return 'refused: ' + e.message; }\n"
                       "})"));
    // Each path goes in as a list of its own, so segments reach the script uncut, even with a '/'
    // or '=' in them.
    QVariantList pathList;
    for (const QStringList& path : segments)
        pathList.append(path);
    // An object passed as fileMeta has to come from this host's engine, since a QJSValue object
    // cannot be used in another one.
    const QJSValue saved = save.call({host.fileio(), QJSValue(text), engine.toScriptValue(pathList),
                                      engine.toScriptValue(texts), engine.toScriptValue(configuration), fileMeta});
    return saved.isError() ? QStringLiteral("failed: ") + saved.toString() : saved.toString();
}
