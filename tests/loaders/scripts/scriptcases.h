#pragma once

// What the tests of the shipped loader scripts share: where the scripts and the fixture files
// are (tests/data/fileio, listed in its cases.json), the harness that loads and saves a file
// the way the program does around the script calls, the modules of the scripts' readers and
// merge imported into a script's engine for the tests that call them directly, and the
// script's save through its document that the program's own plain JSON writing must match.

#include "scripthost.h"

#include "loaders/scripts/plainjson.h"

#include <QJSEngine>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <source_location>
#include <vector>

/// The framework ids of the shipped scripts.
const QStringList& scriptFrameworks();

QString fileioDir();
/// The script of the framework, by the script loader's name rule.
QString scriptPath(const QString& framework);
/// A fixture file of tests/data/fileio.
QString fixture(const QString& name);
QByteArray readBytes(const QString& path);
/// The fixture cases of cases.json.
QJsonArray cases();

SaveItem saveItem(const QStringList& segments, const QString& text);
QString joinPath(const QStringList& path);

/// As in the program: the script compiler's notes about bundled code are no failures.
void quietScriptCompiler();

// What a project holds after loading a file, in file order.
struct Loaded
{
    QList<ImportedEntry> entries;
    QList<ImportedError> errors;
    QString format;
};

struct Case
{
    QString framework;
    QString file;
    QString language;
    QString format;
    QString encoding;
    bool primary = false;
    QJsonObject json;
};

Case caseAt(const QJsonObject& o);
/// A case of no fixture file: the framework's script in the format.
Case scriptCase(const QString& framework, const QString& format);

/// One row ("index", the case's place in cases()) for each fixture case that `want` takes,
/// named after its file.
void addCaseRows(const std::function<bool(const QJsonObject&)>& want);
/// The same for each fixture case that holds `key` ("edit", "inspect", "errorLine").
void addCaseRows(const QString& key);
/// The fixture case of the current row of addCaseRows.
Case rowCase();
/// Whether the case is one of a file that loads without fault.
bool loadsCleanly(const QJsonObject& o);

// The harness mirrors what the program does around the script calls.
class Harness
{
public:
    explicit Harness(const Case& c)
        : c(c)
        , host(scriptPath(c.framework))
    {
        const QJSValue info = host.info();
        delimiter = info.property(QStringLiteral("delimiter")).toString();
        if (delimiter.isEmpty() || info.property(QStringLiteral("delimiter")).isUndefined())
            delimiter = QStringLiteral(".");
    }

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

    bool isFlat(const QString& format)
    {
        const QJSValue flags =
            host.info().property(QStringLiteral("formats")).property(format).property(QStringLiteral("flags"));
        return !flags.property(QStringLiteral("nested-keys")).toBool()
            && !flags.property(QStringLiteral("split-join-keys")).toBool();
    }

    Loaded loadText(const QString& text)
    {
        RecordingImporter importer(c.language, c.primary);
        host.importData(text, format(), importer.object());
        return {importer.entries, importer.errors(), importer.fileFormat};
    }

    Loaded loadFile(const QString& path) { return loadText(ScriptHost::readText(path, c.encoding)); }

    // The tree turns a flat format's path into one ID; the saved segments follow the tree.
    QList<SaveItem> itemsFor(const QList<ImportedEntry>& entries)
    {
        QList<SaveItem> items;
        const bool flat = isFlat(format());
        for (const ImportedEntry& e : entries) {
            SaveItem item;
            item.segments = flat ? QStringList{e.path.join(delimiter)} : e.path;
            item.text = e.text;
            item.comment = e.comment;
            for (const auto& p : e.parameters) {
                item.parameterOrder.append(p.first);
                item.parameters.insert(p.first, p.second);
            }
            items.append(item);
        }
        return items;
    }

    QVariantMap configuration()
    {
        QVariantMap config;
        config.insert(QStringLiteral("format"), format());
        if (!c.encoding.isEmpty())
            config.insert(QStringLiteral("encoding"), c.encoding);
        return config;
    }

    QString save(const QString& path, const QList<SaveItem>& items, const QString& existing)
    {
        const bool arb = host.info().property(QStringLiteral("name")).toString() == QLatin1String("arb");
        return host.save(path, configuration(), c.language, items, existing, arb && c.primary);
    }

    Case c;
    ScriptHost host;
    QString delimiter;
};

/// Runs `body` with a harness of the case; a script failure fails the test at the caller.
void withHarness(const Case& c, const std::function<void(Harness&)>& body,
                 std::source_location where = std::source_location::current());

QString describe(const QList<ImportedEntry>& entries);
QString firstDifference(const QByteArray& a, const QByteArray& b);

/// A shipped script loaded as the program loads it, with the modules of one of the scripts'
/// readers ("json-doc", "yaml-read", "php-read") and of the tree merger imported into its
/// engine, for the tests that call them directly.
class ScriptModules
{
public:
    ScriptModules(const QString& framework, const QString& readerName);

    /// Why the reader or the merger could not be imported; empty where both were.
    QString failure() const;
    /// Another module of the scripts' folder ("vendor/js-yaml").
    QJSValue import(const QString& name);
    QJSEngine& engine() { return host.engine(); }

    ScriptHost host;
    QJSValue reader;
    QJSValue merge;
};

/// Saved texts written as "key/key=text": the paths and the texts.
void splitItems(const QStringList& items, QStringList* paths, QStringList* texts);
// The items' keys cut into their segments, with their texts.
void splitItemSegments(const QStringList& items, QList<QStringList>* segments, QStringList* texts);
// The items of a save as a script takes them, from "key/key=text".
QJSValue jsItems(QJSEngine& engine, const QStringList& items);

/// The rows of JSON files an import reads: "text", "valid" (whether the document reads it
/// without fault) and "values" (the texts read, joined by '|', where a row names them).
void addJsonReadRows();

// The program's own reading and writing of plain JSON files (PlainJson) against the scripts'.

/// What the script says of its files through fileio.plainJson.
PlainJson::Framework plainJsonOf(ScriptHost& host);
/// The texts as the project keeps them (one byte per character where they can be).
std::vector<CompactText> compactTexts(const QStringList& texts);
/// The saved texts the program's writing takes, pointing into segments and texts (which must
/// outlive them); the first `skipped` segments of each are the tree's (the package, a
/// language folder's file), not keys of the file.
std::vector<PlainJson::SavedText> savedTexts(const QList<QStringList>& segments, const QStringList& texts,
                                             qsizetype skipped = 0);
std::vector<PlainJson::SavedText> savedTexts(const QList<QStringList>& segments, const std::vector<CompactText>& texts);
/// What the script's save through its document (fileio.saveFile: its reader, the shared merge
/// and its writer) makes of the file with the texts at the segments: the file's text, or
/// "refused: " and the reason. `fileMeta`, unless undefined, is its last argument.
QString documentSave(ScriptHost& host, const QString& text, const QList<QStringList>& segments,
                     const QStringList& texts, const QVariantMap& configuration = QVariantMap(),
                     const QJSValue& fileMeta = QJSValue(QJSValue::UndefinedValue));
