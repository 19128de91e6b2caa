// What every shipped loader script declares (its framework definition, read by the rules the
// program reads it by) and what its code may use of the program's script engine.

#include "scriptcases.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

// Builds a script host for each framework and checks the definition object the script hands back,
// then searches the script sources as plain text. The definition test runs once per framework,
// from rows that leave out names without a script, so a missing script is reported by the
// existence test alone. The fixture test compares the framework names with those in the case list.
// The text search also reaches lines that no test runs. The tests share no state, so each can be
// run alone.
class tst_ScriptDefinitions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { quietScriptCompiler(); }

    void everyFrameworkHasAScript()
    {
        for (const QString& framework : scriptFrameworks())
            QVERIFY2(QFileInfo::exists(scriptPath(framework)), qPrintable(scriptPath(framework)));
    }

    void everyFrameworkHasFixtures()
    {
        QSet<QString> covered;
        const QJsonArray all = cases();
        for (const QJsonValue& v : all) {
            const QJsonObject o = v.toObject();
            // A case with an errorLine describes a broken file, so it does not count as coverage:
            // a framework with only such cases still fails below.
            if (!o.contains(QStringLiteral("errorLine")))
                covered.insert(o.value(QStringLiteral("framework")).toString());
        }
        for (const QString& framework : scriptFrameworks()) {
            // A framework without a script is passed over here, since everyFrameworkHasAScript
            // already fails for it.
            if (QFileInfo::exists(scriptPath(framework)))
                QVERIFY2(covered.contains(framework), qPrintable(framework));
        }
    }

    void info_data()
    {
        QTest::addColumn<QString>("framework");
        for (const QString& framework : scriptFrameworks()) {
            if (QFileInfo::exists(scriptPath(framework)))
                QTest::newRow(qPrintable(framework)) << framework;
        }
    }

    // The rules by which the program reads a framework definition.
    void info()
    {
        QFETCH(QString, framework);
        // The pointer lives outside the try block so that the rest of the test can use the host,
        // while the catch covers only its construction.
        ScriptHost* hostPtr = nullptr;
        try {
            hostPtr = new ScriptHost(scriptPath(framework));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
        // Takes ownership at once: each failing QVERIFY below returns from the slot, and the host
        // is still deleted.
        std::unique_ptr<ScriptHost> host(hostPtr);
        const QJSValue info = host->info();
        QCOMPARE(info.property(QStringLiteral("name")).toString(), framework);

        const QString mode = info.property(QStringLiteral("file-mode")).toString();
        QVERIFY2(mode == QLatin1String("language-file") || mode == QLatin1String("language-dir"), qPrintable(mode));
        const QJSValue order = info.property(QStringLiteral("translation-order-default"));
        // The order may be left out; when it is given, it has to be one of three exact spellings.
        if (!order.isUndefined()) {
            QVERIFY(QStringList({QStringLiteral("alphabetically"), QStringLiteral("primary_language"),
                                 QStringLiteral("keep_original")})
                        .contains(order.toString()));
        }
        const QJSValue extensions = info.property(QStringLiteral("file-extensions"));
        QVERIFY(extensions.isArray());
        QVERIFY(extensions.property(QStringLiteral("length")).toInt() > 0);
        for (const char* key :
             {"modifies-existing-files", "copy-without-namespace", "namespace-is-optional-in-source-code",
              "save-empty-translations-default", "source-language-is-mandatory", "source-language-is-readonly",
              "requires-reload-on-source-language-change", "enable-parameter-editor", "enable-id-extraction"}) {
            const QJSValue v = info.property(QLatin1String(key));
            // A flag is either left out or a real boolean. The string "false" is refused, because
            // it would convert to true.
            QVERIFY2(v.isUndefined() || v.isBool(), key);
        }
        for (const char* key : {"file-extensions", "copy-template-defaults", "exclude-dirs", "sources-to-scan",
                                "sources-to-exclude", "uses-explicit-plural-suffixes"}) {
            const QJSValue v = info.property(QLatin1String(key));
            QVERIFY2(v.isUndefined() || v.isArray(), key);
            // For a key left out, v is undefined, its length reads as 0 and the loop does not run.
            const int n = v.property(QStringLiteral("length")).toInt();
            for (int i = 0; i < n; ++i)
                QVERIFY2(v.property(quint32(i)).isString(), key);
        }
        // A framework that scans JavaScript scans its module files too.
        const QStringList scanned = info.property(QStringLiteral("sources-to-scan")).toVariant().toStringList();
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
        bool haveFormat = false;
        const int n = config.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < n; ++i) {
            const QJSValue option = config.property(quint32(i));
            const QString type = option.property(QStringLiteral("type")).toString();
            QVERIFY2(QStringList({QStringLiteral("enum"), QStringLiteral("string"), QStringLiteral("file"),
                                  QStringLiteral("directory"), QStringLiteral("boolean")})
                         .contains(type),
                     qPrintable(type));
            // The remaining checks concern a value list, which only the enum type is required to
            // have.
            if (type != QLatin1String("enum"))
                continue;
            const QVariantMap values = option.property(QStringLiteral("values")).toVariant().toMap();
            QVERIFY(!values.isEmpty());
            // Looks among the keys of the map, not its labels. An option without a default reads
            // as the string "undefined" and so fails, unless a value has that key.
            QVERIFY(values.contains(option.property(QStringLiteral("default")).toString()));
            if (option.property(QStringLiteral("name")).toString() == QLatin1String("format") && !haveFormat) {
                haveFormat = true;
                // These keys are the format IDs, and each is looked up in the formats object
                // below.
                formatIds = values.keys();
            }
        }
        QVERIFY(haveFormat);

        // Formats: an entry per value; flat ones name no fallback; tree ones name a flat one.
        const QJSValue formats = info.property(QStringLiteral("formats"));
        // Collected in a pass of its own, because a tree format may name a flat one that comes
        // after it in the list; the second pass needs the complete set.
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
            // A missing flag converts to false, so a format that declares no flags at all counts
            // as flat.
            if (!flags.property(QStringLiteral("nested-keys")).toBool()
                && !flags.property(QStringLiteral("split-join-keys")).toBool())
                flat.insert(id);
        }
        for (const QString& id : formatIds) {
            const QString fallback = formats.property(id).property(QStringLiteral("list-fallback-format")).toString();
            // The isString test is needed besides the empty one: a property left out converts to
            // the text "undefined", which is not empty.
            const bool hasFallback =
                formats.property(id).property(QStringLiteral("list-fallback-format")).isString() && !fallback.isEmpty();
            // A tree format needs a fallback only if the framework has a flat format to fall back
            // to; with an empty set neither branch checks anything.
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
            // Shared by all placeholders, so that each group gets a name of its own. A pattern
            // with one %QUOTEDID% and two %ID% ends up with id1, id2 and id3; a repeated name
            // would make the expression invalid.
            int counter = 0;
            auto replaceAll = [&](const QString& placeholder, const QString& replacement) {
                qsizetype at = 0;
                while ((at = pattern.indexOf(placeholder, at)) >= 0) {
                    const QString r = QString(replacement).replace(QLatin1String("%1"), QString::number(++counter));
                    pattern.replace(at, placeholder.size(), r);
                    // Continues behind the inserted text, so the search does not look at the
                    // replacement again.
                    at += r.size();
                }
            };
            // The quote is one group and the ID the next, so \g{-2} means the opening quote,
            // wherever the placeholder stands in the pattern. In 'app.title' the group holds
            // app.title, and the closing mark must be the same as the opening one.
            replaceAll(QStringLiteral("%QUOTEDID%"), QStringLiteral("(['\"`])(?<id%1>(?:[^\\\\\\n]|\\\\.)+?)\\g{-2}"));
            replaceAll(QStringLiteral("%ID%"), QStringLiteral("(?<id%1>.+?)"));
            replaceAll(QStringLiteral("%SIMPLEID%"), QStringLiteral("(?<id%1>[A-Za-z0-9_\\$]+)"));
            // A plain string captures only its quote, hence \g{-1}, and it does not raise the
            // counter, since its content is not an ID.
            pattern.replace(QLatin1String("%STRING%"), QLatin1String("(['\"`])(?:[^\\\\\\n]|\\\\.)+?\\g{-1}"));
            const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
            QVERIFY2(re.isValid(), qPrintable(re.errorString() + QStringLiteral(": ") + pattern));
            for (const QString& sample :
                 info.property(QStringLiteral("copy-template-defaults")).toVariant().toStringList()) {
                // Only samples that put %1 directly in quotes are tried against the pattern.
                if (!sample.contains(QLatin1String("'%1'")) && !sample.contains(QLatin1String("\"%1\"")))
                    continue;
                const QString code = QString(sample).replace(QLatin1String("%1"), QLatin1String("app.title"));
                const QRegularExpressionMatch m = re.match(code);
                QVERIFY2(m.hasMatch(), qPrintable(code));
                bool found = false;
                // Which alternative of the pattern matched is not known, so each numbered group is
                // asked; a group that took no part gives a null string.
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
        // The first alternative refuses lookbehind, as in (?<=a) and (?<!a), and named groups, as
        // in (?<id>a). The one with three dots catches a spread or rest that comes first inside
        // braces, while [...list] passes. The search does not parse the script, so a mention in a
        // comment fails as well.
        const QRegularExpression forbidden(QStringLiteral(
            "\\(\\?<[=!A-Za-z]|\\bglobalThis\\b|\\.flat\\(|\\.flatMap\\(|Object\\.fromEntries|\\.matchAll\\(|"
            "\\{\\s*\\.\\.\\.|\\basync\\s+function|\\bawait\\s"));
        while (it.hasNext()) {
            const QString path = it.next();
            // The bundles are held to a narrower rule, in the loop at the end.
            if (path.contains(QLatin1String("/vendor/")))
                continue;
            ++files;
            const QString text = QString::fromUtf8(readBytes(path));
            const QRegularExpressionMatch m = forbidden.match(text);
            QVERIFY2(!m.hasMatch(), qPrintable(path + QStringLiteral(": ") + m.captured(0)));
        }
        // A wrong folder would give no files and so no failures; the count catches that.
        QVERIFY(files >= scriptFrameworks().size());
        // The bundles are lowered for the engine; regular-expression syntax is not.
        for (const QString& bundle : {QStringLiteral("js-yaml.mjs"), QStringLiteral("php-parser.mjs")}) {
            const QString text =
                QString::fromUtf8(readBytes(QStringLiteral(LX_SOURCE_DIR "/data/fileio/vendor/") + bundle));
            // An empty text would pass the next check without having tested anything.
            QVERIFY(!text.isEmpty());
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\(\\?<[=!A-Za-z]"))), qPrintable(bundle));
        }
    }
};

// Supplies a main with a QCoreApplication and no GUI. The moc include after it is needed because a
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_ScriptDefinitions)
#include "tst_scriptdefinitions.moc"
