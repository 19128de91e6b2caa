/*
 * Tests the helpers that read XML into a DOM, write a DOM back as bytes and edit an element's
 * inner XML, along with the streaming classes XmlLayoutWriter and PiecewiseXmlReader. parseXml()
 * reports trouble by throwing Error, which parseError() turns into an optional so that tests can
 * inspect message and line. Many tests are round trips: parse, maybe change the tree, write with
 * domToByteArray() and compare bytes or parse again. The two streaming tests instead compare a
 * piecewise result with one made in a single go, so the plain way serves as the reference.
 */
#include "properties/io/xmlhelpers.h"

#include "core/error.h"

#include <QDomDocument>
#include <QTest>

#include <QXmlStreamReader>

#include <functional>
#include <optional>

namespace {

// What parseXml threw, or nothing when it read the data.
std::optional<Error> parseError(QDomDocument& document, const QByteArray& data)
{
    try {
        parseXml(document, data);
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}

// What a reader gives, token by token, with texts joined where they come in pieces:
// the tokens' kinds, names, attributes and texts, then the error and its line.
QStringList tokensOf(const std::function<QXmlStreamReader::TokenType()>& readNext, const std::function<bool()>& stopped,
                     const QXmlStreamReader& reader)
{
    QStringList tokens;
    QString text;
    while (!stopped()) {
        const QXmlStreamReader::TokenType token = readNext();
        // Where a run of characters is split depends on how the bytes arrive, so pieces are
        // gathered until another kind of token comes. CDATA also arrives as Characters and is
        // joined with its neighbours.
        if (token == QXmlStreamReader::Characters) {
            text += reader.text();
            continue;
        }
        // The gathered text is flushed before the token that ended it, which keeps document order;
        // the exchange also empties it for the next run.
        if (!text.isEmpty())
            tokens.append(QStringLiteral("text ") + std::exchange(text, QString()));
        QString entry = reader.tokenString() + QLatin1Char(' ') + reader.qualifiedName().toString();
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            entry += QLatin1Char(' ') + attribute.qualifiedName().toString() + QLatin1Char('=')
                + attribute.value().toString();
        tokens.append(entry);
    }
    // Closes the list even when nothing was read, so two readers agree only if they also stop with
    // the same error code on the same line.
    tokens.append(QStringLiteral("error %1 line %2").arg(int(reader.error())).arg(reader.lineNumber()));
    return tokens;
}

} // namespace

class tst_XmlHelpers : public QObject
{
    Q_OBJECT

private slots:
    void encodingDeclarations_data();
    void encodingDeclarations();
    void syntaxErrorGivesReaderMessageAndLine();
    void keepsWhitespaceTextCdataAndComments();
    void attributeOrderSurvivesRoundTrip();
    void attributeOrderFallsBackToAlphabetical();
    void unformattedTagsKeepTheirContent();
    void documentWritesOnlyItsElement();
    void indentWithTabsOrSpaces();
    void setInnerXml_data();
    void setInnerXml();
    void innerXmlEscapes();
    void nestingLimit_data();
    void nestingLimit();
    void deepDocumentsAreWrittenWithoutRecursion();
    void carriageReturnsSurviveWriteAndRead();
    void charactersXmlCannotHoldAreRefused_data();
    void charactersXmlCannotHoldAreRefused();
    void preservedSpaceIsWrittenAsRead();
    void elementsWrittenApartFitTheirPlaceholders_data();
    void elementsWrittenApartFitTheirPlaceholders();
    void piecewiseReaderReadsAsAWholeReader_data();
    void piecewiseReaderReadsAsAWholeReader();
};

void tst_XmlHelpers::encodingDeclarations_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");

    const QString refused = QStringLiteral("Encoding '%1' is not supported in XML files, please use UTF-8");
    QTest::newRow("UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>") << true << QString();
    QTest::newRow("lower case") << QByteArray("<?xml version='1.0' encoding='utf-8'?><a/>") << true << QString();
    QTest::newRow("latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>") << false
                             << refused.arg("ISO-8859-1");
    QTest::newRow("no hyphen") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF8\"?><a/>") << false
                               << refused.arg("UTF8");
    QTest::newRow("utf-16 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>") << false
                                     << refused.arg("UTF-16");
    // The check only knows the compact form; the reader then follows the declaration.
    QTest::newRow("blanks around equals")
        << QByteArray("<?xml version=\"1.0\" encoding = \"ISO-8859-1\"?><a>\xe9</a>") << true << QString();
    QTest::newRow("no declaration") << QByteArray("<a>x</a>") << true << QString();
}

void tst_XmlHelpers::encodingDeclarations()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(QString, message);

    QDomDocument document;
    // Content put there beforehand shows whether a refusal leaves the caller's document alone:
    // after one, the root must still be old, while a successful read replaces it with a.
    document.setContent(QStringLiteral("<old/>"));
    const std::optional<Error> error = parseError(document, data);
    QCOMPARE(!error.has_value(), ok);
    if (ok) {
        QCOMPARE(document.documentElement().tagName(), QStringLiteral("a"));
    } else {
        QCOMPARE(error->message(), message);
        // Refused before any line is read.
        QCOMPARE(error->lineNumber(), 0);
        QCOMPARE(document.documentElement().tagName(), QStringLiteral("old"));
    }
}

void tst_XmlHelpers::syntaxErrorGivesReaderMessageAndLine()
{
    QDomDocument document;
    const std::optional<Error> error = parseError(document, "<a>\n<b>\n</a>");
    QVERIFY(error);
    QVERIFY(!error->message().isEmpty());
    // The mismatch shows only at </a>, which stands on the third line, while b is still open.
    QCOMPARE(error->lineNumber(), 3);
    // The caller names the file.
    QCOMPARE(error->fileName(), QString());
    // Input that merely ends too early is an error too, not a partial success.
    QVERIFY_THROWS_EXCEPTION(Error, parseXml(document, "<a>"));
}

void tst_XmlHelpers::keepsWhitespaceTextCdataAndComments()
{
    QDomDocument document;
    parseXml(document, "<!-- before --><a> <![CDATA[x<y]]><!--c--><b xmlns:p=\"u\" p:q=\"1\"/></a><!--after-->");
    const QDomElement a = document.documentElement();
    // The comments before and after the root are dropped, so the document has the element as its
    // single child. The comment inside the root is kept.
    QCOMPARE(document.childNodes().count(), 1);
    // In order: the single blank, the CDATA section, the comment and b. The blank before the CDATA
    // section stays a node of its own and is not merged with it.
    QCOMPARE(a.childNodes().count(), 4);
    QVERIFY(a.childNodes().at(0).isText());
    QCOMPARE(a.childNodes().at(0).nodeValue(), QStringLiteral(" "));
    QVERIFY(a.childNodes().at(1).isCDATASection());
    QCOMPARE(a.childNodes().at(1).nodeValue(), QStringLiteral("x<y"));
    QVERIFY(a.childNodes().at(2).isComment());
    const QDomElement b = a.childNodes().at(3).toElement();
    QCOMPARE(b.attribute("p:q"), QStringLiteral("1"));
    // Namespace declarations are kept as ordinary attributes and names keep their prefix, so both
    // can be looked up as they were written.
    QCOMPARE(b.attribute("xmlns:p"), QStringLiteral("u"));
}

void tst_XmlHelpers::attributeOrderSurvivesRoundTrip()
{
    const QByteArray data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<r>\n  <e z=\"1\" a=\"2\" m=\"3\"/>\n  <e m=\"4\" z=\"5\" a=\"6\"/>\n</r>\n";
    QDomDocument document;
    XmlAttributeOrder order;
    parseXml(document, data, &order);
    // The key is the tag, a colon and the attribute names sorted and joined by commas; the value
    // is the order in the file. Both e elements have the names a, m, z and share one key, so the
    // later one's order, m z a, is what remains.
    QCOMPARE(order.value("e:a,m,z"), QStringList({"m", "z", "a"}));
    QCOMPARE(order.value("r:"), QStringList());

    const QByteArray written = domToByteArray(document, order, QStringList(), 2);
    // This element was read as z, a, m but is written as m, z, a, because the order is stored for
    // a set of names and not for each element.
    QVERIFY2(written.contains("<e m=\"3\" z=\"1\" a=\"2\"/>"), written.constData());
    QVERIFY2(written.contains("<e m=\"4\" z=\"5\" a=\"6\"/>"), written.constData());
}

void tst_XmlHelpers::attributeOrderFallsBackToAlphabetical()
{
    QDomDocument document;
    XmlAttributeOrder order;
    parseXml(document, "<r><e z=\"1\" a=\"2\"/></r>", &order);
    QDomElement e = document.documentElement().firstChildElement();
    // With b added the names make the key e:a,b,z, for which no order was recorded, so the
    // attributes come out alphabetically. Removing b leads back to e:a,z and its recorded order, z
    // before a. An empty XmlAttributeOrder has the same effect as a missing key.
    e.setAttribute("b", "3");

    QVERIFY(domToByteArray(document, order, QStringList(), 2).contains("<e a=\"2\" b=\"3\" z=\"1\"/>"));
    e.removeAttribute("b");
    QVERIFY(domToByteArray(document, order, QStringList(), 2).contains("<e z=\"1\" a=\"2\"/>"));
    QVERIFY(domToByteArray(document, XmlAttributeOrder(), QStringList(), 2).contains("<e a=\"2\" z=\"1\"/>"));
}

void tst_XmlHelpers::unformattedTagsKeepTheirContent()
{
    QDomDocument document;
    parseXml(document, "<r><source>  </source><target> a <g id=\"1\">b</g>\n</target><note>  </note></r>");
    const QByteArray written = domToByteArray(document, XmlAttributeOrder(), {"source", "target"}, 2);
    QVERIFY2(written.contains("<source>  </source>"), written.constData());
    // The setting covers the whole subtree: g is not listed, yet it is not moved to a line of its
    // own, and the line break before </target> is kept.
    QVERIFY2(written.contains("<target> a <g id=\"1\">b</g>\n</target>"), written.constData());
    // Formatting is back on after the unformatted element; blanks as an element's only
    // content are its value, and stay.
    QVERIFY2(written.contains("\n  <note>  </note>\n"), written.constData());
}

void tst_XmlHelpers::documentWritesOnlyItsElement()
{
    QDomDocument document;
    parseXml(document, "<r>x</r>");
    // Placed beside the root, where the writer does not look: for a document it writes the
    // declaration and the root element and nothing else at the top level.
    document.insertBefore(document.createComment("lost"), document.documentElement());
    const QByteArray written = domToByteArray(document);
    QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    QVERIFY(!written.contains("lost"));
    QVERIFY(written.contains("<r>x</r>"));
}

void tst_XmlHelpers::indentWithTabsOrSpaces()
{
    QDomDocument document;
    parseXml(document, "<r><a><b/></a></r>");
    // An indent of -1 stands for one tab per level; a positive number gives that many blanks per
    // level, so b at the second level has two tabs or four blanks.
    QVERIFY(domToByteArray(document, {}, {}, -1).contains("\n\t<a>\n\t\t<b/>"));
    QVERIFY(domToByteArray(document, {}, {}, 2).contains("\n  <a>\n    <b/>"));
}

void tst_XmlHelpers::setInnerXml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("children");

    // Not well-formed as XML, so the string is taken as plain text and its ampersand is escaped
    // when written.
    QTest::newRow("bare ampersand") << "a & b"
                                    << "a &amp; b" << 1;
    QTest::newRow("inline element") << "x <g id=\"1\">y</g>"
                                    << "x <g id=\"1\">y</g>" << 2;
    // The tag never closes, so the whole string becomes one text node. Only the opening bracket is
    // escaped on the way out; > stays as it is.
    QTest::newRow("unclosed tag") << "<b>x"
                                  << "&lt;b>x" << 1;
    QTest::newRow("empty") << ""
                           << "" << 0;
    // This one is well-formed and therefore parsed: the entity is read as < and escaped again on
    // writing, not escaped twice.
    QTest::newRow("entity") << "1 &lt; 2"
                            << "1 &lt; 2" << 1;
}

void tst_XmlHelpers::setInnerXml()
{
    QFETCH(QString, text);
    QFETCH(QString, inner);
    QFETCH(int, children);

    QDomDocument document;
    // The element starts with a text and a child element, so the child count also shows that old
    // content is removed, even when the new text is empty.
    parseXml(document, "<r><t>old<x/></t></r>");
    QDomElement t = document.documentElement().firstChildElement();
    ::setInnerXml(document, t, text);
    QCOMPARE(t.childNodes().count(), children);
    QCOMPARE(innerXml(t), inner);
    // Holds for the bare ampersand row alone. The node must contain the text unescaped; &amp;
    // belongs to the written form.
    if (children == 1 && inner.contains("&amp;"))
        QCOMPARE(t.firstChild().nodeValue(), text);
}

void tst_XmlHelpers::innerXmlEscapes()
{
    QDomDocument document;
    parseXml(document, "<r>a &amp; b<c/></r>");
    QCOMPARE(innerXml(document.documentElement()), QStringLiteral("a &amp; b<c/>"));
}

namespace {

QByteArray nested(int depth, const QByteArray& inner = "x")
{
    // With depth 2 and the default content this gives <e><e>x</e></e>, all on one line.
    return QByteArray("<e>").repeated(depth) + inner + QByteArray("</e>").repeated(depth);
}

} // namespace

void tst_XmlHelpers::nestingLimit_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("line");

    QTest::newRow("at the limit") << nested(maxXmlNestingDepth) << true << 0;
    QTest::newRow("one deeper") << QByteArray("<r>\n") + nested(maxXmlNestingDepth) + "</r>" << false << 2;
    // A hostile file: refused at the limit, without building (or later destroying) the rest.
    QTest::newRow("100000 levels") << nested(100000) << false << 1;
}

void tst_XmlHelpers::nestingLimit()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(int, line);

    QDomDocument document;
    const std::optional<Error> error = parseError(document, data);
    QCOMPARE(!error.has_value(), ok);
    if (!ok) {
        QCOMPARE(error->message(), QStringLiteral("Elements are nested deeper than %1 levels").arg(maxXmlNestingDepth));
        QCOMPARE(error->lineNumber(), line);
        // What was read stays, as after any syntax error.
        QVERIFY(!document.documentElement().isNull());
    } else {
        QCOMPARE(document.documentElement().text(), QStringLiteral("x"));
        // With e listed as unformatted no line breaks or indents are added, so the output is the
        // input with the declaration line in front and a line break behind.
        QCOMPARE(domToByteArray(document, {}, {"e"}, 2), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + data + "\n");
    }
}

void tst_XmlHelpers::deepDocumentsAreWrittenWithoutRecursion()
{
    // Documents built in memory (a project's ID tree) are not bound by the reader's limit.
    // Built from the inside out: Qt's DOM would take quadratic time the other way round.
    constexpr int depth = 20000;
    QDomDocument document;
    QDomElement inner = document.createElement(QStringLiteral("e"));
    inner.appendChild(document.createTextNode(QStringLiteral("x")));
    // Starts at 1 because the innermost element already counts as a level, which makes depth
    // levels in all.
    for (int i = 1; i < depth; ++i) {
        QDomElement outer = document.createElement(QStringLiteral("e"));
        outer.appendChild(inner);
        inner = outer;
    }
    document.appendChild(inner);
    // Given an element instead of a document, the function writes no declaration, so the trimmed
    // bytes can be compared with nested() directly.
    const QByteArray written = domToByteArray(document.documentElement(), {}, {"e"}, 2);
    QCOMPARE(written.trimmed(), nested(depth));
}

void tst_XmlHelpers::carriageReturnsSurviveWriteAndRead()
{
    QDomDocument document;
    parseXml(document, "<r><t/></r>");
    QDomElement t = document.documentElement().firstChildElement();
    const QString text = QStringLiteral("Line one\r\nLine two\r");
    t.appendChild(document.createTextNode(text));
    t.setAttribute(QStringLiteral("a"), text);
    // Covers both ways of writing t: laid out by the writer, and listed as unformatted.
    for (const QStringList& unformatted : {QStringList(), QStringList{QStringLiteral("t")}}) {
        const QByteArray written = domToByteArray(document, {}, unformatted, 2);
        // An XML parser turns a raw carriage return, alone or before a line feed, into a line
        // feed. Only the character reference &#13; brings it back, so no raw one may appear in the
        // output. The attribute has a further trap: a raw line feed in it would be read as a
        // blank, which the comparison of attribute a would show.
        QVERIFY2(written.contains("Line one&#13;\nLine two&#13;"), written.constData());
        QVERIFY2(!written.contains('\r'), written.constData());
        QDomDocument back;
        parseXml(back, written);
        const QDomElement read = back.documentElement().firstChildElement();
        QCOMPARE(read.text(), text);
        QCOMPARE(read.attribute(QStringLiteral("a")), text);
    }
}

void tst_XmlHelpers::charactersXmlCannotHoldAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("shown");

    QTest::newRow("U+0001 in a text") << QStringLiteral("key\x01") << "text"
                                      << "key\\u0001";
    // In the expected form the four hex digits are 000b; the last b is the letter that follows the
    // character in the text.
    QTest::newRow("U+000B in an attribute") << QStringLiteral("a\vb") << "attribute"
                                            << "a\\u000bb";
    QTest::newRow("NUL in a comment") << QString(QStringLiteral("k") + QChar(0) + QStringLiteral("ey")) << "comment"
                                      << "k\\u0000ey";
    QTest::newRow("U+FFFE") << QString(QStringLiteral("a") + QChar(0xfffe)) << "text"
                            << "a\\ufffe";
    // Half of a surrogate pair without its partner is no character, although QString can hold it.
    QTest::newRow("lone surrogate") << QString(QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b")) << "text"
                                    << "a\\ud800b";
}

void tst_XmlHelpers::charactersXmlCannotHoldAreRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, where);
    QFETCH(QString, shown);

    QDomDocument document;
    parseXml(document, "<r><t/></r>");
    QDomElement t = document.documentElement().firstChildElement();
    // Each kind of node takes the same bad text, since texts, attributes and comments all have to
    // be checked when written.
    if (where == QLatin1String("text"))
        t.appendChild(document.createTextNode(text));
    else if (where == QLatin1String("attribute"))
        t.setAttribute(QStringLiteral("a"), text);
    else
        t.appendChild(document.createComment(text));
    try {
        domToByteArray(document);
        QFAIL("written without complaint");
    } catch (const Error& error) {
        QVERIFY2(error.message().contains(QStringLiteral("'%1'").arg(shown)), qPrintable(error.message()));
    }
    // Characters outside the basic plane, TAB, LF and CR are XML characters.
    QCOMPARE(firstNonXmlCharacter(QStringLiteral("\t\n\r ok \U0001F600")), -1);
}

void tst_XmlHelpers::preservedSpaceIsWrittenAsRead()
{
    const QByteArray unit = "<trans-unit id=\"a\" xml:space=\"preserve\"><source> a  b </source>\n"
                            "   <target>\t</target><note>  </note></trans-unit>";
    QDomDocument document;
    // The second unit has no xml:space attribute. The line break before its note is layout to the
    // writer and is replaced by its own indentation.
    parseXml(document, "<body>\n  " + unit + "\n  <trans-unit id=\"b\">\n<note>  </note></trans-unit></body>");
    // The list of unformatted tags is empty, so the marked unit can owe its untouched blanks, tab
    // and line break only to its xml:space attribute.
    const QByteArray written = domToByteArray(document, {}, {}, 2);
    QVERIFY2(written.contains(unit), written.constData());
    // Outside the marked unit the writer lays out as before (a note of blanks alone is its
    // value).
    QVERIFY2(written.contains("<trans-unit id=\"b\">\n    <note>  </note>\n  </trans-unit>"), written.constData());
}

void tst_XmlHelpers::elementsWrittenApartFitTheirPlaceholders_data()
{
    QTest::addColumn<int>("indent");
    QTest::addColumn<bool>("afterText");
    QTest::newRow("spaces") << 2 << false;
    QTest::newRow("tabs") << -1 << false;
    // Here the units follow a text instead of the group's start tag, so the layout around them
    // depends on what the main writer wrote last.
    QTest::newRow("after text") << 2 << true;
}

void tst_XmlHelpers::elementsWrittenApartFitTheirPlaceholders()
{
    QFETCH(int, indent);
    QFETCH(bool, afterText);
    const QStringList unformatted{QStringLiteral("s")};
    // Two elements, one with content kept as it is and one empty.
    const auto units = [](XmlLayoutWriter& writer) {
        writer.startElement(QStringLiteral("unit"), false);
        writer.attribute(QStringLiteral("id"), QStringLiteral("1"));
        writer.startElement(QStringLiteral("s"), false);
        writer.text(QStringLiteral(" kept "));
        writer.endElement();
        writer.endElement();
        writer.startElement(QStringLiteral("unit"), false);
        writer.endElement();
    };
    // The units once at depth 2, right after the group's start tag (or a text), and once at
    // depth 1 after an element that ended.
    const auto document = [&](QByteArray* output, const std::function<void(XmlLayoutWriter&, int)>& unitsAt) {
        XmlLayoutWriter writer(output, {}, unformatted, indent);
        writer.startDocument();
        writer.startElement(QStringLiteral("root"), false);
        writer.startElement(QStringLiteral("group"), false);
        if (afterText)
            writer.text(QStringLiteral("x"));
        unitsAt(writer, 2);
        writer.startElement(QStringLiteral("end"), false);
        writer.endElement();
        writer.endElement();
        unitsAt(writer, 1);
        writer.endElement();
        writer.endDocument();
    };
    QByteArray whole;
    // The reference: the units are written straight into the document, where the writer tracks the
    // depth itself.
    document(&whole, [&](XmlLayoutWriter& writer, int) { units(writer); });

    QByteArray withPlaceholders;
    QList<std::pair<qsizetype, QByteArray>> apart;
    document(&withPlaceholders, [&](XmlLayoutWriter& writer, int depth) {
        QByteArray buffer;
        // Starts without a document or parents, so the depth is passed in for the indentation to
        // match the place where the bytes will go.
        XmlLayoutWriter fragmentWriter(&buffer, {}, unformatted, indent, depth);
        units(fragmentWriter);
        // Has to come before fragment() is asked for the bytes.
        fragmentWriter.finish();
        // Notes the offset of the reserved placeholderSize bytes together with what belongs there;
        // the main writer then goes on as if the units had been written.
        apart.append({writer.placeholder(), fragmentWriter.fragment()});
    });
    QByteArray stitched = withPlaceholders;
    // Goes from the last placeholder to the first. A fragment rarely has the size of its
    // placeholder, so replacing one shifts what follows: if the first grew by 30 bytes, the second
    // offset would be 30 too small. Offsets before the replaced place stay valid.
    for (qsizetype i = apart.size() - 1; i >= 0; --i)
        stitched.replace(apart.at(i).first, XmlLayoutWriter::placeholderSize, apart.at(i).second);
    QCOMPARE(stitched, whole);
}

void tst_XmlHelpers::piecewiseReaderReadsAsAWholeReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A body of many pieces' worth, where characters of several bytes, an attribute and a
    // tag each straddle the places the bytes are handed over.
    QByteArray body;
    // The text length runs from 0 to 96 and starts over, so the elements differ in size and a
    // fixed piece size cuts them at changing places. The note and the text hold characters of two,
    // three and four bytes in UTF-8.
    for (int i = 0; body.size() < 300 * 1024; ++i)
        body += "<u id=\"" + QByteArray::number(i) + "\" note=\"\xc3\xa9\xe2\x82\xac\">t\xf0\x9f\x98\x80 &amp; "
            + QByteArray(i % 97, 'x') + "</u>\n";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root a=\"1\"><!-- c -->";
    QTest::newRow("whole") << head + body + "<![CDATA[<kept>]]></root>\n";
    QTest::newRow("an error far in") << head + body + "<u></v></root>";
    // The last five bytes are </u> and its line break, so cutting seven ends the data inside an
    // element that is still open, with the root open as well.
    QTest::newRow("cut short") << head + body.left(body.size() - 7);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("small") << QByteArray("<a b=\"c\">d</a>");
}

void tst_XmlHelpers::piecewiseReaderReadsAsAWholeReader()
{
    QFETCH(QByteArray, bytes);
    // Has all the bytes from the start, so its tokens, error and line are the standard for the
    // other reader.
    QXmlStreamReader whole(bytes);
    whole.setNamespaceProcessing(false);
    const QStringList expected = tokensOf([&] { return whole.readNext(); }, [&] { return whole.atEnd(); }, whole);
    // Tokens come through the wrapper's readNext(), while names and texts are taken from the
    // reader it exposes. stopped() replaces atEnd(), which for a stream reader is also true when
    // the bytes given so far have run out.
    PiecewiseXmlReader pieces(bytes);
    const QStringList read =
        tokensOf([&] { return pieces.readNext(); }, [&] { return pieces.stopped(); }, pieces.reader());
    QCOMPARE(read, expected);
    // The list holds the error entry in any case, so more than one entry proves that tokens were
    // read and two bare errors were not compared. Empty input is let off.
    QVERIFY(expected.size() > 1 || bytes.isEmpty());
}

QTEST_GUILESS_MAIN(tst_XmlHelpers)
#include "tst_xmlhelpers.moc"
