/*
 * Checks what ClonePropertyVisitor::clone makes of leaves, structs, lists, presets and references,
 * and what it leaves on the undo stack. The tests build a source in a fresh project, clone it,
 * compare the copy with the source and then read the recorded commands. Values and list items are
 * set up through WithoutUndo calls, so the counts show the clone's own work. Sources that cannot
 * be cloned must throw Error without leaving commands that point at deleted copies. Sources and
 * copies are locals of a test, so they are gone before cleanup destroys their project.
 */
#include "core/changemanager.h"
#include "core/error.h"
#include "properties/clonepropertyvisitor.h"
#include "properties/gproject.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "properties/propertybytearray.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
#include "properties/propertydescriptionstring.h"
#include "properties/propertyenum.h"
#include "properties/propertyint.h"
#include "properties/propertylistt.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertypresetcollectionlist.h"
#include "properties/propertyreference.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"
#include "properties/propertystructstatic.h"

#include <QTest>
#include <typeinfo>

namespace {

// A struct with a member declared in the class, the kind that clone refuses. Placed below a
// dynamic struct, it makes the clone fail partway through.
class Fixed : public PropertyStructStatic
{
public:
    explicit Fixed(GProject* project)
        : PropertyStructStatic(project)
        , number(project, 3)
    {
        // Has to run in the body: only here is number constructed, so the base constructor could
        // not adopt it.
        adoptDeclaredMembers(Fixed::schema());
    }
    static const PropertyStructSchema* schema()
    {
        // Built on the first call and shared by all instances, so the returned pointer stays valid
        // after any single Fixed is gone.
        static const PropertyStructSchema s(nullptr, {field(&Fixed::number, QStringLiteral("number"))});
        return &s;
    }
    const PropertyStructSchema* schemaVirtual() const override { return schema(); }

    PropertyInt number;
};

// Adds nothing but a type of its own, so that a test can see whether the clone keeps the subclass.
class Named : public PropertyStructDynamic
{
public:
    using PropertyStructDynamic::PropertyStructDynamic;
};

// Clones source and passes ownership of the copy to the caller. The cast also accepts subclasses
// of T, so tests that care about the exact class compare typeid as well. A copy of another class
// yields null.
template<class T>
std::unique_ptr<T> cloneOf(Property* source)
{
    Property* copy = ClonePropertyVisitor::clone(source);
    auto* typed = dynamic_cast<T*>(copy);
    // After a failed cast the returned pointer owns nothing, so the copy would leak without this
    // delete.
    if (!typed)
        delete copy;
    return std::unique_ptr<T>(typed);
}

} // namespace

class tst_Clone : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so the stack counts start
    // from zero.
    void init() { m_project = std::make_unique<GProject>(); }
    void cleanup()
    {
        // ChangeManager is a single instance that outlives the project, so it is reset by hand.
        // Doing that second also clears whatever the project's destruction may leave in it.
        m_project.reset();
        ChangeManager::instance()->reset();
    }

    void leaves()
    {
        PropertyBool off(m_project.get(), false);
        auto offCopy = cloneOf<PropertyBool>(&off);
        QVERIFY(offCopy);
        // A false value leaves no step at all, not even an empty one, while the 5 below gives one
        // step with one child.
        QCOMPARE(stack()->count(), 0);

        PropertyInt five(m_project.get(), 5);
        auto fiveCopy = cloneOf<PropertyInt>(&five);
        QCOMPARE(fiveCopy->value(), 5);
        QCOMPARE(fiveCopy->parent(), nullptr);
        QCOMPARE(fiveCopy->project(), m_project.get());
        QCOMPARE(stack()->count(), 1);
        QCOMPARE(stack()->command(0)->childCount(), 1);
        // The quotes are empty because a free-standing property has no member name; the struct
        // test gets 'a' here.
        QCOMPARE(stack()->command(0)->child(0)->text(), QStringLiteral("copy ''"));
    }

    void structCloneAndUndoRoundTrip()
    {
        Named source(m_project.get());
        source.addProperty(QStringLiteral("a"), std::make_unique<PropertyInt>(m_project.get(), 1));
        source.addProperty(QStringLiteral("b"), std::make_unique<PropertyInt>(m_project.get(), 0));
        auto copy = cloneOf<PropertyStructDynamic>(&source);
        QVERIFY(copy);
        QCOMPARE(typeid(*copy), typeid(PropertyStructDynamic));
        QCOMPARE(copy->memberNames(), QStringList({"a", "b"}));
        QCOMPARE(copy->typedMember<PropertyInt>(QStringLiteral("a"))->value(), 1);
        QCOMPARE(copy->member(QStringLiteral("a"))->parent(), copy.get());
        QCOMPARE(stack()->count(), 1);
        // Two members but one child command: "a" goes from 0 to 1, while "b" is 0 in a new copy
        // already and needs no change.
        QCOMPARE(stack()->command(0)->childCount(), 1);
        QCOMPARE(stack()->command(0)->child(0)->text(), QStringLiteral("copy 'a'"));

        // Undo sets the copied value back to 0 and does not remove the member, so the copy must
        // still be alive here.
        stack()->undo();
        QCOMPARE(copy->typedMember<PropertyInt>(QStringLiteral("a"))->value(), 0);
        stack()->redo();
        QCOMPARE(copy->typedMember<PropertyInt>(QStringLiteral("a"))->value(), 1);
    }

    void listMember()
    {
        PropertyStructDynamic source(m_project.get());
        // The struct owns the list; names is only a borrowed pointer for filling it.
        auto* names = source.addProperty(
            QStringLiteral("names"),
            std::make_unique<PropertyListT<PropertyString>>(m_project.get(), true, QStringLiteral("name")));
        for (const char* n : {"x", "", "y"})
            names->appendWithoutUndo(new PropertyString(m_project.get(), QString::fromLatin1(n)));
        auto copy = cloneOf<PropertyStructDynamic>(&source);
        auto* list = copy->typedMember<PropertyList>(QStringLiteral("names"));
        // The copy is a plain PropertyList, without the item type of the template, which is why
        // the items are cast below.
        QCOMPARE(typeid(*list), typeid(PropertyList));
        QCOMPARE(list->itemTag(), QStringLiteral("name"));
        QVERIFY(list->isSorted());
        QCOMPARE(list->count(), 3);
        QCOMPARE(static_cast<PropertyString*>(list->at(2))->value(), QStringLiteral("y"));
        QCOMPARE(list->at(0)->parent(), list);
        const QUndoCommand* step = stack()->command(0);
        // Three items give two commands, since the empty string equals what a new item holds. Both
        // commands carry the list's name.
        QCOMPARE(step->childCount(), 2);
        QCOMPARE(step->child(0)->text(), QStringLiteral("copy 'names'"));
        QCOMPARE(step->child(1)->text(), QStringLiteral("copy 'names'"));
    }

    void otherLeafKinds()
    {
        PropertyEnumElement first(QStringLiteral("First"), QStringLiteral("first"));
        PropertyDescriptionEnum description(QStringLiteral("e"), QString(), QString(), first);
        description.addElement(QStringLiteral("Second"), QStringLiteral("second"));
        PropertyEnum e(m_project.get(), &description);
        // Uses the element that is not the default, so a copy that lost its value would show up as
        // "first".
        e.setValueWithoutUndo(description.element(QStringLiteral("second")));
        auto enumCopy = cloneOf<PropertyEnum>(&e);
        QCOMPARE(enumCopy->value().name(), QStringLiteral("second"));
        // The description is shared, not copied, so it has to outlive both properties; declaring
        // it before them ensures that.
        QCOMPARE(enumCopy->description(), &description);

        PropertyByteArray bytes(m_project.get());
        bytes.setDataWithoutUndo("abc");
        bytes.setDataFileId(QStringLiteral("side"));
        auto bytesCopy = cloneOf<PropertyByteArray>(&bytes);
        QCOMPARE(bytesCopy->data(), QByteArray("abc"));
        // The bytes are copied but the file id is not, so source and copy do not claim the same
        // side file.
        QVERIFY(bytesCopy->dataFileId().isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("project") << "project"
                                 << "cloning complete Projects is not allowed";
        QTest::newRow("collection") << "collection"
                                    << "cloning PropertyPresetCollections is not allowed";
        QTest::newRow("static struct below") << "static"
                                             << "cloning a PropertyStructStatic is not supported";
    }
    void refusals()
    {
        // Source objects for all rows are built each time, and kind only picks one; any kind other
        // than the two named selects the holder.
        QFETCH(QString, kind);
        QFETCH(QString, message);
        PropertyDescriptionPreset color(QStringLiteral("color"), QString());
        PropertyPresetCollection collection(m_project.get(), &color);
        PropertyStructDynamic holder(m_project.get());
        // Must come before "fixed" and must not be 0: a zero would record nothing, and the
        // rollback would go untested.
        holder.addProperty(QStringLiteral("n"), std::make_unique<PropertyInt>(m_project.get(), 7));
        holder.addProperty(QStringLiteral("fixed"), std::make_unique<Fixed>(m_project.get()));
        Property* source = kind == QLatin1String("project") ? static_cast<Property*>(m_project.get())
            : kind == QLatin1String("collection")           ? static_cast<Property*>(&collection)
                                                            : static_cast<Property*>(&holder);
        try {
            // The delete matters only if clone wrongly succeeds; it then frees the copy before
            // QFAIL reports.
            delete ClonePropertyVisitor::clone(source);
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
        }
        // The copy of "n" was recorded before the failure; nothing of it may remain.
        QCOMPARE(stack()->count(), 0);
        QCOMPARE(stack()->index(), 0);
    }

    void failureInsideAnOpenMacroLeavesAUsableStack()
    {
        PropertyStructDynamic holder(m_project.get());
        holder.addProperty(QStringLiteral("n"), std::make_unique<PropertyInt>(m_project.get(), 7));
        holder.addProperty(QStringLiteral("fixed"), std::make_unique<Fixed>(m_project.get()));
        {
            // The inner block matters: the guard closes the macro when it goes out of scope, and
            // the stack is read only after that.
            GUndoMacroGuard guard(stack(), QStringLiteral("customize"), true);
            QVERIFY_THROWS_EXCEPTION(Error, delete ClonePropertyVisitor::clone(&holder));
        }
        // Unlike a failure outside a macro, this one leaves a step, the surrounding "customize"
        // macro.
        QCOMPARE(stack()->count(), 1);
        // Undo and redo reach only copies that the step itself keeps alive.
        stack()->undo();
        // A command that still pointed at a deleted copy would touch freed memory in one of these
        // passes. The clear then destroys the commands while the project still exists.
        stack()->redo();
        stack()->undo();
        stack()->clear();
    }

    void references()
    {
        PropertyDescriptionPreset color(QStringLiteral("color"), QString());
        color.addMemberDescription(
            std::make_unique<PropertyDescriptionString>(QStringLiteral("hex"), QString(), QString()));
        PropertyDescriptionReference colorRef(&color, QStringLiteral("colour"), QString(), QString());

        // A private preset is copied, data and type included.
        PropertyReference own(m_project.get(), &colorRef);
        // A new reference already holds an unnamed preset of its own, so value() can be used
        // without setting one.
        own.value()
            ->data()
            ->typedMember<PropertyString>(QStringLiteral("hex"))
            ->setValueWithoutUndo(QStringLiteral("#fff"));
        auto ownCopy = cloneOf<PropertyReference>(&own);
        // Different pointers show a real copy of the preset, while its description stays the same
        // object.
        QVERIFY(ownCopy->value() != own.value());
        QVERIFY(!ownCopy->value()->hasName());
        QCOMPARE(ownCopy->value()->description(), &color);
        QCOMPARE(ownCopy->value()->data()->typedMember<PropertyString>(QStringLiteral("hex"))->value(),
                 QStringLiteral("#fff"));

        // A named preset is shared, but only through the project's collection.
        PropertyReference shared(m_project.get(), &colorRef);
        auto red = QSharedPointer<PropertyPreset>::create(m_project.get(), &color);
        red->nameProperty()->setValueWithoutUndo(QStringLiteral("red"));
        shared.setValueWithoutUndo(red);
        // The preset has a name but is in no collection yet, so the lookup fails. The same source
        // clones once the collection is registered and holds the preset.
        QVERIFY_THROWS_EXCEPTION(ErrorDoesNotExist, delete ClonePropertyVisitor::clone(&shared));
        auto* collection = new PropertyPresetCollection(m_project.get(), &color);
        m_project->presetCollections()->appendWithoutUndo(collection);
        collection->appendWithoutUndo(red);
        auto sharedCopy = cloneOf<PropertyReference>(&shared);
        // Compares the pointers: the copy refers to the very same preset, not to an equal one.
        QCOMPARE(sharedCopy->value(), red);
    }

private:
    // The project owns the stack, so the pointer is valid only between init and cleanup.
    GUndoStack* stack() const { return m_project->undoStack(); }

    std::unique_ptr<GProject> m_project;
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Clone)
#include "tst_clone.moc"
