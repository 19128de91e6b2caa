/*
 * Tests how FrameworkInfo::readInfo turns a script object that describes a framework into
 * settings, file formats, option descriptions and scanner expressions. Definitions are written as
 * JavaScript literals, evaluated by one engine shared by the whole class, and read into a fresh
 * FrameworkInfo whose getters are then compared. Faulty definitions must throw, and the tests
 * check the exact message. Slots ending in _data supply the rows for the slot of the same name
 * without that ending.
 */
#include <QJSEngine>
#include <QTest>

#include "core/logcapture.h"
#include "model/frameworkinfo.h"
#include "model/lexonerror.h"
#include "properties/propertydescriptionbool.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertydescriptionfilename.h"
#include "properties/propertydescriptionstring.h"

class tst_FrameworkInfo : public QObject
{
    Q_OBJECT

private slots:
    void constructorValues();
    void minimalDefinition();
    void fullDefinition();
    void separatorFixUps_data();
    void separatorFixUps();
    void booleansTakeScriptTruth();
    void refusals_data();
    void refusals();
    void enumDefaultMustNameAValue();
    void configurationOptions();
    void enumElementsSortedByName();
    void checkFormats_data();
    void checkFormats();
    void formatFlags();
    void unknownFormatIsNullAndWarns();
    void scannerExpressions();
    void pluralSuffixes_data();
    void pluralSuffixes();
    void capabilitiesFollowGettext_data();
    void capabilitiesFollowGettext();
    void emptyTextsAndIdentifierKeys_data();
    void emptyTextsAndIdentifierKeys();

private:
    QJSValue evaluate(const QString& source);
    // Shared by the tests. The script objects returned by evaluate() belong to this engine, so it
    // has to outlive them.
    QJSEngine m_engine;
};

// Wraps the source in parentheses so that text starting with a brace is parsed as an object
// literal and not as a block statement. A script error aborts the whole run, so a typo in a test
// script cannot pass for a definition that readInfo refused.
QJSValue tst_FrameworkInfo::evaluate(const QString& source)
{
    const QJSValue value = m_engine.evaluate(QStringLiteral("(") + source + QStringLiteral(")"));
    if (value.isError())
        qFatal("bad test script: %s", qPrintable(value.toString()));
    return value;
}

namespace {

// Returns the names in the order in which the description stores them, which the sorting test
// relies on. The description must be an enum option.
QStringList elementNames(const PropertyDescription* description)
{
    QStringList names;
    for (const PropertyEnumElement& element : dynamic_cast<const PropertyDescriptionEnum*>(description)->elements())
        names.append(element.name());
    return names;
}

} // namespace

// Before any readInfo call the object already has a usable state: one format called "default" and
// one "format" option that lists it. The file extension is still empty here; the fallback to
// "json" comes only with readInfo.
void tst_FrameworkInfo::constructorValues()
{
    FrameworkInfo info;
    QCOMPARE(info.name(), QString());
    QCOMPARE(info.delimiter(), QStringLiteral("."));
    QCOMPARE(info.namespaceDelimiter(), QStringLiteral("."));
    QCOMPARE(info.defaultFileExtension(), QString());
    QVERIFY(info.saveEmptyTranslationsDefault());
    QCOMPARE(info.translationOrderDefault(), QStringLiteral("alphabetically"));
    QCOMPARE(info.fileMode(), FileMode::LanguageFile);
    QVERIFY(!info.modifiesExistingFiles());

    const FrameworkInfo::FileFormat* format = info.fileFormat(QStringLiteral("default"));
    QVERIFY(format);
    // The built-in format is a tree format. Reading a definition with an entry "default: {}"
    // replaces it with a flat one, as minimalDefinition checks.
    QVERIFY(format->nestedKeys());
    QVERIFY(format->splitJoinKeys());
    QVERIFY(!format->displayTextInTreeview());
    QVERIFY(format->addRemoveRenameConcepts());
    QCOMPARE(format->listFallbackFormat(), QString());

    QCOMPARE(info.configurationDescriptions().size(), 1);
    const PropertyDescription* option = info.configurationDescriptions().first();
    QCOMPARE(option->name(), QStringLiteral("format"));
    QCOMPARE(option->label(), QStringLiteral("format"));
    QCOMPARE(elementNames(option), QStringList{QStringLiteral("default")});
    QCOMPARE(dynamic_cast<const PropertyDescriptionEnum*>(option)->defaultValue().name(), QStringLiteral("default"));
}

// The definition holds only "file-mode" and "formats", which are both needed: the refusals rows
// show the error for leaving out either. What is checked below are therefore the values used for
// absent keys.
void tst_FrameworkInfo::minimalDefinition()
{
    FrameworkInfo info;
    info.readInfo(evaluate(QStringLiteral(R"({"file-mode": "language-dir", formats: {default: {}}})")),
                  QStringLiteral("min.mjs"));
    QCOMPARE(info.definitionFileName(), QStringLiteral("min.mjs"));
    QCOMPARE(info.name(), QString());
    QCOMPARE(info.version(), QString());
    QCOMPARE(info.fileMode(), FileMode::LanguageDir);
    // An absent extension list becomes a list with the single entry "json", and the default
    // extension is the first entry of that list.
    QCOMPARE(info.fileExtensions(), QStringList{QStringLiteral("json")});
    QCOMPARE(info.defaultFileExtension(), QStringLiteral("json"));
    QCOMPARE(info.delimiter(), QStringLiteral("."));
    QCOMPARE(info.namespaceDelimiter(), QStringLiteral("."));
    QVERIFY(info.copyTemplateDefaults().isEmpty());
    QVERIFY(info.excludeDirs().isEmpty());
    QVERIFY(!info.modifiesExistingFiles());
    QVERIFY(!info.copyWithoutNamespace());
    QVERIFY(!info.namespaceIsOptionalInSourceCode());
    QVERIFY(info.saveEmptyTranslationsDefault());
    QCOMPARE(info.translationOrderDefault(), QStringLiteral("alphabetically"));
    QVERIFY(!info.sourceLanguageIsMandatory());
    QVERIFY(!info.sourceLanguageIsReadonly());
    QVERIFY(!info.requiresReloadOnSourceLanguageChange());
    QVERIFY(!info.enableParameterEditor());
    QVERIFY(!info.enableIdExtraction());
    QVERIFY(info.sourcesToScan().isEmpty());
    QVERIFY(info.sourcesToExclude().isEmpty());
    QVERIFY(info.sourceScannerRegex().pattern().isEmpty());
    QVERIFY(info.sourceScannerSubRegexes().isEmpty());
    QVERIFY(info.pluralSuffixes().isEmpty());
    // Without "configuration" the built-in "format" option stays, and "default" is a flat format now.
    QCOMPARE(info.configurationDescriptions().size(), 1);
    QVERIFY(info.fileFormat(QStringLiteral("default"))->isFlat());
}

// Sets nearly all keys to values that differ from the fallbacks, for example
// "save-empty-translations-default" to false where the fallback is true, so that a key that is not
// read shows up as a failure. The two delimiters also differ from each other, so mixing them up
// would be noticed.
void tst_FrameworkInfo::fullDefinition()
{
    FrameworkInfo info;
    // The raw string needs its own "js" delimiter because the template t('%1') is followed by a
    // quote, and that pair of characters would end a plain raw string early.
    info.readInfo(evaluate(QStringLiteral(R"js({
        name: "i18next", version: "2.1", description: "Nested JSON",
        delimiter: ":", "namespace-delimiter": "/", "file-mode": "language-file",
        "file-extensions": ["json", "json5"], "copy-template-defaults": ["t('%1')"],
        "exclude-dirs": ["dist"], "modifies-existing-files": true, "copy-without-namespace": true,
        "namespace-is-optional-in-source-code": true, "save-empty-translations-default": false,
        "translation-order-default": "primary_language", "source-language-is-mandatory": true,
        "source-language-is-readonly": true, "requires-reload-on-source-language-change": true,
        "enable-parameter-editor": true, "enable-id-extraction": true,
        "sources-to-scan": ["*.ts"], "sources-to-exclude": ["*.spec.ts"],
        "uses-explicit-plural-suffixes": ["_plural"],
        configuration: [{name: "format", displayName: "Format", description: "File format", type: "enum",
                         default: "nested", values: {nested: "Nested", flat: "Flat"}}],
        formats: {nested: {flags: {"nested-keys": true, "split-join-keys": true}, "list-fallback-format": "flat"},
                  flat: {}, unused: {flags: {"nested-keys": true}}}
    })js")),
                  QStringLiteral("i18next.mjs"));
    QCOMPARE(info.name(), QStringLiteral("i18next"));
    QCOMPARE(info.version(), QStringLiteral("2.1"));
    QCOMPARE(info.description(), QStringLiteral("Nested JSON"));
    QCOMPARE(info.delimiter(), QStringLiteral(":"));
    QCOMPARE(info.namespaceDelimiter(), QStringLiteral("/"));
    QCOMPARE(info.fileMode(), FileMode::LanguageFile);
    QCOMPARE(info.fileExtensions(), (QStringList{QStringLiteral("json"), QStringLiteral("json5")}));
    // With several extensions the first one listed is the default, so the order in the definition
    // matters.
    QCOMPARE(info.defaultFileExtension(), QStringLiteral("json"));
    QCOMPARE(info.copyTemplateDefaults(), QStringList{QStringLiteral("t('%1')")});
    QCOMPARE(info.excludeDirs(), QStringList{QStringLiteral("dist")});
    QVERIFY(info.modifiesExistingFiles());
    QVERIFY(info.copyWithoutNamespace());
    QVERIFY(info.namespaceIsOptionalInSourceCode());
    QVERIFY(!info.saveEmptyTranslationsDefault());
    QCOMPARE(info.translationOrderDefault(), QStringLiteral("primary_language"));
    QVERIFY(info.sourceLanguageIsMandatory());
    QVERIFY(info.sourceLanguageIsReadonly());
    QVERIFY(info.requiresReloadOnSourceLanguageChange());
    QVERIFY(info.enableParameterEditor());
    QVERIFY(info.enableIdExtraction());
    QCOMPARE(info.sourcesToScan(), QStringList{QStringLiteral("*.ts")});
    QCOMPARE(info.sourcesToExclude(), QStringList{QStringLiteral("*.spec.ts")});
    QCOMPARE(info.pluralSuffixes(), QStringList{QStringLiteral("_plural")});

    QCOMPARE(info.configurationDescriptions().size(), 1);
    const PropertyDescription* option = info.configurationDescriptions().first();
    // The label comes from "displayName" and the tool tip from "description". In the built-in
    // option, which has no separate display name, label and name are both "format".
    QCOMPARE(option->label(), QStringLiteral("Format"));
    QCOMPARE(option->toolTip(), QStringLiteral("File format"));
    QCOMPARE(dynamic_cast<const PropertyDescriptionEnum*>(option)->defaultValue().name(), QStringLiteral("nested"));

    QVERIFY(info.fileFormat(QStringLiteral("nested")));
    QVERIFY(info.fileFormat(QStringLiteral("flat")));
    // Entries that the "format" option does not list are ignored.
    QVERIFY(!info.fileFormat(QStringLiteral("unused")));
}

// An empty text or list counts as absent. The main delimiter is settled first and the namespace
// delimiter then falls back to the result: "_" alone gives "_" for both, while an empty delimiter
// gives "." for both.
void tst_FrameworkInfo::separatorFixUps_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("namespaceDelimiter");
    QTest::addColumn<QStringList>("extensions");

    QTest::newRow("empty delimiter") << R"(delimiter: "")"
                                     << "."
                                     << "." << QStringList{QStringLiteral("json")};
    QTest::newRow("namespace follows delimiter") << R"(delimiter: "_")"
                                                 << "_"
                                                 << "_" << QStringList{QStringLiteral("json")};
    QTest::newRow("empty namespace delimiter") << R"(delimiter: "/", "namespace-delimiter": "")"
                                               << "/"
                                               << "/" << QStringList{QStringLiteral("json")};
    QTest::newRow("empty extension list") << R"("file-extensions": [])"
                                          << "."
                                          << "." << QStringList{QStringLiteral("json")};
    QTest::newRow("extensions kept") << R"("file-extensions": ["yml", "yaml"])"
                                     << "."
                                     << "." << QStringList{QStringLiteral("yml"), QStringLiteral("yaml")};
}

void tst_FrameworkInfo::separatorFixUps()
{
    QFETCH(QString, keys);
    QFETCH(QString, delimiter);
    QFETCH(QString, namespaceDelimiter);
    QFETCH(QStringList, extensions);
    FrameworkInfo info;
    // The row's keys are spliced in after a trailing comma and the closing brace is added last, so
    // a row must contain at least one complete key and value pair.
    info.readInfo(evaluate(QStringLiteral(R"({"file-mode": "language-file", formats: {default: {}}, )") + keys
                           + QStringLiteral("}")),
                  QString());
    QCOMPARE(info.delimiter(), delimiter);
    QCOMPARE(info.namespaceDelimiter(), namespaceDelimiter);
    QCOMPARE(info.fileExtensions(), extensions);
}

// Top-level switches follow JavaScript truthiness: the non-empty string "false" counts as true and
// the number 0 as false. Format flags are stricter and accept only a real boolean, as the
// checkFormats and formatFlags tests show.
void tst_FrameworkInfo::booleansTakeScriptTruth()
{
    FrameworkInfo info;
    info.readInfo(evaluate(QStringLiteral(R"({"file-mode": "language-file", formats: {default: {}},
        "modifies-existing-files": "false", "save-empty-translations-default": 0})")),
                  QString());
    QVERIFY(info.modifiesExistingFiles());
    QVERIFY(!info.saveEmptyTranslationsDefault());
}

// Each row is a definition that readInfo must refuse, with the full message. Several rows are
// incomplete in more than one way, so they also fix the order of the checks: the earliest failing
// check decides the message.
void tst_FrameworkInfo::refusals_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");

    // Prepended to the later rows so that they get past the file mode check and reach the one they
    // are about.
    const QString valid = QStringLiteral(R"("file-mode": "language-file")");
    QTest::newRow("not an object") << "undefined"
                                   << "I/O Module: Missing info block";
    QTest::newRow("a string") << R"("info")"
                              << "I/O Module: Missing info block";
    // An absent mode is reported as an empty text, so the message ends right after the colon and
    // space.
    QTest::newRow("no file mode") << "{formats: {default: {}}}"
                                  << "Invalid file-mode in loader: ";
    // Mode names are case-sensitive. This definition has no formats either, yet the mode is what
    // gets reported, because it is checked earlier.
    QTest::newRow("file mode case") << R"({"file-mode": "Language-File"})"
                                    << "Invalid file-mode in loader: Language-File";
    QTest::newRow("translation order") << "{" + valid + R"(, "translation-order-default": "sorted"})"
                                       << "Invalid translation-order-default in loader: sorted";
    QTest::newRow("option type case") << "{" + valid + R"(, configuration: [{name: "format", type: "Enum"}]})"
                                      << "info.configuration[].type must be 'enum' or 'string'";
    QTest::newRow("option without type") << "{" + valid + R"(, configuration: [{name: "x"}]})"
                                         << "info.configuration[].type must be 'enum' or 'string'";
    // The name alone is not enough: the option called "format" must be an enum, since its values
    // are the list of formats to look up.
    QTest::newRow("format option is a string")
        << "{" + valid + R"(, configuration: [{name: "format", type: "string", default: "a"}], formats: {a: {}}})"
        << "No 'format' property defined in info.configuration";
    // An empty list still replaces the built-in "format" option. Leaving "configuration" out keeps
    // that option, so the next row gets as far as searching for the format "default".
    QTest::newRow("empty configuration") << "{" + valid + R"(, configuration: []})"
                                         << "No 'format' property defined in info.configuration";
    QTest::newRow("no formats") << "{" + valid + "}"
                                << "No format definition found for file format 'default'";
    // Listing a format requires an entry for it: "a" is found and "b" is not. The reverse, an
    // entry that is not listed, is merely ignored.
    QTest::newRow("listed format without entry")
        << "{" + valid + R"(, configuration: [{name: "format", type: "enum", default: "a", values: {a: "A", b: "B"}}],
              formats: {a: {}}})"
        << "No format definition found for file format 'b'";
    // Without flags the format is flat, and a flat format may not name a fallback. The full set of
    // table rules is covered by checkFormats.
    QTest::newRow("broken table") << "{" + valid + R"(, formats: {default: {"list-fallback-format": "x"}}})"
                                  << "Flat format 'default' may not define a 'list-fallback-format'";
}

void tst_FrameworkInfo::refusals()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    FrameworkInfo info;
    try {
        info.readInfo(evaluate(source), QStringLiteral("/data/fileio/x.mjs"));
        // Reached only if readInfo throws nothing; QFAIL then ends the test.
        QFAIL("no error");
    } catch (const LexonError& error) {
        QCOMPARE(error.code(), LexonErrorCode::Unusable);
        QCOMPARE(error.message(), message);
        // The file name passed to readInfo must reach the error unchanged. There is no position
        // within the file to report, so the line number is -1.
        QCOMPARE(error.fileName(), QStringLiteral("/data/fileio/x.mjs"));
        QCOMPARE(error.lineNumber(), -1);
    }
}

// The default "c" is not among the values, of which there is only "a". This is detected while the
// option's enum is built, and the error keeps its own type and is not turned into a LexonError.
void tst_FrameworkInfo::enumDefaultMustNameAValue()
{
    FrameworkInfo info;
    const QJSValue definition = evaluate(QStringLiteral(R"({"file-mode": "language-file",
        configuration: [{name: "format", type: "enum", default: "c", values: {a: "A"}}], formats: {a: {}}})"));
    try {
        info.readInfo(definition, QString());
        QFAIL("no error");
    } catch (const LexonError&) {
        QFAIL("the property system's error must pass through unchanged");
    } catch (const ErrorDoesNotExist& error) {
        QCOMPARE(error.message(), QStringLiteral("Enumeration type 'format' does not have 'c' element"));
    }
}

// One option for each supported type, plus a boolean without a default. The options keep the order
// of the script array, which is why they can be fetched by index below.
void tst_FrameworkInfo::configurationOptions()
{
    FrameworkInfo info;
    info.readInfo(evaluate(QStringLiteral(R"({"file-mode": "language-file",
        configuration: [
            {name: "format", type: "enum", default: "a", values: {a: "A"}},
            {name: "prefix", displayName: "Prefix", type: "string", default: "app"},
            {name: "schema", type: "file", default: "s.json"},
            {name: "root", type: "directory", default: "src"},
            {name: "strict", type: "boolean", default: true},
            {name: "loose", type: "boolean"}],
        formats: {a: {}}})")),
                  QString());
    const QList<PropertyDescription*> options = info.configurationDescriptions();
    QCOMPARE(options.size(), 6);
    // The cast doubles as the type check: a description of another class gives null, and QVERIFY
    // ends the test before the pointer is used.
    const auto* prefix = dynamic_cast<const PropertyDescriptionString*>(options.at(1));
    QVERIFY(prefix);
    QCOMPARE(prefix->label(), QStringLiteral("Prefix"));
    QCOMPARE(prefix->defaultValue(), QStringLiteral("app"));
    const auto* schema = dynamic_cast<const PropertyDescriptionFilename*>(options.at(2));
    QVERIFY(schema);
    // "file" and "directory" options share one description class and differ only in the mode.
    QCOMPARE(schema->mode(), PropertyDescriptionFilename::File);
    QCOMPARE(schema->defaultValue().path(), QStringLiteral("s.json"));
    const auto* root = dynamic_cast<const PropertyDescriptionFilename*>(options.at(3));
    QVERIFY(root);
    QCOMPARE(root->mode(), PropertyDescriptionFilename::Directory);
    const auto* strict = dynamic_cast<const PropertyDescriptionBool*>(options.at(4));
    QVERIFY(strict);
    QVERIFY(strict->defaultValue());
    const auto* loose = dynamic_cast<const PropertyDescriptionBool*>(options.at(5));
    QVERIFY(loose);
    // A boolean option without a default starts as false.
    QVERIFY(!loose->defaultValue());
}

// The script lists c, b, a and the elements must come out as a, b, c. The default "b" is found by
// name, so sorting does not change which element it is, and each label stays with its name.
void tst_FrameworkInfo::enumElementsSortedByName()
{
    FrameworkInfo info;
    info.readInfo(evaluate(QStringLiteral(R"({"file-mode": "language-file",
        configuration: [{name: "format", type: "enum", default: "b", values: {c: "C", b: "B", a: "A"}}],
        formats: {a: {}, b: {}, c: {}}})")),
                  QString());
    const PropertyDescription* option = info.configurationDescriptions().first();
    QCOMPARE(elementNames(option), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    const QList<PropertyEnumElement> elements = dynamic_cast<const PropertyDescriptionEnum*>(option)->elements();
    QCOMPARE(elements.first().label(), QStringLiteral("A"));
    QCOMPARE(dynamic_cast<const PropertyDescriptionEnum*>(option)->defaultValue().name(), QStringLiteral("b"));
}

// The rows use two listed formats, "a" and "b", and an empty message means the table is accepted.
// Fallback rules for tree formats apply only when the table mixes tree and flat formats: then a
// tree format must name an existing flat one. A flat format may not name a fallback in any case.
void tst_FrameworkInfo::checkFormats_data()
{
    QTest::addColumn<QString>("formats");
    QTest::addColumn<QString>("message");

    const QString tree = QStringLiteral(R"(flags: {"nested-keys": true})");
    QTest::newRow("all flat") << "a: {}, b: {}"
                              << "";
    QTest::newRow("all tree without fallback") << "a: {" + tree + "}, b: {" + tree + "}"
                                               << "";
    // The unknown name "zzz" is accepted because no format here is flat, so the fallback is not
    // looked at. The row "fallback not found" differs only in that "b" is flat, and there the same
    // name is an error.
    QTest::newRow("all tree with missing fallback")
        << "a: {" + tree + R"(, "list-fallback-format": "zzz"}, b: {)" + tree + "}"
        << "";
    QTest::newRow("tree falls back to flat") << "a: {" + tree + R"(, "list-fallback-format": "b"}, b: {})"
                                             << "";
    // Either of the two flags, nested keys or split and join, is enough to make a format a tree,
    // so "a" needs a fallback here.
    QTest::newRow("split join keys alone make a tree") << R"(a: {flags: {"split-join-keys": true}}, b: {})"
                                                       << "Tree format 'a' must define a 'list-fallback-format'";
    QTest::newRow("tree without fallback") << "a: {" + tree + "}, b: {}"
                                           << "Tree format 'a' must define a 'list-fallback-format'";
    QTest::newRow("fallback not found") << "a: {" + tree + R"(, "list-fallback-format": "zzz"}, b: {})"
                                        << "List fallback format 'zzz' not found";
    // The name "a" does exist, but it refers to a tree format, so the error is about its kind and
    // not about a failed lookup.
    QTest::newRow("fallback to itself") << "a: {" + tree + R"(, "list-fallback-format": "a"}, b: {})"
                                        << "List fallback format 'a' is not flat";
    QTest::newRow("flat with fallback") << R"(a: {}, b: {"list-fallback-format": "a"})"
                                        << "Flat format 'b' may not define a 'list-fallback-format'";
    // An empty fallback counts as none, and so does a value that is not a string, as in the next
    // row. Neither breaks the rule for flat formats.
    QTest::newRow("flat with empty fallback") << R"(a: {}, b: {"list-fallback-format": ""})"
                                              << "";
    QTest::newRow("flat with number fallback") << R"(a: {}, b: {"list-fallback-format": 3})"
                                               << "";
    // The number 1 does not set the flag, so "a" stays flat, and its otherwise fitting fallback
    // "b" becomes the error.
    QTest::newRow("number flag is no flag") << R"(a: {flags: {"nested-keys": 1}, "list-fallback-format": "b"}, b: {})"
                                            << "Flat format 'a' may not define a 'list-fallback-format'";
}

void tst_FrameworkInfo::checkFormats()
{
    QFETCH(QString, formats);
    QFETCH(QString, message);
    FrameworkInfo info;
    const QJSValue definition = evaluate(QStringLiteral(R"({"file-mode": "language-file",
        configuration: [{name: "format", type: "enum", default: "a", values: {a: "A", b: "B"}}],
        formats: {)") + formats + QStringLiteral("}}"));
    try {
        info.readInfo(definition, QStringLiteral("f.mjs"));
        // Reached when the definition was accepted. Comparing an empty text with the expected
        // message passes for the valid rows and, for the others, fails and shows the message that
        // did not come.
        QCOMPARE(QString(), message);
    } catch (const LexonError& error) {
        QCOMPARE(error.message(), message);
        QCOMPARE(error.code(), LexonErrorCode::Unusable);
        QCOMPARE(error.fileName(), QStringLiteral("f.mjs"));
    }
}

// Covers what each flag does when set, absent or of the wrong type, across three formats in one
// table. Since the table mixes tree and flat formats, the tree has to name "xliff-1.2-flat" as its
// fallback.
void tst_FrameworkInfo::formatFlags()
{
    FrameworkInfo info;
    info.readInfo(evaluate(QStringLiteral(R"({"file-mode": "language-file",
        configuration: [{name: "format", type: "enum", default: "xliff-1.2",
                         values: {"xliff-1.2": "Tree", "xliff-1.2-flat": "Flat", "odd": "Odd"}}],
        formats: {"xliff-1.2": {flags: {"nested-keys": true, "split-join-keys": true,
                                        "display-text-in-treeview": true, "add-remove-rename-concepts": true},
                                "list-fallback-format": "xliff-1.2-flat"},
                  "xliff-1.2-flat": {flags: {"display-text-in-treeview": true}},
                  "odd": {flags: {"add-remove-rename-concepts": false, "display-text-in-treeview": "true"}}}})")),
                  QString());
    const FrameworkInfo::FileFormat* tree = info.fileFormat(QStringLiteral("xliff-1.2"));
    QVERIFY(tree->nestedKeys() && tree->splitJoinKeys() && tree->displayTextInTreeview());
    QVERIFY(!tree->isFlat());
    QCOMPARE(tree->listFallbackFormat(), QStringLiteral("xliff-1.2-flat"));
    const FrameworkInfo::FileFormat* flat = info.fileFormat(QStringLiteral("xliff-1.2-flat"));
    // Showing texts in the tree view does not make a format a tree: this one has that flag set and
    // still counts as flat.
    QVERIFY(flat->isFlat());
    QVERIFY(flat->displayTextInTreeview());
    // Adding, removing and renaming is allowed unless the definition says false, so a format that
    // does not mention the flag permits it.
    QVERIFY(flat->addRemoveRenameConcepts());
    const FrameworkInfo::FileFormat* odd = info.fileFormat(QStringLiteral("odd"));
    QCOMPARE(odd->id(), QStringLiteral("odd"));
    QVERIFY(!odd->addRemoveRenameConcepts());
    // The string "true" is not a boolean, so the flag stays at its default, which is off.
    QVERIFY(!odd->displayTextInTreeview());
}

// Format names are case-sensitive: "Default" is unknown although "default" exists. An unknown name
// gives null and a warning, not an exception.
void tst_FrameworkInfo::unknownFormatIsNullAndWarns()
{
    FrameworkInfo info;
    // Has to exist before the lookup, because the warning is written during that call.
    StderrCapture capture;
    QVERIFY(!info.fileFormat(QStringLiteral("Default")));
    const QByteArray output = capture.take();
    QVERIFY2(output.contains("WARN") && output.contains("\"Unknown file format 'Default'\""), output.constData());
    // The table is untouched.
    QVERIFY(info.fileFormat(QStringLiteral("default")));
}

void tst_FrameworkInfo::scannerExpressions()
{
    FrameworkInfo info;
    // The raw string hands both backslashes to the script, where the string literal reduces them
    // to one, so the expression receives an escaped parenthesis. Placeholders such as %ID% are
    // replaced by named groups when the definition is read.
    info.readInfo(evaluate(QStringLiteral(R"js({"file-mode": "language-file", formats: {default: {}},
        "source-scanner-rx": "t\\(%QUOTEDID%(?<args>.*?)\\)",
        "source-scanner-subrx": {zeta: "%SIMPLEID%", args: "%ID%;"}})js")),
                  QString());
    QVERIFY(info.sourceScannerRegex().isValid());
    QVERIFY(info.sourceScannerRegex().namedCaptureGroups().contains(QStringLiteral("id1")));
    const QMap<QString, QRegularExpression> subs = info.sourceScannerSubRegexes();
    // QMap keeps its keys sorted, so "args" comes before "zeta" although the script names them the
    // other way round.
    QCOMPARE(subs.keys(), (QStringList{QStringLiteral("args"), QStringLiteral("zeta")}));
    // Every expression numbers its own groups from 1.
    QCOMPARE(subs.value(QStringLiteral("args")).pattern(), QStringLiteral("(?<id1>.+?);"));

    // Values of the wrong type, here a number for the expression and a string for the table of
    // sub-expressions, are treated as absent and raise no error.
    FrameworkInfo withoutString;
    withoutString.readInfo(
        evaluate(QStringLiteral(R"({"file-mode": "language-file", formats: {default: {}}, "source-scanner-rx": 5,
                                    "source-scanner-subrx": "%ID%"})")),
        QString());
    QVERIFY(withoutString.sourceScannerRegex().pattern().isEmpty());
    QVERIFY(withoutString.sourceScannerSubRegexes().isEmpty());
}

void tst_FrameworkInfo::pluralSuffixes_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("stripped");
    QTest::addColumn<bool>("isNull");

    QTest::newRow("second suffix") << "apples_other"
                                   << "apples" << false;
    // The ID ends with both suffixes and the first in the list decides, not the longest: "_other"
    // is listed before "_plural_other", so only "_other" is cut off and "apples_plural" remains.
    QTest::newRow("first suffix wins") << "apples_plural_other"
                                       << "apples_plural" << false;
    QTest::newRow("no suffix") << "apple"
                               << "" << true;
    // Stripping the whole ID gives an empty text that is not null. Null is reserved for IDs
    // without a suffix, so callers can tell the two apart.
    QTest::newRow("all suffix") << "_other"
                                << "" << false;
    QTest::newRow("case-sensitive") << "apples_OTHER"
                                    << "" << true;
}

void tst_FrameworkInfo::pluralSuffixes()
{
    QFETCH(QString, id);
    QFETCH(QString, stripped);
    QFETCH(bool, isNull);
    FrameworkInfo info;
    info.readInfo(evaluate(QStringLiteral(R"({"file-mode": "language-file", formats: {default: {}},
        "uses-explicit-plural-suffixes": ["_other", "_plural_other"]})")),
                  QString());
    const QString result = info.stripPluralSuffix(id);
    // Checked separately because QString treats a null and an empty text as equal, so the
    // comparison in the next line could not see the difference.
    QCOMPARE(result.isNull(), isNull);
    QCOMPARE(result, stripped);
    QCOMPARE(info.hasPluralSuffix(id), !isNull);
}

// The capabilities depend on the exact name "gettext". The spelling with a capital letter gets
// none of them.
void tst_FrameworkInfo::capabilitiesFollowGettext_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("gettext");
    QTest::newRow("gettext") << "gettext" << true;
    QTest::newRow("letter case") << "Gettext" << false;
    QTest::newRow("other") << "arb" << false;
}

void tst_FrameworkInfo::capabilitiesFollowGettext()
{
    QFETCH(QString, name);
    QFETCH(bool, gettext);
    FrameworkInfo info;
    QJSValue definition = evaluate(QStringLiteral(R"({"file-mode": "language-file", formats: {default: {}}})"));
    // The name is set on the evaluated object, so it needs no quoting inside the script text.
    definition.setProperty(QStringLiteral("name"), name);
    info.readInfo(definition, QString());
    QCOMPARE(info.usesCompositeNames(), gettext);
    QCOMPARE(info.supportsPluralForms(), gettext);
    QCOMPARE(info.supportsEmbeddedSourceTexts(), gettext);
    QCOMPARE(info.commentsAreReadOnly(), gettext);
    QCOMPARE(info.tracksSourceChanges(), gettext);
    QCOMPARE(info.filesCarrySourceTexts(), gettext);
    QCOMPARE(info.idsComeFromSourceCode(), gettext);
    QCOMPARE(info.isGettext(), gettext);
}

// "runtime-shows-empty-texts" also turns the default for saving empty translations from true to
// false, but a declared "save-empty-translations-default" wins over that. "identifier-keys"
// affects neither of the two.
void tst_FrameworkInfo::emptyTextsAndIdentifierKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("showsEmpty");
    QTest::addColumn<bool>("saveEmpty");
    QTest::addColumn<bool>("identifiers");
    QTest::newRow("nothing declared") << QString() << false << true << false;
    // A runtime that shows an empty entry as a blank: new projects write none by default.
    QTest::newRow("empty texts shown") << QStringLiteral(R"("runtime-shows-empty-texts": true,)") << true << false
                                       << false;
    QTest::newRow("empty texts shown, saving them declared")
        << QStringLiteral(R"("runtime-shows-empty-texts": true, "save-empty-translations-default": true,)") << true
        << true << false;
    QTest::newRow("identifier keys") << QStringLiteral(R"("identifier-keys": true,)") << false << true << true;
}

void tst_FrameworkInfo::emptyTextsAndIdentifierKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, showsEmpty);
    QFETCH(bool, saveEmpty);
    QFETCH(bool, identifiers);
    FrameworkInfo info;
    // The row's keys replace %1 and bring their own trailing comma, so the empty row still leaves
    // a valid object literal.
    info.readInfo(
        evaluate(
            QStringLiteral(R"js({name: "x", "file-mode": "language-file", %1 formats: {default: {}}})js").arg(keys)),
        QStringLiteral("x.mjs"));
    QCOMPARE(info.runtimeShowsEmptyTexts(), showsEmpty);
    QCOMPARE(info.saveEmptyTranslationsDefault(), saveEmpty);
    QCOMPARE(info.keysAreIdentifiers(), identifiers);
}

// The macro creates the application object before the test object, which the QJSEngine member
// needs, and it does so without requiring a GUI.
QTEST_GUILESS_MAIN(tst_FrameworkInfo)
#include "tst_frameworkinfo.moc"
