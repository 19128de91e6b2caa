/*
 * Checks structs with members fixed in code, structs built at run time from names or descriptions,
 * and the project, which is the root struct. Shape and Box are small static structs whose schemas
 * chain from derived to base class; makeStruct() and walk() build and list dynamic ones. The tests
 * cover member order and lookup, equality, what the constructors refuse, the rule of one preset
 * collection per type, and which visitor operation a container reaches.
 */
#include "core/changemanager.h"
#include "core/error.h"
#include "properties/gproject.h"
#include "properties/gundostack.h"
#include "properties/propertybytearray.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertydescriptionint.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionstring.h"
#include "properties/propertyenum.h"
#include "properties/propertyint.h"
#include "properties/propertylist.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertypresetcollectionlist.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"
#include "properties/propertystructstatic.h"
#include "properties/propertyvisitordefault.h"

#include "properties/items.h"

#include <QTest>

namespace {

// Static structs the way the model declares them: a base class and a derived one.
class Shape : public PropertyStructStatic
{
public:
    explicit Shape(GProject* project)
        : PropertyStructStatic(project)
        , name(project, QStringLiteral("shape"))
        , size(project, 1)
    {
        // Called in the constructor body, when name and size exist. It passes the schema of its
        // own class, because the members of a derived class are not constructed yet at this point;
        // Box makes the same call for its own.
        adoptDeclaredMembers(Shape::schema());
    }
    static const PropertyStructSchema* schema()
    {
        // Built on the first call and then shared by all Shape objects. Fields are given as
        // pointers to members, so the schema describes the class and not one object. The null
        // pointer says there is no base schema, and the order of the fields is the order of the
        // member names.
        static const PropertyStructSchema s(
            nullptr, {field(&Shape::name, QStringLiteral("name")), field(&Shape::size, QStringLiteral("size"))});
        return &s;
    }
    // Gives the schema of the object's real class to code that knows only the base. A derived
    // class that declares fields must override it, or its own fields would not be found.
    const PropertyStructSchema* schemaVirtual() const override { return schema(); }

    PropertyString name;
    PropertyInt size;
};

// Declares "name" a second time, through label. Shape::name remains a member beside it, so the
// struct lists the name twice while lookup by name has to choose one.
class Box : public Shape
{
public:
    explicit Box(GProject* project)
        : Shape(project)
        , depth(project, 2)
        , label(project, QStringLiteral("box"))
    {
        adoptDeclaredMembers(Box::schema());
    }
    static const PropertyStructSchema* schema()
    {
        // The base schema comes first, so the inherited fields precede depth and label when
        // members are listed.
        static const PropertyStructSchema s(Shape::schema(),
                                            {field(&Box::depth, QStringLiteral("depth"), PropertyFieldFlag::Transient),
                                             field(&Box::label, QStringLiteral("name"))});
        return &s;
    }
    const PropertyStructSchema* schemaVirtual() const override { return schema(); }

    PropertyInt depth;
    PropertyString label;
};

// Differs from PropertyStructDynamic in nothing but its class, to show that equality also compares
// types.
class OtherStruct : public PropertyStructDynamic
{
public:
    using PropertyStructDynamic::PropertyStructDynamic;
};

// Makes one int member for each name, in the order given and with the same value, so that two
// structs differ only in what a test varies. A repeated name would throw.
std::unique_ptr<PropertyStructDynamic> makeStruct(GProject* project, const QStringList& names, int value = 0)
{
    auto s = std::make_unique<PropertyStructDynamic>(project);
    for (const QString& n : names)
        s->addProperty(n, std::make_unique<PropertyInt>(project, value));
    return s;
}

// Lists the names as forEachMember() visits them, to be compared with memberNames().
QStringList walk(const PropertyStruct& s)
{
    QStringList names;
    s.forEachMember([&](const QString& name, Property*) { names << name; });
    return names;
}

} // namespace

class tst_Structs : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_project = std::make_unique<GProject>(); }
    void cleanup()
    {
        m_project.reset();
        ChangeManager::instance()->reset();
    }

    void dynamicMemberOrder()
    {
        // Declared outside the block, because the items write their names into it when the struct
        // is destroyed at the block's end.
        QStringList destroyed;
        {
            PropertyStructDynamic s(m_project.get());
            for (const char* n : {"b", "a", "c"}) {
                const QString name = QString::fromLatin1(n);
                Property* m = s.addProperty(name, std::make_unique<TrackedItem>(m_project.get(), name, &destroyed));
                QCOMPARE(m->parent(), &s);
            }
            QCOMPARE(s.memberNames(), QStringList({"b", "a", "c"}));
            QCOMPARE(walk(s), QStringList({"b", "a", "c"}));
            QCOMPARE(s.member(QStringLiteral("x")), nullptr);
        }
        // Listing follows the order of adding, b, a, c, but destruction runs by name: a, b, c.
        QCOMPARE(destroyed, QStringList({"a", "b", "c"}));
    }

    void addingAnExistingNameIsRefused()
    {
        auto s = makeStruct(m_project.get(), {"a"});
        auto again = std::make_unique<PropertyInt>(m_project.get(), 5);
        try {
            s->addProperty(QStringLiteral("a"), std::move(again));
            QFAIL("no error");
        } catch (const ErrorAlreadyExists& e) {
            // The message holds the class name as typeid gives it under the Itanium C++ ABI, where
            // the length comes first: PropertyStructDynamic has 21 letters.
            QCOMPARE(e.message(), QStringLiteral("property 'a' already exists in struct '21PropertyStructDynamic'"));
        }
        // std::move alone moves nothing. The pointer is still set because addProperty() checks the
        // name before it takes the property out; a caller can go on using the refused one.
        QVERIFY(again);
        QCOMPARE(again->parent(), nullptr);
        QCOMPARE(s->memberNames(), QStringList{"a"});
    }

    // A visitor may add members during the walk. The names are fixed at the start, so "late"
    // enters the struct but is not visited, and adding it does not disturb the walk.
    void walkRunsOverTheNamesAtItsStart()
    {
        auto s = makeStruct(m_project.get(), {"a"});
        QStringList seen;
        s->forEachMember([&](const QString& name, Property*) {
            seen << name;
            if (name == QLatin1String("a"))
                s->addProperty(QStringLiteral("late"), std::make_unique<PropertyInt>(m_project.get()));
        });
        QCOMPARE(seen, QStringList{"a"});
        PropertyStructDynamic empty(m_project.get());
        QVERIFY(walk(empty).isEmpty());
    }

    void valueEquality()
    {
        auto a = makeStruct(m_project.get(), {"x", "y"}, 1);
        auto same = makeStruct(m_project.get(), {"x", "y"}, 1);
        auto renamed = makeStruct(m_project.get(), {"x", "z"}, 1);
        auto differs = makeStruct(m_project.get(), {"x", "y"}, 2);
        // Same names and same values as a, so only its class can make the comparison below fail.
        OtherStruct other(m_project.get());
        other.addProperty(QStringLiteral("x"), std::make_unique<PropertyInt>(m_project.get(), 1));
        other.addProperty(QStringLiteral("y"), std::make_unique<PropertyInt>(m_project.get(), 1));
        QVERIFY(a->valueEquals(*same));
        QVERIFY(!a->valueEquals(*renamed));
        QVERIFY(!a->valueEquals(*differs));
        QVERIFY(!a->valueEquals(other));
        QVERIFY(!a->valueEquals(PropertyInt(m_project.get(), 1)));
        QVERIFY(!a->valueEquals(PropertyList(m_project.get(), false, QStringLiteral("x"))));
        a->addProperty(QStringLiteral("bytes"), std::make_unique<PropertyByteArray>(m_project.get()));
        // The byte array cannot be compared, and one such member makes the whole struct unequal,
        // even to itself.
        QVERIFY(!a->valueEquals(*a));
    }

    void staticSchema()
    {
        Box box(m_project.get());
        Box second(m_project.get());
        // The same pointer, not just equal content: there is one schema per class.
        QCOMPARE(box.schema(), second.schema());
        QCOMPARE(box.memberNames(), QStringList({"name", "size", "depth", "name"}));
        QCOMPARE(walk(box), QStringList({"name", "size", "depth", "name"}));
        // A name declared again by the derived class finds the derived member.
        QCOMPARE(box.member(QStringLiteral("name")), &box.label);
        QCOMPARE(box.member(QStringLiteral("size")), &box.size);
        QCOMPARE(box.member(QStringLiteral("none")), nullptr);
        // An inherited member also has the whole object as its parent, although the Shape
        // constructor adopted it.
        QCOMPARE(box.size.parent(), &box);
        QCOMPARE(box.depth.parent(), &box);
        // declaredFields() holds only the fields the class adds itself, so index 0 is depth and
        // not the inherited name.
        QVERIFY(Box::schema()->declaredFields()[0].flags.testFlag(PropertyFieldFlag::Transient));
        QCOMPARE(box.defaultPrototype(), nullptr);
        Shape shape(m_project.get());
        Shape otherShape(m_project.get());
        QVERIFY(shape.valueEquals(otherShape));
        otherShape.size.setValueWithoutUndo(9);
        QVERIFY(!shape.valueEquals(otherShape));
        // A Box is a Shape, but equality asks for the same class and not merely for a common base.
        QVERIFY(!shape.valueEquals(box));
    }

    void factory()
    {
        // Declared before the struct and so destroyed after it; the created members keep a pointer
        // to their description, as checked for the enum below.
        PropertyDescriptionInt limited(QStringLiteral("b"), QString(), QString(), 5, 10);
        PropertyEnumElement second(QStringLiteral("Second"), QStringLiteral("second"));
        second.number = 2;
        PropertyDescriptionEnum enumeration(QStringLiteral("a"), QString(), QString(), second);
        PropertyStructDynamic s(m_project.get(), {&limited, &enumeration});
        QCOMPARE(s.memberNames(), QStringList({"b", "a"}));
        // A new int starts at 0 even where the description gives 5 and 10, so code that builds a
        // struct cannot rely on the value being within the limits.
        QCOMPARE(s.typedMember<PropertyInt>(QStringLiteral("b"))->value(), 0); // not clamped
        // The enum starts with the element passed to its description as the last argument, number
        // included.
        auto* e = s.typedMember<PropertyEnum>(QStringLiteral("a"));
        QCOMPARE(e->value().number, 2);
        QCOMPARE(e->value().name(), QStringLiteral("second"));
        QCOMPARE(e->description(), &enumeration);
        QCOMPARE(e->project(), m_project.get());
        QVERIFY(PropertyStructDynamic(m_project.get(), {}).memberNames().isEmpty());
        // typedMember() throws in both cases, with separate errors for a member of another type
        // and for a missing one. member() returns a null pointer for a missing name.
        QVERIFY_THROWS_EXCEPTION(ErrorTypeConflict, s.typedMember<PropertyString>(QStringLiteral("b")));
        QVERIFY_THROWS_EXCEPTION(ErrorDoesNotExist, s.typedMember<PropertyString>(QStringLiteral("none")));
    }

    void factoryRefusals()
    {
        PropertyDescriptionString first(QStringLiteral("name"), QString(), QString());
        PropertyDescriptionString repeated(QStringLiteral("name"), QString(), QString());
        PropertyDescriptionPreset preset(QStringLiteral("color"), QString());
        // The constructor adds one member per description, so a repeated name fails there just as
        // it does in addProperty().
        QVERIFY_THROWS_EXCEPTION(ErrorAlreadyExists, PropertyStructDynamic(m_project.get(), {&first, &repeated}));
        try {
            // The first description is valid, so the error comes from the preset. A struct can
            // hold a preset only through a reference.
            PropertyStructDynamic(m_project.get(), {&first, &preset});
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("PropertyStruct may not contain a preset property"));
            QCOMPARE(e.lineNumber(), -1);
        }
    }

    void projectRoot()
    {
        QCOMPARE(m_project->memberNames(), QStringList{"preset_collections"});
        // The project is the root and names itself as its project.
        QCOMPARE(m_project->project(), m_project.get());
        QVERIFY(m_project->presetCollections()->isEmpty());
        QCOMPARE(m_project->presetCollections()->itemTag(), QStringLiteral("item"));

        PropertyDescriptionString title(QStringLiteral("title"), QString(), QString());
        // Described members come first and the built-in preset_collections last, so a described
        // member of that name collides with the built-in one.
        GProject described({&title});
        QCOMPARE(described.memberNames(), QStringList({"title", "preset_collections"}));

        PropertyDescriptionString clash(QStringLiteral("preset_collections"), QString(), QString());
        try {
            GProject broken({&clash});
            QFAIL("no error");
        } catch (const ErrorAlreadyExists& e) {
            // Only the beginning is compared, as the rest depends on how the class name is
            // spelled.
            QVERIFY(e.message().startsWith(QStringLiteral("property 'preset_collections' already exists in struct '")));
        }

        try {
            m_project->presetCollection(QStringLiteral("color"));
            QFAIL("no error");
        } catch (const ErrorDoesNotExist& e) {
            QCOMPARE(e.message(), QStringLiteral("preset collection of type 'color' does not exist"));
        }
    }

    void oneCollectionPerType()
    {
        PropertyDescriptionPreset color(QStringLiteral("color"), QString());
        PropertyPresetCollectionList* list = m_project->presetCollections();

        auto* emptyOne = new PropertyPresetCollection(m_project.get(), &color);
        list->appendWithoutUndo(emptyOne);
        // The tag is derived from the preset type, color giving color_list, while itemTag() still
        // gives the general "item".
        QCOMPARE(list->itemTagFor(emptyOne), QStringLiteral("color_list"));
        QCOMPARE(m_project->presetCollection(QStringLiteral("color")), emptyOne);

        // The same object again is refused.
        QVERIFY_THROWS_EXCEPTION(ErrorAlreadyExists, list->appendWithoutUndo(emptyOne));

        // An empty collection of the type gives way to the new one.
        auto* filled = new PropertyPresetCollection(m_project.get(), &color);
        // The list lets go of emptyOne here, so that pointer must not be used any more. The count
        // stays at 1, since this is a replacement.
        list->appendWithoutUndo(filled);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->at(0), filled);

        auto preset = new PropertyPreset(m_project.get(), &color);
        preset->nameProperty()->setValueWithoutUndo(QStringLiteral("red"));
        filled->appendWithoutUndo(preset);

        // Empty itself, yet refused: what counts is that the collection already in the list has a
        // preset, which a replacement would lose. The unique_ptr still owns it after the error.
        auto third = std::make_unique<PropertyPresetCollection>(m_project.get(), &color);
        try {
            list->append(third.get(), QStringLiteral("add"));
            QFAIL("no error");
        } catch (const ErrorAlreadyExists& e) {
            QCOMPARE(e.message(), QStringLiteral("preset collection of type 'color' already exists"));
        }
        QCOMPARE(list->count(), 1);
        // The direct appends record nothing, and neither does the refused undoable one.
        QCOMPARE(m_project->undoStack()->count(), 0);

        PropertyDescriptionPreset size(QStringLiteral("size"), QString());
        list->append(new PropertyPresetCollection(m_project.get(), &size), QStringLiteral("add"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(m_project->undoStack()->count(), 1);
        // Lives on the stack, so the list must refuse it before taking ownership.
        PropertyInt foreign(m_project.get());
        QVERIFY_THROWS_EXCEPTION(ErrorTypeConflict, list->appendWithoutUndo(static_cast<Property*>(&foreign)));
    }

    void eachContainerReachesItsOperation()
    {
        // Notes which overload each container calls and then passes on to the default visitor. The
        // using declaration is needed because declaring some visit() overloads hides the inherited
        // ones.
        struct Recorder : PropertyVisitorDefault
        {
            QStringList seen;
            using PropertyVisitorDefault::visit;
            void visit(PropertyStruct* s) override
            {
                seen << QStringLiteral("struct");
                PropertyVisitorDefault::visit(s);
            }
            void visit(GProject* p) override
            {
                seen << QStringLiteral("project");
                // The default goes on into the project's members. Without this call the walk would
                // end here and "list" would be missing from the result.
                PropertyVisitorDefault::visit(p);
            }
            void visit(PropertyList* l) override
            {
                seen << QStringLiteral("list");
                PropertyVisitorDefault::visit(l);
            }
        } recorder;
        Box box(m_project.get());
        box.accept(&recorder);
        makeStruct(m_project.get(), {"a"})->accept(&recorder);
        m_project->accept(&recorder);
        // Static and dynamic structs share one operation. The project has its own and is not
        // reported as a struct as well; the list is its preset_collections member, which arrives
        // as a plain PropertyList.
        QCOMPARE(recorder.seen, QStringList({"struct", "struct", "project", "list"}));
    }

private:
    std::unique_ptr<GProject> m_project;
};

QTEST_GUILESS_MAIN(tst_Structs)
#include "tst_structs.moc"
