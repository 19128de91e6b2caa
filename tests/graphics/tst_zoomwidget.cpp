/*
 * Checks how a zoom control turns slider moves, typed text, button clicks, wheel turns and
 * shortcuts into a zoom factor, and which signals it sends. Factors are doubles with 1.0 for 100
 * %, while the edit shows whole percentages, so many tests compare both. User input emits
 * zoomScaleChanged with the point to anchor at and unchecks automatic fitting, whereas setZoom()
 * merely updates the display. Fitting takes a separate path: zoomFit() emits fitInView and leaves
 * the factor alone. Tests put the widget into its starting state before they create signal spies,
 * so the set-up is not counted.
 */
#include "graphics/zoomwidget.h"
#include "support/widgettesting.h"
#include "widgets/gintedit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

using Slot = std::function<void(ZoomWidget&)>;

// The text includes the space and the percent sign, so comparisons cover the format as well as the
// number.
QString shownText(const ZoomWidget& widget)
{
    return widget.zoomEdit()->lineEdit()->text();
}

} // namespace

// Lets QTest store a Slot in a data column and QFETCH read it back. The macro has to stand outside
// the namespace and before the first use of the type in a table.
Q_DECLARE_METATYPE(Slot)

class tst_ZoomWidget : public QObject
{
    Q_OBJECT

private slots:
    void steps()
    {
        // Seventeen factors from 10 % to 1000 %; the extended range appends six more up to 5000 %.
        // zoomIn() and zoomOut() move along these steps, so a change here also shifts the expected
        // values in zoomSlots_data().
        const QList<double> normal = {0.1, 0.2, 0.25, 0.33, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QCOMPARE(ZoomWidget(nullptr, false).zoomSteps(), normal);
        const QList<double> extended = normal + QList<double>{15, 20, 25, 30, 40, 50};
        QCOMPARE(ZoomWidget(nullptr, true).zoomSteps(), extended);

        ZoomWidget widget;
        QCOMPARE(widget.zoom(), 1.0);
        QCOMPARE(shownText(widget), QStringLiteral("100 %"));
        QVERIFY(!widget.autoFitBox()->isChecked());
    }

    // The slider stands for the percentage: moving it zooms to that percentage, anchored
    // at the centre, and switches automatic fitting off.
    void slider_data()
    {
        // Positions 0 and 9999 are the two ends of the slider in both ranges; only the percentages
        // they stand for differ.
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("percent");
        QTest::newRow("normal start") << false << 0 << 10;
        // The two positions next to the middle both give 100 %, so there is no jump where the
        // lower half meets the upper one.
        QTest::newRow("normal middle, left") << false << 4999 << 100;
        QTest::newRow("normal middle, right") << false << 5000 << 100;
        QTest::newRow("normal end") << false << 9999 << 1000;
        QTest::newRow("extended start") << true << 0 << 10;
        // Positions 2499 and 2500 are neighbours in different segments, at 109 % and 129 %.
        // Testing both pins the boundary between them.
        QTest::newRow("extended end of first quarter") << true << 2499 << 109;
        QTest::newRow("extended second segment") << true << 2500 << 129;
        QTest::newRow("extended end") << true << 9999 << 5000;
    }

    void slider()
    {
        QFETCH(bool, extended);
        QFETCH(int, position);
        QFETCH(int, percent);
        ZoomWidget widget(nullptr, extended);
        // 50 % is not among the expected percentages, so setValue() below really moves the slider
        // in each row. A slider set to the value it already has emits no valueChanged.
        widget.setZoom(0.5);
        widget.setAutoFit(true);
        QSignalSpy zooms(&widget, &ZoomWidget::zoomScaleChanged);
        QSignalSpy autoFit(&widget, &ZoomWidget::autoFitChanged);

        widget.zoomEdit()->slider()->setValue(position);

        QCOMPARE(shownText(widget), QStringLiteral("%1 %").arg(percent));
        // Slider and text field show the same value; bringing one in line with the other must not
        // report the zoom a second time.
        QCOMPARE(zooms.size(), 1);
        QCOMPARE(zooms.at(0).at(0).toDouble(), percent / 100.0);
        QCOMPARE(zooms.at(0).at(1).value<ZoomWidget::ZoomOrigin>(), ZoomWidget::ZoomOriginCenter);
        QCOMPARE(widget.zoom(), percent / 100.0);
        QVERIFY(!widget.autoFitBox()->isChecked());
        // Automatic fitting was switched on before the spy existed, so the one signal counted is
        // the move switching it off.
        QCOMPARE(autoFit.size(), 1);
    }

    void typedPercentage()
    {
        ZoomWidget widget;
        widget.setAutoFit(true);
        QSignalSpy zooms(&widget, &ZoomWidget::zoomScaleChanged);
        retype(widget.zoomEdit()->lineEdit(), QStringLiteral("250"));
        // The number of signals is left open, since the field may report while digits are still
        // being typed. The last one must carry the complete 250 %, a factor of 2.5.
        QVERIFY(!zooms.isEmpty());
        QCOMPARE(zooms.last().at(0).toDouble(), 2.5);
        QCOMPARE(zooms.last().at(1).value<ZoomWidget::ZoomOrigin>(), ZoomWidget::ZoomOriginCenter);
        QCOMPARE(widget.zoom(), 2.5);
        QVERIFY(!widget.autoFitBox()->isChecked());
    }

    // setZoom only shows: the percentage rounded to the nearest whole number (1.15 × 100 lies
    // just below 115) and clamped to the slider, and nothing is emitted.
    void setZoomShows_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("shown");
        QTest::newRow("half") << false << 0.5 << "50 %";
        QTest::newRow("1.15 rounds up") << false << 1.15 << "115 %";
        // 0.29 × 100 comes out just below 29 in binary floating point, so cutting off the fraction
        // would show 28 %.
        QTest::newRow("0.29 rounds up") << false << 0.29 << "29 %";
        QTest::newRow("0.335 rounds") << false << 0.335 << "34 %";
        // 20.0 means 2000 %, beyond the normal end of 1000 %. The extended range in the next row
        // goes up to 5000 % and shows it as it is.
        QTest::newRow("above the normal range") << false << 20.0 << "1000 %";
        QTest::newRow("within the extended range") << true << 20.0 << "2000 %";
        QTest::newRow("below the range") << false << 0.01 << "10 %";
    }

    void setZoomShows()
    {
        QFETCH(bool, extended);
        QFETCH(double, zoom);
        QFETCH(QString, shown);
        ZoomWidget widget(nullptr, extended);
        widget.setAutoFit(true);
        QSignalSpy zooms(&widget, &ZoomWidget::zoomScaleChanged);
        QSignalSpy autoFit(&widget, &ZoomWidget::autoFitChanged);
        widget.setZoom(zoom);
        QCOMPARE(shownText(widget), shown);
        // zoom() returns the factor as it was given, even where the display is clamped: after 20.0
        // in the normal range the text reads 1000 %, but zoom() is still 20.0.
        QCOMPARE(widget.zoom(), zoom);
        // A signal here would send the value straight back to a listener that calls setZoom() to
        // show its own zoom.
        QCOMPARE(zooms.size(), 0);
        QCOMPARE(autoFit.size(), 0);
        QVERIFY(widget.autoFitBox()->isChecked());
    }

    // The slot column holds the call to make, and emitted says whether zoomScaleChanged is
    // expected; origin is compared only if it is. The shown text is the expected factor as a
    // rounded percentage.
    void zoomSlots_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<double>("start");
        QTest::addColumn<Slot>("slot");
        QTest::addColumn<bool>("emitted");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("origin");
        QTest::addColumn<QString>("shown");

        const Slot in = [](ZoomWidget& w) { w.zoomIn(); };
        const Slot out = [](ZoomWidget& w) { w.zoomOut(); };
        const Slot oneToOne = [](ZoomWidget& w) { w.zoom100(); };
        // Qt reports one notch of a common mouse wheel as 120; the sign gives the direction, and
        // positive zooms in.
        const Slot wheelIn = [](ZoomWidget& w) { w.mouseZoom(120); };
        const Slot wheelOut = [](ZoomWidget& w) { w.mouseZoom(-120); };
        const int centre = ZoomWidget::ZoomOriginCenter;
        const int mouse = ZoomWidget::ZoomOriginMouse;

        QTest::newRow("in from 33 %") << false << 0.33 << in << true << 0.5 << centre << "50 %";
        QTest::newRow("out from 33 %") << false << 0.33 << out << true << 0.25 << centre << "25 %";
        // From a factor between two steps, the nearest step in the chosen direction is taken: 1.15
        // lies between 1 and 1.5.
        QTest::newRow("in from 115 %") << false << 1.15 << in << true << 1.5 << centre << "150 %";
        QTest::newRow("out from 115 %") << false << 1.15 << out << true << 1.0 << centre << "100 %";
        // The two ends differ: zooming in at the last step emits nothing, while zooming out at the
        // first step emits 0.1 again. A listener can thus receive the factor it already has.
        QTest::newRow("in at 1000 %") << false << 10.0 << in << false << 10.0 << centre << "1000 %";
        QTest::newRow("out at 10 %") << false << 0.1 << out << true << 0.1 << centre << "10 %";
        QTest::newRow("in at 1000 %, extended") << true << 10.0 << in << true << 15.0 << centre << "1500 %";
        QTest::newRow("in at 4000 %, extended") << true << 40.0 << in << true << 50.0 << centre << "5000 %";
        QTest::newRow("in at 5000 %, extended") << true << 50.0 << in << false << 50.0 << centre << "5000 %";
        QTest::newRow("1:1 at 1:1") << false << 1.0 << oneToOne << true << 1.0 << centre << "100 %";
        QTest::newRow("1:1 from 300 %") << false << 3.0 << oneToOne << true << 1.0 << centre << "100 %";
        // One notch multiplies or divides by 1.15 and is not tied to the steps.
        QTest::newRow("wheel in at 1:1") << false << 1.0 << wheelIn << true << 1.15 << mouse << "115 %";
        QTest::newRow("wheel out at 115 %") << false << 1.15 << wheelOut << true << 1.0 << mouse << "100 %";
        // 0.9 × 1.15 is 1.035, and 1.1 / 1.15 is about 0.957. Both would jump across 1.0, so the
        // wheel stops there.
        QTest::newRow("wheel in at 90 % stops at 1:1") << false << 0.9 << wheelIn << true << 1.0 << mouse << "100 %";
        QTest::newRow("wheel out at 110 % stops at 1:1") << false << 1.1 << wheelOut << true << 1.0 << mouse << "100 %";
        // The result is about 0.435. The text rounds it to 43 %, but the factor itself stays
        // unrounded.
        QTest::newRow("wheel out at 50 %") << false << 0.5 << wheelOut << true << 0.5 / 1.15 << mouse << "43 %";
        // 10 × 1.15 would be 11.5 and is held at 10; in the next row 0.1 / 1.15, about 0.087, is
        // held at 0.1. Unlike zoomIn() at the last step, the wheel still emits.
        QTest::newRow("wheel in at the last step") << false << 10.0 << wheelIn << true << 10.0 << mouse << "1000 %";
        QTest::newRow("wheel out at the first step") << false << 0.1 << wheelOut << true << 0.1 << mouse << "10 %";
        QTest::newRow("wheel in at the last step, extended")
            << true << 50.0 << wheelIn << true << 50.0 << mouse << "5000 %";
    }

    // Each zoom slot unchecks "Auto Zoom" whether or not it changes the zoom.
    void zoomSlots()
    {
        QFETCH(bool, extended);
        QFETCH(double, start);
        QFETCH(Slot, slot);
        QFETCH(bool, emitted);
        QFETCH(double, expected);
        QFETCH(int, origin);
        QFETCH(QString, shown);

        ZoomWidget widget(nullptr, extended);
        widget.setZoom(start);
        // Switched on because a new widget has it off; otherwise the check at the end could not
        // tell that the slot unchecked it.
        widget.setAutoFit(true);
        QSignalSpy zooms(&widget, &ZoomWidget::zoomScaleChanged);
        QSignalSpy fits(&widget, &ZoomWidget::fitInView);

        slot(widget);

        QCOMPARE(zooms.size(), emitted ? 1 : 0);
        // Without a signal the spy is empty and at(0) would be out of range.
        if (emitted) {
            QCOMPARE(zooms.at(0).at(0).toDouble(), expected);
            QCOMPARE(int(zooms.at(0).at(1).value<ZoomWidget::ZoomOrigin>()), origin);
        }
        QCOMPARE(widget.zoom(), expected);
        QCOMPARE(shownText(widget), shown);
        QVERIFY(!widget.autoFitBox()->isChecked());
        QCOMPARE(fits.size(), 0);
    }

    // The stop at 1.0 holds for a single notch. The second one starts at 1.0, so it crosses
    // nothing and reaches 1.15.
    void wheelTwiceFromBelowOne()
    {
        ZoomWidget widget;
        widget.setZoom(0.9);
        widget.mouseZoom(120);
        QCOMPARE(widget.zoom(), 1.0);
        widget.mouseZoom(120);
        QCOMPARE(widget.zoom(), 1.15);
    }

    void fitKeepsAutoZoom()
    {
        ZoomWidget widget;
        widget.setZoom(2.0);
        widget.setAutoFit(true);
        QSignalSpy zooms(&widget, &ZoomWidget::zoomScaleChanged);
        QSignalSpy fits(&widget, &ZoomWidget::fitInView);
        // No factor is worked out here: the widget asks for a fit and stays at 2.0. A listener can
        // answer with setZoom(), which emits nothing and leaves "Auto Zoom" checked.
        widget.zoomFit();
        QCOMPARE(fits.size(), 1);
        QCOMPARE(zooms.size(), 0);
        QVERIFY(widget.autoFitBox()->isChecked());
        QCOMPARE(widget.zoom(), 2.0);
    }

    void autoFitBox()
    {
        ZoomWidget widget;
        QSignalSpy autoFit(&widget, &ZoomWidget::autoFitChanged);
        widget.setAutoFit(true);
        // Setting the state it already has emits nothing, so the count stays at one.
        widget.setAutoFit(true);
        QCOMPARE(autoFit.size(), 1);
        QCOMPARE(autoFit.at(0).at(0).toBool(), true);
        // A click on the box reports through the same signal as setAutoFit(), here with false
        // because the box was checked.
        QTest::mouseClick(widget.autoFitBox(), Qt::LeftButton);
        QCOMPARE(autoFit.size(), 2);
        QCOMPARE(autoFit.at(1).at(0).toBool(), false);
        widget.setAutoFitVisible(false);
        QVERIFY(widget.autoFitBox()->isHidden());
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<double>("expected");
        // From 2.0 the neighbouring steps are 1.5 and 3.0, and fitting leaves the factor as it is.
        // The first column is the object name by which the button is found.
        QTest::newRow("out") << "zoomOut"
                             << "Zoom Out" << 1.5;
        QTest::newRow("in") << "zoomIn"
                            << "Zoom In" << 3.0;
        QTest::newRow("1:1") << "zoom100"
                             << "Zoom 1:1" << 1.0;
        QTest::newRow("fit") << "zoomFit"
                             << "Zoom Fit" << 2.0;
    }

    void buttons()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, accessibleName);
        QFETCH(double, expected);
        ZoomWidget widget;
        widget.setZoom(2.0);
        auto* button = widget.findChild<QPushButton*>(objectName);
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), accessibleName);
        QVERIFY(!button->icon().isNull());
        // The buttons show just an icon, so the accessible name is what a screen reader can
        // announce.
        QVERIFY(button->text().isEmpty());
        QSignalSpy fits(&widget, &ZoomWidget::fitInView);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(widget.zoom(), expected);
        QCOMPARE(fits.size(), objectName == QLatin1String("zoomFit") ? 1 : 0);
    }

    void actions()
    {
        ZoomWidget probe;
        // The list is read by position, so the order in, out, 1:1, fit is part of what is checked.
        const QList<QAction*> actions = probe.zoomActions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Zoom In"));
        // On many keyboards plus needs Shift, so Ctrl with the equals key is accepted too, after
        // the platform's standard sequence.
        QCOMPARE(actions.at(0)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Zoom Out"));
        QCOMPARE(actions.at(2)->text(), QStringLiteral("Zoom 1:1"));
        QCOMPARE(actions.at(3)->text(), QStringLiteral("Zoom Fit"));
    }

    void shortcutsAfterAddActionsTo_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<double>("expected");
        QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << false << 3.0;
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << false << 3.0;
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << false << 1.5;
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << false << 1.0;
        QTest::newRow("Ctrl+0") << int(Qt::Key_0) << true << 2.0;
    }

    void shortcutsAfterAddActionsTo()
    {
        QFETCH(int, key);
        QFETCH(bool, fit);
        QFETCH(double, expected);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The keys go to this line edit and not to the zoom widget, which shows that the shortcuts
        // work wherever the focus is in the window.
        auto* target = new QLineEdit(&window);
        auto* widget = new ZoomWidget(&window);
        layout->addWidget(target);
        layout->addWidget(widget);
        window.show();
        window.activateWindow();
        // Shortcuts are matched for the active window, so keys sent before it is active might have
        // no effect.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        target->setFocus();
        widget->setZoom(2.0);
        QSignalSpy zooms(widget, &ZoomWidget::zoomScaleChanged);
        QSignalSpy fits(widget, &ZoomWidget::fitInView);

        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
        // The same key must do nothing before addActionsTo(). This proves that the effect of the
        // second press comes from that call.
        QCOMPARE(zooms.size() + fits.size(), 0);
        QCOMPARE(widget->zoom(), 2.0);

        widget->addActionsTo(&window);
        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(fits.size(), fit ? 1 : 0);
        // A press leads to one signal or the other, not to both: Ctrl+0 requests a fit, the other
        // keys change the zoom.
        QCOMPARE(zooms.size(), fit ? 0 : 1);
        QCOMPARE(widget->zoom(), expected);
    }

    // The strip and each of its direct parts show the key help; the parts inside the edit
    // keep their own tool tips.
    void keyHelp()
    {
        // Compared character by character, so a reworded line or a changed key in the help has to
        // be changed here as well.
        const QString expected = QStringLiteral("<table><tr><td><b>Zoom</b></td><td></td></tr>"
                                                "<tr><td>Ctrl +</td><td>&nbsp;&nbsp;in</td></tr>"
                                                "<tr><td>Ctrl -</td><td>&nbsp;&nbsp;out</td></tr>"
                                                "<tr><td>Ctrl 0</td><td>&nbsp;&nbsp;fit</td></tr>"
                                                "<tr><td>Ctrl 1</td><td>&nbsp;&nbsp;1:1</td></tr>"
                                                "<tr><td>Alt+Wheel</td><td>&nbsp;&nbsp;continuous</td></tr>"
                                                "<tr><td></td><td></td></tr>"
                                                "<tr><td><b>Pan</b></td><td></td></tr>"
                                                "<tr><td>Space + Drag</td><td>&nbsp;&nbsp;pan view</td></tr></table>");
        QCOMPARE(ZoomWidget::keyHelpToolTip(), expected);

        ZoomWidget widget;
        QCOMPARE(widget.toolTip(), expected);
        int direct = 0;
        // children() lists direct children, including objects that are not widgets, such as a
        // layout; the cast skips those. The slider sits deeper, inside the edit, and is not
        // visited.
        for (QObject* child : widget.children()) {
            if (auto* part = qobject_cast<QWidget*>(child)) {
                QCOMPARE(part->toolTip(), expected);
                ++direct;
            }
        }
        QCOMPARE(direct, 7); // label, edit, four buttons, check box
        QVERIFY(widget.findChild<QLabel*>()->text() == QStringLiteral("Zoom:"));
        QVERIFY(widget.zoomEdit()->slider()->toolTip() != expected);
    }
};

// The generated moc code for the class above is included after this line, since the class is
// defined in a .cpp file.
QTEST_MAIN(tst_ZoomWidget)
#include "tst_zoomwidget.moc"
