/*
 * Drives two numeric inputs, a scale field and an unsigned slider, by keystrokes, setters and
 * events, both alone and bound to a NotifyingHolder. The holder's values and its `writes` counter
 * show what reaches the property, while signal spies show what the field reports. The two are
 * checked side by side because an input may be shown without being written.
 */
#include "support/notifyingholder.h"
#include "support/widgettesting.h"
#include "widgets/gimagebutton.h"
#include "widgets/gscalewidget.h"
#include "widgets/gslideruint.h"
#include "widgets/stylesheets.h"
#include "widgets/iconpaths.h"

#include <QAction>
#include <QApplication>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

class tst_ScaleField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initWidgetResources(); }

    void scaleFieldTyping()
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* field = new GScaleWidget;
        auto* other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus changes are delivered reliably only in an active window, and the restore step
        // below depends on the field losing focus to `other`.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QCOMPARE(field->lineEdit()->text(), QString("1"));
        field->setRange(0.01, 100.0, 6);
        NotifyingHolder holder;
        field->connectToProperty(&holder, "scale", false);
        QCOMPARE(field->lineEdit()->text(), QString("2.5"));
        QSignalSpy changed(field, &GScaleWidget::valueChanged);

        // Zero is neither written nor reported, and leaving restores the bound value.
        holder.writes = 0;
        retype(field->lineEdit(), "0");
        QCOMPARE(holder.writes, 0);
        QCOMPARE(changed.count(), 0);
        other->setFocus();
        // Polls while events are processed, since the text need not be back by the time setFocus()
        // returns.
        QTRY_COMPARE(field->lineEdit()->text(), QString("2.5"));

        // Above the range: written, reported, coloured.
        retype(field->lineEdit(), "250");
        // The maximum is 100, yet 250 reaches the property: the range decides the colouring, not
        // whether a number is written.
        QCOMPARE(holder.scale(), 250.0);
        QCOMPARE(changed.last().at(0).toDouble(), 250.0);
        QCOMPARE(field->lineEdit()->styleSheet(), invalidLineEditStyleSheet());

        // A lone minus: nothing written, coloured.
        retype(field->lineEdit(), "-");
        QCOMPARE(holder.scale(), 250.0);
        QCOMPARE(field->lineEdit()->styleSheet(), invalidLineEditStyleSheet());

        retype(field->lineEdit(), "3");
        QCOMPARE(field->lineEdit()->styleSheet(), QString());
        QCOMPARE(holder.scale(), 3.0);
    }

    void scaleFieldSetters()
    {
        GScaleWidget field;
        QSignalSpy changed(&field, &GScaleWidget::valueChanged);
        field.setValue(2.5);
        QCOMPARE(changed.count(), 1);
        field.setValue(2.5);
        QCOMPARE(changed.count(), 1);
        field.setValue(0.1234567);
        QCOMPARE(field.lineEdit()->text(), QString("0.123457"));

        field.addPreset("Double", 2.0);
        // Equals the rounded text, not the 0.1234567 passed to setValue(); choosing it still
        // counts as no change.
        field.addPreset("Same", 0.123457);
        const QList<QAction*> presets = field.presetMenu()->actions();
        QCOMPARE(presets.size(), 2);
        changed.clear();
        presets.at(1)->trigger();
        QCOMPARE(changed.count(), 0);
        presets.at(0)->trigger();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(field.value(), 2.0);

        // Unbound: leaving the field keeps what it holds.
        field.show();
        field.lineEdit()->setText("7");
        // Sent directly to the line edit, so this check needs no active window and no second
        // widget to take the focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(field.lineEdit(), &out);
        QCOMPARE(field.lineEdit()->text(), QString("7"));
    }

    void sliderUInt()
    {
        GSliderUInt slider;
        slider.setRange(0, 10);
        NotifyingHolder holder;
        slider.connectToProperty(&holder, "steps", false);
        QCOMPARE(slider.value(), 4);
        holder.setSteps(6);
        QCOMPARE(slider.value(), 6);

        holder.writes = 0;
        slider.setValue(8);
        QCOMPARE(holder.steps(), 8u);
        slider.setUnsignedValue(8);
        // The one write comes from setValue(8); setting the same number again through the unsigned
        // setter adds none.
        QCOMPARE(holder.writes, 1);

        const QPointF local(5, 5);
        // An angle delta of -120 is one wheel notch down. The slider must leave the event
        // unaccepted so that a surrounding scroll area can use it.
        QWheelEvent wheel(local, local, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&slider, &wheel);
        QVERIFY(!wheel.isAccepted());
        QCOMPARE(slider.value(), 8);
    }
};

QTEST_MAIN(tst_ScaleField)
#include "tst_scalefield.moc"
