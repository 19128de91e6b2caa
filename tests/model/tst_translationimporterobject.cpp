/*
 * Drives a TranslationImporterObject with a recording consumer behind it and checks what comes out
 * at both ends. A test builds the consumer first, hands its address to the importer, sets a
 * language or file where the case needs one, and calls the importer as a loader would. Calls that
 * pass through show up as text lines in the consumer, while problems are collected in the
 * importer's own error list. Comparing the whole list of lines also catches extra, missing or
 * reordered calls.
 */
#include <QJsonArray>
#include <QTest>

#include "model/itranslationsconsumer.h"
#include "model/translationimporterobject.h"

namespace {

// Records every call as one line, so a test compares what reached the consumer in order.
class RecordingConsumer : public ITranslationsConsumer
{
public:
    void setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                       const QString& text) override
    {
        // The four strings go into one arg() call, which fills the markers in a single pass, so a
        // "%1" inside a text is kept as it is. An empty plural form shows as "[]".
        calls << QStringLiteral("source %1 %2 [%3] %4").arg(path.join(u'/'), language, pluralForm, text);
    }
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override
    {
        calls << QStringLiteral("translation %1 %2 [%3] %4").arg(path.join(u'/'), language, pluralForm, text);
    }
    void setDescription(const QStringList& path, const QString& description) override
    {
        calls << QStringLiteral("description %1 %2").arg(path.join(u'/'), description);
    }
    void setComment(const QStringList& path, const QString& comment) override
    {
        calls << QStringLiteral("comment %1 %2").arg(path.join(u'/'), comment);
    }
    void setParameters(const QStringList& path, const Parameters& parameters) override
    {
        lastParameters = parameters;
        // The size is a number, so it needs a second arg() call. That call also scans the path
        // already inserted, so paths used with parameters must not contain markers such as "%1".
        calls << QStringLiteral("parameters %1 %2").arg(path.join(u'/')).arg(parameters.size());
    }
    void setSourceChanged(const QStringList& path) override
    {
        calls << QStringLiteral("changed %1").arg(path.join(u'/'));
    }
    void setFileFormat(const QString& format) override { calls << QStringLiteral("format %1").arg(format); }
    void proposeAsSourceLanguage(const QString& language) override
    {
        calls << QStringLiteral("propose %1").arg(language);
    }

    QStringList calls;
    // The line in calls holds just the number of parameters; their content is checked here. Each
    // setParameters call overwrites it.
    Parameters lastParameters;
};

} // namespace

class tst_TranslationImporterObject : public QObject
{
    Q_OBJECT

private slots:
    void forwardsWithTheFileLanguage();
    void compositeNames_data();
    void compositeNames();
    void compositeNameWithEmptyPath();
    void parametersFilteredByName();
    void errorsCarryTheFile();
    void jsonErrorLines_data();
    void jsonErrorLines();
    void validJsonRecordsNothing();
    void proposalOnlyForOtherLanguages();
    void slotsReachableByName();
};

// addTranslation takes no language, so the "de" in the expected lines can only come from
// setLanguage. setSourceText names its own language, and "en" must get through without being
// replaced by "de".
void tst_TranslationImporterObject::forwardsWithTheFileLanguage()
{
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setLanguage(QStringLiteral("de"), false);
    importer.addTranslation({QStringLiteral("app"), QStringLiteral("title")}, QStringLiteral("Titel"));
    importer.addTranslation({QStringLiteral("n")}, QStringLiteral("Dinge"), QStringLiteral("other"));
    // The importer takes the text before the plural form, the consumer the other way round. If the
    // two were swapped on the way, the line would read "[things] other".
    importer.setSourceText({QStringLiteral("n")}, QStringLiteral("en"), QStringLiteral("things"),
                           QStringLiteral("other"));
    importer.setDescription({QStringLiteral("n")}, QStringLiteral("count"));
    importer.setComment({QStringLiteral("n")}, QStringLiteral("check"));
    importer.setSourceChanged({QStringLiteral("n")});
    importer.setFileFormat(QStringLiteral("flat"));
    QCOMPARE(consumer.calls,
             (QStringList{
                 QStringLiteral("translation app/title de [] Titel"),
                 QStringLiteral("translation n de [other] Dinge"),
                 QStringLiteral("source n en [other] things"),
                 QStringLiteral("description n count"),
                 QStringLiteral("comment n check"),
                 QStringLiteral("changed n"),
                 QStringLiteral("format flat"),
             }));
    QVERIFY(importer.isSourceLanguage() == false);
}

// The last column is the expected final path element: the id, then " | " and the plural id, then "
// @" and the context, with empty parts leaving out their separator too.
void tst_TranslationImporterObject::compositeNames_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("pluralId");
    QTest::addColumn<QString>("last");

    QTest::newRow("context") << "greeting"
                             << "menu"
                             << ""
                             << "greeting @menu";
    QTest::newRow("plural id") << "greeting"
                               << ""
                               << "greetings"
                               << "greeting | greetings";
    QTest::newRow("both") << "greeting"
                          << "menu"
                          << "greetings"
                          << "greeting | greetings @menu";
    // A literal "@" or "|" in an id gets a backslash, so it can't be taken for the start of a
    // context or plural id. The percent sign stays as it is.
    QTest::newRow("neither, escaped") << "50% @home"
                                      << ""
                                      << ""
                                      << R"(50% \@home)";
    QTest::newRow("bar") << "a|b"
                         << ""
                         << ""
                         << R"(a\|b)";
}

void tst_TranslationImporterObject::compositeNames()
{
    QFETCH(QString, id);
    QFETCH(QString, context);
    QFETCH(QString, pluralId);
    QFETCH(QString, last);
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setLanguage(QStringLiteral("fr"), false);
    // Only the last path element is rewritten; "pkg" stays. The returned path must equal the
    // forwarded one, so that a caller can refer to the entry under its stored name. The plural id
    // ends up in the name, not in the plural form, hence the "[]" below.
    const QStringList reported = importer.addTranslationWithContextAndPluralization(
        {QStringLiteral("pkg"), id}, context, pluralId, QStringLiteral("Salut"));
    QCOMPARE(reported, (QStringList{QStringLiteral("pkg"), last}));
    QCOMPARE(consumer.calls, QStringList{QStringLiteral("translation pkg/%1 fr [] Salut").arg(last)});
}

// Without a last element there is nothing to attach the context to. The call then returns an empty
// path, forwards nothing and records one error that names the file.
void tst_TranslationImporterObject::compositeNameWithEmptyPath()
{
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setFile(QStringLiteral("fr.po"));
    QVERIFY(importer.addTranslationWithContextAndPluralization({}, QStringLiteral("c"), QString(), QStringLiteral("x"))
                .isEmpty());
    QVERIFY(consumer.calls.isEmpty());
    QCOMPARE(importer.errors().size(), 1);
    QCOMPARE(importer.errors().first().fileName(), QStringLiteral("fr.po"));
}

// An entry gets through if its name is asked for and its value is an object. Of the four names
// requested, "name" holds a string, "list" an array and "missing" isn't there; "extra" is an
// object but not requested. That leaves "count".
void tst_TranslationImporterObject::parametersFilteredByName()
{
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    QJsonObject params;
    params.insert(QStringLiteral("count"), QJsonObject{{QStringLiteral("type"), QStringLiteral("int")}});
    params.insert(QStringLiteral("name"), QStringLiteral("String"));
    params.insert(QStringLiteral("extra"), QJsonObject{{QStringLiteral("type"), QStringLiteral("x")}});
    params.insert(QStringLiteral("list"), QJsonArray{1});
    importer.setParameters(
        {QStringLiteral("n")}, params,
        {QStringLiteral("name"), QStringLiteral("count"), QStringLiteral("list"), QStringLiteral("missing")});
    // A failed QCOMPARE leaves the test function, so first() below is never reached on an empty
    // list.
    QCOMPARE(consumer.lastParameters.size(), 1);
    QCOMPARE(consumer.lastParameters.first().first, QStringLiteral("count"));
    QCOMPARE(consumer.lastParameters.first().second.value(QStringLiteral("type")).toString(), QStringLiteral("int"));

    // The consumer hears of an empty list too.
    importer.setParameters({QStringLiteral("m")}, params, {});
    QCOMPARE(consumer.calls.last(), QStringLiteral("parameters m 0"));
}

void tst_TranslationImporterObject::errorsCarryTheFile()
{
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setFile(QStringLiteral("/p/de.json"));
    importer.addError(QStringLiteral("bad key"));
    importer.addError(QStringLiteral("100% broken %1"), 7);
    const QList<LexonError> errors = importer.errors();
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.at(0).code(), LexonErrorCode::Unusable);
    QCOMPARE(errors.at(0).lineNumber(), -1);
    QCOMPARE(errors.at(0).text(), QStringLiteral("/p/de.json: bad key"));
    QCOMPARE(errors.at(1).text(), QStringLiteral("/p/de.json:7: 100% broken %1"));
}

void tst_TranslationImporterObject::jsonErrorLines_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");

    const QString third = QStringLiteral("{\n  \"a\": 1,\n  \"b\" 2\n}");
    QTest::newRow("third line") << third << 0 << 3;
    QTest::newRow("third line after ten") << third << 10 << 13;
    QTest::newRow("multi-byte characters before the error")
        << QString::fromUtf8("{\n  \"\xc3\xa4\xc3\xb6\xc3\xbc\xe2\x82\xac\": 1,\n  \"b\" 2\n}") << 0 << 3;
    QTest::newRow("first line") << QStringLiteral("[1,,]") << 0 << 1;
}

void tst_TranslationImporterObject::jsonErrorLines()
{
    QFETCH(QString, json);
    QFETCH(int, offset);
    QFETCH(int, line);
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    QVERIFY(importer.checkAndReportJsonError(json, offset));
    QCOMPARE(importer.errors().size(), 1);
    QCOMPARE(importer.errors().first().lineNumber(), line);
    // Only the prefix is compared, which keeps the test independent of the parser's wording.
    QVERIFY(importer.errors().first().message().startsWith(QStringLiteral("JSON parse error: ")));
}

void tst_TranslationImporterObject::validJsonRecordsNothing()
{
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    QVERIFY(!importer.checkAndReportJsonError(QStringLiteral("{\"a\": [1, 2]}")));
    QVERIFY(importer.errors().isEmpty());
}

// The same importer is used twice: as source language "en" it stays silent, and after the switch
// to "de" it proposes exactly once.
void tst_TranslationImporterObject::proposalOnlyForOtherLanguages()
{
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setLanguage(QStringLiteral("en"), true);
    QVERIFY(importer.isSourceLanguage());
    importer.proposeAsSourceLanguage();
    QVERIFY(consumer.calls.isEmpty());
    importer.setLanguage(QStringLiteral("de"), false);
    importer.proposeAsSourceLanguage();
    QCOMPARE(consumer.calls, QStringList{QStringLiteral("propose de")});
}

// invokeMethod looks up name and argument types at run time and returns false if nothing matches.
// A renamed member or changed parameter type would still compile, and show up only here.
void tst_TranslationImporterObject::slotsReachableByName()
{
    // Loader scripts call the members through the meta-object, with trailing arguments left out.
    RecordingConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setLanguage(QStringLiteral("it"), false);
    QVERIFY(QMetaObject::invokeMethod(&importer, "addTranslation", Q_ARG(QStringList, {QStringLiteral("k")}),
                                      Q_ARG(QString, QStringLiteral("v"))));
    // Starts as false, so a true value must have come from the call. The QVERIFY around
    // invokeMethod tells only that the member was found and called.
    bool broken = false;
    QVERIFY(QMetaObject::invokeMethod(&importer, "checkAndReportJsonError", Q_RETURN_ARG(bool, broken),
                                      Q_ARG(QString, QStringLiteral("{"))));
    QVERIFY(broken);
    QCOMPARE(consumer.calls, QStringList{QStringLiteral("translation k it [] v")});
}

// Creates a main() with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(tst_TranslationImporterObject)
#include "tst_translationimporterobject.moc"
