/*
 * Runs SimpleXmlWriter against a byte array and checks what it leaves there. Most tests build the
 * writer in an inner block, because the document is complete only after finish() or the destructor
 * has run, and look at the bytes after that block. Layout, attribute order and comments are
 * checked as substrings of the raw bytes; content that has to survive reading goes through
 * parsed(), which turns the bytes into a DOM.
 */
#include "properties/io/simplexmlwriter.h"

#include "core/logcapture.h"

#include <QDomDocument>
#include <QTest>

class tst_SimpleXmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void destructorFinishesTheDocument();
    void finishTwiceWritesOnce();
    void elementsAndAttributes();
    // Qt Test pairs this with variantValues() by the _data suffix and runs that test once for each
    // row.
    void variantValues_data();
    void variantValues();
    void nestedMapsInKeyOrder();
    void unknownTypeIsCommentedAndLogged();
    void escaping();
};

// Bytes that are not well-formed give a null element, whose attributes and texts are empty, so the
// caller's comparison with a real value fails.
static QDomElement parsed(const QByteArray& bytes)
{
    QDomDocument document;
    if (!document.setContent(bytes))
        return QDomElement();
    return document.documentElement();
}

void tst_SimpleXmlWriter::destructorFinishesTheDocument()
{
    QByteArray bytes;
    {
        SimpleXmlWriter writer(&bytes, "feedback", {{"version", "2"}});
        // No endElement() follows, so the destructor has to close this element as well as the
        // root.
        writer.startElement("open");
    }
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY2(bytes.trimmed().endsWith("</feedback>"), bytes.constData());
    QCOMPARE(parsed(bytes).attribute("version"), QStringLiteral("2"));
}

void tst_SimpleXmlWriter::finishTwiceWritesOnce()
{
    QByteArray bytes;
    SimpleXmlWriter writer(&bytes, "r");
    writer.finish();
    const QByteArray once = bytes;
    writer.finish();
    QCOMPARE(bytes, once);
    // An empty root may come out as a tag pair or as one self-closing tag, so both forms are
    // counted and the sum has to be 1.
    QCOMPARE(bytes.count("</r>") + bytes.count("<r/>"), 1);
}

void tst_SimpleXmlWriter::elementsAndAttributes()
{
    QByteArray bytes;
    {
        SimpleXmlWriter writer(&bytes, "r");
        // The names are given as b, a and expected in that order: attributes are not sorted,
        // unlike the map keys in nestedMapsInKeyOrder().
        writer.startElement("group", {{"b", "1"}, {"a", "2"}});
        writer.addTextElement("item", "text", {{"k", "v"}});
        writer.endElement();
        writer.addTextElements({{"only", "one"}});
    }
    QVERIFY2(bytes.contains("<group b=\"1\" a=\"2\">"), bytes.constData());
    // One tab for each level: item stands in group, which stands in r, hence two.
    QVERIFY(bytes.contains("\t\t<item k=\"v\">text</item>"));
    QVERIFY(bytes.contains("<only>one</only>"));
}

void tst_SimpleXmlWriter::variantValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("true") << QVariant(true) << QByteArray("<v>true</v>");
    QTest::newRow("false") << QVariant(false) << QByteArray("<v>false</v>");
    QTest::newRow("int") << QVariant(-42) << QByteArray("<v>-42</v>");
    QTest::newRow("string") << QVariant(QStringLiteral("s")) << QByteArray("<v>s</v>");
    // The comment takes a line of its own inside v, at two tabs, and the closing tag returns to
    // the one tab of v.
    QTest::newRow("invalid") << QVariant() << QByteArray("<v>\n\t\t<!--invalid data-->\n\t</v>");
    QTest::newRow("empty map") << QVariant(QVariantMap()) << QByteArray("<v/>");
}

void tst_SimpleXmlWriter::variantValues()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, expected);
    QByteArray bytes;
    {
        SimpleXmlWriter writer(&bytes, "r");
        writer.addElement("v", value);
    }
    QVERIFY2(bytes.contains(expected), bytes.constData());
}

void tst_SimpleXmlWriter::nestedMapsInKeyOrder()
{
    QByteArray bytes;
    {
        SimpleXmlWriter writer(&bytes, "r");
        // QVariantMap iterates by key, so x comes before y although y is listed first; b and a are
        // expected to change places in the same way.
        writer.addElements({{"b", QVariantMap{{"y", 2}, {"x", 1}}}, {"a", "first"}});
    }
    const QDomElement root = parsed(bytes);
    QCOMPARE(root.firstChildElement().tagName(), QStringLiteral("a"));
    const QDomElement b = root.firstChildElement("b");
    QCOMPARE(b.firstChildElement().tagName(), QStringLiteral("x"));
    QCOMPARE(b.firstChildElement().text(), QStringLiteral("1"));
    QCOMPARE(b.lastChildElement().tagName(), QStringLiteral("y"));
}

void tst_SimpleXmlWriter::unknownTypeIsCommentedAndLogged()
{
    QByteArray bytes;
    // Has to exist before addElement() logs, and is read only after the writer is gone.
    StderrCapture capture;
    {
        SimpleXmlWriter writer(&bytes, "r");
        // A double has no text form here: the element gets a notice and the value as comments, and
        // the key goes to the log once.
        writer.addElement("ratio", 0.5);
    }
    const QByteArray log = capture.take();
    QVERIFY2(bytes.contains("<!--unknown value type-->"), bytes.constData());
    QVERIFY2(bytes.contains("<!--0.5-->"), bytes.constData());
    QCOMPARE(log.count("can't serialize value for key"), 1);
    QVERIFY2(log.contains("can't serialize value for key \"ratio\" ="), log.constData());
}

void tst_SimpleXmlWriter::escaping()
{
    QByteArray bytes;
    {
        // The same special characters go through an attribute and a text, and are compared after
        // parsing, so any valid way of escaping them passes.
        SimpleXmlWriter writer(&bytes, "r", {{"a", "<&\""}});
        writer.addTextElement("t", "<b> & \"q\"");
    }
    const QDomElement root = parsed(bytes);
    QCOMPARE(root.attribute("a"), QStringLiteral("<&\""));
    QCOMPARE(root.firstChildElement("t").text(), QStringLiteral("<b> & \"q\""));
}

QTEST_GUILESS_MAIN(tst_SimpleXmlWriter)
#include "tst_simplexmlwriter.moc"
