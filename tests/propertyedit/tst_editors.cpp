/*
 * Drives the property editors with key presses, mouse clicks and scripted dialogs, then compares
 * what the widget shows, what the bound properties hold and what the undo stack recorded. A
 * typical test creates an EditFixture, binds properties with setProperties and changes values
 * through the widget or directly on the property. Binding shows the state at once, but later
 * changes reach the widget through a queued refresh, so tests run the event loop before they look
 * at it. A table of cases checks comparison and undo steps for the value types without a widget,
 * and further tables cover slider layouts, file dialogs and text colours.
 */
#include "fixture.h"

#include "core/error.h"
#include "properties/propertybool.h"
#include "properties/propertycolor.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
#include "properties/propertydouble.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertyint.h"
#include "properties/propertypointf.h"
#include "properties/propertypreset.h"
#include "properties/propertyreference.h"
#include "properties/propertystring.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyvector3d.h"
#include "propertyedit/intsliderlayout.h"
#include "propertyedit/propertybooledit.h"
#include "propertyedit/propertycoloredit.h"
#include "propertyedit/propertyenumedit.h"
#include "propertyedit/propertyfilenameedit.h"
#include "propertyedit/propertynumberedits.h"
#include "propertyedit/propertypointfedit.h"
#include "propertyedit/propertystringedit.h"
#include "propertyedit/propertyvector3dedit.h"
#include "core/gsettings.h"
#include "properties/propertydescriptiondouble.h"
#include "properties/propertydescriptionfilename.h"
#include "properties/propertydescriptionint.h"
#include "properties/propertydescriptionunsignedint.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gdoubleedit.h"
#include "widgets/gimagebutton.h"
#include "widgets/gintedit.h"
#include "widgets/gsimplefilepathedit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

namespace {

/// A typed editor without a widget that records which state it showed.
template<class P, class T>
class ProbeEdit : public PropertyEditT<P, T>
{
public:
    // A caller can pass a log of its own, which then stays readable after the editor is destroyed.
    // It must outlive the editor. Without one the entries go into the editor's own list.
    ProbeEdit(PropertyDescription* description, GProject* project, QStringList* log = nullptr)
        : PropertyEditT<P, T>(description, project)
        , m_log(log ? log : &m_ownLog)
    {
    }
    QWidget* widget() const override { return nullptr; }
    // The tests compare these three words literally, so a change here has to be made there too.
    void showNoValue() override { m_log->append(QStringLiteral("none")); }
    void showMultipleValues() override { m_log->append(QStringLiteral("multiple")); }
    void showValue() override { m_log->append(QStringLiteral("value")); }

    QStringList& log() { return *m_log; }

private:
    QStringList m_ownLog;
    QStringList* m_log;
};

/// Binds properties holding `values`, checks the mixed-state test, applies `newValue` and
/// checks the undo stack: no step for no change, one plain command for one, one bulk
/// macro with the count for several.
template<class P, class T, class Make>
void checkApply(EditFixture& f, Make make, const QList<T>& values, const T& newValue, bool equal, int changed)
{
    // The properties are owned here and declared before the editor, so the editor is destroyed
    // first when the function ends.
    std::vector<std::unique_ptr<P>> properties;
    QList<Property*> list;
    for (const T& v : values) {
        properties.push_back(make(f.project.get(), v));
        list.append(properties.back().get());
    }
    ProbeEdit<P, T> edit(&f.name, f.project.get());
    edit.setProperties(list);
    QCOMPARE(edit.allValuesEqual(), equal);
    // setProperties shows the state without waiting for the event loop, so the entry is already in
    // the log.
    QCOMPARE(edit.log().last(), equal ? QStringLiteral("value") : QStringLiteral("multiple"));

    // The old values are read from the properties, not taken from the argument, because make may
    // turn an entry into something else. In the preset case a null entry becomes a reference with
    // a preset of its own.
    QList<T> before;
    for (const auto& p : properties)
        before.append(p->value());
    edit.apply(newValue);
    if (changed == 0) {
        QCOMPARE(f.stack()->count(), 0);
        return;
    }
    QCOMPARE(f.stack()->count(), 1);
    // The number of properties that really change decides the form of the step, not the number
    // bound. Three bound texts of which one differs give a plain command without children. Two
    // differing ones give a macro with the suffix (2x) and 2 + 2 = 4 children.
    if (changed == 1) {
        QCOMPARE(f.stack()->text(0), QStringLiteral("'Name' change"));
        QCOMPARE(f.childCount(0), 0);
    } else {
        QCOMPARE(f.stack()->text(0), QStringLiteral("'Name' change (%1x)").arg(changed));
        QCOMPARE(f.childCount(0), changed + 2); // the bulk brackets and one command per property
    }
    // NaN is unequal to itself, so the second condition holds just for a NaN target, which the
    // equality test could not confirm.
    for (const auto& p : properties)
        QVERIFY(PropertyEditEquality<T>::equal(p->value(), newValue) || newValue != newValue);
    // The change was recorded as one step, so a single undo has to bring back the whole selection.
    f.stack()->undo();
    for (size_t i = 0; i < properties.size(); ++i) {
        const T now = properties[i]->value();
        QVERIFY(PropertyEditEquality<T>::equal(now, before[qsizetype(i)])
                || before[qsizetype(i)] != before[qsizetype(i)]);
    }
}

// Makes the factory for property types that can be constructed from a project and a value. Enums
// and references need a description instead, so their cases pass a lambda of their own to
// checkApply.
template<class P>
auto plain()
{
    return [](GProject* project, const typename P::ValueType& v) { return std::make_unique<P>(project, v); };
}

// Plays the user in a colour dialog: it sets the given colours one after the other and then closes
// the dialog with the given result. The constructor installs the object and keeps the answerer
// that was there before, and the destructor puts that one back. Nested pickers therefore have to
// be destroyed in the reverse order of their creation, which block scopes ensure.
class ColorPicker : public DialogAnswerer
{
public:
    ColorPicker(QList<QColor> picks, int result)
        : m_picks(std::move(picks))
        , m_result(result)
        , m_previous(install(this))
    {
    }
    ~ColorPicker() override { install(m_previous); }
    void answerMessageBox(QMessageBox&) override { }
    QStringList answerFileDialog(const FileDialogRequest&) override { return {}; }
    int answerDialog(QDialog& dialog) override
    {
        auto* colors = qobject_cast<QColorDialog*>(&dialog);
        // With no picks the loop does nothing and the dialog closes untouched. One case uses this
        // to show that merely opening the dialog records no step.
        for (const QColor& c : std::as_const(m_picks)) {
            colors->setCurrentColor(c);
            QCoreApplication::processEvents(); // the editor's refresh runs while the dialog is open
        }
        return m_result;
    }

private:
    QList<QColor> m_picks;
    int m_result;
    DialogAnswerer* m_previous;
};

} // namespace

using Case = std::function<void(EditFixture&)>;
// Makes the function type known to Qt's meta-type system, which a column of test data needs. A row
// can then carry a whole test body, so one table covers property types that share no common value
// type.
Q_DECLARE_METATYPE(Case)

class tst_Editors : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot after each test function and each data row. The shared change
    // manager is thus reset even where a test creates no EditFixture, as in sliderLayout.
    void cleanup() { ChangeManager::instance()->reset(); }

    void equalityAndApply_data()
    {
        QTest::addColumn<Case>("run");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The last two arguments of checkApply are whether the starting values count as equal and
        // how many properties the new value changes. Here "a" occurs twice and becomes "b", so the
        // answer is 2.
        QTest::newRow("texts: two of three differ") << Case([](EditFixture& f) {
            checkApply<PropertyString, QString>(f, plain<PropertyString>(), {"a", "b", "a"}, QStringLiteral("b"), false,
                                                2);
        });
        QTest::newRow("one text, same value: no step") << Case([](EditFixture& f) {
            checkApply<PropertyString, QString>(f, plain<PropertyString>(), {"x"}, QStringLiteral("x"), true, 0);
        });
        QTest::newRow("bools: one of three differs") << Case([](EditFixture& f) {
            checkApply<PropertyBool, bool>(f, plain<PropertyBool>(), {true, false, true}, true, false, 1);
        });
        QTest::newRow("ints: equal, both change") << Case([](EditFixture& f) {
            checkApply<PropertyInt, int>(f, plain<PropertyInt>(), {3, 3}, 4, true, 2);
        });
        // 4000000000 lies above 2147483647, the largest int, so a detour through int would lose
        // it. checkApply also expects it back after the undo. The second property already holds 1,
        // which leaves one change.
        QTest::newRow("unsigned beyond the signed range") << Case([](EditFixture& f) {
            checkApply<PropertyUnsignedInt, unsigned int>(f, plain<PropertyUnsignedInt>(), {4000000000u, 1u}, 1u, false,
                                                          1);
        });
        // In binary floating point 0.1 + 0.2 gives 0.30000000000000004, which is not the double
        // nearest to 0.3. The two values therefore count as different, and applying 0.3 changes
        // the first one alone. A comparison with a tolerance would report equal values and no
        // change.
        QTest::newRow("doubles compare exactly") << Case([](EditFixture& f) {
            checkApply<PropertyDouble, double>(f, plain<PropertyDouble>(), {0.1 + 0.2, 0.3}, 0.3, false, 1);
        });
        // Two NaN values are not equal to each other, so the editor shows the mixed state even
        // though both properties hold the same thing. Both also differ from 1.0, which makes two
        // changes.
        QTest::newRow("NaN equals nothing") << Case([nan](EditFixture& f) {
            checkApply<PropertyDouble, double>(f, plain<PropertyDouble>(), {nan, nan}, 1.0, false, 2);
        });
        QTest::newRow("file names by path") << Case([](EditFixture& f) {
            checkApply<PropertyFilename, GFileName>(f, plain<PropertyFilename>(), {GFileName("/a"), GFileName("/a")},
                                                    GFileName("/b"), true, 2);
        });
        QTest::newRow("colours") << Case([](EditFixture& f) {
            checkApply<PropertyColor, QColor>(f, plain<PropertyColor>(), {Qt::red, Qt::red, Qt::blue}, QColor(Qt::red),
                                              false, 1);
        });
        // The z components differ by 0.0001, which is enough for the mixed state. The first vector
        // already matches the new value, so the second one alone changes.
        QTest::newRow("vectors compare exactly") << Case([](EditFixture& f) {
            checkApply<PropertyVector3D, QVector3D>(f, plain<PropertyVector3D>(),
                                                    {QVector3D(1, 2, 3), QVector3D(1, 2, 3.0001f)}, QVector3D(1, 2, 3),
                                                    false, 1);
        });
        QTest::newRow("enum elements by label and name, not number") << Case([](EditFixture& f) {
            // A PropertyEnum is constructed from its description, so the starting element has to
            // be stored afterwards. This is done without undo to keep the stack empty for the
            // counts.
            auto make = [&f](GProject* project, const PropertyEnumElement& e) {
                auto p = std::make_unique<PropertyEnum>(project, &f.mode);
                p->setValueWithoutUndo(e);
                return p;
            };
            // The two elements differ in number alone. They must count as equal, so the editor
            // shows a value and not the mixed state, while Slow differs from both and gives two
            // changes.
            PropertyEnumElement fast0("Fast", "fast");
            fast0.number = 0;
            PropertyEnumElement fast5("Fast", "fast");
            fast5.number = 5;
            checkApply<PropertyEnum, PropertyEnumElement>(f, make, {fast0, fast5}, PropertyEnumElement("Slow", "slow"),
                                                          true, 2);
        });
        QTest::newRow("presets by identity") << Case([](EditFixture& f) {
            PropertyDescriptionPreset type("look", QString());
            PropertyDescriptionReference reference(&type, "look", "Look", QString());
            auto make = [&reference](GProject* project, const QSharedPointer<PropertyPreset>& preset) {
                auto p = std::make_unique<PropertyReference>(project, &reference);
                // A null entry leaves the reference with the preset it was constructed with.
                if (preset)
                    p->setValueWithoutUndo(preset);
                return p;
            };
            // Both presets are created from the same arguments, so just their identity tells them
            // apart. With shared, shared and other bound, applying shared changes the third
            // reference alone.
            auto shared = QSharedPointer<PropertyPreset>::create(f.project.get(), &type);
            auto other = QSharedPointer<PropertyPreset>::create(f.project.get(), &type);
            // Two fresh references hold two different (equal-looking) presets.
            checkApply<PropertyReference, QSharedPointer<PropertyPreset>>(f, make, {nullptr, nullptr}, shared, false,
                                                                          2);
            // An undone step stays on a Qt undo stack. Clearing it gives the second run the empty
            // stack that checkApply starts from.
            f.stack()->clear();
            checkApply<PropertyReference, QSharedPointer<PropertyPreset>>(f, make, {shared, shared, other}, shared,
                                                                          false, 1);
        });
    }
    void equalityAndApply()
    {
        QFETCH(Case, run);
        // A new fixture for each row means that checkApply can compare absolute step counts.
        EditFixture f;
        run(f);
    }

    void bindingRefusesAnotherTypeAndKeepsTheOldOne()
    {
        EditFixture f;
        // The parent is declared before the editor here and in the tests below, so it still exists
        // while the editor is destroyed.
        QWidget parent;
        PropertyStringEdit edit(&parent, &f.name, f.project.get());
        auto* lineEdit = qobject_cast<QLineEdit*>(edit.widget());
        QVERIFY(!lineEdit->isEnabled());
        QCOMPARE(lineEdit->objectName(), QStringLiteral("PropertyStringEdit(name)"));
        QCOMPARE(lineEdit->toolTip(), QStringLiteral("The name"));

        PropertyStructDynamic* a = f.makeStruct();
        PropertyStructDynamic* b = f.makeStruct();
        auto* aName = f.member<PropertyString>(a, "name");
        auto* bName = f.member<PropertyString>(b, "name");
        aName->setValueWithoutUndo(QStringLiteral("alpha"));
        edit.setProperties({aName});
        QCOMPARE(lineEdit->text(), QStringLiteral("alpha")); // at once, not deferred
        QVERIFY(lineEdit->isEnabled());

        // Both lists begin with a valid string property and fail at the second entry, one by its
        // type and one by being null. The editor has to reject the list as a whole before it takes
        // over the first entry. The checks after the loop prove this: aName is still bound, and a
        // change of bName queues nothing.
        for (const QList<Property*>& wrong :
             {QList<Property*>{bName, f.member<PropertyBool>(b, "flag")}, QList<Property*>{bName, nullptr}}) {
            try {
                edit.setProperties(wrong);
                QFAIL("no type conflict");
            } catch (const ErrorTypeConflict& e) {
                QCOMPARE(e.text(), QStringLiteral("property editor: type conflict in multi-selection'"));
            }
        }
        QCOMPARE(edit.properties(), QList<Property*>{aName});
        bName->setValueWithoutUndo(QStringLiteral("beta"));
        QVERIFY(!edit.isRefreshPending()); // b was never observed
        // A notification marks the refresh as pending at once, while the text follows when the
        // event loop runs. The test looks at the flag first and then waits for the text.
        aName->setValueWithoutUndo(QStringLiteral("gamma"));
        QVERIFY(edit.isRefreshPending());
        QTRY_COMPARE(lineEdit->text(), QStringLiteral("gamma"));

        // An empty list is a valid binding. It disables and empties the widget and stops the
        // observation of aName, so the next change leaves no refresh pending.
        edit.setProperties({});
        QVERIFY(!lineEdit->isEnabled());
        QVERIFY(lineEdit->text().isEmpty());
        aName->setValueWithoutUndo(QStringLiteral("delta"));
        QVERIFY(!edit.isRefreshPending());
    }

    void notificationsOfOneTurnGiveOneRefresh()
    {
        EditFixture f;
        PropertyInt a(f.project.get(), 1);
        PropertyInt b(f.project.get(), 1);
        ProbeEdit<PropertyInt, int> edit(&f.name, f.project.get());
        edit.setProperties({&a, &b});
        QCOMPARE(edit.log(), QStringList{"value"});
        // Even numbers go to b and odd ones to a, so five notifications arrive and the end state
        // is a = 5 and b = 6. The single refresh sees just this end state and logs "multiple".
        for (int i = 2; i <= 6; ++i)
            (i % 2 ? a : b).setValueWithoutUndo(i);
        QCoreApplication::processEvents();
        // The second pass would bring out a further refresh, had one been queued during the first.
        QCoreApplication::processEvents();
        QCOMPARE(edit.log(), QStringList({"value", "multiple"}));

        // A queued refresh goes with its editor.
        QStringList log;
        auto doomed = std::make_unique<ProbeEdit<PropertyInt, int>>(&f.name, f.project.get(), &log);
        doomed->setProperties({&a});
        a.setValueWithoutUndo(42);
        QVERIFY(doomed->isRefreshPending());
        // The editor is destroyed while its refresh is still queued. The log belongs to the test
        // and outlives it, so an entry written afterwards would show up. The one "value" in it
        // comes from setProperties.
        doomed.reset();
        QCoreApplication::processEvents();
        QCOMPARE(log, QStringList{"value"});
    }

    void destroyedPropertyIsDropped()
    {
        EditFixture f;
        QWidget parent;
        PropertyStringEdit edit(&parent, &f.name, f.project.get());
        auto* lineEdit = qobject_cast<QLineEdit*>(edit.widget());
        auto first = std::make_unique<PropertyString>(f.project.get(), QStringLiteral("one"));
        auto second = std::make_unique<PropertyString>(f.project.get(), QStringLiteral("two"));
        edit.setProperties({first.get(), second.get()});
        QCOMPARE(lineEdit->placeholderText(), QStringLiteral("multiple values"));

        // The editor drops the dead property from its list at once, while the widget changes with
        // the queued refresh. One text is left, so the mixed state ends and "two" is shown.
        first.reset();
        QCOMPARE(edit.properties(), QList<Property*>{second.get()});
        QTRY_COMPARE(lineEdit->text(), QStringLiteral("two"));
        // Losing the last property leads to the same state as binding an empty list: disabled and
        // without text.
        second.reset();
        QTRY_VERIFY(!lineEdit->isEnabled());
        QVERIFY(edit.properties().isEmpty());
        QVERIFY(lineEdit->text().isEmpty());
    }

    void stringEditTyping()
    {
        EditFixture f;
        QWidget parent;
        PropertyStringEdit edit(&parent, &f.name, f.project.get());
        auto* lineEdit = qobject_cast<QLineEdit*>(edit.widget());
        auto* name = f.member<PropertyString>(f.makeStruct(), "name");
        edit.setProperties({name});

        QTest::keyClicks(lineEdit, QStringLiteral("abc"));
        QCOMPARE(name->value(), QStringLiteral("abc"));
        QCOMPARE(f.undoTexts(), QStringList{"'Name' change"}); // three edits, merged
        // Lets the refresh queued by the typing run now, so that the next check starts with
        // nothing pending.
        QCoreApplication::processEvents();

        // The refresh after the user's own edit leaves cursor and selection alone.
        lineEdit->setCursorPosition(1);
        // Typing X at position 1 turns "abc" into "aXbc" and leaves the cursor at 2. Setting the
        // text of a QLineEdit moves the cursor to the end, which would be 4, so the refresh must
        // not write a text that is already there.
        QTest::keyClicks(lineEdit, QStringLiteral("X"));
        QCoreApplication::processEvents();
        QCOMPARE(name->value(), QStringLiteral("aXbc"));
        QCOMPARE(lineEdit->cursorPosition(), 2);
        lineEdit->setSelection(0, 2);
        name->setValueWithoutUndo(name->value()); // no change: nothing queued
        // Setting an equal value sends no notification, so one is sent by hand. The refresh then
        // runs with an unchanged text, and the selection survives only if that text is not written
        // again.
        aSecondNotification(name);
        QCoreApplication::processEvents();
        QCOMPARE(lineEdit->selectedText(), QStringLiteral("aX"));

        // Two differing texts: empty with the placeholder; each keystroke is one macro.
        f.stack()->clear();
        auto* other = f.member<PropertyString>(f.makeStruct(), "name");
        other->setValueWithoutUndo(QStringLiteral("zzz"));
        edit.setProperties({name, other});
        QVERIFY(lineEdit->text().isEmpty());
        QCOMPARE(lineEdit->placeholderText(), QStringLiteral("multiple values"));
        QVERIFY(lineEdit->isEnabled());
        QTest::keyClicks(lineEdit, QStringLiteral("q"));
        QCOMPARE(name->value(), QStringLiteral("q"));
        QCOMPARE(other->value(), QStringLiteral("q"));
        // Both properties hold "q" by now and change to "qr" together. Unlike the plain commands
        // for a single property, the two macros are not merged, so the stack shows two steps.
        QTest::keyClicks(lineEdit, QStringLiteral("r"));
        QCOMPARE(f.undoTexts(), QStringList({"'Name' change (2x)", "'Name' change (2x)"}));
        QCoreApplication::processEvents();
        QCOMPARE(lineEdit->placeholderText(), QString());
        // The first undo takes both texts from "qr" back to "q". The second restores the two
        // different texts from before the typing.
        f.stack()->undo();
        f.stack()->undo();
        QCOMPARE(name->value(), QStringLiteral("aXbc"));
        QCOMPARE(other->value(), QStringLiteral("zzz"));
    }

    void boolEditClicks()
    {
        EditFixture f;
        QWidget parent;
        PropertyBoolEdit edit(&parent, &f.flag, f.project.get());
        auto* box = qobject_cast<QCheckBox*>(edit.widget());
        QCOMPARE(box->objectName(), QStringLiteral("PropertyBoolEdit(flag)"));
        QCOMPARE(box->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->checkState(), Qt::Unchecked);

        auto* on = f.member<PropertyBool>(f.makeStruct(), "flag");
        auto* off = f.member<PropertyBool>(f.makeStruct(), "flag");
        on->setValueWithoutUndo(true);
        // One true and one false value give the partial check mark. The box stays enabled, because
        // a mixed state can be edited.
        edit.setProperties({on, off});
        QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        QVERIFY(box->isEnabled());

        // A press on the partially checked box leads to the checked state, so both properties end
        // up true.
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(on->value());
        QVERIFY(off->value());
        QCOMPARE(f.undoTexts(), QStringList{"'Flag' change"});
        QCOMPARE(f.childCount(0), 0); // only the false one changed: a plain command
        QCoreApplication::processEvents();
        QCOMPARE(box->checkState(), Qt::Checked);
        // A Qt check box becomes tristate when it is set to the partial state. The editor has to
        // switch this off again once the values agree, or the user could reach the partial state
        // by clicking.
        QVERIFY(!box->isTristate());

        // Both properties hold true at this point, so this press changes two values and is
        // recorded as a macro.
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!on->value());
        QVERIFY(!off->value());
        QCOMPARE(f.undoTexts().last(), QStringLiteral("'Flag' change (2x)"));
    }

    void enumEditChoices()
    {
        EditFixture f;
        QWidget parent;
        PropertyEnumEdit edit(&parent, &f.mode, f.project.get());
        auto* combo = qobject_cast<QComboBox*>(edit.widget());
        QCOMPARE(combo->objectName(), QStringLiteral("PropertyEnumEdit(mode)"));
        // The items come from the description: Fast from its constructor and two more added by the
        // fixture.
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(1), QStringLiteral("Slow"));
        // A combo box selects its first item by itself when it is filled, so an index of -1 has to
        // be set on purpose while nothing is bound.
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(!combo->isEnabled());

        auto* a = f.member<PropertyEnum>(f.makeStruct(), "mode");
        auto* b = f.member<PropertyEnum>(f.makeStruct(), "mode");
        b->setValueWithoutUndo(f.mode.element("off"));
        edit.setProperties({a, b});
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(combo->isEnabled());

        combo->setFocus();
        // From no selection the Down key goes to item 0. That is a real choice by the user, so
        // "fast" is applied to both properties.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(b->value().name(), QStringLiteral("fast"));
        QCOMPARE(f.undoTexts(), QStringList{"'Mode' change"}); // a held "fast" already
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(a->value().name(), QStringLiteral("slow"));
        QCOMPARE(b->value().name(), QStringLiteral("slow"));
        QCOMPARE(f.undoTexts().last(), QStringLiteral("'Mode' change (2x)"));

        // Showing a stored element whose label differs from the description's pushes nothing.
        f.stack()->clear();
        // The item is found by its name, so "fast" selects index 0 in spite of the old label. The
        // refresh must not write the description's element back, or the stored label would be lost
        // and a step would appear that no user made.
        a->setValueWithoutUndo(PropertyEnumElement(QStringLiteral("FAST (old label)"), QStringLiteral("fast")));
        edit.setProperties({a});
        QCOMPARE(combo->currentIndex(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(f.stack()->count(), 0);
        QCOMPARE(a->value().label(), QStringLiteral("FAST (old label)"));

        // A name the description does not list shows no item and stays enabled.
        a->setValueWithoutUndo(PropertyEnumElement(QStringLiteral("Gone"), QStringLiteral("gone")));
        QTRY_COMPARE(combo->currentIndex(), -1);
        QVERIFY(combo->isEnabled());
        QCOMPARE(f.stack()->count(), 0);
    }

    void shortcutsAndWheelPassTheEditorsBy()
    {
        EditFixture f;
        QWidget parent;
        PropertyStringEdit text(&parent, &f.name, f.project.get());
        PropertyEnumEdit choice(&parent, &f.mode, f.project.get());
        PropertyPointFEdit point(&parent, &f.point, f.project.get());
        PropertyStructDynamic* s = f.makeStruct();
        text.setProperties({s->member(QStringLiteral("name"))});
        choice.setProperties({s->member(QStringLiteral("mode"))});
        point.setProperties({s->member(QStringLiteral("point"))});

        // The undo shortcut reaches the application, not the line edit's own undo.
        for (QWidget* w : {text.widget(), static_cast<QWidget*>(point.spinBox(PropertyPointFEdit::X))}) {
            // Qt sends this event to the focused widget before it triggers a shortcut. If the
            // widget accepts it, the key goes to the widget and the shortcut does not fire. A
            // plain QLineEdit claims Ctrl+Z for its own undo, so the editors have to turn it down.
            QKeyEvent undo(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
            QCoreApplication::sendEvent(w, &undo);
            QVERIFY(!undo.isAccepted());
        }
        // The wheel scrolls around the editor instead of changing the value.
        for (QWidget* w : {choice.widget(), static_cast<QWidget*>(point.spinBox(PropertyPointFEdit::Y))}) {
            // An angle delta of -120 is one notch of a common mouse wheel. Left to themselves, the
            // combo box would move to index 1 and the spin box would step down to -1. The event
            // must also stay unaccepted so that it can pass on to a surrounding scroll area.
            const QPointF at(w->rect().center());
            QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w, &wheel);
            QVERIFY(!wheel.isAccepted());
        }
        QCOMPARE(qobject_cast<QComboBox*>(choice.widget())->currentIndex(), 0);
        QCOMPARE(point.spinBox(PropertyPointFEdit::Y)->value(), 0.0);
        QCOMPARE(f.stack()->count(), 0);
    }

    void vectorLabel()
    {
        EditFixture f;
        QWidget parent;
        PropertyVector3DEdit edit(&parent, &f.vector, f.project.get());
        auto* label = qobject_cast<QLabel*>(edit.widget());
        auto* a = f.member<PropertyVector3D>(f.makeStruct(), "vector");
        auto* b = f.member<PropertyVector3D>(f.makeStruct(), "vector");
        a->setValueWithoutUndo(QVector3D(1, 2.5, -3));
        edit.setProperties({a});
        QCOMPARE(label->text(), QStringLiteral("(1, 2.5, -3)"));
        // b still holds its initial vector, which differs from the one in a, so the label shows
        // the words for the mixed state.
        edit.setProperties({a, b});
        QCOMPARE(label->text(), QStringLiteral("multiple values"));
        edit.setProperties({});
        QVERIFY(label->text().isEmpty());
        // The label only displays a value, so it is not disabled without a binding, unlike the
        // widgets that take input.
        QVERIFY(label->isEnabled());
    }

    void sliderLayout_data()
    {
        QTest::addColumn<bool>("isUnsigned");
        // The limits are kept as 64-bit numbers because one column serves int and unsigned int,
        // and 4294967295 does not fit into an int.
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<bool>("powerOfTwo");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("shownMaximum");
        using L = IntSliderLayout;
        const qint64 intMax = std::numeric_limits<int>::max();
        const qint64 intMin = std::numeric_limits<int>::min();
        // Doubling 16 reaches 4096 exactly. In the next row 1 doubles up to 128 and the following
        // step would pass 200, yet the maximum shown is still 200.
        QTest::newRow("powers of two from 16") << false << 16LL << 4096LL << false << true << int(L::Doublings) << 4096;
        QTest::newRow("powers of two win over percent")
            << false << 1LL << 200LL << true << true << int(L::Doublings) << 200;
        // Doubling needs a positive start: 0 stays 0, and -4 moves away from 1000. The flag is
        // then ignored and the size of the range decides.
        QTest::newRow("powers of two from 0: next rule")
            << false << 0LL << 100LL << false << true << int(L::Linear) << 100;
        QTest::newRow("powers of two from -4: next rule")
            << false << -4LL << 1000LL << false << true << int(L::ThreeSegments) << 1000;
        // From 1 the doublings reach 1073741824, and the next one, 2147483648, is one more than an
        // int can hold. With half the maximum, 1073741823, the last doubling in range is
        // 536870912, and the step after it still fits into an int.
        QTest::newRow("doublings would overflow: next rule")
            << false << 1LL << intMax << false << true << int(L::ThreeSegments) << int(intMax);
        QTest::newRow("doublings just fit")
            << false << 1LL << (intMax / 2) << false << true << int(L::Doublings) << int(intMax / 2);
        // Halves need enough room on both sides. The next two rows raise the minimum to 80 and
        // lower the maximum to 120, and either of them alone leads back to the linear layout.
        QTest::newRow("percent 0..200: halves") << false << 0LL << 200LL << true << false << int(L::Halves) << 200;
        QTest::newRow("percent, minimum 80: no halves")
            << false << 80LL << 200LL << true << false << int(L::Linear) << 200;
        QTest::newRow("percent, maximum 120: no halves")
            << false << 0LL << 120LL << true << false << int(L::Linear) << 120;
        // This row and the next mark the border by size: a span of 255 is still linear, and a span
        // of 256 takes three segments.
        QTest::newRow("0..255 linear") << false << 0LL << 255LL << false << false << int(L::Linear) << 255;
        QTest::newRow("0..256 three segments")
            << false << 0LL << 256LL << false << false << int(L::ThreeSegments) << 256;
        // The distance between these limits is 4294967295, which an int cannot hold, so the width
        // must not be computed as an int.
        QTest::newRow("full signed range")
            << false << intMin << intMax << false << false << int(L::ThreeSegments) << int(intMax);
        QTest::newRow("unsigned percent 0..200: halves")
            << true << 0LL << 200LL << true << false << int(L::Halves) << 200;
        // The layout stores its limits as int, so the upper end is cut to 2147483647. The next row
        // starts with exactly this maximum and keeps it.
        QTest::newRow("unsigned full range clamped")
            << true << 0LL << 4294967295LL << false << false << int(L::ThreeSegments) << int(intMax);
        QTest::newRow("unsigned 2147483647 kept")
            << true << 0LL << intMax << false << false << int(L::ThreeSegments) << int(intMax);
        QTest::newRow("unsigned small") << true << 10LL << 20LL << false << false << int(L::Linear) << 20;
    }
    void sliderLayout()
    {
        QFETCH(bool, isUnsigned);
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(bool, percent);
        QFETCH(bool, powerOfTwo);
        QFETCH(int, kind);
        QFETCH(int, shownMaximum);
        // forUnsigned takes no power-of-two flag, so the unsigned rows leave that column false.
        // The 64-bit limits are narrowed here to the type each function expects.
        const IntSliderLayout layout = isUnsigned
            ? IntSliderLayout::forUnsigned(unsigned(minimum), unsigned(maximum), percent)
            : IntSliderLayout::forInt(int(minimum), int(maximum), percent, powerOfTwo);
        QCOMPARE(int(layout.kind), kind);
        QCOMPARE(layout.maximum, shownMaximum);
        QCOMPARE(qint64(layout.minimum), minimum);
    }

    void integerEdits()
    {
        EditFixture f;
        QWidget parent;
        PropertyDescriptionInt count(QStringLiteral("count"), QStringLiteral("Count"), QStringLiteral("How many"), 0,
                                     255);
        PropertyIntEdit edit(&parent, &count, f.project.get());
        auto* number = qobject_cast<GIntEdit*>(edit.widget());
        QCOMPARE(number->lineEdit()->objectName(), QStringLiteral("PropertyIntEdit(count)"));
        QCOMPARE(number->toolTip(), QStringLiteral("How many"));
        // The slider has 10000 positions, numbered 0 to 9999, for 256 values, so about 39
        // positions share a value. The last position has to give the maximum exactly.
        QCOMPARE(number->sliderScale().count(), 10000);
        QCOMPARE(number->sliderScale().maximum(), 255);
        QCOMPARE(number->sliderScale().valueAt(9999), 255);
        QVERIFY(!number->isEnabled());

        PropertyInt a(f.project.get(), 7);
        PropertyInt b(f.project.get(), 9);
        edit.setProperties({&a});
        QCOMPARE(number->lineEdit()->text(), QStringLiteral("7"));
        // The typed digits replace the selected 7. Without the selection they would be added to
        // it.
        number->lineEdit()->selectAll();
        QTest::keyClicks(number->lineEdit(), QStringLiteral("42"));
        QCOMPARE(a.value(), 42);
        QCOMPARE(f.undoTexts(), QStringList{"'Count' change"}); // "4", then "42": merged
        QCoreApplication::processEvents();
        QCOMPARE(number->lineEdit()->text(), QStringLiteral("42"));

        // a holds 42 and b holds 9, so the field is blank. The digit typed into it goes to both
        // properties as one macro.
        edit.setProperties({&a, &b});
        QVERIFY(number->lineEdit()->text().isEmpty());
        QVERIFY(number->isEnabled());
        QTest::keyClicks(number->lineEdit(), QStringLiteral("5"));
        QCOMPARE(a.value(), 5);
        QCOMPARE(b.value(), 5);
        QCOMPARE(f.undoTexts().last(), QStringLiteral("'Count' change (2x)"));

        PropertyDescriptionInt sizes(QStringLiteral("sizes"), QStringLiteral("Sizes"), QString(), 16, 4096);
        // The flag is set before the editor is constructed, so its constructor already finds the
        // final description.
        sizes.setPowerOfTwo();
        PropertyIntEdit doubling(&parent, &sizes, f.project.get());
        const GSliderScale& scale = qobject_cast<GIntEdit*>(doubling.widget())->sliderScale();
        // 16 doubled eight times is 4096, so this slider has nine positions where the others have
        // 10000.
        QCOMPARE(scale.values(), QList<int>({16, 32, 64, 128, 256, 512, 1024, 2048, 4096}));

        // The default range (all 32-bit integers) takes the three segments: every
        // position holds a value of the range, and the first ones step by one unit.
        PropertyDescriptionInt wide(QStringLiteral("wide"), QStringLiteral("Wide"), QString());
        PropertyIntEdit wideEdit(&parent, &wide, f.project.get());
        const GSliderScale& wideScale = qobject_cast<GIntEdit*>(wideEdit.widget())->sliderScale();
        QCOMPARE(wideScale.count(), 10000);
        QCOMPARE(wideScale.valueAt(0), std::numeric_limits<int>::min());
        QCOMPARE(wideScale.valueAt(100), std::numeric_limits<int>::min() + 1);
        // Over the full range a computation in int could overflow and jump back to lower values. A
        // sorted list rules this out for all positions.
        QVERIFY(std::is_sorted(wideScale.values().begin(), wideScale.values().end()));
    }

    void unsignedAndDoubleEdits()
    {
        EditFixture f;
        QWidget parent;
        PropertyDescriptionUnsignedInt limit(QStringLiteral("limit"), QStringLiteral("Limit"), QString());
        PropertyUnsignedIntEdit edit(&parent, &limit, f.project.get());
        auto* number = qobject_cast<GIntEdit*>(edit.widget());
        QCOMPARE(number->lineEdit()->objectName(), QStringLiteral("PropertyUnsignedIntEdit(limit)"));
        // The scale holds ints, so the slider of an unrestricted unsigned property ends at the
        // largest int, as in the sliderLayout table.
        QCOMPARE(number->sliderScale().maximum(), 2147483647);
        QVERIFY(number->suffix().isEmpty());
        PropertyUnsignedInt u(f.project.get(), 3u);
        edit.setProperties({&u});
        number->lineEdit()->selectAll();
        // Ten digits mean ten intermediate values, from 2 up to 2000000000, and all of them merge
        // into one undo step. The number lies just below the slider's upper end.
        QTest::keyClicks(number->lineEdit(), QStringLiteral("2000000000"));
        QCOMPARE(u.value(), 2000000000u);
        QCOMPARE(f.undoTexts(), QStringList{"'Limit' change"});

        PropertyDescriptionDouble ratio(QStringLiteral("ratio"), QStringLiteral("Ratio"), QString(), 0.0, 10.0);
        PropertyDoubleEdit doubleEdit(&parent, &ratio, f.project.get());
        auto* decimal = qobject_cast<GDoubleEdit*>(doubleEdit.widget());
        QCOMPARE(decimal->lineEdit()->objectName(), QStringLiteral("PropertyDoubleEdit(ratio)"));
        QCOMPARE(decimal->sliderScale().minimum(), 0.0);
        QCOMPARE(decimal->sliderScale().maximum(), 10.0);
        PropertyDouble d1(f.project.get(), 1.5);
        PropertyDouble d2(f.project.get(), 1.5);
        doubleEdit.setProperties({&d1, &d2});
        QCOMPARE(decimal->lineEdit()->text(), QStringLiteral("1.5"));
        // NaN equals nothing, so 1.5 and NaN are a mixed state and the field goes blank after the
        // refresh. It stays enabled, and typing 2.5 replaces the NaN as well.
        d2.setValueWithoutUndo(std::numeric_limits<double>::quiet_NaN());
        QTRY_VERIFY(decimal->lineEdit()->text().isEmpty());
        QVERIFY(decimal->isEnabled());
        QTest::keyClicks(decimal->lineEdit(), QStringLiteral("2.5"));
        QCOMPARE(d1.value(), 2.5);
        QCOMPARE(d2.value(), 2.5);
        doubleEdit.setProperties({});
        QVERIFY(!decimal->isEnabled());
    }

    void fileNameEdit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("dialogKind");
        // A file property opens a save dialog, which also accepts the name of a file that does not
        // exist yet. The test picks such a name and never creates the file.
        QTest::newRow("file: save dialog")
            << int(PropertyDescriptionFilename::File) << int(FileDialogRequest::SaveFile);
        QTest::newRow("directory: chooser")
            << int(PropertyDescriptionFilename::Directory) << int(FileDialogRequest::ExistingDirectory);
    }
    void fileNameEdit()
    {
        QFETCH(int, mode);
        QFETCH(int, dialogKind);
        EditFixture f;
        QWidget parent;
        QTemporaryDir dir;
        PropertyDescriptionFilename output(QStringLiteral("output"), QStringLiteral("Output file"), QString(),
                                           PropertyDescriptionFilename::Mode(mode));
        PropertyFilenameEdit edit(&parent, &output, f.project.get());
        auto* pathEdit = qobject_cast<GSimpleFilePathEdit*>(edit.widget());
        QCOMPARE(pathEdit->objectName(), QStringLiteral("PropertyFilenameEdit(output)"));
        QVERIFY(!pathEdit->isEnabled());

        PropertyFilename a(f.project.get(), GFileName(QStringLiteral("/one")));
        PropertyFilename b(f.project.get(), GFileName(QStringLiteral("/two")));
        edit.setProperties({&a, &b});
        QVERIFY(pathEdit->lineEdit()->text().isEmpty());
        QVERIFY(pathEdit->isEnabled());

        // The expected folder in the settings is the same in both rows: the one that contains
        // out.txt, or the chosen directory itself.
        const QString chosen =
            mode == PropertyDescriptionFilename::File ? dir.filePath(QStringLiteral("out.txt")) : dir.path();
        ScriptedDialogAnswerer answers;
        // The answer has to be queued before the click, because the request is made and answered
        // while the click is handled.
        answers.queueFiles({chosen});
        QTest::mouseClick(pathEdit->selectorButton(), Qt::LeftButton);
        QCOMPARE(answers.fileRequests().size(), 1);
        QCOMPARE(int(answers.fileRequests().at(0).kind), dialogKind);
        // The caption joins the word Select and the description's label, whereas the settings key
        // below is made from "last_" and the description's key.
        QCOMPARE(answers.fileRequests().at(0).caption, QStringLiteral("Select Output file"));
        QCOMPARE(a.value().path(), chosen);
        QCOMPARE(b.value().path(), chosen);
        QCOMPARE(GSettings().value(QStringLiteral("last_output"), QVariant()).toString(), dir.path());

        // Typed text applies as it stands.
        edit.setProperties({&a});
        pathEdit->lineEdit()->clear();
        // The path is relative and does not have to exist. It is stored as typed, neither
        // completed nor checked against the disk.
        QTest::keyClicks(pathEdit->lineEdit(), QStringLiteral("no/such"));
        QCOMPARE(a.value().path(), QStringLiteral("no/such"));
    }

    void swatchTextColour_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("text");
        QTest::newRow("yellow, luminance 0.9278") << QColor("#ffff00") << "#000000";
        QTest::newRow("blue, luminance 0.0722") << QColor("#0000ff") << "#ffffff";
        // The luminance weighs red by 0.2126, green by 0.7152 and blue by 0.0722. For this colour
        // that gives 12.9686 + 111.5712 + 2.9602 = 127.5, which is exactly half of 255. White text
        // at this point shows that black needs a value above 0.5. Two more units of blue in the
        // next row give 127.6444 and turn the text black.
        QTest::newRow("luminance exactly 0.5") << QColor(61, 156, 41) << "#ffffff";
        QTest::newRow("just above 0.5") << QColor(61, 156, 43) << "#000000";
        QTest::newRow("white") << QColor(Qt::white) << "#000000";
        QTest::newRow("black") << QColor(Qt::black) << "#ffffff";
    }
    void swatchTextColour()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, text);
        QCOMPARE(PropertyColorEdit::swatchTextColor(colour), text);
        // The whole style string is compared, so a changed margin or border in the editor has to
        // be repeated here.
        QCOMPARE(PropertyColorEdit::swatchStyleSheet(colour),
                 QStringLiteral("border: 1px solid black;padding: 1px; margin-top:2px; margin-bottom: 3px;"
                                "border-radius: 6px;color: %1; background-color: %2")
                     .arg(text, colour.name()));
    }

    void colourDialog()
    {
        EditFixture f;
        QWidget parent;
        PropertyColorEdit edit(&parent, &f.colour, f.project.get());
        auto* button = qobject_cast<QPushButton*>(edit.widget());
        QVERIFY(!button->isEnabled());
        QVERIFY(button->text().isEmpty());
        // The title comes from the description's label, so the user can tell which property the
        // dialog changes.
        QCOMPARE(edit.colorDialog()->windowTitle(), QStringLiteral("Colour"));

        auto* a = f.member<PropertyColor>(f.makeStruct(), "colour");
        auto* b = f.member<PropertyColor>(f.makeStruct(), "colour");
        a->setValueWithoutUndo(QColor("#102030"));
        b->setValueWithoutUndo(QColor("#a0b0c0"));
        edit.setProperties({a});
        QCOMPARE(button->text(), QStringLiteral("#102030"));
        QVERIFY(button->styleSheet().contains(QStringLiteral("background-color: #102030")));

        {
            // Picks apply at once; cancelling restores the colour from before the dialog.
            ColorPicker picker({Qt::red, Qt::green}, QDialog::Rejected);
            // The dialog runs to its end inside this click. Red and green are applied in turn, and
            // the rejection puts #102030 back before the call returns.
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(a->value(), QColor("#102030"));
        }
        {
            // The block above has ended, so its picker is already uninstalled. Accepting keeps the
            // last pick, which is green.
            ColorPicker picker({Qt::red, Qt::green}, QDialog::Accepted);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(a->value(), QColor(Qt::green));
        }

        // Several colours: opening the dialog changes nothing, cancelling gives each its own back.
        f.stack()->clear();
        edit.setProperties({a, b});
        QCOMPARE(button->text(), QStringLiteral("multiple values"));
        {
            ColorPicker picker({}, QDialog::Rejected);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(f.stack()->count(), 0);
        {
            ColorPicker picker({Qt::blue}, QDialog::Rejected);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(a->value(), QColor(Qt::green));
        QCOMPARE(b->value(), QColor("#a0b0c0"));
        QCOMPARE(f.undoTexts(), QStringList({"'Colour' change (2x)", "'Colour' change (2x)"}));
        // Restoring the colours after a cancelled dialog is an undo step of its own, on top of the
        // step for the pick. One undo therefore returns to blue in both properties, and not to the
        // colours from before the dialog.
        f.stack()->undo();
        QCOMPARE(a->value(), QColor(Qt::blue));
        QCOMPARE(b->value(), QColor(Qt::blue));
    }

    void pointEdit()
    {
        EditFixture f;
        QWidget parent;
        PropertyPointFEdit edit(&parent, &f.point, f.project.get());
        QDoubleSpinBox* x = edit.spinBox(PropertyPointFEdit::X);
        QDoubleSpinBox* y = edit.spinBox(PropertyPointFEdit::Y);
        QVERIFY(!x->isEnabled());
        QVERIFY(x->text().isEmpty());
        QCOMPARE(x->singleStep(), 1.0);

        QList<PropertyPointF*> points;
        // The points are chosen so that x is 1, 3, 1 and y is 5, 6, 7. The first and the last
        // share x but not y, which lets the next check see the two coordinates compared
        // separately.
        for (const QPointF& p : {QPointF(1, 5), QPointF(3, 6), QPointF(1, 7)}) {
            points.append(f.member<PropertyPointF>(f.makeStruct(), "point"));
            points.last()->setValueWithoutUndo(p);
        }
        edit.setProperties({points[0], points[2]});
        QCOMPARE(x->value(), 1.0); // common x shown, differing y blank
        QVERIFY(!x->text().isEmpty());
        QVERIFY(y->text().isEmpty());
        QVERIFY(y->isEnabled());

        edit.setProperties({points[0], points[1], points[2]});
        QVERIFY(x->text().isEmpty());
        x->setFocus();
        // Typing 3 sets x alone, and each point keeps its own y. The second point already has x =
        // 3, so two points change and the macro has 2 + 2 = 4 children.
        QTest::keyClicks(x, QStringLiteral("3"));
        QCOMPARE(f.undoTexts(), QStringList{"'Point' change (2x)"});
        QCOMPARE(f.childCount(0), 4);
        QCOMPARE(points[0]->value(), QPointF(3, 5));
        QCOMPARE(points[1]->value(), QPointF(3, 6));
        QCOMPARE(points[2]->value(), QPointF(3, 7));

        // One point, new y: still a bulk macro around one change.
        f.stack()->clear();
        edit.setProperties({points[1]});
        QCOMPARE(y->value(), 6.0);
        // Calls the handler directly with a new y. The step has 1 + 2 = 3 children, while the
        // editors in checkApply push a plain command without children for one change. The text
        // carries no count.
        edit.yChanged(8);
        QCOMPARE(f.undoTexts(), QStringList{"'Point' change"});
        QCOMPARE(f.childCount(0), 3);
        QCOMPARE(points[1]->value(), QPointF(3, 8));

        // No point differs: no macro at all.
        edit.xChanged(3);
        QCOMPARE(f.stack()->count(), 1);

        // A refresh that writes into a spin box applies nothing.
        points[1]->setValueWithoutUndo(QPointF(-2, 9));
        QTRY_COMPARE(x->value(), -2.0);
        QCOMPARE(y->value(), 9.0);
        QCOMPARE(f.stack()->count(), 1);

        // The step follows the description: 1.0 for the fixture's range from -100 to 100, and 0.1
        // for this one from 0 to 1. The second corner gives the upper limits of the spin boxes.
        PropertyDescriptionPointF fine(QStringLiteral("fine"), QStringLiteral("Fine"), QString(), QPointF(0, 0),
                                       QPointF(1, 1), 4);
        PropertyPointFEdit fineEdit(&parent, &fine, f.project.get());
        QCOMPARE(fineEdit.spinBox(PropertyPointFEdit::X)->singleStep(), 0.1);
        QCOMPARE(fineEdit.spinBox(PropertyPointFEdit::Y)->maximum(), 1.0);
    }

private:
    // Announces a change although the value is the same, which setValueWithoutUndo does not do for
    // an equal text.
    static void aSecondNotification(PropertyString* p) { p->notifyChanged(); }
};

// The editors are widgets, so this program needs a full application object with a GUI, unlike the
// visitor tests.
QTEST_MAIN(tst_Editors)
#include "tst_editors.moc"
