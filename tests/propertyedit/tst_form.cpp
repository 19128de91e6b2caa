/*
 * Tests the form that edits property structures: which rows it builds from descriptions, how it
 * binds one or several structures, and how a reference row moves between named presets and custom
 * settings. Before each test, init() sets up a project whose collection holds the presets
 * "Heading" and "Body", both shaped by the style description. The tests bind properties to
 * editors, drive them with key events or choosePreset(), then compare property values and the
 * texts on the undo stack. Chooser updates can arrive only after events are processed, so such
 * checks use QTRY_COMPARE or call processEvents() first.
 */
#include "fixture.h"

#include "core/error.h"
#include "properties/propertybool.h"
#include "properties/propertydescriptiondouble.h"
#include "properties/propertydescriptionfilename.h"
#include "properties/propertydescriptionint.h"
#include "properties/propertydescriptionunsignedint.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
#include "properties/propertydescriptionsizef.h"
#include "properties/propertydescriptionvisitor.h"
#include "properties/propertypreset.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertypresetcollectionlist.h"
#include "properties/propertyreference.h"
#include "properties/propertystring.h"
#include "propertyedit/propertyfilenameedit.h"
#include "propertyedit/propertynumberedits.h"
#include "propertyedit/propertyreferenceedit.h"
#include "propertyedit/propertystructedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Overrides the string overload alone. The other description kinds reach the base class's
// overloads, which must leave the list untouched for the visitor check in
// rowsForDescriptionsWithAnEditor() to pass.
class StringsOnly : public PropertyDescriptionVisitor
{
public:
    void visit(PropertyDescriptionString* d) override { seen.append(d->name()); }
    QStringList seen;
};

} // namespace

class tst_Form : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: styleRef and the collection are built on style.get(), and addPreset()
    // uses the fixture, the style and the collection.
    void init()
    {
        f = std::make_unique<EditFixture>();
        style = std::make_unique<PropertyDescriptionPreset>(QStringLiteral("style"), QString());
        style->addMemberDescription(
            std::make_unique<PropertyDescriptionString>(QStringLiteral("font"), QStringLiteral("Font"), QString()));
        style->addMemberDescription(
            std::make_unique<PropertyDescriptionBool>(QStringLiteral("bold"), QStringLiteral("Bold"), QString()));
        styleRef = std::make_unique<PropertyDescriptionReference>(style.get(), QStringLiteral("style"),
                                                                  QStringLiteral("Style"), QString());
        collection = new PropertyPresetCollection(f->project.get(), style.get());
        // The project's list receives the raw pointer and nothing in this class deletes it. Use
        // the member only while the fixture lives.
        f->project->presetCollections()->appendWithoutUndo(collection);
        heading = addPreset(QStringLiteral("Heading"), QStringLiteral("Serif"));
        body = addPreset(QStringLiteral("Body"), QStringLiteral("Sans"));
    }
    // Presets and fixture go first because their properties were made from raw pointers to the
    // descriptions. styleRef goes before style, which it refers to.
    void cleanup()
    {
        heading.reset();
        body.reset();
        f.reset();
        styleRef.reset();
        style.reset();
    }

    void rowsForDescriptionsWithAnEditor()
    {
        PropertyDescriptionSizeF size(QStringLiteral("size"), QStringLiteral("Size"), QString());
        QWidget parent;
        // The size description has no editor, so three descriptions give two rows and "name" lands
        // in grid row 1, not 2.
        PropertyStructEdit form(&parent, {&f->flag, &size, &f->name}, f->project.get());
        QCOMPARE(form.rowNames(), QStringList({"flag", "name"}));
        QCOMPARE(form.rowEditors().size(), 2);
        auto* grid = qobject_cast<QGridLayout*>(form.widget()->layout());
        QCOMPARE(grid->verticalSpacing(), 3);
        QCOMPARE(grid->columnStretch(0), 0);
        // With stretch 0 against 100, extra width goes to the editor column and the labels keep
        // their own width.
        QCOMPARE(grid->columnStretch(1), 100);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget())->text(), QStringLiteral("Flag"));
        QCOMPARE(grid->itemAtPosition(0, 1)->widget(), form.rowEditors().at(0)->widget());
        QCOMPARE(qobject_cast<QLabel*>(grid->itemAtPosition(1, 0)->widget())->text(), QStringLiteral("Name"));
        QCOMPARE(form.widget()->findChildren<QLabel*>().size(), 2); // none for the size
        QCOMPARE(form.widget()->parentWidget(), &parent);

        // Hiding a row hides its label and editor; the other row keeps its place.
        form.setPropertyVisible(QStringLiteral("flag"), false);
        // The parent is never shown, so isVisible() would be false for every widget here.
        // isHidden() tells an explicit hide apart from that.
        QVERIFY(form.rowLabels().at(0)->isHidden());
        QVERIFY(form.rowEditors().at(0)->widget()->isHidden());
        QVERIFY(!form.rowLabels().at(1)->isHidden());
        QCOMPARE(grid->itemAtPosition(1, 1)->widget(), form.rowEditors().at(1)->widget());
        // A name without a row must be accepted silently; an exception here would fail the test.
        form.setPropertyVisible(QStringLiteral("nothing"), false);
        form.setPropertyVisible(QStringLiteral("flag"), true);
        QVERIFY(!form.rowLabels().at(0)->isHidden());

        // Every kind with an editor gets its own; sizes and presets get no row.
        PropertyDescriptionInt count(QStringLiteral("count"), QStringLiteral("Count"), QString());
        PropertyDescriptionUnsignedInt limit(QStringLiteral("limit"), QStringLiteral("Limit"), QString());
        PropertyDescriptionDouble ratio(QStringLiteral("ratio"), QStringLiteral("Ratio"), QString());
        PropertyDescriptionFilename file(QStringLiteral("file"), QStringLiteral("File"), QString(),
                                         PropertyDescriptionFilename::File);
        // The preset and the size stand between kinds that have editors, so this also checks that
        // skipping them keeps the order of the rest: six descriptions, four rows.
        PropertyStructEdit kinds(&parent, {&count, style.get(), &limit, &size, &ratio, &file}, f->project.get());
        QCOMPARE(kinds.rowNames(), QStringList({"count", "limit", "ratio", "file"}));
        QVERIFY(dynamic_cast<PropertyIntEdit*>(kinds.editor(QStringLiteral("count"))));
        QVERIFY(dynamic_cast<PropertyUnsignedIntEdit*>(kinds.editor(QStringLiteral("limit"))));
        QVERIFY(dynamic_cast<PropertyDoubleEdit*>(kinds.editor(QStringLiteral("ratio"))));
        QVERIFY(dynamic_cast<PropertyFilenameEdit*>(kinds.editor(QStringLiteral("file"))));

        StringsOnly visitor;
        // The element type is spelled out because the pointers have different description types,
        // from which no common list type could be deduced.
        for (PropertyDescription* d : QList<PropertyDescription*>{&f->flag, &size, &f->name, &f->mode})
            d->accept(&visitor);
        QCOMPARE(visitor.seen, QStringList{"name"});
    }

    void bindingSeveralStructures()
    {
        QWidget parent;
        PropertyStructEdit form(&parent, f->descriptions(), f->project.get());
        QCOMPARE(form.rowNames(), QStringList({"name", "flag", "mode", "colour", "point", "vector"}));
        auto* lineEdit = qobject_cast<QLineEdit*>(form.editor(QStringLiteral("name"))->widget());
        // A form without structures has nothing to edit, so its editors start disabled.
        QVERIFY(!lineEdit->isEnabled());

        PropertyStructDynamic* a = f->makeStruct();
        PropertyStructDynamic* b = f->makeStruct();
        f->member<PropertyString>(a, "name")->setValueWithoutUndo(QStringLiteral("left"));
        f->member<PropertyString>(b, "name")->setValueWithoutUndo(QStringLiteral("right"));
        form.setStructs({a, b});
        // "left" and "right" differ, so the edit shows the placeholder instead of either value.
        QCOMPARE(lineEdit->placeholderText(), QStringLiteral("multiple values"));
        // Typing starts from an empty text, so one "x" replaces both values rather than extending
        // one of them. Both changes share a single undo entry, marked "(2x)".
        QTest::keyClicks(lineEdit, QStringLiteral("x"));
        QCOMPARE(f->member<PropertyString>(a, "name")->value(), QStringLiteral("x"));
        QCOMPARE(f->member<PropertyString>(b, "name")->value(), QStringLiteral("x"));
        QCOMPARE(f->undoTexts(), QStringList{"'Name' change (2x)"});

        // Binding replaces the earlier set: the flag editor holds only a's member afterwards, not
        // a's and b's.
        form.setStruct(a);
        QCOMPARE(form.editor(QStringLiteral("flag"))->properties(),
                 QList<Property*>{a->member(QStringLiteral("flag"))});
        // An empty list unbinds every row, which brings back the disabled state from before the
        // first binding.
        form.setStructs({});
        for (const auto& editor : form.rowEditors())
            QVERIFY(editor->properties().isEmpty());
        QVERIFY(!lineEdit->isEnabled());
    }

    // Rebinding goes row by row in description order and is not rolled back on failure. The
    // partial structure has only "flag": that row is rebound to two members, "name" throws, and
    // "name" and "mode" keep the single member from the full structure.
    void missingMemberLeavesTheFormPartlyRebound()
    {
        QWidget parent;
        PropertyStructEdit form(&parent, {&f->flag, &f->name, &f->mode}, f->project.get());
        PropertyStructDynamic* full = f->makeStruct();
        PropertyStructDynamic partial(f->project.get(), {&f->flag});
        form.setStruct(full);
        try {
            form.setStructs({full, &partial});
            QFAIL("no error");
        } catch (const ErrorDoesNotExist& e) {
            QCOMPARE(e.text(), QStringLiteral("requested undefined property 'name'"));
        }
        QCOMPARE(form.editor(QStringLiteral("flag"))->properties(),
                 QList<Property*>({full->member(QStringLiteral("flag")), partial.member(QStringLiteral("flag"))}));
        QCOMPARE(form.editor(QStringLiteral("name"))->properties(),
                 QList<Property*>{full->member(QStringLiteral("name"))});
        QCOMPARE(form.editor(QStringLiteral("mode"))->properties(),
                 QList<Property*>{full->member(QStringLiteral("mode"))});

        // A member of another kind than the row's.
        PropertyDescriptionBool nameAsBool(QStringLiteral("name"), QString(), QString());
        PropertyStructDynamic wrong(f->project.get(), {&f->flag, &nameAsBool});
        QVERIFY_THROWS_EXCEPTION(ErrorTypeConflict, form.setStruct(&wrong));
        // The local structures were declared after the form and are destroyed before it. Unbinding
        // first keeps the editors from holding members of destroyed structures.
        form.setStructs({});
    }

    void referenceToANamedPresetIsShownReadOnly()
    {
        QWidget parent;
        PropertyStructEdit form(&parent, {styleRef.get()}, f->project.get());
        QLabel* label = form.rowLabels().at(0);
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(label->contentsMargins(), QMargins(0, 5, 0, 0));
        // The cast is unchecked and relies on this row being built from styleRef.
        auto* edit = static_cast<PropertyReferenceEdit*>(form.editor(QStringLiteral("style")));
        QComboBox* chooser = edit->presetChooser();
        QCOMPARE(chooser->objectName(), QStringLiteral("PropertyReferenceEdit(style)"));
        // Preset names come in collection order with the custom entry last, so with two presets
        // index 2 means custom settings throughout these tests.
        QCOMPARE(items(chooser), QStringList({"Heading", "Body", "(custom settings)"}));
        QVERIFY(!chooser->isEnabled());
        // Index -1 is the blank chooser: nothing is bound yet, so there is no choice to show.
        QCOMPARE(chooser->currentIndex(), -1);

        auto [a, b] = twoReferences();
        a->setValueWithoutUndo(heading);
        b->setValueWithoutUndo(heading);
        edit->setProperties({a, b});
        QCOMPARE(chooser->currentText(), QStringLiteral("Heading"));
        QVERIFY(chooser->isEnabled());
        // The nested form shows the shared preset's data but is disabled, so a named preset can't
        // be changed through a reference to it.
        QVERIFY(!edit->presetForm()->widget()->isEnabled());
        QCOMPARE(fontEdit(edit)->text(), QStringLiteral("Serif"));
        QCOMPARE(f->stack()->count(), 0); // showing moved the chooser, applied nothing

        // Two different named presets: blank chooser, unbound form.
        b->setValueWithoutUndo(body);
        QTRY_COMPARE(chooser->currentIndex(), -1);
        QVERIFY(chooser->isEnabled());
        QVERIFY(!fontEdit(edit)->isEnabled());
        // Two different unnamed presets count as equal: custom settings, edited together.
        a->setValueWithoutUndo(QSharedPointer<PropertyPreset>::create(f->project.get(), style.get()));
        b->setValueWithoutUndo(QSharedPointer<PropertyPreset>::create(f->project.get(), style.get()));
        QTRY_COMPARE(chooser->currentIndex(), 2);
        QVERIFY(edit->presetForm()->widget()->isEnabled());
        // The font editor is bound to the font members of both unnamed presets, so one edit
        // reaches both.
        QCOMPARE(edit->presetForm()->editor(QStringLiteral("font"))->properties().size(), 2);
    }

    // Follows one pair of references from a named preset to custom settings, through an edit, back
    // to the named preset, and then through undo to the start.
    void customSettingsConversion()
    {
        QWidget parent;
        PropertyReferenceEdit edit(&parent, styleRef.get(), f->project.get());
        auto [a, b] = twoReferences();
        a->setValueWithoutUndo(heading);
        b->setValueWithoutUndo(heading);
        edit.setProperties({a, b});

        QComboBox* chooser = edit.presetChooser();
        chooser->setFocus();
        // End moves from index 0 to the last item, index 2. Converting both references makes one
        // undo entry.
        QTest::keyClick(chooser, Qt::Key_End); // "(custom settings)"
        QCOMPARE(f->undoTexts(), QStringList{"customize preset"});
        QSharedPointer<PropertyPreset> copyA = a->value();
        QSharedPointer<PropertyPreset> copyB = b->value();
        QVERIFY(!copyA->hasName());
        QVERIFY(!copyB->hasName());
        // Each reference gets its own copy. With a shared one, a later edit through one reference
        // would also change the other.
        QVERIFY(copyA != copyB);
        QVERIFY(copyA != heading);
        QCOMPARE(copyA->data()->typedMember<PropertyString>(QStringLiteral("font"))->value(), QStringLiteral("Serif"));
        QCOMPARE(heading->name(), QStringLiteral("Heading"));
        QCOMPARE(collection->presetNames(), QStringList({"Heading", "Body"}));

        // Lets the chooser and nested form catch up with the conversion before typing; the form
        // has to be bound to the copies and enabled by then.
        QCoreApplication::processEvents();
        QCOMPARE(chooser->currentIndex(), 2);
        QVERIFY(edit.presetForm()->widget()->isEnabled());
        // The key lands after the existing text, so "Serif" becomes "Serif!" in both copies while
        // the named preset keeps "Serif".
        QTest::keyClicks(fontEdit(&edit), QStringLiteral("!"));
        QCOMPARE(copyA->data()->typedMember<PropertyString>(QStringLiteral("font"))->value(), QStringLiteral("Serif!"));
        QCOMPARE(copyB->data()->typedMember<PropertyString>(QStringLiteral("font"))->value(), QStringLiteral("Serif!"));
        QCOMPARE(heading->data()->typedMember<PropertyString>(QStringLiteral("font"))->value(),
                 QStringLiteral("Serif"));
        QCOMPARE(f->undoTexts(), QStringList({"customize preset", "'Font' change (2x)"}));

        // Custom settings again: nothing to convert.
        edit.choosePreset(2);
        QCOMPARE(f->stack()->count(), 2);

        // A named preset for custom settings; undo brings the private presets back.
        QTest::keyClick(chooser, Qt::Key_Home);
        QCOMPARE(a->value(), heading);
        QCOMPARE(b->value(), heading);
        QCOMPARE(f->undoTexts().last(), QStringLiteral("'Style' change (2x)"));
        f->stack()->undo();
        // Undo restores the very same preset object, not a fresh copy, so the edit to "Serif!" is
        // still in it.
        QCOMPARE(a->value(), copyA);
        QCOMPARE(copyA->data()->typedMember<PropertyString>(QStringLiteral("font"))->value(), QStringLiteral("Serif!"));
        // These two steps take back the font edit and then the conversion, which returns the stack
        // to index 0.
        f->stack()->undo();
        f->stack()->undo();
        QCOMPARE(a->value(), heading);
        QCOMPARE(b->value(), heading);
        QTRY_COMPARE(chooser->currentText(), QStringLiteral("Heading"));
        QCOMPARE(f->stack()->index(), 0);
    }

    // The chooser keeps the items it was built with, so item indexes and collection positions
    // drift apart. A choice must therefore be resolved by name.
    void choicesFollowNamesWhenTheCollectionChanges()
    {
        QWidget parent;
        PropertyReferenceEdit edit(&parent, styleRef.get(), f->project.get());
        auto [a, b] = twoReferences();
        edit.setProperties({a});
        // The collection loses its first preset and gains another while the editor lives.
        collection->remove(QStringLiteral("Heading"), QStringLiteral("remove"));
        addPreset(QStringLiteral("Caption"), QStringLiteral("Mono"));
        QCOMPARE(items(edit.presetChooser()), QStringList({"Heading", "Body", "(custom settings)"}));
        // Drops what the removal recorded, so that the later check sees only entries made by the
        // chooser.
        f->stack()->clear();

        // The collection is now "Body", "Caption". Using item index 1 as a position would pick
        // "Caption"; going by the name finds "Body".
        edit.choosePreset(1); // "Body", now at position 0 of the collection
        QCOMPARE(a->value(), body);
        QTRY_COMPARE(edit.presetChooser()->currentIndex(), 1);
        edit.choosePreset(0); // "Heading" is gone: nothing happens, above all no conversion
        QCOMPARE(a->value(), body);
        QCOMPARE(f->undoTexts(), QStringList{"'Style' change"});

        // A preset added later is not among the items: blank chooser, its data still shown.
        a->setValueWithoutUndo(collection->preset(QStringLiteral("Caption")));
        QTRY_COMPARE(edit.presetChooser()->currentIndex(), -1);
        QCOMPARE(fontEdit(&edit)->text(), QStringLiteral("Mono"));
        // The structured binding always yields two names, and this test needs only the first.
        Q_UNUSED(b);
    }

    // No collection in the project belongs to the other description, so building its reference row
    // throws out of the form's constructor.
    void missingCollectionFailsTheForm()
    {
        PropertyDescriptionPreset other(QStringLiteral("other"), QString());
        PropertyDescriptionReference otherRef(&other, QStringLiteral("o"), QStringLiteral("O"), QString());
        QWidget parent;
        try {
            PropertyStructEdit form(&parent, {&f->name, &otherRef}, f->project.get());
            QFAIL("no error");
        } catch (const ErrorDoesNotExist&) {
        }
        // The "name" row comes before the failing one, so its widgets may already exist when the
        // exception is thrown. None of them may stay behind in the parent.
        QVERIFY(parent.findChildren<QWidget*>().isEmpty());
    }

private:
    // Fills in name and font before appending, all without undo, so tests start with an empty
    // stack. The returned pointer shares ownership with the collection's entry, which lets tests
    // compare presets by identity.
    QSharedPointer<PropertyPreset> addPreset(const QString& name, const QString& font)
    {
        auto preset = QSharedPointer<PropertyPreset>::create(f->project.get(), style.get());
        preset->nameProperty()->setValueWithoutUndo(name);
        preset->data()->typedMember<PropertyString>(QStringLiteral("font"))->setValueWithoutUndo(font);
        collection->appendWithoutUndo(preset.staticCast<Property>());
        return preset;
    }
    // Makes two separate structures, each with one reference. The fixture's list takes the
    // structures, so the returned members stay usable after this helper returns.
    std::pair<PropertyReference*, PropertyReference*> twoReferences()
    {
        auto* sa = new PropertyStructDynamic(f->project.get(), {styleRef.get()});
        auto* sb = new PropertyStructDynamic(f->project.get(), {styleRef.get()});
        f->structs.emplace_back(sa);
        f->structs.emplace_back(sb);
        return {sa->typedMember<PropertyReference>(QStringLiteral("style")),
                sb->typedMember<PropertyReference>(QStringLiteral("style"))};
    }
    static QStringList items(QComboBox* box)
    {
        QStringList result;
        for (int i = 0; i < box->count(); ++i)
            result.append(box->itemText(i));
        return result;
    }
    // Looks the editor up through the nested preset form on each call. The result is null if the
    // "font" row's widget is not a line edit.
    static QLineEdit* fontEdit(PropertyReferenceEdit* edit)
    {
        return qobject_cast<QLineEdit*>(edit->presetForm()->editor(QStringLiteral("font"))->widget());
    }

    // Default destruction runs in reverse order of declaration and would free both descriptions
    // before the fixture. The explicit resets in cleanup() set the order instead.
    std::unique_ptr<EditFixture> f;
    std::unique_ptr<PropertyDescriptionPreset> style;
    std::unique_ptr<PropertyDescriptionReference> styleRef;
    PropertyPresetCollection* collection = nullptr;
    // These handles keep the presets alive even after a test removes one from the collection.
    QSharedPointer<PropertyPreset> heading;
    QSharedPointer<PropertyPreset> body;
};

// Provides main() with an application object and runs the private slots, calling init() and
// cleanup() around each test. The moc include below is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(tst_Form)
#include "tst_form.moc"
