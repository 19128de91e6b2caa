#include "core/changemanager.h"
#include "core/error.h"
#include "properties/gproject.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "properties/propertybytearray.h"
#include "properties/propertycircle.h"
#include "properties/propertycolor.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertydouble.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertyint.h"
#include "properties/propertyintlist.h"
#include "properties/propertypointf.h"
#include "properties/propertypolygon.h"
#include "properties/propertyrect.h"
#include "properties/propertysizef.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyunsignedlonglong.h"
#include "properties/propertyvector3d.h"
#include "properties/propertyvisitordefault.h"

#include "properties/changecounter.h"

#include <QTest>
#include <cmath>
#include <functional>

using Check = std::function<void()>;
Q_DECLARE_METATYPE(Check)

namespace {

// Sets `next` on a property holding `initial`, with undo and without, and checks
// that the setters act exactly when the values differ by the type's equality.
template<class P, class T>
void checkSetters(const T& initial, const T& next, bool equal)
{
    GProject project;
    ChangeCounter counter;
    P property(&project, initial);
    P other(&project, next);
    counter.watch(&property);

    QCOMPARE(property.valueEquals(other), equal);
    property.setValue(next, QStringLiteral("set"));
    QCOMPARE(project.undoStack()->count(), equal ? 0 : 1);
    QCOMPARE(counter.count(&property), equal ? 0 : 1);
    if (!equal) {
        project.undoStack()->undo();
        QCOMPARE(counter.count(&property), 2);
    }
    counter.reset();
    property.setValueWithoutUndo(next);
    QCOMPARE(counter.count(&property), equal ? 0 : 1);
}

GPolygonF polygon(std::initializer_list<QPointF> points)
{
    return GPolygonF(QList<QPointF>(points));
}

} // namespace

class tst_Values : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ChangeManager::instance()->reset(); }

    void setters_data()
    {
        QTest::addColumn<Check>("check");
        const double nan = std::nan("");
        const float one = 1.0f;
        const float nextToOne = std::nextafter(one, 2.0f);

        QTest::newRow("bool equal") << Check([] { checkSetters<PropertyBool>(true, true, true); });
        QTest::newRow("bool differ") << Check([] { checkSetters<PropertyBool>(true, false, false); });
        QTest::newRow("int differ") << Check([] { checkSetters<PropertyInt>(1, 2, false); });
        QTest::newRow("uint equal") << Check([] { checkSetters<PropertyUnsignedInt>(7u, 7u, true); });
        QTest::newRow("ull differ") << Check(
            [] { checkSetters<PropertyUnsignedLongLong>(1ull << 40, (1ull << 40) + 1, false); });
        QTest::newRow("double equal") << Check([] { checkSetters<PropertyDouble>(1.5, 1.5, true); });
        QTest::newRow("double NaN is never equal") << Check([nan] { checkSetters<PropertyDouble>(nan, nan, false); });
        QTest::newRow("string null equals empty")
            << Check([] { checkSetters<PropertyString>(QString(), QStringLiteral(""), true); });
        QTest::newRow("string case matters")
            << Check([] { checkSetters<PropertyString>(QStringLiteral("a"), QStringLiteral("A"), false); });
        QTest::newRow("string list order matters") << Check([] {
            checkSetters<PropertyStringList>(QStringList{QStringLiteral("a"), QStringLiteral("b")},
                                             QStringList{QStringLiteral("b"), QStringLiteral("a")}, false);
        });
        QTest::newRow("int list equal") << Check([] {
            checkSetters<PropertyIntList>(QList<int>{1, 2}, QList<int>{1, 2}, true);
        });
        QTest::newRow("point within fuzz")
            << Check([] { checkSetters<PropertyPointF>(QPointF(1.0, 0), QPointF(1.0 + 1e-13, 1e-13), true); });
        QTest::newRow("point beyond fuzz")
            << Check([] { checkSetters<PropertyPointF>(QPointF(1.0, 0), QPointF(1.0, 2e-12), false); });
        QTest::newRow("size within fuzz")
            << Check([] { checkSetters<PropertySizeF>(QSizeF(3, 0), QSizeF(3 + 1e-12, 1e-13), true); });
        QTest::newRow("rect beyond fuzz")
            << Check([] { checkSetters<PropertyRect>(QRectF(0, 0, 1, 1), QRectF(0, 0, 1, 1.001), false); });
        QTest::newRow("vector last bit") << Check([one, nextToOne] {
            checkSetters<PropertyVector3D>(QVector3D(0, 0, one), QVector3D(0, 0, nextToOne), false);
        });
        QTest::newRow("colour same rgb") << Check(
            [] { checkSetters<PropertyColor>(QColor(Qt::red), QColor(255, 0, 0), true); });
        QTest::newRow("colour differ") << Check(
            [] { checkSetters<PropertyColor>(QColor(Qt::red), QColor(Qt::blue), false); });
        QTest::newRow("file name") << Check([] {
            checkSetters<PropertyFilename>(GFileName(QStringLiteral("a/b")), GFileName(QStringLiteral("a/b/")), false);
        });
        QTest::newRow("circle within fuzz") << Check(
            [] { checkSetters<PropertyCircle>(GCircle(QPointF(0, 0), 1), GCircle(QPointF(1e-13, 0), 1), true); });
        QTest::newRow("circle radius exact") << Check(
            [] { checkSetters<PropertyCircle>(GCircle(QPointF(0, 0), 1), GCircle(QPointF(0, 0), 1 + 1e-15), false); });
        QTest::newRow("circle NaN radius") << Check(
            [nan] { checkSetters<PropertyCircle>(GCircle(QPointF(0, 0), nan), GCircle(QPointF(0, 0), nan), false); });
        QTest::newRow("polygon within fuzz") << Check([] {
            checkSetters<PropertyPolygon>(polygon({{0, 0}, {1, 0}}), polygon({{1e-13, 0}, {1, 0}}), true);
        });
        QTest::newRow("polygon point count") << Check([] {
            checkSetters<PropertyPolygon>(polygon({{0, 0}, {1, 0}}), polygon({{0, 0}, {1, 0}, {1, 0}}), false);
        });
    }
    void setters()
    {
        QFETCH(Check, check);
        check();
    }

    void valueEqualsNeedsTheSameValueClass()
    {
        GProject project;
        PropertyBool flag(&project, false);
        PropertyString text(&project, QStringLiteral("x"));
        PropertyString sameText(&project, QStringLiteral("x"));
        PropertyInt number(&project, 3);
        PropertyUnsignedInt unsignedNumber(&project, 3u);
        QVERIFY(!flag.valueEquals(text));
        QVERIFY(text.valueEquals(sameText));
        QVERIFY(!number.valueEquals(unsignedNumber));
    }

    void defaultOrderAndSerialNumbers()
    {
        PropertyInt a(nullptr);
        PropertyInt b(nullptr);
        QCOMPARE(b.serialNumber(), a.serialNumber() + 1);
        QVERIFY(a.sortsBefore(QStringLiteral("x")));
        QVERIFY(!a.sortsBefore(QString()));
        QVERIFY(a.isComparable());
        QVERIFY(a.isSaved());
    }

    void enumSetter()
    {
        PropertyEnumElement first(QStringLiteral("First"), QStringLiteral("first"));
        first.number = 0;
        PropertyDescriptionEnum description(QStringLiteral("order"), QStringLiteral("Order"), QString(), first);
        PropertyEnumElement second(QStringLiteral("Second"), QStringLiteral("second"));
        second.number = 1;
        description.addElement(second);

        GProject project;
        PropertyEnum property(&project, &description);
        QCOMPARE(property.value(), first);
        QCOMPARE(property.value().number, 0);

        // Same label and name, other number: nothing happens and the number stays.
        PropertyEnumElement renumbered = first;
        renumbered.number = 9;
        property.setValue(renumbered, QStringLiteral("set"));
        QCOMPARE(project.undoStack()->count(), 0);
        QCOMPARE(property.value().number, 0);

        property.setValue(second, QStringLiteral("set"));
        QCOMPARE(property.value().number, 1);
        QCOMPARE(project.undoStack()->count(), 1);

        const PropertyEnumElement stranger(QStringLiteral("Third"), QStringLiteral("third"));
        try {
            property.setValue(stranger, QStringLiteral("set"));
            QFAIL("no error");
        } catch (const ErrorTypeConflict& e) {
            QCOMPARE(e.message(), QStringLiteral("third (Third) is not an element of enum order"));
        }
        QCOMPARE(property.value(), second);
        QCOMPARE(project.undoStack()->count(), 1);

        // Readers may store anything.
        property.setValueWithoutUndo(stranger);
        QCOMPARE(property.value(), stranger);
    }

    void byteArraySetters()
    {
        GProject project;
        ChangeCounter counter;
        PropertyByteArray bytes(&project);
        counter.watch(&bytes);
        QVERIFY(!bytes.isComparable());

        bytes.setData("abc", QStringLiteral("x"));
        bytes.setData("abc", QStringLiteral("x"));
        QCOMPARE(project.undoStack()->count(), 1);
        bytes.setData("abd", QStringLiteral("x"));
        QCOMPARE(project.undoStack()->count(), 2);
        QCOMPARE(counter.count(&bytes), 2);

        bytes.setDataWithoutUndo("abd");
        QCOMPARE(counter.count(&bytes), 3);

        bytes.setDataFileId(QStringLiteral("side-1"));
        QCOMPARE(bytes.dataFileId(), QStringLiteral("side-1"));
        QCOMPARE(counter.count(&bytes), 3);

        PropertyByteArray other(&project);
        other.setDataWithoutUndo("abd");
        QVERIFY(bytes.valueEquals(other));
    }

    void delta_data()
    {
        QTest::addColumn<QByteArray>("oldData");
        QTest::addColumn<QByteArray>("newData");

        QTest::newRow("empty to three bytes") << QByteArray() << QByteArray("\x01\xff\x7f", 3);
        QTest::newRow("six bytes to their first two") << QByteArray("abcdef") << QByteArray("ab");
        QTest::newRow("wrapping bytes") << QByteArray("\xff\x00\x80", 3) << QByteArray("\x00\xff\x7f", 3);
        QTest::newRow("to empty") << QByteArray("abc") << QByteArray();
    }
    void delta()
    {
        QFETCH(QByteArray, oldData);
        QFETCH(QByteArray, newData);
        PropertyByteArray bytes(nullptr);
        bytes.setDataWithoutUndo(oldData);
        bytes.applyDelta(PropertyByteArray::makeDelta(oldData, newData));
        QCOMPARE(bytes.data(), newData);
    }

    void corruptDeltaKeepsTheBytes_data()
    {
        QTest::addColumn<QByteArray>("delta");
        QTest::newRow("too short") << QByteArray("\x00\x01", 2);
        QTest::newRow("garbage") << QByteArray("\x00\x00\x00\x05garbage", 11);
    }
    void corruptDeltaKeepsTheBytes()
    {
        QFETCH(QByteArray, delta);
        ChangeCounter counter;
        PropertyByteArray bytes(nullptr);
        bytes.setDataWithoutUndo("keep me");
        counter.watch(&bytes);
        QVERIFY_THROWS_EXCEPTION(Error, bytes.applyDelta(delta));
        QCOMPARE(bytes.data(), QByteArray("keep me"));
        QCOMPARE(counter.count(&bytes), 0);
    }

    void eachLeafReachesItsOwnVisit()
    {
        struct Recorder : PropertyVisitorDefault
        {
            QStringList seen;
            using PropertyVisitorDefault::visit;
            void visit(PropertyBool*) override { seen << QStringLiteral("bool"); }
            void visit(PropertyString*) override { seen << QStringLiteral("string"); }
            void visit(PropertyStringList*) override { seen << QStringLiteral("stringlist"); }
            void visit(PropertyPolygon*) override { seen << QStringLiteral("polygon"); }
            void visit(PropertyByteArray*) override { seen << QStringLiteral("bytes"); }
        } recorder;
        PropertyBool b(nullptr);
        PropertyString s(nullptr);
        PropertyStringList l(nullptr);
        PropertyPolygon p(nullptr);
        PropertyByteArray a(nullptr);
        PropertyInt i(nullptr);
        for (Property* property : std::initializer_list<Property*>{&b, &s, &l, &p, &a, &i})
            property->accept(&recorder);
        QCOMPARE(recorder.seen,
                 QStringList({QStringLiteral("bool"), QStringLiteral("string"), QStringLiteral("stringlist"),
                              QStringLiteral("polygon"), QStringLiteral("bytes")}));
        QCOMPARE(l.count(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_Values)
#include "tst_values.moc"
