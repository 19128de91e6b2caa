/*
 * Tests number editors that pair a slider with a line edit: first the shared base GNumberEdit,
 * then GIntEdit and GDoubleEdit. For the base, ProbeEdit overrides the hooks and logs them, so the
 * tests see which key, slider move or focus change leads to which call. The integer and double
 * tests compare value, text, slider position and emitted signals instead. Tests that need keyboard
 * focus put the edit into a Window and wait until it is active. Two rules recur: setters emit no
 * valueChanged, and typed text stays as typed until the focus leaves or another value is set.
 */
#include "support/notifyingholder.h"
#include "support/widgettesting.h"
#include "widgets/gdoubleedit.h"
#include "widgets/gintedit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <limits>

namespace {

/// Records the calls of the base's operations.
class ProbeEdit : public GNumberEdit
{
public:
    using GNumberEdit::GNumberEdit;
    // Calls in the order they arrive. Tests clear the list between steps, so a comparison also
    // catches extra calls.
    QStringList calls;
    using GNumberEdit::setSliderPosition;
    using GNumberEdit::setSliderPositionCount;
    // Binding is tested with GIntEdit further down, so the probe leaves it empty.
    void connectToProperty(QObject*, const char*, bool) override { }

protected:
    void sliderPositionChanged(int position) override { calls << QStringLiteral("slider %1").arg(position); }
    void lineEditTextEdited(const QString& text) override { calls << QStringLiteral("text ") + text; }
    void showValue() override
    {
        calls << QStringLiteral("show");
        // A fixed text that no test types, so finding it in the field proves that showValue ran.
        lineEdit()->setText(QStringLiteral("shown"));
    }
    void stepUp() override { calls << QStringLiteral("up"); }
    void stepDown() override { calls << QStringLiteral("down"); }
    void pageUp() override { calls << QStringLiteral("pageup"); }
    void pageDown() override { calls << QStringLiteral("pagedown"); }
};

/// A top-level window holding `edit` (and a second focusable widget), shown and active.
struct Window
{
    // Members are destroyed in reverse order: `other` goes first and leaves its parent, then the
    // window deletes the children it still has. Swapping the two would make the window delete a
    // member.
    QWidget window;
    QLineEdit other;

    explicit Window(QWidget* edit)
    {
        auto* layout = new QHBoxLayout(&window);
        // The layout belongs to the window, so this makes the window the parent and owner of the
        // edit. Callers therefore create the edit with new and never delete it.
        layout->addWidget(edit);
        layout->addWidget(&other);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

// The first argument of each recorded emission, oldest first, so one comparison checks values,
// order and count.
QList<int> ints(const QSignalSpy& spy)
{
    QList<int> values;
    for (const auto& args : spy)
        values << args.at(0).toInt();
    return values;
}

} // namespace

class tst_NumberEdits : public QObject
{
    Q_OBJECT

private slots:
    // --- the base

    void baseLayout()
    {
        ProbeEdit edit;
        QCOMPARE(edit.slider()->objectName(), QString("GNumberEdit.slider"));
        QCOMPARE(edit.lineEdit()->objectName(), QString("GNumberEdit.lineedit"));
        QCOMPARE(edit.slider()->minimumWidth(), 120);
        QCOMPARE(edit.lineEdit()->width(), 50);
        // Giving focus to the edit as a whole lands on the slider, not in the text field.
        QCOMPARE(edit.focusProxy(), edit.slider());
        QCOMPARE(edit.layout()->spacing(), 3);
        QCOMPARE(edit.slider()->minimum(), 0);
        QCOMPARE(edit.slider()->maximum(), 9999);
        // By default there are 10000 positions, 0 to 9999. A step is a hundredth of the count and
        // a page a tenth: 100 and 1000.
        QCOMPARE(edit.slider()->singleStep(), 100);
        QCOMPARE(edit.slider()->pageStep(), 1000);
        QCOMPARE(edit.lineEdit()->styleSheet(), QString(GNumberEdit::unfocusedStyle));

        // Renaming the edit renames the line edit to that name plus "LineEdit", while the slider
        // keeps its own name. An empty name leaves just the suffix.
        edit.setObjectName("size");
        QCOMPARE(edit.lineEdit()->objectName(), QString("sizeLineEdit"));
        QCOMPARE(edit.slider()->objectName(), QString("GNumberEdit.slider"));
        edit.setObjectName("");
        QCOMPARE(edit.lineEdit()->objectName(), QString("LineEdit"));

        edit.setSliderPositionCount(250);
        QCOMPARE(edit.slider()->maximum(), 249);
        // 250 / 100 is cut to 2. The page of 25 shows that the count is divided and not the
        // maximum, as 249 / 10 would give 24.
        QCOMPARE(edit.slider()->singleStep(), 2);
        QCOMPARE(edit.slider()->pageStep(), 25);
    }

    void baseSliderEcho()
    {
        auto* edit = new ProbeEdit;
        Window window(edit);
        // A position set by code must not come back through sliderPositionChanged; only a move by
        // the user does.
        edit->setSliderPosition(500);
        QCOMPARE(edit->slider()->value(), 500);
        QVERIFY(edit->calls.isEmpty());

        edit->slider()->setFocus();
        // One single step of 100 takes the slider from 500 to 600.
        QTest::keyClick(edit->slider(), Qt::Key_Right);
        QCOMPARE(edit->calls, QStringList{"slider 600"});
        QCOMPARE(edit->lastSliderPosition(), 600);
    }

    void baseKeysAndStyle()
    {
        auto* edit = new ProbeEdit;
        auto* validator = new QIntValidator(0, 10, edit);
        edit->lineEdit()->setValidator(validator);
        Window window(edit);
        QVERIFY(QTest::qWaitForWindowActive(&window.window));

        edit->lineEdit()->setFocus();
        QTRY_VERIFY(edit->lineEdit()->hasFocus());
        // The validator takes an empty text as unfinished, not as acceptable, so focus alone
        // already brings this style.
        QCOMPARE(edit->lineEdit()->styleSheet(), QString(GNumberEdit::focusedUnacceptableStyle)); // empty
        QTest::keyClicks(edit->lineEdit(), "5");
        QCOMPARE(edit->lineEdit()->styleSheet(), QString(GNumberEdit::focusedAcceptableStyle));
        QTest::keyClicks(edit->lineEdit(), "0");
        // 50 may be typed but lies outside 0 to 10, so the text is kept and reported while the
        // style changes back.
        QCOMPARE(edit->lineEdit()->styleSheet(), QString(GNumberEdit::focusedUnacceptableStyle));
        QCOMPARE(edit->calls, QStringList({"text 5", "text 50"}));
        edit->calls.clear();

        QTest::keyClick(edit->lineEdit(), Qt::Key_Up);
        QTest::keyClick(edit->lineEdit(), Qt::Key_Down);
        QTest::keyClick(edit->lineEdit(), Qt::Key_PageUp);
        QTest::keyClick(edit->lineEdit(), Qt::Key_PageDown);
        QCOMPARE(edit->calls, QStringList({"up", "down", "pageup", "pagedown"}));
        edit->calls.clear();

        // The field still holds the unacceptable 50, for which QLineEdit would not emit
        // returnPressed, yet Return has to move the focus to the slider. Losing the focus then
        // calls showValue exactly once.
        QTest::keyClick(edit->lineEdit(), Qt::Key_Return);
        QVERIFY(edit->slider()->hasFocus());
        QCOMPARE(edit->calls, QStringList{"show"});
        QCOMPARE(edit->lineEdit()->text(), QString("shown"));
        QCOMPARE(edit->lineEdit()->styleSheet(), QString(GNumberEdit::unfocusedStyle));
        edit->calls.clear();

        // The keys belong to the line edit only: on the slider they move the slider.
        QTest::keyClick(edit->slider(), Qt::Key_PageUp);
        QCOMPARE(edit->calls, QStringList{"slider 1000"});
    }

    void baseWheelAndValidatorOwnership()
    {
        ProbeEdit edit;
        const QPointF local(10, 5);
        QWheelEvent wheel(local, local, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(edit.slider(), &wheel);
        // A wheel event that is not accepted can go on to the parent widgets, so a page being
        // scrolled keeps scrolling when the pointer crosses a slider.
        QVERIFY(!wheel.isAccepted());
        QCOMPARE(edit.slider()->value(), 0);

        // A validator owned elsewhere outlives the edit; one made for it goes with it.
        QIntValidator foreign;
        QPointer<QIntValidator> own;
        {
            ProbeEdit first;
            first.lineEdit()->setValidator(&foreign);
        }
        // The smallest int is the default lower bound of a QIntValidator.
        QCOMPARE(foreign.bottom(), std::numeric_limits<int>::min()); // still a live object
        {
            ProbeEdit second;
            // As a child of the line edit the validator is deleted along with it, and the QPointer
            // then turns null.
            own = new QIntValidator(second.lineEdit());
            second.lineEdit()->setValidator(own);
        }
        QVERIFY(own.isNull());
    }

    // --- integer edit

    void intSetters()
    {
        GIntEdit edit;
        QVERIFY(edit.lineEdit()->text().isEmpty());
        QSignalSpy changed(&edit, &GIntEdit::valueChanged);

        // Setting a scale pulls the value into its range and fills the text, which was empty until
        // now.
        edit.setSliderScale(GSliderScale(1, 100));
        QCOMPARE(edit.value(), 1);
        QCOMPARE(edit.lineEdit()->text(), QString("1"));

        edit.setValue(500);
        QCOMPARE(edit.value(), 100);
        QCOMPARE(edit.lineEdit()->text(), QString("100"));
        // 500 was clamped to 100, the top of the scale, which sits at the last slider position.
        QCOMPARE(edit.slider()->value(), 9999);

        edit.setValue(2);
        // 99 units are spread over 9999 positions, 101 for each, so the value 2 lies 101 above the
        // start.
        QCOMPARE(edit.slider()->value(), 101);

        edit.lineEdit()->setText("5"); // stands for another value than the current one
        // The edit already holds 2, so the text is left alone although it reads 5. Only a
        // different value, 3 below, rewrites it.
        edit.updateWidget(2);
        QCOMPARE(edit.lineEdit()->text(), QString("5"));
        edit.updateWidget(3);
        QCOMPARE(edit.lineEdit()->text(), QString("3"));

        edit.stepSlider(10);
        // Ten slider steps of 100 positions each move it by 1000 from the place of 3; the scale
        // turns that position back into a value.
        QCOMPARE(edit.value(), edit.sliderScale().valueAt(edit.sliderScale().positionOf(3) + 1000));
        // Nothing above came from the user, so there is no signal, not even for the clamped value
        // or stepSlider.
        QCOMPARE(changed.count(), 0);
    }

    void intTypingAndLeaving()
    {
        auto* edit = new GIntEdit;
        edit->setSliderScale(GSliderScale(0, 100));
        edit->setValue(40);
        Window window(edit);
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        QSignalSpy changed(edit, &GIntEdit::valueChanged);

        retype(edit->lineEdit(), "150");
        // The keys produce 1, 15 and 150. The last is above 100, so it is not reported and the
        // value stays 15, though the field still reads 150.
        QCOMPARE(ints(changed), QList<int>({1, 15}));
        QCOMPARE(edit->value(), 15);
        QCOMPARE(edit->slider()->value(), edit->sliderScale().positionOf(15));
        QCOMPARE(edit->lineEdit()->text(), QString("150"));

        // Leaving the field replaces the rejected text with the current value. The focus change
        // may arrive late, hence the QTRY comparison.
        window.other.setFocus();
        QTRY_COMPARE(edit->lineEdit()->text(), QString("15"));

        changed.clear();
        edit->slider()->setFocus();
        QTest::keyClick(edit->slider(), Qt::Key_End);
        QCOMPARE(ints(changed), QList<int>{100});
        QCOMPARE(edit->lineEdit()->text(), QString("100"));
    }

    void intKeys()
    {
        auto* edit = new GIntEdit;
        edit->setSliderScale(GSliderScale(0, 100));
        edit->setValue(95);
        Window window(edit);
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        QSignalSpy changed(edit, &GIntEdit::valueChanged);

        edit->lineEdit()->setFocus();
        QTest::keyClick(edit->lineEdit(), Qt::Key_Up);
        QTest::keyClick(edit->lineEdit(), Qt::Key_PageUp);
        QTest::keyClick(edit->lineEdit(), Qt::Key_Up); // at the maximum: still reported
        QTest::keyClick(edit->lineEdit(), Qt::Key_PageDown);
        QTest::keyClick(edit->lineEdit(), Qt::Key_Down);
        // From 95, Up gives 96 and PageUp 106, clamped to 100. The second Up reports 100 again,
        // then PageDown gives 90 and Down 89.
        QCOMPARE(ints(changed), QList<int>({96, 100, 100, 90, 89}));
        QCOMPARE(edit->lineEdit()->text(), QString("89"));
        QCOMPARE(edit->slider()->value(), edit->sliderScale().positionOf(89));
    }

    void intPercent()
    {
        auto* edit = new GIntEdit(nullptr, true);
        edit->setSliderScale(GSliderScale(0, 100));
        edit->setValue(25);
        QCOMPARE(edit->lineEdit()->text(), QString("25 %"));
        Window window(edit);
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        QSignalSpy changed(edit, &GIntEdit::valueChanged);

        retype(edit->lineEdit(), "30");
        QCOMPARE(ints(changed), QList<int>({3, 30}));
        // The typed 30 already stands for this value, so the text is not rewritten and the percent
        // sign returns only when the focus leaves.
        edit->setValue(30);
        QCOMPARE(edit->lineEdit()->text(), QString("30"));
        window.other.setFocus();
        QTRY_COMPARE(edit->lineEdit()->text(), QString("30 %"));
    }

    void intPowersOfTwo()
    {
        auto* edit = new GIntEdit(nullptr, false, true);
        edit->setSliderScale(GSliderScale::powersOfTwo(1, 1024));
        // 1 to 1024 are the powers 0 to 10, one slider position for each.
        QCOMPARE(edit->slider()->maximum(), 10);
        Window window(edit);
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        QSignalSpy changed(edit, &GIntEdit::valueChanged);

        retype(edit->lineEdit(), "5");
        // 5 is no power of two and becomes 4, which is 2 to the power 2 and so sits at position 2.
        QCOMPARE(ints(changed), QList<int>{4});
        QCOMPARE(edit->value(), 4);
        QCOMPARE(edit->slider()->value(), 2);
        QCOMPARE(edit->lineEdit()->text(), QString("5"));
        edit->setValue(4); // the typed text already stands for 4
        QCOMPARE(edit->lineEdit()->text(), QString("5"));
        window.other.setFocus();
        QTRY_COMPARE(edit->lineEdit()->text(), QString("4"));
    }

    void intBinding()
    {
        auto* edit = new GIntEdit;
        edit->setSliderScale(GSliderScale(0, 100));
        Window window(edit);
        QVERIFY(QTest::qWaitForWindowActive(&window.window));

        // Created on the heap because the test deletes it while the edit is still bound to it.
        auto* holder = new NotifyingHolder;
        edit->connectToProperty(holder, "level", false);
        // Binding with false takes over the property's current value at once, and later changes of
        // the property follow.
        QCOMPARE(edit->value(), 30);
        QCOMPARE(edit->lineEdit()->text(), QString("30"));

        holder->setLevel(45);
        QCOMPARE(edit->lineEdit()->text(), QString("45"));
        QCOMPARE(edit->slider()->value(), edit->sliderScale().positionOf(45));

        holder->writes = 0;
        retype(edit->lineEdit(), "7");
        QCOMPARE(holder->level(), 7);
        // The property's change signal comes back to the edit after the write; it must not cause a
        // second one.
        QCOMPARE(holder->writes, 1);
        edit->connectToProperty(holder, "level", false); // twice: still one write per change
        holder->writes = 0;
        QTest::keyClick(edit->lineEdit(), Qt::Key_Up);
        QCOMPARE(holder->level(), 8);
        QCOMPARE(holder->writes, 1);

        delete holder;
        QTest::keyClick(edit->lineEdit(), Qt::Key_Up); // writes nowhere, raises nothing
        QCOMPARE(edit->value(), 9);

        NotifyingHolder other;
        GIntEdit onlyBound;
        onlyBound.setSliderScale(GSliderScale(0, 100));
        // With true the property does not drive the edit: neither its value at binding time nor
        // the later change to 50 arrives.
        onlyBound.connectToProperty(&other, "level", true);
        QCOMPARE(onlyBound.value(), 0);
        other.setLevel(50);
        QCOMPARE(onlyBound.value(), 0);
    }

    // --- double edit

    void doubleTexts_data()
    {
        // Names and types here must match the QFETCH lines in doubleTexts, which runs once for
        // each row.
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.0") << 12.0 << false << "12";
        QTest::newRow("12.34") << 12.34 << false << "12.3";
        // One decimal is kept below 100 and dropped when it is zero: 99.96 rounds to 100.0 and
        // shows as 100. Above 100 the value is rounded to a whole number, so 150.7 shows as 151.
        QTest::newRow("99.96") << 99.96 << false << "100";
        QTest::newRow("150.7") << 150.7 << false << "151";
        QTest::newRow("100.4") << 100.4 << false << "100";
        QTest::newRow("-3.0") << -3.0 << false << "-3";
        QTest::newRow("percent 12.5") << 12.5 << true << "12.5 %";
        QTest::newRow("percent 150") << 150.0 << true << "150 %";
    }

    void doubleTexts()
    {
        QFETCH(double, value);
        QFETCH(bool, percent);
        QFETCH(QString, text);
        GDoubleEdit edit(nullptr, percent);
        // Wide enough that no row is clamped, so only the formatting is tested.
        edit.setSliderScale(GSliderScaleF(-1000.0, 1000.0));
        edit.setValue(value);
        QCOMPARE(edit.lineEdit()->text(), text);
    }

    void doubleEdits()
    {
        auto* edit = new GDoubleEdit;
        edit->setSliderScale(GSliderScaleF(0.0, 50.0));
        QSignalSpy changed(edit, &GDoubleEdit::valueChanged);
        // NaN compares false with both bounds, so a plain range check does not catch it; the value
        // has to stay 0.0.
        edit->setValue(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(edit->value(), 0.0);
        edit->setValue(70.0);
        QCOMPARE(edit->value(), 50.0);
        QCOMPARE(edit->slider()->value(), 9999);
        QCOMPARE(changed.count(), 0);

        Window window(edit);
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        retype(edit->lineEdit(), "2,5");
        // A typed comma is turned into a decimal point in the field itself.
        QCOMPARE(edit->lineEdit()->text(), QString("2.5"));
        QCOMPARE(changed.last().at(0).toDouble(), 2.5);
        QTest::keyClick(edit->lineEdit(), Qt::Key_PageUp);
        QCOMPARE(changed.last().at(0).toDouble(), 12.5);
        QCOMPARE(edit->lineEdit()->text(), QString("12.5"));
        QTest::keyClick(edit->lineEdit(), Qt::Key_PageUp);
        QTest::keyClick(edit->lineEdit(), Qt::Key_PageUp);
        QTest::keyClick(edit->lineEdit(), Qt::Key_PageUp);
        QTest::keyClick(edit->lineEdit(), Qt::Key_PageUp);
        // Pages of 10 lead from 12.5 over 22.5, 32.5 and 42.5 to 52.5, which is clamped to 50.
        QCOMPARE(changed.last().at(0).toDouble(), 50.0);
        const int reported = changed.count();
        QTest::keyClick(edit->lineEdit(), Qt::Key_Up);
        // A step at the maximum changes nothing but is still reported, as in the integer edit.
        QCOMPARE(changed.count(), reported + 1);

        edit->setPercent(true);
        // Switching to percent does not touch the text in the focused field; the sign appears once
        // a different value is set.
        QCOMPARE(edit->lineEdit()->text(), QString("50"));
        edit->setValue(20.0);
        QCOMPARE(edit->lineEdit()->text(), QString("20 %"));
    }
};

// Supplies main with a QApplication, which widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_NumberEdits)
#include "tst_numberedits.moc"
