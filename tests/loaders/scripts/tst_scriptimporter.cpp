// The loader scripts reporting to the program's own importer object, so that the
// names and argument types the scripts use are those its slots offer.

#include "scripthost.h"

#include "model/itranslationsconsumer.h"
#include "model/translationimporterobject.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

// Runs the loader scripts against a real TranslationImporterObject and checks what that object
// passes on. Recorder stands at the far end as the consumer and turns each call it receives into
// one line of text, so that order, number and content of the calls can be compared as string
// lists. A test sets up a recorder, an importer on it and a language, then lets a ScriptHost
// import a text through that importer. Faults in the imported text are read back from
// importer.errors(), while a ScriptFailure exception fails the test.
struct Recorder : ITranslationsConsumer
{
    QStringList calls;
    Parameters lastParameters;

    void setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                       const QString& text) override
    {
        calls.append(QStringLiteral("source %1 %2 %3 %4").arg(path.join(QLatin1Char('/')), language, pluralForm, text));
    }
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override
    {
        // The plural form is left out of this line, so expectations built on it say nothing about
        // it. The multi-argument arg() fills its markers in one pass; a text that itself holds %1
        // comes through as it is.
        calls.append(QStringLiteral("add %1 [%2] %3").arg(path.join(QLatin1Char('/')), language, text));
    }
    void setDescription(const QStringList& path, const QString& description) override
    {
        calls.append(QStringLiteral("description %1 %2").arg(path.join(QLatin1Char('/')), description));
    }
    void setComment(const QStringList& path, const QString& comment) override
    {
        calls.append(QStringLiteral("comment %1 %2").arg(path.join(QLatin1Char('/')), comment));
    }
    void setParameters(const QStringList& path, const Parameters& parameters) override
    {
        QStringList names;
        // A parameter without a type leaves nothing after the colon: gender with no type is
        // recorded as "gender:", which the ARB test expects.
        for (const auto& p : parameters)
            names.append(p.first + QLatin1Char(':') + p.second.value(QStringLiteral("type")).toString());
        calls.append(QStringLiteral("parameters %1 %2").arg(path.join(QLatin1Char('/')), names.join(QLatin1Char(','))));
        lastParameters = parameters;
    }
    void setSourceChanged(const QStringList& path) override
    {
        calls.append(QStringLiteral("changed ") + path.join(QLatin1Char('/')));
    }
    void setFileFormat(const QString& format) override { calls.append(QStringLiteral("format ") + format); }
    void proposeAsSourceLanguage(const QString& language) override
    {
        calls.append(QStringLiteral("propose ") + language);
    }
};

QString script(const QString& name)
{
    return QStringLiteral(LX_DATA_BUILD_DIR "/fileio/") + name + QStringLiteral(".mjs");
}

QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/fileio/") + name;
}

} // namespace

class tst_ScriptImporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The second rule has to follow the first: where several rules match, the last one wins,
        // so critical messages stay on while the rest of the category is silenced.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
    }

    void arbReportsTextsCommentsAndParameters()
    {
        try {
            // One host serves all three imports below, so a language offered in the second run
            // must not be carried over into the third.
            ScriptHost host(script(QStringLiteral("arb")));
            Recorder recorder;
            TranslationImporterObject importer(&recorder);
            importer.setLanguage(QStringLiteral("en"), true);
            importer.setFile(fixture(QStringLiteral("arb/app_en.arb")));
            host.importData(ScriptHost::readText(fixture(QStringLiteral("arb/app_en.arb")), QString()), QString(),
                            &importer);
            QVERIFY(importer.errors().isEmpty());
            // No format was passed in, so the script names the one it found, ahead of the first
            // text.
            QCOMPARE(recorder.calls.first(), QStringLiteral("format arb"));
            QVERIFY(recorder.calls.filter(QStringLiteral("propose")).isEmpty());
            QVERIFY(recorder.calls.contains(QStringLiteral("add appTitle [en] Demo app")));
            QVERIFY(recorder.calls.contains(QStringLiteral("comment appTitle The title of the application")));
            QVERIFY(recorder.calls.contains(QStringLiteral("parameters helloWorld userName:String")));
            QVERIFY(recorder.calls.contains(QStringLiteral("parameters nWombats count:num")));
            QVERIFY(recorder.calls.contains(QStringLiteral("parameters pronoun gender:")));

            // A template file offers its language as the source language, once.
            Recorder second;
            TranslationImporterObject other(&second);
            other.setLanguage(QStringLiteral("en"), false);
            host.importData(ScriptHost::readText(fixture(QStringLiteral("arb/app_en.arb")), QString()), QString(),
                            &other);
            // Comparing the filtered list with a list of one checks both that the offer came and
            // that it came once; contains() would miss a second one.
            QCOMPARE(second.calls.filter(QStringLiteral("propose")), QStringList{QStringLiteral("propose en")});
            Recorder third;
            TranslationImporterObject translated(&third);
            translated.setLanguage(QStringLiteral("de"), false);
            host.importData(ScriptHost::readText(fixture(QStringLiteral("arb/app_de.arb")), QString()), QString(),
                            &translated);
            QVERIFY(third.calls.filter(QStringLiteral("propose")).isEmpty());
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void nestedKeysArriveAsPaths()
    {
        try {
            ScriptHost host(script(QStringLiteral("rails-yaml")));
            Recorder recorder;
            TranslationImporterObject importer(&recorder);
            importer.setLanguage(QStringLiteral("de"), false);
            host.importData(ScriptHost::readText(fixture(QStringLiteral("rails-yaml/de.yml")), QString()),
                            QStringLiteral("nested-yaml"), &importer);
            QVERIFY(importer.errors().isEmpty());
            QVERIFY(recorder.calls.contains(QStringLiteral("add inbox/other [de] %{count} Nachrichten")));
            QVERIFY(recorder.calls.contains(QStringLiteral("add activerecord/models/user/one [de] Benutzer")));
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    // The scripts hand translations over in batches; what arrives, and in which order
    // beside the other calls, is what one call per translation gave.
    void batchesArriveAsSingleCallsWould()
    {
        try {
            // More translations than one batch holds, with extras between them (ARB).
            QString json = QStringLiteral("{\n  \"k\": \"Text\"");
            // Expected calls are written beside the JSON that causes them. In the end there are
            // 5008: the format, the text of k, 5000 more texts, one language offer and five
            // comments.
            QStringList expected{QStringLiteral("format arb"), QStringLiteral("add k [de] Text")};
            for (int i = 0; i < 5000; ++i) {
                json += QStringLiteral(",\n  \"k%1\": \"Text %1\"").arg(i);
                expected.append(QStringLiteral("add k%1 [de] Text %1").arg(i));
                // True for i = 999, 1999, 2999, 3999 and 4999, so the extras fall inside the run
                // of texts. The comment for k999 must come after the text of k999 and before that
                // of k1000, even if a batch is still being filled at that point.
                if (i % 1000 == 999) {
                    // A file with descriptions is a template: it offers its language once.
                    if (i == 999)
                        expected.append(QStringLiteral("propose de"));
                    json += QStringLiteral(",\n  \"@k%1\": {\"description\": \"D%1\"}").arg(i);
                    expected.append(QStringLiteral("comment k%1 D%1").arg(i));
                }
            }
            json += QStringLiteral("\n}\n");
            ScriptHost host(script(QStringLiteral("arb")));
            Recorder recorder;
            TranslationImporterObject importer(&recorder);
            importer.setLanguage(QStringLiteral("de"), false);
            host.importData(json, QString(), &importer);
            QVERIFY(importer.errors().isEmpty());
            QCOMPARE(recorder.calls, expected);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    // With the format known, texts go on as they are read: more than a batch arrive in
    // order, and a fault after them is still reported with its line.
    void textsGoOnAsTheyAreRead()
    {
        try {
            ScriptHost host(script(QStringLiteral("i18next")));
            // The text is left open, each entry ending in a comma, so that it can be completed
            // once with a valid last entry and once with a faulty one.
            QString json = QStringLiteral("{\n");
            QStringList expected;
            for (int i = 0; i < 5000; ++i) {
                json += QStringLiteral("  \"g%1\": {\"k\": \"Text %1\"},\n").arg(i);
                expected.append(QStringLiteral("add g%1/k [de] Text %1").arg(i));
            }
            Recorder recorder;
            TranslationImporterObject importer(&recorder);
            importer.setLanguage(QStringLiteral("de"), false);
            host.importData(json + QStringLiteral("  \"last\": \"Ende\"\n}\n"), QStringLiteral("nested-json"),
                            &importer);
            QVERIFY(importer.errors().isEmpty());
            expected.append(QStringLiteral("add last [de] Ende"));
            QCOMPARE(recorder.calls, expected);

            Recorder broken;
            TranslationImporterObject brokenImporter(&broken);
            brokenImporter.setLanguage(QStringLiteral("de"), false);
            host.importData(json + QStringLiteral("  \"last\": Ende\n}\n"), QStringLiteral("nested-json"),
                            &brokenImporter);
            QCOMPARE(brokenImporter.errors().size(), 1);
            QCOMPARE(brokenImporter.errors().first().lineNumber(), 5002);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }

    void addTranslationsTakesListsThatFit()
    {
        Recorder recorder;
        TranslationImporterObject importer(&recorder);
        importer.setLanguage(QStringLiteral("fr"), false);
        // Each character's code is the number of keys its path takes from the flat key list: 2
        // takes a and b, 1 takes c, and 0 takes none. The last text therefore arrives with an
        // empty path, seen as two spaces in a row in the expected line.
        const QString counts = QString(QChar(2)) + QChar(1) + QChar(0);
        importer.addTranslations({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, counts,
                                 {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}, {});
        QCOMPARE(recorder.calls,
                 (QStringList{QStringLiteral("add a/b [fr] x"), QStringLiteral("add c [fr] y"),
                              QStringLiteral("add  [fr] z")}));
        QVERIFY(importer.errors().isEmpty());

        // Lists that do not fit together are the script's fault: nothing arrives.
        recorder.calls.clear();
        // The counts ask for three keys and describe three paths, but one key and one text are
        // given. In the call after it these agree, and the last list has two entries for a single
        // text.
        importer.addTranslations({QStringLiteral("a")}, counts, {QStringLiteral("x")}, {});
        importer.addTranslations({QStringLiteral("a")}, QString(QChar(1)), {QStringLiteral("x")},
                                 {QStringLiteral("one"), QStringLiteral("other")});
        QVERIFY(recorder.calls.isEmpty());
        // One error for each refused call; the check before clear() showed that none was left from
        // the first call.
        QCOMPARE(importer.errors().size(), 2);
    }

    // Each row names a script, a fixture and the line its fault is reported on. The streamed types
    // must match the columns; QTest turns the literals into QString, the type of the first two.
    void syntaxErrorsAreRecordedWithTheirLine_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::newRow("json") << "generic-json"
                              << "generic-json/broken.json" << 7;
        QTest::newRow("yaml") << "rails-yaml"
                              << "rails-yaml/broken.yml" << 4;
        QTest::newRow("php") << "laravel-php"
                             << "laravel/broken.php" << 6;
    }

    void syntaxErrorsAreRecordedWithTheirLine()
    {
        QFETCH(QString, framework);
        QFETCH(QString, file);
        QFETCH(int, line);
        try {
            ScriptHost host(script(framework));
            Recorder recorder;
            TranslationImporterObject importer(&recorder);
            importer.setLanguage(QStringLiteral("de"), false);
            importer.setFile(fixture(file));
            host.importData(ScriptHost::readText(fixture(file), QString()), QString(), &importer);
            // A fault in the text is recorded on the importer and not thrown, and it gives one
            // error, with no follow-up errors from the rest of the text.
            QCOMPARE(importer.errors().size(), 1);
            QCOMPARE(importer.errors().first().lineNumber(), line);
        } catch (const ScriptFailure& f) {
            QFAIL(qPrintable(f.toString()));
        }
    }
};

// The moc include below is required because the Q_OBJECT class is defined in this source and not
// in a header.
QTEST_GUILESS_MAIN(tst_ScriptImporter)
#include "tst_scriptimporter.moc"
