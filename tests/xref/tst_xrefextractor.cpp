/*
 * Checks how XrefExtractor turns text into references: where a match and its id lie, which named
 * groups count as ids, and which files are left out. Some tests write a file and call the
 * extractor with its path, so that loading, decoding and the checks on size and content take part.
 * Others pass text straight to scanContent(), where the file name is just a label. Where logged
 * warnings or silence matter, a StderrCapture is set up before the calls and read with take()
 * afterwards.
 */
#include "core/iabortcheck.h"
#include "core/logcapture.h"
#include "support/sourcetree.h"
#include "xref/xrefextractor.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// t("some.id") and tr('x', 'y') style calls; two quoted-ID groups in the second form.
const QRegularExpression callExpression(u"t\\(\"(?<id1>[^\"]*)\"\\)|tr\\('(?<id2>[^']*)',\\s*'(?<id3>[^']*)'\\)"_s,
                                        QRegularExpression::DotMatchesEverythingOption);

// The extractor gets a pointer to this object, so changing answer between two calls takes effect
// on the same extractor. Declare it before the extractor, so that it lives longer.
class FixedAbortCheck : public IAbortCheck
{
public:
    int answer = 0;
    int shouldAbort() const override { return answer; }
};

} // namespace

class tst_XrefExtractor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void positionsInDecodedText_data();
    void positionsInDecodedText();
    void twoIdGroupsShareTheMatch();
    void onlyIdGroupsCount_data();
    void onlyIdGroupsCount();
    void sizeLimit();
    void skippedFiles_data();
    void skippedFiles();
    void subExpressionPositionsAreAbsolute();
    void subExpressionsInKeyOrderAndNested();
    void selfCapturingSubExpressionStops();
    void abortSkipsFilesUntouched();
    void invalidExpressionFindsNothing();

private:
    // Returns the full path, which is also what the references must report as filePath().
    QString write(const QString& name, const QByteArray& content) { return m_tree->write(name, content); }
    std::unique_ptr<SourceTree> m_tree;
};

void tst_XrefExtractor::init()
{
    m_tree = std::make_unique<SourceTree>();
    QVERIFY(m_tree->isValid());
}

void tst_XrefExtractor::cleanup()
{
    m_tree.reset();
}

// Offsets count UTF-16 units from 0 and lines count from 1. The id lies behind the opening of the
// call: t(" is 3 units, so a match at 4 has its id at 7. In the CR LF row the raw bytes would put
// the match at 12, not 10; in the non-BMP row they would put it at 5, not 3.
void tst_XrefExtractor::positionsInDecodedText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("idOffset");

    QTest::newRow("first line") << QByteArray("x = t(\"a.b\");\n") << 4 << 1 << 1 << 7;
    QTest::newRow("third line") << QByteArray("one\ntwo\n  t(\"a.b\")\n") << 10 << 3 << 1 << 13;
    // Text mode drops the CRs, so positions refer to the text without them.
    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n  t(\"a.b\")\r\n") << 10 << 3 << 1 << 13;
    // U+1F600 is two UTF-16 units.
    QTest::newRow("non-BMP before") << QByteArray("\xF0\x9F\x98\x80 t(\"a.b\")") << 3 << 1 << 1 << 6;
    QTest::newRow("match over three lines") << QByteArray("a\ntr('a.b',\n\n  'c')") << 2 << 2 << 3 << 6;
}

void tst_XrefExtractor::positionsInDecodedText()
{
    QFETCH(QByteArray, content);
    const QString path = write(u"src.js"_s, content);
    const QList<Xreference> found = XrefExtractor(callExpression, {}, nullptr)(path);
    // Has to come before first(), which must not be called on an empty list.
    QVERIFY(!found.isEmpty());
    const Xreference& first = found.first();
    QCOMPARE(first.filePath(), path);
    QCOMPARE(first.id(), u"a.b"_s);
    QTEST(first.offset(), "offset");
    QTEST(first.line(), "line");
    QTEST(first.lineCount(), "lineCount");
    QTEST(first.idOffset(), "idOffset");
    // The ID stands at its offset in the text as the scanner read it.
    QString text = QString::fromUtf8(content);
    // Does by hand what text mode does when the file is read. In the CR LF row the untouched text
    // would have the id at 15, while idOffset() says 13.
    text.remove(QLatin1Char('\r'));
    QCOMPARE(text.mid(first.idOffset(), first.id().size()), first.id());
    QCOMPARE(text.mid(first.offset(), first.matchText().size()), first.matchText());
}

// One match with two id groups gives two references that share offset, line and match text and
// differ in id and idOffset. The tr call is 21 units long and t("") takes 22 to 26, so the last
// call starts at 28.
void tst_XrefExtractor::twoIdGroupsShareTheMatch()
{
    const QString path = write(u"two.js"_s, "tr('first', 'second') t(\"\") t(\"third\")");
    const QList<Xreference> found = XrefExtractor(callExpression, {}, nullptr)(path);
    // The empty capture of t("") adds nothing.
    QCOMPARE(found.size(), 3);
    QCOMPARE(found.at(0), Xreference(path, 0, 1, 1, u"tr('first', 'second')"_s, u"first"_s, 4));
    QCOMPARE(found.at(1), Xreference(path, 0, 1, 1, u"tr('first', 'second')"_s, u"second"_s, 13));
    QCOMPARE(found.at(2).id(), u"third"_s);
    QCOMPARE(found.at(2).offset(), 28);
}

// A group counts if its name is a lower-case "id" followed by digits, and leading zeros are
// allowed. The other rows each miss one part of that: the digits, the case, or nothing but digits
// after "id".
void tst_XrefExtractor::onlyIdGroupsCount_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("counts");
    QTest::newRow("id1") << u"id1"_s << true;
    QTest::newRow("id01") << u"id01"_s << true;
    QTest::newRow("id") << u"id"_s << false;
    QTest::newRow("ID0") << u"ID0"_s << false;
    QTest::newRow("ident1") << u"ident1"_s << false;
    QTest::newRow("idA") << u"idA"_s << false;
}

void tst_XrefExtractor::onlyIdGroupsCount()
{
    QFETCH(QString, group);
    QFETCH(bool, counts);
    const QRegularExpression expression(u"k\\((?<"_s + group + u">\\w+)\\)"_s);
    const QList<Xreference> found = XrefExtractor(expression, {}, nullptr).scanContent(u"f"_s, u"k(abc)"_s);
    QCOMPARE(found.size(), counts ? 1 : 0);
}

void tst_XrefExtractor::sizeLimit()
{
    // A file of exactly the limit is read; one byte more is skipped with a warning.
    QByteArray content(XrefExtractor::maxFileSize, ' ');
    // t("big") is 8 bytes long and replaces 8 spaces, so the content keeps exactly the size of the
    // limit.
    content.replace(0, 8, "t(\"big\")");
    const QString atLimit = write(u"at.js"_s, content);
    content.append(' ');
    const QString above = write(u"above.js"_s, content);
    const XrefExtractor extractor(callExpression, {}, nullptr);

    StderrCapture capture;
    QCOMPARE(extractor(atLimit).size(), 1);
    QVERIFY(extractor(above).isEmpty());
    const QByteArray log = capture.take();
    QVERIFY2(log.contains(QByteArray("source file too large, skipping: \"" + above.toUtf8() + '"')), log.constData());
    QVERIFY2(!log.contains(atLimit.toUtf8()), log.constData());
}

// An empty warning column means that the log has to stay empty: a file with no content is nothing
// unusual, while a binary or missing one is reported.
void tst_XrefExtractor::skippedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QByteArray>("warning");
    // The explicit length is needed because QByteArray would otherwise stop at the first NUL,
    // leaving a plain t("a") that is found and not skipped.
    QTest::newRow("binary") << QByteArray("t(\"a\")\0 more", 13) << true
                            << QByteArray("source file contains binary data, skipping:");
    QTest::newRow("missing") << QByteArray() << false << QByteArray("\"Failed to load ");
    QTest::newRow("empty") << QByteArray() << true << QByteArray();
}

void tst_XrefExtractor::skippedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    QFETCH(QByteArray, warning);
    // When create is false the path is only composed and no file is written, so loading has to
    // fail.
    const QString path = create ? write(u"file.js"_s, content) : m_tree->path(u"gone.js"_s);

    StderrCapture capture;
    QVERIFY(XrefExtractor(callExpression, {}, nullptr)(path).isEmpty());
    const QByteArray log = capture.take();
    if (warning.isEmpty()) {
        QVERIFY2(log.isEmpty(), log.constData());
    } else {
        QVERIFY2(log.contains("::loadFileAndAddReferences | "), log.constData());
        QVERIFY2(log.contains(warning), log.constData());
        QVERIFY2(log.contains(path.toUtf8()), log.constData());
    }
}

void tst_XrefExtractor::subExpressionPositionsAreAbsolute()
{
    // The group "args" starts at offset 500 of the file; an ID at offset 7 inside it is at 507.
    const QString head = QString(495, QLatin1Char(' ')) + u"\nf(x,"_s;
    const QString text = head + u" $tr  'key';)"_s;
    QCOMPARE(head.size(), 500);
    const QRegularExpression expression(u"f\\(x,(?<args>.*?)\\)"_s, QRegularExpression::DotMatchesEverythingOption);
    const QMap<QString, QRegularExpression> subs{{u"args"_s, QRegularExpression(u"'(?<id1>\\w+)'"_s)}};
    const QList<Xreference> found = XrefExtractor(expression, subs, nullptr).scanContent(u"f.js"_s, text);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first(), Xreference(u"f.js"_s, 496, 2, 1, u"f(x, $tr  'key';)"_s, u"key"_s, 507));
}

void tst_XrefExtractor::subExpressionsInKeyOrderAndNested()
{
    // Own groups first, then the sub-expressions by key ("a" before "b"), each descending.
    const QRegularExpression expression(u"m\\((?<id1>\\w+) (?<b>[^|]*)\\|(?<a>[^)]*)\\)"_s);
    const QMap<QString, QRegularExpression> subs{
        {u"b"_s, QRegularExpression(u"<(?<id1>\\w+)>"_s)},
        {u"a"_s, QRegularExpression(u"\\[(?<id1>\\w+)(?<b>[^\\]]*)\\]"_s)},
    };
    // "own" is the match's own group. Then "a" captures [a1 <ab>], which gives a1 and, through its
    // inner group b, ab. The outer "b" comes last with b1 and b2, although it stands first in the
    // text.
    const QString text = u"m(own <b1> <b2>|[a1 <ab>])"_s;
    const QList<Xreference> found = XrefExtractor(expression, subs, nullptr).scanContent(u"f"_s, text);
    QStringList ids;
    for (const Xreference& reference : found) {
        ids.append(reference.id());
        QCOMPARE(text.mid(reference.idOffset(), reference.id().size()), reference.id());
        QCOMPARE(reference.offset(), 0);
    }
    QCOMPARE(ids, (QStringList{u"own"_s, u"a1"_s, u"ab"_s, u"b1"_s, u"b2"_s}));
}

void tst_XrefExtractor::selfCapturingSubExpressionStops()
{
    // The sub-expression captures its own key over the whole text: without a bound it never ends.
    const QRegularExpression expression(u"s\\((?<args>[^)]*)\\)"_s);
    const QMap<QString, QRegularExpression> subs{{u"args"_s, QRegularExpression(u"^(?<args>(?<id1>\\w+).*)$"_s)}};
    StderrCapture capture;
    const QList<Xreference> found = XrefExtractor(expression, subs, nullptr).scanContent(u"f"_s, u"s(abc) s(def)"_s);
    const QByteArray log = capture.take();
    // The outer expression has no id group, so all references come from the nested levels. Each
    // level adds one, and each of the two matches runs to the depth limit.
    QCOMPARE(found.size(), 2 * XrefExtractor::maxSubExpressionDepth);
    QCOMPARE(found.first().id(), u"abc"_s);
    QCOMPARE(found.last().id(), u"def"_s);
    // Reported once, not once per level or per match.
    QCOMPARE(log.count("nested deeper"), 1);
}

// The first call, with answer 0, proves that the file yields a reference, so the empty result
// after the change to 2 is due to the abort. An attempt to load the missing file would leave a
// warning in the capture.
void tst_XrefExtractor::abortSkipsFilesUntouched()
{
    const QString path = write(u"a.js"_s, "t(\"x\")");
    FixedAbortCheck check;
    const XrefExtractor extractor(callExpression, {}, &check);
    QCOMPARE(extractor(path).size(), 1);
    check.answer = 2;
    StderrCapture capture;
    QVERIFY(extractor(path).isEmpty());
    // Not even a missing file is looked at once the scan is stopped.
    QVERIFY(extractor(m_tree->path(u"missing"_s)).isEmpty());
    QVERIFY(capture.take().isEmpty());
}

void tst_XrefExtractor::invalidExpressionFindsNothing()
{
    const QRegularExpression broken(u"t\\((?<id1>"_s);
    QVERIFY(!broken.isValid());
    // Matching with an invalid QRegularExpression makes Qt print a warning. ignoreMessage() also
    // demands it: the test fails if no warning comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u".*"_s));
    QVERIFY(XrefExtractor(broken, {}, nullptr).scanContent(u"f"_s, u"t(x)"_s).isEmpty());
}

QTEST_GUILESS_MAIN(tst_XrefExtractor)
#include "tst_xrefextractor.moc"
