/*
 * Checks how a tree of properties is written to XML and read back through a DOM document. Reading
 * parses the bytes, wraps the document element in a source and lets a visitor fill a root object
 * that already exists, while a factory supplies the objects and blobs the tree asks for. Writing
 * returns the document element, so that a test can look at single members. The round trip joins
 * both directions; the other tests pin one side of them: text forms written, text forms accepted,
 * or the exact error message. Where a slot has a partner ending in _data, that partner fills the
 * table whose rows the slot fetches.
 */
#include "sampletree.h"

#include "properties/io/propertyfilereadvisitor.h"
#include "properties/io/propertyfilesourcexmldom.h"
#include "properties/io/propertyxmlwriter.h"
#include "properties/io/xmlhelpers.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads xml (whose document element is the root's element) into root.
void readXml(const QByteArray& xml, Property* root, GProject* project, SampleFactory* factory,
             const QString& base = QStringLiteral("/base"))
{
    QDomDocument document;
    parseXml(document, xml);
    PropertyFileSourceXmlDom source(document.documentElement());
    PropertyFileReadVisitor reader(project, factory);
    // base is the directory relative file names are resolved against: with the default,
    // "sub/../a.po" becomes /base/a.po. An Error thrown here goes on to the caller, and root keeps
    // what was read before it.
    reader.read(&source, root, base);
}

// Hands back the text of the Error, so that a test can compare the whole message. A read that
// succeeds gives "no error", which matches none of the expected messages, so a missing error fails
// the comparison. Exceptions of other types are not caught.
QString readError(const QByteArray& xml, Property* root, GProject* project)
{
    SampleFactory factory(project);
    try {
        readXml(xml, root, project, &factory);
    } catch (const Error& e) {
        return e.text();
    }
    return QStringLiteral("no error");
}

// The element returned stands for root itself and its children for the members. File names are
// written relative to base. Tests that write a bare Sample pass no serializer; those that write a
// Document, which has a byte array member, pass one. The element outlives the writer's document
// because DOM nodes are explicitly shared.
QDomElement written(Property* root, const QString& base, PropertySerializer* serializer)
{
    PropertyXMLWriter writer(base, serializer);
    return writer.writeDocument(root, QStringLiteral("root")).documentElement();
}

} // namespace

// QTest runs the private slots as tests, and runs a _data slot ahead of the slot that fetches its
// rows.
class tst_XmlPropertyIo : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void valueForms_data();
    void valueForms();
    void fileNames();
    void listsAndGeometryForms();
    void referenceForms();
    void byteArrayWithoutIdGetsNewIdEachWrite();
    void baseSerializerRefuses();
    void negativeIntListIsNotWritten();
    void readLeaves_data();
    void readLeaves();
    void readErrors_data();
    void readErrors();
    void listErrorsAreWrappedPerLevel();
    void duplicateAndUnknownElements();
    void lenientGeometry();
    void refusedElementsAreSkipped();
    void equalStringsShareStorage();
    void unresolvedReferencesNameTheMember();
    void inlinePresetIsReadThroughTheFactory();
};

// Goes through all steps once: two levels of children, notes, a derived value, a named preset and
// a blob are written to bytes and read into a fresh document, which must then equal the first one.
void tst_XmlPropertyIo::roundTrip()
{
    // The directory is the base for the writer and for the reader alike, so a file name written
    // relative to it resolves to the same path again.
    QTemporaryDir dir;
    Document doc;
    fillSample(doc.sample, dir.path());
    auto* child = new Sample(&doc);
    fillSample(child, dir.path() + "/child");
    auto* grandChild = new Sample(&doc);
    grandChild->text.setValueWithoutUndo("grand");
    child->children.appendWithoutUndo(grandChild);
    doc.sample->children.appendWithoutUndo(child);
    // A child left at its defaults and, below, a note with a null string: items without content
    // must still be written, or the lists would come back shorter.
    doc.sample->children.appendWithoutUndo(new Sample(&doc));
    doc.sample->notes.appendWithoutUndo(new PropertyString(&doc, "first"));
    doc.sample->notes.appendWithoutUndo(new PropertyString(&doc, QString()));
    doc.sample->derived.setValueWithoutUndo(9);
    doc.style->setValueWithoutUndo(doc.addStyle("big", 12));
    // The length is passed because the data begins with a zero byte, at which a C string would
    // end.
    doc.blob->setDataWithoutUndo(QByteArray("\x00\x01binary", 8));

    MemorySerializer serializer;
    PropertyXMLWriter writer(dir.path(), &serializer);
    const QByteArray bytes = domToByteArray(writer.writeDocument(&doc, "root"));
    QCOMPARE(serializer.blobs.size(), 1);

    Document copy;
    SampleFactory factory(&copy);
    // The blobs must reach the factory before the read, because the XML holds the id of a blob and
    // not its bytes.
    factory.blobs = serializer.blobs;
    readXml(bytes, &copy, &copy, &factory, dir.path());

    QCOMPARE(differences(*doc.sample, *copy.sample), QStringList());
    QVERIFY(copy.sample->valueEquals(*doc.sample));
    QCOMPARE(copy.sample->children.count(), 2);
    QCOMPARE(copy.sample->children.at(0)->children.at(0)->text.value(), QStringLiteral("grand"));
    QCOMPARE(copy.style->value()->name(), QStringLiteral("big"));
    QCOMPARE(copy.style->value()->data()->typedMember<PropertyInt>("size")->value(), 12);
    // The reference must hold the preset that the copy's own collection holds, not just one with
    // the same name and data.
    QVERIFY(copy.style->value() == copy.presetCollection("style")->preset("big"));
    QCOMPARE(copy.blob->data(), doc.blob->data());
    // The id read is the one the bytes were stored under. With an id set, a later write keeps it
    // instead of making a new one.
    QCOMPARE(copy.blob->dataFileId(), serializer.ids().value(0));
    // Reading creates no undo history.
    QCOMPARE(copy.undoStack()->count(), 0);
}

// Each row sets one member to value and expects text as the content of its element. The column is
// a QVariant so that members of different types can share it.
void tst_XmlPropertyIo::valueForms_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("true") << "flag" << QVariant(true) << "true";
    QTest::newRow("false") << "flag" << QVariant(false) << "false";
    QTest::newRow("negative") << "count" << QVariant(-42) << "-42";
    // 4294967295 is the largest 32-bit unsigned number and the next row holds the largest 64-bit
    // one; a detour through a signed type would turn either into a negative number.
    QTest::newRow("unsigned") << "ucount" << QVariant(4294967295u) << "4294967295";
    QTest::newRow("64-bit") << "big" << QVariant(18446744073709551615ull) << "18446744073709551615";
    // Doubles are written with six significant digits. 0.1 + 0.2 is 0.30000000000000004 as a
    // double and comes out as 0.3, 1234567 is rounded to 1.23457e+06. A double with more digits
    // therefore does not read back exactly.
    QTest::newRow("sum") << "ratio" << QVariant(0.1 + 0.2) << "0.3";
    QTest::newRow("large") << "ratio" << QVariant(100000.0) << "100000";
    QTest::newRow("small") << "ratio" << QVariant(0.00001) << "1e-05";
    QTest::newRow("six digits") << "ratio" << QVariant(1234567.0) << "1.23457e+06";
    // Colours are written as #rrggbb, so the alpha of 128 is lost.
    QTest::newRow("alpha dropped") << "colour" << QVariant(QColor(255, 0, 0, 128)) << "#ff0000";
    // An invalid colour needs a case of its own: QColor's name() would give "#000000", which reads
    // back as black.
    QTest::newRow("invalid colour") << "colour" << QVariant(QColor()) << "";
    QTest::newRow("enum by name") << "mode" << QVariant(QStringLiteral("two")) << "two";
    QTest::newRow("empty string") << "text" << QVariant(QString()) << "";
}

// The member name picks the property to set and also the element to look at, so a new row needs a
// name that is known to this chain and is the tag the member is written under.
void tst_XmlPropertyIo::valueForms()
{
    QFETCH(QString, member);
    QFETCH(QVariant, value);
    QFETCH(QString, text);

    GProject project;
    Sample s(&project);
    if (member == "flag")
        s.flag.setValueWithoutUndo(value.toBool());
    else if (member == "count")
        s.count.setValueWithoutUndo(value.toInt());
    else if (member == "ucount")
        s.ucount.setValueWithoutUndo(value.toUInt());
    else if (member == "big")
        s.big.setValueWithoutUndo(value.toULongLong());
    else if (member == "ratio")
        s.ratio.setValueWithoutUndo(value.toDouble());
    else if (member == "colour")
        s.colour.setValueWithoutUndo(value.value<QColor>());
    else if (member == "mode")
        s.mode.setValueWithoutUndo(modeDescription()->element(value.toString()));
    else if (member == "text")
        s.text.setValueWithoutUndo(value.toString());

    const QDomElement root = written(&s, "/", nullptr);
    QCOMPARE(root.firstChildElement(member).text(), text);
}

// Seen from /base/dir, the directory itself is written as "./" and /base/other/a.po as
// "../other/a.po", climbing out of the base. An empty file name stays empty text, so that it is
// not mistaken for the base directory.
void tst_XmlPropertyIo::fileNames()
{
    GProject project;
    Sample s(&project);
    s.file.setValueWithoutUndo(GFileName("/base/dir"));
    QCOMPARE(written(&s, "/base/dir", nullptr).firstChildElement("file").text(), QStringLiteral("./"));
    s.file.setValueWithoutUndo(GFileName("/base/other/a.po"));
    QCOMPARE(written(&s, "/base/dir", nullptr).firstChildElement("file").text(), QStringLiteral("../other/a.po"));
    s.file.setValueWithoutUndo(GFileName());
    QCOMPARE(written(&s, "/base/dir", nullptr).firstChildElement("file").text(), QString());
}

// A point goes into attributes of its element, while a list gets one child element for each item.
void tst_XmlPropertyIo::listsAndGeometryForms()
{
    GProject project;
    Sample s(&project);
    s.pos.setValueWithoutUndo(QPointF(1.5, -2));
    // The empty string and, below, the id 0 must get elements of their own; leaving them out would
    // shorten the list.
    s.strings.setValueWithoutUndo({"a", ""});
    s.ids.setValueWithoutUndo({3, 0});
    s.polygon.setValueWithoutUndo(GPolygonF(QList<QPointF>{{1, 2}, {3, 4}}));
    s.notes.appendWithoutUndo(new PropertyString(&project, "n"));
    const QDomElement root = written(&s, "/", nullptr);

    QCOMPARE(root.firstChildElement("pos").attribute("x"), QStringLiteral("1.5"));
    QCOMPARE(root.firstChildElement("pos").attribute("y"), QStringLiteral("-2"));
    const QDomElement strings = root.firstChildElement("strings");
    QCOMPARE(strings.childNodes().count(), 2);
    QCOMPARE(strings.firstChildElement("string").text(), QStringLiteral("a"));
    QCOMPARE(strings.lastChildElement("string").text(), QString());
    QCOMPARE(root.firstChildElement("ids").lastChildElement("int").text(), QStringLiteral("0"));
    QCOMPARE(root.firstChildElement("polygon").elementsByTagName("point").count(), 2);
    QCOMPARE(root.firstChildElement("polygon").lastChildElement("point").attribute("y"), QStringLiteral("4"));
    QCOMPARE(root.firstChildElement("notes").firstChildElement("note").text(), QStringLiteral("n"));
    QVERIFY(!root.firstChildElement("children").hasChildNodes());
    // Members are written in member order.
    QCOMPARE(root.firstChildElement().tagName(), QStringLiteral("flag"));
    QCOMPARE(root.lastChildElement().tagName(), QStringLiteral("notes"));
}

// A reference is written in one of two forms. A preset without a name has its data members inside
// the reference's element; a preset with a name is given by that name alone.
void tst_XmlPropertyIo::referenceForms()
{
    Document doc;
    MemorySerializer serializer;
    // A private preset: its data members stand in the reference's element.
    doc.style->value()->data()->typedMember<PropertyInt>("size")->setValueWithoutUndo(5);
    QDomElement style = written(&doc, "/", &serializer).firstChildElement("style");
    QCOMPARE(style.attribute("type"), QStringLiteral("style"));
    QVERIFY(!style.hasAttribute("name"));
    QCOMPARE(style.firstChildElement("size").text(), QStringLiteral("5"));

    // With a named preset the size of 12 does not appear here: the element has no children, and
    // the preset is looked up by name on reading.
    doc.style->setValueWithoutUndo(doc.addStyle("big", 12));
    style = written(&doc, "/", &serializer).firstChildElement("style");
    QCOMPARE(style.attribute("name"), QStringLiteral("big"));
    QVERIFY(!style.hasChildNodes());
}

// An id made up during a write is not stored in the property, so a second write makes another one
// and leaves a second blob in the serializer. Setting an id beforehand keeps it stable.
void tst_XmlPropertyIo::byteArrayWithoutIdGetsNewIdEachWrite()
{
    Document doc;
    doc.blob->setDataWithoutUndo("bytes");
    MemorySerializer serializer;
    const QString first = written(&doc, "/", &serializer).firstChildElement("blob").attribute("datafile");
    const QString second = written(&doc, "/", &serializer).firstChildElement("blob").attribute("datafile");
    QCOMPARE(first.size(), 36);
    QVERIFY(first != second);
    QCOMPARE(serializer.blobs.size(), 2);
    // The serializer is given compressed bytes, which have to be uncompressed before they are
    // compared.
    QCOMPARE(qUncompress(serializer.blobs.value(first)), QByteArray("bytes"));

    doc.blob->setDataFileId("kept");
    QCOMPARE(written(&doc, "/", &serializer).firstChildElement("blob").attribute("datafile"), QStringLiteral("kept"));
}

// The base class raises an Error on a document with a byte array member rather than losing the
// data silently, so writing such a document takes a subclass that stores bytes.
void tst_XmlPropertyIo::baseSerializerRefuses()
{
    Document doc;
    PropertySerializer base;
    QVERIFY_THROWS_EXCEPTION(Error, written(&doc, "/", &base));
}

// Writing refuses what reading refuses: readErrors_data expects the same message for an <int> of
// -1. The valid 1 in front of it does not save the list.
void tst_XmlPropertyIo::negativeIntListIsNotWritten()
{
    GProject project;
    Sample s(&project);
    s.ids.setValueWithoutUndo({1, -1});
    try {
        written(&s, "/", nullptr);
        // QFAIL does not raise an Error, so the handler below cannot take it for the expected one.
        QFAIL("written");
    } catch (const Error& e) {
        QCOMPARE(e.text(), QStringLiteral("Invalid integer '-1' in int list"));
    }
}

// The xml of a row is placed inside a <sample> element, and expected is what valueText() makes of
// the member after the read.
void tst_XmlPropertyIo::readLeaves_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("expected");

    // White space around a bool is trimmed, but the word itself must match: "True" and "1" in the
    // next rows read as false and raise no error.
    QTest::newRow("padded true") << QByteArray("<flag> true\n</flag>") << "flag"
                                 << "true";
    QTest::newRow("capital True") << QByteArray("<flag>True</flag>") << "flag"
                                  << "false";
    QTest::newRow("digit 1") << QByteArray("<flag>1</flag>") << "flag"
                             << "false";
    QTest::newRow("padded int") << QByteArray("<count> -7 </count>") << "count"
                                << "-7";
    QTest::newRow("exponent") << QByteArray("<ratio>1e3</ratio>") << "ratio"
                              << "1000";
    // Strings are not trimmed, unlike numbers and bools, because their blanks belong to the value.
    QTest::newRow("untrimmed text") << QByteArray("<text> a </text>") << "text"
                                    << " a ";
    QTest::newRow("colour") << QByteArray("<colour>#123456</colour>") << "colour"
                            << "#123456";
    // A text that is no colour gives an invalid colour, not an error.
    QTest::newRow("no colour") << QByteArray("<colour>nonsense</colour>") << "colour"
                               << "invalid";
    QTest::newRow("enum") << QByteArray("<mode>two</mode>") << "mode"
                          << "two";
    QTest::newRow("base itself") << QByteArray("<file>./</file>") << "file"
                                 << "/base";
    // Paths are cleaned: "sub/.." cancels out here, and the doubled slash of the absolute path
    // below becomes one.
    QTest::newRow("climbing") << QByteArray("<file>sub/../a.po</file>") << "file"
                              << "/base/a.po";
    QTest::newRow("absolute") << QByteArray("<file>/abs//x.po</file>") << "file"
                              << "/abs/x.po";
    // An empty file name must not be resolved, which would make it the base directory.
    QTest::newRow("empty file") << QByteArray("<file></file>") << "file"
                                << "";
    // <other> is passed over because of its name, while the empty <string/> counts as an item: "a"
    // and "" are joined to "a|".
    QTest::newRow("strings") << QByteArray("<strings><string>a</string><other>x</other><string/></strings>")
                             << "strings"
                             << "a|";
    // <x> is skipped although its 9 would be a valid id.
    QTest::newRow("ids") << QByteArray("<ids><int>3</int><x>9</x><int>0</int></ids>") << "ids"
                         << "3,0";
}

// Turns one member into a text, so that rows for members of all types can share a string column.
// Lists are joined with a separator, which keeps empty items visible. A name not listed here gives
// an empty string.
static QString valueText(const Sample& s, const QString& member)
{
    if (member == "flag")
        return s.flag.value() ? "true" : "false";
    if (member == "count")
        return QString::number(s.count.value());
    if (member == "ratio")
        return QString::number(s.ratio.value());
    if (member == "text")
        return s.text.value();
    // Validity is asked first, since the name of an invalid colour would look like black.
    if (member == "colour")
        return s.colour.value().isValid() ? s.colour.value().name() : "invalid";
    if (member == "mode")
        return s.mode.value().name();
    if (member == "file")
        return s.file.value().path();
    if (member == "strings")
        return s.strings.value().join('|');
    if (member == "ids") {
        QStringList parts;
        for (int v : s.ids.value())
            parts << QString::number(v);
        return parts.join(',');
    }
    return QString();
}

void tst_XmlPropertyIo::readLeaves()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, member);
    QFETCH(QString, expected);
    GProject project;
    Sample s(&project);
    SampleFactory factory(&project);
    // The reader takes the document element as the one of s itself and looks for the members among
    // its children, so the row's XML needs this element around it.
    readXml("<sample>" + xml + "</sample>", &s, &project, &factory);
    QCOMPARE(valueText(s, member), expected);
}

void tst_XmlPropertyIo::readErrors_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");

    QTest::newRow("int with letters") << QByteArray("<count>12abc</count>") << "Invalid integer '12abc'";
    // The message quotes the trimmed text, without the blanks of the element. 2147483648 is one
    // more than the largest 32-bit int.
    QTest::newRow("int range") << QByteArray("<count> 2147483648 </count>") << "Invalid integer '2147483648'";
    QTest::newRow("unsigned negative") << QByteArray("<ucount>-1</ucount>") << "Invalid unsigned integer '-1'";
    // 18446744073709551616 is 2 to the power of 64, one more than the largest value that fits.
    QTest::newRow("64-bit range") << QByteArray("<big>18446744073709551616</big>")
                                  << "Invalid unsigned integer '18446744073709551616'";
    // A number has no fallback for an empty text, in contrast to a bool or a colour, which read as
    // something without an error.
    QTest::newRow("empty double") << QByteArray("<ratio/>") << "Invalid number ''";
    QTest::newRow("negative id") << QByteArray("<ids><int>-1</int></ids>") << "Invalid integer '-1' in int list";
    QTest::newRow("bad id") << QByteArray("<ids><int>1x</int></ids>") << "Invalid integer '1x' in int list";
    QTest::newRow("unknown enum") << QByteArray("<mode>four</mode>")
                                  << "Enumeration type 'mode' does not have 'four' element";
}

void tst_XmlPropertyIo::readErrors()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    GProject project;
    Sample s(&project);
    QCOMPARE(readError("<sample>" + xml + "</sample>", &s, &project), message);
}

// An error inside a list item ends the read of the list, and each list on the way out wraps the
// message in its own. A bad count two lists deep therefore carries two wrappers, the innermost
// message standing last.
void tst_XmlPropertyIo::listErrorsAreWrappedPerLevel()
{
    GProject project;
    Sample s(&project);
    QCOMPARE(readError("<sample><children><sample><text>a</text></sample><bogus/><sample/></children></sample>", &s,
                       &project),
             QStringLiteral("Failed to read list 'sample' from XML!\n(Unknown list element 'bogus')"));
    // The item read before <bogus/> stays in the list; the <sample/> behind it is not reached.
    QCOMPARE(s.children.count(), 1);
    QCOMPARE(s.children.at(0)->text.value(), QStringLiteral("a"));

    // A fresh sample is needed, as s still holds the child from the failed read above.
    Sample t(&project);
    QCOMPARE(readError("<sample><children><sample><children><sample><count>x</count></sample></children></sample>"
                       "</children></sample>",
                       &t, &project),
             QStringLiteral("Failed to read list 'sample' from XML!\n(Failed to read list 'sample' from XML!\n"
                            "(Invalid integer 'x'))"));
    // The failed item was never appended.
    QCOMPARE(t.children.count(), 0);
}

// The first of two elements for the same member wins, so count stays 1. An unknown element is
// skipped with all it contains, and its inner <count> is not taken for the member. That <text> is
// still read shows that both skips leave the source at the right place.
void tst_XmlPropertyIo::duplicateAndUnknownElements()
{
    GProject project;
    Sample s(&project);
    SampleFactory factory(&project);
    readXml("<sample><count>1</count><unknown><count>5</count></unknown><count>2</count><text>t</text></sample>", &s,
            &project, &factory);
    QCOMPARE(s.count.value(), 1);
    QCOMPARE(s.text.value(), QStringLiteral("t"));
}

// In geometry a number that is missing or unreadable reads as 0, where an int or double member
// would raise an error: the point without y becomes (2.5, 0) and the width "x" becomes 0. A child
// of the polygon with another name than point adds no corner.
void tst_XmlPropertyIo::lenientGeometry()
{
    GProject project;
    Sample s(&project);
    SampleFactory factory(&project);
    readXml("<sample><pos x=\"2.5\"/><size w=\"x\" h=\"3\"/><circle x=\"1\" y=\"2\"/>"
            "<polygon><point x=\"1\" y=\"2\"/><corner x=\"9\" y=\"9\"/><point x=\"3\"/></polygon>"
            "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\"/><vec x=\"1.5\" z=\"-1\"/></sample>",
            &s, &project, &factory);
    QCOMPARE(s.pos.value(), QPointF(2.5, 0));
    QCOMPARE(s.size.value(), QSizeF(0, 3));
    QCOMPARE(s.circle.value(), GCircle(QPointF(1, 2), 0));
    QCOMPARE(s.polygon.value(), GPolygonF(QList<QPointF>{{1, 2}, {3, 0}}));
    QCOMPARE(s.rect.value(), QRectF(1, 2, 3, 4));
    QCOMPARE(s.vec.value(), QVector3D(1.5f, 0, -1));
}

// In the notes list an element of another name is passed over and the list goes on, while the
// children list raises an error for <bogus/>. The factory's count stays at 2, so nothing was
// created for the skipped element.
void tst_XmlPropertyIo::refusedElementsAreSkipped()
{
    GProject project;
    Sample s(&project);
    SampleFactory factory(&project);
    readXml("<sample><notes><note>a</note><ignored>b</ignored><note>c</note></notes></sample>", &s, &project, &factory);
    QCOMPARE(s.notes.count(), 2);
    QCOMPARE(s.notes.at(1)->value(), QStringLiteral("c"));
    QCOMPARE(factory.created, 2);
}

// constData() gives addresses, so this compares storage and not characters: equal texts from two
// elements must share one buffer. A step that copies or detaches a string on its way into the
// property would break this.
void tst_XmlPropertyIo::equalStringsShareStorage()
{
    GProject project;
    Sample s(&project);
    SampleFactory factory(&project);
    readXml("<sample><text>same text</text><notes><note>same text</note></notes></sample>", &s, &project, &factory);
    QCOMPARE(s.text.value().constData(), s.notes.at(0)->value().constData());
}

void tst_XmlPropertyIo::unresolvedReferencesNameTheMember()
{
    Document doc;
    const QString missing = readError("<root><style type=\"style\" name=\"none\"/></root>", &doc, &doc);
    // The beginning of the message is pinned, as it names the member; the part after the colon is
    // left open.
    QVERIFY2(missing.startsWith("Reference 'style' cannot be resolved: "), qPrintable(missing));

    Document other;
    SampleFactory factory(&other);
    // With this switch off the factory makes no preset, so the inline data below has nothing to be
    // read into and the read must fail.
    factory.makesPresets = false;
    try {
        readXml("<root><style type=\"style\"><size>3</size></style></root>", &other, &other, &factory);
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.text(), QStringLiteral("No preset of type 'style' can be created for 'style'"));
    }
}

// Inline data is read into a new private preset that takes the place of the old one; the old
// preset is not overwritten.
void tst_XmlPropertyIo::inlinePresetIsReadThroughTheFactory()
{
    Document doc;
    SampleFactory factory(&doc);
    const auto before = doc.style->value();
    readXml("<root><style type=\"style\"><size>3</size></style></root>", &doc, &doc, &factory);
    QVERIFY(doc.style->value() != before);
    QVERIFY(!doc.style->value()->hasName());
    QCOMPARE(doc.style->value()->data()->typedMember<PropertyInt>("size")->value(), 3);
}

// A core application is enough, as the values tested here need no screen.
QTEST_GUILESS_MAIN(tst_XmlPropertyIo)
#include "tst_xmlpropertyio.moc"
