/*
 * Checks the element vocabulary of GTypedXmlWriter: the tag, type attribute and text it gives to
 * each kind of value. Most tests pass a lambda to written(), which opens a document on a buffer,
 * lets the lambda write, closes the document and hands back the parsed root. Values are written as
 * siblings under that root, so tests find them by tag name and, where a tag repeats, by order. The
 * base directory given to the writer matters only to the file name test.
 */
#include "properties/io/gtypedxmlwriter.h"

#include <QBuffer>
#include <QDomDocument>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

class tst_TypedXmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void emptyDocument();
    void destructorClosesOpenDocument();
    void elements();
    void numbers_data();
    void numbers();
    void fileNames();
};

namespace {

// Runs body on a writer with an open document and returns the "data" element.
template<class Body>
QDomElement written(const QDir& base, Body body, QByteArray* raw = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the bytes are read, so anything its
        // destructor might still write is included in them.
        GTypedXmlWriter writer(base, &buffer);
        writer.beginDocument();
        body(writer);
        writer.endDocument();
    }
    if (raw)
        *raw = bytes;
    QDomDocument document;
    document.setContent(bytes);
    return document.documentElement();
}

} // namespace

void tst_TypedXmlWriter::emptyDocument()
{
    QByteArray raw;
    const QDomElement data = written(
        QDir("/"), [](GTypedXmlWriter&) {}, &raw);
    QVERIFY(raw.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QCOMPARE(data.tagName(), QStringLiteral("data"));
    QCOMPARE(data.attribute("version"), QStringLiteral("1.0"));
    QVERIFY(!data.hasChildNodes());
}

void tst_TypedXmlWriter::destructorClosesOpenDocument()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        GTypedXmlWriter writer(QDir("/"), &buffer);
        writer.beginDocument();
        // The writer goes out of scope with the document still open; the bytes parse only if the
        // root element gets closed on the way out.
        writer.writeInt(1);
    }
    QDomDocument document;
    QVERIFY(document.setContent(bytes));
}

void tst_TypedXmlWriter::elements()
{
    QObject object;
    const QDomElement data = written(QDir("/"), [&](GTypedXmlWriter& w) {
        w.beginStruct("Point");
        // A key and its value are separate sibling elements, tied together only by their order, so
        // writeKey() has to come directly before the value.
        w.writeKey("visible");
        w.writeBool(true);
        w.writeKey("hidden");
        w.writeBool(false);
        w.endStruct();
        w.writeEnum("Mode", "fast");
        w.beginArray();
        w.writeString("a<b");
        w.endArray();
        // The map's type attribute is the class name of the object, here QObject.
        w.beginMap(&object);
        w.endMap();
        w.writeRect(QRect(10, 20, 30, 40));
        w.writeSize(QSize(3, 4));
        w.writePointF(QPointF(0.5, -2));
    });
    const QDomElement s = data.firstChildElement("struct");
    QCOMPARE(s.attribute("type"), QStringLiteral("Point"));
    QCOMPARE(s.firstChildElement("key").text(), QStringLiteral("visible"));
    QVERIFY(!s.firstChildElement("true").isNull());
    // A boolean is told by the tag alone, so the element stays empty.
    QVERIFY(!s.firstChildElement("true").hasChildNodes());
    QVERIFY(!s.firstChildElement("false").isNull());
    QCOMPARE(data.firstChildElement("enum").attribute("type"), QStringLiteral("Mode"));
    QCOMPARE(data.firstChildElement("enum").text(), QStringLiteral("fast"));
    QCOMPARE(data.firstChildElement("array").firstChildElement("string").text(), QStringLiteral("a<b"));
    QCOMPARE(data.firstChildElement("map").attribute("type"), QStringLiteral("QObject"));
    QCOMPARE(data.firstChildElement("rect").text(), QStringLiteral("10,20,30,40"));
    QCOMPARE(data.firstChildElement("point_f").text(), QStringLiteral("0.5,-2"));
    // A size has no compact text as a rectangle does. It becomes an element of keys and values,
    // which the loop flattens to tag=text entries such as key=width, int=3 to check names, values
    // and order at once.
    const QDomElement size = data.firstChildElement("QSize");
    QStringList parts;
    for (QDomElement e = size.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        parts << e.tagName() + "=" + e.text();
    QCOMPARE(parts, QStringList({"key=width", "int=3", "key=height", "int=4"}));
}

void tst_TypedXmlWriter::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.1") << 0.1 << "0.1";
    // Six significant digits are kept, so 1.0 / 3 ends after six threes. 1e7 would need eight
    // digits and switches to the exponent form.
    QTest::newRow("third") << 1.0 / 3 << "0.333333";
    QTest::newRow("1e7") << 1e7 << "1e+07";
}

void tst_TypedXmlWriter::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    const QDomElement data = written(QDir("/"), [&](GTypedXmlWriter& w) {
        w.writeDouble(value);
        // Rounding to six digits also hides the lower precision of float: float(0.1) is about
        // 0.100000001 and still gives 0.1, so both types share one expected text.
        w.writeFloat(float(value));
        w.writeInt(-5);
        // The largest 32-bit unsigned value; written through a signed int it would come out as -1.
        w.writeUInt(4294967295u);
    });
    QCOMPARE(data.firstChildElement("double").text(), text);
    QCOMPARE(data.firstChildElement("float").text(), text);
    QCOMPARE(data.firstChildElement("int").text(), QStringLiteral("-5"));
    QCOMPARE(data.firstChildElement("uint").text(), QStringLiteral("4294967295"));
}

void tst_TypedXmlWriter::fileNames()
{
    QTemporaryDir dir;
    const QDir base(dir.path());
    const QDomElement data = written(base, [&](GTypedXmlWriter& w) {
        // Names are written relative to the base. The base itself becomes "./", which keeps it
        // apart from the empty name that follows and stays empty.
        w.writeFileName(dir.path());
        w.writeFileName(QString());
        w.writeFileName(dir.path() + "/sub/a.po");
        // A path outside the base is still made relative, by going up: base/../x becomes ../x. As
        // a key it goes into a key element marked with type="filename".
        w.writeFileNameKey(dir.path() + "/../x");
    });
    QDomElement f = data.firstChildElement("filename");
    QCOMPARE(f.text(), QStringLiteral("./"));
    f = f.nextSiblingElement("filename");
    QCOMPARE(f.text(), QString());
    f = f.nextSiblingElement("filename");
    QCOMPARE(f.text(), QStringLiteral("sub/a.po"));
    QCOMPARE(data.firstChildElement("key").attribute("type"), QStringLiteral("filename"));
    QCOMPARE(data.firstChildElement("key").text(), QStringLiteral("../x"));
}

QTEST_GUILESS_MAIN(tst_TypedXmlWriter)
#include "tst_typedxmlwriter.moc"
