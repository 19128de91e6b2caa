/*
 * Tests the number editors: what they accept while typing, how they round and size themselves,
 * when they signal, and that they leave the wheel alone. Simulated keys go to the boxes, and
 * signal spies or the text show the outcome; turnWheel() serves the wheel checks of all box types.
 * The bound boxes are tested against a NotifyingHolder in both directions, including its deletion
 * and a value the box cannot hold.
 */
#include "support/notifyingholder.h"
#include "widgets/gdoublespinbox.h"
#include "widgets/gpointeditwidget.h"
#include "widgets/gpopupicon.h"
#include "widgets/gspinbox.h"
#include "widgets/spinbox.h"
#include "widgets/iconpaths.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <limits>

// Lets QTest keep the state in a data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QValidator::State)

namespace {

/// Sends a wheel turn; true when the widget took it (else Qt offers it to the parents, and a
/// surrounding scroll area scrolls).
bool turnWheel(QWidget* widget)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    // An angle of -120 is one notch of an ordinary wheel, turned down.
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

} // namespace

class tst_SpinBoxes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initWidgetResources(); }

    // --- coordinate spin box

    void doubleSpinBoxValidate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QValidator::State>("state");
        const auto A = QValidator::Acceptable;
        const auto I = QValidator::Intermediate;
        const auto X = QValidator::Invalid;
        // Text without a digit can still become a number, so it has to be Intermediate; a spin box
        // refuses a key whose result is Invalid.
        QTest::newRow("empty") << "" << I;
        QTest::newRow("minus") << "-" << I;
        QTest::newRow("point") << "." << I;
        QTest::newRow("minus point") << "-." << I;
        QTest::newRow("two decimals") << "12.34" << A;
        // Extra decimals may be typed but not kept: they are rounded when the input is finished.
        QTest::newRow("four decimals") << "12.3456" << I;
        QTest::newRow("trailing point") << "12." << A;
        QTest::newRow("leading point") << "-.5" << A;
        QTest::newRow("beyond the range") << "999999999999999999" << A; // the pattern decides, not the range
        QTest::newRow("letter") << "1a" << X;
        QTest::newRow("comma") << "1,5" << X;
        QTest::newRow("exponent") << "1e5" << X;
    }

    void doubleSpinBoxValidate()
    {
        QFETCH(QString, text);
        QFETCH(QValidator::State, state);
        GDoubleSpinBox box;
        int position = 0;
        QCOMPARE(box.validate(text, position), state);
    }

    void doubleSpinBoxSetup()
    {
        GDoubleSpinBox box;
        QCOMPARE(box.decimals(), 2);
        QCOMPARE(box.minimum(), -99999999999999.0);
        QCOMPARE(box.maximum(), 99999999999999.0);
        QCOMPARE(box.singleStep(), 0.1);
        QVERIFY(box.alignment() & Qt::AlignRight);
        box.setValue(12345.5);
        QCOMPARE(box.text(), QString("12345.50"));
        // The preferred size comes from a fixed sample text and not from the current value, so it
        // stays the same as values change.
        QCOMPARE(box.sizeHint(), box.sizeForText("-1000.00"));
        QCOMPARE(box.minimumSizeHint(), box.sizeForText("9.9"));
        QCOMPARE(box.sizeForText("9.9").width(), box.fontMetrics().horizontalAdvance("9.9") + 35);
    }

    void doubleSpinBoxTypingRounds()
    {
        GDoubleSpinBox box;
        box.show();
        auto* edit = box.findChild<QLineEdit*>();
        box.selectAll();
        QTest::keyClicks(&box, "12.3456");
        // While typing, the text stays as entered. Return rounds it to two decimals, 12.3456 to
        // 12.35.
        QCOMPARE(edit->text(), QString("12.3456"));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(edit->text(), QString("12.35"));
        QCOMPARE(box.value(), 12.35);

        QString text = "7.1";
        // fixup() must not pad the text to two decimals.
        box.fixup(text);
        QCOMPARE(text, QString("7.1"));
    }

    void doubleSpinBoxIgnoresWheel()
    {
        QDoubleSpinBox plain; // the test's own check: Qt's box takes the wheel
        plain.setValue(5.0);
        plain.show();
        // Shows that the simulated turn really changes an ordinary box; without this, the check on
        // the other box could pass for the wrong reason.
        QVERIFY(turnWheel(&plain));
        QVERIFY(plain.value() != 5.0);

        GDoubleSpinBox box;
        box.setValue(5.0);
        box.show();
        QVERIFY(!turnWheel(&box));
        QCOMPARE(box.value(), 5.0);
    }

    void setValueAndFit()
    {
        GDoubleSpinBox box;
        QSignalSpy changed(&box, &QDoubleSpinBox::valueChanged);
        box.setValueAndFit(123456.789);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box.value(), 123456.79);
        // The minimum size is fitted to the rounded text, not to the number passed in.
        QCOMPARE(box.minimumSize(), box.sizeForText("123456.79"));

        // An odd size is set by hand so that another fit would show. An unchanged value has to
        // leave it alone and send no signal.
        box.setMinimumSize(10, 10);
        box.setValueAndFit(123456.79);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box.minimumSize(), QSize(10, 10));
    }

    // --- point editor

    void pointEdit()
    {
        GPointEditWidget edit(nullptr);
        QSignalSpy changed(&edit, &GPointEditWidget::pointChanged);

        edit.setPointF(QPointF(1.234, 5.678));
        // Setting a point signals once per coordinate, x first. Listeners therefore see (1.23, 0),
        // the new x with the old y, before the final point.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toPointF(), QPointF(1.23, 0));
        QCOMPARE(changed.at(1).at(0).toPointF(), QPointF(1.23, 5.68));
        QCOMPARE(edit.xBox()->text(), QString("1.23"));

        edit.setPointF(QPointF(1.23, 5.68));
        // 1.234 and 5.678 round to the values already shown, so no signal follows.
        edit.setPointF(QPointF(1.234, 5.678));
        QCOMPARE(changed.count(), 2);

        edit.show();
        edit.yBox()->selectAll();
        QTest::keyClicks(edit.yBox(), "7");
        // The signal comes with the keystroke, without waiting for Return.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.at(2).at(0).toPointF(), QPointF(1.23, 7));
    }

    // --- property-bound spin boxes

    void gspinBoxStates()
    {
        GSpinBoxInt box;
        box.resize(120, 30);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.isValid());
        QCOMPARE(box.lineEdit()->textMargins().right(), 0);
        QVERIFY(box.popupIcon()->isHidden());

        // A warning only shows the icon. The box stays valid, keeps its colour and reserves no
        // room in the text field.
        box.setError(makeWarningStateList("spin.warning", "Unusual"));
        QVERIFY(box.isValid());
        QCOMPARE(box.styleSheet(), QString());
        QCOMPARE(box.lineEdit()->textMargins().right(), 0);
        QVERIFY(!box.popupIcon()->isHidden());

        box.setError(makeErrorStateList("Wrong"));
        QVERIFY(!box.isValid());
        QCOMPARE(box.styleSheet(), QString("color:red"));
        // The margin keeps the text from running under the icon, which starts 20 pixels from the
        // right edge of the field.
        QCOMPARE(box.lineEdit()->textMargins().right(), 24);
        QVERIFY(!box.popupIcon()->isHidden());

        const QPoint corner = box.lineEdit()->pos();
        QCOMPARE(box.popupIcon()->pos(), QPoint(corner.x() + box.lineEdit()->width() - 20, corner.y() - 1));
        // The icon is placed by hand from the line edit's geometry, so it has to be moved whenever
        // the box is resized.
        box.resize(200, 30);
        QCOMPARE(box.popupIcon()->pos().x(), box.lineEdit()->x() + box.lineEdit()->width() - 20);
        QCOMPARE(box.lineEdit()->textMargins().right(), 24);

        // Called without an argument, setError() clears the state and has to undo everything the
        // error changed.
        box.setError();
        QVERIFY(box.isValid());
        QCOMPARE(box.styleSheet(), QString());
        QCOMPARE(box.lineEdit()->textMargins().right(), 0);
        QVERIFY(box.popupIcon()->isHidden());
    }

    void gspinBoxRefusesSeparators()
    {
        GSpinBoxInt box;
        box.setRange(-10000, 10000);
        QSpinBox plain;
        // The size hint of a spin box depends on its range, so both need the same one for the
        // comparison.
        plain.setRange(-10000, 10000);
        QCOMPARE(box.sizeHint(), plain.sizeHint() + QSize(0, 2));

        int position = 0;
        for (const QString& refused : {QString("1.5"), QString("1,000"), QString("."), QString(",")}) {
            // validate() takes a reference it may write to, so it gets a copy.
            QString text = refused;
            QCOMPARE(box.validate(text, position), QValidator::Invalid);
        }
        QString text = "15";
        QCOMPARE(box.validate(text, position), QValidator::Acceptable);

        box.show();
        box.selectAll();
        // The point is refused and the digits around it are kept, which leaves "15".
        QTest::keyClicks(&box, "1.5");
        QCOMPARE(box.text(), QString("15"));
        QTest::keyClicks(&box, ",");
        QCOMPARE(box.text(), QString("15"));

        box.setValue(3);
        QVERIFY(!turnWheel(&box));
        QCOMPARE(box.value(), 3);
    }

    void gspinBoxBinding()
    {
        // Made on the heap so that it can be deleted while the box is still bound to it.
        auto* holder = new NotifyingHolder;
        holder->preset("level", -7);
        GSpinBoxInt box;
        QCOMPARE(box.minimum(), std::numeric_limits<int>::min());
        box.connectToProperty(holder, "level", false);
        // Connecting reads the current value of the property at once.
        QCOMPARE(box.value(), -7);
        holder->setLevel(40);
        QCOMPARE(box.value(), 40);
        holder->writes = 0;
        box.setValue(41); // also the program's changes are written
        QCOMPARE(holder->level(), 41);
        delete holder;
        box.setValue(42); // the object is gone: nothing written, nothing raised
        QCOMPARE(box.value(), 42);

        NotifyingHolder counts;
        GSpinBoxUInt unsignedBox;
        QCOMPARE(unsignedBox.minimum(), 0);
        // The box stores an int, so the upper half of the unsigned range is out of its reach.
        QCOMPARE(unsignedBox.maximum(), std::numeric_limits<int>::max());
        unsignedBox.connectToProperty(&counts, "count", false);
        QCOMPARE(unsignedBox.value(), 12);
        counts.setCount(30);
        QCOMPARE(unsignedBox.value(), 30);
        unsignedBox.show();
        unsignedBox.selectAll();
        QTest::keyClicks(&unsignedBox, "45");
        QCOMPARE(counts.count(), 45u);
        // 3000000000 exceeds the int maximum of 2147483647. The box shows its maximum but must not
        // write that back, or merely displaying the property would change it.
        counts.setCount(3000000000u); // beyond the box: its maximum
        QCOMPARE(unsignedBox.value(), std::numeric_limits<int>::max());
        QCOMPARE(counts.count(), 3000000000u);
    }

    // --- plain spin boxes

    void spinBoxAnnouncesPresses()
    {
        SpinBox box;
        box.setRange(0, 1000);
        box.show();
        QSignalSpy texts(&box, &SpinBox::textChanged);

        box.selectAll();
        QTest::keyClick(&box, Qt::Key_5);
        QCOMPARE(texts.count(), 1);
        QCOMPARE(texts.at(0).at(0).toString(), QString("5"));

        // A press that leaves the text as last announced is not announced again.
        QTest::keyClick(&box, Qt::Key_Shift);
        QCOMPARE(texts.count(), 1);

        // An emptied field is not announced either; the next signal comes with the next digit.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QString());
        QCOMPARE(texts.count(), 1);

        QTest::keyClick(&box, Qt::Key_7);
        QCOMPARE(texts.count(), 2);
        QCOMPARE(texts.at(1).at(0).toString(), QString("7"));
    }

    void spinBoxQuietly()
    {
        SpinBox box;
        box.setRange(0, 100);
        box.show();
        QSignalSpy texts(&box, &SpinBox::textChanged);
        // Setting quietly also counts the text as announced. Otherwise the Shift press below would
        // report 42 as new.
        box.setValueQuietly(42);
        QTest::keyClick(&box, Qt::Key_Shift);
        QCOMPARE(texts.count(), 0);

        // A value set the normal way is announced. The count is read only after the key press, so
        // this does not fix the exact moment of the signal.
        box.setValue(43);
        QTest::keyClick(&box, Qt::Key_Shift);
        QCOMPARE(texts.count(), 1);
        QCOMPARE(texts.at(0).at(0).toString(), QString("43"));

        // Clearing empties the text but not the stored value, so comparing values alone would find
        // nothing to do and leave the field blank.
        box.clear();
        box.setValueQuietly(43); // the text is empty: the value is set again
        QCOMPARE(box.text(), QString("43"));
        QTest::keyClick(&box, Qt::Key_Shift);
        QCOMPARE(texts.count(), 1);

        DoubleSpinBox doubleBox;
        doubleBox.show();
        QSignalSpy doubleTexts(&doubleBox, &DoubleSpinBox::textChanged);
        doubleBox.setValueQuietly(2.5);
        QTest::keyClick(&doubleBox, Qt::Key_Shift);
        QCOMPARE(doubleTexts.count(), 0);
        doubleBox.setValue(3.5);
        // A mouse click counts as a press too, not only a key.
        QTest::mouseClick(&doubleBox, Qt::LeftButton);
        QCOMPARE(doubleTexts.count(), 1);
    }

    void plainSpinBoxesIgnoreWheel()
    {
        SpinBox box;
        box.setValue(5);
        box.show();
        QVERIFY(!turnWheel(&box));
        QCOMPARE(box.value(), 5);
        DoubleSpinBox doubleBox;
        doubleBox.setValue(5);
        doubleBox.show();
        QVERIFY(!turnWheel(&doubleBox));
        QCOMPARE(doubleBox.value(), 5.0);
    }
};

// Creates the QApplication that the widgets need before it runs the tests.
QTEST_MAIN(tst_SpinBoxes)
#include "tst_spinboxes.moc"
