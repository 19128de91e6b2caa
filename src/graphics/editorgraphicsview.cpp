/*
 * Shows a scene at a zoom factor and turns mouse, wheel, key and pinch input into scrolling,
 * panning, zooming and selecting. The factor lives in m_zoom: zoomTo writes it into the transform,
 * while a fit changes the transform first and paintEvent copies the scale back; both report
 * through zoomChanged, which feeds the connected zoom widgets and the current scene. Interaction
 * modes map onto Qt's drag modes, and a temporary pan saves the mode and restores it on release.
 * In SelectMode the press, move and release handlers share the press position, the rubber band and
 * the selection held at the press.
 */
#include "graphics/editorgraphicsview.h"

#include "graphics/editorscene.h"

#include <QCursor>
#include <QGestureEvent>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QRubberBand>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The same press or release with the left button, which is the one QGraphicsView's hand drag
// follows: the middle button pans by standing in for it.
QMouseEvent asLeftButton(const QMouseEvent* event, Qt::MouseButtons buttons)
{
    // The buttons argument is the state after the event: left for a press, none for a release.
    return QMouseEvent(event->type(), QPointF(event->position().toPoint()), event->globalPosition(), Qt::LeftButton,
                       buttons, event->modifiers(), QPointingDevice::primaryPointingDevice());
}

} // namespace

EditorGraphicsView::EditorGraphicsView(QWidget* parent, bool autoFitAllowed)
    : QGraphicsView(parent)
    , m_autoFitAllowed(autoFitAllowed)
{
    // Touch input has to be accepted on the viewport for pinches to be recognised there.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    // zoomTo centres the view itself; an anchor of Qt's would shift it a second time whenever the
    // transform is set.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setDragAndInteractivity(RubberBandMode);
}

EditorGraphicsView::~EditorGraphicsView() = default;

void EditorGraphicsView::applyZoom()
{
    // Starts from the identity, so repeated calls do not multiply up. The flip negates the
    // vertical scale alone, leaving the horizontal one equal to m_zoom, as paintEvent expects.
    QTransform transform;
    transform.scale(m_zoom, m_flipY ? -m_zoom : m_zoom);
    setTransform(transform);
}

void EditorGraphicsView::setFlipY(bool flip)
{
    m_flipY = flip;
    applyZoom();
}

void EditorGraphicsView::scrollBy(int dx, int dy)
{
    for (auto [bar, delta] : {std::pair{horizontalScrollBar(), dx}, std::pair{verticalScrollBar(), dy}}) {
        // Summed in 64 bits so that a large delta cannot overflow before the clamp. In a range of
        // 0 to 300, value 100 plus 500 stops at 300.
        const qint64 target = qint64(bar->value()) + delta;
        bar->setValue(int(std::clamp<qint64>(target, bar->minimum(), bar->maximum())));
    }
}

void EditorGraphicsView::connectZoomWidget(ZoomWidget* zoomWidget)
{
    m_zoomWidgetConnections.append(
        connect(zoomWidget, &ZoomWidget::zoomScaleChanged, this, &EditorGraphicsView::zoomTo));
    // A lambda, since fitInView is overloaded through the using declaration; the call stays
    // virtual, so an override is reached.
    m_zoomWidgetConnections.append(connect(zoomWidget, &ZoomWidget::fitInView, this, [this] { fitInView(); }));
    m_zoomWidgetConnections.append(
        connect(zoomWidget, &ZoomWidget::autoFitChanged, this, &EditorGraphicsView::setAutoFit));
    m_zoomWidgetConnections.append(connect(this, &EditorGraphicsView::zoomChanged, zoomWidget, &ZoomWidget::setZoom));
    m_zoomWidgetConnections.append(connect(this, &EditorGraphicsView::mouseZoom, zoomWidget, &ZoomWidget::mouseZoom));
    // The widget is brought up to date by hand because the signals tell it of later changes alone.
    zoomWidget->setZoom(m_zoom);
    zoomWidget->setAutoFitVisible(m_autoFitAllowed);
    zoomWidget->setAutoFit(m_autoFit);
}

void EditorGraphicsView::disconnectZoomWidget()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_zoomWidgetConnections))
        disconnect(connection);
    m_zoomWidgetConnections.clear();
}

QPoint EditorGraphicsView::viewportCenter() const
{
    const QRect r = viewport()->rect();
    // QRect's right and bottom are the last pixels inside, so a width of 801 gives 400 and a width
    // of 800 gives 399.
    return QPoint((r.right() - r.left()) / 2, (r.bottom() - r.top()) / 2);
}

// Takes the value as it is, without limits; callers that need a range clamp first, as
// pinchTriggered does.
void EditorGraphicsView::zoomTo(double value, ZoomWidget::ZoomOrigin origin)
{
    m_zoom = value;
    if (origin != ZoomWidget::ZoomOriginMouse) {
        // Has to be read before applyZoom, since mapToScene uses the transform in force.
        const QPointF middle = mapToScene(viewportCenter());
        applyZoom();
        centerOn(middle);
    } else {
        const QPoint cursor = mapFromGlobal(QCursor::pos());
        // A cursor that hardly moved keeps the anchor of the last zoom, so a run of small
        // zoom steps does not drift through rounding.
        if ((cursor - m_cursorPoint).manhattanLength() > 5) {
            m_cursorPoint = cursor;
            m_zoomAnchor = mapToScene(m_cursorPoint);
        }
        applyZoom();
        // Centres the anchor first, then moves it back under the cursor. With the centre at (400,
        // 300) and the cursor at (500, 300), the scene point now at (300, 300) is centred, which
        // pushes the anchor 100 pixels right to the cursor, as far as the scroll bars allow.
        centerOn(m_zoomAnchor);
        const QPoint shifted = mapFromScene(m_zoomAnchor) - (m_cursorPoint - viewportCenter());
        centerOn(mapToScene(shifted));
    }
    // The transform already carries this factor, so the next paint finds no difference and does
    // not report it again.
    emit zoomChanged(m_zoom);
}

void EditorGraphicsView::triggerAutoFit()
{
    if (isAutoFit())
        fitInView();
}

void EditorGraphicsView::fitInView()
{
    // m_zoom is left alone here; the next paint picks up the new scale and announces it.
    if (QGraphicsScene* shown = scene())
        QGraphicsView::fitInView(shown->sceneRect(), Qt::KeepAspectRatio);
}

void EditorGraphicsView::setAutoFit(bool autoFit)
{
    if (!m_autoFitAllowed)
        return;
    m_autoFit = autoFit;
    // Switching on fits at once, while switching off keeps the present zoom.
    if (m_autoFit)
        fitInView();
}

void EditorGraphicsView::setScene(EditorScene* scene)
{
    // Only the scene shown hears of the zoom factor.
    disconnect(m_sceneConnection);
    m_sceneConnection = {};
    m_scene = scene;
    QGraphicsView::setScene(scene);
    if (!scene)
        return;
    // The scene is also the connection's context object, so the link ends with the scene and the
    // captured pointer is not used after that.
    m_sceneConnection = connect(this, &EditorGraphicsView::zoomChanged, scene,
                                [scene](double factor) { scene->scaleFactorChanged(float(factor)); });
    triggerAutoFit();
}

// ViewOnlyMode and SelectMode look alike to Qt; the difference lies in this view's mouse handlers.
// A value outside the enumeration leaves the drag mode and interactivity as they were.
void EditorGraphicsView::setDragAndInteractivity(InteractionMode mode)
{
    switch (mode) {
    case PanMode:
        setDragMode(QGraphicsView::ScrollHandDrag);
        setInteractive(false);
        break;
    case RubberBandMode:
        setDragMode(QGraphicsView::RubberBandDrag);
        setInteractive(true);
        break;
    case InteractiveMode:
        setDragMode(QGraphicsView::NoDrag);
        setInteractive(true);
        break;
    case ViewOnlyMode:
    case SelectMode:
        setDragMode(QGraphicsView::NoDrag);
        setInteractive(false);
        break;
    default:
        break;
    }
}

void EditorGraphicsView::setInteractionMode(EditorGraphicsView::InteractionMode mode)
{
    m_interactionMode = mode;
    setDragAndInteractivity(mode);
}

// Must not be called in PanMode, or the saved mode would itself be PanMode and the release would
// not end the pan. Both callers test for that first.
void EditorGraphicsView::startTemporaryPan()
{
    m_savedMode = m_interactionMode;
    m_interactionMode = PanMode;
    setDragAndInteractivity(PanMode);
}

bool EditorGraphicsView::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture)
        return gestureEvent(static_cast<QGestureEvent*>(event));
    return QGraphicsView::event(event);
}

bool EditorGraphicsView::gestureEvent(QGestureEvent* event)
{
    if (auto* pinch = static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture)))
        pinchTriggered(pinch);
    return true;
}

void EditorGraphicsView::pinchTriggered(QPinchGesture* gesture)
{
    if (!(gesture->changeFlags() & QPinchGesture::ScaleFactorChanged))
        return;
    // The gesture's factor is applied to the current zoom and the result kept within 0.1 to 10:
    // zoom 8 with factor 1.5 would be 12 and becomes 10.
    zoomTo(std::clamp(m_zoom * gesture->scaleFactor(), 0.1, 10.0), ZoomWidget::ZoomOriginMouse);
}

void EditorGraphicsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        if (m_interactionMode == PanMode) {
            QGraphicsView::mousePressEvent(event);
            return;
        }
        // The mode changes before the press is passed on, so that Qt already has its hand drag set
        // when the press arrives.
        startTemporaryPan();
        m_middlePanning = true;
        QMouseEvent press = asLeftButton(event, Qt::LeftButton);
        QGraphicsView::mousePressEvent(&press);
        return;
    }
    if (m_interactionMode == SelectMode && event->button() == Qt::LeftButton && scene()) {
        const bool control = event->modifiers() & Qt::ControlModifier;
        m_addToSelection = control ? 1 : 0;
        QGraphicsItem* item = selectableItemAt(event->position().toPoint());
        // Without Ctrl the click selects at once. With Ctrl the toggle waits for the release,
        // because the press may still grow into a rubber band.
        if (!control) {
            scene()->clearSelection();
            if (item)
                item->setSelected(true);
        }
        beginSelection(event);
    }
    QGraphicsView::mousePressEvent(event);
}

void EditorGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    // An exact comparison: with a second button held the band and the selection stay as they are.
    if (event->buttons() == Qt::LeftButton && m_interactionMode == SelectMode)
        updateSelection(event);
    QGraphicsView::mouseMoveEvent(event);
}

void EditorGraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        QMouseEvent release = asLeftButton(event, Qt::NoButton);
        // Passed on while the hand drag is still set, so Qt ends its drag before the mode is
        // restored.
        QGraphicsView::mouseReleaseEvent(&release);
        if (m_middlePanning) {
            m_middlePanning = false;
            setInteractionMode(m_savedMode);
        }
        return;
    }
    if (m_interactionMode == SelectMode && event->button() == Qt::LeftButton) {
        // Looks where the press was, not the release, so a hand that shook slightly still toggles
        // the item it aimed at.
        QGraphicsItem* item = selectableItemAt(m_pressPosition);
        if (!m_rubberBand && m_addToSelection == 1 && item)
            item->setSelected(!item->isSelected());
        endSelection();
    }
    QGraphicsView::mouseReleaseEvent(event);
}

QGraphicsItem* EditorGraphicsView::selectableItemAt(const QPoint& position) const
{
    // Qt lists the items topmost first, so the result is the uppermost selectable one, even
    // beneath items that cannot be selected.
    const QList<QGraphicsItem*> under = items(position);
    const auto it = std::find_if(under.cbegin(), under.cend(), [](const QGraphicsItem* item) {
        return item->flags().testFlag(QGraphicsItem::ItemIsSelectable);
    });
    return it == under.cend() ? nullptr : *it;
}

void EditorGraphicsView::beginSelection(QMouseEvent* event)
{
    m_pressPosition = event->position().toPoint();
    m_selectionAtPress.clear();
    // With Ctrl the items already selected are remembered and survive the band. Without it the set
    // stays empty and the band alone decides.
    if (m_addToSelection == 1 && scene()) {
        const QList<QGraphicsItem*> selected = scene()->selectedItems();
        m_selectionAtPress = QSet<QGraphicsItem*>(selected.cbegin(), selected.cend());
    }
}

void EditorGraphicsView::updateSelection(QMouseEvent* event)
{
    // An x of -1 is the mark endSelection leaves for "no press under way".
    if (m_pressPosition.x() == -1 || !scene())
        return;
    // Sizes count both end pixels: a drag 4 right and 4 down gives 5 + 5 = 10, still a click,
    // while 5 right and 4 down gives 11 and starts the band.
    const QRect r = QRect(m_pressPosition, event->position().toPoint()).normalized();
    if (m_rubberBand) {
        m_rubberBand->setGeometry(r);
    } else {
        // A hand that shakes while clicking does not start a band.
        if (r.width() + r.height() <= 10)
            return;
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
        m_rubberBand->setGeometry(r);
        m_rubberBand->show();
    }
    // Worked out afresh on each move, so an item the shrinking band no longer touches is
    // deselected, unless it was selected at the press.
    const QList<QGraphicsItem*> inside = items(r, Qt::IntersectsItemShape);
    const QSet<QGraphicsItem*> insideSet(inside.cbegin(), inside.cend());
    const QList<QGraphicsItem*> selected = scene()->selectedItems();
    for (QGraphicsItem* item : selected) {
        if (!m_selectionAtPress.contains(item) && !insideSet.contains(item))
            item->setSelected(false);
    }
    for (QGraphicsItem* item : inside) {
        if (!item->isSelected() && item->flags().testFlag(QGraphicsItem::ItemIsSelectable))
            item->setSelected(true);
    }
}

void EditorGraphicsView::endSelection()
{
    // After a plain click there is no band, and deleting a null pointer does nothing.
    delete m_rubberBand;
    m_rubberBand = nullptr;
    m_selectionAtPress.clear();
    m_pressPosition = QPoint(-1, -1);
}

void EditorGraphicsView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // One notch of a common wheel is 120, which scrolls 120 pixels, or 600 with Ctrl. The factor
    // is applied before the Alt branch, so it enlarges the zoom delta too.
    int dx = event->angleDelta().x();
    int dy = event->angleDelta().y();
    const bool mouse = event->pointingDevice() && event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier) {
        dx *= 5;
        dy *= 5;
    }
    if (modifiers & Qt::AltModifier) {
        // Some platforms turn Alt+wheel into a sideways delta, so for a mouse dx stands in when dy
        // is 0.
        emit mouseZoom(dy == 0 && mouse ? dx : dy);
        return;
    }
    // A mouse wheel has no sideways axis: Shift lends it one.
    if (mouse && (modifiers & Qt::ShiftModifier) && dx == 0 && dy != 0)
        scrollBy(-dy, 0);
    else
        scrollBy(-dx, -dy);
}

void EditorGraphicsView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // A held button may mean a drag is under way, whose mode must not change beneath it. The
    // PanMode test also keeps Space from overwriting the mode saved by a middle-button pan.
    if (m_interactionMode == PanMode || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    startTemporaryPan();
    m_spacePanning = true;
}

void EditorGraphicsView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QGraphicsView::keyReleaseEvent(event);
        return;
    }
    // A Space press that was ignored left the flag unset, so its release restores nothing.
    if (m_spacePanning) {
        m_spacePanning = false;
        setInteractionMode(m_savedMode);
    }
}

void EditorGraphicsView::paintEvent(QPaintEvent* event)
{
    // A fit sets the transform behind the zoom factor's back; the first paint after it
    // tells the zoom widget.
    const double scale = transform().m11();
    if (scale != m_zoom) {
        // Stored before the signal, so a slot that asks for zoom() gets the new factor and the
        // next paint stays quiet.
        m_zoom = scale;
        emit zoomChanged(m_zoom);
    }
    QGraphicsView::paintEvent(event);
}

void EditorGraphicsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (!m_scene)
        return;
    // The scene hears of the new size before the fit, so a scene rectangle it changes in response
    // is the one fitted.
    m_scene->viewportResized(event->size());
    triggerAutoFit();
}

bool EditorGraphicsView::viewportEvent(QEvent* event)
{
    // Enter and Leave are watched on the viewport, the widget the scene is drawn on, and still go
    // on to Qt afterwards.
    if (m_scene) {
        if (event->type() == QEvent::Enter)
            m_scene->viewportEntered(event);
        else if (event->type() == QEvent::Leave)
            m_scene->viewportLeft(event);
    }
    return QGraphicsView::viewportEvent(event);
}
