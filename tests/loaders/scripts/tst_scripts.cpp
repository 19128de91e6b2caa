// The loader scripts of the data folder, driven the way the script loader
// drives them, over the fixture files listed in tests/data/fileio/cases.json.

#include "scripthost.h"

#include "core/compacttext.h"
#include "core/strictutf8.h"
#include "loaders/scripts/plainjson.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Drives the loader scripts and compares what they read and write. A Case says which script, file
// and format to use; Harness imports the text into entries, turns those into save items and has
// the script write them into the existing text. Other tests do one job in two ways and compare the
// results: a quick reader against a full parser, or PlainJson in C++ against the script. Rows come
// from methods ending in _data, and those made from cases.json carry an index into it. A script's
// failure arrives as a ScriptFailure exception, which has to be caught before it leaves a test.
const QStringList kFrameworks = {
    QStringLiteral("generic-json"),  QStringLiteral("generic-yaml"),      QStringLiteral("i18next"),
    QStringLiteral("vue-json"),      QStringLiteral("react-json"),        QStringLiteral("react-formatjs-extract"),
    QStringLiteral("ngx-translate"), QStringLiteral("angular-transloco"), QStringLiteral("svelte-i18n"),
    QStringLiteral("ember-json"),    QStringLiteral("ember-yaml"),        QStringLiteral("rails-yaml"),
    QStringLiteral("laravel"),       QStringLiteral("laravel-json"),      QStringLiteral("arb"),
    QStringLiteral("prop-files")};

// The directory is a macro holding a string literal, joined with "/fileio" at compile time. The
// scripts come from the build's data directory; the tests that read script sources as text use
// LX_SOURCE_DIR instead.
QString fileioDir()
{
    return QStringLiteral(LX_DATA_BUILD_DIR "/fileio");
}

QString scriptPath(const QString& framework)
{
    // The script loader's name rule: the one framework whose script is named otherwise.
    const QString name = framework == QLatin1String("laravel") ? QStringLiteral("laravel-php") : framework;
    return fileioDir() + QLatin1Char('/') + name + QStringLiteral(".mjs");
}

// Takes a path relative to the fileio test data, with its folder, such as "arb/app_en.arb".
// Nothing checks that the file is there; a wrong name shows only where the file is read.
QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/fileio/") + name;
}

// A file that cannot be opened gives the same empty array as an empty file. Callers that depend on
// the content check for it themselves, as the test of the bundles does before it looks for
// forbidden syntax.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The file is parsed once, at the first call, and each later call gives the same array. The rows
// rely on that: a _data method stores a position in the array and the test looks the case up again
// by it. A file that is missing or no JSON gives an empty array and so no rows.
QJsonArray cases()
{
    static const QJsonArray all = QJsonDocument::fromJson(readBytes(fixture(QStringLiteral("cases.json")))).array();
    return all;
}

// Sets only the path and the text. Comment and parameters stay as SaveItem makes them, so tests
// about metadata fill those in by hand.
SaveItem saveItem(const QStringList& segments, const QString& text)
{
    SaveItem item;
    item.segments = segments;
    item.text = text;
    return item;
}

/// The columns of a rewrite test: the file, the saved texts in their order as "key/key=text",
/// and whether the file is rewritten.
void addRewriteColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("rewrites");
}

// The order of the values has to be that of addRewriteColumns: text, items, rewrites. Text given
// here is decoded from UTF-8, which drops a byte-order mark at the start; a row about such a mark
// has to build its QString itself.
void rewriteRow(const char* name, const char* text, const QStringList& items, bool rewrites)
{
    QTest::newRow(name) << QString::fromUtf8(text) << items << rewrites;
}

/// A text of the characters a JSON writer must take care of: lone surrogates, DEL, a control
/// character, a line separator, a slash, a character beyond U+FFFF.
QString specialCharacters()
{
    // The lone surrogates are added as QChar because a string literal cannot spell them. The order
    // at the end matters: 0xDC00 is a low surrogate and 0xD83D a high one, and low before high
    // makes no pair, so both stay alone. The bars keep 0xD800 and the emoji from touching other
    // surrogates.
    return QString(QChar(0xD800)) + QStringLiteral("|\x7f|\x01|\u2029|/|\U0001F600|") + QChar(0xDC00) + QChar(0xD83D);
}

/// The program's own ways of writing a JSON file from the saved texts, on its text and on its
/// bytes: the texts put in where they stand, or in the saved order.
struct PlainWrite
{
    // Gives a null string where the program leaves the file to the script's document. Tests have
    // to ask isNull() for that, since an empty QString compares equal to a null one.
    QString (*text)(const QString&, const std::vector<PlainJson::SavedText>&);
    PlainJson::RewrittenBytes (*bytes)(QByteArrayView, const std::vector<PlainJson::SavedText>&);
};

// The two functions of a PlainWrite have to do the same job, one on text and one on UTF-8: the
// checks below take the text's result as the measure for the bytes' result. Mixing a rewrite with
// a reorder would make them disagree on each file whose order changes.
PlainWrite plainRewrite()
{
    return {PlainJson::rewriteTexts, PlainJson::rewriteUtf8Texts};
}

PlainWrite plainReorder()
{
    return {PlainJson::reorderTexts, PlainJson::reorderUtf8Texts};
}

// Used to compare and print paths, not to store them: the path "a", "b" and a single segment "a/b"
// give the same string. Test data whose keys hold a slash cannot be told apart by it.
QString joinPath(const QStringList& path)
{
    return path.join(QLatin1Char('/'));
}

// What a project holds after loading a file, in file order.
struct Loaded
{
    QList<ImportedEntry> entries;
    QList<ImportedError> errors;
    QString format;
};

// What a test needs to know to load and save one file. Tests fill in by hand only the fields they
// use; an empty format means the script's own default, and an empty encoding is left out of the
// configuration handed to the script.
struct Case
{
    QString framework;
    QString file;
    QString language;
    QString format;
    QString encoding;
    // Whether the file is that of the primary language. It goes to the importer on loading, and on
    // saving it decides, for ARB files alone, the last argument of the save.
    bool primary = false;
    QJsonObject json;
};

// Fields that the JSON lacks become empty strings or false, except the language, which becomes
// "en". The whole object is kept as well, because the single tests read their own parts of it,
// such as "expect", "edit", "inspect" and "errorLine".
Case caseAt(const QJsonObject& o)
{
    Case c;
    c.framework = o.value(QStringLiteral("framework")).toString();
    c.file = o.value(QStringLiteral("file")).toString();
    c.language = o.value(QStringLiteral("language")).toString(QStringLiteral("en"));
    c.format = o.value(QStringLiteral("format")).toString();
    c.encoding = o.value(QStringLiteral("encoding")).toString();
    c.primary = o.value(QStringLiteral("primary")).toBool();
    c.json = o;
    return c;
}

// What an import reports to the importer, call by call: batches of translations (segments,
// the count of each ID's segments, texts and lines) and anything else by its name.
class BatchRecorder : public QObject
{
    Q_OBJECT
public:
    // One string per call, in the order of the calls. Two recorders are compared by comparing
    // these lists, so an extra call, another order or another split into batches counts as a
    // difference just as another text does.
    QStringList calls;

    void record(const PlainJson::ImportBatch& batch)
    {
        QStringList counts;
        for (const QChar count : batch.counts)
            counts.append(QString::number(count.unicode()));
        QStringList lines;
        for (const int line : batch.lines)
            lines.append(QString::number(line));
        calls.append(QStringLiteral("batch [%1] [%2] [%3] [%4]")
                         .arg(batch.segments.join(QLatin1Char('|')), counts.join(QLatin1Char(',')),
                              batch.texts.join(QLatin1Char('|')), lines.join(QLatin1Char(','))));
    }

public slots:
    // The script finds this method by name through Qt's meta-object system, so its name and its
    // parameters have to stay as the script calls them. Plural forms get a line of their own in
    // the list: the program's reading records batches only, so that line makes the comparison
    // fail.
    void addTranslations(const QStringList& segments, const QString& counts, const QStringList& texts,
                         const QStringList& pluralForms, const QList<int>& lines)
    {
        if (!pluralForms.isEmpty())
            calls.append(QStringLiteral("plural forms"));
        record({segments, counts, texts, lines});
    }
    // A call with four arguments is noted as such and then handled like the full one with an empty
    // list of lines. The texts are still in the record, while the extra note keeps the list from
    // matching one that was made with lines.
    void addTranslations(const QStringList& segments, const QString& counts, const QStringList& texts,
                         const QStringList& pluralForms)
    {
        calls.append(QStringLiteral("without lines"));
        addTranslations(segments, counts, texts, pluralForms, QList<int>());
    }
    // The third parameter has no name because its value is not recorded; the default lets a script
    // call this with two arguments or with three. A record that starts with "one: " cannot match a
    // batch, even if it carries the same text.
    void addTranslation(const QStringList& path, const QString& text, const QString& = QString())
    {
        calls.append(QStringLiteral("one: ") + path.join(QLatin1Char('|')) + QLatin1Char('=') + text);
    }
    void setLine(int line) { calls.append(QStringLiteral("line %1").arg(line)); }
    void setFileFormat(const QString& format) { calls.append(QStringLiteral("format ") + format); }
    void addError(const QString& error, int line = -1) { calls.append(QStringLiteral("error %1: ").arg(line) + error); }
};

// The harness mirrors what the program does around the script calls.
class Harness
{
public:
    // The host is built before the body runs and throws ScriptFailure if the script cannot be
    // used, which is why tests create a Harness inside their try block. A property that is missing
    // is undefined, and undefined turned into a string is the word "undefined", not an empty
    // string; hence the second test before the point is taken as the delimiter.
    explicit Harness(const Case& c)
        : c(c)
        , host(scriptPath(c.framework))
    {
        const QJSValue info = host.info();
        delimiter = info.property(QStringLiteral("delimiter")).toString();
        if (delimiter.isEmpty() || info.property(QStringLiteral("delimiter")).isUndefined())
            delimiter = QStringLiteral(".");
    }

    // Looks for the configuration option named "format" and gives its default. A script without
    // that option gets the word "default" as its format, which is then handed to it like any other
    // name.
    QString defaultFormat()
    {
        const QJSValue config = host.info().property(QStringLiteral("configuration"));
        const int n = config.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < n; ++i) {
            const QJSValue option = config.property(quint32(i));
            if (option.property(QStringLiteral("name")).toString() == QLatin1String("format"))
                return option.property(QStringLiteral("default")).toString();
        }
        return QStringLiteral("default");
    }

    QString format() { return c.format.isEmpty() ? defaultFormat() : c.format; }

    // A format is flat when neither flag is set. Missing properties are undefined, which counts as
    // false, so a format that the script does not list, or one without flags, is taken as flat
    // too.
    bool isFlat(const QString& format)
    {
        const QJSValue flags =
            host.info().property(QStringLiteral("formats")).property(format).property(QStringLiteral("flags"));
        return !flags.property(QStringLiteral("nested-keys")).toBool()
            && !flags.property(QStringLiteral("split-join-keys")).toBool();
    }

    // Each call has an importer of its own, so nothing is left from an earlier load. Faults that
    // the script reports end up in errors; those it throws leave this method as ScriptFailure
    // instead.
    Loaded loadText(const QString& text)
    {
        RecordingImporter importer(c.language, c.primary);
        host.importData(text, format(), importer.object());
        return {importer.entries, importer.errors(), importer.fileFormat};
    }

    // Decodes with the encoding of the case. A test that loads a string directly through loadText
    // passes this step by and checks the script alone.
    Loaded loadFile(const QString& path) { return loadText(ScriptHost::readText(path, c.encoding)); }

    // The tree turns a flat format's path into one ID; the saved segments follow the tree.
    QList<SaveItem> itemsFor(const QList<ImportedEntry>& entries)
    {
        QList<SaveItem> items;
        const bool flat = isFlat(format());
        for (const ImportedEntry& e : entries) {
            SaveItem item;
            // In a flat format with the delimiter "." the path "app", "title" becomes the single
            // segment "app.title". In a format with nesting the two segments stay apart and the
            // script decides how they are written.
            item.segments = flat ? QStringList{e.path.join(delimiter)} : e.path;
            item.text = e.text;
            item.comment = e.comment;
            // The names are kept in a list beside the object because QJsonObject sorts its keys.
            // Without that list the script could not know in which order the file had the
            // parameters.
            for (const auto& p : e.parameters) {
                item.parameterOrder.append(p.first);
                item.parameters.insert(p.first, p.second);
            }
            items.append(item);
        }
        return items;
    }

    // The encoding is left out when the case has none, so that the script sees a missing option
    // and not an empty one. The format is resolved to a name here even if the case leaves it open.
    QVariantMap configuration()
    {
        QVariantMap config;
        config.insert(QStringLiteral("format"), format());
        if (!c.encoding.isEmpty())
            config.insert(QStringLiteral("encoding"), c.encoding);
        return config;
    }

    // The existing text is what the script writes into; an empty one means a new file. The path is
    // handed on as well, because a script may take something from the name, as the ARB script does
    // with the locale. The last argument is true only for the ARB script with the primary
    // language.
    QString save(const QString& path, const QList<SaveItem>& items, const QString& existing)
    {
        const bool arb = host.info().property(QStringLiteral("name")).toString() == QLatin1String("arb");
        return host.save(path, configuration(), c.language, items, existing, arb && c.primary);
    }

    Case c;
    ScriptHost host;
    QString delimiter;
};

// Turns the entries into one string so that a single comparison covers number, order, paths and
// texts, and a failure prints both lists. A text with a line feed runs over several lines of it,
// which is the same on both sides.
QString describe(const QList<ImportedEntry>& entries)
{
    QStringList lines;
    for (const ImportedEntry& e : entries)
        lines.append(joinPath(e.path) + QStringLiteral(" = ") + e.text);
    return lines.join(QLatin1Char('\n'));
}

// Shows 120 bytes of each side, starting at most 40 before the first byte that differs: a
// difference at byte 100 prints from byte 60. Where one side is the start of the other, the
// position is the length of the shorter one. The cut may split a UTF-8 sequence; this is for
// reading only.
QString firstDifference(const QByteArray& a, const QByteArray& b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    const qsizetype from = qMax<qsizetype>(0, i - 40);
    return QStringLiteral("first difference at byte %1\nexpected: ...%2\nactual:   ...%3")
        .arg(i)
        .arg(QString::fromUtf8(a.mid(from, 120)), QString::fromUtf8(b.mid(from, 120)));
}

} // namespace

// The tests stand in groups: the rules for framework definitions, then properties, YAML, ARB and
// other formats, then the fixtures of cases.json, and at the end the comparisons of two readers or
// writers. Static helpers between the slots load script modules and cut "key/key=text" items; they
// are no tests, because QJSEngine arguments and return values keep them out of what Qt Test calls.
class tst_Scripts : public QObject
{
    Q_OBJECT

private:
    // The filter is a plain function pointer, so the lambdas given to it cannot capture anything.
    // The row stores the position in the whole array and not the number of the row; skipped cases
    // therefore do not shift the rows after them.
    void addCaseRows(bool (*want)(const QJsonObject&))
    {
        QTest::addColumn<int>("index");
        const QJsonArray all = cases();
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

private slots:
    // Qt Test runs this once, before the first test. Of the two rules the later one wins where
    // both match, so the category is silenced as a whole and its critical messages are turned on
    // again.
    void initTestCase()
    {
        // As in the program: the script compiler's notes about bundled code are no failures.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
    }

    // Other tests pass over a framework whose script is missing, so that they fail for their own
    // reasons only. This is the test that reports the missing file itself.
    void everyFrameworkHasAScript()
    {
        for (const QString& framework : kFrameworks)
            QVERIFY2(QFileInfo::exists(scriptPath(framework)), qPrintable(scriptPath(framework)));
    }

    // A framework counts as covered only by a case without "errorLine": a file that is meant to
    // fail shows nothing about reading and writing texts. A new entry in the list of frameworks
    // therefore needs a fixture that loads.
    void everyFrameworkHasFixtures()
    {
        QSet<QString> covered;
        const QJsonArray all = cases();
        for (const QJsonValue& v : all) {
            const QJsonObject o = v.toObject();
            if (!o.contains(QStringLiteral("errorLine")))
                covered.insert(o.value(QStringLiteral("framework")).toString());
        }
        for (const QString& framework : kFrameworks) {
            if (QFileInfo::exists(scriptPath(framework)))
                QVERIFY2(covered.contains(framework), qPrintable(framework));
        }
    }

    // The existence of the script is checked here because a row for a missing one would fail in
    // the host's constructor, and everyFrameworkHasAScript already says so.
    void info_data()
    {
        QTest::addColumn<QString>("framework");
        for (const QString& framework : kFrameworks) {
            if (QFileInfo::exists(scriptPath(framework)))
                QTest::newRow(qPrintable(framework)) << framework;
        }
    }

    // The rules by which the program reads a framework definition.
    void info()
    {
        QFETCH(QString, framework);
        // The host is created through a plain pointer inside the try block and handed to the
        // unique_ptr after it, because the rest of the test needs it outside the block. QFAIL
        // returns from the test, so the code below runs only with a host.
        ScriptHost* hostPtr = nullptr;
        try {
            hostPtr = new ScriptHost(scriptPath(framework));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
        std::unique_ptr<ScriptHost> host(hostPtr);
        const QJSValue info = host->info();
        // The program finds a script by the framework's name while the script names itself; if the
        // two differed, a project could store a name that leads to no script. For "laravel" only
        // the file is called otherwise, the name inside is the same.
        QCOMPARE(info.property(QStringLiteral("name")).toString(), framework);

        const QString mode = info.property(QStringLiteral("file-mode")).toString();
        QVERIFY2(mode == QLatin1String("language-file") || mode == QLatin1String("language-dir"), qPrintable(mode));
        const QJSValue order = info.property(QStringLiteral("translation-order-default"));
        if (!order.isUndefined()) {
            QVERIFY(QStringList({QStringLiteral("alphabetically"), QStringLiteral("primary_language"),
                                 QStringLiteral("keep_original")})
                        .contains(order.toString()));
        }
        const QJSValue extensions = info.property(QStringLiteral("file-extensions"));
        QVERIFY(extensions.isArray());
        QVERIFY(extensions.property(QStringLiteral("length")).toInt() > 0);
        // A flag may be missing but must not be of another type. A string "false" would count as
        // true once it is converted, since only the empty string is false in JavaScript.
        for (const char* key :
             {"modifies-existing-files", "copy-without-namespace", "namespace-is-optional-in-source-code",
              "save-empty-translations-default", "source-language-is-mandatory", "source-language-is-readonly",
              "requires-reload-on-source-language-change", "enable-parameter-editor", "enable-id-extraction"}) {
            const QJSValue v = info.property(QLatin1String(key));
            QVERIFY2(v.isUndefined() || v.isBool(), key);
        }
        // Missing lists pass, and the loop over their elements then runs zero times, as the length
        // of undefined converts to 0. For a list that is there each element has to be a string.
        for (const char* key : {"file-extensions", "copy-template-defaults", "exclude-dirs", "sources-to-scan",
                                "sources-to-exclude", "uses-explicit-plural-suffixes"}) {
            const QJSValue v = info.property(QLatin1String(key));
            QVERIFY2(v.isUndefined() || v.isArray(), key);
            const int n = v.property(QStringLiteral("length")).toInt();
            for (int i = 0; i < n; ++i)
                QVERIFY2(v.property(quint32(i)).isString(), key);
        }
        // A framework that scans JavaScript scans its module files too.
        const QStringList scanned = info.property(QStringLiteral("sources-to-scan")).toVariant().toStringList();
        // The list is searched for the exact pattern, so "*.jsx" does not ask for the module
        // patterns.
        if (scanned.contains(QStringLiteral("*.js"))) {
            QVERIFY(scanned.contains(QStringLiteral("*.mjs")));
            QVERIFY(scanned.contains(QStringLiteral("*.cjs")));
        }
        // Every script writes back into the file it read, to keep what it does not own.
        QVERIFY(info.property(QStringLiteral("modifies-existing-files")).toBool());

        // Configuration: known types, enumeration defaults among the values, one "format" enum.
        const QJSValue config = info.property(QStringLiteral("configuration"));
        QVERIFY(config.isArray());
        QStringList formatIds;
        // Together with formatIds this holds the values of the first enumeration named "format".
        // The checks of the formats below start from these names, so the loop over the
        // configuration has to be finished before them.
        bool haveFormat = false;
        const int n = config.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < n; ++i) {
            const QJSValue option = config.property(quint32(i));
            const QString type = option.property(QStringLiteral("type")).toString();
            QVERIFY2(QStringList({QStringLiteral("enum"), QStringLiteral("string"), QStringLiteral("file"),
                                  QStringLiteral("directory"), QStringLiteral("boolean")})
                         .contains(type),
                     qPrintable(type));
            if (type != QLatin1String("enum"))
                continue;
            // The enumeration's values are an object whose keys are the names that can be stored
            // and whose values are not looked at here. The default has to be one of those keys,
            // otherwise a new project would start with a choice that the list does not offer.
            const QVariantMap values = option.property(QStringLiteral("values")).toVariant().toMap();
            QVERIFY(!values.isEmpty());
            QVERIFY(values.contains(option.property(QStringLiteral("default")).toString()));
            if (option.property(QStringLiteral("name")).toString() == QLatin1String("format") && !haveFormat) {
                haveFormat = true;
                formatIds = values.keys();
            }
        }
        QVERIFY(haveFormat);

        // Formats: an entry per value; flat ones name no fallback; tree ones name a flat one.
        const QJSValue formats = info.property(QStringLiteral("formats"));
        // The flat formats are collected in a loop of their own before any fallback is checked. A
        // format with nesting may name a flat one that comes after it in the list, and with a
        // single loop that one would not be known yet.
        QSet<QString> flat;
        for (const QString& id : formatIds) {
            const QJSValue f = formats.property(id);
            QVERIFY2(f.isObject(), qPrintable(id));
            const QJSValue flags = f.property(QStringLiteral("flags"));
            for (const char* flag :
                 {"nested-keys", "split-join-keys", "display-text-in-treeview", "add-remove-rename-concepts"}) {
                const QJSValue v = flags.property(QLatin1String(flag));
                QVERIFY2(v.isUndefined() || v.isBool(), flag);
            }
            if (!flags.property(QStringLiteral("nested-keys")).toBool()
                && !flags.property(QStringLiteral("split-join-keys")).toBool())
                flat.insert(id);
        }
        // There are three cases: a flat format must not name a fallback, one with nesting must
        // name a flat one, and where a framework has no flat format at all nothing is asked of the
        // others. A fallback that is itself nested fails, since it is not in the set.
        for (const QString& id : formatIds) {
            const QString fallback = formats.property(id).property(QStringLiteral("list-fallback-format")).toString();
            const bool hasFallback =
                formats.property(id).property(QStringLiteral("list-fallback-format")).isString() && !fallback.isEmpty();
            if (flat.contains(id))
                QVERIFY2(!hasFallback, qPrintable(id));
            else if (!flat.isEmpty())
                QVERIFY2(hasFallback && flat.contains(fallback), qPrintable(id));
        }

        // The source-scanner patterns hold an ID placeholder and compile once it is replaced.
        const QJSValue rx = info.property(QStringLiteral("source-scanner-rx"));
        if (rx.isString()) {
            QString pattern = rx.toString();
            QVERIFY(pattern.contains(QLatin1String("%QUOTEDID%")) || pattern.contains(QLatin1String("%ID%"))
                    || pattern.contains(QLatin1String("%SIMPLEID%")));
            // One counter runs through the three kinds of placeholder, because a pattern with two
            // groups of the same name does not compile. Two %ID% and one %SIMPLEID% become id1,
            // id2 and id3, and the final value says how many groups to look at.
            int counter = 0;
            // The search goes on behind the text just put in. Starting again at the old position
            // would look through the replacement itself, which is not wanted even if it held the
            // placeholder's letters.
            auto replaceAll = [&](const QString& placeholder, const QString& replacement) {
                qsizetype at = 0;
                while ((at = pattern.indexOf(placeholder, at)) >= 0) {
                    const QString r = QString(replacement).replace(QLatin1String("%1"), QString::number(++counter));
                    pattern.replace(at, placeholder.size(), r);
                    at += r.size();
                }
            };
            // The group is named with the counter, and the closing quote is a relative reference:
            // counted back from there, the ID is group -1 and the opening quote group -2. A number
            // counted from the start would be wrong as soon as the framework's pattern had groups
            // of its own before this one.
            replaceAll(QStringLiteral("%QUOTEDID%"), QStringLiteral("(['\"`])(?<id%1>(?:[^\\\\\\n]|\\\\.)+?)\\g{-2}"));
            replaceAll(QStringLiteral("%ID%"), QStringLiteral("(?<id%1>.+?)"));
            replaceAll(QStringLiteral("%SIMPLEID%"), QStringLiteral("(?<id%1>[A-Za-z0-9_\\$]+)"));
            // This placeholder stands for a string that is not an ID, so it has no named group and
            // its quote is group -1. It is replaced without the counter, and the number of ID
            // groups stays what it was.
            pattern.replace(QLatin1String("%STRING%"), QLatin1String("(['\"`])(?:[^\\\\\\n]|\\\\.)+?\\g{-1}"));
            const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
            QVERIFY2(re.isValid(), qPrintable(re.errorString() + QStringLiteral(": ") + pattern));
            // The script's own copy templates serve as samples of code: with "app.title" in place
            // of %1, the scanner's pattern has to find that ID again. Templates in which %1 does
            // not stand directly between quotes are left out, because there the ID is no string
            // literal.
            for (const QString& sample :
                 info.property(QStringLiteral("copy-template-defaults")).toVariant().toStringList()) {
                if (!sample.contains(QLatin1String("'%1'")) && !sample.contains(QLatin1String("\"%1\"")))
                    continue;
                const QString code = QString(sample).replace(QLatin1String("%1"), QLatin1String("app.title"));
                const QRegularExpressionMatch m = re.match(code);
                QVERIFY2(m.hasMatch(), qPrintable(code));
                bool found = false;
                // A pattern with alternatives fills only the groups of the branch that matched,
                // and the others give an empty string. It is therefore enough that one of the
                // numbered groups holds the ID.
                for (int g = 1; g <= counter; ++g)
                    found = found || m.captured(QStringLiteral("id%1").arg(g)) == QLatin1String("app.title");
                QVERIFY2(found, qPrintable(code));
            }
        }
    }

    // The engine of the program lacks these; a script that used them would fail
    // only when the line runs.
    void scriptsUseOnlyWhatTheEngineKnows()
    {
        QDirIterator it(QStringLiteral(LX_SOURCE_DIR "/data/fileio"), {QStringLiteral("*.mjs")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int files = 0;
        // The expression looks for lookbehind and named groups ("(?<" followed by =, ! or a
        // letter), some newer library functions, object spread right after an opening brace, and
        // async functions. It works on the text and not on parsed code, so a comment that spells
        // one of these fails the test as well.
        const QRegularExpression forbidden(QStringLiteral(
            "\\(\\?<[=!A-Za-z]|\\bglobalThis\\b|\\.flat\\(|\\.flatMap\\(|Object\\.fromEntries|\\.matchAll\\(|"
            "\\{\\s*\\.\\.\\.|\\basync\\s+function|\\bawait\\s"));
        while (it.hasNext()) {
            const QString path = it.next();
            // The bundled libraries are left out of this loop and of the count; they are checked
            // below for regular-expression syntax alone.
            if (path.contains(QLatin1String("/vendor/")))
                continue;
            ++files;
            const QString text = QString::fromUtf8(readBytes(path));
            const QRegularExpressionMatch m = forbidden.match(text);
            QVERIFY2(!m.hasMatch(), qPrintable(path + QStringLiteral(": ") + m.captured(0)));
        }
        // Guards against a wrong directory: an iterator that finds nothing would let the loop pass
        // without having checked anything. There is at least one script file for each framework,
        // so fewer files than frameworks is a fault.
        QVERIFY(files >= kFrameworks.size());
        // The bundles are lowered for the engine; regular-expression syntax is not.
        for (const QString& bundle : {QStringLiteral("js-yaml.mjs"), QStringLiteral("php-parser.mjs")}) {
            // An unreadable file gives empty bytes, in which nothing forbidden can be found. The
            // check for content comes first so that a renamed bundle fails instead of passing.
            const QString text =
                QString::fromUtf8(readBytes(QStringLiteral(LX_SOURCE_DIR "/data/fileio/vendor/") + bundle));
            QVERIFY(!text.isEmpty());
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\(\\?<[=!A-Za-z]"))), qPrintable(bundle));
        }
    }

    // In the source language file, comments and parameters go to the "@key" entries.
    void arbMetadata()
    {
        Case c;
        c.framework = QStringLiteral("arb");
        c.file = QStringLiteral("arb/app_en.arb");
        c.format = QStringLiteral("arb");
        c.primary = true;
        try {
            Harness h(c);
            const QString path = fixture(c.file);
            const Loaded loaded = h.loadFile(path);
            QVERIFY(loaded.errors.isEmpty());
            // Starting from the loaded entries, four of them are changed in different ways: a
            // comment replaced, a parameter added, the parameters taken away, and a comment given
            // to a text without one. The checks after the save take these one by one, and the
            // entries not touched serve to show that their text stays.
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            for (SaveItem& item : items) {
                const QString id = item.segments.join(QLatin1Char('.'));
                if (id == QLatin1String("appTitle")) {
                    item.comment = QStringLiteral("Shown in the title bar");
                } else if (id == QLatin1String("helloWorld")) {
                    item.parameters.insert(QStringLiteral("userName"),
                                           QJsonObject{{QStringLiteral("type"), QStringLiteral("String")}});
                } else if (id == QLatin1String("pronoun")) {
                    // Parameters and their order are two fields that belong together, so both are
                    // emptied. With only the object cleared, the list would still name parameters
                    // that have no description.
                    item.parameters = QJsonObject();
                    item.parameterOrder.clear();
                } else if (id == QLatin1String("plain")) {
                    item.comment = QStringLiteral("Now described");
                }
            }
            SaveItem added;
            added.segments = QStringList{QStringLiteral("newKey")};
            added.text = QStringLiteral("New {n}");
            added.comment = QStringLiteral("Fresh");
            added.parameterOrder = QStringList{QStringLiteral("n")};
            added.parameters.insert(QStringLiteral("n"), QJsonObject{{QStringLiteral("type"), QStringLiteral("int")}});
            // The new item goes behind the first entry. Where it stands in this list decides where
            // it is written, which the position checks on "@newKey" below rely on: after "newKey"
            // and before "helloWorld".
            items.insert(1, added);
            const QString saved = h.save(path, items, ScriptHost::readText(path, QString()));
            QJsonParseError error;
            // The result is read with Qt's JSON parser and not with the script's, so a fault that
            // the script's reader and writer share would still show. QVERIFY2 prints the whole
            // file if it is no JSON.
            const QJsonObject o = QJsonDocument::fromJson(saved.toUtf8(), &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(saved));
            QCOMPARE(o.value(QStringLiteral("@appTitle")).toObject().value(QStringLiteral("description")).toString(),
                     QStringLiteral("Shown in the title bar"));
            const QJsonObject hello = o.value(QStringLiteral("@helloWorld")).toObject();
            // Only the parameters of this entry were changed, so its description has to be the one
            // from the file. A writer that built the "@" entry afresh from the changed part would
            // lose it.
            QCOMPARE(hello.value(QStringLiteral("description")).toString(), QStringLiteral("Greets the user by name"));
            QCOMPARE(
                hello.value(QStringLiteral("placeholders")).toObject().value(QStringLiteral("userName")).toObject(),
                (QJsonObject{{QStringLiteral("type"), QStringLiteral("String")}}));
            // With its parameters gone and no comment left the entry has nothing to say, and it
            // has to disappear as a whole instead of staying behind as an empty object.
            QVERIFY(!o.contains(QStringLiteral("@pronoun")));
            QCOMPARE(o.value(QStringLiteral("@newKey")).toObject().value(QStringLiteral("description")).toString(),
                     QStringLiteral("Fresh"));
            QCOMPARE(o.value(QStringLiteral("@newKey"))
                         .toObject()
                         .value(QStringLiteral("placeholders"))
                         .toObject()
                         .value(QStringLiteral("n"))
                         .toObject()
                         .value(QStringLiteral("type"))
                         .toString(),
                     QStringLiteral("int"));
            // Metadata follows its key; what did not change keeps its text.
            QVERIFY(saved.indexOf(QLatin1String("\"@newKey\"")) > saved.indexOf(QLatin1String("\"newKey\"")));
            // An object in JSON has no order that QJsonObject would keep, so the order of the
            // entries is checked on the text, by the positions of the quoted keys. The quotes
            // matter: newKey without them would also be found inside "@newKey".
            QVERIFY(saved.indexOf(QLatin1String("\"@newKey\"")) < saved.indexOf(QLatin1String("\"helloWorld\"")));
            QVERIFY(saved.indexOf(QLatin1String("\"@plain\"")) > saved.indexOf(QLatin1String("\"plain\"")));
            // This is compared with its line breaks and indentation, because nothing in that
            // parameter was changed. A match shows that the untouched part was not laid out anew.
            QVERIFY(saved.contains(QLatin1String(
                "      \"count\": {\n        \"type\": \"num\",\n        \"format\": \"compact\"\n      }")));

            // Reading the result gives the comments and parameters back.
            const Loaded again = h.loadText(saved);
            bool sawNew = false;
            for (const ImportedEntry& e : again.entries) {
                if (e.path == QStringList{QStringLiteral("newKey")}) {
                    sawNew = true;
                    QCOMPARE(e.comment, QStringLiteral("Fresh"));
                    QCOMPARE(e.parameters.size(), 1);
                    QCOMPARE(e.parameters.first().first, QStringLiteral("n"));
                }
            }
            QVERIFY(sawNew);

            // Another language's save sends no metadata: the entries stay, except those of removed keys.
            Case other = c;
            // The second harness has the same script and format but is not the primary language,
            // so the save's last argument is false. Its items are made from the entries loaded
            // before and still carry comments; the ones in the file have to stay all the same.
            other.primary = false;
            Harness h2(other);
            QList<SaveItem> fewer = h2.itemsFor(loaded.entries);
            // This relies on appTitle being the first entry of the fixture. Its text goes and with
            // it its "@" entry, so that the name is found nowhere in the result.
            fewer.removeFirst(); // appTitle
            const QString saved2 = h2.save(path, fewer, ScriptHost::readText(path, QString()));
            QVERIFY(!saved2.contains(QLatin1String("appTitle")));
            QVERIFY(
                saved2.contains(QLatin1String("\"@helloWorld\": {\n    \"description\": \"Greets the user by name\"")));
            // The start of the file shows that the removal left no gap: after the locale comes
            // helloWorld, with one comma and one line break between them.
            QVERIFY(saved2.startsWith(QLatin1String("{\n  \"@@locale\": \"en\",\n  \"helloWorld\"")));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    // A file past the size where metadata lookups go through an index: each key finds its own
    // "@key" entry, also after entries were added and removed during the save.
    void arbMetadataInALargeFile()
    {
        Case c;
        c.framework = QStringLiteral("arb");
        c.format = QStringLiteral("arb");
        c.primary = true;
        const int count = 60;
        // QJsonObject keeps its keys sorted, so the file made from it has all entries that start
        // with "@" before the first text. No "@" entry stands beside its key here, and each has to
        // be found by its name.
        QJsonObject file{{QStringLiteral("@@locale"), QStringLiteral("en")}};
        for (int i = 0; i < count; ++i) {
            const QString key = QStringLiteral("key%1").arg(i);
            file.insert(key, QStringLiteral("Text %1").arg(i));
            file.insert(QLatin1Char('@') + key,
                        QJsonObject{{QStringLiteral("description"), QStringLiteral("About %1").arg(i)}});
        }
        const QString existing = QString::fromUtf8(QJsonDocument(file).toJson());
        try {
            Harness h(c);
            const Loaded loaded = h.loadText(existing);
            QVERIFY(loaded.errors.isEmpty());
            QCOMPARE(loaded.entries.size(), count);
            // The number in the key ties text and comment together: "key12" without its first
            // three letters is "12", and the comment has to be "About 12". An entry that got its
            // neighbour's comment would show at once.
            for (const ImportedEntry& e : loaded.entries)
                QCOMPARE(e.comment, QStringLiteral("About ") + e.path.join(QLatin1Char('.')).mid(3));

            QList<SaveItem> items = h.itemsFor(loaded.entries);
            for (SaveItem& item : items) {
                const int i = item.segments.join(QLatin1Char('.')).mid(3).toInt();
                // The last digit of the number decides: 3, 13 and so on up to 53 lose their
                // comment, 7 up to 57 get another, and the remaining 48 stay. Removed, changed and
                // kept entries thus alternate throughout the file, and the checks below use the
                // same rule.
                if (i % 10 == 3)
                    item.comment = QString(); // removes its "@key" entry
                else if (i % 10 == 7)
                    item.comment = QStringLiteral("Changed %1").arg(i);
            }
            for (int i = 0; i < 3; ++i) {
                SaveItem added;
                added.segments = QStringList{QStringLiteral("added%1").arg(i)};
                added.text = QStringLiteral("Added");
                added.comment = QStringLiteral("New %1").arg(i);
                // The new items land at positions 5, 25 and 45, in between entries that are
                // changed and removed. Since they are put in one after the other, each position
                // counts the items added before it.
                items.insert(20 * i + 5, added);
            }
            const QString saved = h.save(QStringLiteral("app_en.arb"), items, existing);
            QJsonParseError error;
            const QJsonObject o = QJsonDocument::fromJson(saved.toUtf8(), &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(saved));
            for (int i = 0; i < count; ++i) {
                const QString meta = QStringLiteral("@key%1").arg(i);
                const QString description = o.value(meta).toObject().value(QStringLiteral("description")).toString();
                if (i % 10 == 3)
                    QVERIFY2(!o.contains(meta), qPrintable(meta));
                else if (i % 10 == 7)
                    QCOMPARE(description, QStringLiteral("Changed %1").arg(i));
                else
                    QCOMPARE(description, QStringLiteral("About %1").arg(i));
            }
            for (int i = 0; i < 3; ++i)
                QCOMPARE(o.value(QStringLiteral("@added%1").arg(i))
                             .toObject()
                             .value(QStringLiteral("description"))
                             .toString(),
                         QStringLiteral("New %1").arg(i));
            // Counting has to be done on the text. In a parsed object a key that stands twice is
            // found only once, so a changed entry written beside the old one instead of over it
            // would go unnoticed by the checks above.
            QCOMPARE(saved.count(QLatin1String("\"@key7\"")), 1);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void propertiesEncoding_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("latin-1") << QStringLiteral("ISO-8859-1")
                                 << QByteArray("app.title=\\u00DCbersicht \\u2013 \\u20AC\n"
                                               "key\\ with\\=sep=a\\nb\\\\c\n"
                                               "lead=\\ leading space\n");
        // The literal is cut after \x9c because a hexadecimal escape in C++ takes as many digits
        // as follow it, and the b and e of "bersicht" are such digits. Joined in one literal the
        // bytes would be others or the code would not compile.
        QTest::newRow("utf-8") << QStringLiteral("UTF-8")
                               << QByteArray("app.title=\xc3\x9c"
                                             "bersicht \xe2\x80\x93 \xe2\x82\xac\n"
                                             "key\\ with\\=sep=a\\nb\\\\c\n"
                                             "lead=\\ leading space\n");
    }

    // Where the file holds a group of texts and another language a text under the same key,
    // the empty text of an unchanged save leaves the group alone; a text for it is refused
    // rather than written as a second entry of the same key.
    void textWhereTheFileHoldsAGroup()
    {
        Case c;
        c.framework = QStringLiteral("generic-json");
        c.format = QStringLiteral("flat-json");
        const QString existing =
            QStringLiteral("{\n  \"help\": {\n    \"intro\": \"Einführung\"\n  },\n  \"list\": [1, 2]\n}\n");
        try {
            Harness h(c);
            // In the flat format each ID is one segment, so "help" and "help.intro" are two
            // separate items. The keys "help" and "list" hold an object and an array in the file,
            // and the project has empty texts for them.
            const QList<SaveItem> unchanged{saveItem({QStringLiteral("help")}, QString()),
                                            saveItem({QStringLiteral("help.intro")}, QStringLiteral("Einführung")),
                                            saveItem({QStringLiteral("list")}, QString())};
            QCOMPARE(h.save(QStringLiteral("/tmp/de.json"), unchanged, existing), existing);
            // This save is expected to throw, and its result is of no interest. QFAIL is reached
            // only if it returns. An exception from an earlier step would end in the same catch
            // block, where the wording of the message tells the refusal from any other failure.
            h.save(QStringLiteral("/tmp/de.json"), {saveItem({QStringLiteral("help")}, QStringLiteral("Hilfe"))},
                   existing);
            QFAIL("a text was written over a group");
        } catch (const ScriptFailure& f) {
            QVERIFY2(f.message.contains(QLatin1String("holds a group of texts")), qPrintable(f.toString()));
        }
    }

    // A new properties file is written as Java reads it in the project's encoding.
    void propertiesEncoding()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, expected);
        // There is no fixture here: the texts are made in the test and the existing file is empty,
        // so the whole layout is the script's. The path names no real file, it is only handed to
        // the script.
        Case c;
        c.framework = QStringLiteral("prop-files");
        c.format = QStringLiteral("properties");
        c.encoding = encoding;
        try {
            Harness h(c);
            QList<SaveItem> items;
            items.append(saveItem(QStringList{QStringLiteral("app.title")}, QStringLiteral("Übersicht – €")));
            items.append(saveItem(QStringList{QStringLiteral("key with=sep")}, QStringLiteral("a\nb\\c")));
            items.append(saveItem(QStringList{QStringLiteral("lead")}, QStringLiteral(" leading space")));
            const QString saved = h.save(QStringLiteral("/tmp/x.properties"), items, QString());
            // The script gives a string and the encoding is applied afterwards. That the string
            // already suits the encoding is the point of the Latin-1 row: a dash left unescaped
            // there could not be encoded.
            const QByteArray bytes = ScriptHost::encode(saved, encoding);
            QCOMPARE(bytes, expected);
            const Loaded again = h.loadText(saved);
            QCOMPARE(again.entries.size(), 3);
            QCOMPARE(again.entries.at(1).path, QStringList{QStringLiteral("key with=sep")});
            QCOMPARE(again.entries.at(1).text, QStringLiteral("a\nb\\c"));
            // The leading space is the text that is lost most easily, because blanks after the
            // separator are not part of a value. It comes back only if it was written with a
            // backslash.
            QCOMPARE(again.entries.at(2).text, QStringLiteral(" leading space"));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void propertiesLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("entries");
        // One separator is taken, with the blanks around it: in "d\t:\t4" the tabs go with the
        // colon. In "e = = 5" the first equals sign ends the key and the second is already part of
        // the value, which is "= 5", so the line describes itself as "e = = 5".
        QTest::newRow("separators") << "a=1\nb:2\nc 3\nd\t:\t4\ne = = 5\n"
                                    << "a = 1\nb = 2\nc = 3\nd = 4\ne = = 5";
        QTest::newRow("indented, no value") << "  x = y\n\tlonely\nempty=\n"
                                            << "x = y\nlonely = \nempty = ";
        QTest::newRow("escaped separators in keys") << "a\\=b\\:c\\ d=v\nk\\ =w\nwin\\\\path=x\n"
                                                    << "a=b:c d = v\nk  = w\nwin\\path = x";
        QTest::newRow("comments and blank lines") << "# one\n! two\n\n   \nk=v\n# last\n"
                                                  << "k = v";
        QTest::newRow("continuation lines") << "multi=first \\\n    second\\\n\tthird\nnext=n\n"
                                            << "multi = first secondthird\nnext = n";
        QTest::newRow("an even number of backslashes ends the line") << "a=x\\\\\nb=y\n"
                                                                     << "a = x\\\nb = y";
        // The file ends right after the backslash, with no next line to join. The value is "v",
        // without the backslash, and the unchanged save must nevertheless write the backslash
        // again.
        QTest::newRow("a backslash at the end of the file") << "k=v\\"
                                                            << "k = v";
        // The one character of the key is an escaped equals sign and there is neither separator
        // nor value. The key "=", the " = " of the description and an empty text add up to "= = ".
        QTest::newRow("a key of one escape") << "\\=\n"
                                             << "= = ";
    }

    // Keys, separators and values are told apart as Java reads them; an unchanged save gives
    // back the same text.
    void propertiesLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, entries);
        Case c;
        c.framework = QStringLiteral("prop-files");
        c.format = QStringLiteral("properties");
        c.encoding = QStringLiteral("UTF-8");
        try {
            Harness h(c);
            const Loaded loaded = h.loadText(text);
            QVERIFY2(loaded.errors.isEmpty(),
                     qPrintable(loaded.errors.isEmpty() ? QString() : loaded.errors.first().message));
            // The entries are compared before the save, so that a wrong reading is told apart from
            // a wrong writing. A reader and a writer with the same mistake could still give the
            // text back unchanged.
            QCOMPARE(describe(loaded.entries), entries);
            QCOMPARE(h.save(QStringLiteral("/tmp/x.properties"), h.itemsFor(loaded.entries), text), text);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void newKeysFollowTheFile_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("nested json") << "generic-json"
                                     << "generic-json/de.json"
                                     << "nested-json" << QStringList{"app", "menu", "help"} << "Hilfe"
                                     << "\"quit\": \"Beenden\",\n      \"help\": \"Hilfe\"\n    }";
        // The path has two segments, but this file writes its keys with dots, so the new one is
        // expected as "app.about" and not as an object. The À is expected as an escape, in the way
        // this file writes such letters.
        QTest::newRow("dotted json") << "generic-json"
                                     << "generic-json/fr-flat.json"
                                     << "nested-json" << QStringList{"app", "about"} << "À propos"
                                     << "\n    \"app.about\": \"\\u00c0 propos\"";
        QTest::newRow("react-intl tree") << "react-json"
                                         << "react-json/de.json"
                                         << "json-tree" << QStringList{"cart", "empty"} << "Leer"
                                         << "\n  \"cart.empty\": \"Leer\"";
        // The text holds a colon followed by a space, which would start a mapping if it stood
        // plain, so it is expected in quotes. The comment behind the neighbour's value has to stay
        // where it is.
        QTest::newRow("nested yaml")
            << "generic-yaml"
            << "generic-yaml/fr.yaml"
            << "nested-yaml" << QStringList{"app", "menu", "help"} << "Aide: en ligne"
            << "        quit: Quitter   # raccourci Ctrl+Q\n        help: \"Aide: en ligne\"\n";
        QTest::newRow("rails") << "rails-yaml"
                               << "rails-yaml/en.yml"
                               << "nested-yaml" << QStringList{"messages", "farewell"} << "Bye"
                               << "    greeting: Hi %{name}\n    farewell: Bye\n";
        // The group does not exist yet, so both the array and its entry are new. The apostrophe
        // needs a backslash in PHP's single quotes, and the blank line before the closing bracket
        // of the file stays behind the new group.
        QTest::newRow("laravel") << "laravel"
                                 << "laravel/en/auth.php"
                                 << "php-tree" << QStringList{"reset", "sent"} << "We've sent it."
                                 << "seconds.',\n    'reset' => [\n        'sent' => 'We\\'ve sent it.',\n    ],\n\n];";
        QTest::newRow("properties") << "prop-files"
                                    << "prop-files/messages_de_utf8.properties"
                                    << "properties-tree" << QStringList{"app", "menu", "help"} << "Hilfe"
                                    << "\napp.menu.quit : Beenden\napp.menu.help=Hilfe\n\n";
    }

    // A key that the file lacks is written the way the file writes its keys, after the
    // translations saved before it.
    void newKeysFollowTheFile()
    {
        QFETCH(QString, framework);
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(QStringList, segments);
        QFETCH(QString, text);
        QFETCH(QString, written);
        Case c;
        c.framework = framework;
        c.file = file;
        c.format = format;
        // Only the properties fixture needs an encoding named, since its script would otherwise
        // write with its default. The others get an empty one, which leaves the option out of the
        // configuration.
        c.encoding = framework == QLatin1String("prop-files") ? QStringLiteral("UTF-8") : QString();
        try {
            Harness h(c);
            const QString path = fixture(file);
            const Loaded loaded = h.loadFile(path);
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            // Finds the last item with the same parents: for app, menu, help it compares the first
            // two segments with app, menu. An item with fewer segments than that gives a shorter
            // list and does not match. For a key without parents both lists are empty, so the last
            // item is taken.
            int after = -1;
            for (int i = 0; i < items.size(); ++i) {
                if (items.at(i).segments.mid(0, segments.size() - 1) == segments.mid(0, segments.size() - 1))
                    after = i;
            }
            // No item shares the parents, as for a group that is new. The key then goes to the end
            // of the list, and the file is expected to have it after its other texts.
            if (after < 0)
                after = int(items.size()) - 1;
            items.insert(after + 1, saveItem(segments, text));
            const QString saved = h.save(path, items, ScriptHost::readText(path, c.encoding));
            QVERIFY2(saved.contains(written), qPrintable(saved));
            const Loaded again = h.loadText(saved);
            QCOMPARE(again.entries.size(), loaded.entries.size() + 1);
            // The position in the list and the one in the file are the same number, so the text
            // has to come back at exactly that place. Together with the count above this shows
            // that one entry was added and the others were not doubled.
            QCOMPARE(again.entries.at(after + 1).text, text);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void yamlBeyondTheScanner_data()
    {
        QTest::addColumn<QString>("text");
        // The second mapping takes two texts from the first through an anchor and a merge. Loaded,
        // both mappings have them, and after the save each key has to have its text again,
        // whichever way the file now spells it.
        QTest::newRow("anchors") << QStringLiteral("defaults: &defaults\n  ok: OK\n  cancel: Abbrechen\n"
                                                   "dialog:\n  <<: *defaults\n  title: Dialog\n");
        QTest::newRow("flow mapping") << QStringLiteral("menu: {file: Datei, quit: Beenden}\ntitle: Titel # Kopf\n");
        QTest::newRow("tabs and documents") << QStringLiteral("---\na: b\n...\n");
    }

    // Files the line scanner cannot follow are still read and written correctly,
    // only not in their own layout.
    void yamlBeyondTheScanner()
    {
        QFETCH(QString, text);
        Case c;
        c.framework = QStringLiteral("generic-yaml");
        c.format = QStringLiteral("nested-yaml");
        try {
            Harness h(c);
            const Loaded loaded = h.loadText(text);
            QVERIFY(loaded.errors.isEmpty());
            QVERIFY(!loaded.entries.isEmpty());
            const QString saved = h.save(QStringLiteral("/tmp/x.yaml"), h.itemsFor(loaded.entries), text);
            const Loaded again = h.loadText(saved);
            QVERIFY(again.errors.isEmpty());
            // Only the texts and their order are compared, not the file: its layout may change
            // here. The errors are checked before that, because a broken file with no entries
            // would otherwise be reported as missing texts.
            QCOMPARE(describe(again.entries), describe(loaded.entries));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void yamlAnchorsAndAliases_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // One file holds the three uses at once: a mapping merged into another ("<<: *defaults"),
        // a single text used again ("*save") and a mapping used whole ("copy: *defaults"). The
        // expected results are made from it by replacing pieces, so a row shows only what may
        // change.
        const QString file = QStringLiteral("# Shared texts\n"
                                            "defaults: &defaults\n"
                                            "  ok: OK   # confirm\n"
                                            "  cancel: 'Abbrechen'\n"
                                            "dialog:\n"
                                            "  <<: *defaults\n"
                                            "  title: \"Dialog\"\n"
                                            "save: &save Speichern\n"
                                            "toolbar:\n"
                                            "  save: *save   # same as above\n"
                                            "  open: Öffnen\n"
                                            "copy: *defaults\n");
        QTest::newRow("unchanged") << file << QString() << QString() << file;
        QTest::newRow("a text beside them") << file << "dialog/title"
                                            << "Fenster" << QString(file).replace("\"Dialog\"", "Fenster");
        // The text toolbar/save was read through the alias and the project still has "Speichern"
        // for it. With the anchor's text now "Sichern" the alias would give the wrong text, so it
        // is replaced by the old one. The comment behind it stays.
        QTest::newRow("the anchor's text, its alias keeps the old one")
            << file << "save"
            << "Sichern"
            << QString(file)
                   .replace("&save Speichern", "&save Sichern")
                   .replace("save: *save   # same as above", "save: Speichern   # same as above");
        QTest::newRow("the alias's text, the anchor keeps its own")
            << file << "toolbar/save"
            << "Ablegen" << QString(file).replace("save: *save", "save: Ablegen");
        QTest::newRow("a merged text, the mapping gets its own")
            << file << "dialog/ok"
            << "Gut" << QString(file).replace("  <<: *defaults\n  title", "  <<: *defaults\n  ok: Gut\n  title");
        // A mapping that is only an alias has no place for a text of its own. It becomes a mapping
        // that merges the anchor and adds the one key that differs, so the other text is still
        // taken from the anchor.
        QTest::newRow("a text of an aliased mapping, which becomes a merge")
            << file << "copy/cancel"
            << "Zurück" << QString(file).replace("copy: *defaults\n", "copy:\n  <<: *defaults\n  cancel: Zurück\n");
        // Both dialog and copy got "OK" from the mapping that changes. As neither was edited, each
        // now needs an "ok" of its own in front of the merge's value. This is the row in which one
        // edit makes three places change.
        QTest::newRow("the merged mapping's text, the merging ones keep theirs")
            << file << "defaults/ok"
            << "Okay"
            << QString(file)
                   .replace("  ok: OK   # confirm", "  ok: Okay   # confirm")
                   .replace("  <<: *defaults\n  title", "  <<: *defaults\n  ok: OK\n  title")
                   .replace("copy: *defaults\n", "copy:\n  <<: *defaults\n  ok: OK\n");
    }

    // Anchors, aliases and merges: an unchanged file comes back byte for byte, an edit changes
    // the texts it reaches in place, and every key keeps the text the project has for it.
    void yamlAnchorsAndAliases()
    {
        QFETCH(QString, input);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Case c;
        c.framework = QStringLiteral("generic-yaml");
        c.format = QStringLiteral("nested-yaml");
        try {
            Harness h(c);
            const Loaded loaded = h.loadText(input);
            QVERIFY(loaded.errors.isEmpty());
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            // Holds the text that each key should have after the save, by its joined path. Only
            // the edited item gets a new text; keys that read the same anchor keep the text they
            // were loaded with, and that is what forces the script to separate them.
            QMap<QString, QString> want;
            for (int i = 0; i < loaded.entries.size(); ++i) {
                const QString path = joinPath(loaded.entries.at(i).path);
                if (path == edit)
                    items[i].text = text;
                want.insert(path, items.at(i).text);
            }
            // Guards the row itself: if its path did not exist, no item would be changed and an
            // expected file without a change could pass. The entries are printed so that the right
            // path can be seen.
            QVERIFY2(edit.isEmpty() || want.value(edit) == text, qPrintable(describe(loaded.entries)));
            const QString saved = h.save(QStringLiteral("/tmp/x.yaml"), items, input);
            QCOMPARE(saved, expected);
            const Loaded again = h.loadText(saved);
            QVERIFY(again.errors.isEmpty());
            QMap<QString, QString> have;
            for (const ImportedEntry& e : again.entries)
                have.insert(joinPath(e.path), e.text);
            // Maps are compared, so the order does not matter here, only which text each key has.
            // The exact layout has already been compared as text above.
            QCOMPARE(have, want);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void yamlFlowMappings_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("edit"); // an ID; "-ID" deletes it, "+ID" adds it
        QTest::addColumn<QString>("text"); // the ID's new text
        QTest::addColumn<QString>("expected");
        const QString file =
            QStringLiteral("---\n"
                           "buttons: {save: Speichern, cancel: \"Abbrechen\", back: 'Zurück'}  # unten\n"
                           "inbox: { one: 1 Nachricht, other: \"%{count} Nachrichten\" }\n"
                           "limits: {max: 10, label: Grenze}\n"
                           "status: Bereit\n");
        QTest::newRow("unchanged") << file << QString() << QString() << file;
        QTest::newRow("a text, the others as they were")
            << file << "buttons/cancel"
            << "Zurücksetzen" << QString(file).replace("\"Abbrechen\"", "Zurücksetzen");
        // In a flow mapping a comma ends the value. Written plain, "Sichern, dann schließen" would
        // give the text "Sichern" and one more key, so quotes are needed that a block mapping
        // could do without.
        QTest::newRow("a text that must be quoted in a flow mapping")
            << file << "buttons/save"
            << "Sichern, dann schließen"
            << QString(file).replace("save: Speichern", "save: \"Sichern, dann schließen\"");
        QTest::newRow("spaced like its neighbours")
            << file << "inbox/one"
            << "eine Nachricht" << QString(file).replace("1 Nachricht", "eine Nachricht");
        QTest::newRow("beside a number") << file << "limits/label"
                                         << "Höchstens" << QString(file).replace("label: Grenze", "label: Höchstens");
        QTest::newRow("a deleted text") << file << "-buttons/cancel" << QString()
                                        << QString(file).replace(" cancel: \"Abbrechen\",", "");
        // The comma before the last entry goes with it. In the row above, where an entry in the
        // middle is deleted, its own comma goes instead, so that in both cases one is left between
        // two neighbours.
        QTest::newRow("the last deleted")
            << file << "-inbox/other" << QString() << QString(file).replace(", other: \"%{count} Nachrichten\"", "");
        QTest::newRow("an added text") << file << "+buttons/next"
                                       << "Weiter" << QString(file).replace("'Zurück'}", "'Zurück', next: Weiter}");
        // An entry that is itself a mapping does not go into the line. The whole mapping is
        // written in block form then: each entry gets a line, the quotes stay as they were, and
        // the comment moves behind the key.
        QTest::newRow("an added mapping, which a line cannot hold")
            << file << "+buttons/more/help"
            << "Hilfe"
            << QString(file).replace("buttons: {save: Speichern, cancel: \"Abbrechen\", back: 'Zurück'}  # unten\n",
                                     "buttons:  # unten\n  save: Speichern\n  cancel: \"Abbrechen\"\n  back: 'Zurück'\n"
                                     "  more:\n    help: Hilfe\n");
    }

    // A mapping written on one line ("{a: x, b: y}") keeps its line where no text of it
    // changed, and every entry of it that did not change.
    void yamlFlowMappings()
    {
        QFETCH(QString, input);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        Case c;
        c.framework = QStringLiteral("generic-yaml");
        c.format = QStringLiteral("nested-yaml");
        try {
            Harness h(c);
            const Loaded loaded = h.loadText(input);
            QVERIFY(loaded.errors.isEmpty());
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            if (edit.startsWith(u'+')) {
                SaveItem added;
                added.segments = edit.mid(1).split(u'/');
                added.text = text;
                items.append(added);
            }
            // Runs backwards because removeAt moves the items behind it one place down; going
            // forwards, the one after a deleted item would be passed over. An added item is
            // already in the list and has its text, and its path has no plus sign, so neither
            // branch touches it.
            for (qsizetype i = items.size() - 1; i >= 0; --i) {
                const QString path = items.at(i).segments.join(u'/');
                if (path == edit)
                    items[i].text = text;
                else if (u'-' + path == edit)
                    items.removeAt(i);
            }
            const QString saved = h.save(QStringLiteral("/tmp/x.yaml"), items, input);
            QCOMPARE(saved, expected);
            const Loaded again = h.loadText(saved);
            QVERIFY(again.errors.isEmpty());
            // The expected texts are taken from the edited items, after adding and deleting. A
            // deleted key is then missing from this map, and one that is still in the file makes
            // the comparison fail.
            QMap<QString, QString> want;
            for (const SaveItem& item : std::as_const(items))
                want.insert(item.segments.join(u'/'), item.text);
            QMap<QString, QString> have;
            for (const ImportedEntry& e : again.entries)
                have.insert(joinPath(e.path), e.text);
            QCOMPARE(have, want);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    // A YAML file of a known format is read from its values alone, without the document;
    // where that is done, the texts must be the document's, in its order.
    void yamlValuesAgreeWithTheDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromValues");
        const auto row = [](const char* name, const char* text, bool fromValues) {
            QTest::newRow(name) << QString::fromUtf8(text) << fromValues;
        };
        row("nested", "# head\nb:\n  y: x\n  c: 'y' # tail\n\nd: \"z\"\na: w\n", true);
        row("a flow mapping of texts", "a: {b: x, c: y}\nd: z\n", true);
        row("a flow mapping without texts", "e: {}\nf: {n: 1}\na: x\n", true);
        row("anchors merged", "base: &b\n  x: 1\n  t: text\nother:\n  u: more\n  <<: *b\n", true);
        row("quoted keys", "\"a b\": x\n'c''d': y\n", true);
        row("lists, dates, numbers and nulls", "l:\n  - x\n  - y\nd: 2001-12-14\nn: 5\nz: ~\na: x\n", true);
        row("block scalars", "a: |\n  line 1\n  line 2\nb: >-\n  folded\n  text\n", true);
        // None of these keys is an array index in JavaScript: 1.5 and -1 are numbers but not whole
        // ones from 0 up. Objects keep such keys in the order they were set, so the values alone
        // still tell the order of the file.
        row("keys like other numbers", "1.5: x\n-1: y\n1e3x: z\na: w\n", true);
        row("keys that name object properties", "__proto__: x\nconstructor:\n  toString: y\n", true);
        // JavaScript lists the index-like keys of an object first, in rising order. From the
        // values of this text a walk would give 1 before b, while the file has b first. The order
        // cannot be recovered from the object, so the document is needed.
        row("a key like an index", "b: x\n1: y\n", false);
        row("a key like an index further down", "a:\n  b: x\n  2: y\n  1: z\n", false);
        // YAML reads the key 01 as the number 1, which as a property name is the index "1". What
        // counts is the key after reading, not how it is spelled in the file.
        row("a number that reads as an index", "b: x\n01: y\n", false);
        row("no texts", "n: 1\nl: [a, b]\n", false);
    }

    void yamlValuesAgreeWithTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(bool, fromValues);
        ScriptHost host(scriptPath(QStringLiteral("generic-yaml")));
        QJSEngine& engine = host.engine();
        QJSValue yaml;
        QJSValue merge;
        QVERIFY(importYamlModules(engine, &yaml, &merge));
        // The first list comes from the document, walked with its text nodes, the second from the
        // values alone. The keys are put in as JSON, so that a key with a slash or a quote cannot
        // be taken for two. The returned flag says whether the walk of the values was able to do
        // the job.
        const QJSValue both = engine.evaluate(QStringLiteral(
            "(function (yaml, merge, text) {\n"
            "    const full = [], quick = [];\n"
            "    merge.walkTexts(yaml.parseYaml(text).root, node => node.type === 'string',\n"
            "                    (keys, node) => full.push(JSON.stringify(keys) + '=' + node.value));\n"
            "    const walked = yaml.walkValueTexts(yaml.parseValues(text),\n"
            "                                       (keys, t) => quick.push(JSON.stringify(keys) + '=' + t));\n"
            "    return [walked, full.join('\\n'), quick.join('\\n')];\n"
            "})"));
        const QJSValue result = both.call({yaml, merge, QJSValue(text)});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.property(0).toBool(), fromValues);
        if (fromValues)
            QCOMPARE(result.property(2).toString(), result.property(1).toString());
        else
            QCOMPARE(result.property(2).toString(), QString());
    }

    // An import of a known format hands on the texts of a simple file as the reader reads them;
    // where the reader or the walk of the values gives up partway, nothing goes on twice.
    void yamlImportOfAKnownFormat_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("refused");
        // Refused rows have an empty list of entries on purpose: a file that fails after some
        // texts must not have reported those. The default of the last parameter lets the valid
        // rows leave it out.
        const auto row = [](const char* name, const char* framework, const char* text, const char* entries,
                            bool refused = false) {
            QTest::newRow(name) << QString::fromUtf8(framework) << QString::fromUtf8(text) << QString::fromUtf8(entries)
                                << refused;
        };
        row("simple", "generic-yaml", "a:\n  b: x\n  c.d: 'q'\ne: w\n", "a/b = x\na/c/d = q\ne = w");
        row("a block scalar after texts", "generic-yaml", "a: x\nb: |\n  block\n", "a = x\nb = block\n");
        // The index-like key comes after a text that could already have been handed on. The
        // expected list has b once and in front, so the reading that takes over has to keep the
        // file's order without repeating b.
        row("a key like an index after texts", "generic-yaml", "b: x\n1: w\n", "b = x\n1 = w");
        row("a key twice", "generic-yaml", "a: x\nb: w\na: v\n", "", true);
        row("rails", "rails-yaml", "en:\n  a: x\n  b:\n    c: w\n", "a = x\nb/c = w");
        row("rails: two language keys", "rails-yaml", "en:\n  a: x\nde:\n  b: w\n", "", true);
    }

    void yamlImportOfAKnownFormat()
    {
        QFETCH(QString, framework);
        QFETCH(QString, text);
        QFETCH(QString, entries);
        QFETCH(bool, refused);
        Case c;
        c.framework = framework;
        c.format = QStringLiteral("nested-yaml");
        c.encoding = QStringLiteral("UTF-8");
        try {
            Harness h(c);
            const Loaded loaded = h.loadText(text);
            QCOMPARE(!loaded.errors.isEmpty(), refused);
            QCOMPARE(describe(loaded.entries), entries);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void yamlKeyHeads_data()
    {
        QTest::addColumn<QString>("line");
        // The head up to the key's colon and the key as written, joined by '|'; empty where
        // the line starts no entry.
        QTest::addColumn<QString>("expected");
        // The line itself serves as the name of the row, so no two rows can have the same one, and
        // a failure shows the line that caused it.
        const auto row = [](const char* line, const char* expected) {
            QTest::newRow(line) << QString::fromUtf8(line) << QString::fromUtf8(expected);
        };
        row("a: b", "a:|a");
        row("a:", "a:|a");
        // The head runs from the start of the line up to and including the colon, with indentation
        // and blanks; the key is "a" without them. The two parts let a writer keep the head as it
        // stands.
        row("  a \t : b", "  a \t :|a");
        row("a:b: c", "a:b:|a:b");
        row("url: http://x", "url:|url");
        row("a #b: c", "a #b:|a #b");
        // A no-break space is no blank in YAML, so the colon is followed by an ordinary character
        // and does not end a key. A test for white space in the Unicode sense would find a key
        // here.
        row("a:\u00a0b", "");
        row("a:\rb", "");
        row("\"a\\\"b\" : c", "\"a\\\"b\" :|\"a\\\"b\"");
        row("\"a\":x", "");
        row("\"a\\", "");
        row("'it''s': x", "'it''s':|'it''s'");
        // Two single quotes are an escaped quote inside the string, so the string goes on after
        // a'' and never ends on this line. Without a closing quote there is no key.
        row("'a'' : x", "");
        row("-a: b", "-a:|-a");
        row(":x: y", ":x:|:x");
        row("- a: b", "");
        row("-: b", "");
        // The first colon is followed by another one and not by a blank, so it belongs to the key.
        // The second one ends it: the head is "a::" and the key "a:".
        row("a:: b", "a::|a:");
        row("# c: d", "");
        row("[a]: b", "");
        row("&a b: c", "");
        row("\ta: b", "");
        row("a", "");
    }

    // The scanner finds a key where the YAML reader does, however long the key.
    void yamlKeyHeads()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        ScriptHost host(scriptPath(QStringLiteral("generic-yaml")));
        QJSValue yaml;
        QJSValue merge;
        QVERIFY(importYamlModules(host.engine(), &yaml, &merge));
        // keyHead gives null where the line starts no entry, or an array with the head and the
        // key. Null becomes the empty string that the table uses, which cannot be mixed up with a
        // result, since a found key has at least the bar.
        const QJSValue head = yaml.property(QStringLiteral("keyHead")).call({line});
        QCOMPARE(head.isNull() ? QString() : head.property(0).toString() + u'|' + head.property(1).toString(),
                 expected);
        // The line is put behind 5000 letters, so "a: b" has to give a key of 5001 characters. An
        // expression that goes back and forth over a long key, or a limit on its length, would
        // fail here. Lines that do not start with a letter are left out, because the letters in
        // front would change what they mean.
        const QString longKey = QString(5000, u'k') + line;
        if (!expected.isEmpty() && line.at(0).isLetter()) {
            const QJSValue longHead = yaml.property(QStringLiteral("keyHead")).call({longKey});
            QCOMPARE(longHead.property(1).toString(), QString(5000, u'k') + expected.section(u'|', 1));
        }
    }

    // Most YAML files are read by yaml-read's simple reader instead of js-yaml. Where it reads a
    // file, the value must be js-yaml's to the last character, keys in js-yaml's order; anything
    // it is not sure of it must leave to js-yaml, and an import gets js-yaml's values and faults
    // either way.
    void yamlSimpleReaderAgreesWithJsYaml_data()
    {
        QTest::addColumn<QString>("text");
        // Whether the simple reader reads the text (else it must refuse it).
        QTest::addColumn<bool>("read");
        const auto row = [](const char* name, const QString& text, bool read) { QTest::newRow(name) << text << read; };
        const auto utf8 = [](const char* text) { return QString::fromUtf8(text); };
        row("nesting", utf8("a:\n  b:\n    c: p\n  d: q\ne:\n      f: r\ng: s\n"), true);
        row("comments in every place",
            utf8("# head\n\na: x # after a plain text\n  # deeper, after a text\nb: 'y' # after single quotes\n"
                 "c: \"z\"   # after double quotes\n# between\nd: # after an open key\n"
                 "  # before the first nested key\n  e: w\n\n      # deeper still\n  f: v\n# at the end\n"),
            true);
        row("three dashes first", utf8("# c\n--- # start\na: x\n"), true);
        row("an indented root", utf8("  a: p\n  b:\n    c: q\n"), true);
        row("double quotes with every escape",
            utf8("\"k\\u00e9y\\t\\\"\": \"\\0 \\a \\b \\t \\\t \\n \\v \\f \\r \\e \\  \\\" \\/ \\\\ \\N \\_ \\L \\P "
                 "\\x41 \\xe9 \\xE9 \\u00e9 \\u20AC \\U0001F600 \\U0010FFFF \\uD83D\\uDE00\"\n"),
            true);
        row("single quotes", utf8("a: 'it''s'\n'b''c': ''\nd: '\\n \"q\" # no comment'\ne: '\ttab'\n"), true);
        row("plain texts",
            utf8("a: Hello, world\nb: a:b\nc: 50% off\nd: x#y\ne: it's \"quoted\"\nf: Gr\u00f6\u00dfe \U0001F600\n"
                 "g: ~x\nh: nullable\ni: 1 item\nj: yes please\nk: 12 Monkeys\nl: x [y] {z}\nm: .hidden\n"
                 "n: trailing spaces   \no: non\u00a0breaking\n"),
            true);
        // In a JavaScript object these keys are listed as 0, 1, 2, 10, b, whatever the order of
        // the file. That is what js-yaml gives as well, and the JSON of both has to be the same,
        // so the simple reader has to store them the same way.
        row("keys like numbers", utf8("b: p\n2: q\n10: r\n1: s\n0: t\n"), true);
        row("quoted keys like numbers", utf8("'2': p\n\"1\": q\na: r\n"), true);
        row("keys that would be booleans elsewhere", utf8("no:\n  yes: p\n  On: q\n"), true);
        row("keys that name object properties", utf8("constructor: p\ntoString:\n  valueOf: q\nhasOwnProperty: r\n"),
            true);
        // A key without a value has null and not an empty string, also when only a comment
        // follows, when the next line is not deeper, or when the text ends right after the colon
        // without a line feed.
        row("empty values", utf8("a:\nb: # c\nc:\n  d:\ne: x\nf:"), true);

        // Plain values js-yaml reads as something else, or that the writer would quote.
        for (const char* value : {"yes",
                                  "No",
                                  "on",
                                  "y",
                                  "~",
                                  "null",
                                  "NULL",
                                  "true",
                                  "False",
                                  "1",
                                  "-1",
                                  "+1",
                                  "1.0",
                                  "1e3",
                                  "1_000",
                                  "0x1F",
                                  "+0x1F",
                                  "0o17",
                                  "0b101",
                                  ".5",
                                  "._5",
                                  ".inf",
                                  "-.Inf",
                                  ".NaN",
                                  "2001-12-14",
                                  "2001-12-14t21:59:43.10-05:00",
                                  "2001-12-14 21:59:43.10 -5",
                                  "<<",
                                  "="}) {
            // Each of these stands alone after "a: " and has to be refused, not read as a string.
            // That holds for words such as yes or y too, even where js-yaml takes them for plain
            // text: the reader leaves doubtful values to the library.
            row(QByteArray("the value ").append(value), utf8("a: ") + utf8(value) + u'\n', false);
        }
        // Keys js-yaml stores otherwise than written, or not as a plain key.
        for (const char* key : {"1.0", "007", "-1", "1e3", "0x1F", "~", "null", "True", "FALSE", "2001-12-14",
                                "1234567890123456789", "<<", "__proto__", "\"__proto__\""}) {
            // A key like 007 or 1e3 is a number to YAML and would be stored under another name
            // than the written one, and 1234567890123456789 has more digits than a JavaScript
            // number keeps. "__proto__" is refused with quotes as well, because the trouble is in
            // storing it.
            row(QByteArray("the key ").append(key), utf8(key) + utf8(": x\n"), false);
        }
        row("a list", utf8("a:\n  - x\n  - z\n"), false);
        row("a list at the key's indentation", utf8("a:\n- x\n"), false);
        row("a flow sequence", utf8("a: [x, y]\n"), false);
        row("a flow mapping", utf8("a: {b: x}\n"), false);
        row("an anchor and an alias", utf8("a: &x z\nb: *x\n"), false);
        row("a merge", utf8("base: &b\n  x: z\nother:\n  <<: *b\n"), false);
        row("a tag", utf8("a: !!str 1\n"), false);
        row("a literal block", utf8("a: |\n  x\n"), false);
        row("a folded block", utf8("a: >-\n  x\n"), false);
        row("a plain text over lines", utf8("a: x\n  z\n"), false);
        row("double quotes over lines", utf8("a: \"x\n  z\"\n"), false);
        row("single quotes over lines", utf8("a: 'x\n  z'\n"), false);
        row("an escaped line break", utf8("a: \"x\\\n  z\"\n"), false);
        row("a complex key", utf8("? a\n: b\n"), false);
        row("a key twice", utf8("a: x\na: z\n"), false);
        row("a key twice, once quoted", utf8("1: x\n'1': z\n"), false);
        row("a key twice further down", utf8("a:\n  b: x\n  c:\n  b: z\n"), false);
        row("a directive", utf8("%YAML 1.2\n---\na: x\n"), false);
        row("two documents", utf8("a: x\n---\nb: z\n"), false);
        row("the end of a document", utf8("a: x\n...\n"), false);
        row("the end of a document first", utf8("...\na: x\n"), false);
        // The mark is put in front as a QChar. Inside the literal QString::fromUtf8 would remove
        // it, and the reader would see an ordinary file.
        row("a byte-order mark", QChar(0xfeff) + utf8("a: x\n"), false);
        row("carriage returns", utf8("a: x\r\nb: z\r\n"), false);
        row("a carriage return in a comment", utf8("a: x\n# c\rb: z\n"), false);
        row("a tab in the indentation", utf8("a:\n\tb: x\n"), false);
        row("a tab before the value", utf8("a:\tx\n"), false);
        row("a tab in a plain text", utf8("a: x\ty\n"), false);
        row("bad indentation", utf8("a:\n    b: x\n  c: z\n"), false);
        row("a deeper key after a text", utf8("a: x\n  b: z\n"), false);
        row("a colon and a space in a plain text", utf8("a: x: z\n"), false);
        row("a plain text ending in a colon", utf8("a: x:\n"), false);
        for (const char* value : {"@x", "`x`", "%x", "- x", "-x", ",x", "?x", ":x", "|x"})
            row(QByteArray("a plain text starting with ").append(value), utf8("a: ") + utf8(value) + u'\n', false);
        row("text after a quoted text", utf8("a: \"x\" z\n"), false);
        row("an unknown escape", utf8("a: \"\\q\"\n"), false);
        row("an escaped single quote", utf8("a: \"\\'\"\n"), false);
        row("a bad hexadecimal digit", utf8("a: \"\\x4g\"\n"), false);
        row("a code point beyond Unicode", utf8("a: \"\\U00110000\"\n"), false);
        row("a quote without end", utf8("a: \"x\nb: z\n"), false);
        row("a control character", utf8("a: x\x01y\n"), false);
        row("a control character in quotes", utf8("a: 'x\x01y'\n"), false);
        // The null character is added as a QChar because a C string ends at the first one, and the
        // rest of the row would be lost.
        row("a null character in a comment", utf8("# c") + QChar(0) + utf8("\na: x\n"), false);
        row("a comment in a plain key", utf8("k: v\na #b: c\n"), false);
        row("nothing but a comment", utf8("# only a comment\n"), false);
    }

    void yamlSimpleReaderAgreesWithJsYaml()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        ScriptHost host(scriptPath(QStringLiteral("generic-yaml")));
        QJSEngine& engine = host.engine();
        QJSValue yaml;
        QJSValue merge;
        QVERIFY(importYamlModules(engine, &yaml, &merge));
        const QJSValue jsYaml = engine.importModule(fileioDir() + QStringLiteral("/vendor/js-yaml.mjs"));
        QVERIFY2(!jsYaml.isError(), qPrintable(jsYaml.toString()));
        // The same wrapper runs both readers and turns a thrown fault into a string with its line
        // and reason. js-yaml counts lines from 0, so one is added; a fault that is no
        // YAMLException already has its line. In this form values and faults are compared in the
        // same way.
        const QJSValue compare = engine.evaluate(QStringLiteral(
            "(function (yaml, jsYaml, text) {\n"
            "    function outcome(read) {\n"
            "        try {\n"
            "            return JSON.stringify(read(text));\n"
            "        } catch (e) {\n"
            "            if (e.name !== 'YAMLException')\n"
            "                return 'error at line ' + e.line + ': ' + e.message;\n"
            "            return 'error at line ' + (e.mark ? e.mark.line + 1 : -1) + ': ' + (e.reason || e.message);\n"
            "        }\n"
            "    }\n"
            "    const simple = yaml.readSimpleYaml(text);\n"
            "    return [simple === null ? null : JSON.stringify(simple), outcome(t => jsYaml.load(t)),\n"
            "            outcome(t => yaml.parseValues(t))];\n"
            "})"));
        const QJSValue result = compare.call({yaml, jsYaml, text});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        // The simple reader gives null for a text it does not take on, and the row says whether it
        // should. A reader that refused everything would agree with js-yaml in each row, so this
        // check is what holds it to its work.
        QCOMPARE(!result.property(0).isNull(), read);
        if (read)
            QCOMPARE(result.property(0).toString(), result.property(1).toString());
        // parseValues is what an import calls. It has to match js-yaml in each row, also where the
        // simple reader declined, because then the library's result or fault has to come through
        // unchanged.
        QCOMPARE(result.property(2).toString(), result.property(1).toString());
    }

    void yamlTextsReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        // The first texts look like numbers or dates in some form of YAML and would come back as
        // something else if they stood plain. "3 Dateien" and "Version 2" only contain digits, and
        // the last three hold a character that means something at that place.
        for (const char* text : {"+0x1F", "._5", "2001-12-14T21:59:43Z", "2001-12-14 21:59:43", "1_000", "0o17", ".5e3",
                                 "3 Dateien", "Version 2", "yes", "~", "a: b", "#1", "- item"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    // A text the YAML writer writes plainly must read back as that text, not as a number,
    // a date or anything else.
    void yamlTextsReadBackAsWritten()
    {
        QFETCH(QString, text);
        Case c;
        c.framework = QStringLiteral("generic-yaml");
        c.format = QStringLiteral("nested-yaml");
        try {
            Harness h(c);
            const QString saved = h.save(QStringLiteral("/tmp/de.yml"),
                                         {saveItem({QStringLiteral("app"), QStringLiteral("t")}, text)}, QString());
            const Loaded again = h.loadText(saved);
            QVERIFY2(again.errors.isEmpty(), qPrintable(saved));
            // The count comes before the text: a value like "a: b" written plain could be read as
            // a mapping or a fault, and then first() would have no entry to give.
            QCOMPARE(again.entries.size(), 1);
            QCOMPARE(again.entries.first().text, text);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    // formatjs descriptions reach the importer; new messages take the file's object form.
    void formatjsMessages()
    {
        Case c;
        c.framework = QStringLiteral("react-formatjs-extract");
        c.file = QStringLiteral("react-formatjs-extract/fr.json");
        c.format = QStringLiteral("formatjs");
        try {
            Harness h(c);
            const QString path = fixture(c.file);
            const Loaded loaded = h.loadFile(path);
            // In this format a description is a field beside the message, kept apart from the
            // comment of other formats. The flag is checked as well, since an empty description
            // and a missing one differ.
            QCOMPARE(loaded.entries.first().description, QStringLiteral("Date shown in the header"));
            QVERIFY(loaded.entries.first().hasDescription);
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            // The project has only a path and a text for the new message. That it has to be
            // written as an object with "defaultMessage" can be seen only from the other entries
            // of the file.
            items.append(saveItem(QStringList{QStringLiteral("xT9mVw")},
                                  QStringLiteral("{count, plural, one {# message} other {# messages}}")));
            const QString saved = h.save(path, items, ScriptHost::readText(path, QString()));
            QVERIFY2(saved.contains(QLatin1String("  \"xT9mVw\": {\n    \"defaultMessage\": \"{count, plural,")),
                     qPrintable(saved));
            QVERIFY(saved.contains(QLatin1String("\"description\": \"Title of the home page\"")));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    // Rails files name their language on top; a new file takes the project's code.
    void railsNewFile()
    {
        Case c;
        c.framework = QStringLiteral("rails-yaml");
        c.format = QStringLiteral("nested-yaml");
        c.language = QStringLiteral("pt_BR");
        try {
            Harness h(c);
            QList<SaveItem> items;
            items.append(saveItem(QStringList{QStringLiteral("hello")}, QStringLiteral("Olá")));
            items.append(
                saveItem(QStringList{QStringLiteral("inbox"), QStringLiteral("one")}, QStringLiteral("1 mensagem")));
            items.append(saveItem(QStringList{QStringLiteral("inbox"), QStringLiteral("other")},
                                  QStringLiteral("%{count} mensagens")));
            // Both the key and the text are words that YAML 1.1 reads as booleans. Unquoted, Ruby
            // would get false and true, so the expected file has "no" and "yes" in quotes. The
            // text with the percent sign needs them too, since a plain text cannot start with it.
            items.append(saveItem(QStringList{QStringLiteral("no")}, QStringLiteral("yes")));
            const QString saved = h.save(QStringLiteral("/tmp/pt-BR.yml"), items, QString());
            QCOMPARE(saved,
                     QStringLiteral(
                         "pt-BR:\n  hello: Olá\n  inbox:\n    one: 1 mensagem\n    other: \"%{count} mensagens\"\n"
                         "  \"no\": \"yes\"\n"));
            // The file just written is inspected, and the language has to be found in its top key.
            // The project's code was pt_BR with an underscore, the file has pt-BR, and that is
            // also what the inspection gives.
            FakeCallbacks callbacks;
            QCOMPARE(h.host.inspect(saved, &callbacks).value(QStringLiteral("targetLanguage")).toString(),
                     QStringLiteral("pt-BR"));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    // A new ARB file names its locale as its file name spells it, which is how the project's
    // other files are named; a name that spells no part of the language leaves the code.
    void arbNewFileLocale_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        // The language is pl-PL but the file is named app_pl, so the locale is "pl". The other
        // rows follow the same rule: zh-Hant-TW in a file app_zh_Hant gives zh_Hant, with the
        // underscore of the name.
        QTest::newRow("language only") << "/tmp/l10n/app_pl.arb"
                                       << "pl-PL"
                                       << "pl";
        QTest::newRow("language and region") << "/tmp/l10n/app_pt_BR.arb"
                                             << "pt-BR"
                                             << "pt_BR";
        QTest::newRow("script") << "/tmp/l10n/app_zh_Hant.arb"
                                << "zh-Hant-TW"
                                << "zh_Hant";
        QTest::newRow("same code") << "/tmp/l10n/app_de.arb"
                                   << "de"
                                   << "de";
        // The name has two parts in front of the language. Only the end of the name counts here,
        // "messages" must not be taken for a part of the locale.
        QTest::newRow("prefix with an underscore") << "/tmp/intl_messages_fr.arb"
                                                   << "fr-FR"
                                                   << "fr";
        QTest::newRow("a name without the language") << "/tmp/l10n/strings.arb"
                                                     << "fr-FR"
                                                     << "fr-FR";
    }
    void arbNewFileLocale()
    {
        QFETCH(QString, path);
        QFETCH(QString, language);
        QFETCH(QString, locale);
        Case c;
        c.framework = QStringLiteral("arb");
        c.format = QStringLiteral("arb");
        c.language = language;
        try {
            Harness h(c);
            // The existing text is empty, so the script has to write the locale itself. With an
            // existing file it would be there already and nothing would have to be derived from
            // the path.
            const QString saved = h.save(path, {saveItem({QStringLiteral("hello")}, QStringLiteral("Hi"))}, QString());
            QCOMPARE(QJsonDocument::fromJson(saved.toUtf8()).object().value(QStringLiteral("@@locale")).toString(),
                     locale);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void roundTrip_data()
    {
        addCaseRows([](const QJsonObject& o) { return !o.contains(QStringLiteral("errorLine")); });
    }

    // Loading reports the texts; saving them unchanged gives the file back byte for byte.
    void roundTrip()
    {
        QFETCH(int, index);
        // The case is looked up again by the index of the row; cases() gives the same array in
        // both places.
        const Case c = caseAt(cases().at(index).toObject());
        try {
            Harness h(c);
            const QString path = fixture(c.file);
            const Loaded loaded = h.loadFile(path);
            for (const ImportedError& e : loaded.errors)
                qWarning() << e.line << e.message;
            QVERIFY(loaded.errors.isEmpty());
            QVERIFY(!loaded.entries.isEmpty());

            const QJsonObject expect = c.json.value(QStringLiteral("expect")).toObject();
            // The case may name texts with their joined paths. The inner loop does not stop at the
            // first match, so a path that was loaded twice has to have the expected text both
            // times. A path that is not found prints the whole list of entries.
            for (auto it = expect.begin(); it != expect.end(); ++it) {
                bool found = false;
                for (const ImportedEntry& e : loaded.entries) {
                    if (joinPath(e.path) == it.key()) {
                        QCOMPARE(e.text, it.value().toString());
                        found = true;
                    }
                }
                QVERIFY2(found, qPrintable(it.key() + QStringLiteral(" not in\n") + describe(loaded.entries)));
            }
            const QJsonObject comments = c.json.value(QStringLiteral("comments")).toObject();
            // Comments are looked up by the same joined paths but named in a part of the case of
            // their own, so a file without comments needs no entry for them.
            for (auto it = comments.begin(); it != comments.end(); ++it) {
                bool found = false;
                for (const ImportedEntry& e : loaded.entries) {
                    if (joinPath(e.path) == it.key()) {
                        QCOMPARE(e.comment, it.value().toString());
                        found = true;
                    }
                }
                QVERIFY2(found, qPrintable(it.key()));
            }

            // The existing text is read again from the file and is not the one that was loaded,
            // although both are the same. The save gets what the program would give it: the items
            // and the present content of the file.
            const QString existing = ScriptHost::readText(path, c.encoding);
            const QString saved = h.save(path, h.itemsFor(loaded.entries), existing);
            const QByteArray original = readBytes(path);
            const QByteArray bytes = ScriptHost::encode(saved, c.encoding);
            // The comparison is made on the file's bytes after encoding, so a changed line end, a
            // lost final line feed or another spelling of an escape fails too. The message shows
            // the surroundings of the first byte that differs.
            QVERIFY2(bytes == original, qPrintable(firstDifference(original, bytes)));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void lineEnds_data()
    {
        addCaseRows([](const QJsonObject& o) { return !o.contains(QStringLiteral("errorLine")); });
    }

    // Every script reads a file whose lines end in CR LF, or in a CR alone, as the file with
    // line feeds; a save after an edit gives the lines the file's own ends again.
    void lineEnds()
    {
        QFETCH(int, index);
        const Case c = caseAt(cases().at(index).toObject());
        const QString lfPath = fixture(c.file);
        const QByteArray lf = readBytes(lfPath);
        // Line ends in UTF-16 are not single bytes; a fixture with carriage returns of its own
        // has no plain line feeds to turn into others.
        if (lf.contains('\r') || lf.startsWith("\xFF\xFE") || lf.startsWith("\xFE\xFF")
            || c.encoding.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive))
            return;
        try {
            Harness h(c);
            // The file with line feeds sets the measure: its entries, its saved text and its bytes
            // are what the copies with other line ends have to match.
            const Loaded plain = h.loadFile(lfPath);
            QVERIFY(plain.errors.isEmpty());
            QVERIFY(!plain.entries.isEmpty());
            QList<SaveItem> items = h.itemsFor(plain.entries);
            // One text is changed so that the save has something to write. An unchanged save could
            // pass by giving back the existing text as it is, with its line ends.
            items.first().text = QStringLiteral("changed");
            const QString savedLf = h.save(lfPath, items, ScriptHost::readText(lfPath, c.encoding));
            // savedFileBytes turns the saved string into the bytes for the file at that path. For
            // the copies below it is called while the file still has its old content, because the
            // line ends to use can only come from there.
            const QByteArray bytesLf = FileLoader::savedFileBytes(lfPath, savedLf, c.encoding);
            QTemporaryDir dir;
            for (const char* ends : {"\r\n", "\r"}) {
                const QString path = dir.filePath(QFileInfo(c.file).fileName());
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                // The replacement is made on a copy, since replace changes the array it is called
                // on and the bytes are needed again for the second kind of line end. The same
                // holds for the copies of bytesLf below.
                file.write(QByteArray(lf).replace("\n", ends));
                file.close();
                const Loaded loaded = h.loadFile(path);
                QVERIFY(loaded.errors.isEmpty());
                QCOMPARE(describe(loaded.entries), describe(plain.entries));
                const QString saved = h.save(path, items, ScriptHost::readText(path, c.encoding));
                // The script's text is the same for each kind of line end and has line feeds only.
                // The file's own ends come back in the next step, so a script does not have to
                // know about them.
                QCOMPARE(saved, savedLf);
                const QByteArray bytes = FileLoader::savedFileBytes(path, saved, c.encoding);
                QVERIFY2(bytes == QByteArray(bytesLf).replace("\n", ends),
                         qPrintable(firstDifference(QByteArray(bytesLf).replace("\n", ends), bytes)));
            }
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void edit_data()
    {
        addCaseRows([](const QJsonObject& o) { return o.contains(QStringLiteral("edit")); });
    }

    // Changing one text changes that text in the file and nothing else.
    void edit()
    {
        QFETCH(int, index);
        const Case c = caseAt(cases().at(index).toObject());
        // "path" is the joined path of the entry to change and "text" its new text. "raw" may be
        // given beside them: it is the text as it has to stand in the file, where escapes or
        // quotes make it differ.
        const QJsonObject edit = c.json.value(QStringLiteral("edit")).toObject();
        const QString target = edit.value(QStringLiteral("path")).toString();
        const QString newText = edit.value(QStringLiteral("text")).toString();
        try {
            Harness h(c);
            const QString path = fixture(c.file);
            const Loaded loaded = h.loadFile(path);
            QVERIFY(loaded.errors.isEmpty());
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            // Holds the position of the entry, or -1 if the path is wrong, which fails before
            // anything is saved. The items are made from the entries one by one, so the same
            // position serves for both lists.
            int at = -1;
            for (int i = 0; i < loaded.entries.size(); ++i) {
                if (joinPath(loaded.entries.at(i).path) == target)
                    at = i;
            }
            QVERIFY2(at >= 0, qPrintable(target));
            items[at].text = newText;
            const QString saved = h.save(path, items, ScriptHost::readText(path, c.encoding));

            // One contiguous change, holding the new text.
            const QString original = ScriptHost::readText(path, c.encoding);
            // Head and tail are the parts that both files share at the start and at the end; what
            // lies between is the change. For "a=cat" and "a=cart" the head is "a=ca", the tail
            // "t", nothing was removed and "r" was added.
            qsizetype head = 0;
            while (head < original.size() && head < saved.size() && original.at(head) == saved.at(head))
                ++head;
            // The tail stops at the end of the head in both files. Without that limit a repeated
            // character could be counted twice: from "aa" to "aaa" the head is 2 and the tail must
            // be 0, or the lengths of the middle parts would be negative.
            qsizetype tail = 0;
            while (tail < original.size() - head && tail < saved.size() - head
                   && original.at(original.size() - 1 - tail) == saved.at(saved.size() - 1 - tail))
                ++tail;
            const QString removed = original.mid(head, original.size() - head - tail);
            const QString added = saved.mid(head, saved.size() - head - tail);
            QVERIFY2(!removed.contains(QLatin1Char('\n')) || removed.count(QLatin1Char('\n')) <= 2,
                     qPrintable(QStringLiteral("removed: ") + removed));
            // Falls back to the new text where the case names no raw form. The raw form has to be
            // absent from the file before the edit, otherwise finding it afterwards would prove
            // nothing.
            const QString expectedRaw = edit.value(QStringLiteral("raw")).toString(newText);
            QVERIFY2(saved.contains(expectedRaw) && !original.contains(expectedRaw),
                     qPrintable(QStringLiteral("added: ") + added));
            // The added part may be longer than the raw text by what was removed and eight
            // characters more. That leaves room for quotes or the like around the text, but a save
            // that wrote other entries anew would soon go beyond it.
            QVERIFY2(added.size() <= expectedRaw.size() + 8 + removed.size(),
                     qPrintable(QStringLiteral("added: ") + added));

            // Loaded again, only that text differs.
            const Loaded again = h.loadText(saved);
            QVERIFY(again.errors.isEmpty());
            QCOMPARE(again.entries.size(), loaded.entries.size());
            for (int i = 0; i < again.entries.size(); ++i) {
                QCOMPARE(again.entries.at(i).path, loaded.entries.at(i).path);
                // The entry at the edited position has to have the new text and each other one its
                // old text, in the same order. The number of entries is compared before the loop,
                // so the index is valid in both lists.
                QCOMPARE(again.entries.at(i).text, i == at ? newText : loaded.entries.at(i).text);
            }
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void newFile_data()
    {
        addCaseRows([](const QJsonObject& o) { return !o.contains(QStringLiteral("errorLine")); });
    }

    // A file written from nothing loads back with the same texts, in saving order,
    // also when that order differs from the file's.
    void newFile()
    {
        QFETCH(int, index);
        const Case c = caseAt(cases().at(index).toObject());
        try {
            Harness h(c);
            const Loaded loaded = h.loadFile(fixture(c.file));
            QVERIFY(loaded.errors.isEmpty());
            QList<SaveItem> items = h.itemsFor(loaded.entries);
            QTemporaryDir dir;
            const QString target = dir.filePath(QFileInfo(c.file).fileName());
            // The existing text is empty, so nothing of the fixture's layout is available and the
            // script writes with its own. The target has the file's name but lies in a new
            // directory, for scripts that look at the name.
            const QString fresh = h.save(target, items, QString());
            QVERIFY(!fresh.isNull());
            const Loaded again = h.loadText(fresh);
            QVERIFY2(again.errors.isEmpty(), qPrintable(fresh));
            QCOMPARE(describe(again.entries), describe(loaded.entries));

            // Saved in reverse order into the existing file.
            std::reverse(items.begin(), items.end());
            const QString reordered = h.save(target, items, ScriptHost::readText(fixture(c.file), c.encoding));
            const Loaded third = h.loadText(reordered);
            QVERIFY(third.errors.isEmpty());
            // The entries are reversed separately, in the same way as the items, to say what the
            // file should give. The comparison therefore fails if the script keeps the file's old
            // order.
            QList<ImportedEntry> reversed = loaded.entries;
            std::reverse(reversed.begin(), reversed.end());
            QCOMPARE(describe(third.entries), describe(reversed));

            // An ID left out of the save is gone from the file.
            items.removeLast();
            // The items are already reversed, so the last one is the first entry of the fixture.
            // Leaving it out of the list is the only sign of the removal; the expected list is the
            // reversed one without its end.
            const QString fewer = h.save(target, items, ScriptHost::readText(fixture(c.file), c.encoding));
            const Loaded fourth = h.loadText(fewer);
            QCOMPARE(fourth.entries.size(), loaded.entries.size() - 1);
            QCOMPARE(describe(fourth.entries), describe(reversed.mid(0, reversed.size() - 1)));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void inspect_data()
    {
        addCaseRows([](const QJsonObject& o) { return o.contains(QStringLiteral("inspect")); });
    }

    void inspect()
    {
        QFETCH(int, index);
        const Case c = caseAt(cases().at(index).toObject());
        // Only the properties that the case names are compared; a case can therefore check the
        // format alone. The result is a map in which a missing property would read as an empty
        // string.
        const QJsonObject expected = c.json.value(QStringLiteral("inspect")).toObject();
        try {
            Harness h(c);
            FakeCallbacks callbacks;
            // Stands in for the program's guess of a language: the callbacks answer with the
            // case's "guess" and keep the samples they were given. If the case names none, the
            // answer is empty.
            callbacks.answer = expected.value(QStringLiteral("guess")).toString();
            const QVariantMap result = h.host.inspect(ScriptHost::readText(fixture(c.file), c.encoding), &callbacks);
            for (const QString& key : {QStringLiteral("format"), QStringLiteral("idType"),
                                       QStringLiteral("targetLanguage"), QStringLiteral("sourceLanguage")}) {
                if (expected.contains(key))
                    QCOMPARE(result.value(key).toString(), expected.value(key).toString());
            }
            // The guess is asked from the file's texts, not from its keys.
            if (expected.contains(QStringLiteral("sample"))) {
                QVERIFY(!callbacks.samples.isEmpty());
                QVERIFY2(callbacks.samples.first().contains(expected.value(QStringLiteral("sample")).toString()),
                         qPrintable(callbacks.samples.first()));
            }
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    /// The modules of a document reader ("json-doc", "yaml-read") and the tree merger,
    /// imported into the engine.
    static bool importDocModules(QJSEngine& engine, const QString& reader, QJSValue* doc, QJSValue* merge)
    {
        *doc = engine.importModule(fileioDir() + QStringLiteral("/common/") + reader + QStringLiteral(".mjs"));
        *merge = engine.importModule(fileioDir() + QStringLiteral("/common/tree-merge.mjs"));
        // importModule does not throw; a fault in a module comes back as an error value. Both are
        // looked at here, so a test can stop with one check before it calls a function of a
        // module.
        return !doc->isError() && !merge->isError();
    }
    static bool importJsonModules(QJSEngine& engine, QJSValue* doc, QJSValue* merge)
    {
        return importDocModules(engine, QStringLiteral("json-doc"), doc, merge);
    }
    static bool importYamlModules(QJSEngine& engine, QJSValue* yaml, QJSValue* merge)
    {
        return importDocModules(engine, QStringLiteral("yaml-read"), yaml, merge);
    }
    // The Laravel script's module itself, with its scanner and php-parser's reading.
    /// The Laravel script's fileio and its reader's scanDocument and parseWithPhpParser.
    static bool importPhpModule(QJSEngine& engine, QJSValue* php)
    {
        // The script and its reader are two modules, and the object put together here holds the
        // functions the tests use of both. The properties are the modules' own functions, so what
        // is tested is what an import runs.
        const QJSValue framework = engine.importModule(scriptPath(QStringLiteral("laravel")));
        const QJSValue reader = engine.importModule(fileioDir() + QStringLiteral("/common/php-read.mjs"));
        if (framework.isError() || reader.isError())
            return false;
        *php = engine.newObject();
        php->setProperty(QStringLiteral("fileio"), framework.property(QStringLiteral("fileio")));
        for (const char* name : {"scanDocument", "parseWithPhpParser"})
            php->setProperty(QLatin1String(name), reader.property(QLatin1String(name)));
        return true;
    }

    /// Saved texts written as "key/key=text": the paths and the texts.
    static void splitItems(const QStringList& items, QStringList* paths, QStringList* texts)
    {
        for (const QString& item : items) {
            // The first equals sign ends the path, so a text may hold further ones but a key
            // cannot. "=x" has the empty path and the text "x". Both lists grow by one per item
            // and stay in step.
            const qsizetype at = item.indexOf(u'=');
            paths->append(item.left(at));
            texts->append(item.mid(at + 1));
        }
    }

    // The items' keys cut into their segments, with their texts.
    static void splitItemSegments(const QStringList& items, QList<QStringList>* segments, QStringList* texts)
    {
        // Splitting an empty path gives one empty segment and not an empty list, so "=x" stands
        // for a text under the key "". A slash in the item always separates; keys that hold one
        // cannot be written this way.
        QStringList paths;
        splitItems(items, &paths, texts);
        for (const QString& path : std::as_const(paths))
            segments->append(path.split(QLatin1Char('/')));
    }

    // The items of a save as a script takes them, from "key/key=text".
    static QJSValue jsItems(QJSEngine& engine, const QStringList& items)
    {
        QStringList paths;
        QStringList texts;
        splitItems(items, &paths, &texts);
        // The two lists are joined in JavaScript, which is simpler than building objects property
        // by property from C++. Each item gets an empty meta object, as the script reads metadata
        // from there.
        const QJSValue make = engine.evaluate(
            QStringLiteral("(function (paths, texts) {\n"
                           "    return paths.map((p, i) => ({ segments: p.split('/'), text: texts[i], meta: {} }));\n"
                           "})"));
        return make.call({engine.toScriptValue(paths), engine.toScriptValue(texts)});
    }

    // An import reads JSON without building the document; it must find the same texts and
    // the same faults as the document does.
    void quickReadAgreesWithTheDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The texts read, joined by '|', where a row names them.
        QTest::addColumn<QString>("values");
        // The values are optional: an empty string means that the row does not name them, and the
        // test then compares only the two readings with each other.
        const auto row = [](const char* name, const char* text, bool valid, const char* values = "") {
            QTest::newRow(name) << QString::fromUtf8(text) << valid << QString::fromUtf8(values);
        };
        row("nested", "{\"a\": {\"b\": \"x\", \"e\": {}, \"n\": 1, \"t\": true}, \"c\": \"y\"}", true);
        row("lists hold no texts", "{\"l\": [{\"c\": \"in a list\"}, \"s\", []], \"k\": \"v\"}", true);
        row("escapes", "{\"k\\u00e9y\": \"v\\n\\\"q\\\"\", \"p\": \"\\ud83d\\ude00 \\/\"}", true);
        // Two objects have number-like keys in falling order. A JavaScript object would list 1
        // before 2 and 9 before 10, so a reader that put the texts into one would change their
        // order without losing any.
        row("integer-like keys keep their order",
            "{\"2\": \"two\", \"1\": \"one\", \"b\": {\"10\": \"x\", \"9\": \"y\"}}", true);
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
        row("keys that name object properties", "{\"__proto__\": \"x\", \"constructor\": {\"toString\": \"y\"}}", true);
        row("a second __proto__", "{\"__proto__\": \"x\",\n\"__proto__\": \"y\"}", false);
        // Past a few dozen keys an object's keys are looked up through an index.
        QString many = QStringLiteral("{");
        // Forty keys with a comma after each leave the object open, and the two rows close it
        // differently: with a new key, or with k3 again. The repeated key is then far from its
        // first place, where the lookup goes through the index.
        for (int i = 0; i < 40; ++i)
            many += QStringLiteral("\"k%1\": \"v\",\n").arg(i);
        QTest::newRow("many keys") << many + QStringLiteral("\"last\": \"v\"}") << true << QString();
        QTest::newRow("many keys, one twice") << many + QStringLiteral("\"k3\": \"v\"}") << false << QString();
    }

    void quickReadAgreesWithTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, values);
        ScriptHost host(scriptPath(QStringLiteral("generic-json")));
        QJSEngine& engine = host.engine();
        QJSValue doc;
        QJSValue merge;
        QVERIFY(importJsonModules(engine, &doc, &merge));
        // Both readings are brought to the same form: type and line of the root, paths, texts and
        // whether texts are nested. run turns a fault into its message and line, so files with
        // faults are compared as well. The quick reading gets an object with empty lists, which
        // parseJson fills instead of building nodes for the texts.
        const QJSValue compare = engine.evaluate(QStringLiteral(
            "(function (doc, merge, text) {\n"
            "    const isText = node => node.type === 'string';\n"
            "    function run(read) {\n"
            "        try { return read(); } catch (e) { return { error: String(e.message), line: e.line }; }\n"
            "    }\n"
            "    const full = run(() => {\n"
            "        const d = doc.parseJson(text);\n"
            "        const paths = [], values = [];\n"
            "        const object = d.root.type === 'object';\n"
            "        if (object)\n"
            "            merge.walkTexts(d.root, isText, (keys, node) => { paths.push(keys.slice()); "
            "values.push(node.value); });\n"
            "        return { type: d.root.type, line: d.root.line, paths: paths, values: values,\n"
            "                 nests: object && merge.hasNesting(d.root, isText) };\n"
            "    });\n"
            "    const quick = run(() => {\n"
            "        const d = doc.parseJson(text, { paths: [], values: [], nested: [] });\n"
            "        return { type: d.root.type, line: d.root.line, paths: d.texts.paths, values: d.texts.values,\n"
            "                 nests: d.texts.nested.length > 0 };\n"
            "    });\n"
            "    return [JSON.stringify(full), JSON.stringify(quick), full.values ? full.values.join('|') : ''];\n"
            "})"));
        const QJSValue result = compare.call({doc, merge, text});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        const QString full = result.property(0).toString();
        const QString quick = result.property(1).toString();
        QCOMPARE(quick, full);
        // Looks for the quoted word in the JSON of the result, where a fault puts it as a property
        // name. A row must therefore not use "error" as a key or a text, or it would count as a
        // fault.
        QCOMPARE(!full.contains(QLatin1String("\"error\"")), valid);
        if (!values.isEmpty())
            QCOMPARE(result.property(2).toString(), values);
    }

    // A JSON file that holds just the saved texts is written without its document; where it
    // is, the text must be what the document gives, and where anything could differ the
    // document must decide.
    static void rewriteRows()
    {
        // The last column says whether the program may write the file by itself. True asks for a
        // result, false asks that it declines; a row with false is no fault of the file but a case
        // in which the document decides.
        addRewriteColumns();
        const auto row = rewriteRow;
        const char* nested = "{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"y\"\n  },\n  \"d\": \"z\"\n}\n";
        row("unchanged", nested, {"a/b=x", "a/c=y", "d=z"}, true);
        row("one text changed", nested, {"a/b=x", "a/c=new", "d=z"}, true);
        row("a text that needs escapes", nested, {"a/b=x", "a/c=say \"hi\"\nnow\t\u2028", "d=z"}, true);
        row("four spaces", "{\n    \"a\": {\n        \"b\": \"x\"\n    }\n}", {"a/b=y"}, true);
        row("tabs", "{\n\t\"a\": \"x\",\n\t\"b\": \"y\"\n}\n", {"a=1", "b=y"}, true);
        row("compact", "{\"a\": \"x\", \"b\": {\"c\": \"y\"}}", {"a=x", "b/c=z"}, true);
        row("compact without spaces", "{\"a\":\"x\",\"b\":\"y\"}", {"a=x", "b=z"}, true);
        row("space before the colon", "{\n  \"a\" : \"x\",\n  \"b\" : \"y\"\n}", {"a=x", "b=z"}, true);
        row("escapes kept where the text stays",
            "{\n  \"k\\u00e9y\": \"v\\n\",\n  \"p\": \"\\u00e9\",\n  \"q\": \"r\"\n}",
            {"k\u00e9y=v\n", "p=\u00e9", "q=s"}, true);
        row("a file of ASCII escapes", "{\n  \"a\": \"caf\\u00e9\",\n  \"b\": \"x\"\n}", {"a=caf\u00e9", "b=\u00fcber"},
            true);
        row("escaped slashes", "{\n  \"u\": \"a\\/b\",\n  \"v\": \"x\"\n}", {"u=a/b", "v=c/d"}, true);
        row("numbers and empty objects stay", "{\n  \"n\": 1.5e3,\n  \"e\": {},\n  \"a\": \"x\",\n  \"t\": null\n}",
            {"a=y"}, true);
        row("space around the document", "\n\n{\n  \"a\": \"x\"\n}\n \n", {"a=y"}, true);
        row("an empty file object", "{}", {}, true);
        row("a dotted key saved whole", "{\n  \"a.b\": \"x\"\n}", {"a.b=y"}, true);
        row("keys that name object properties",
            "{\n  \"__proto__\": {\n    \"x\": \"1\"\n  },\n  \"constructor\": \"c\"\n}",
            {"__proto__/x=2", "constructor=c"}, true);
        // The key of the file is "a.b" as a whole, and the saved path has two segments. The
        // document can bring the two together; comparing segments with keys one by one cannot, so
        // the program declines.
        row("a dotted key saved split", "{\n  \"a.b\": \"x\"\n}", {"a/b=y"}, false);
        row("a text where the file holds a group", nested, {"a=x", "d=z"}, false);
        row("a number where a text is saved", "{\n  \"a\": 1\n}", {"a=x"}, false);
        row("a list", "{\n  \"l\": [1, 2],\n  \"a\": \"x\"\n}", {"a=x"}, false);
        row("an empty object broken over lines", "{\n  \"e\": {\n  },\n  \"a\": \"x\"\n}", {"a=x"}, false);
        // The second entry is indented by three spaces and the first by two. A writer that indents
        // evenly would change that line although no text in it changed, so the result would not be
        // the document's.
        row("indentation the writer changes", "{\n  \"a\": \"x\",\n   \"b\": \"y\"\n}", {"a=x", "b=y"}, false);
        row("separators that differ", "{\n  \"a\": \"x\",\n  \"b\":\"y\"\n}", {"a=x", "b=y"}, false);
        row("a line break after the colon", "{\n  \"a\":\n    \"x\"\n}", {"a=x"}, false);
        // This row is made without the helper, because the helper's decoding from UTF-8 would drop
        // the mark and test an ordinary file.
        QTest::newRow("a byte order mark")
            << QChar(0xFEFF) + QStringLiteral("{\n  \"a\": \"x\"\n}") << QStringList{"a=x"} << false;
        row("a top-level list", "[\"x\"]", {}, false);
        // Files the document refuses: the document must say why.
        row("an object key twice", "{\n  \"a\": {\n    \"x\": \"1\"\n  },\n  \"a\": {\n    \"y\": \"2\"\n  }\n}",
            {"a/x=1", "a/y=2"}, false);
        row("a bad escape", "{\n  \"a\": \"\\q\"\n}", {"a=x"}, false);
        // The program has each line separator of a text as a line feed: a text that stayed
        // keeps the file's own characters.
        row("line separators in texts that stayed",
            "{\n  \"a\": \"x\u2028y\",\n  \"b\": \"p\\u2029q\",\n  \"c\": \"z\"\n}", {"a=x\ny", "b=p\nq", "c=new"},
            true);
        row("a trailing comma", "{\n  \"a\": \"x\",\n}", {"a=x"}, false);
        row("garbage after the end", "{\n  \"a\": \"x\"\n}\nx", {"a=x"}, false);
        // Past a few dozen object keys they are looked up through an index.
        QString many = QStringLiteral("{\n");
        // The forty saved items follow the objects in the file. The second row opens k3 again with
        // another key: the item for it matches, and only the repeated object key is a reason to
        // decline.
        QStringList manyItems;
        for (int i = 0; i < 40; ++i) {
            many += QStringLiteral("  \"k%1\": {\n    \"t\": \"v\"\n  },\n").arg(i);
            manyItems << QStringLiteral("k%1/t=v").arg(i);
        }
        QTest::newRow("many objects") << many + QStringLiteral("  \"last\": \"v\"\n}")
                                      << (manyItems + QStringList{"last=w"}) << true;
        QTest::newRow("many objects, one twice") << many + QStringLiteral("  \"k3\": {\n    \"u\": \"v\"\n  }\n}")
                                                 << (manyItems + QStringList{"k3/u=v"}) << false;
    }

    // A file that holds just the saved texts in the writer's layout, but in another order than
    // the saved one (a file from another tool), is put in the saved order without its document:
    // the same text as the document's, or none where the document must decide.
    static void reorderRows()
    {
        addRewriteColumns();
        const auto row = rewriteRow;
        const char* nested = "{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"y\"\n  },\n  \"d\": \"z\"\n}\n";
        row("the file's own order", nested, {"a/b=x", "a/c=y", "d=z"}, true);
        row("reversed", nested, {"d=z", "a/c=y", "a/b=x"}, true);
        // The saved order leaves the object a, goes to d and comes back to a. The file cannot hold
        // a in two places, so both writers have to settle on the same place for the object.
        row("an object between the texts of another", nested, {"a/b=x", "d=z", "a/c=y"}, true);
        row("texts changed, one that needs escapes", nested, {"d=new", "a/c=say \"hi\"\n\u00e9", "a/b=x"}, true);
        row("escapes kept where the text stays", "{\n  \"q\": \"r\",\n  \"k\\u00e9y\": \"v\\n\"\n}",
            {"k\u00e9y=v\n", "q=s"}, true);
        row("a file of ASCII escapes", "{\n  \"b\": \"x\",\n  \"a\": \"caf\\u00e9\"\n}", {"a=caf\u00e9", "b=\u00fcber"},
            true);
        // Indentation by tabs and the blank before the colon are the file's own style. Entries
        // that move take it along, and the nested one is moved with its object.
        row("tabs and space before the colon", "{\n\t\"b\" : {\n\t\t\"c\" : \"y\"\n\t},\n\t\"a\" : \"x\"\n}",
            {"a=x", "b/c=z"}, true);
        row("compact without spaces", "{\"b\":\"y\",\"a\":{\"c\":\"x\"}}", {"a/c=x", "b=z"}, true);
        row("space around the document", "\n{\n  \"b\": \"y\",\n  \"a\": \"x\"\n}\n \n", {"a=x", "b=y"}, true);
        row("keys that name object properties",
            "{\n  \"constructor\": \"c\",\n  \"__proto__\": {\n    \"x\": \"1\"\n  }\n}",
            {"__proto__/x=2", "constructor=c"}, true);
        // A moved entry would get other blanks than it had: the document's.
        row("compact with spaces", "{\"b\": \"y\", \"a\": \"x\"}", {"a=x", "b=y"}, false);
        row("a new text", nested, {"d=z", "a/b=x", "a/c=y", "e=new"}, false);
        row("a text no longer saved", nested, {"d=z", "a/b=x"}, false);
        row("a text saved twice", nested, {"d=z", "a/b=x", "a/c=y", "d=z"}, false);
        row("a text where the file holds a group", nested, {"d=z", "a=x"}, false);
        row("a text below a text", nested, {"d/e=z", "a/b=x", "a/c=y"}, false);
        row("a dotted key saved split", "{\n  \"b\": \"y\",\n  \"a.b\": \"x\"\n}", {"a/b=x", "b=y"}, false);
        row("a number", "{\n  \"b\": \"y\",\n  \"n\": 1,\n  \"a\": \"x\"\n}", {"a=x", "b=y"}, false);
        row("a list", "{\n  \"b\": \"y\",\n  \"l\": [1],\n  \"a\": \"x\"\n}", {"a=x", "b=y"}, false);
        row("an empty object", "{\n  \"b\": \"y\",\n  \"e\": {},\n  \"a\": \"x\"\n}", {"a=x", "b=y"}, false);
        row("indentation the writer changes", "{\n  \"b\": \"y\",\n   \"a\": \"x\"\n}", {"a=x", "b=y"}, false);
        row("an object key twice", "{\n  \"a\": {\n    \"x\": \"1\"\n  },\n  \"a\": {\n    \"y\": \"2\"\n  }\n}",
            {"a/y=2", "a/x=1"}, false);
        row("a text key twice, escaped once", "{\n  \"a\": \"1\",\n  \"\\u0061\": \"2\"\n}", {"a=1", "a=2"}, false);
        row("line separators in texts that stayed",
            "{\n  \"a\": \"x\u2028y\",\n  \"b\": \"p\\u2029q\",\n  \"c\": \"z\"\n}", {"c=new", "b=p\nq", "a=x\ny"},
            true);
        // Past a few dozen keys an object's keys are looked up through an index.
        QString many = QStringLiteral("{\n");
        QStringList manyItems;
        // Each object adds its two texts at the front of the list, t first and then u. The list
        // thus ends up reversed both ways: it starts with k39/u, k39/t, k38/u.
        for (int i = 0; i < 40; ++i) {
            many += QStringLiteral("  \"k%1\": {\n    \"t\": \"v\",\n    \"u\": \"w\"\n  },\n").arg(i);
            manyItems.prepend(QStringLiteral("k%1/t=v").arg(i));
            manyItems.prepend(QStringLiteral("k%1/u=w").arg(i));
        }
        QTest::newRow("many objects, reversed")
            << many + QStringLiteral("  \"last\": \"v\"\n}") << (QStringList{"last=x"} + manyItems) << true;
        QTest::newRow("many objects, one twice") << many + QStringLiteral("  \"k3\": {\n    \"z\": \"v\"\n  }\n}")
                                                 << (QStringList{"k3/z=v"} + manyItems) << false;
    }

    // A save in alphabetical order puts a file of another order in that order; one in the
    // file's own order gives the file back. The program's reorder and the document agree.
    void reorderWritesTheSavedOrder_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expected");
        const QString file =
            QStringLiteral("{\n  \"z\": {\n    \"b\": \"1\",\n    \"a\": \"2\"\n  },\n  \"m\": \"3\"\n}\n");
        // Sorted by key, m comes before the object z, and within z the text a before b. The object
        // moves as a whole and its own entries change places too, each with the indentation of its
        // depth.
        QTest::newRow("alphabetically") << QStringList{
            "m=3", "z/a=2",
            "z/b=1"} << QStringLiteral("{\n  \"m\": \"3\",\n  \"z\": {\n    \"a\": \"2\",\n    \"b\": \"1\"\n  }\n}\n");
        QTest::newRow("keep_original") << QStringList{"z/b=1", "z/a=2", "m=3"} << file;
    }

    void reorderWritesTheSavedOrder()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, expected);
        const QString file =
            QStringLiteral("{\n  \"z\": {\n    \"b\": \"1\",\n    \"a\": \"2\"\n  },\n  \"m\": \"3\"\n}\n");
        ScriptHost host(scriptPath(QStringLiteral("i18next")));
        QList<QStringList> paths;
        QStringList texts;
        splitItemSegments(items, &paths, &texts);
        // Each SavedText holds pointers to a path and a text of the two lists, not copies. The
        // lists have to stay unchanged as long as these are used, which is why they are filled
        // completely before.
        std::vector<PlainJson::SavedText> saved;
        for (qsizetype i = 0; i < paths.size(); ++i)
            saved.push_back({&paths.at(i), &texts.at(i)});
        // The program's reorder and the script's save are both compared with the text of the row.
        // Comparing them only with each other would not show a mistake that both make.
        QCOMPARE(PlainJson::reorderTexts(file, saved), expected);
        QCOMPARE(documentSave(host, file, paths, texts), expected);
    }

    // Laravel PHP files that hold only what translation files hold are read by a scanner of
    // the script's own instead of php-parser. Where the scanner reads a file, its document must
    // be php-parser's in every field (each slice of source text around the entries, each
    // decoded string); anything else it must leave to php-parser, errors included. An import
    // that reads a file without its document gets the texts the document holds, in its order.
    void phpScannerAgreesWithTheParser_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scanned");
        const auto row = [](const char* name, const char* text, bool scanned) {
            QTest::newRow(name) << QString::fromUtf8(text) << scanned;
        };
        row("short form", "<?php\n\nreturn [\n    'a' => 'x',\n    'b' => 'y',\n];\n", true);
        row("long form, nested, no trailing commas",
            "<?php\nreturn array(\n    'menu' => array(\n        'file' => 'Datei',\n        'quit' => 'Beenden'\n"
            "    ),\n    'title' => [ 'x' => 'y' ]\n);\n",
            true);
        row("comments in every position",
            "<?php\n"
            "/**\n"
            " * Messages.\n"
            " */\n"
            "// before the return\n"
            "return /* before the array */ [ // after the opening\n"
            "    # a hash comment\n"
            "    'a' /* after a key */ => /* before a value */ 'x', // after an item\n"
            "    /** a doc comment */\n"
            "    'b' => 'y' /* before the comma */ , /* after the comma */ /* and another */\n"
            "    'c' => [ /* only a comment */ ],\n"
            "    'd' => array /* before the parenthesis */ ( 'e' => 'f' ) # after a nested array\n"
            "    , 'g' => 'h' /* over\n"
            "    lines */ , 'i' => 'j' /**/\n"
            "    // before the closing\n"
            "]; // after the statement\n"
            "/* at the end */\n",
            true);
        row("escapes in single quotes",
            "<?php return ['it\\'s' => 'a\\\\b', 'c' => 'no \\n escape', 'd' => '\\\\\\'', 'e' => 'back\\\\'];", true);
        row("escapes in double quotes",
            "<?php return [\n"
            "    \"q\\\"uote\" => \"tab\\there\\nline\\r\\v\\f\\e\",\n"
            "    \"hex\" => \"\\x41\\x4g\\X7e\\x\",\n"
            "    \"octal\" => \"\\101\\0\\8\\777\",\n"
            "    \"unicode\" => \"\\u{e9}\\u{1F600}\\u{}\\u41\",\n"
            "    \"kept\" => \"\\q\\\\\\{}\",\n"
            "];\n",
            true);
        row("concatenation",
            "<?php return [\n"
            "    'a' => 'one ' . 'two' . \"three\\n\",\n"
            "    'b' . \"c\" => 'x',\n"
            "    'd' => 'x' /* c */ . // c\n"
            "        'y',\n"
            "];\n",
            true);
        row("integer keys and items without keys",
            "<?php return [0 => 'zero', 12 => 'twelve', 007 => 'seven', 'list' => ['x', 'y' . 'z'], 'n'];", true);
        row("values that are no texts",
            "<?php return ['n' => 42, 't' => true, 'f' => FALSE, 'z' => null, 'e' => [], 'l' => array( )];", true);
        // Items without keys make a list, and what lies below a list is no translation: neither x
        // nor y nor z is handed on. Only 'f' has a key at each level, so the callback has to get w
        // alone.
        row("arrays without keys, whose texts are no translations",
            "<?php return [['a' => 'x'], 'b' => ['c' => 'y', array('d' => ['e' => 'z'])], 'f' => 'w'];", true);
        row("empty", "<?php return [];", true);
        row("declare", "<?php\ndeclare(strict_types=1);\n\nreturn [\n    'a' => 'x',\n];\n", true);
        row("no semicolon at the end", "<?php return ['a' => 'x']", true);
        row("tabs and CR LF", "<?php\r\nreturn [\r\n\t'a' => 'x', // c\r\n\t'b' => 'y'\r\n];\r\n", true);
        row("upper-case array and double-quoted keys", "<?php return ARRAY(\"a\" => \"x\", \"b\" => [ ]);", true);
        row("first item on the opening line", "<?php return ['a' => 'x',\n  'b' => ['c' => 'y',\n      'd' => 'z']];",
            true);

        row("interpolation", "<?php return ['a' => \"Hello $name\"];", false);
        row("interpolation in braces", "<?php return ['a' => \"Hello {$user->name}\"];", false);
        // In PHP an escaped dollar is ordinary text and the value would be "costs $5". The scanner
        // is still expected to hand this file over, as it does with the other strings that have a
        // dollar in double quotes.
        row("an escaped dollar", "<?php return ['a' => \"costs \\$5\"];", false);
        row("a code point beyond Unicode", "<?php return ['a' => \"\\u{110000}\"];", false);
        row("heredoc", "<?php return [\n    'a' => <<<EOT\n    Text\n    EOT,\n];\n", false);
        row("nowdoc", "<?php return [\n    'a' => <<<'EOT'\n    Text\n    EOT,\n];\n", false);
        row("spread", "<?php return [...$other, 'a' => 'x'];", false);
        row("by reference", "<?php return ['a' => &$x];", false);
        row("a function call", "<?php return ['a' => __('x')];", false);
        row("a constant", "<?php return ['a' => PHP_EOL];", false);
        row("a negative number", "<?php return ['a' => -1];", false);
        row("a parenthesised value", "<?php return ['a' => ('x')];", false);
        row("a class constant key", "<?php return [Foo::BAR => 'x'];", false);
        row("an empty item", "<?php return ['a' => 'x', , 'b' => 'y'];", false);
        // The comment between array and its parenthesis holds a parenthesis itself. Finding the
        // opening one by a plain search would stop inside the comment, so the scanner leaves this
        // to the parser.
        row("a parenthesis in a comment before array's", "<?php return array /* ( */ ('a' => 'x');", false);
        row("a closing tag", "<?php return ['a' => 'x'];\n?>\n", false);
        row("a closing tag in a line comment", "<?php return [\n    'a' => 'x', // ?> ends PHP\n];\n", false);
        row("an attribute", "<?php return [\n    #[Attr]\n    'a' => 'x',\n];\n", false);
        row("text before the opening tag", " <?php return ['a' => 'x'];", false);
        row("statements before the return", "<?php\n$x = 1;\nreturn ['a' => 'x'];\n", false);
        row("statements after the return", "<?php\nreturn ['a' => 'x'];\nreturn ['b' => 'y'];\n", false);
        row("no return", "<?php\n$lang = ['a' => 'x'];\n", false);
        row("a missing comma", "<?php\nreturn [\n    'a' => 'x'\n    'b' => 'y'\n];\n", false);
        row("a string without end", "<?php\nreturn [\n    'a' => 'x,\n];\n", false);
        row("a comment without end", "<?php\nreturn ['a' => 'x']; /* open", false);
    }

    void phpScannerAgreesWithTheParser()
    {
        QFETCH(QString, text);
        QFETCH(bool, scanned);
        ScriptHost host(scriptPath(QStringLiteral("laravel")));
        QJSEngine& engine = host.engine();
        QJSValue php;
        QVERIFY(importPhpModule(engine, &php));
        // scanDocument runs twice: without a callback it gives a document or null, with one it
        // hands on the texts and returns true if it got through. The walk over the first result
        // says what the second should have sent, with the keys joined by a slash.
        const QJSValue compare = engine.evaluate(QStringLiteral(
            "(function (php, text) {\n"
            "    let parsed;\n"
            "    try { parsed = JSON.stringify(php.parseWithPhpParser(text)); }\n"
            "    catch (e) { parsed = 'error: ' + e.message; }\n"
            "    const doc = php.scanDocument(text);\n"
            "    const walked = [], sent = [];\n"
            "    (function walk(obj, keys) {\n"
            "        for (const e of obj.entries) {\n"
            "            if (e.value.type === 'string') walked.push(keys.concat([e.key]).join('/') + '=' + "
            "e.value.value);\n"
            "            else if (e.value.type === 'object') walk(e.value, keys.concat([e.key]));\n"
            "        }\n"
            "    })(doc ? doc.root : { entries: [] }, []);\n"
            "    const read = php.scanDocument(text, (keys, t) => sent.push(keys.join('/') + '=' + t));\n"
            "    return [doc === null ? null : JSON.stringify(doc), parsed, read === true, walked.join('|'), "
            "sent.join('|')];\n"
            "})"));
        const QJSValue result = compare.call({php, text});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(!result.property(0).isNull(), scanned);
        QCOMPARE(result.property(2).toBool(), scanned);
        if (scanned) {
            // The documents are compared only where the scanner gave one. In the other rows the
            // second value may be php-parser's document or its error, and neither is checked.
            QCOMPARE(result.property(0).toString(), result.property(1).toString());
            QCOMPARE(result.property(4).toString(), result.property(3).toString());
        }
    }

    // An import hands on the texts as the scanner reads them; where it gives up partway,
    // php-parser reads the file and nothing goes on twice.
    void phpImportOfAFileTheScannerGivesUpOn()
    {
        Case c;
        c.framework = QStringLiteral("laravel");
        c.format = QStringLiteral("php-tree");
        c.encoding = QStringLiteral("UTF-8");
        try {
            Harness h(c);
            // The scanner meets the interpolated string after it has read a and b/c. The expected
            // list has these two once each, goes on with e behind the break, and leaves d out,
            // because a string with a variable is no fixed text.
            const Loaded loaded = h.loadText(
                QStringLiteral("<?php return ['a' => 'x', 'b' => ['c' => 'y'], 'd' => \"Hi $name\", 'e' => 'z'];"));
            QVERIFY(loaded.errors.isEmpty());
            QCOMPARE(describe(loaded.entries), QStringLiteral("a = x\nb/c = y\ne = z"));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    // A comma after a comment or on the next line belongs to the next entry's lead; a save
    // writes one comma between two entries whatever it keeps, drops or moves, and an unchanged
    // save gives back the same text.
    void phpCommasBetweenEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* text, const QStringList& items, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(text) << items << QString::fromUtf8(expected);
        };
        // The comma stands at the start of the line of 'b', before its key. Saved unchanged the
        // file comes back as it is; when the order changes or 'a' is dropped, the comma cannot
        // lead the first entry and the file gets commas at the ends of the lines.
        const char* nextLine = "<?php\nreturn [\n    'a' => 'x'\n    ,'b' => 'y',\n];\n";
        row("after a comment", "<?php\nreturn ['a' => 'x' /* c */, 'b' => 'y'];\n", {"a=x", "b=y"},
            "<?php\nreturn ['a' => 'x' /* c */, 'b' => 'y'];\n");
        row("after a line comment", "<?php\nreturn [\n    'a' => 'x' // c\n    , 'b' => 'y'\n];\n", {"a=x", "b=y"},
            "<?php\nreturn [\n    'a' => 'x' // c\n    , 'b' => 'y'\n];\n");
        row("on the next line, unchanged", nextLine, {"a=x", "b=y"}, nextLine);
        row("on the next line, entries swapped", nextLine, {"b=y", "a=x"},
            "<?php\nreturn [\n    'b' => 'y',\n    'a' => 'x',\n];\n");
        row("the entry before it dropped", nextLine, {"b=y"}, "<?php\nreturn [\n    'b' => 'y',\n];\n");
        // A third entry has to go between "// c" and the lone comma. The comma that 'b' now needs
        // comes before the comment, the one in the closing part stays and follows 'c'. Two commas
        // in a row would be a fault in PHP.
        row("in the closing, a text added", "<?php\nreturn [\n    'a' => 'x'\n    ,'b' => 'y' // c\n    ,\n];\n",
            {"a=x", "b=y", "c=z"},
            "<?php\nreturn [\n    'a' => 'x'\n    ,'b' => 'y', // c\n    'c' => 'z'\n    ,\n];\n");
    }

    void phpCommasBetweenEntries()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QString, expected);
        ScriptHost host(scriptPath(QStringLiteral("laravel")));
        QJSEngine& engine = host.engine();
        QJSValue php;
        QVERIFY(importPhpModule(engine, &php));
        // The last argument is the existing source and 'x' a path that no file has. The written
        // source is parsed in the same call, because a doubled or missing comma is exactly what
        // php-parser refuses.
        const QJSValue save = engine.evaluate(
            QStringLiteral("(function (php, text, items) {\n"
                           "    const saved = php.fileio.saveFile('x', { format: 'php-tree' }, 'de', items, text);\n"
                           "    let parsed = 'parses';\n"
                           "    try { php.parseWithPhpParser(saved); } catch (e) { parsed = 'error: ' + e.message; }\n"
                           "    return [saved, parsed];\n"
                           "})"));
        const QJSValue result = save.call({php, QJSValue(text), jsItems(engine, items)});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.property(0).toString(), expected);
        QCOMPARE(result.property(1).toString(), QStringLiteral("parses"));
    }

    // Keys are looked up by name in objects without prototype: a key that names an object's
    // own machinery is a key like any other.
    void keysThatNameObjectProperties()
    {
        Case c;
        c.framework = QStringLiteral("generic-json");
        c.format = QStringLiteral("nested-json");
        c.language = QStringLiteral("de");
        try {
            Harness h(c);
            const QString existing =
                QStringLiteral("{\n  \"__proto__\": \"a\",\n  \"constructor\": {\n    \"toString\": \"b\"\n  }\n}\n");
            const Loaded loaded = h.loadText(existing);
            QVERIFY(loaded.errors.isEmpty());
            QCOMPARE(describe(loaded.entries), QStringLiteral("__proto__ = a\nconstructor/toString = b"));
            const QString saved =
                h.save(QStringLiteral("de.json"),
                       {saveItem({QStringLiteral("__proto__")}, QStringLiteral("A")),
                        saveItem({QStringLiteral("constructor"), QStringLiteral("toString")}, QStringLiteral("b")),
                        saveItem({QStringLiteral("constructor"), QStringLiteral("valueOf")}, QStringLiteral("c"))},
                       existing);
            // The new key valueOf is the real test of the lookup: in an ordinary object it is
            // found as an inherited function, and the merger would take it for an entry that is
            // already there. The change of "__proto__" would be lost in such an object altogether.
            QCOMPARE(saved,
                     QStringLiteral("{\n  \"__proto__\": \"A\",\n  \"constructor\": {\n    \"toString\": \"b\",\n"
                                    "    \"valueOf\": \"c\"\n  }\n}\n"));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    // The merger first walks down one key per segment, starting from the object of the text
    // before where the two share it; what it finds so must be what its search finds.
    void descentFindsWhatTheSearchFinds_data()
    {
        QTest::addColumn<QString>("file");
        // Each item: its segments joined by '/', '=', its text; items separated by ';'.
        QTest::addColumn<QString>("items");
        // The third item leaves the object b and the fourth returns to it with a new key. The walk
        // cannot go on from the item before it there and has to find its way again from the object
        // both share.
        QTest::newRow("nested, in order") << "{\"a\": {\"b\": {\"c\": \"1\", \"d\": \"2\"}, \"e\": \"3\"}}"
                                          << "a/b/c=1;a/b/d=X;a/e=3;a/b/f=new";
        QTest::newRow("dotted and nested keys side by side")
            << "{\"a.b\": \"1\", \"a\": {\"b\": \"2\", \"c\": \"3\"}, \"x\": {\"y.z\": \"4\"}}"
            << "a/b=A;a/c=C;a.b=D;x/y/z=Z;x/y.z=W";
        // The items go against the file on purpose: a text below a text (h/k), an empty and then a
        // filled text for a group (i/j), and a return to g after other groups. Where a put is
        // refused, the message is part of what is compared.
        QTest::newRow("a text where a group is, and back")
            << "{\"g\": {\"k\": \"1\"}, \"h\": \"2\", \"i\": {\"j\": {\"k\": \"3\"}}}"
            << "g/k=1;h/k=X;h=2;i/j/k=3;i/j=;i/j=Y;i/q/k=4;g/k=5";
        QTest::newRow("the same prefix under other parents")
            << "{\"p\": {\"q\": {\"r\": \"1\"}}, \"s\": {\"q\": {\"r\": \"2\"}}}"
            << "p/q/r=1;s/q/r=2;p/q/t=3;s/q/r=4;p/q/r=5";
    }

    void descentFindsWhatTheSearchFinds()
    {
        QFETCH(QString, file);
        QFETCH(QString, items);
        // A plain engine is enough, since the modules are imported by path and no framework script
        // takes part.
        QJSEngine engine;
        QJSValue doc;
        QJSValue merge;
        QVERIFY(importJsonModules(engine, &doc, &merge));
        // SearchOnly replaces the walk by one that finds nothing, so each item goes through the
        // search. Both mergers get the same file, options and items, and the result holds the
        // errors in order and then the written file. The walk may thus save time but must not lead
        // to another result.
        const QJSValue run = engine.evaluate(QStringLiteral(
            "(function (doc, merge, text, list, searchOnly) {\n"
            "    class SearchOnly extends merge.TreeMerger { descend() { return null; } }\n"
            "    const d = doc.parseJson(text);\n"
            "    const options = { delimiter: '.', nestNew: true, isText: n => n.type === 'string',\n"
            "        textOf: n => n.value, makeText: t => doc.stringNode(t, d.style), makeObject: doc.objectNode,\n"
            "        makeEntry: (k, v) => doc.entry(k, v, d.style) };\n"
            "    const m = searchOnly ? new SearchOnly(d.root, options) : new merge.TreeMerger(d.root, options);\n"
            "    const out = [];\n"
            "    for (const item of list.split(';')) {\n"
            "        const [path, value] = item.split('=');\n"
            "        try { m.put(path.split('/'), value); } catch (e) { out.push('error ' + e.message); }\n"
            "    }\n"
            "    m.finish();\n"
            "    out.push(doc.serialize(d.root, d.style));\n"
            "    return out.join('\\n');\n"
            "})"));
        // Each call parses the file again, because a merger changes the document it is given.
        // Sharing one would let the second run start from the first one's result.
        const QJSValue descending = run.call({doc, merge, file, items, false});
        const QJSValue searching = run.call({doc, merge, file, items, true});
        QVERIFY2(!descending.isError(), qPrintable(descending.toString()));
        QVERIFY2(!searching.isError(), qPrintable(searching.toString()));
        QCOMPARE(descending.toString(), searching.toString());
    }

    // Without a format the import tells it from the file, as inspecting the file does.
    void importTellsTheFormatAsInspectionDoes_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::newRow("nested") << "generic-json"
                                << "{\"a\": {\"b\": \"x\"}}"
                                << "nested-json";
        QTest::newRow("dotted keys") << "generic-json"
                                     << "{\"a.b\": \"x\", \"c\": \"y\"}"
                                     << "nested-json";
        QTest::newRow("texts as keys") << "generic-json"
                                       << "{\"Hello world.\": \"Hallo Welt.\"}"
                                       << "flat-json";
        QTest::newRow("react") << "react-json"
                               << "{\"Save file\": \"Datei speichern\"}" << QString();
    }

    void importTellsTheFormatAsInspectionDoes()
    {
        QFETCH(QString, framework);
        QFETCH(QString, text);
        QFETCH(QString, format);
        try {
            ScriptHost host(scriptPath(framework));
            FakeCallbacks callbacks;
            const QString inspected = host.inspect(text, &callbacks).value(QStringLiteral("format")).toString();
            // A row without a format asks only that both ways agree; the other rows also name the
            // format to be found. With agreement alone, a mistake that both make would pass.
            if (!format.isEmpty())
                QCOMPARE(inspected, format);
            RecordingImporter importer(QStringLiteral("de"), false);
            // The format is an empty string, which makes the script look for it in the text. The
            // importer is told the format that was found, and this has to be the one the
            // inspection gave.
            host.importData(text, QString(), importer.object());
            QCOMPARE(importer.fileFormat, inspected);
            QVERIFY(!importer.entries.isEmpty());
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void malformed_data()
    {
        addCaseRows([](const QJsonObject& o) { return o.contains(QStringLiteral("errorLine")); });
    }

    // A syntax error is reported with its line, through the importer or as a failure.
    void malformed()
    {
        QFETCH(int, index);
        const Case c = caseAt(cases().at(index).toObject());
        const int line = c.json.value(QStringLiteral("errorLine")).toInt();
        // Declared outside the try blocks because three of them use it. A failure to load the
        // script is handled apart, so that it is not taken for the syntax error that the test
        // waits for.
        std::unique_ptr<Harness> h;
        try {
            h.reset(new Harness(c));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
        try {
            const Loaded loaded = h->loadFile(fixture(c.file));
            // The script may report the fault through the importer and return normally, or throw
            // it; the catch block below checks the line in the second case. A script that does
            // neither ends here, because there is no error in the list.
            QVERIFY2(!loaded.errors.isEmpty(), qPrintable(describe(loaded.entries)));
            QCOMPARE(loaded.errors.first().line, line);
            QVERIFY(!loaded.errors.first().message.isEmpty());
        } catch (const ScriptFailure& f) {
            QCOMPARE(f.line, line);
        }
        // Inspecting it says nothing rather than failing.
        try {
            FakeCallbacks callbacks;
            const QVariantMap result = h->host.inspect(ScriptHost::readText(fixture(c.file), c.encoding), &callbacks);
            QVERIFY(result.value(QStringLiteral("format")).toString().isEmpty());
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
        // Saving over a file that cannot be read fails instead of losing its content.
        try {
            // The broken text is the existing file of this save. The script has to read it to keep
            // what it does not own, and cannot; writing only the one item would throw away the
            // rest, so an exception is the expected result.
            const QString text = ScriptHost::readText(fixture(c.file), c.encoding);
            SaveItem item;
            item.segments = QStringList{QStringLiteral("x")};
            item.text = QStringLiteral("y");
            h->save(fixture(c.file), {item}, text);
            QFAIL("saving over a broken file succeeded");
        } catch (const ScriptFailure& f) {
            QVERIFY(!f.message.isEmpty());
        }
    }

    /// What the script's import reports for the file in the format, and what the program's
    /// own reading of such files reports (nothing where it leaves the file to the script).
    static void readBothWays(ScriptHost& host, const QString& text, const QString& format, QStringList* script,
                             QStringList* own, bool* read)
    {
        BatchRecorder scriptRecorder;
        try {
            host.importData(text, format, &scriptRecorder);
        } catch (const ScriptFailure& f) {
            scriptRecorder.calls.append(QStringLiteral("failed: ") + f.toString());
        }
        *script = scriptRecorder.calls;
        // The script tells the program by this property that its files may be read without it,
        // with its delimiter and the names of its formats. A framework can lack one of the
        // formats, and the property is then no string.
        const QJSValue plain = host.fileio().property(QStringLiteral("plainJson"));
        const auto name = [&plain](const char* property) {
            const QJSValue value = plain.property(QLatin1String(property));
            return value.isString() ? value.toString() : QString();
        };
        // splits(format) says whether the keys are cut at the delimiter for the given format, and
        // the program's reader needs this from the framework's data. The recorder gets only
        // batches here, so if the script reported a format or a single text, the two lists would
        // differ.
        const PlainJson::Framework framework{name("delimiter"), name("nestedFormat"), name("flatFormat")};
        BatchRecorder ownRecorder;
        *read =
            PlainJson::readTexts(text, framework.delimiter, framework.splits(format),
                                 [&ownRecorder](const PlainJson::ImportBatch& batch) { ownRecorder.record(batch); });
        // A file the program leaves to the script gets nothing from it.
        QVERIFY(*read || ownRecorder.calls.isEmpty());
        *own = ownRecorder.calls;
    }

    // Files of a known format that hold nothing unusual are read by the program without the
    // script: it must report what the script reports, batch by batch, and leave everything
    // else (lists, faults) to the script.
    void plainReadAgreesWithTheScript_data()
    {
        // Takes over the columns and rows of the other comparison. Only the text is used by this
        // test, which is why the rows added below fill the other two columns with fixed values.
        quickReadAgreesWithTheDocument_data();
        const auto row = [](const char* name, const QString& text) {
            QTest::newRow(name) << text << true << QString();
        };
        row("dotted keys, nested", QStringLiteral("{\"a.b\": {\"c\": \"x\", \"d.e\": \"y\"}, \"f\": \"z\"}"));
        row("keys that split into empty segments", QStringLiteral("{\"a.\": \"x\", \".b\": {\"c..d\": \"y\"}}"));
        row("escaped keys and texts", QStringLiteral("{\"\\u0061\\\"\": {\"\\/\": \"\\b\\f\\r\\t\\u00E9\\u2028\"}}"));
        row("a lone surrogate", QStringLiteral("{\"a\": \"\\ud800x\", \"b\": \"\\udc00\"}"));
        row("a key on each line",
            QStringLiteral("\n\n{\r\n  \"a\": \"x\",\n\n  \"b\"\n:\n\"y\",\n  \"c\": {\n    \"d\": \"z\"\n  }\n}\n\n"));
        row("scalars",
            QStringLiteral("{\"a\": -0, \"b\": 1.5e+3, \"c\": 2E5, \"d\": false, \"e\": null, \"f\": \"x\"}"));
        row("a number with a bare point", QStringLiteral("{\"a\": 1., \"b\": \"x\"}"));
        row("a number with a bare exponent", QStringLiteral("{\"a\": 1e, \"b\": \"x\"}"));
        row("a leading zero", QStringLiteral("{\"a\": 01, \"b\": \"x\"}"));
        row("an empty key", QStringLiteral("{\"\": \"x\", \"a\": {\"\": \"y\"}}"));
        row("a byte order mark", QChar(0xFEFF) + QStringLiteral("{\"a\": \"x\"}"));
        row("unterminated escape", QStringLiteral("{\"a\": \"x\\"));
        row("short unicode escape", QStringLiteral("{\"a\": \"\\u12\"}"));
        row("a unicode escape with a letter past f", QStringLiteral("{\"a\": \"\\u00g1\"}"));
        row("a control character in a key", QStringLiteral("{\"a\x01\": \"x\"}"));
        row("nothing after the colon", QStringLiteral("{\"a\": "));
        // The innermost object is left open, and each round puts another one around it and closes
        // the one inside. With 199 rounds there are 200 objects, one of them still open, and the
        // row adds its brace. The next row has 201 levels.
        QString deep = QStringLiteral("{\"t\": \"x\"");
        for (int depth = 1; depth < 200; ++depth)
            deep = QStringLiteral("{\"k\": ") + deep + QStringLiteral("}");
        row("as deep as the reader goes", deep + QStringLiteral("}"));
        row("deeper", QStringLiteral("{\"k\": ") + deep + QStringLiteral("}}"));
        // The script sends its translations in batches of 4096.
        QString many = QStringLiteral("{\n");
        // With the last entry these are 9001 texts, which makes two full batches of 4096 and one
        // of 809. The recorders keep the batches apart, so the program has to cut at the same
        // places. A single arg(i) fills in each %1 of the line.
        for (int i = 0; i < 9000; ++i)
            many += QStringLiteral("  \"g%1\": {\n    \"k.%1\": \"text %1\"\n  },\n").arg(i);
        row("more texts than a batch", many + QStringLiteral("  \"last\": \"x\"\n}\n"));
    }

    void plainReadAgreesWithTheScript()
    {
        QFETCH(QString, text);
        // Frameworks with both formats, one of another name and one with a flat format only.
        const QList<QPair<QString, QString>> formats = {{QStringLiteral("i18next"), QStringLiteral("nested-json")},
                                                        {QStringLiteral("i18next"), QStringLiteral("flat-json")},
                                                        {QStringLiteral("react-json"), QStringLiteral("json-tree")},
                                                        {QStringLiteral("laravel-json"), QStringLiteral("json")}};
        for (const auto& [frameworkName, format] : formats) {
            // A new host for each pair of framework and format, so nothing the script kept from
            // one import can reach the next.
            ScriptHost host(scriptPath(frameworkName));
            QStringList script;
            QStringList own;
            bool read = false;
            readBothWays(host, text, format, &script, &own, &read);
            if (read)
                QCOMPARE(own, script);
            // What the script reads without fault, outside lists, the program reads too.
            const bool plain = !script.join(QString()).contains(QLatin1String("error"))
                && !text.contains(QLatin1Char('[')) && text.trimmed().startsWith(QLatin1Char('{'));
            // The program has to read exactly what is plain: where it declines although the script
            // found no fault and there is no list, the test fails too. The two conditions look at
            // text only, so a row with a square bracket inside a string, or with the word error in
            // a text, would be judged wrongly.
            QCOMPARE(read, plain);
        }
    }

    /// What rewriting the bytes gave, as rowed in the tables.
    static QString outcomeName(PlainJson::RewrittenBytes::Outcome outcome)
    {
        // The names are those used in the outcome column of the UTF-8 table. Whatever is neither
        // unchanged nor changed counts as declined.
        switch (outcome) {
        case PlainJson::RewrittenBytes::Outcome::Unchanged:
            return QStringLiteral("unchanged");
        case PlainJson::RewrittenBytes::Outcome::Changed:
            return QStringLiteral("changed");
        default:
            return QStringLiteral("declined");
        }
    }

    /// The rewrite of a file's bytes against the rewrite of its text decoded as UTF-8, byte for
    /// byte (bytes that are no UTF-8 or start with a byte-order mark declined), with the texts
    /// given as strings and as translations keep them (compact, in Latin-1 or UTF-16); the
    /// text's rewrite with compact texts too. Gives what the bytes' rewrite did.
    static QString checkUtf8Rewrite(const QByteArray& bytes, const QList<QStringList>& paths, const QStringList& texts,
                                    const PlainWrite& write = plainRewrite())
    {
        // The compact texts are all made before pointers to them are taken below. A vector that
        // grows may move its elements, and pointers taken in the same loop would then lead
        // nowhere.
        std::vector<CompactText> compact;
        for (const QString& text : texts)
            compact.emplace_back(text);
        std::vector<PlainJson::SavedText> asStrings;
        std::vector<PlainJson::SavedText> asCompact;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            asStrings.push_back({&paths.at(i), &texts.at(i)});
            // The text is given as null and the compact one in its place; the 0 is the number of
            // leading segments to skip. Path and text of an item always have the same index in the
            // lists.
            asCompact.push_back({&paths.at(i), nullptr, 0, &compact.at(size_t(i))});
        }
        const QString decoded = QString::fromUtf8(bytes);
        const QString expected = write.text(decoded, asStrings);
        const QString fromCompact = write.text(decoded, asCompact);
        // Whether both are null is compared apart, because a null QString equals an empty one and
        // a declined file would otherwise look like an empty result.
        if (fromCompact.isNull() != expected.isNull() || fromCompact != expected) {
            // QFAIL contains a plain return and cannot be used in a function that gives a string.
            // The failure is reported directly, and callers have to ask QTest::currentTestFailed()
            // before they use what was returned.
            QTest::qFail("compact texts rewrite the text otherwise", __FILE__, __LINE__);
            return QString();
        }
        QString outcome;
        for (const std::vector<PlainJson::SavedText>* saved : {&asStrings, &asCompact}) {
            // What the bytes should give is worked out from the text's rewrite: declined if that
            // declined, unchanged if it gave the decoded file again, changed otherwise. Bytes that
            // are no UTF-8 or start with a mark come first, because decoding replaces or drops
            // them and the text's rewrite could still succeed.
            const PlainJson::RewrittenBytes own = write.bytes(bytes, *saved);
            QString wanted = QStringLiteral("changed");
            // A byte-order mark is the caller's to tell (QString::fromUtf8 drops it).
            if (firstInvalidUtf8Byte(bytes) >= 0 || bytes.startsWith("\xEF\xBB\xBF") || expected.isNull())
                wanted = QStringLiteral("declined");
            else if (expected == decoded)
                wanted = QStringLiteral("unchanged");
            const QString name = saved == &asStrings ? QStringLiteral("strings") : QStringLiteral("compact texts");
            if (outcomeName(own.outcome) != wanted) {
                QTest::qFail(qPrintable(QStringLiteral("%1: %2, not %3").arg(name, outcomeName(own.outcome), wanted)),
                             __FILE__, __LINE__);
                return QString();
            }
            // The bytes are compared only for a changed file. For an unchanged one the outcome
            // alone says that the file's own bytes stay.
            if (own.outcome == PlainJson::RewrittenBytes::Outcome::Changed && own.bytes != expected.toUtf8()) {
                QTest::qFail(qPrintable(name + QStringLiteral(": ") + QString::fromUtf8(own.bytes)), __FILE__,
                             __LINE__);
                return QString();
            }
            outcome = wanted;
        }
        return outcome;
    }

    /// What the script's save through its document (its reader, the shared merge and its
    /// writer) makes of the file with the texts at the paths: the file's text, or "refused: "
    /// and the reason.
    static QString documentSave(ScriptHost& host, const QString& text, const QList<QStringList>& paths,
                                const QStringList& texts)
    {
        QJSEngine& engine = host.engine();
        const QJSValue save = engine.evaluate(
            QStringLiteral("(function (fileio, text, paths, texts) {\n"
                           "    const items = paths.map((p, i) => ({ segments: p, text: texts[i], meta: {} }));\n"
                           "    try { return fileio.saveFile('x', {}, 'de', items, text); }\n"
                           "    catch (e) { return 'refused: ' + e.message; }\n"
                           "})"));
        // The paths are turned into a list of variants, so that the engine makes an array of
        // arrays from them. The items are then put together in JavaScript, with an empty meta
        // object each.
        QVariantList pathList;
        for (const QStringList& path : paths)
            pathList.append(path);
        const QJSValue saved =
            save.call({host.fileio(), QJSValue(text), engine.toScriptValue(pathList), engine.toScriptValue(texts)});
        // A refusal by the script starts with "refused: " and an error outside its try block with
        // "failed: ". Neither can be equal to a rewritten JSON file, so a program that writes what
        // the script refuses fails the comparison.
        return saved.isError() ? QStringLiteral("failed: ") + saved.toString() : saved.toString();
    }

    /// The program's own writing of the file with the texts at the paths (`write`) against the
    /// script's save through its document: the same text wherever the program writes it.
    static void checkPlainRewrite(ScriptHost& host, const QString& text, const QList<QStringList>& paths,
                                  const QStringList& texts, bool* rewrites = nullptr,
                                  const PlainWrite& write = plainRewrite())
    {
        std::vector<PlainJson::SavedText> saved;
        for (qsizetype i = 0; i < paths.size(); ++i)
            saved.push_back({&paths.at(i), &texts.at(i)});
        const QString own = write.text(text, saved);
        // Set before the comparison, which returns from this function when it fails. The caller
        // can then still see whether the program wrote the file. A declined file is not compared
        // with the script, because the script then does the save.
        if (rewrites)
            *rewrites = !own.isNull();
        if (!own.isNull())
            QCOMPARE(own, documentSave(host, text, paths, texts));
        // The same file in UTF-8 is rewritten on its bytes.
        checkUtf8Rewrite(text.toUtf8(), paths, texts, write);
    }

    /// checkPlainRewrite of the items ("key/key=text") for i18next, which writes where the
    /// row says.
    static void checkPlainRewriteOf(const QString& text, const QStringList& items, bool rewrites,
                                    const PlainWrite& write)
    {
        QList<QStringList> segments;
        QStringList texts;
        splitItemSegments(items, &segments, &texts);
        ScriptHost host(scriptPath(QStringLiteral("i18next")));
        bool own = false;
        // A failed comparison inside the call ends only that function, and the next line still
        // runs. It checks the other half: agreeing by declining is not enough where the row
        // expects a rewrite.
        checkPlainRewrite(host, text, segments, texts, &own, write);
        QCOMPARE(own, rewrites);
    }

    // A save of a file that holds just the saved texts in the writer's layout is worked out by
    // the program without the script: the text the script's document gives, or none where
    // anything could differ and the document must decide.
    void rewriteAgreesWithTheDocument_data()
    {
        rewriteRows();
        const auto row = [](const char* name, const QString& text, const QStringList& items, bool rewrites) {
            QTest::newRow(name) << text << items << rewrites;
        };
        const QString nested =
            QStringLiteral("{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"y\"\n  },\n  \"d\": \"z\"\n}\n");
        const QString special = specialCharacters();
        // The special characters go into a changed text, so they have to be written, not just
        // kept. The two rows after this one ask the same in a file with ASCII escapes and in one
        // with escaped slashes, which need other spellings for some of the characters.
        row("special characters", nested, {"a/b=" + special, "a/c=y", "d=z"}, true);
        row("special characters, ASCII escapes", QStringLiteral("{\n  \"a\": \"\\u00e9\",\n  \"b\": \"x\"\n}"),
            {"a=\u00e9", "b=" + special}, true);
        row("special characters, escaped slashes", QStringLiteral("{\n  \"a\": \"\\/\",\n  \"b\": \"x\"\n}"),
            {"a=/", "b=" + special}, true);
        // DEL is itself an ASCII character, so a file that spells it as an escape does not show
        // that it avoids characters beyond ASCII. The é of the changed text tests that the program
        // and the document draw the same conclusion from this.
        row("a low escape is no ASCII escape", QStringLiteral("{\n  \"a\": \"\\u007f\",\n  \"b\": \"x\"\n}"),
            {"a=\x7f", "b=\u00e9"}, true);
        row("ASCII escapes beside other text", QStringLiteral("{\n  \"a\": \"\\u00e9\",\n  \"b\": \"\u00fc\"\n}"),
            {"a=\u00e9", "b=\u00e4"}, true);
        row("escaped keys", QStringLiteral("{\n  \"\\u0061\": {\n    \"b\\\"\": \"x\"\n  }\n}"), {"a/b\"=y"}, true);
        row("an object key twice, escaped once",
            QStringLiteral("{\n  \"a\": {\n    \"x\": \"1\"\n  },\n  \"\\u0061\": {\n    \"y\": \"2\"\n  }\n}"),
            {"a/x=1", "a/y=2"}, false);
        // The carriage return is part of the blanks between the entries here. The script's layout
        // has line feeds alone, and writing the file through the document would change the line
        // ends, so the program declines.
        row("a carriage return in the layout", QStringLiteral("{\r\n  \"a\": \"x\"\r\n}"), {"a=y"}, false);
        row("an indentation after a blank line", QStringLiteral("{\n\n\t\"a\": \"x\"\n}"), {"a=y"}, false);
        row("an empty object with a carriage return", QStringLiteral("{\n  \"e\": { \r},\n  \"a\": \"x\"\n}"), {"a=y"},
            true);
        row("scalars the reader takes", QStringLiteral("{\n  \"n\": -0.5E-3,\n  \"m\": 0,\n  \"a\": \"x\"\n}"), {"a=y"},
            true);
        row("a number with a bare point", QStringLiteral("{\n  \"n\": 1.,\n  \"a\": \"x\"\n}"), {"a=y"}, false);
        row("an entry without its indentation", QStringLiteral("{\n  \"a\": \"x\",\n\"b\": \"y\"\n}"), {"a=x", "b=z"},
            false);
        row("a unicode escape with a letter past f", QStringLiteral("{\n  \"a\": \"\\u00g1\"\n}"), {"a=x"}, false);
        // The item d=z comes twice, and after the first one the file holds nothing more to match.
        // The program must notice the surplus at the end of the file instead of passing over it.
        row("more texts saved than the file holds", nested, {"a/b=x", "a/c=y", "d=z", "d=z"}, false);
        row("a text at a key of another depth", nested, {"a/b=x", "a/c=y", "d/e=z"}, false);
    }

    void rewriteAgreesWithTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(bool, rewrites);
        checkPlainRewriteOf(text, items, rewrites, plainRewrite());
    }

    // A save reads the IDs' segments in the nodes' tree paths, past the package (and a
    // language folder's file): the segments skipped are never compared, even where they
    // would match no key, and the rewrite is the one of the segments alone.
    void plainRewriteSkipsLeadingSegments_data() { rewriteAgreesWithTheDocument_data(); }

    void plainRewriteSkipsLeadingSegments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        checkLeadingSegmentsSkipped(text, items, plainRewrite());
    }

    static void checkLeadingSegmentsSkipped(const QString& text, const QStringList& items, const PlainWrite& write)
    {
        QList<QStringList> segments;
        QStringList texts;
        splitItemSegments(items, &segments, &texts);
        std::vector<PlainJson::SavedText> alone;
        for (qsizetype i = 0; i < segments.size(); ++i)
            alone.push_back({&segments.at(i), &texts.at(i)});
        const QString expected = write.text(text, alone);
        // The third list is made of names that are keys in the files of the table. If the skipped
        // segments were compared after all, they could match by chance, and the result would
        // differ from that of the paths alone.
        for (const QStringList& leading :
             {QStringList{QStringLiteral("main")}, QStringList{QStringLiteral("main"), QStringLiteral("translation")},
              QStringList{QStringLiteral("a"), QStringLiteral("b")}}) {
            QList<QStringList> treePaths;
            for (const QStringList& path : std::as_const(segments))
                treePaths.append(leading + path);
            std::vector<PlainJson::SavedText> saved;
            for (qsizetype i = 0; i < treePaths.size(); ++i)
                saved.push_back({&treePaths.at(i), &texts.at(i), leading.size()});
            const QString own = write.text(text, saved);
            QCOMPARE(own.isNull(), expected.isNull());
            QCOMPARE(own, expected);
        }
        // Skipping one segment too few finds other keys.
        if (!expected.isNull() && !segments.isEmpty()) {
            const QStringList leading{QStringLiteral("main")};
            QList<QStringList> treePaths;
            for (const QStringList& path : std::as_const(segments))
                treePaths.append(leading + path);
            std::vector<PlainJson::SavedText> saved;
            for (qsizetype i = 0; i < treePaths.size(); ++i)
                saved.push_back({&treePaths.at(i), &texts.at(i), 0});
            // The counter-check: with the front segment left in and nothing skipped, main/a/b is
            // no key of the file and the program has to decline. It applies only to files that can
            // be rewritten and hold at least one text.
            QVERIFY(write.text(text, saved).isNull());
        }
    }

    // A save of a file that holds just the saved texts in the writer's layout, in another order
    // than the saved one (a file from another tool), is put in the saved order by the program
    // without the script: the same text as the script's document's save (on the text, and on
    // the bytes in UTF-8), or none where the script must decide.
    void reorderAgreesWithTheDocument_data()
    {
        reorderRows();
        const auto row = [](const char* name, const QString& text, const QStringList& items, bool reorders) {
            QTest::newRow(name) << text << items << reorders;
        };
        const QString nested =
            QStringLiteral("{\n  \"d\": \"z\",\n  \"a\": {\n    \"c\": \"y\",\n    \"b\": \"x\"\n  }\n}\n");
        const QString special = specialCharacters();
        row("special characters", nested, {"a/b=" + special, "a/c=y", "d=z"}, true);
        row("special characters, ASCII escapes", QStringLiteral("{\n  \"b\": \"x\",\n  \"a\": \"\\u00e9\"\n}"),
            {"a=\u00e9", "b=" + special}, true);
        // The escaped slash of the file sets a style for the slash inside the changed text. The
        // entries change places as well, so the style has to be gathered from the whole file and
        // not from what comes before a text.
        row("special characters, escaped slashes", QStringLiteral("{\n  \"b\": \"x\",\n  \"a\": \"\\/\"\n}"),
            {"a=/", "b=" + special}, true);
        row("escaped keys", QStringLiteral("{\n  \"\\u0062\": \"y\",\n  \"a\": {\n    \"b\\\"\": \"x\"\n  }\n}"),
            {"a/b\"=x", "b=z"}, true);
        row("keys beyond ASCII",
            QStringLiteral("{\n  \"\u00fc\": \"1\",\n  \"\u00e4\": {\n    \"\U0001F600\": \"\u20ac\",\n    \"\u0436\": "
                           "\"2\"\n  }\n}"),
            {"\u00e4/\u0436=2", "\u00e4/\U0001F600=\u20ac\u20ac", "\u00fc=1"}, true);
        row("plural forms",
            QStringLiteral("{\n  \"item_other\": \"{{count}} items\",\n  \"item_one\": \"one item\",\n"
                           "  \"item_zero\": \"no items\"\n}\n"),
            {"item_one=one item", "item_other={{count}} items", "item_zero=nothing"}, true);
        row("the same key in two objects",
            QStringLiteral("{\n  \"b\": {\n    \"x\": \"1\"\n  },\n  \"a\": {\n    \"x\": \"2\"\n  }\n}"),
            {"a/x=2", "b/x=1"}, true);
        // The key is the empty string, which is a valid key in JSON. The item "=x" has an empty
        // path with one empty segment, not none.
        row("an empty key", QStringLiteral("{\n  \"b\": \"y\",\n  \"\": \"x\"\n}"), {"=x", "b=y"}, true);
        row("integer-like keys", QStringLiteral("{\n  \"9\": \"y\",\n  \"10\": \"x\"\n}"), {"10=x", "9=y"}, true);
        row("four spaces", QStringLiteral("{\n    \"b\": {\n        \"c\": \"y\"\n    },\n    \"a\": \"x\"\n}"),
            {"a=x", "b/c=z"}, true);
        row("a carriage return in the layout", QStringLiteral("{\r\n  \"b\": \"y\",\r\n  \"a\": \"x\"\r\n}"),
            {"a=x", "b=y"}, false);
        row("a tab in a text", QStringLiteral("{\n  \"b\": \"y\tz\",\n  \"a\": \"x\"\n}"), {"a=x", "b=y\tz"}, false);
        row("a byte-order mark", QChar(0xFEFF) + QStringLiteral("{\n  \"b\": \"y\",\n  \"a\": \"x\"\n}"),
            {"a=x", "b=y"}, false);
        // As deep as the reader goes, and deeper.
        QString deep = QStringLiteral("{\"t\":\"x\",\"s\":\"y\"");
        // Each round adds an object around the file and a "k/" to the path, so both have the same
        // depth: 199 times k and then s or t. At the innermost level the two texts are saved in
        // the other order, so something has to be moved.
        QString deepKeys;
        for (int depth = 1; depth < 200; ++depth) {
            deep = QStringLiteral("{\"k\":") + deep + QStringLiteral("}");
            deepKeys += QStringLiteral("k/");
        }
        row("as deep as the reader goes", deep + QStringLiteral("}"), {deepKeys + "s=y", deepKeys + "t=x"}, true);
        row("deeper", QStringLiteral("{\"k\":") + deep + QStringLiteral("}}"),
            {"k/" + deepKeys + "s=y", "k/" + deepKeys + "t=x"}, false);
        // Past the first few dozen keys the program's table of keys grows.
        QString many = QStringLiteral("{\n");
        QStringList manyItems;
        // The file counts down from k99 to k00 while the items count up, since 99 - i is 0 in the
        // first round. The numbers have two digits with a leading zero. The text is made from the
        // same number, so an entry put in the wrong place shows by its text.
        for (int i = 99; i >= 0; --i) {
            many += QStringLiteral("  \"k%1\": {\n    \"t\": \"v%1\"\n  },\n").arg(i, 2, 10, QLatin1Char('0'));
            manyItems.append(QStringLiteral("k%1/t=v%1").arg(99 - i, 2, 10, QLatin1Char('0')));
        }
        row("a hundred objects, reversed", many + QStringLiteral("  \"last\": \"v\"\n}"),
            manyItems + QStringList{"last=w"}, true);
    }

    void reorderAgreesWithTheDocument()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(bool, rewrites);
        checkPlainRewriteOf(text, items, rewrites, plainReorder());
    }

    void plainReorderSkipsLeadingSegments_data() { reorderAgreesWithTheDocument_data(); }

    void plainReorderSkipsLeadingSegments()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        checkLeadingSegmentsSkipped(text, items, plainReorder());
    }

    // A file read as UTF-8 is rewritten on its bytes, comparing the file's literals with the
    // translations' texts as they keep them: byte for byte what the rewrite of the decoded
    // text gives, encoded again; bytes that are no UTF-8 are left to the decoder.
    void utf8RewriteAgreesWithTheTextRewrite_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("outcome");
        const auto row = [](const char* name, const QByteArray& bytes, const QStringList& items, const char* outcome) {
            QTest::newRow(name) << bytes << items << QString::fromLatin1(outcome);
        };
        // Plain ASCII, where the bytes and the text have the same positions. The first rows check
        // the lengths: an equal text, a shorter one, an empty one and a longer one, as a
        // comparison that stops at the end of the shorter would miss some of these.
        const QByteArray nested = "{\n  \"a\": {\n    \"b\": \"x\",\n    \"c\": \"y\"\n  },\n  \"d\": \"z\"\n}\n";
        row("unchanged", nested, {"a/b=x", "a/c=y", "d=z"}, "unchanged");
        row("one text changed", nested, {"a/b=x", "a/c=new", "d=z"}, "changed");
        row("a text cut short", nested, {"a/b=x", "a/c=", "d=z"}, "changed");
        row("a text made longer", nested, {"a/b=x", "a/c=yy", "d=zz"}, "changed");
        const QByteArray latin1 = "{\n  \"\xc3\xa4\": \"Gr\xc3\xb6\xc3\x9f"
                                  "e\",\n  \"b\": \"caf\xc3\xa9\"\n}";
        row("Latin-1 keys and texts", latin1, {"\u00e4=Gr\u00f6\u00dfe", "b=caf\u00e9"}, "unchanged");
        // é and è are C3 A9 and C3 A8 in UTF-8 and share the first byte. The difference is in the
        // second one alone, so a comparison has to go through whole characters.
        row("a Latin-1 character changed for another", latin1, {"\u00e4=Gr\u00f6\u00dfe", "b=caf\u00e8"}, "changed");
        row("a key changed for another", latin1, {"\u00f6=Gr\u00f6\u00dfe", "b=caf\u00e9"}, "declined");
        // The text's Latin-1 bytes are the file's UTF-8 bytes of another text.
        row("a text whose Latin-1 bytes are the file's", latin1, {"\u00e4=Gr\u00c3\u00b6\u00c3\u009fe", "b=caf\u00e9"},
            "changed");
        // The file holds the bytes C3 83 C2 A4, which are the two characters Ã and ¤. The text ä
        // is C3 A4 in UTF-8 and would become the file's bytes if it were encoded twice. They are
        // different texts, so the file changes.
        row("a file holding what UTF-8 read as Latin-1 gives", "{\n  \"a\": \"\xc3\x83\xc2\xa4\"\n}", {"a=\u00e4"},
            "changed");
        const QByteArray wide =
            "{\n  \"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87\": {\n    \"t\": \"\xe6\x97\xa5\xe6\x9c\xac\"\n"
            "  },\n  \"e\": \"\xf0\x9f\x98\x80 \xce\xa9\"\n}\n";
        row("keys and texts beyond Latin-1", wide, {"\u043a\u043b\u044e\u0447/t=\u65e5\u672c", "e=\U0001F600 \u03a9"},
            "unchanged");
        row("a character beyond the BMP changed", wide,
            {"\u043a\u043b\u044e\u0447/t=\u65e5\u672c", "e=\U0001F601 \u03a9"}, "changed");
        row("a text beyond Latin-1 cut short", wide, {"\u043a\u043b\u044e\u0447/t=\u65e5", "e=\U0001F600 \u03a9"},
            "changed");
        // The file has a full pair, D83D DE00, while the text has the first half alone. Comparing
        // unit by unit, the first one is equal and the difference comes with the space that
        // follows it.
        row("a lone surrogate where the file has a pair", wide,
            {"\u043a\u043b\u044e\u0447/t=\u65e5\u672c",
             QStringLiteral("e=") + QChar(0xD83D) + QStringLiteral(" \u03a9")},
            "changed");
        row("escapes of characters beyond ASCII", "{\n  \"k\\u00e9y\": \"\\u65e5\\ud83d\\ude00\",\n  \"b\": \"x\"\n}",
            {"k\u00e9y=\u65e5\U0001F600", "b=\u00e9"}, "changed");
        // The bytes EF BB BF stand inside a string here, not at the start of the file. There they
        // are the character U+FEFF, so the file is not declined for a byte-order mark.
        row("a raw character beside ASCII escapes", "{\n  \"a\": \"\\u00e9\",\n  \"b\": \"\xef\xbb\xbf\"\n}",
            {"a=\u00e9", "b=\u00fc"}, "changed");
        row("a raw character beside ASCII escapes, not a mark", "{\n  \"a\": \"\\u00e9\",\n  \"b\": \"\xc3\xbc\"\n}",
            {"a=\u00e9", "b=\u00f6"}, "changed");
        row("line and paragraph separators", "{\n  \"a\": \"\xe2\x80\xa8\",\n  \"b\": \"x\"\n}",
            {"a=\u2028", "b=\u2029"}, "changed");
        row("controls beyond ASCII", "{\n  \"a\": \"\x7f\xc2\x85\",\n  \"b\": \"x\"\n}", {"a=\x7f\u0085", "b=y"},
            "changed");
        row("plural keys and dotted keys",
            "{\n  \"n.m\": {\n    \"item_one\": \"\xc3\xa4\",\n    \"item_other\": \"s\"\n  }\n}",
            {"n.m/item_one=\u00e4", "n.m/item_other=\u00f6"}, "changed");
        row("compact, with spaces", "{\"\xc3\xa4\": \"x\", \"b\": {\"c\": \"\xe2\x82\xac\"}}",
            {"\u00e4=x", "b/c=\u20ac\u20ac"}, "changed");
        // A no-break space is C2 A0 in UTF-8 and no blank of JSON. A reader working on bytes has
        // to notice it as such, and not take either byte for something it may skip.
        row("an indentation after a no-break space", "{\n \xc2\xa0\n  \"a\": \"x\"\n}", {"a=y"}, "declined");
        row("an indentation of ideographic space", "{\n\xe3\x80\x80\"a\": \"x\"\n}", {"a=y"}, "declined");
        row("a space whose class is not certain", "{\n  \xe1\xa0\x8e\n  \"a\": \"x\"\n}", {"a=y"}, "declined");
        row("a byte-order mark", "\xef\xbb\xbf{\n  \"a\": \"x\"\n}", {"a=y"}, "declined");
        row("a list", "{\n  \"l\": [\"\xc3\xa4\"],\n  \"a\": \"x\"\n}", {"a=y"}, "declined");
        row("an object key twice",
            "{\n  \"\xc3\xa4\": {\n    \"x\": \"1\"\n  },\n  \"\\u00e4\": {\n    \"y\": \"2\"\n  }\n}",
            {"\u00e4/x=1", "\u00e4/y=2"}, "declined");
        row("a text key twice", "{\n  \"\xc3\xa4\": \"1\",\n  \"\xc3\xa4\": \"2\"\n}", {"\u00e4=1"}, "declined");
        row("indentation the writer changes", "{\n  \"\xc3\xa4\": \"x\",\n   \"b\": \"y\"\n}", {"\u00e4=x", "b=z"},
            "declined");
        // The size is taken from the array because the text holds a null character, at which a
        // constructor that takes only a pointer would stop. One is taken off for the null that
        // ends the literal.
        static const char withNul[] = "{\n  \"a\": \"x\0y\"\n}";
        row("a control character in a text", QByteArray(withNul, sizeof withNul - 1), {"a=x"}, "declined");
        // Bytes that are no UTF-8: the decoder reports them, whatever the text's rewrite would do.
        row("a cut sequence", "{\n  \"a\": \"\xc3\"\n}", {"a=x"}, "declined");
        row("a lone continuation byte", "{\n  \"a\": \"\x80\"\n}", {"a=x"}, "declined");
        row("an overlong form", "{\n  \"a\": \"\xc0\xaf\"\n}", {"a=x"}, "declined");
        row("a surrogate in UTF-8", "{\n  \"a\": \"\xed\xa0\x80\"\n}", {"a=x"}, "declined");
        row("beyond U+10FFFF", "{\n  \"a\": \"\xf4\x90\x80\x80\"\n}", {"a=x"}, "declined");
        row("a sequence cut at the end", "{\n  \"a\": \"x\"\n}\xe2\x82", {"a=y"}, "declined");
    }

    void utf8RewriteAgreesWithTheTextRewrite()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, items);
        QFETCH(QString, outcome);
        QList<QStringList> segments;
        QStringList texts;
        splitItemSegments(items, &segments, &texts);
        const QString own = checkUtf8Rewrite(bytes, segments, texts);
        // A failure inside the check has already been reported and gave an empty outcome.
        // Returning here avoids a second report that would say less.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(own, outcome);
    }

    // New texts are quoted as the script's writer quotes them, in each of its styles.
    void plainQuoteAgreesWithTheScript()
    {
        ScriptHost host(scriptPath(QStringLiteral("i18next")));
        QJSEngine& engine = host.engine();
        QJSValue doc;
        QJSValue merge;
        QVERIFY(importJsonModules(engine, &doc, &merge));
        const QJSValue quote = engine.evaluate(QStringLiteral(
            "(function (doc, texts, asciiOnly, escapeSlash) {\n"
            "    return texts.map(t => doc.quote(t, { asciiOnly: asciiOnly, escapeSlash: escapeSlash }));\n"
            "})"));
        // Every UTF-16 code unit alone, and between others (surrogates paired and not).
        QStringList texts;
        // The counter is an int, since a 16-bit one would go from 0xFFFF back to 0 and never end
        // the loop. Each unit stands between an a and a slash: the surrogates among them stay
        // alone, and the slash tests the style that escapes it.
        for (int c = 0; c < 0x10000; ++c)
            texts.append(QStringLiteral("a") + QChar(char16_t(c)) + QStringLiteral("/"));
        // The texts added here cover what single units cannot: the empty text, two pairs in a row,
        // two high halves, and a low half before or after a full pair. A writer that pairs
        // surrogates by looking one unit ahead can go wrong at these places.
        texts << QString() << QStringLiteral("\U0001F600\U0001F600") << (QString(QChar(0xD83D)) + QChar(0xD83D))
              << (QString(QChar(0xDE00)) + QStringLiteral("\U0001F600"))
              << (QStringLiteral("\U0001F600") + QChar(0xDE00));
        for (const bool asciiOnly : {false, true}) {
            for (const bool escapeSlash : {false, true}) {
                // All texts go to the script in one call for each style, because a call per text
                // would be made more than 65,000 times. The number of results is checked before
                // they are compared by index.
                const QStringList script =
                    quote.call({doc, engine.toScriptValue(texts), asciiOnly, escapeSlash}).toVariant().toStringList();
                QCOMPARE(script.size(), texts.size());
                for (qsizetype i = 0; i < texts.size(); ++i) {
                    const QString own = PlainJson::quote(texts.at(i), asciiOnly, escapeSlash);
                    // Compared by hand and not with QCOMPARE, so that the message can name the
                    // index and the style. Up to 65535 the index is also the code unit in
                    // question.
                    if (own != script.at(i))
                        QFAIL(qPrintable(QStringLiteral("text %1 (ASCII only %2, escaped slashes %3): %4 against %5")
                                             .arg(i)
                                             .arg(asciiOnly)
                                             .arg(escapeSlash)
                                             .arg(own, script.at(i))));
                }
            }
        }
    }

    /// A file of the seed: nested objects laid out mostly as the writer lays them out, with keys
    /// and texts that need escapes, scalars, lists and empty objects, and sometimes a fault.
    static QString generatedJson(QRandomGenerator& random)
    {
        static const QStringList keys = {
            QStringLiteral("a"),         QStringLiteral("b"),      QStringLiteral("c.d"),     QStringLiteral("\u00e4"),
            QStringLiteral("k\\u00e9"),  QStringLiteral("q\\\"x"), QStringLiteral("1"),       QStringLiteral("a."),
            QStringLiteral(""),          QStringLiteral("x y"),    QStringLiteral("\\ud800"), QStringLiteral("s\\/t"),
            QStringLiteral("__proto__"), QStringLiteral("\\u0061")};
        static const QStringList texts = {
            QStringLiteral("x"),         QStringLiteral("Hello world"),   QStringLiteral("caf\\u00e9"),
            QStringLiteral("\u00e9"),    QStringLiteral("line\\nbreak"),  QStringLiteral("tab\\tx"),
            QStringLiteral("quote\\\""), QStringLiteral("back\\\\slash"), QStringLiteral("a\\/b"),
            QStringLiteral("\\u2028"),   QStringLiteral("\\u001f"),       QStringLiteral("\\ud83d\\ude00"),
            QStringLiteral(""),          QStringLiteral("\\u0041"),       QStringLiteral("\U0001F600")};
        static const QStringList scalars = {QStringLiteral("1"),      QStringLiteral("-0"),   QStringLiteral("1.5e+3"),
                                            QStringLiteral("true"),   QStringLiteral("null"), QStringLiteral("2E5"),
                                            QStringLiteral("[1, 2]"), QStringLiteral("[]"),   QStringLiteral("{}")};
        // The empty string stands for a file on one line and is in the list twice, so two files in
        // five are compact. Such a file has no line breaks between its entries, and its commas may
        // be followed by a space.
        static const QStringList indents = {QStringLiteral("  "), QStringLiteral("    "), QStringLiteral("\t"),
                                            QString(), QString()};
        // The usual colon with a space is listed twice and so drawn half of the time. One
        // separator is drawn for the whole file, because files with mixed ones are declined and
        // would test little.
        static const QStringList seps = {QStringLiteral(": "), QStringLiteral(": "), QStringLiteral(":"),
                                         QStringLiteral(" : ")};
        const QString indent = indents.at(random.bounded(indents.size()));
        const bool compact = indent.isEmpty();
        const QString comma = compact && random.bounded(2) ? QStringLiteral(", ") : QStringLiteral(",");
        const QString sep = seps.at(random.bounded(seps.size()));
        // A std::function and not a plain lambda, because it calls itself for nested objects. It
        // captures by reference, so it must not be used after this method has returned.
        std::function<QString(int)> object = [&](int depth) {
            const int entries = int(random.bounded(depth == 0 ? 6 : 4));
            if (entries == 0)
                return QStringLiteral("{}");
            // The line break and indentation before each entry; the closing brace gets one level
            // less. At depth 1 with two spaces an entry starts with a line feed and four spaces,
            // and the brace stands after two.
            const QString inner = compact ? QString() : QStringLiteral("\n") + indent.repeated(depth + 1);
            const QString close = compact ? QString() : QStringLiteral("\n") + indent.repeated(depth);
            QString out = QStringLiteral("{") + inner;
            QStringList used;
            for (int i = 0; i < entries; ++i) {
                QString key = keys.at(random.bounded(keys.size()));
                // Keys mostly differ within an object.
                for (int tries = 0; used.contains(key) && tries < 3; ++tries)
                    key = keys.at(random.bounded(keys.size()));
                used.append(key);
                if (i > 0)
                    out += compact ? comma : QLatin1Char(',') + inner;
                out += QLatin1Char('"') + key + QLatin1Char('"') + sep;
                // Of ten draws six make a text, two an object and two a scalar, a list or an empty
                // object. Below depth 3 no further objects are opened and their share goes to the
                // scalars, which ends the recursion.
                const quint32 kind = random.bounded(10);
                if (kind < 6)
                    out += QLatin1Char('"') + texts.at(random.bounded(texts.size())) + QLatin1Char('"');
                else if (kind < 8 && depth < 3)
                    out += object(depth + 1);
                else
                    out += scalars.at(random.bounded(scalars.size()));
            }
            return QString(out + close + QLatin1Char('}'));
        };
        // One file in two ends with a line feed, since both are usual and the end of the file has
        // to be kept like the rest.
        QString text = object(0) + (random.bounded(2) ? QStringLiteral("\n") : QString());
        // A fault or an unusual layout: a character dropped, doubled or put in.
        if (random.bounded(3) == 0 && !text.isEmpty()) {
            // One file in three is changed at a random place. The result may be broken, or valid
            // with another layout or text; the test does not need to know which, as the script's
            // result is the measure in either case.
            static const QString inserts = QStringLiteral(" \n\t\r,\"\\{}:x1");
            const qsizetype at = random.bounded(text.size());
            switch (random.bounded(4)) {
            case 0:
                text.remove(at, 1);
                break;
            case 3: {
                // A line indented otherwise.
                const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), at);
                // The indentation after the next line feed is replaced by none or by three spaces,
                // which no list of indentations above has. The file usually stays valid, but its
                // layout is no longer even.
                if (lineFeed >= 0) {
                    qsizetype end = lineFeed + 1;
                    while (end < text.size() && (text.at(end) == u' ' || text.at(end) == u'\t'))
                        ++end;
                    text.replace(lineFeed + 1, end - lineFeed - 1,
                                 random.bounded(2) ? QString() : QStringLiteral("   "));
                }
                break;
            }
            case 1:
                text.insert(at, text.at(at));
                break;
            default:
                text.insert(at, inserts.at(random.bounded(inserts.size())));
            }
        }
        return text;
    }

    // Generated files, read and rewritten both ways: the program's reading and rewriting must
    // give what the script's give wherever they do not leave the file to the script.
    void plainJsonAgreesWithTheScriptOnGeneratedFiles()
    {
        ScriptHost host(scriptPath(QStringLiteral("i18next")));
        QJSEngine& engine = host.engine();
        QJSValue doc;
        QJSValue merge;
        QVERIFY(importJsonModules(engine, &doc, &merge));
        // Gives the paths and texts the script's reader finds, or null for a file with a fault.
        // They are the starting point of the save, so the test does not depend on the program's
        // own reading.
        const QJSValue texts = engine.evaluate(
            QStringLiteral("(function (doc, text) {\n"
                           "    try {\n"
                           "        const d = doc.parseJson(text, { paths: [], values: [], nested: [] });\n"
                           "        return [d.texts.paths, d.texts.values];\n"
                           "    } catch (e) { return null; }\n"
                           "})"));
        static const QStringList newTexts = {
            QStringLiteral("new"),     QStringLiteral("\u00e9"),     QStringLiteral("a/b"),
            QStringLiteral("line\nx"), QStringLiteral("\"q\""),      QStringLiteral("\u2028"),
            QString(QChar(0xD800)),    QStringLiteral("\U0001F600"), QStringLiteral("\x7f\x01\t\\")};
        // The seed is fixed, so each run makes the same files and a failure can be repeated. A
        // change in the order or number of the draws gives other files from there on, and with
        // them other counts at the end.
        QRandomGenerator random(20261215);
        int read = 0;
        int rewritten = 0;
        for (int run = 0; run < 1500; ++run) {
            const QString text = generatedJson(random);
            for (const QString& format : {QStringLiteral("nested-json"), QStringLiteral("flat-json")}) {
                QStringList script;
                QStringList own;
                bool plain = false;
                readBothWays(host, text, format, &script, &own, &plain);
                // Where the program declined there is nothing to compare, and readBothWays has
                // checked that it reported nothing. The file is printed on a failure, since the
                // number of the run would not help a reader.
                if (plain) {
                    ++read;
                    QVERIFY2(own == script, qPrintable(text));
                }
            }
            const QJSValue found = texts.call({doc, text});
            // A broken file has no texts to save. It was still read in both ways above, which is
            // the part of the test that such a file can serve.
            if (found.isNull())
                continue;
            QList<QStringList> paths;
            QStringList values;
            const QVariantList foundPaths = found.property(0).toVariant().toList();
            for (const QVariant& path : foundPaths)
                paths.append(path.toStringList());
            values = found.property(1).toVariant().toStringList();
            // Some texts changed; sometimes one more, one fewer or two swapped.
            for (QString& value : values) {
                // About one text in four is replaced, by texts that need care when they are
                // written. The others have to keep the spelling they have in the file.
                if (random.bounded(4) == 0)
                    value = newTexts.at(random.bounded(newTexts.size()));
            }
            // Of eight draws one adds a text the file lacks, one removes the last and one swaps
            // the first two; five leave the paths alone. Lists that no longer match the file are
            // for the script, and the program has to see that.
            const quint32 change = random.bounded(8);
            if (change == 0) {
                paths.append({QStringLiteral("new")});
                values.append(QStringLiteral("x"));
            } else if (change == 1 && !paths.isEmpty()) {
                paths.removeLast();
                values.removeLast();
            } else if (change == 2 && paths.size() > 1) {
                paths.swapItemsAt(0, 1);
                values.swapItemsAt(0, 1);
            }
            bool own = false;
            checkPlainRewrite(host, text, paths, values, &own);
            // checkPlainRewrite reports its own failures but returns nothing about them. Asking
            // here ends the loop at the first one and adds the file that caused it; otherwise the
            // remaining runs would go on.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("rewriting ") + text));
            // Counts the files the program wrote by itself. The check after the loop needs more
            // than 200 of these among 1500 runs, and more than 500 readings among the two formats
            // of each run.
            rewritten += own ? 1 : 0;
        }
        // Both halves had work: a generator that made no such files would prove nothing.
        QVERIFY2(read > 500 && rewritten > 200,
                 qPrintable(QStringLiteral("%1 read, %2 rewritten").arg(read).arg(rewritten)));
    }
};

// The main function sets up an application object without a GUI and runs the private slots as
// tests. The moc file has to follow in this source, because the classes with Q_OBJECT are defined
// here.
QTEST_GUILESS_MAIN(tst_Scripts)
#include "tst_scripts.moc"
