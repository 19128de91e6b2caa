/*
 * Checks how a scanner pattern with the placeholders %ID%, %QUOTEDID%, %SIMPLEID% and %STRING%
 * becomes a regular expression that finds translation IDs in source code. Each ID placeholder
 * turns into a capture group named id1, id2 and so on, which the matching tests read back by name.
 * Some tests compare the text of the expression, others run it on small sources. Bad patterns are
 * reported as critical messages, which a test has to announce with ignoreMessage() before the
 * call.
 */
#include <QRegularExpression>
#include <QTest>

#include "model/sourcescannerregex.h"

class tst_SourceScannerRegex : public QObject
{
    Q_OBJECT

private slots:
    void placeholders_data();
    void placeholders();
    void quotedIdMatchesLiteralsWithTheirOwnQuote_data();
    void quotedIdMatchesLiteralsWithTheirOwnQuote();
    void dotMatchesLineBreaks();
    void stringPlaceholderCapturesNoId();
    void lowerCasePlaceholderIsNoPlaceholder();
    void invalidPatternIsReportedAndMatchesNothing();
    void counterRunsAcrossKinds();
};

namespace {

// The first group takes the opening quote and \g{-2} asks for the same one at the end. The
// reference counts groups backwards, past the ID group to the quote group, so it stays right when
// other groups come before it. A backslash and the character after it are taken as a pair, so an
// escaped quote doesn't end the literal.
const QString quoted1 = QStringLiteral(R"((['"`])(?<id1>(?:[^\\\n]|\\.)+?)\g{-2})");
const QString quoted2 = QStringLiteral(R"((['"`])(?<id2>(?:[^\\\n]|\\.)+?)\g{-2})");
// The body is not captured here, so the quote is the nearest group and the reference is -1 instead
// of -2.
const QString string = QStringLiteral(R"((['"`])(?:[^\\\n]|\\.)+?\g{-1})");

} // namespace

void tst_SourceScannerRegex::placeholders_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expression");

    QTest::newRow("id") << "%ID%"
                        << "(?<id1>.+?)";
    QTest::newRow("quoted id") << "%QUOTEDID%" << quoted1;
    QTest::newRow("two simple ids") << "%SIMPLEID%.%SIMPLEID%"
                                    << R"((?<id1>[A-Za-z0-9_\$]+).(?<id2>[A-Za-z0-9_\$]+))";
    // Quoted IDs are numbered before the other kinds, wherever they stand: the quoted one comes
    // second in the text but gets id1, and the simple one gets id2.
    QTest::newRow("quoted ids are numbered first")
        << "%SIMPLEID%(%QUOTEDID%)" << QStringLiteral(R"((?<id2>[A-Za-z0-9_\$]+)()") + quoted1 + ")";
    QTest::newRow("id after quoted id in text") << "%ID%=%QUOTEDID%"
                                                << "(?<id2>.+?)=" + quoted1;
    QTest::newRow("two quoted ids left to right") << "t(%QUOTEDID%, %QUOTEDID%)"
                                                  << "t(" + quoted1 + ", " + quoted2 + ")";
    QTest::newRow("angular xliff") << R"(@@%ID%['":])"
                                   << R"(@@(?<id1>.+?)['":])";
    QTest::newRow("string and id") << "t(%STRING%, %ID%)"
                                   << "t(" + string + ", (?<id1>.+?))";
}

void tst_SourceScannerRegex::placeholders()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expression);
    const QRegularExpression regex = buildSourceScannerRegex(pattern, QStringLiteral("def.mjs"));
    QCOMPARE(regex.pattern(), expression);
    QVERIFY(regex.isValid());
    // The option lets a dot match line breaks too, which dotMatchesLineBreaks() relies on.
    QCOMPARE(regex.patternOptions(), QRegularExpression::DotMatchesEverythingOption);
}

void tst_SourceScannerRegex::quotedIdMatchesLiteralsWithTheirOwnQuote_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("id");

    QTest::newRow("double quotes") << R"(_("Hello") + x)"
                                   << "Hello";
    QTest::newRow("single quotes") << R"(_('a.b'))"
                                   << "a.b";
    QTest::newRow("backticks") << "_(`tmpl`)"
                               << "tmpl";
    // The ID is captured as written in the source, with its backslashes, and not unescaped.
    QTest::newRow("escaped quote inside") << R"(_("say \"hi\""))"
                                          << R"(say \"hi\")";
    QTest::newRow("other quote inside") << R"(_("it's"))"
                                        << "it's";
    // No closing double quote follows, so nothing matches, and captured() then returns an empty
    // string.
    QTest::newRow("mismatched quotes") << R"(_("abc'))"
                                       << "";
    QTest::newRow("line break inside") << "_(\"ab\ncd\")"
                                       << "";
}

void tst_SourceScannerRegex::quotedIdMatchesLiteralsWithTheirOwnQuote()
{
    QFETCH(QString, source);
    QFETCH(QString, id);
    // The pattern is a regular expression around the placeholder, so the literal parentheses of
    // the call have to be escaped.
    const QRegularExpression regex = buildSourceScannerRegex(QStringLiteral(R"(_\(%QUOTEDID%\))"), QString());
    const QRegularExpressionMatch match = regex.match(source);
    QCOMPARE(match.captured(QStringLiteral("id1")), id);
}

void tst_SourceScannerRegex::dotMatchesLineBreaks()
{
    const QRegularExpression regex = buildSourceScannerRegex(QStringLiteral("<t>%ID%</t>"), QString());
    QCOMPARE(regex.match(QStringLiteral("<t>a\nb</t>")).captured(QStringLiteral("id1")), QStringLiteral("a\nb"));
}

void tst_SourceScannerRegex::stringPlaceholderCapturesNoId()
{
    // A pattern without an ID placeholder is reported, together with the definition's name and the
    // pattern, but the expression is still built and still matches. The test also fails if the
    // announced message doesn't appear.
    QTest::ignoreMessage(QtCriticalMsg,
                         R"("s.mjs" Regular expression for source code scanner must contain %ID% or %QUOTEDID% )"
                         R"x(or %SIMPLEID% "f\(%STRING%\)")x");
    const QRegularExpression regex =
        buildSourceScannerRegex(QStringLiteral(R"(f\(%STRING%\))"), QStringLiteral("s.mjs"));
    const QRegularExpressionMatch match = regex.match(QStringLiteral("f('x')"));
    QVERIFY(match.hasMatch());
    QVERIFY(!regex.namedCaptureGroups().contains(QStringLiteral("id1")));
}

void tst_SourceScannerRegex::lowerCasePlaceholderIsNoPlaceholder()
{
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("must contain")));
    const QRegularExpression regex = buildSourceScannerRegex(QStringLiteral("%id%"), QString());
    // Placeholders are matched with regard to case, so "%id%" stays plain text and the pattern
    // counts as one without an ID.
    QCOMPARE(regex.pattern(), QStringLiteral("%id%"));
}

void tst_SourceScannerRegex::invalidPatternIsReportedAndMatchesNothing()
{
    // The message is expected to hold the definition's name and a non-empty description, both in
    // quotes. The unclosed parenthesis is what makes the pattern invalid.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(R"(^"bad\.mjs" ".+"$)")));
    const QRegularExpression regex = buildSourceScannerRegex(QStringLiteral("(%ID%"), QStringLiteral("bad.mjs"));
    QVERIFY(!regex.isValid());
    QVERIFY(!regex.match(QStringLiteral("(anything")).hasMatch());
}

void tst_SourceScannerRegex::counterRunsAcrossKinds()
{
    // The counter is both input and output: it holds the last number given out, so the first
    // placeholder gets 1. The second call goes on with 3 and 4, which keeps numbers unique across
    // several calls.
    int counter = 0;
    QCOMPARE(
        replaceNumberedPlaceholder(QStringLiteral("a%X%b%X%"), QStringLiteral("%X%"), QStringLiteral("<%1>"), counter),
        QStringLiteral("a<1>b<2>"));
    QCOMPARE(counter, 2);
    // A replacement that contains the placeholder is not replaced again.
    QCOMPARE(
        replaceNumberedPlaceholder(QStringLiteral("%X%%X%"), QStringLiteral("%X%"), QStringLiteral("%X%%1"), counter),
        QStringLiteral("%X%3%X%4"));
}

QTEST_GUILESS_MAIN(tst_SourceScannerRegex)
#include "tst_sourcescannerregex.moc"
