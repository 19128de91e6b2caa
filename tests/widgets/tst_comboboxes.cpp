/*
 * Tests the editable combo boxes, from the common GComboBox to its double, unsigned, integer and
 * enumeration forms. Text entered in a box is validated first; a valid value is then reported by
 * valueChanged and, when the box is enabled and bound, written to the property of a
 * NotifyingHolder. The tests check each of these stages as well as the way back, from the property
 * or setValue() to the shown text. Ignored warnings are shared by the whole process, so the test
 * that adds one also removes it.
 */
#include "support/notifyingholder.h"
#include "support/settingssandbox.h"
#include "support/widgettesting.h"
#include "widgets/gcombobox.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/gintcombobox.h"
#include "widgets/gpopupicon.h"
#include "widgets/iconpaths.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// Reads the colour from the line edit, which exists only while the box is editable.
QColor textColor(GComboBox& box)
{
    return box.lineEdit()->palette().color(QPalette::Text);
}

// Types as a user does, so the box sees several edits: one when Backspace removes the selected
// text, then one for each character. With an empty text the field is simply left empty.
void retype(QComboBox& box, const QString& text)
{
    box.lineEdit()->selectAll();
    QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(box.lineEdit(), text);
}

/// A rule that counts its calls and objects to 13.
struct Rules : QObject
{
    // Lets a test see whether the rule was asked at all, which its answer alone would not show.
    int calls = 0;
    template<typename T>
    GValidationStateList noThirteen(QObject*, T value)
    {
        ++calls;
        // The conversion T(13) lets the same rule serve double, unsigned int and int values. It
        // answers with a warning, not an error.
        return value == T(13) ? makeWarningStateList("rules.thirteen", "Unlucky") : GValidationStateList();
    }
};

} // namespace

class tst_ComboBoxes : public QObject
{
    Q_OBJECT

    SettingsSandbox m_settings;

private slots:
    void initTestCase()
    {
        initWidgetResources();
        // When this fails, QTest runs none of the tests, so they do not go on without the sandbox.
        QVERIFY(m_settings.isValid());
    }

    // --- the base

    void emptyTextAndExternalErrors()
    {
        GComboBox box;
        box.setEditable(true);
        box.resize(150, 28);
        box.show();
        // Taken before the first validation, as an invalid text turns red; it is the colour that
        // must come back later.
        const QColor normal = textColor(box);
        box.reValidate();
        QCOMPARE(messages(box.ownStates()), QStringList{"Value must not be empty"});
        QVERIFY(!box.isValid());
        QCOMPARE(textColor(box), QColor(Qt::red));
        QVERIFY(!box.popupIcon()->isHidden());
        // The right margin keeps the text clear of the icon, which is drawn inside the field.
        QCOMPARE(box.lineEdit()->textMargins().right(), 24);
        const QRect field = box.lineEdit()->geometry();
        // The icon ends two pixels before the right edge. With a field at 3, 120 wide, and an icon
        // of 20, x would be 3 + 120 - 20 - 2 = 101.
        QCOMPARE(box.popupIcon()->x(), field.left() + field.width() - box.popupIcon()->width() - 2);

        box.setAllowEmpty(true);
        QVERIFY(!box.isValid()); // the flag alone validates nothing
        box.reValidate();
        QVERIFY(box.isValid());
        QCOMPARE(textColor(box), normal);
        QVERIFY(box.popupIcon()->isHidden());
        QCOMPARE(box.lineEdit()->textMargins().right(), 0);

        // An empty string that is not null still counts as an error, with an empty message. A null
        // string, as set below, removes the error.
        box.setError(QString(""));
        QVERIFY(!box.isValid());
        QCOMPARE(messages(box.externalStates()), QStringList{""});
        box.setError(QString());
        QVERIFY(box.isValid());
        box.setError(makeErrorStateList("Taken"));
        QVERIFY(!box.isValid());
        // An empty list clears the external errors, like the null string above.
        box.setError(GValidationStateList());
        QVERIFY(box.isValid());
    }

    void ignoredWarningsCountForNothing()
    {
        GComboBox box;
        box.setEditable(true);
        box.setAllowEmpty(true);
        box.show();
        const QColor normal = textColor(box);
        box.setError(makeWarningStateList("combo.doubtful", "Doubtful"));
        // A warning also makes the box invalid and red as long as it is not ignored.
        QVERIFY(!box.isValid());
        QCOMPARE(textColor(box), QColor(Qt::red));

        GGlobalIgnoreList::instance()->ignorePermanently("combo.doubtful"); // revalidates the box
        // The same warning set anew has to stay without effect, not just the one present when the
        // list changed.
        box.setError(makeWarningStateList("combo.doubtful", "Doubtful"));
        QVERIFY(box.isValid());
        QCOMPARE(textColor(box), normal);
        QCOMPARE(box.lineEdit()->textMargins().right(), 0);
        QVERIFY(box.popupIcon()->isHidden());
        // The list outlives this box, so the entry is taken out again for the tests that follow.
        GGlobalIgnoreList::instance()->remove("combo.doubtful");
    }

    void quietAndWheel()
    {
        GComboBox box;
        box.setEditable(true);
        box.addItems({"a", "b"});
        box.show();
        QSignalSpy changed(&box, &GComboBox::valueChanged);
        box.setQuiet(true);
        // Quiet holds back the signal for all edits made here, and nothing is delivered later when
        // it is switched off.
        retype(box, "xy");
        QCOMPARE(changed.count(), 0);
        box.setQuiet(false);
        retype(box, "z");
        // The retyping makes two edits, removing "xy" and adding "z". Only the second is reported,
        // since an empty text is not valid in this box.
        QCOMPARE(changed.count(), 1);

        box.setCurrentIndex(0);
        const QPointF local(10, 10);
        // One notch down, which would move a plain QComboBox from "a" to "b".
        QWheelEvent wheel(local, local, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&box, &wheel);
        QVERIFY(!wheel.isAccepted());
        QCOMPARE(box.currentIndex(), 0);
    }

    void multiState()
    {
        GDoubleComboBox box;
        box.setEditable(true);
        box.addItem("half", 0.5);
        box.addItem("double", 2.0);
        // The first item added to an empty QComboBox becomes current, so the selection is cleared
        // to start from nothing.
        box.setCurrentIndex(-1);
        box.show();
        // The signal is overloaded, so the double form has to be picked by name.
        QSignalSpy changed(&box, qOverload<double>(&GDoubleComboBox::valueChanged));

        box.setMultiState(true, "various");
        QVERIFY(box.isMultiState());
        QCOMPARE(box.lineEdit()->placeholderText(), QString("various"));
        QCOMPARE(box.currentText(), QString());
        // The field is empty and empty values are not allowed, yet the box is valid: in this state
        // the emptiness stands for several differing values. Entering the state is not reported as
        // a change either.
        QVERIFY(box.isValid());
        QCOMPARE(changed.count(), 0);

        // Choosing an item ends the state and removes the placeholder.
        box.setCurrentIndex(1);
        QVERIFY(!box.isMultiState());
        QCOMPARE(box.lineEdit()->placeholderText(), QString());
        // The field shows the item's number, not its label "double".
        QCOMPARE(box.currentText(), QString("2"));
        QCOMPARE(changed.last().at(0).toDouble(), 2.0);
    }

    // --- messages of the typed boxes

    void messagesTable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("double empty") << "double"
                                      << "" << QStringList{"Value must not be empty"};
        // Blanks alone count as empty, not as a malformed number.
        QTest::newRow("double blank") << "double"
                                      << "  " << QStringList{"Value must not be empty"};
        QTest::newRow("double letters") << "double"
                                        << "2.5x" << QStringList{"Value must be an floating point number"};
        QTest::newRow("double number") << "double"
                                       << "2.5" << QStringList{};
        QTest::newRow("double 13") << "double"
                                   << "13" << QStringList{"Unlucky"};
        QTest::newRow("uint minus") << "uint"
                                    << "-1" << QStringList{"Value must be a positive integer number"};
        // This is 2^32, one more than an unsigned 32-bit number can hold; the row below has the
        // largest that fits.
        QTest::newRow("uint too large") << "uint"
                                        << "4294967296" << QStringList{"Value must be a positive integer number"};
        QTest::newRow("uint max") << "uint"
                                  << "4294967295" << QStringList{};
        QTest::newRow("uint 13") << "uint"
                                 << "13" << QStringList{"Unlucky"};
        QTest::newRow("int letters") << "int"
                                     << "12a" << QStringList{"Value must be an integer number"};
        // This is 2^31, one too many for a signed 32-bit number, while -2^31 in the next row still
        // fits.
        QTest::newRow("int too large") << "int"
                                       << "2147483648" << QStringList{"Value must be an integer number"};
        QTest::newRow("int negative") << "int"
                                      << "-2147483648" << QStringList{};
        QTest::newRow("int blank") << "int"
                                   << " " << QStringList{"Value must not be empty"};
        QTest::newRow("int 13") << "int"
                                << "13" << QStringList{"Unlucky"};
    }

    void messagesTable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Declared before the box, so it is destroyed after it and the box never holds a rule that
        // is gone.
        Rules rules;
        std::unique_ptr<GComboBox> box;
        if (kind == "double") {
            auto* typed = new GDoubleComboBox;
            // The rule is a template, so the instance matching the value type of the box has to be
            // named.
            typed->addValidator(&rules, &Rules::noThirteen<double>);
            box.reset(typed);
        } else if (kind == "uint") {
            auto* typed = new GUIntComboBox;
            typed->addValidator(&rules, &Rules::noThirteen<unsigned int>);
            box.reset(typed);
        } else {
            auto* typed = new GIntComboBox;
            typed->addValidator(&rules, &Rules::noThirteen<int>);
            box.reset(typed);
        }
        // Checks a text without entering it into the box, and through the base pointer, so the
        // typed box's own version has to answer.
        const GValidationStateList states = box->validateText(text);
        QCOMPARE(messages(states), expected);
        // The rules are asked only for a text that is a number.
        const bool number = expected.isEmpty() || expected == QStringList{"Unlucky"};
        QCOMPARE(rules.calls, number ? 1 : 0);
    }

    // --- double box

    void doubleTypingAndBinding()
    {
        GDoubleComboBox box;
        box.setEditable(true);
        box.show();
        QSignalSpy changed(&box, qOverload<double>(&GDoubleComboBox::valueChanged));
        retype(box, "2.5");
        QCOMPARE(changed.last().at(0).toDouble(), 2.5);
        const int reported = changed.count();
        QTest::keyClicks(box.lineEdit(), "x");
        // "2.5x" is no number, so the box turns invalid and the last reported value remains 2.5.
        QCOMPARE(changed.count(), reported);
        QVERIFY(!box.isValid());

        box.addItem("half", 0.5);
        // An item with this value exists, so it is selected; the text is again the number and not
        // the label.
        box.setValue(0.5);
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.currentText(), QString("0.5"));
        box.setValue(0.1234567);
        QCOMPARE(box.currentIndex(), -1);
        // No item has this value, so nothing is selected and the number is shown with six
        // significant digits.
        QCOMPARE(box.currentText(), QString("0.123457"));

        NotifyingHolder holder;
        box.connectToProperty(&holder, "factor", false);
        // The holder's factor starts at 1.5, and binding alone brings it into the box.
        QCOMPARE(box.currentText(), QString("1.5"));
        holder.setFactor(3.0);
        QCOMPARE(box.currentText(), QString("3"));
        retype(box, "4");
        QCOMPARE(holder.factor(), 4.0);

        // A disabled box still reports its edits but does not write them: the signal carries 6
        // while the property keeps 4.
        box.setEnabled(false);
        box.setEditText("6");
        QCOMPARE(holder.factor(), 4.0);
        QCOMPARE(changed.last().at(0).toDouble(), 6.0);
        // Enabling with reload takes the property's value, so the 6 entered meanwhile gives way to
        // 4.
        box.setEnabledAndReload(true);
        QCOMPARE(box.currentText(), QString("4"));
    }

    // --- unsigned box

    void uintSetValue()
    {
        GUIntComboBox box;
        box.addItem("eight", 8u);
        // Adding the first item selected it; without this reset the box would start at 8.
        box.setCurrentIndex(-1);
        QSignalSpy changed(&box, qOverload<uint>(&GUIntComboBox::valueChanged));

        box.setValue(5);
        QCOMPARE(box.currentText(), QString("5"));
        QCOMPARE(changed.count(), 2); // the edit's own report, then setValue's
        QCOMPARE(changed.last().at(0).toUInt(), 5u);
        // The value is already shown, so nothing is reported.
        box.setValue(5);
        QCOMPARE(changed.count(), 2);

        box.setValue(8);
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(changed.last().at(0).toUInt(), 8u);

        // The user types over a value the program set; setting that value again shows it.
        box.show();
        box.setValue(5);
        retype(box, "7");
        QCOMPARE(box.currentText(), QString("7"));
        box.setValue(5);
        QCOMPARE(box.currentText(), QString("5"));
        QCOMPARE(box.currentValue(), 5);

        // An empty field now stands for 7, which is what the emptied box reports below.
        box.setAllowEmpty(true, 7);
        changed.clear();
        retype(box, "");
        QCOMPARE(changed.last().at(0).toUInt(), 7u);
    }

    // --- integer box

    void intBox()
    {
        GIntComboBox box;
        QVERIFY(box.isEditable());
        QCOMPARE(box.currentText(), QString());
        // This box has validated itself on construction; no reValidate() was needed.
        QCOMPARE(messages(box.ownStates()), QStringList{"Value must not be empty"});
        // An empty field reads as 0 although the box is not valid, so the number alone does not
        // tell whether one was entered.
        QCOMPARE(box.currentIntValue(), 0);

        QSignalSpy changed(&box, qOverload<int>(&GIntComboBox::valueChanged));
        box.setValue(12);
        QCOMPARE(box.currentText(), QString("12"));
        // Two reports for one new value, as with the unsigned box; the repeated call below adds
        // none.
        QCOMPARE(changed.count(), 2);
        box.setValue(12);
        QCOMPARE(changed.count(), 2);

        // Letters read as 0 but do not show 0: setting 0 writes it.
        box.setEditText("abc");
        QVERIFY(!box.isValid());
        box.setValue(0);
        QCOMPARE(box.currentText(), QString("0"));
        QVERIFY(box.isValid());

        // With -1 standing for empty, setting -1 clears the field instead of writing "-1", and an
        // empty or blank field reads as -1.
        box.setAllowEmpty(true, -1);
        box.setValue(-1);
        QCOMPARE(box.currentText(), QString());
        QCOMPARE(box.currentIntValue(), -1);
        changed.clear();
        box.setEditText("  ");
        QCOMPARE(changed.last().at(0).toInt(), -1);
    }

    // --- enumeration box

    void enumBox()
    {
        GEnumComboBox box;
        // Each pair is a key, used for the property and the signal, and the label shown in the
        // list.
        box.addEnumItems({{"slow", "Slow"}, {"fast", "Fast"}, {"auto", "Automatic"}});
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.itemText(2), QString("Automatic"));

        NotifyingHolder holder;
        box.connectToProperty(&holder, "mode", false);
        // The holder's mode starts as "fast", and binding selects the item with that key.
        QCOMPARE(box.currentKey(), QString("fast"));
        holder.setMode("auto");
        QCOMPARE(box.currentIndex(), 2);

        QSignalSpy changed(&box, qOverload<const QString&>(&GEnumComboBox::valueChanged));
        box.setCurrentIndex(0);
        QCOMPARE(holder.mode(), QString("slow"));
        QCOMPARE(changed.last().at(0).toString(), QString("slow"));

        // Restarts the count, so the check below sees only what the unknown key causes.
        holder.writes = 0;
        // An unknown key clears the selection, which leaves the box invalid. The change is neither
        // written nor signalled: the count of 1 still comes from choosing "slow".
        box.setValue("unknown");
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(holder.writes, 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(messages(box.ownStates()), QStringList{"Value must not be empty"});

        box.setEnabled(false);
        // As with the double box, the choice is reported while the disabled box leaves the
        // property alone.
        box.setCurrentIndex(1);
        QCOMPARE(changed.last().at(0).toString(), QString("fast"));
        QCOMPARE(holder.mode(), QString("slow"));
        // Enabling with sync goes from property to box: the "fast" chosen meanwhile is replaced by
        // the property's "slow".
        box.setEnabledAndSync(true);
        QCOMPARE(box.currentKey(), QString("slow"));

        // A QComboBox uses a QStandardItemModel unless given another, and its items carry the
        // enabled flag that setItemEnabled() changes.
        auto* model = qobject_cast<QStandardItemModel*>(box.model());
        box.setItemEnabled("auto", false);
        QVERIFY(!model->item(2)->isEnabled());
        box.setItemEnabled(QString("auto"), true);
        QVERIFY(model->item(2)->isEnabled());

        GEnumComboBox listBox;
        QStringListModel strings({"x"});
        listBox.setModel(&strings);
        listBox.setItemEnabled("x", false); // no standard model: nothing to do, nothing raised
    }
};

QTEST_MAIN(tst_ComboBoxes)
#include "tst_comboboxes.moc"
