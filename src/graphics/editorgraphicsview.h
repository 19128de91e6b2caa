#pragma once

#include "graphics/editorscene.h"
#include "graphics/zoomwidget.h"

#include <QGraphicsView>
#include <QList>
#include <QPointer>
#include <QSet>

class QGestureEvent;
class QPinchGesture;
class QRubberBand;

/// A zoomable view of an `EditorScene`: a pure scale transform (optionally with the y axis
/// pointing up), zoom anchored at the cursor or the viewport centre, pinch zoom, wheel
/// scrolling (Alt+wheel asks a connected `ZoomWidget` to zoom, Ctrl scrolls five times as
/// far), panning while Space or the middle button is held, optional automatic fitting, and
/// five interaction modes, one of which (`SelectMode`) selects items by click, Ctrl-click
/// and rubber band on its own. The wheel never reaches the scene.
///
/// The view does not own its scene. It keeps it through a guarded pointer, so a scene
/// destroyed while shown leaves the view without a scene instead of a dangling one.
/// GUI thread only.
class EditorGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    // A fixed underlying type: a stored mode may lie outside the enumeration.
    enum InteractionMode : int {
        PanMode = 0, ///< hand drag, scene not interactive
        RubberBandMode = 1, ///< Qt's rubber band, scene interactive (the initial mode)
        InteractiveMode = 2, ///< no drag, scene interactive
        ViewOnlyMode = 3, ///< no drag, scene not interactive
        SelectMode = 4 ///< the view selects items itself
    };
    Q_ENUM(InteractionMode)

    /// Without `autoFitAllowed`, `setAutoFit` is ignored and nothing is ever fitted by itself.
    explicit EditorGraphicsView(QWidget* parent = nullptr, bool autoFitAllowed = false);
    ~EditorGraphicsView() override;

    double zoom() const { return m_zoom; }
    /// The stored mode, also one outside the enumeration.
    int interactionMode() const { return int(m_interactionMode); }
    bool isAutoFit() const { return m_autoFitAllowed && m_autoFit; }
    /// The scene last given to `setScene`, while it exists.
    EditorScene* editorScene() const { return m_scene; }

    /// Replaces the transform by the zoom factor's scale (y negated when flipped).
    void applyZoom();
    void setFlipY(bool flip);
    /// Scrolls by whole pixels, stopping at the ends of the scroll bars.
    void scrollBy(int dx, int dy);

    /// Links the zoom widget both ways (zoom, fit, auto fit, Alt+wheel) and shows the view's
    /// state in it. Connecting twice keeps both links; `disconnectZoomWidget` breaks all.
    void connectZoomWidget(ZoomWidget* zoomWidget);
    void disconnectZoomWidget();

    using QGraphicsView::fitInView;

signals:
    /// Alt+wheel: the wheel delta, for a connected zoom widget to turn into a zoom.
    void mouseZoom(int delta);
    void zoomChanged(double zoom);

public slots:
    void zoomTo(double value, ZoomWidget::ZoomOrigin origin);
    void triggerAutoFit();
    /// Fits the scene rectangle, keeping the aspect ratio; every fit of the view goes
    /// through here.
    virtual void fitInView();
    void setAutoFit(bool autoFit);
    void setScene(EditorScene* scene);
    void setInteractionMode(EditorGraphicsView::InteractionMode mode);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    bool gestureEvent(QGestureEvent* event);
    void pinchTriggered(QPinchGesture* gesture);

    QGraphicsItem* selectableItemAt(const QPoint& position) const;
    void beginSelection(QMouseEvent* event);
    void updateSelection(QMouseEvent* event);
    void endSelection();

private:
    void startTemporaryPan();
    QPoint viewportCenter() const;
    void setDragAndInteractivity(InteractionMode mode);

    QPointer<EditorScene> m_scene;
    double m_zoom = 1.0;
    QPoint m_cursorPoint;
    QPointF m_zoomAnchor;
    bool m_flipY = false;
    bool m_autoFitAllowed;
    bool m_autoFit = false;
    QList<QMetaObject::Connection> m_zoomWidgetConnections;
    QMetaObject::Connection m_sceneConnection;
    InteractionMode m_interactionMode = RubberBandMode;
    InteractionMode m_savedMode = RubberBandMode;
    // Which press switched to the temporary pan: only its release returns to the saved mode.
    bool m_spacePanning = false;
    bool m_middlePanning = false;
    int m_addToSelection = 0;
    QPoint m_pressPosition{-1, -1};
    QRubberBand* m_rubberBand = nullptr;
    QSet<QGraphicsItem*> m_selectionAtPress;
};
