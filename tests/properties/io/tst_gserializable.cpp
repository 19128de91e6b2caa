/*
 * Checks how GSerializable objects announce changes, hold them back in batches, are created by
 * type name and are turned into XML. Item is a small concrete subclass whose constructor argument
 * links it to an enclosing object, and setChanged(true) climbs those links. Recorder puts the
 * signals of several objects into one list, because order across objects cannot be read from
 * separate QSignalSpy instances. Batches are shared by all the objects rather than kept per
 * object, so a test has to close each batch it opens, or later tests would get no announcements.
 */
#include "properties/io/gserializable.h"

#include "core/error.h"
#include "properties/io/gtypedxmlwriter.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace {

class Item : public GSerializable
{
    Q_OBJECT

public:
    explicit Item(QObject* enclosing = nullptr, const char* type = "item")
        : GSerializable(enclosing, type)
    {
    }
    // Writes nothing for an empty text, which leaves the root element without content; toXmlString
    // relies on this for <data version="1.0"/>.
    void writeXml(GTypedXmlWriter* writer) override
    {
        if (!text.isEmpty())
            writer->writeString(text);
    }
    void readXml(QXmlStreamReader*) override { }
    void reset() override { }

    QString text;
};

// Records every announcement, as "object:name", across objects.
class Recorder : public QObject
{
public:
    void watch(GSerializable* object, const QString& label)
    {
        // The recorder is the context object, so the connection ends when it is destroyed. The
        // label is captured by value because the parameter is gone once watch returns.
        connect(object, &GSerializable::propertyChanged, this,
                [this, label](const QString& name) { events << label + ":" + name; });
    }
    QStringList events;
};

} // namespace

class tst_GSerializable : public QObject
{
    Q_OBJECT

private slots:
    void constructionNamesTheObject();
    void setChangedFalseAnnouncesNothing();
    void changeClimbsOutermostFirst();
    void destroyedEnclosingObjectIsSkipped();
    void batchAnnouncesEachObjectOnceWithBatchName();
    void nestedBatchesWaitForOutermost();
    void objectDestroyedInBatchIsSkipped();
    void createByTypeName();
    void toXmlString();
};

void tst_GSerializable::constructionNamesTheObject()
{
    QObject outer;
    Item item(&outer, "glossary");
    QCOMPARE(item.objectName(), QStringLiteral("glossary"));
    QCOMPARE(QByteArray(item.typeName()), QByteArray("glossary"));
    // The enclosing object is deliberately not the QObject parent: a parent would delete its
    // children, and this item lives on the stack.
    QVERIFY(item.parent() == nullptr);
    QCOMPARE(item.parentSerializable(), &outer);
    QVERIFY(!item.isChanged());
}

void tst_GSerializable::setChangedFalseAnnouncesNothing()
{
    Item a;
    Item b(&a);
    // The enclosing object is marked first, so the check at the end can show that clearing the
    // inner one does not clear it. The spies are made afterwards and start at zero.
    a.setChanged(true, "x");
    QSignalSpy spyA(&a, &GSerializable::propertyChanged);
    QSignalSpy spyB(&b, &GSerializable::propertyChanged);
    b.setChanged(false, "x");
    QCOMPARE(spyA.count(), 0);
    QCOMPARE(spyB.count(), 0);
    QVERIFY(a.isChanged());
    QVERIFY(!b.isChanged());
}

void tst_GSerializable::changeClimbsOutermostFirst()
{
    Item a;
    Item b(&a);
    Item c(&b);
    Recorder recorder;
    recorder.watch(&a, "A");
    recorder.watch(&b, "B");
    recorder.watch(&c, "C");
    c.setChanged(true, "x");
    // The change is made on the innermost object, yet its own announcement comes last, after those
    // of b's and a's.
    QCOMPARE(recorder.events, QStringList({"A:x", "B:x", "C:x"}));
    QVERIFY(a.isChanged() && b.isChanged() && c.isChanged());
}

void tst_GSerializable::destroyedEnclosingObjectIsSkipped()
{
    // Held by pointer so that it can be destroyed while the enclosed object lives on.
    auto a = std::make_unique<Item>();
    Item c(a.get());
    a.reset();
    // The link reads as null once the enclosing object is gone, so the change below ends at c
    // instead of following a dangling pointer.
    QCOMPARE(c.parentSerializable(), nullptr);
    QSignalSpy spy(&c, &GSerializable::propertyChanged);
    c.setChanged(true, "x");
    QCOMPARE(spy.count(), 1);
}

void tst_GSerializable::batchAnnouncesEachObjectOnceWithBatchName()
{
    Item p;
    Item q;
    Recorder recorder;
    recorder.watch(&p, "P");
    recorder.watch(&q, "Q");
    // Opened on p but closed on q, which works because the batch belongs to no single object.
    p.beginChangeBatch();
    p.setChanged(true, "a");
    q.setChanged(true, "b");
    p.setChanged(true, "c");
    p.setChanged(true, "d");
    QVERIFY(recorder.events.isEmpty());
    q.endChangeBatch("import");
    // P changed three times and Q once; each is announced once, in order of first change, and
    // "import" replaces the names a, b, c and d.
    QCOMPARE(recorder.events, QStringList({"P:import", "Q:import"}));
    // Outside a batch, announcements are immediate again.
    p.setChanged(true, "e");
    QCOMPARE(recorder.events.last(), QStringLiteral("P:e"));
}

void tst_GSerializable::nestedBatchesWaitForOutermost()
{
    Item p;
    QSignalSpy spy(&p, &GSerializable::propertyChanged);
    p.beginChangeBatch();
    p.beginChangeBatch();
    p.setChanged(true, "a");
    // Two batches are open, so this leaves one and announces nothing. The second end closes the
    // last one, and its name is the one announced; "inner" is lost.
    p.endChangeBatch("inner");
    QCOMPARE(spy.count(), 0);
    p.endChangeBatch("outer");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("outer"));
}

void tst_GSerializable::objectDestroyedInBatchIsSkipped()
{
    Item survivor;
    QSignalSpy spy(&survivor, &GSerializable::propertyChanged);
    survivor.beginChangeBatch();
    {
        // Changed inside the batch and destroyed before it ends, so the batch must drop it instead
        // of sending a signal from a dead object.
        Item gone;
        gone.setChanged(true, "x");
    }
    survivor.setChanged(true, "y");
    survivor.endChangeBatch("done");
    QCOMPARE(spy.count(), 1);
}

void tst_GSerializable::createByTypeName()
{
    try {
        GSerializable::create("never-registered");
        // Reached only if create() returns; without it a missing exception would go unnoticed.
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(e.text(), QStringLiteral("Failed to construct object of type never-registered"));
    }
    // Registering the same name twice succeeds both times, and the later factory replaces the
    // earlier. The two are told apart by the object name that each passes to Item.
    QVERIFY(GSerializable::registerType(
        "thing", []() -> std::unique_ptr<GSerializable> { return std::make_unique<Item>(nullptr, "first"); }));
    QVERIFY(GSerializable::registerType(
        "thing", []() -> std::unique_ptr<GSerializable> { return std::make_unique<Item>(nullptr, "second"); }));
    QCOMPARE(GSerializable::create("thing")->objectName(), QStringLiteral("second"));
}

void tst_GSerializable::toXmlString()
{
    Item item;
    const QString empty = item.toXmlString(QDir("/"));
    QVERIFY(empty.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY2(empty.contains("<data version=\"1.0\"/>"), qPrintable(empty));
    item.text = QStringLiteral("h\u00e9");
    // The accented letter has to appear as itself, not as a numeric character reference.
    QVERIFY(item.toXmlString(QDir("/")).contains(QStringLiteral("<string>h\u00e9</string>")));
}

// Runs without a GUI application. The .moc include that follows is needed because classes with
// Q_OBJECT are defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_GSerializable)
#include "tst_gserializable.moc"
