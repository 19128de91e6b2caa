#include "properties/io/propertyfilesinkxmldom.h"
#include "properties/io/propertyfilesourcexmldom.h"

#include <QDomDocument>
#include <QTest>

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
};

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
    QCOMPARE(document.toString(-1), QStringLiteral("<A>T<B/><C>c</C></A>"));
}

void tst_XmlSinkSource::sinkNumbersAreQtAttributeText()
{
    QDomDocument document;
    PropertyFileSinkXmlDom sink(&document);
    sink.beginElement("p");
    sink.setAttribute("d", 0.1);
    sink.setAttribute("f", 0.1f);
    sink.setAttribute("s", QStringLiteral("<&\""));
    sink.endElement();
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
    QCOMPARE(document.documentElement().firstChildElement().childNodes().count(), 1);

    PropertyFileSourceXmlDom source(document.documentElement());
    QVERIFY(source.nextChild());
    QCOMPARE(source.tagName(), QStringLiteral("e"));
    QCOMPARE(source.text(), QString());
    QVERIFY(!source.nextChild());
}

void tst_XmlSinkSource::sourceVisitsElementChildrenOnly()
{
    QDomDocument document;
    QVERIFY(document.setContent(QStringLiteral("<R><A><x/></A>text<!--c--><B/></R>")));
    PropertyFileSourceXmlDom source(document.documentElement());
    QCOMPARE(source.tagName(), QStringLiteral("R"));
    QVERIFY(source.nextChild());
    QCOMPARE(source.tagName(), QStringLiteral("A"));
    source.leave();
    QCOMPARE(source.tagName(), QStringLiteral("R"));
    QVERIFY(source.nextChild());
    QCOMPARE(source.tagName(), QStringLiteral("B"));
    QVERIFY(!source.nextChild()); // B has no children: B is left
    QCOMPARE(source.tagName(), QStringLiteral("R"));
    QVERIFY(!source.nextChild()); // and now R is left
}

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

QTEST_GUILESS_MAIN(tst_XmlSinkSource)
#include "tst_xmlsinksource.moc"
