/*
 * Checks the description objects that give properties their defaults, ranges, enum elements and
 * preset members. The tests build descriptions as locals, change them and read the result back,
 * either directly or through a PropertyStructDynamic made from them, which shows that a default
 * reaches a real property. Failed calls are checked for the exception class, often for the exact
 * message, and for leaving the description unchanged. The visitor test sends several descriptions
 * through accept and records which overload each one reaches.
 */
#include "core/error.h"
#include "properties/propertydescriptionbool.h"
#include "properties/propertydescriptioncolor.h"
#include "properties/propertydescriptiondouble.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertydescriptionfilename.h"
#include "properties/propertydescriptionint.h"
#include "properties/propertydescriptionpointf.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
#include "properties/propertydescriptionsizef.h"
#include "properties/propertydescriptionstring.h"
#include "properties/propertydescriptionunsignedint.h"
#include "properties/propertydescriptionvector3d.h"
#include "properties/propertydescriptionvisitor.h"
#include "properties/gfilename.h"
#include "properties/propertycolor.h"
#include "properties/propertydouble.h"
#include "properties/propertyfilename.h"
#include "properties/propertyint.h"
#include "properties/propertypointf.h"
#include "properties/propertysizef.h"
#include "properties/propertystructdynamic.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyvector3d.h"

#include <QTest>
#include <limits>

namespace {

// Finds a member by name and returns its value, provided that its class is P. Otherwise it records
// a test failure and returns a default-constructed value, so the calling test goes on to its
// comparison.
template<class P>
auto valueOf(const PropertyStructDynamic& made, const char* name)
{
    auto* property = dynamic_cast<P*>(made.member(QLatin1String(name)));
    // Calls qFail directly because the QFAIL macro contains a plain return, which does not fit a
    // function with a result. The call only records the failure and does not leave the function.
    if (!property)
        QTest::qFail(qPrintable(QStringLiteral("member %1 has the wrong class").arg(QLatin1String(name))), __FILE__,
                     __LINE__);
    // The operand of decltype is not evaluated, so the null pointer is not dereferenced in the
    // second branch.
    return property ? property->value() : decltype(property->value())();
}

} // namespace

class tst_Descriptions : public QObject
{
    Q_OBJECT

private slots:
    void enumElementList()
    {
        // A default element without a name is not entered in the list, which therefore starts
        // empty; with a named default such as Alpha below it starts with one.
        PropertyDescriptionEnum unnamedDefault(QStringLiteral("e"), QString(), QString(), PropertyEnumElement());
        QVERIFY(unnamedDefault.elements().isEmpty());

        const PropertyEnumElement a(QStringLiteral("Alpha"), QStringLiteral("alpha"));
        PropertyDescriptionEnum e(QStringLiteral("e"), QString(), QString(), a);
        QCOMPARE(e.elements().size(), 1);
        // Duplicates are accepted: the same element now stands in the list twice.
        e.addElement(a);
        QCOMPARE(e.elements().size(), 2);
        e.addElement(QStringLiteral("Beta"), QStringLiteral("beta"));
        // An element added without a number gets -1, so here all three elements share that number
        // and a lookup by value cannot tell them apart.
        QCOMPARE(e.elements().last().number, -1);
        QCOMPARE(e.elementByValue(-1), a); // the first of the -1 numbered
        // The lookup by name still reaches Beta, which the lookup by number above does not return.
        QCOMPARE(e.element(QStringLiteral("beta")).label(), QStringLiteral("Beta"));
    }

    void enumErrors()
    {
        PropertyEnumElement a(QStringLiteral("Alpha"), QStringLiteral("alpha"));
        // Set before the description is built, so that the default element carries a number that
        // can be recognised below.
        a.number = 3;
        PropertyDescriptionEnum e(QStringLiteral("kind"), QString(), QString(), a);
        try {
            e.element(QStringLiteral("gamma"));
            QFAIL("no error");
        } catch (const ErrorDoesNotExist& error) {
            QCOMPARE(error.message(), QStringLiteral("Enumeration type 'kind' does not have 'gamma' element"));
        }
        // The lookup by value throws a different class from the lookup by name, so callers cannot
        // handle both with one of these two catch types.
        try {
            e.elementByValue(7);
            QFAIL("no error");
        } catch (const ErrorTypeConflict& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("elementByName() failed: Enumeration kind doesn't contain element with value 7"));
        }
        e.addElement(QStringLiteral("Beta"), QStringLiteral("beta"));
        // A failed call must not disturb the current default: the 3 checked next is still Alpha's
        // number.
        QVERIFY_THROWS_EXCEPTION(ErrorDoesNotExist, e.setDefaultElement(QStringLiteral("gamma")));
        QCOMPARE(e.defaultValue().number, 3);
        e.setDefaultElement(QStringLiteral("beta"));
        QCOMPARE(e.defaultValue().name(), QStringLiteral("beta"));
    }

    void defaults()
    {
        // What a new property gets from its description: the built-in defaults, and a default
        // set on the description, reach the members the struct factory makes.
        PropertyDescriptionSizeF size(QStringLiteral("s"), QString(), QString());
        PropertyDescriptionPointF point(QStringLiteral("p"), QString(), QString());
        PropertyDescriptionColor colour(QStringLiteral("c"), QString(), QString());
        PropertyDescriptionVector3D vector(QStringLiteral("v"), QString(), QString());
        PropertyDescriptionInt integer(QStringLiteral("i"), QString(), QString());
        PropertyDescriptionUnsignedInt unsignedInt(QStringLiteral("u"), QString(), QString());
        // This constructor also takes the range, here -1 to 1; the default of 0.5 set later lies
        // inside it.
        PropertyDescriptionDouble real(QStringLiteral("d"), QString(), QString(), -1.0, 1.0);
        PropertyDescriptionFilename dir(QStringLiteral("f"), QString(), QString(),
                                        PropertyDescriptionFilename::Directory);
        // Holds plain pointers to the locals above, which must outlive it. The order does not
        // matter for the checks, as the members are read by name.
        const QList<PropertyDescription*> all{&size, &point, &colour, &vector, &integer, &unsignedInt, &real, &dir};
        {
            // No project is needed to make the members. This struct shows the built-in defaults
            // and is gone before the setters below change the descriptions.
            const PropertyStructDynamic made(nullptr, all);
            // The built-in size is (-1, -1), Qt's invalid size, and not (0, 0) as for the point;
            // likewise the built-in colour is an invalid QColor and not black.
            QCOMPARE(valueOf<PropertySizeF>(made, "s"), QSizeF(-1, -1));
            QCOMPARE(valueOf<PropertyPointF>(made, "p"), QPointF(0, 0));
            QVERIFY(!valueOf<PropertyColor>(made, "c").isValid());
            QCOMPARE(valueOf<PropertyVector3D>(made, "v"), QVector3D(0, 0, 0));
            QCOMPARE(valueOf<PropertyInt>(made, "i"), 0);
            QCOMPARE(valueOf<PropertyUnsignedInt>(made, "u"), 0u);
            QVERIFY(valueOf<PropertyFilename>(made, "f").isEmpty());
        }
        size.setDefaultValue(QSizeF(2, 3));
        point.setDefaultValue(QPointF(1, -1));
        colour.setDefaultValue(QColor(Qt::red));
        vector.setDefaultValue(QVector3D(1, 2, 3));
        integer.setDefaultValue(7);
        // The largest 32-bit unsigned value, above int's maximum of 2147483647, so a default
        // clamped to the signed range would be noticed.
        unsignedInt.setDefaultValue(4294967295u);
        real.setDefaultValue(0.5);
        // Made from the same list after the setters, so a new struct must pick up the changed
        // defaults.
        const PropertyStructDynamic made(nullptr, all);
        QCOMPARE(valueOf<PropertySizeF>(made, "s"), QSizeF(2, 3));
        QCOMPARE(valueOf<PropertyPointF>(made, "p"), QPointF(1, -1));
        QCOMPARE(valueOf<PropertyColor>(made, "c"), QColor(Qt::red));
        QCOMPARE(valueOf<PropertyVector3D>(made, "v"), QVector3D(1, 2, 3));
        QCOMPARE(valueOf<PropertyInt>(made, "i"), 7);
        QCOMPARE(valueOf<PropertyUnsignedInt>(made, "u"), 4294967295u);
        QCOMPARE(valueOf<PropertyDouble>(made, "d"), 0.5);
        // The ranges the editors enforce.
        QCOMPARE(point.minimum().x(), std::numeric_limits<double>::lowest());
        // For int, min() is the most negative value. For double, min() is the smallest positive
        // normal number, hence lowest() in the line above.
        QCOMPARE(integer.minimum(), std::numeric_limits<int>::min());
        QCOMPARE(unsignedInt.maximum(), 4294967295u);
        // Still the bound given to the constructor; setting the default has not moved it.
        QCOMPARE(real.minimum(), -1.0);
    }

    void presetMembers()
    {
        // The first argument is the preset's type, which the error messages below quote; it does
        // not become the name or the label, and both stay empty.
        PropertyDescriptionPreset preset(QStringLiteral("color"), QStringLiteral("tip"));
        QVERIFY(preset.name().isEmpty());
        QVERIFY(preset.label().isEmpty());
        QCOMPARE(preset.toolTip(), QStringLiteral("tip"));

        preset.addMemberDescription(
            std::make_unique<PropertyDescriptionString>(QStringLiteral("hex"), QString(), QString()));
        QCOMPARE(preset.memberDescription(QStringLiteral("hex"))->name(), QStringLiteral("hex"));

        // A different class with the same name, which shows that the name alone decides what
        // counts as a duplicate.
        auto again = std::make_unique<PropertyDescriptionBool>(QStringLiteral("hex"), QString(), QString());
        try {
            // std::move only casts. The pointer stays filled because the call throws before taking
            // it; a parameter taken by value would have emptied it.
            preset.addMemberDescription(std::move(again));
            QFAIL("no error");
        } catch (const ErrorAlreadyExists& e) {
            QCOMPARE(e.message(), QStringLiteral("property 'hex' already exists in preset 'color'"));
        }
        QVERIFY(again); // still the caller's
        // The refused description was not added, so only the first "hex" remains.
        QCOMPARE(preset.memberDescriptions().size(), 1);

        try {
            preset.memberDescription(QStringLiteral("rgb"));
            QFAIL("no error");
        } catch (const ErrorDoesNotExist& e) {
            QCOMPARE(e.message(), QStringLiteral("property 'rgb' does not exist in preset 'color'"));
        }
    }

    // Calls accept through the base pointer, so the overload of visit that runs depends on the
    // object's real class and not on the pointer's.
    void acceptCallsTheOperationOfItsClass()
    {
        // Overrides the overloads for five classes. The one for bool is left to the base class,
        // whose version adds nothing to seen.
        struct Recorder : PropertyDescriptionVisitor
        {
            QStringList seen;
            void visit(PropertyDescriptionInt*) override { seen << QStringLiteral("int"); }
            void visit(PropertyDescriptionEnum*) override { seen << QStringLiteral("enum"); }
            void visit(PropertyDescriptionReference*) override { seen << QStringLiteral("reference"); }
            void visit(PropertyDescriptionPreset*) override { seen << QStringLiteral("preset"); }
            void visit(PropertyDescriptionSizeF*) override { seen << QStringLiteral("size"); }
        } recorder;
        PropertyDescriptionPreset preset(QStringLiteral("t"), QString());
        PropertyDescriptionReference reference(&preset, QStringLiteral("r"), QString(), QString());
        PropertyDescriptionInt integer(QStringLiteral("i"), QString(), QString());
        PropertyDescriptionEnum enumeration(QStringLiteral("e"), QString(), QString(), PropertyEnumElement());
        PropertyDescriptionSizeF size(QStringLiteral("s"), QString(), QString());
        PropertyDescriptionBool flag(QStringLiteral("b"), QString(), QString());
        // The list type is spelled out because the braces hold pointers to different classes, from
        // which no common type can be deduced. Six objects are visited but five entries are
        // expected, since flag leaves none.
        for (PropertyDescription* d :
             std::initializer_list<PropertyDescription*>{&integer, &enumeration, &reference, &preset, &size, &flag})
            d->accept(&recorder);
        QCOMPARE(recorder.seen,
                 QStringList({QStringLiteral("int"), QStringLiteral("enum"), QStringLiteral("reference"),
                              QStringLiteral("preset"), QStringLiteral("size")}));
        // The reference hands back the same preset description it was given, so that object has to
        // outlive it.
        QCOMPARE(reference.presetDescription(), &preset);
    }
};

// No GUI application is started; QColor and the vector types are plain values and work without
// one.
QTEST_GUILESS_MAIN(tst_Descriptions)
#include "tst_descriptions.moc"
