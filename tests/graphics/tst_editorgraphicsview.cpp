/*
 * Drives an EditorGraphicsView with made-up wheel, mouse, key and gesture events and compares its
 * mode, transform, scroll bars, selection and signals with what is expected. RecordingScene notes
 * what the view tells its scene; LargeScene gives a view room to scroll, and SelectionScene makes
 * scene coordinates equal to viewport pixels. The send helpers deliver their events synchronously,
 * so results can be compared as soon as they return. Tests that depend on the real cursor, the
 * application's button state or a paint first wait for the window to be exposed.
 */
#include "graphics/editorgraphicsview.h"
#include "graphics/editorscene.h"
#include "graphics/zoomwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGestureEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPinchGesture>
#include <QPointingDevice>
#include <QRubberBand>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Records what the view tells its scene, and every wheel event that reaches it.
class RecordingScene : public EditorScene
{
public:
    // In order of arrival, so last() is the size reported most recently.
    QList<QSize> resized;
    int entered = 0;
    int left = 0;
    // The hook passes a float, so expected values are written as 2.0f or cast from double.
    QList<float> factors;
    int wheels = 0;

    void viewportResized(const QSize& size) override { resized.append(size); }
    void viewportEntered(QEvent*) override { ++entered; }
    void viewportLeft(QEvent*) override { ++left; }
    void scaleFactorChanged(float factor) override { factors.append(factor); }

protected:
    // Counts ahead of the base class's dispatch, so a wheel is noticed whether or not an item
    // would take it, and then lets the scene handle the event as usual.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::GraphicsSceneWheel)
            ++wheels;
        return EditorScene::event(event);
    }
};

// Stands in for a touchpad, which the view treats differently from a mouse when Shift or Alt is
// held. The device is static because events keep a pointer to it.
const QPointingDevice* touchpad()
{
    static const QPointingDevice device(QStringLiteral("test touchpad"), 4711, QInputDevice::DeviceType::TouchPad,
                                        QPointingDevice::PointerType::Finger,
                                        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 1, 0);
    return &device;
}

// Sends one wheel step to the viewport, where a scroll area receives its wheel events. The pixel
// delta stays empty, so the view has only `angle` to go by; `mouse` chooses between the primary
// pointing device and the touchpad.
void sendWheel(EditorGraphicsView& view, QPoint angle, Qt::KeyboardModifiers modifiers, bool mouse)
{
    const QPointF position(50, 50);
    QWheelEvent event(position, view.viewport()->mapToGlobal(position), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized,
                      mouse ? QPointingDevice::primaryPointingDevice() : touchpad());
    QApplication::sendEvent(view.viewport(), &event);
}

// `button` is the one that caused the event and `buttons` are those down after it: Left and Left
// for a press, none and Left for a move, Left and none for a release. Events sent this way do not
// change QGuiApplication::mouseButtons().
void sendMouse(EditorGraphicsView& view, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(position), view.viewport()->mapToGlobal(QPointF(position)), button, buttons,
                      modifiers);
    QApplication::sendEvent(view.viewport(), &event);
}

// Goes to the view itself, not to its viewport. `autoRepeat` marks the presses and releases that
// the system generates while a key stays down.
void sendKey(EditorGraphicsView& view, QEvent::Type type, bool autoRepeat)
{
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
    QApplication::sendEvent(&view, &event);
}

// A view of 200 × 200 pixels without frame on a scene of 1000 × 1000, its centre on (500, 500).
struct LargeScene
{
    // Declared before the view and so destroyed after it: the view never outlives its scene here.
    RecordingScene scene;
    EditorGraphicsView view;

    explicit LargeScene(bool autoFitAllowed = false)
        : view(nullptr, autoFitAllowed)
    {
        // A fixed scene rectangle fixes the scroll range too: at zoom 1, 1000 units in a viewport
        // of 200 pixels leave 800 to scroll. The hidden scroll bars keep their values but take no
        // space from the viewport.
        scene.setSceneRect(0, 0, 1000, 1000);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(200, 200);
        view.setScene(&scene);
        // Hidden widgets get their resize events only when shown.
        view.show();
    }

    // The scene point at the middle pixel. QRect::right() is the last pixel inside, so for 200
    // pixels this is 199 / 2 = 99, slightly before the exact centre.
    QPointF sceneAtCentre() const
    {
        const QRect r = view.viewport()->rect();
        return view.mapToScene(QPoint((r.right() - r.left()) / 2, (r.bottom() - r.top()) / 2));
    }
};

// Compares each axis on its own. The tolerance absorbs rounding, since scroll bars and viewport
// positions hold whole pixels.
bool near(QPointF a, QPointF b, double tolerance = 1.5)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}

// Items for the selection tests, on a scene that maps one to one onto the viewport.
struct SelectionScene
{
    // A plain EditorScene, because these tests look at the selection and not at the hooks.
    EditorScene scene;
    EditorGraphicsView view;
    QGraphicsRectItem* below; // selectable, under `a`
    QGraphicsRectItem* a; // selectable
    QGraphicsRectItem* cover; // not selectable, over `a`
    QGraphicsRectItem* b; // selectable
    QGraphicsRectItem* lone; // not selectable

    SelectionScene()
    {
        // As large as the viewport, so nothing scrolls and, with the alignment to the top left,
        // scene point (30, 30) is viewport pixel (30, 30).
        scene.setSceneRect(0, 0, 200, 200);
        below = scene.addRect(10, 10, 40, 40);
        a = scene.addRect(10, 10, 40, 40);
        cover = scene.addRect(20, 20, 20, 20);
        b = scene.addRect(100, 10, 40, 40);
        lone = scene.addRect(60, 120, 40, 40);
        // At (30, 30) three items lie on top of each other: `cover`, then `a`, then `below`.
        below->setZValue(0);
        a->setZValue(1);
        cover->setZValue(2);
        for (QGraphicsRectItem* item : {below, a, b})
            item->setFlag(QGraphicsItem::ItemIsSelectable);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(200, 200);
        view.setScene(&scene);
        // In this mode the view is not interactive, so QGraphicsView passes no mouse events on to
        // the items and the selection is the view's own work.
        view.setInteractionMode(EditorGraphicsView::SelectMode);
        view.show();
    }

    // selectedItems() promises no order; sorting by address makes two lists comparable.
    QList<QGraphicsItem*> selected() const
    {
        QList<QGraphicsItem*> items = scene.selectedItems();
        std::sort(items.begin(), items.end());
        return items;
    }

    // Puts an expected list into the same address order as selected().
    static QList<QGraphicsItem*> sorted(QList<QGraphicsItem*> items)
    {
        std::sort(items.begin(), items.end());
        return items;
    }

    // Press and release at one point, without a move between them.
    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }

    // `through` needs at least one point, because the button is released at the last one.
    void drag(QPoint from, QList<QPoint> through, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        for (QPoint p : through)
            sendMouse(view, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, modifiers);
        sendMouse(view, QEvent::MouseButtonRelease, through.last(), Qt::LeftButton, Qt::NoButton, modifiers);
    }
};

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Interaction modes are compared as numbers: 0 pan, 1 rubber band, 2 interactive, 3 view
// only, 4 select.
class tst_EditorGraphicsView : public QObject
{
    Q_OBJECT

private slots:
    // The state the other tests start from: mode 1 and zoom 1. With NoAnchor, QGraphicsView does
    // not shift the scene when the transform changes, which leaves the choice of the fixed point
    // to the view's zoom code.
    void freshView()
    {
        EditorGraphicsView view;
        QCOMPARE(view.zoom(), 1.0);
        QCOMPARE(view.interactionMode(), 1);
        QCOMPARE(view.dragMode(), QGraphicsView::RubberBandDrag);
        QVERIFY(view.isInteractive());
        QVERIFY(!view.isAutoFit());
        QCOMPARE(view.transformationAnchor(), QGraphicsView::NoAnchor);
        QCOMPARE(view.resizeAnchor(), QGraphicsView::AnchorViewCenter);
        QVERIFY(view.viewport()->testAttribute(Qt::WA_AcceptTouchEvents));
    }

    void interactionModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("dragMode");
        QTest::addColumn<bool>("interactive");
        QTest::newRow("pan") << 0 << int(QGraphicsView::ScrollHandDrag) << false;
        QTest::newRow("rubber band") << 1 << int(QGraphicsView::RubberBandDrag) << true;
        QTest::newRow("interactive") << 2 << int(QGraphicsView::NoDrag) << true;
        QTest::newRow("view only") << 3 << int(QGraphicsView::NoDrag) << false;
        QTest::newRow("select") << 4 << int(QGraphicsView::NoDrag) << false;
        // An unknown mode is kept but changes nothing; the view keeps the pan mode's settings.
        QTest::newRow("unknown") << 7 << int(QGraphicsView::ScrollHandDrag) << false;
    }

    // Pan mode is set first so that every row starts from the same settings. The unknown mode 7
    // then has to leave ScrollHandDrag behind; from a fresh view it would leave RubberBandDrag,
    // and the row would not match.
    void interactionModes()
    {
        QFETCH(int, mode);
        QFETCH(int, dragMode);
        QFETCH(bool, interactive);
        EditorGraphicsView view;
        view.setInteractionMode(EditorGraphicsView::PanMode);
        view.setInteractionMode(EditorGraphicsView::InteractionMode(mode));
        QCOMPARE(view.interactionMode(), mode);
        QCOMPARE(int(view.dragMode()), dragMode);
        QCOMPARE(view.isInteractive(), interactive);
    }

    // A zoom or flip builds the transform anew from the factor and the flip state, so the rotation
    // set before is gone and flipping twice returns exactly to the scale of 2.
    void transformIsAFreshScale()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        view.rotate(30);
        view.zoomTo(2.0, ZoomWidget::ZoomOriginCenter);
        QCOMPARE(view.transform(), QTransform::fromScale(2, 2));
        view.setFlipY(true);
        QCOMPARE(view.transform(), QTransform::fromScale(2, -2));
        view.setFlipY(false);
        QCOMPARE(view.transform(), QTransform::fromScale(2, 2));
    }

    void zoomAnchoredAtTheCentre()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        // Away from the scene's middle, so that a zoom which simply centred the scene at (500,
        // 500) would be noticed.
        view.centerOn(300, 400);
        const QPointF before = fixture.sceneAtCentre();
        QSignalSpy zooms(&view, &EditorGraphicsView::zoomChanged);
        view.zoomTo(2.0, ZoomWidget::ZoomOriginCenter);
        QCOMPARE(view.zoom(), 2.0);
        QVERIFY2(near(fixture.sceneAtCentre(), before),
                 qPrintable(QStringLiteral("%1,%2").arg(fixture.sceneAtCentre().x()).arg(fixture.sceneAtCentre().y())));
        QCOMPARE(zooms.size(), 1);
        QCOMPARE(zooms.at(0).at(0).toDouble(), 2.0);
        // One zoom reaches the scene exactly once, beside the single signal.
        QCOMPARE(fixture.scene.factors, QList<float>{2.0f});
    }

    // The scene point under the cursor stays under it; a cursor moved by 5 pixels or less
    // keeps the anchor of the zoom before.
    void zoomAnchoredAtTheCursor()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.centerOn(500, 500);

        const QPoint first(50, 60);
        QCursor::setPos(view.mapToGlobal(first));
        // Some platforms ignore setPos; without a cursor that moves, the rest of the test would
        // say nothing.
        if (view.mapFromGlobal(QCursor::pos()) != first)
            QSKIP("The platform does not move the cursor.");
        // Taken before the zoom, while the transform still tells which scene point lies under the
        // cursor.
        const QPointF anchor = view.mapToScene(first);
        view.zoomTo(2.0, ZoomWidget::ZoomOriginMouse);
        QVERIFY(near(view.mapFromScene(anchor), first));

        // Large steps, so that a wrong anchor lands pixels away from the cursor.
        QCursor::setPos(view.mapToGlobal(first + QPoint(3, 2)));
        // The cursor is (3, 2) away from the anchor, 3 + 2 = 5 pixels, so the old anchor stays.
        // Were the point under the cursor held instead, this fourfold zoom would push the old
        // anchor to (-9, -6) from `first`, far beyond the tolerance.
        view.zoomTo(8.0, ZoomWidget::ZoomOriginMouse);
        QVERIFY(near(view.mapFromScene(anchor), first));

        // 4 + 2 = 6 pixels from `first`, one more than allowed, so a new anchor is taken. The
        // distance is the sum of both axes (the straight line would be about 4.5) and counts from
        // the anchored position, not from the cursor's last place, which is only one pixel away.
        const QPoint moved = first + QPoint(4, 2);
        QCursor::setPos(view.mapToGlobal(moved));
        const QPointF newAnchor = view.mapToScene(moved);
        view.zoomTo(32.0, ZoomWidget::ZoomOriginMouse);
        QVERIFY(near(view.mapFromScene(newAnchor), moved));
        QCOMPARE(view.zoom(), 32.0);
    }

    // The result is start times factor, held between 0.1 and 10: 2 × 1.5 = 3, 4 × 5 = 20 becomes
    // 10, and 0.5 × 0.01 = 0.005 becomes 0.1. In the last row only the rotation is flagged as
    // changed, so the factor of 1.5 is ignored.
    void pinch_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("scaleChanged");
        QTest::addColumn<double>("expected");
        QTest::newRow("grow") << 2.0 << 1.5 << true << 3.0;
        QTest::newRow("stops at 10") << 4.0 << 5.0 << true << 10.0;
        QTest::newRow("stops at 0.1") << 0.5 << 0.01 << true << 0.1;
        QTest::newRow("no scale change") << 2.0 << 1.5 << false << 2.0;
    }

    // Builds the gesture by hand instead of having touches recognised. The limits belong to the
    // pinch alone: zoomTo reaches 32 in zoomAnchoredAtTheCursor.
    void pinch()
    {
        QFETCH(double, start);
        QFETCH(double, factor);
        QFETCH(bool, scaleChanged);
        QFETCH(double, expected);
        LargeScene fixture;
        fixture.view.zoomTo(start, ZoomWidget::ZoomOriginCenter);
        QPinchGesture gesture;
        gesture.setScaleFactor(factor);
        gesture.setChangeFlags(scaleChanged ? QPinchGesture::ScaleFactorChanged : QPinchGesture::RotationAngleChanged);
        QGestureEvent event({&gesture});
        // A true result means that the view handled the gesture event.
        QVERIFY(QApplication::sendEvent(&fixture.view, &event));
        QCOMPARE(fixture.view.zoom(), expected);
    }

    // `scrolled` is the change of the scroll bar values, which runs against the wheel: an angle of
    // -40 adds 40. `mouseZooms` lists the deltas the view asks to zoom by, and is empty when it
    // scrolls.
    void wheel_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<QPoint>("scrolled");
        QTest::addColumn<QList<int>>("mouseZooms");
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("mouse") << QPoint(0, -40) << 0 << true << QPoint(0, 40) << QList<int>{};
        QTest::newRow("Ctrl: five times as far") << QPoint(0, -40) << ctrl << true << QPoint(0, 200) << QList<int>{};
        QTest::newRow("Alt zooms") << QPoint(0, 120) << alt << true << QPoint() << QList<int>{120};
        QTest::newRow("Alt, mouse with a sideways delta only")
            << QPoint(-120, 0) << alt << true << QPoint() << QList<int>{-120};
        // Only a mouse has its sideways delta taken for the vertical one under Alt. For the
        // touchpad the vertical delta counts as it is, so the request carries 0.
        QTest::newRow("Alt, touchpad with a sideways delta only")
            << QPoint(-120, 0) << alt << false << QPoint() << QList<int>{0};
        // Ctrl multiplies by five here too: 24 × 5 = 120.
        QTest::newRow("Ctrl+Alt") << QPoint(0, 24) << (ctrl | alt) << true << QPoint() << QList<int>{120};
        QTest::newRow("Shift turns a mouse sideways")
            << QPoint(0, -40) << shift << true << QPoint(40, 0) << QList<int>{};
        QTest::newRow("Shift, touchpad") << QPoint(0, -40) << shift << false << QPoint(0, 40) << QList<int>{};
        // Shift swaps the axes only when the mouse has no sideways delta of its own; with both,
        // each axis scrolls by its own amount.
        QTest::newRow("Shift, mouse with both deltas")
            << QPoint(-30, -40) << shift << true << QPoint(30, 40) << QList<int>{};
        QTest::newRow("touchpad") << QPoint(30, -40) << 0 << false << QPoint(-30, 40) << QList<int>{};
    }

    // The view scrolls or asks for a zoom; the scene never sees a wheel.
    void wheel()
    {
        QFETCH(QPoint, angle);
        QFETCH(int, modifiers);
        QFETCH(bool, mouse);
        QFETCH(QPoint, scrolled);
        QFETCH(QList<int>, mouseZooms);
        // The rows marked as mouse use the primary device, so their expectations hold only if it
        // is one.
        QCOMPARE(QPointingDevice::primaryPointingDevice()->type(), QInputDevice::DeviceType::Mouse);
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        // In the middle of the range there is room on all sides, so even the 200 pixels of the
        // Ctrl row are not cut off at an end.
        view.centerOn(500, 500);
        const QPoint start(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
        QSignalSpy zooms(&view, &EditorGraphicsView::mouseZoom);

        sendWheel(view, angle, Qt::KeyboardModifiers(modifiers), mouse);

        QCOMPARE(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()) - start, scrolled);
        QList<int> emitted;
        for (const QList<QVariant>& call : zooms)
            emitted.append(call.at(0).toInt());
        QCOMPARE(emitted, mouseZooms);
        // mouseZoom is only a request. With no ZoomWidget connected nobody answers it, and the
        // factor stays as it was.
        QCOMPARE(view.zoom(), 1.0);
        QCOMPARE(fixture.scene.wheels, 0);
    }

    void scrollStopsAtTheEnds()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        QScrollBar* h = view.horizontalScrollBar();
        QScrollBar* v = view.verticalScrollBar();
        // With an empty range both ends would be equal and the comparisons below would pass
        // without any scrolling.
        QVERIFY(h->maximum() > h->minimum());
        view.scrollBy(-100000, 100000);
        QCOMPARE(h->value(), h->minimum());
        QCOMPARE(v->value(), v->maximum());
        // Each bar now starts from the end opposite to its target; even the extreme int values
        // have to stop at the limits.
        view.scrollBy(INT_MAX, INT_MIN);
        QCOMPARE(h->value(), h->maximum());
        QCOMPARE(v->value(), v->minimum());
    }

    // The first press saves mode 4 and switches to pan. While the key is held the system repeats
    // presses and releases; these are ignored, and only the real release brings the saved mode
    // back.
    void spacePansWhileHeld()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        view.setInteractionMode(EditorGraphicsView::SelectMode);

        sendKey(view, QEvent::KeyPress, false);
        QCOMPARE(view.interactionMode(), 0);
        QCOMPARE(view.dragMode(), QGraphicsView::ScrollHandDrag);
        QVERIFY(!view.isInteractive());
        sendKey(view, QEvent::KeyPress, true);
        sendKey(view, QEvent::KeyRelease, true);
        QCOMPARE(view.interactionMode(), 0);
        sendKey(view, QEvent::KeyRelease, false);
        QCOMPARE(view.interactionMode(), 4);
        QCOMPARE(view.dragMode(), QGraphicsView::NoDrag);

        // Auto-repeated presses alone change nothing.
        sendKey(view, QEvent::KeyPress, true);
        QCOMPARE(view.interactionMode(), 4);
    }

    // A Space press while a button is held does not pan, and its release does not throw the
    // view back to the mode an earlier pan saved.
    void spaceWhileAButtonIsHeld()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // This pan saves mode 1 in the view. After the switch to mode 4 below, a release that
        // wrongly restored the saved mode would show as 1.
        sendKey(view, QEvent::KeyPress, false);
        sendKey(view, QEvent::KeyRelease, false);
        QCOMPARE(view.interactionMode(), 1);
        view.setInteractionMode(EditorGraphicsView::SelectMode);

        // QTest::mousePress and not sendMouse, because the application's own button state has to
        // change; the next line makes sure that it did.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(QGuiApplication::mouseButtons() != Qt::NoButton);
        sendKey(view, QEvent::KeyPress, false);
        QCOMPARE(view.interactionMode(), 4);
        sendKey(view, QEvent::KeyRelease, false);
        QCOMPARE(view.interactionMode(), 4);
        // Also clears the application-wide button state, which would otherwise last into later
        // tests.
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(view.interactionMode(), 4);
    }

    // The mode is already 0, so the press has nothing to switch and the release nothing to bring
    // back.
    void spaceInPanModeDoesNothing()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        view.setInteractionMode(EditorGraphicsView::PanMode);
        sendKey(view, QEvent::KeyPress, false);
        sendKey(view, QEvent::KeyRelease, false);
        QCOMPARE(view.interactionMode(), 0);
        QCOMPARE(view.dragMode(), QGraphicsView::ScrollHandDrag);
    }

    // A middle press switches to pan and starts a hand drag; its release ends the drag and
    // restores drag mode and interactivity along with the mode.
    void middleButtonPans()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        view.centerOn(500, 500);
        const QPoint start(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());

        sendMouse(view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::MiddleButton, Qt::MiddleButton);
        QCOMPARE(view.interactionMode(), 0);
        sendMouse(view, QEvent::MouseMove, QPoint(60, 70), Qt::NoButton, Qt::MiddleButton);
        // The scene follows the hand: from (100, 100) to (60, 70) it moves 40 left and 30 up, so
        // the scroll bars grow by 40 and 30.
        QCOMPARE(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()) - start,
                 QPoint(40, 30));
        sendMouse(view, QEvent::MouseButtonRelease, QPoint(60, 70), Qt::MiddleButton, Qt::NoButton);
        QCOMPARE(view.interactionMode(), 1);
        QCOMPARE(view.dragMode(), QGraphicsView::RubberBandDrag);
        QVERIFY(view.isInteractive());

        // The hand drag ended with the release: moving on scrolls nothing.
        const QPoint after(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
        sendMouse(view, QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::NoButton);
        QCOMPARE(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()), after);
    }

    // The middle button's release restores only what its own press saved: in pan mode, and
    // under a Space pan, the press saves nothing.
    void middleButtonInPanMode()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        // Mode 2 differs from the default 1, so the last comparison shows that the mode Space
        // saved survived the middle click.
        view.setInteractionMode(EditorGraphicsView::InteractiveMode);
        sendKey(view, QEvent::KeyPress, false);
        QCOMPARE(view.interactionMode(), 0);
        sendMouse(view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::MiddleButton, Qt::MiddleButton);
        sendMouse(view, QEvent::MouseButtonRelease, QPoint(100, 100), Qt::MiddleButton, Qt::NoButton);
        // Space is still held, so the middle button's release must not end the pan.
        QCOMPARE(view.interactionMode(), 0);
        sendKey(view, QEvent::KeyRelease, false);
        QCOMPARE(view.interactionMode(), 2);
    }

    // Items without the selectable flag are looked through, not treated as a hit: under `cover`
    // the click finds `a`, and stops there before `below`. A click that finds nothing selectable
    // clears the selection.
    void clickSelectsTheTopmostSelectableItem()
    {
        SelectionScene s;
        s.click(QPoint(30, 30)); // on `cover`, over `a`, over `below`
        QCOMPARE(s.selected(), SelectionScene::sorted({s.a}));
        s.click(QPoint(120, 30));
        QCOMPARE(s.selected(), SelectionScene::sorted({s.b}));
        s.click(QPoint(80, 140)); // on the unselectable item
        QCOMPARE(s.selected(), QList<QGraphicsItem*>{});
        // Selects `b` again, so that the click on empty space has something to clear.
        s.click(QPoint(120, 30));
        s.click(QPoint(190, 190)); // empty space
        QCOMPARE(s.selected(), QList<QGraphicsItem*>{});
    }

    // With Ctrl the press changes nothing yet, since it may become the start of a band; the
    // release toggles the item.
    void ctrlClickTogglesOnRelease()
    {
        SelectionScene s;
        s.click(QPoint(30, 30));
        sendMouse(s.view, QEvent::MouseButtonPress, QPoint(120, 30), Qt::LeftButton, Qt::LeftButton,
                  Qt::ControlModifier);
        QCOMPARE(s.selected(), SelectionScene::sorted({s.a}));
        sendMouse(s.view, QEvent::MouseButtonRelease, QPoint(120, 30), Qt::LeftButton, Qt::NoButton,
                  Qt::ControlModifier);
        QCOMPARE(s.selected(), SelectionScene::sorted({s.a, s.b}));
        // Toggling `a` off does not pass the click on to `below`.
        s.click(QPoint(30, 30), Qt::ControlModifier);
        QCOMPARE(s.selected(), SelectionScene::sorted({s.b}));
    }

    void rubberBand()
    {
        SelectionScene s;
        // A band over `a`, `b` and the unselectable items selects only the selectable ones.
        sendMouse(s.view, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        // The band reaches past every item, and the selection follows during the move, before the
        // release.
        sendMouse(s.view, QEvent::MouseMove, QPoint(150, 170), Qt::NoButton, Qt::LeftButton);
        auto* band = s.view.findChild<QRubberBand*>();
        QVERIFY(band);
        // A QRect made of two points includes both, so the band is 146 × 166 pixels.
        QCOMPARE(band->geometry(), QRect(QPoint(5, 5), QPoint(150, 170)));
        // Unlike a click, a band also takes `below`, which is hidden under `a`.
        QCOMPARE(s.selected(), SelectionScene::sorted({s.below, s.a, s.b}));
        // Shrinking the band lets go of what it leaves.
        sendMouse(s.view, QEvent::MouseMove, QPoint(55, 55), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(s.selected(), SelectionScene::sorted({s.below, s.a}));
        sendMouse(s.view, QEvent::MouseButtonRelease, QPoint(55, 55), Qt::LeftButton, Qt::NoButton);
        // No event loop has run since the release, so the band has to be gone by the time the
        // release returns.
        QVERIFY(!s.view.findChild<QRubberBand*>());
        QCOMPARE(s.selected(), SelectionScene::sorted({s.below, s.a}));
    }

    // A move of 4 pixels on each axis is too short to start a band, so the release counts as a
    // Ctrl click and adds `a` to `b`. A band at this spot would have taken `below` as well.
    void smallDragIsAClick()
    {
        SelectionScene s;
        s.click(QPoint(120, 30));
        sendMouse(s.view, QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton, Qt::LeftButton,
                  Qt::ControlModifier);
        sendMouse(s.view, QEvent::MouseMove, QPoint(34, 34), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(!s.view.findChild<QRubberBand*>());
        sendMouse(s.view, QEvent::MouseButtonRelease, QPoint(34, 34), Qt::LeftButton, Qt::NoButton,
                  Qt::ControlModifier);
        QCOMPARE(s.selected(), SelectionScene::sorted({s.a, s.b}));
    }

    void ctrlDragKeepsTheSelectionAtThePress()
    {
        SelectionScene s;
        s.click(QPoint(30, 30));
        // Two moves over `b`, because a band that toggled against the current selection would drop
        // `b` again at the second one. Each move has to start from the selection at the press,
        // which was `a`.
        s.drag(QPoint(90, 5), {QPoint(150, 60), QPoint(145, 55)}, Qt::ControlModifier);
        QCOMPARE(s.selected(), SelectionScene::sorted({s.a, s.b}));
        // Without Ctrl the band alone decides.
        s.drag(QPoint(90, 5), {QPoint(150, 60)});
        QCOMPARE(s.selected(), SelectionScene::sorted({s.b}));
    }

    // Select mode works on scene items, so without a scene a drag must do nothing and show no
    // band.
    void selectModeWithoutScene()
    {
        EditorGraphicsView view;
        view.resize(200, 200);
        view.show();
        view.setInteractionMode(EditorGraphicsView::SelectMode);
        sendMouse(view, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        sendMouse(view, QEvent::MouseMove, QPoint(150, 150), Qt::NoButton, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, QPoint(150, 150), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!view.findChild<QRubberBand*>());
    }

    // Permission for auto-fit is given to the constructor. Without it both setAutoFit and
    // triggerAutoFit leave the transform at identity.
    void autoFitOnlyWhereAllowed()
    {
        LargeScene notAllowed(false);
        notAllowed.view.setAutoFit(true);
        QVERIFY(!notAllowed.view.isAutoFit());
        QCOMPARE(notAllowed.view.transform(), QTransform());
        notAllowed.view.triggerAutoFit();
        QCOMPARE(notAllowed.view.transform(), QTransform());

        LargeScene allowed(true);
        allowed.view.setAutoFit(true);
        QVERIFY(allowed.view.isAutoFit());
        const double fitted = allowed.view.transform().m11();
        // 200 pixels for 1000 units give about 0.2; the bounds leave room for the margin of the
        // fit.
        QVERIFY(fitted > 0.1 && fitted < 0.25);

        // A resize fits again and tells the scene the viewport's size.
        allowed.scene.resized.clear();
        allowed.view.resize(400, 400);
        QVERIFY(!allowed.scene.resized.isEmpty());
        QCOMPARE(allowed.scene.resized.last(), allowed.view.viewport()->size());
        // Twice the viewport gives nearly twice the scale, from about 0.2 to 0.4.
        QVERIFY(allowed.view.transform().m11() > fitted * 1.5);

        // A new scene is fitted when it is set.
        RecordingScene small;
        small.setSceneRect(0, 0, 100, 100);
        allowed.view.setScene(&small);
        // 400 pixels for 100 units give about 4.
        QVERIFY(allowed.view.transform().m11() > 3.0);
        allowed.view.setAutoFit(false);
        allowed.view.setScene(&allowed.scene);
        // With auto-fit off, the scene of 1000 units keeps the scale of about 4; a fit would have
        // brought it down to about 0.4.
        QVERIFY(allowed.view.transform().m11() > 3.0);
    }

    // A fit changes the transform behind the zoom factor; the next paint reports it.
    void fitReportedByTheNextPaint()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy zooms(&view, &EditorGraphicsView::zoomChanged);
        view.fitInView();
        // The fit itself emits nothing, so a listener learns of the new factor only from the paint
        // below.
        QCOMPARE(zooms.size(), 0);
        const double fitted = view.transform().m11();
        QVERIFY(fitted < 0.25);
        // repaint() paints at once, without the event loop, but only in a window that is visible.
        view.viewport()->repaint();
        QCOMPARE(zooms.size(), 1);
        QCOMPARE(zooms.at(0).at(0).toDouble(), fitted);
        QCOMPARE(view.zoom(), fitted);
        QCOMPARE(fixture.scene.factors.last(), float(fitted));

        // Flipping negates only the vertical scale: nothing to report.
        view.setFlipY(true);
        view.viewport()->repaint();
        QCOMPARE(zooms.size(), 1);
    }

    void sceneHooks()
    {
        LargeScene fixture;
        EditorGraphicsView& view = fixture.view;
        // Showing the view may already have sent an enter or leave, depending on where the cursor
        // is, so the counters start afresh.
        fixture.scene.entered = fixture.scene.left = 0;
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(view.viewport(), &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view.viewport(), &leave);
        QCOMPARE(fixture.scene.entered, 1);
        QCOMPARE(fixture.scene.left, 1);

        // Only the scene shown hears of zooms.
        RecordingScene second;
        view.setScene(&second);
        view.zoomTo(2.0, ZoomWidget::ZoomOriginCenter);
        QCOMPARE(second.factors, QList<float>{2.0f});
        QCOMPARE(fixture.scene.factors, QList<float>{});

        // Detaches `second` before it goes out of scope, which happens before the view in
        // `fixture` is destroyed.
        view.setScene(nullptr);
        QVERIFY(!view.editorScene());
        view.zoomTo(3.0, ZoomWidget::ZoomOriginCenter);
        QCOMPARE(second.factors, QList<float>{2.0f});
        view.resize(300, 300);
        // Empty over its whole life: setting a scene does not report the viewport's size, and the
        // resize came after the scene was taken away.
        QVERIFY(second.resized.isEmpty());
    }

    // The scene is deleted while the view shows it in select mode with auto-fit on. The view has
    // to forget it, and the calls after that go through the paths that would otherwise reach for
    // it: resize, enter, zoom, fit and a drag.
    void sceneDestroyedWhileSet()
    {
        EditorGraphicsView view(nullptr, true);
        view.resize(200, 200);
        view.show();
        view.setInteractionMode(EditorGraphicsView::SelectMode);
        auto* scene = new RecordingScene;
        scene->addRect(0, 0, 50, 50)->setFlag(QGraphicsItem::ItemIsSelectable);
        view.setScene(scene);
        view.setAutoFit(true);
        delete scene;

        QVERIFY(!view.editorScene());
        QVERIFY(!view.scene());
        view.resize(300, 300);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(view.viewport(), &enter);
        view.zoomTo(2.0, ZoomWidget::ZoomOriginCenter);
        view.fitInView();
        sendMouse(view, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
        sendMouse(view, QEvent::MouseMove, QPoint(150, 150), Qt::NoButton, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, QPoint(150, 150), Qt::LeftButton, Qt::NoButton);
        // The zoom still works without a scene, and the fit and resize do not change the factor.
        QCOMPARE(view.zoom(), 2.0);
    }

    void zoomWidgetLink()
    {
        LargeScene fixture(true);
        EditorGraphicsView& view = fixture.view;
        // View and widget disagree before they are connected, in zoom as in auto-fit. The
        // comparisons after connectZoomWidget show that the widget takes over the view's state and
        // not the reverse.
        view.zoomTo(2.0, ZoomWidget::ZoomOriginCenter);
        ZoomWidget widget;
        widget.setAutoFit(true);
        view.connectZoomWidget(&widget);
        QCOMPARE(widget.zoom(), 2.0);
        QVERIFY(!widget.autoFitBox()->isChecked());
        // isHidden() and not isVisible(), because the widget is never shown. The box is offered
        // here since the view allows auto-fit.
        QVERIFY(!widget.autoFitBox()->isHidden());

        widget.zoomIn();
        QCOMPARE(view.zoom(), 3.0);
        view.zoomTo(1.5, ZoomWidget::ZoomOriginCenter);
        QCOMPARE(widget.zoom(), 1.5);

        // Alt+wheel: the view asks, the widget works out the factor, the view zooms.
        view.zoomTo(1.0, ZoomWidget::ZoomOriginCenter);
        sendWheel(view, QPoint(0, 120), Qt::AltModifier, true);
        // One wheel step of 120 multiplies the factor by 1.15, and both sides end on the same
        // value.
        QCOMPARE(view.zoom(), 1.15);
        QCOMPARE(widget.zoom(), 1.15);

        // Auto-fit set in the widget reaches the view and fits at once; zoom100 then ends it, and
        // zoomFit fits the scene again.
        widget.setAutoFit(true);
        QVERIFY(view.isAutoFit());
        QVERIFY(view.transform().m11() < 0.25);
        widget.zoom100();
        QVERIFY(!view.isAutoFit());
        QCOMPARE(view.zoom(), 1.0);
        widget.zoomFit();
        QVERIFY(view.transform().m11() < 0.25);

        // Cuts both directions: the widget does not follow the view to 2, and its own zoom100
        // leaves the view there.
        view.disconnectZoomWidget();
        view.zoomTo(2.0, ZoomWidget::ZoomOriginCenter);
        widget.zoom100();
        QCOMPARE(view.zoom(), 2.0);
        QVERIFY(widget.zoom() == 1.0);
    }

    void zoomWidgetConnectedTwice()
    {
        EditorGraphicsView view;
        ZoomWidget widget;
        view.connectZoomWidget(&widget);
        view.connectZoomWidget(&widget);
        // This view was built without permission for auto-fit, so the box is hidden.
        QVERIFY(widget.autoFitBox()->isHidden());
        QSignalSpy zooms(&view, &EditorGraphicsView::zoomChanged);
        widget.zoom100();
        // After two connections a single zoom100 makes the view emit twice, although the factor
        // stays 1. One disconnect is enough to end both, as the unchanged count below shows.
        QCOMPARE(zooms.size(), 2);
        view.disconnectZoomWidget();
        widget.zoom100();
        QCOMPARE(zooms.size(), 2);
    }

    void screenshotOfTheStripWithAView()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Declared after the window and so destroyed before it, while the view still shows it;
        // this relies on what sceneDestroyedWhileSet tests.
        EditorScene scene;
        scene.setSceneRect(0, 0, 600, 400);
        scene.addRect(40, 40, 200, 120, QPen(Qt::darkBlue, 2), QBrush(QColor(200, 220, 255)));
        scene.addEllipse(300, 80, 220, 220, QPen(Qt::darkGreen, 2), QBrush(QColor(210, 245, 210)));
        scene.addSimpleText(QStringLiteral("Scene text"))->setPos(60, 220);
        // The window owns the view and the strip as their parent, so neither is deleted here.
        auto* view = new EditorGraphicsView(&window, true);
        auto* strip = new ZoomWidget(&window, false);
        layout->addWidget(view);
        layout->addWidget(strip);
        view->setScene(&scene);
        view->connectZoomWidget(strip);
        strip->addActionsTo(&window);
        window.resize(720, 460);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        strip->zoomIn();
        QCOMPARE(view->zoom(), 1.5);
        // Gives the paints that the zoom caused time to run before the window is grabbed.
        QTest::qWait(20);
        // LX_BINARY_DIR has to be a macro that expands to a string literal, since it is joined to
        // its neighbours at compile time.
        QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
        QVERIFY(window.grab().save(QStringLiteral(LX_BINARY_DIR "/screenshots/graphics-zoomstrip-view.png")));
    }
};

// Creates the QApplication that widgets need and runs the slots. The moc output is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_EditorGraphicsView)
#include "tst_editorgraphicsview.moc"
