/*
 * Holds the DOM, stream and plain ways of writing and reading XML to the same behaviour. For
 * writing, play() feeds one script of calls to the DOM sink and to the stream sink, and their
 * bytes or error messages must be equal. For reading, walk() turns what a source answers into a
 * string, so that two sources agree when their strings do; walkChildTexts() does this for reads of
 * several children at once. A walk uses up its source, so each comparison builds a new one. After
 * the walk, finish() says whether the document as a whole was accepted, and for the plain source a
 * false answer means that the walked string does not count.
 */
#include "properties/io/propertyfilesinkxmldom.h"
#include "properties/io/propertyfilesinkxmlstream.h"
#include "properties/io/propertyfilesourcexmldom.h"
#include "properties/io/propertyfilesourcexmlplain.h"
#include "properties/io/propertyfilesourcexmlstream.h"
#include "properties/io/xmlhelpers.h"

#include "core/error.h"

#include <QDomDocument>

#include <QHash>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/// Walks a source as the property reader does and writes down what it answers: elements
/// named "t..." are read as text, "s..." are left unread, others are entered. Runs the source
/// passed over are walked where they stand, each by apart.
QString walkTakingRuns(PropertyFileSource& source, const std::function<QString(qsizetype)>& apart)
{
    // The recursion leans on the source's cursor: nextChild() steps into the next child element
    // or, if none is left, returns false and leaves the current one. When this function returns,
    // the source stands at the parent again and the caller's loop can go on with the next sibling.
    QString result = source.tagName();
    // The document keeps attributes in no particular order.
    auto attributes = source.attributes();
    std::sort(attributes.begin(), attributes.end());
    for (const auto& attribute : std::as_const(attributes))
        result += QStringLiteral(" %1=%2").arg(attribute.first, attribute.second);
    // Asks for one name directly as well, so that the lookup by name is compared along with the
    // list of attributes.
    if (source.hasAttribute(QStringLiteral("a")))
        result += QStringLiteral(" [a:%1]").arg(source.attribute(QStringLiteral("a")));
    result += u'(';
    for (;;) {
        const bool more = source.nextChild();
        // Runs are taken before the loop may end, because a run can lie behind the last child:
        // nextChild() then returns false although something was passed over. Their text comes
        // before that of the child just found, as it does in the document.
        for (qsizetype run; source.takePassedOver(&run);)
            result += apart ? apart(run) : QStringLiteral("<run passed over>");
        if (!more)
            break;
        // Kept before text() or leave() is called, since both leave the child and tagName() would
        // then name the parent.
        const QString tag = source.tagName();
        if (tag.startsWith(u't'))
            result += tag + u'=' + source.text() + u';';
        else if (tag.startsWith(u's'))
            source.leave(), result += tag + QStringLiteral(" left;");
        else
            result += walkTakingRuns(source, apart);
    }
    // As an example, <R a="1"><tA>x</tA><sB/></R> gives "R a=1 [a:1](tA=x;sB left;)".
    return result + u')';
}

// For sources that were given no runs. Should one be reported all the same, "<run passed over>"
// lands in the string and spoils the comparison.
QString walk(PropertyFileSource& source)
{
    return walkTakingRuns(source, {});
}

// Builds the same form as the child-by-child branch of walkChildTexts(), tag(name=text;...),
// because the strings from both ways of reading are compared. The change here and there has to be
// made together. Latin-1 is enough for the names, as a name beyond ASCII is outside the plain
// form.
QString shownChildTexts(const QString& tag, const PropertyFileChildTexts& children)
{
    QString result = tag + u'(';
    for (const PropertyFileChildText& child : children)
        result += QString::fromLatin1(child.name) + u'=' + (child.text.isNull() ? u"<null>"_s : child.text) + u';';
    return result + u')';
}

/// Walks a source down to the elements named "c...", whose children are read as texts: in
/// one pass where onePass asks for it and the source can (counted in onePassReads), else
/// child by child. After an element read in one pass, its next siblings of that name are
/// asked for whole first, as the property reader does. A null text shows as "<null>".
QString walkChildTexts(PropertyFileSource& source, bool onePass, int* onePassReads)
{
    QString result = source.tagName() + u'(';
    // Null until an element was read in one pass. It keeps its value when other elements come in
    // between, so nextChildTexts() is also asked where the next sibling has another name, and must
    // then answer false.
    QString textsTag;
    for (;;) {
        // New on each turn, so that anything a failed pass leaves in it is noticed by the checks
        // below.
        PropertyFileChildTexts children;
        if (onePass && !textsTag.isNull() && source.nextChildTexts(textsTag, &children)) {
            ++*onePassReads;
            result += shownChildTexts(textsTag, children);
            continue;
        }
        // A pass that fails must hand out nothing and leave the source where it was, since
        // nextChild() now visits the same sibling again.
        if (!children.isEmpty())
            return u"children read although the pass failed"_s;
        if (!source.nextChild())
            break;
        const QString tag = source.tagName();
        // Other elements are entered with this same function, whose loop ends by leaving them.
        if (!tag.startsWith(u'c')) {
            result += walkChildTexts(source, onePass, onePassReads);
            continue;
        }
        // On success the element has been left and the loop goes on behind it. On failure it is
        // still the current one, so its children can be read one by one below; there the
        // nextChild() that returns false leaves it.
        if (onePass && source.readChildTexts(&children)) {
            ++*onePassReads;
            textsTag = tag;
            result += shownChildTexts(tag, children);
            continue;
        }
        if (!children.isEmpty())
            return u"children read although the pass failed"_s;
        QString inner;
        while (source.nextChild()) {
            const QString name = source.tagName();
            const QString text = source.text();
            inner += name + u'=' + (text.isNull() ? u"<null>"_s : text) + u';';
        }
        result += tag + u'(' + inner + u')';
    }
    return result + u')';
}

/// Plays a script of sink calls, one per entry: "<name" opens an element, ">" closes it,
/// "@name=text", "#name=number" (double) and "%name=number" (float) set attributes,
/// "t:text" adds a text, "e:name=text" a text element, "!:text" a comment.
/// One string for each name, as a writer hands its names on again and again: the stream
/// keeps the layout of names it was given before.
QString interned(const QString& name)
{
    // The map is static and so lasts for the whole run: a name comes back with the same storage in
    // later scripts and sinks too. A name cut out of a script step would have a buffer of its own
    // each time.
    static QHash<QString, QString> names;
    auto known = names.constFind(name);
    if (known == names.constEnd())
        known = names.insert(name, name);
    return known.value();
}

// Carries out the steps in their order and does not check them; a script has to close the elements
// it opens.
void play(PropertyFileSink& sink, const QStringList& script)
{
    for (const QString& step : script) {
        // The markers <, >, @, # and % are one character long; the others are followed by a colon,
        // so two characters are cut off.
        const QString rest = step.mid(step.startsWith(u'<') || step.startsWith(u'>') || step.startsWith(u'@')
                                              || step.startsWith(u'#') || step.startsWith(u'%')
                                          ? 1
                                          : 2);
        // The first "=" divides name and value, and the value may hold more of them: "A=b=c" gives
        // the name A and the value b=c. Steps that have no name use rest instead.
        const QString name = rest.section(u'=', 0, 0);
        const QString value = rest.section(u'=', 1);
        switch (step.at(0).unicode()) {
        case u'<':
            sink.beginElement(rest);
            break;
        case u'>':
            sink.endElement();
            break;
        case u'@':
            sink.setAttribute(name, value);
            break;
        case u'#':
            sink.setAttribute(name, value.toDouble());
            break;
        case u'%':
            sink.setAttribute(name, value.toFloat());
            break;
        case u't':
            sink.addText(rest);
            break;
        case u'e':
            sink.addTextElement(name, value);
            break;
        case u'!':
            sink.addComment(rest);
            break;
        case u'E': {
            // "E:name<RS>child=text<RS>...": an element of text elements.
            QStringList parts = rest.split(u'\x1e');
            parts[0] = interned(parts.at(0));
            QStringList names;
            QStringList texts;
            for (qsizetype i = 1; i < parts.size(); ++i) {
                names.append(interned(parts.at(i).section(u'=', 0, 0)));
                texts.append(parts.at(i).section(u'=', 1));
            }
            // The children are passed as a braced list, whose length is fixed where it is written,
            // so each number of children needs its own call. A script must not give more than
            // three: the last case passes on just the first three.
            switch (names.size()) {
            case 0:
                sink.addTextElements(parts.at(0), {});
                break;
            case 1:
                sink.addTextElements(parts.at(0), {{names.at(0), texts.at(0)}});
                break;
            case 2:
                sink.addTextElements(parts.at(0), {{names.at(0), texts.at(0)}, {names.at(1), texts.at(1)}});
                break;
            default:
                sink.addTextElements(
                    parts.at(0), {{names.at(0), texts.at(0)}, {names.at(1), texts.at(1)}, {names.at(2), texts.at(2)}});
                break;
            }
            break;
        }
        }
    }
}

/// The bytes of the script, or the message of the Error thrown.
template<typename Write>
QByteArray writtenOrError(Write write)
{
    // Since the message takes the place of the bytes, a comparison also demands that both sides
    // fail, and with the same words. Bytes written before the error are dropped.
    try {
        return write();
    } catch (const Error& error) {
        return "error: " + error.message().toUtf8();
    }
}

} // namespace

// The slots up to leaveSkipsSubtree() pin the DOM sink and source with expectations written out by
// hand. Those after it mostly compare one implementation with another, the DOM pair being the
// starting point.
class tst_XmlSinkSource : public QObject
{
    Q_OBJECT

private slots:
    void sinkWritesInCallOrder();
    void sinkNumbersAreQtAttributeText();
    void emptyTextElementReadsEmpty();
    void sourceVisitsElementChildrenOnly();
    void sourceAttributes();
    void textJoinsDescendantsAndLeaves();
    void leaveSkipsSubtree();
    void streamAnswersAsTheDocument_data();
    void streamAnswersAsTheDocument();
    void streamRefusesDeepNestingAndFindsLateErrors();
    void streamSinkWritesWhatTheDocumentWrites_data();
    void streamSinkWritesWhatTheDocumentWrites();
    void plainSourceReadsWhatTheSinkWrites_data();
    void plainSourceReadsWhatTheSinkWrites();
    void whiteSpaceValuesReadBack();
    void plainSourceStepsAsideFromOtherXml_data();
    void plainSourceStepsAsideFromOtherXml();
    void childTextsInOnePassAnswerAsChildByChild_data();
    void childTextsInOnePassAnswerAsChildByChild();
    void repeatedSiblingsReadAsTheirFirst_data();
    void repeatedSiblingsReadAsTheirFirst();
    void runsReadApartAnswerAsInTheirPlace_data();
    void runsReadApartAnswerAsInTheirPlace();
};

// Texts, elements and text elements become siblings in the order of the calls, inside whichever
// element was opened last and not yet closed.
void tst_XmlSinkSource::sinkWritesInCallOrder()
{
    QDomDocument document;
    PropertyFileSinkXmlDom sink(&document);
    sink.beginElement("A");
    sink.addText("T");
    sink.beginElement("B");
    sink.endElement();
    sink.addTextElement("C", "c");
    sink.endElement();
    // An indent of -1 adds no white space, so the string shows nothing but what the calls
    // produced.
    QCOMPARE(document.toString(-1), QStringLiteral("<A>T<B/><C>c</C></A>"));
}

// A number handed to the sink must get the text that Qt's own setAttribute() gives it, separately
// for double and float. The string attribute shows that the DOM keeps markup characters as they
// are.
void tst_XmlSinkSource::sinkNumbersAreQtAttributeText()
{
    QDomDocument document;
    PropertyFileSinkXmlDom sink(&document);
    sink.beginElement("p");
    sink.setAttribute("d", 0.1);
    sink.setAttribute("f", 0.1f);
    sink.setAttribute("s", QStringLiteral("<&\""));
    sink.endElement();
    // The expectation is made by Qt and not by a literal, so the test holds whatever digits Qt
    // chooses.
    QDomElement expected = QDomDocument().createElement("p");
    expected.setAttribute("d", 0.1);
    expected.setAttribute("f", 0.1f);
    QCOMPARE(document.documentElement().attribute("d"), expected.attribute("d"));
    QCOMPARE(document.documentElement().attribute("f"), expected.attribute("f"));
    QCOMPARE(document.documentElement().attribute("s"), QStringLiteral("<&\""));
}

void tst_XmlSinkSource::emptyTextElementReadsEmpty()
{
    QDomDocument document;
    PropertyFileSinkXmlDom sink(&document);
    sink.beginElement("r");
    sink.addTextElement("e", QString());
    sink.endElement();
    // The empty text is a node of its own, so that the element has one child node and not none.
    QCOMPARE(document.documentElement().firstChildElement().childNodes().count(), 1);

    PropertyFileSourceXmlDom source(document.documentElement());
    QVERIFY(source.nextChild());
    QCOMPARE(source.tagName(), QStringLiteral("e"));
    QCOMPARE(source.text(), QString());
    // The text node is no element, so e was the only child; text() has left it and this call ends
    // r.
    QVERIFY(!source.nextChild());
}

// Text and comments between the elements are passed over without a trace. Each call that returns
// false also leaves an element, which is why the cursor must be followed step by step here.
void tst_XmlSinkSource::sourceVisitsElementChildrenOnly()
{
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral("<R><A><x/></A>text<!--c--><B/></R>")));
    PropertyFileSourceXmlDom source(document.documentElement());
    QCOMPARE(source.tagName(), QStringLiteral("R"));
    QVERIFY(source.nextChild());
    QCOMPARE(source.tagName(), QStringLiteral("A"));
    // Leaves A with its child x unread. The next nextChild() must go on behind A, neither into x
    // nor back to A.
    source.leave();
    QCOMPARE(source.tagName(), QStringLiteral("R"));
    QVERIFY(source.nextChild());
    QCOMPARE(source.tagName(), QStringLiteral("B"));
    QVERIFY(!source.nextChild()); // B has no children: B is left
    QCOMPARE(source.tagName(), QStringLiteral("R"));
    QVERIFY(!source.nextChild()); // and now R is left
}

// An attribute with an empty value is present, while a missing one merely answers with an empty
// string. hasAttribute() is what tells the two apart.
void tst_XmlSinkSource::sourceAttributes()
{
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral("<R a=\"1\" b=\"\"/>")));
    PropertyFileSourceXmlDom source(document.documentElement());
    QVERIFY(source.hasAttribute("a"));
    QVERIFY(source.hasAttribute("b"));
    QVERIFY(!source.hasAttribute("c"));
    QCOMPARE(source.attribute("a"), QStringLiteral("1"));
    QCOMPARE(source.attribute("c"), QString());
    QCOMPARE(source.attributes().size(), 2);
}

// text() gathers the texts of all descendants in document order, "one" and "two", and leaves the
// element. The next nextChild() therefore finds the sibling F, not the inner C.
void tst_XmlSinkSource::textJoinsDescendantsAndLeaves()
{
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral("<R><E>one<C>two</C></E><F/></R>")));
    PropertyFileSourceXmlDom source(document.documentElement());
    QVERIFY(source.nextChild());
    QCOMPARE(source.text(), QStringLiteral("onetwo"));
    QVERIFY(source.nextChild());
    QCOMPARE(source.tagName(), QStringLiteral("F"));
}

// leave() must work from any depth and with children still unread: the first call ends A1, the
// second ends A, and the unread A2 must not turn up afterwards.
void tst_XmlSinkSource::leaveSkipsSubtree()
{
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral("<R><A><A1/><A2/></A><B/></R>")));
    PropertyFileSourceXmlDom source(document.documentElement());
    QVERIFY(source.nextChild());
    QVERIFY(source.nextChild());
    QCOMPARE(source.tagName(), QStringLiteral("A1"));
    source.leave();
    source.leave(); // A, with A2 unread
    QVERIFY(source.nextChild());
    QCOMPARE(source.tagName(), QStringLiteral("B"));
}

void tst_XmlSinkSource::streamAnswersAsTheDocument_data()
{
    QTest::addColumn<QByteArray>("xml");
    // An element closed in its start tag and one with an end tag must both read as empty text.
    QTest::newRow("leaves and lists") << QByteArray("<R><tA>one</tA><L><tI>1</tI><tI>2</tI></L><tE/><tF></tF></R>");
    // The text expected is "abc", then "<d>" out of the CDATA section, "&", a carriage return from
    // the reference and "e". The comment splits the text but adds nothing to it.
    QTest::newRow("text joins descendants, comments and CDATA")
        << QByteArray("<R><tE>a<x>b<y>c</y></x><!--no--><![CDATA[<d>]]>&amp;&#13;e</tE></R>");
    // A raw carriage return and line feed are read as one line feed, as XML demands of parsers,
    // while the carriage return given as a reference in the row above stays.
    QTest::newRow("white space and line ends kept")
        << QByteArray("<R>\n\t<tA>  two\r\nlines  </tA>\n\t<tB>\n</tB>\n</R>");
    QTest::newRow("attributes, in order")
        << QByteArray("<R a=\"1\" b=\"&lt;\"><P x=\"2\" a=\"\"><tQ c=\"3\">v</tQ></P></R>");
    QTest::newRow("left subtrees") << QByteArray("<R><sA><B><C/></B>text</sA><tD>d</tD><sE/></R>");
    // R, the elements N and tT make 1 + (maxXmlNestingDepth - 2) + 1 levels, exactly the depth
    // allowed.
    QTest::newRow("deep but allowed") << QByteArray("<R>" + QByteArray("<N>").repeated(maxXmlNestingDepth - 2)
                                                    + "<tT>x</tT>" + QByteArray("</N>").repeated(maxXmlNestingDepth - 2)
                                                    + "</R>");
}

// The string walked from the DOM source is the expectation for the stream source, which is given
// the same bytes.
void tst_XmlSinkSource::streamAnswersAsTheDocument()
{
    QFETCH(QByteArray, xml);
    QDomDocument document;
    parseXml(document, xml);
    PropertyFileSourceXmlDom domSource(document.documentElement());
    const QString expected = walk(domSource);

    QXmlStreamReader reader(xml);
    // The stream source starts from a reader that already stands on the start tag of the document
    // element. atEnd() is also true after an error, so this loop ends on broken XML too.
    while (reader.readNext() != QXmlStreamReader::StartElement)
        QVERIFY(!reader.atEnd());
    PropertyFileSourceXmlStream streamSource(&reader);
    QCOMPARE(walk(streamSource), expected);
    // Asked after the walk, because finish() also looks at the rest of the document, which no
    // answer of the walk covers.
    QVERIFY(streamSource.finish());
}

void tst_XmlSinkSource::streamRefusesDeepNestingAndFindsLateErrors()
{
    // Returns an empty string for an accepted document, otherwise the reader's message and line.
    // The walked string is handed out in both cases.
    const auto read = [](const QByteArray& xml, QString* walked) {
        QXmlStreamReader reader(xml);
        // The XML given to this lambda must contain a start tag, as nothing else ends the loop.
        while (reader.readNext() != QXmlStreamReader::StartElement) {
        }
        PropertyFileSourceXmlStream source(&reader);
        *walked = walk(source);
        // Must come before errorString() is read, since it may be the very call that finds the
        // error.
        const bool ok = source.finish();
        return ok ? QString() : QStringLiteral("%1 (line %2)").arg(reader.errorString()).arg(reader.lineNumber());
    };
    QString walked;
    // One level deeper than allowed, read as text and as elements.
    for (const char* leaf : {"<tT>x</tT>", "<N>x</N>"}) {
        const QByteArray deep = "<R>\n" + QByteArray("<N>").repeated(maxXmlNestingDepth - 1) + leaf
            + QByteArray("</N>").repeated(maxXmlNestingDepth - 1) + "</R>";
        QCOMPARE(read(deep, &walked),
                 QStringLiteral("Elements are nested deeper than %1 levels (line 2)").arg(maxXmlNestingDepth));
        // The DOM path must refuse the same document, so that it does not depend on the way of
        // reading how deep a file may be.
        QDomDocument document;
        QVERIFY_THROWS_EXCEPTION(Error, parseXml(document, deep));
    }
    // An error after what the reader asked for still fails the document.
    QVERIFY(!read("<R><tA>a</tA><sB><C></sB></R>", &walked).isEmpty());
    // The walk has finished with a complete R here; the second document element behind it is left
    // for finish() to find.
    QVERIFY(!read("<R><tA>a</tA></R><R/>", &walked).isEmpty());
    // A comment and white space may follow the document element.
    QCOMPARE(read("<R><tA>a</tA></R>\n<!-- after -->\n", &walked), QString());
    QCOMPARE(walked, QStringLiteral("R(tA=a;)"));
}

// A script stands for one whole document: its first step opens the document element and its last
// one closes it. There are no expected bytes in the table, as the DOM sink makes them in the test
// itself.
void tst_XmlSinkSource::streamSinkWritesWhatTheDocumentWrites_data()
{
    QTest::addColumn<QStringList>("script");
    // Keeps three cases apart: an element without content, one with an empty text added to it and
    // one that holds another element. The stream must close each in the same way as the document
    // does.
    QTest::newRow("nesting, texts, empty elements") << QStringList{
        "<R", "<A", "t:one", ">", "<B", ">", "e:C=c", "e:D=", "<E", "t:", ">", "<F", "<G", ">", ">", ">"};
    QTest::newRow("mixed content") << QStringList{"<R", "t:before", "<A", "t:a", ">", "t:after", "e:B=b", ">"};
    // The second @a replaces the first, so a start tag can be written only when no further
    // attribute can follow, and its attributes have to be held until then.
    QTest::newRow("attributes sorted, a repeated name replaces") << QStringList{
        "<R", "@z=1", "@a=2", "@m=<&\"'>", "@a=3", "<P", "@y=1", "@x=2", "t:v", ">", "<Q", "@b=", ">", ">"};
    // Covers negative zero, not a number, infinity and values at the limit of their precision;
    // 3.4028235e38 is the largest float.
    QTest::newRow("numbers") << QStringList{
        "<R",     "<P",      "#x=0.1", "#y=-0", "#w=1e300", "#h=0.3333333333333333", "#r=123456789.123",
        "#n=nan", "#i=-inf", ">",      "<V",    "%x=0.1",   "%y=3.4028235e38",       "%z=0.33333334",
        ">",      ">"};
    // Parsers turn a raw carriage return into a line feed, so it is a character that cannot simply
    // be copied. It stands here at the start, in the middle and at the end of a text, and also
    // alone.
    QTest::newRow("carriage returns and line ends")
        << QStringList{"<R", "@k=\r\n", "e:A=a\r\nb", "e:B=\r", "e:C=\r\r", "e:D=x\r", "t:\ry", ">"};
    // A blank that is the sole content of an element is a value, while blanks beside child
    // elements may be formatting. With an indent, the two must not be mixed up.
    QTest::newRow("white space: a value alone, formatting between elements")
        << QStringList{"<R", "e:A= ", "e:B=\n\t", "t:  ", "e:D= x ", "<E", "t: ", "e:F=f", ">", ">"};
    // In XML, xml:space holds for the descendants too until it is set again. Q has it from P, S
    // sets it once more, and U comes after S has closed, so the state has to return to that of Q.
    // A and B stand outside P, where it must no longer hold.
    QTest::newRow("preserved space") << QStringList{"<R",
                                                    "<P",
                                                    "@xml:space=preserve",
                                                    "t:  ",
                                                    "<Q",
                                                    "t:\n",
                                                    "<S",
                                                    "@xml:space=preserve",
                                                    "e:T= ",
                                                    ">",
                                                    "e:U=",
                                                    ">",
                                                    ">",
                                                    "<A",
                                                    "<B",
                                                    ">",
                                                    ">",
                                                    "<P",
                                                    "@xml:space=default",
                                                    "e:T= ",
                                                    ">",
                                                    ">"};
    QTest::newRow("comments and markup") << QStringList{"<R", "!:a comment", "e:A=<b>&amp;</b>", "!: ", ">"};
    // The comments stand before the first element, directly behind a start tag, after a text and
    // after a text inside an element, since the output to be joined is different at each of these
    // places.
    QTest::newRow("comments between elements and texts")
        << QStringList{"<R", "!:first", "<A", "!:in A", ">", "t:x", "!:after text", "<B", "t:b", "!:in B", ">", ">"};
    // The test replaces ^all by a text of tab, line ends, the printable ASCII characters and some
    // wide ones. It is used as an attribute, as a text and as a text under preserved space,
    // because escaping is not the same in attributes and texts.
    QTest::newRow("every escaped character")
        << QStringList{"<R", "@a=^all", "e:A=^all", "<P", "@xml:space=preserve", "t:^all", ">", ">"};
    // U+0001 may not appear in XML 1.0. Whatever the document does with it, a raised Error
    // included, the stream must do too; the same goes for the rows below with other characters of
    // this kind.
    QTest::newRow("text XML cannot hold") << QStringList{"<R", "e:A=ok", "e:B=x\x01y", ">"};
    QTest::newRow("white space XML cannot hold") << QStringList{"<R", "e:A=\x0b", "e:B=\x0bx", ">"};
    QTest::newRow("attribute XML cannot hold") << QStringList{"<R", "@a=^uffff", ">"};
    QTest::newRow("comment XML cannot hold") << QStringList{"<R", "!:\x02", ">"};
    QTest::newRow("unpaired surrogate") << QStringList{"<R", "e:A=^ud800", ">"};
    // Elements of text elements, which the stream writes in one go where it can.
    QTest::newRow("text elements: plain") << QStringList{"<R",
                                                         "E:T\x1e"
                                                         "A=de-DE\x1e"
                                                         "B=false",
                                                         "E:T\x1e"
                                                         "A=x",
                                                         "<S",
                                                         "E:U\x1e"
                                                         "A=1\x1e"
                                                         "B=2\x1e"
                                                         "C=3",
                                                         ">",
                                                         ">"};
    // "E:T" without a child passes an empty list, so the element has no content.
    QTest::newRow("text elements: none") << QStringList{"<R", "E:T",
                                                        "E:T\x1e"
                                                        "A=a",
                                                        ">"};
    // T follows a text, then a comment, then an element that held a text. Each time the output
    // before it ends differently, and the short way of writing must join it as the long way does.
    QTest::newRow("text elements: after a text and a comment") << QStringList{"<R",
                                                                              "t:x",
                                                                              "E:T\x1e"
                                                                              "A=a",
                                                                              "!:c",
                                                                              "E:T\x1e"
                                                                              "A=b",
                                                                              "<S",
                                                                              "t:y",
                                                                              ">",
                                                                              "E:T\x1e"
                                                                              "A=c",
                                                                              ">"};
    // The attributes of R and S are still waiting when T comes, so the start tag must be completed
    // before T is written inside it. The value of q holds both kinds of quotes.
    QTest::newRow("text elements: after attributes") << QStringList{"<R",
                                                                    "@q=say \"hi\" & 'bye'",
                                                                    "E:T\x1e"
                                                                    "A=a",
                                                                    "<S",
                                                                    "@a=1",
                                                                    "E:T\x1e"
                                                                    "A=b",
                                                                    ">",
                                                                    ">"};
    // Each text has a single special character, so that a check which overlooks one of them shows
    // up by itself.
    QTest::newRow("text elements: one character to escape each") << QStringList{"<R",
                                                                                "E:T\x1e"
                                                                                "A=a&b",
                                                                                "E:T\x1e"
                                                                                "A=a<b",
                                                                                "E:T\x1e"
                                                                                "A=]]>",
                                                                                "E:T\x1e"
                                                                                "A=\"",
                                                                                "E:T\x1e"
                                                                                "A='",
                                                                                "E:T\x1e"
                                                                                "A=a\rb",
                                                                                "E:T\x1e"
                                                                                "A=a\nb",
                                                                                ">"};
    QTest::newRow("text elements: escapes, quotes and ]]>") << QStringList{"<R",
                                                                           "E:T\x1e"
                                                                           "A=a<b\x1e"
                                                                           "B=]]>",
                                                                           "E:T\x1e"
                                                                           "A=\"q\"\x1e"
                                                                           "B=&amp;",
                                                                           "E:T\x1e"
                                                                           "A=x\ry",
                                                                           ">"};
    // An empty text, a blank as the last child, blanks at both ends and a lone tab: in each case
    // the text is the value and must come out unchanged.
    QTest::newRow("text elements: empty and white space texts") << QStringList{"<R",
                                                                               "E:T\x1e"
                                                                               "A=\x1e"
                                                                               "B=b",
                                                                               "E:T\x1e"
                                                                               "A=a\x1e"
                                                                               "B= ",
                                                                               "E:T\x1e"
                                                                               "A= a b ",
                                                                               "E:T\x1e"
                                                                               "A=\t",
                                                                               ">"};
    // The wide characters stand in a text, in the element's name and in a child's name in turn, as
    // each is handed over separately. U+1F600 takes two UTF-16 units and four bytes in UTF-8.
    QTest::newRow("text elements: wide characters") << QStringList{"<R",
                                                                   "E:T\x1e"
                                                                   "A=\u00e4\x1e"
                                                                   "B=\U0001F600",
                                                                   "E:T\u00e4\x1e"
                                                                   "A=a",
                                                                   "E:T\x1e\u00e4=a",
                                                                   "E:T\x1e"
                                                                   "A=^all",
                                                                   ">"};
    // The first T stands under preserved space and the second does not, so that state has to end
    // with P.
    QTest::newRow("text elements: preserved space") << QStringList{"<R",
                                                                   "<P",
                                                                   "@xml:space=preserve",
                                                                   "E:T\x1e"
                                                                   "A=a\x1e"
                                                                   "B= ",
                                                                   ">",
                                                                   "E:T\x1e"
                                                                   "A=a",
                                                                   ">"};
    // R and 40 elements N are open when T is written, hence the 41 closing steps. A deep indent
    // must come out as exactly as a shallow one.
    QTest::newRow("text elements: deep") << QStringList{"<R"} + QStringList(40, QStringLiteral("<N"))
            + QStringList{"E:T\x1e"
                          "A=a\x1e"
                          "B=b"}
            + QStringList(41, QStringLiteral(">"));
    // The forbidden character stands in the second child, so the first is already dealt with when
    // it is met.
    QTest::newRow("text elements: control character") << QStringList{"<R",
                                                                     "E:T\x1e"
                                                                     "A=a\x1e"
                                                                     "B=x\x01y",
                                                                     ">"};
    QTest::newRow("text elements: U+FFFF") << QStringList{"<R",
                                                          "E:T\x1e"
                                                          "A=^uffff",
                                                          ">"};
    QTest::newRow("text elements: unpaired surrogate") << QStringList{"<R",
                                                                      "E:T\x1e"
                                                                      "A=a^udc00b",
                                                                      ">"};
    // More forms of names than the stream keeps, one after the other, at two levels.
    const QStringList forms{"E:T\x1e"
                            "A=a\x1e"
                            "B=b",
                            "E:T\x1e"
                            "A=a\x1e"
                            "C=c",
                            "E:U\x1e"
                            "A=a\x1e"
                            "B=b",
                            "E:T\x1e"
                            "A=a",
                            "E:T\x1e"
                            "B=b\x1e"
                            "A=a",
                            "E:V\x1e"
                            "A=a\x1e"
                            "B=b\x1e"
                            "C=c"};
    // The six forms differ in the element's name, a child's name, the number of children or just
    // their order. A lookup that compares less than all of these would take one for another.
    const QStringList fewForms = forms.mid(0, 3);
    // The first three forms are repeated, once inside another element and so at another indent.
    // Then all six follow each other twice and push out what was kept, before the first three are
    // asked for again.
    QTest::newRow("text elements: forms alternating") << QStringList{"<R"} + fewForms + fewForms + QStringList{"<S"}
            + fewForms + QStringList{">"} + fewForms + forms + forms + QStringList{"<S"} + forms + QStringList{">"}
            + fewForms + QStringList{">"};
    // The names stay the same while plain texts alternate with ones that are escaped, wide or
    // empty. What is kept for a form may carry over the names, but nothing of how the previous
    // texts were written.
    QTest::newRow("text elements: the same names with texts to escape between plain ones") << QStringList{"<R",
                                                                                                          "E:T\x1e"
                                                                                                          "A=a\x1e"
                                                                                                          "B=b",
                                                                                                          "E:T\x1e"
                                                                                                          "A=a&b\x1e"
                                                                                                          "B=b",
                                                                                                          "E:T\x1e"
                                                                                                          "A=c\x1e"
                                                                                                          "B=d",
                                                                                                          "E:T\x1e"
                                                                                                          "A=x\x1e"
                                                                                                          "B=\u00e4",
                                                                                                          "E:T\x1e"
                                                                                                          "A=e\x1e"
                                                                                                          "B=f",
                                                                                                          "E:T\x1e"
                                                                                                          "A=\x1e"
                                                                                                          "B=g",
                                                                                                          "E:T\x1e"
                                                                                                          "A=h\x1e"
                                                                                                          "B=i",
                                                                                                          ">"};
    // The wide name is used twice in a row, then again after a plain one, so a form kept for T
    // must not be mistaken for that of the wide name.
    QTest::newRow("text elements: names beyond ASCII again") << QStringList{"<R",
                                                                            "E:T\u00e4\x1e"
                                                                            "A=a",
                                                                            "E:T\u00e4\x1e"
                                                                            "A=b",
                                                                            "E:T\x1e"
                                                                            "A=c",
                                                                            "E:T\u00e4\x1e"
                                                                            "A=d",
                                                                            ">"};
    // Text elements one at a time, which the stream also writes in one go where it can.
    QTest::newRow("text element: after a start tag, a text, a comment and attributes")
        << QStringList{"<R",    "e:A=a", "t:x", "e:B=b", "!:c",  "e:C=", "<S",    "@a=1",
                       "e:D=d", ">",     "<S",  "@b=2",  "e:E=", ">",    "e:F=f", ">"};
    // Plain texts follow ones that need escaping, empty ones and a name beyond ASCII, so each
    // switch between the two ways of writing occurs right after the other.
    QTest::newRow("text element: plain and not, one after the other")
        << QStringList{"<R",      "e:A=a&b",  "e:A=a", "e:A=a b",    "e:A=\u00e4", "e:A=",
                       "e:A=]]>", "e:A=x\ry", "e:A=",  "e:\u00e4=a", "e:A=z",      ">"};
    QTest::newRow("text element: deep") << QStringList{"<R"} + QStringList(40, QStringLiteral("<N"))
            + QStringList{"e:A=a", "e:B=", "e:C=c d"} + QStringList(41, QStringLiteral(">"));
    // A is plain and may already be written when B meets the forbidden character; the outcome must
    // still be that of the document.
    QTest::newRow("text element: control character after plain ones") << QStringList{"<R", "e:A=a", "e:B=x\x01y", ">"};
}

void tst_XmlSinkSource::streamSinkWritesWhatTheDocumentWrites()
{
    QFETCH(QStringList, script);
    // "^uXXXX" stands for a UTF-16 code unit that a literal cannot hold.
    QString all = QStringLiteral("\t\n\r");
    // Runs from the blank to "~", that is the printable ASCII characters; 0x7f is left out.
    for (char16_t c = 0x20; c < 0x7f; ++c)
        all += QChar(c);
    // U+00A0 and U+2028 are spaces to Unicode but not to XML, so they must not be treated as white
    // space. U+FFFD is the last character XML allows before the forbidden U+FFFE and U+FFFF.
    all += QString::fromUtf8("\u00e4\u00df\u4e2d\U0001F600\u00a0\u2028\ufffd");
    for (QString& step : script) {
        // Done before the code units are replaced. The text put in contains "^", but with "_"
        // behind it, so the next step does not take it for a code unit.
        step.replace(QStringLiteral("^all"), all);
        // Six characters, "^u" and four hexadecimal digits, become one UTF-16 unit: "^ud800" turns
        // into the single unit 0xD800. The search starts again from the front until no mark is
        // left.
        for (qsizetype at = step.indexOf(QStringLiteral("^u")); at >= 0; at = step.indexOf(QStringLiteral("^u")))
            step.replace(at, 6, QChar(char16_t(step.mid(at + 2, 4).toUShort(nullptr, 16))));
    }
    // A script is checked as a document and as a bare element, each without formatting and with
    // two indents: six outputs in all.
    for (const bool document : {true, false}) {
        for (const int indent : {-1, 1, 2}) {
            // The DOM side may raise its error while the tree is turned into bytes, the stream
            // side already while the script is played. Both steps stand inside the lambda, so an
            // Error from either is caught.
            const QByteArray expected = writtenOrError([&] {
                QDomDocument dom;
                PropertyFileSinkXmlDom sink(&dom);
                play(sink, script);
                return document ? domToByteArray(dom, {}, {}, indent)
                                : domToByteArray(dom.documentElement(), {}, {}, indent);
            });
            const QByteArray streamed = writtenOrError([&] {
                QByteArray bytes;
                PropertyFileSinkXmlStream sink(
                    &bytes, document ? PropertyFileSinkXmlStream::Document : PropertyFileSinkXmlStream::Fragment,
                    indent);
                play(sink, script);
                // The bytes are taken after finish(), once the sink has nothing more to write.
                sink.finish();
                return bytes;
            });
            // The message names the mode and the indent and shows both outputs in full, the
            // streamed one first and the expected one below the dashes, since a script is compared
            // in six ways.
            QVERIFY2(streamed == expected,
                     qPrintable(QStringLiteral("document %1, indent %2:\n%3\n---\n%4")
                                    .arg(document)
                                    .arg(indent)
                                    .arg(QString::fromUtf8(streamed), QString::fromUtf8(expected))));
        }
    }
}

void tst_XmlSinkSource::plainSourceReadsWhatTheSinkWrites_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::newRow("texts, lists, empty elements")
        << QStringList{"<R", "e:tA=one", "<L", "e:tI=1", "e:tI=2", ">", "e:tE=", "<tF", ">", "<sG", "e:H=h", ">", ">"};
    // The text of tE must read "abc". The comment the sink writes in between neither ends the text
    // nor takes the document out of the plain form.
    QTest::newRow("text joins descendants and formatting")
        << QStringList{"<R", "<tE", "t:a", "<X", "e:Y=b", ">", "!:no", "t:c", ">", ">"};
    // In an attribute, raw tabs and line ends would be read as blanks by an XML parser. The sink's
    // bytes must therefore hold them as references, which the plain source has to resolve.
    QTest::newRow("escapes") << QStringList{"<R", "@a=<&>\"'\t\n\r", "e:tA=<&>\"'\t\n\r", ">"};
    // U+FEFF at the start of a text belongs to the text; it marks a byte order only at the start
    // of a file.
    QTest::newRow("wide characters") << QStringList{"<R", "@a=\u00e4\U0001F600", "e:tA=\u00e4\u4e2d\U0001F600\u0085",
                                                    "e:tB=\ufeffx", ">"};
    // References stand directly beside characters of several bytes, so resolving one must neither
    // lose nor split its neighbours.
    QTest::newRow("escapes among wide characters")
        << QStringList{"<R", "@a=\u00e4<\t&\u4e2d", "e:tA=\u00e4&\r\u00e4\"\U0001F600>", "e:tB=&", ">"};
    QTest::newRow("attributes") << QStringList{"<R", "@z=1", "@a=", "<P", "#x=0.5", "#y=2", "e:tQ=v", ">", ">"};
    // The one row with xml:space, which the plain source must turn down; the test expects that
    // instead of comparing strings.
    QTest::newRow("preserved space") << QStringList{"<R", "<tP", "@xml:space=preserve", "t: x ", ">", ">"};
    // The text element at the deepest level a reader reads.
    QTest::newRow("deep but allowed") << QStringList{"<R"} + QStringList(maxXmlNestingDepth - 2, QStringLiteral("<N"))
            + QStringList{"e:tT=x"} + QStringList(maxXmlNestingDepth - 1, QStringLiteral(">"));
}

// The bytes of one sink are read by two sources, the stream source giving the expectation. An
// indent of -1 is used, so the white space in the bytes comes from the script and its markup, not
// from formatting.
void tst_XmlSinkSource::plainSourceReadsWhatTheSinkWrites()
{
    QFETCH(QStringList, script);
    QByteArray bytes;
    PropertyFileSinkXmlStream sink(&bytes, PropertyFileSinkXmlStream::Document, -1);
    play(sink, script);
    sink.finish();

    QXmlStreamReader reader(bytes);
    while (reader.readNext() != QXmlStreamReader::StartElement)
        QVERIFY(!reader.atEnd());
    PropertyFileSourceXmlStream streamSource(&reader);
    const QString expected = walk(streamSource);
    QVERIFY(streamSource.finish());

    PropertyFileSourceXmlPlain plainSource(bytes);
    // The walk is made for a document beyond the plain form too: it must come to an end there,
    // even though its string is then ignored.
    const QString walked = walk(plainSource);
    // Only the xml:space attribute is beyond the plain form.
    const bool plain = !bytes.contains("xml:space");
    // Compared in both directions: plain bytes must be accepted, and those with xml:space must be
    // refused and not quietly read.
    QCOMPARE(plainSource.finish(), plain);
    if (plain)
        QCOMPARE(walked, expected);
}

// A text of white space alone, an element's only content, is a value (a translation of one
// space, moved in the tree through the clipboard's XML): formatted or not, it reads back.
void tst_XmlSinkSource::whiteSpaceValuesReadBack()
{
    // With an indent the sink adds line breaks and blanks of its own around elements. These must
    // not get into the values, and the values must not be dropped along with them.
    for (const int indent : {-1, 1, 4}) {
        QByteArray bytes;
        PropertyFileSinkXmlStream sink(&bytes, PropertyFileSinkXmlStream::Document, indent);
        sink.beginElement("R");
        sink.addTextElement("tA", " ");
        sink.beginElement("tB");
        sink.addText("\n\t ");
        sink.endElement();
        // This white space stands beside a child element and is not a value; the walk enters C and
        // does not show it. The same two blanks in tD are its only content and must be kept.
        sink.beginElement("C");
        sink.addText("  ");
        sink.addTextElement("tD", "  ");
        sink.endElement();
        sink.endElement();
        sink.finish();
        const QString expected = QStringLiteral("R(tA= ;tB=\n\t ;C(tD=  ;))");

        QXmlStreamReader reader(bytes);
        while (reader.readNext() != QXmlStreamReader::StartElement)
            QVERIFY(!reader.atEnd());
        PropertyFileSourceXmlStream streamSource(&reader);
        QCOMPARE(walk(streamSource), expected);
        PropertyFileSourceXmlPlain plainSource(bytes);
        QCOMPARE(walk(plainSource), expected);
        // The string above counts only if the source also accepts the document; the bytes are
        // printed if it does not.
        QVERIFY2(plainSource.finish(), bytes.constData());
    }
}

// Some of these documents are valid XML and others are broken. The plain source need not say
// which: it has only to report that the document is not in its form, so that its answers are not
// used.
void tst_XmlSinkSource::plainSourceStepsAsideFromOtherXml_data()
{
    QTest::addColumn<QByteArray>("xml");
    // The rows that begin with this declaration get past the start of the document, so that they
    // are turned down for what their name says.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    QTest::newRow("no declaration") << QByteArray("<R/>\n");
    QTest::newRow("other declaration") << QByteArray("<?xml version=\"1.0\"?>\n<R/>\n");
    QTest::newRow("CDATA") << head + "<R><tA><![CDATA[x]]></tA></R>\n";
    // "&apos;" is valid XML, as is "&#65;" further down, yet neither is among the references the
    // plain form knows.
    QTest::newRow("other reference") << head + "<R><tA>&apos;</tA></R>\n";
    QTest::newRow("raw >") << head + "<R><tA>]]></tA></R>\n";
    // Reading this properly would take the line end rule of XML, which makes a single line feed of
    // the two characters; the plain source steps aside instead.
    QTest::newRow("raw carriage return") << head + "<R><tA>a\r\nb</tA></R>\n";
    // An XML parser would read the raw tab as a blank, so copying the bytes would give another
    // value.
    QTest::newRow("raw tab in attribute") << head + "<R a=\"\t\"/>\n";
    QTest::newRow("single quotes") << head + "<R a='1'/>\n";
    QTest::newRow("repeated attribute") << head + "<R a=\"1\" a=\"2\"/>\n";
    QTest::newRow("name with colon") << head + "<a:R/>\n";
    QTest::newRow("wide name") << head + "<R\xc3\xa4/>\n";
    QTest::newRow("control character") << head + "<R><tA>\x01</tA></R>\n";
    // The check for control characters has to go on after a reference was resolved, not just in
    // texts that can be taken as they are.
    QTest::newRow("control character after a reference") << head + "<R><tA>&amp;\x01</tA></R>\n";
    QTest::newRow("ampersand without semicolon") << head + "<R><tA>a & b</tA></R>\n";
    // The text ends before a semicolon comes, so the search for the end of the reference must stop
    // there. The wide character in front makes it a text with both.
    QTest::newRow("reference cut by the end of the text") << head + "<R><tA>\xc3\xa4&amp</tA></R>\n";
    QTest::newRow("character reference") << head + "<R><tA>&#65;</tA></R>\n";
    // 0xC3 opens a sequence of two bytes, but "<" follows where the second byte belongs.
    QTest::newRow("broken UTF-8") << head + "<R><tA>\xc3</tA></R>\n";
    // The three bytes are well-formed UTF-8, but they stand for U+FFFE, which XML does not allow.
    QTest::newRow("U+FFFE") << head + "<R><tA>\xef\xbf\xbe</tA></R>\n";
    QTest::newRow("end tag of another element") << head + "<R><tA>x</tB></R>\n";
    QTest::newRow("unclosed") << head + "<R><tA>x</tA>\n";
    QTest::newRow("second document element") << head + "<R/>\n<R/>\n";
    QTest::newRow("text after the document element") << head + "<R/>\nx\n";
    QTest::newRow("two dashes in a comment") << head + "<R><!-- a -- b --></R>\n";
    QTest::newRow("processing instruction") << head + "<R><?pi x?></R>\n";
    // One level more than maxXmlNestingDepth allows.
    QTest::newRow("too deep") << head + QByteArray("<N>").repeated(maxXmlNestingDepth + 1)
            + QByteArray("</N>").repeated(maxXmlNestingDepth + 1) + "\n";
}

void tst_XmlSinkSource::plainSourceStepsAsideFromOtherXml()
{
    QFETCH(QByteArray, xml);
    PropertyFileSourceXmlPlain source(xml);
    // The string is dropped, since it has no meaning for a document like these. What counts is
    // that the walk ends and that both questions below are then answered with no.
    walk(source);
    QVERIFY(!source.finish());
    QVERIFY(!source.isPlain());
}

void tst_XmlSinkSource::childTextsInOnePassAnswerAsChildByChild_data()
{
    QTest::addColumn<QByteArray>("xml");
    // The number of elements named "c..." that are read in one pass. Where it is 0, the source
    // must decline and still give the same answers when the children are read one by one.
    QTest::addColumn<int>("onePassReads");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    QTest::newRow("texts alone, indented or not")
        << head + "<R>\n\t<cT>\n\t\t<a>1</a>\n\t\t<b>two</b>\n\t</cT><cT><a>x</a></cT>\n</R>\n"
        << 2;
    // White space in a child is its text: c holds a blank and d a line break and a tab, in
    // contrast to the white space between children, which is dropped.
    QTest::newRow("empty, closed and blank children") << head + "<R><cT><a/><b></b><c> </c><d>\n\t</d></cT></R>" << 1;
    // An element without children can be read in one pass as well and gives an empty list, also
    // when white space is all it holds.
    QTest::newRow("no children") << head + "<R><cT></cT><cU>\n\t</cU></R>" << 2;
    QTest::newRow("references and wide characters")
        << head + "<R><cT><a>&lt;&amp;&gt;&quot;&#13;</a><b>\xc3\xa4\xf0\x9f\x98\x80\xef\xbb\xbfx</b></cT></R>" << 1;
    QTest::newRow("repeated names") << head + "<R><cT><a>1</a><a>2</a><b-c.d_e>3</b-c.d_e></cT></R>" << 1;
    // Attributes of the element itself do not stand in the way. Those of a child, in the next row,
    // do, because an entry of the list carries a name and a text and could not show them.
    QTest::newRow("attributes of the element itself") << head + "<R><cT x=\"1\"><a>v</a></cT></R>" << 1;
    QTest::newRow("an attribute on a child") << head + "<R><cT><a x=\"1\">v</a><b>w</b></cT></R>" << 0;
    QTest::newRow("a comment between children") << head + "<R><cT><a>v</a><!-- c --><b>w</b></cT></R>" << 0;
    // The text would be "vw" with the comment left out, but a child with anything besides text in
    // it is left to the reading child by child.
    QTest::newRow("a comment in a child") << head + "<R><cT><a>v<!-- c -->w</a></cT></R>" << 0;
    QTest::newRow("an element in a child") << head + "<R><cT><a>v<b>w</b>x</a></cT></R>" << 0;
    QTest::newRow("text between children") << head + "<R><cT>x<a>v</a></cT></R>" << 0;
    // <cT/> has no separate end tag and is not read in one pass; the 1 comes from cU.
    QTest::newRow("closed in its start tag") << head + "<R><cT/><cU><a>v</a></cU></R>" << 1;
    // In this row and the other broken ones, one pass must not hand out the children it had found
    // before the fault; it gives none at all, and both ways of reading then end alike.
    QTest::newRow("a child's end tag of another name") << head + "<R><cT><a>v</b></cT></R>" << 0;
    QTest::newRow("an end tag of another name") << head + "<R><cT><a>v</a></cX></R>" << 0;
    QTest::newRow("a text beyond the plain form") << head + "<R><cT><a>&apos;</a></cT></R>" << 0;
    QTest::newRow("a raw carriage return") << head + "<R><cT><a>a\r\nb</a></cT></R>" << 0;
    QTest::newRow("cut off") << head + "<R><cT><a>v</a>" << 0;
    // The elements holding 1, 2, 3, 5, 6 and 7 count. The one with 4 has a comment beside its
    // child and <cT/> is closed in its start tag. N, and the change from cT to cU and back, test
    // that asking for the next sibling by name does no harm when another comes.
    QTest::newRow("siblings of several kinds") << head
            + "<R><cT><a>1</a></cT> <cT x=\"1\"><a>2</a></cT><cU><a>3</a></cU>\n<cT><a>4</a><!--c--></cT>"
              "<cT><a>5</a></cT><cT/><N><cT><a>6</a></cT></N><cT>\n<a>7</a>\n</cT></R>"
                                               << 6;
    // The first two are complete and count; the third has no end tag and must not be handed out.
    QTest::newRow("a sibling cut off") << head + "<R><cT><a>1</a></cT><cT><a>2</a></cT><cT><a>3</a>" << 2;
    QTest::newRow("a sibling with a child of another end tag")
        << head + "<R><cT><a>1</a></cT><cT><a>2</b></cT></R>" << 1;
    // R, the elements N, cT and a make 1 + (maxXmlNestingDepth - 3) + 2 levels, exactly the limit.
    QTest::newRow("children at the deepest level") << head + "<R>" + QByteArray("<N>").repeated(maxXmlNestingDepth - 3)
            + "<cT><a>x</a></cT>" + QByteArray("</N>").repeated(maxXmlNestingDepth - 3)
            + "</R>" << 1;
    // cT itself stands at the deepest level allowed, so its child is one too deep. One pass has to
    // count the level of the children although it never enters them.
    QTest::newRow("children too deep") << head + "<R>" + QByteArray("<N>").repeated(maxXmlNestingDepth - 2)
            + "<cT><a>x</a></cT>" + QByteArray("</N>").repeated(maxXmlNestingDepth - 2)
            + "</R>" << 0;
}

void tst_XmlSinkSource::childTextsInOnePassAnswerAsChildByChild()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, onePassReads);
    PropertyFileSourceXmlPlain childByChild(xml);
    int reads = 0;
    // With one pass switched off the counter is not touched, so reads is still 0 when the second
    // walk begins.
    const QString expected = walkChildTexts(childByChild, false, &reads);
    PropertyFileSourceXmlPlain onePass(xml);
    QCOMPARE(walkChildTexts(onePass, true, &reads), expected);
    // The strings would also agree if nothing were ever read in one pass, so the count is checked
    // too.
    QCOMPARE(reads, onePassReads);
    // Several rows are broken on purpose, and both ways of reading must then come to the same
    // verdict.
    QCOMPARE(onePass.finish(), childByChild.finish());

    // Sources that read child by child only say so.
    QXmlStreamReader reader(xml);
    while (reader.readNext() != QXmlStreamReader::StartElement)
        QVERIFY(!reader.atEnd());
    PropertyFileSourceXmlStream streamSource(&reader);
    int streamReads = 0;
    // The stream source answers no to both questions for texts in one pass, and the walk must get
    // by without them.
    walkChildTexts(streamSource, true, &streamReads);
    QCOMPARE(streamReads, 0);
}

void tst_XmlSinkSource::repeatedSiblingsReadAsTheirFirst_data()
{
    QTest::addColumn<QByteArray>("xml");
    // The number of siblings that were given the texts of an earlier one with the same bytes. The
    // earlier one is looked for at the same place in the list before, not anywhere in the
    // document.
    QTest::addColumn<int>("readAsBefore");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>";
    const QByteArray list =
        "<L>\n\t<cT>\n\t\t<a>x</a>\n\t\t<b>false</b>\n\t</cT>\n\t<cT>\n\t\t<a>y</a>\n\t\t<b>false</b>\n\t</cT>\n"
        "\t<cT>\n\t\t<a>z</a>\n\t\t<b>true</b>\n\t</cT>\n</L>";
    // The first cT of a list is found by nextChild() and does not count. The other two repeat
    // their counterparts in the second list and again in the third: 2 + 2 = 4.
    QTest::newRow("lists repeated") << head + list + list + list + "</R>" << 4;
    // The second cT differs in one byte and is read anew; the third repeats its counterpart and
    // counts. In the next row the difference is one of length, and the third must still be
    // recognised although it has moved.
    QTest::newRow("a text of another byte") << head + list + QByteArray(list).replace("<a>y<", "<a>w<") + "</R>" << 1;
    QTest::newRow("a longer text") << head + list + QByteArray(list).replace("<a>y<", "<a>yy<") + "</R>" << 1;
    // "22" and "2" begin alike, so a comparison that stopped at the shorter text would wrongly
    // take one for the other.
    QTest::newRow("elements of other lengths at a place")
        << head + "<L><cT><a>1</a></cT><cT><a>22</a></cT></L><L><cT><a>1</a></cT><cT><a>2</a></cT></L></R>" << 0;
    QTest::newRow("other blanks") << head + list + QByteArray(list).replace("\t\t<a>z", "  <a>z") + "</R>" << 1;
    QTest::newRow("a flag of another value")
        << head + list + QByteArray(list).replace("<b>true</b>", "<b>false</b>") + "</R>" << 1;
    // Without the first cT the others move up one place, and each now stands where another one
    // stood: z meets y, and nothing counts.
    QTest::newRow("a place left out") << head + list
            + QByteArray(list).replace("\t<cT>\n\t\t<a>x</a>\n\t\t<b>false</b>\n\t</cT>\n", "")
            + "</R>" << 0;
    // Each list has one sibling after the first, which is repeated in the second and third list:
    // 2. Its resolved references and its empty children must come back as they were read the first
    // time.
    QTest::newRow("references, wide characters, empty and closed children") << head
            + QByteArray("<L><cT><a>1</a></cT><cT><a>&lt;&amp;\xc3\xa4</a><b/><c></c></cT></L>").repeated(3)
            + "</R>" << 2;
    // The second cT counts. The third and fourth have no counterpart in the shorter list, and that
    // they equal each other does not matter.
    QTest::newRow("a longer list after a shorter one") << head
            + "<L><cT><a>1</a></cT><cT><a>2</a></cT></L><L><cT><a>1</a></cT><cT><a>2</a></cT><cT><a>3</a></cT>"
              "<cT><a>3</a></cT></L></R>" << 1;
    // The second cT has an attribute on its child and so was not read in one pass. There is
    // nothing to repeat, even though its bytes are the same again.
    QTest::newRow("a sibling that is read child by child") << head
            + "<L><cT><a>1</a></cT><cT><a x=\"1\">2</a></cT></L><L><cT><a>1</a></cT><cT><a x=\"1\">2</a></cT></L></R>"
                                                           << 0;
    QTest::newRow("another element between siblings")
        << head + "<L><cT><a>1</a></cT><cT><a>2</a></cT><N/><cT><a>2</a></cT><cT><a>2</a></cT></L></R>" << 1;
    // The search begins at 40 and so skips the first end tag, which starts at 37. The cut falls
    // three bytes into the end tag of the second cT: all bytes there are match, yet a repeat must
    // not be taken from a match that runs into the end of the document.
    QTest::newRow("a repeat cut off") << head + list + QByteArray(list).left(list.indexOf("</cT>", 40) + 3) << 0;
    // The second cT differs from its counterpart in the name of its end tag alone, so the end tag
    // has to be part of the comparison.
    QTest::newRow("a repeat with an end tag of another name") << head + list
            + QByteArray(list).replace("</b>\n\t</cT>\n\t<cT>\n\t\t<a>z", "</b>\n\t</cX>\n\t<cT>\n\t\t<a>z")
            + "</R>" << 0;
}

void tst_XmlSinkSource::repeatedSiblingsReadAsTheirFirst()
{
    // A sibling whose bytes repeat the one read before at its place is given that one's
    // texts: whatever the bytes around it, it reads as a source that reads every sibling.
    QFETCH(QByteArray, xml);
    QFETCH(int, readAsBefore);
    PropertyFileSourceXmlPlain childByChild(xml);
    int reads = 0;
    const QString expected = walkChildTexts(childByChild, false, &reads);
    PropertyFileSourceXmlPlain everySibling(xml);
    // Turns the memory off, which gives a second reference: the same one-pass reads, each done
    // from the bytes.
    everySibling.setRememberingSiblings(false);
    int everySiblingReads = 0;
    QCOMPARE(walkChildTexts(everySibling, true, &everySiblingReads), expected);
    QCOMPARE(everySibling.siblingsReadAsBefore(), 0);
    PropertyFileSourceXmlPlain remembering(xml);
    int rememberingReads = 0;
    QCOMPARE(walkChildTexts(remembering, true, &rememberingReads), expected);
    // A sibling taken from memory still counts as read in one pass, so the two counts must be
    // equal.
    QCOMPARE(rememberingReads, everySiblingReads);
    // Without this the test would also pass if the memory were never used.
    QCOMPARE(remembering.siblingsReadAsBefore(), readAsBefore);
    QCOMPARE(remembering.finish(), childByChild.finish());
}

// The class with Q_OBJECT is declared in this .cpp, so the code moc makes for it is included here,
// after that declaration. Slots may be defined further down, since the class already declares
// them.
QTEST_GUILESS_MAIN(tst_XmlSinkSource)
#include "tst_xmlsinksource.moc"

void tst_XmlSinkSource::runsReadApartAnswerAsInTheirPlace_data()
{
    // Each run of the document stands between '[' and ']', which are not part of it.
    QTest::addColumn<QByteArray>("marked");
    // The number of runs the source hands out to be read apart; with 0 it read the marked bytes in
    // their place. plain says whether the rest and the runs, each judged by itself, are all
    // accepted.
    QTest::addColumn<int>("passedOver");
    QTest::addColumn<bool>("plain");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>";
    // The run starts at a start tag and ends behind an end tag, and may hold several siblings with
    // white space between them.
    QTest::newRow("a run among siblings")
        << head + "<L>\n\t<I a=\"0\"/>\n\t[<I a=\"1\"><tT>x</tT></I>\n\t<tU>y</tU>]\n\t<I/>\n</L></R>" << 1 << true;
    // The runs stand first, last and alone in their lists. M has no other child, so nextChild()
    // returns false there at once and the run must be reported all the same.
    QTest::newRow("runs that begin and end lists, in two lists")
        << head + "<L>[<I a=\"1\"/>]<I a=\"2\"/>[<I a=\"3\"/><!-- c --><I a=\"4\"/>]</L><M>[<sS><N/></sS>]</M></R>" << 3
        << true;
    QTest::newRow("runs side by side") << head + "<L>[<I a=\"1\"/>][<I a=\"2\"/>]</L></R>" << 2 << true;
    // The marked bytes begin in the middle of a text, where no child begins, so the source must
    // not jump over them.
    QTest::newRow("a run inside a text is read in its place")
        << head + "<L><tT>a[b</tT><tU>c]</tU><I/></L></R>" << 0 << true;
    QTest::newRow("a run at an end tag is read in its place") << head + "<L><I>[</I><I/>]</L></R>" << 0 << true;
    QTest::newRow("a run at a comment is read in its place") << head + "<L>[<!-- c --><I/>]</L></R>" << 0 << true;
    QTest::newRow("elements left open in a run") << head + "<L>[<I><N/>]</I></L></R>" << 1 << false;
    // The run takes the end tag of L with it, which is missing in the rest and has no start tag in
    // the run.
    QTest::newRow("an end tag of the element around a run") << head + "<L>[<I/></L>]</R>" << 1 << false;
    // The rest of the document is plain here, so the run's own verdict is what makes the result
    // false.
    QTest::newRow("text beyond the plain form in a run") << head + "<L>[<tT>&apos;</tT>]</L></R>" << 1 << false;
    // A run counts the elements around it against the depth limit, as its document does.
    QTest::newRow("a run at the deepest level") << head + QByteArray("<N>").repeated(maxXmlNestingDepth - 2)
            + "[<tT>x</tT>]" + QByteArray("</N>").repeated(maxXmlNestingDepth - 2)
            + "</R>" << 1 << true;
    // R and the elements N alone reach exactly the limit and tT is one level more. The run by
    // itself is one level deep, so it is refused only because the elements around it are counted.
    QTest::newRow("a run too deep") << head + QByteArray("<N>").repeated(maxXmlNestingDepth - 1) + "[<tT>x</tT>]"
            + QByteArray("</N>").repeated(maxXmlNestingDepth - 1)
            + "</R>" << 1 << false;
}

void tst_XmlSinkSource::runsReadApartAnswerAsInTheirPlace()
{
    QFETCH(QByteArray, marked);
    QFETCH(int, passedOver);
    QFETCH(bool, plain);
    QByteArray xml;
    std::vector<PlainXmlRun> runs;
    // Builds the document and the runs together. A mark is not copied, so xml.size() is the offset
    // of the next byte: from is the first byte of a run and to the one behind its last.
    // "<L>[<I/>]</L>" gives a run from 3 to 7. The documents themselves must not contain square
    // brackets.
    for (const char c : std::as_const(marked)) {
        if (c == '[')
            runs.push_back({xml.size(), -1});
        else if (c == ']')
            runs.back().to = xml.size();
        else
            xml.append(c);
    }
    // The expectation comes from the same class, reading the whole document with no runs set.
    PropertyFileSourceXmlPlain inPlace(xml);
    const QString expected = walk(inPlace);

    PropertyFileSourceXmlPlain source(xml);
    // The runs are handed over by address and looked at again in the callback. The test sets from
    // and to; around has its value by the time a run is handed out.
    source.passOver(&runs);
    int passed = 0;
    bool runsPlain = true;
    const QString walked = walkTakingRuns(source, [&](qsizetype number) {
        ++passed;
        const PlainXmlRun& run = runs[size_t(number)];
        // fromRawData() does not copy: bytes points into xml, which must stay alive and unchanged
        // while part reads it.
        const QByteArray bytes = QByteArray::fromRawData(xml.constData() + run.from, run.to - run.from);
        // Read as the children of an element without a name, like those of the list it stands in.
        PropertyFileSourceXmlPlain part(bytes, PropertyFileSourceXmlPlain::Part::Children, run.around - 1);
        const QString children = walk(part);
        // finish() stands on the left so that it is called for this run even after an earlier one
        // has failed.
        runsPlain = part.finish() && runsPlain;
        // The nameless element shows as "(...)", so cutting off the first and the last character
        // leaves the children as they would stand among their siblings in the expected string.
        return children.mid(1, children.size() - 2);
    });
    // Covers just what lies outside the runs, so the document is accepted only together with the
    // verdicts of all runs.
    const bool restPlain = source.finish();
    QCOMPARE(passed, passedOver);
    QCOMPARE(restPlain && runsPlain, plain);
    // Where a part was refused its answers do not count, and the strings may differ.
    if (plain)
        QCOMPARE(walked, expected);
}
