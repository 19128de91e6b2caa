#pragma once

#include <QList>
#include <QWidget>

class GIntEdit;
class QAction;
class QCheckBox;
class QHBoxLayout;
class QPushButton;

/// A strip of zoom controls for a zoomable view: a percentage edit with slider, zoom out, zoom
/// in, 1:1 and fit buttons, an "Auto Zoom" check box and four zoom actions. It works in
/// factors (1.0 shows as 100 %) over a fixed table of zoom steps and talks to the view only
/// through its signals and slots (see `EditorGraphicsView::connectZoomWidget`). Every zoom
/// but a fit unchecks "Auto Zoom", so the user's own zoom is not undone by the next fit.
/// The shortcuts of the actions work only in a widget the actions were added to
/// (`addActionsTo`). GUI thread only.
class ZoomWidget : public QWidget
{
    Q_OBJECT

public:
    enum ZoomOrigin {
        ZoomOriginMouse = 0, ///< keeps the scene point under the mouse cursor in place
        ZoomOriginCenter = 1 ///< keeps the scene point at the viewport centre in place
    };
    Q_ENUM(ZoomOrigin)

    /// The extended range goes on from 10 to 50 (5000 %) instead of stopping at 10.
    explicit ZoomWidget(QWidget* parent = nullptr, bool extendedRange = false);
    ~ZoomWidget() override;

    double zoom() const { return m_zoom; }
    const QList<double>& zoomSteps() const { return m_zoomSteps; }

    /// Adds the zoom in, zoom out, 1:1 and fit actions to the widget, which makes their
    /// shortcuts work there.
    void addActionsTo(QWidget* widget);
    void setAutoFitVisible(bool visible);
    void uncheckAutoFit();

    /// The rich-text key help that the strip and its parts show as tool tip.
    static QString keyHelpToolTip();

    GIntEdit* zoomEdit() const { return m_zoomEdit; }
    QCheckBox* autoFitBox() const { return m_autoFitBox; }
    /// Zoom in, zoom out, 1:1, fit.
    QList<QAction*> zoomActions() const;

signals:
    void zoomScaleChanged(double zoomValue, ZoomWidget::ZoomOrigin origin = ZoomOriginCenter);
    void autoFitChanged(bool enabled);
    void fitInView();

public slots:
    /// Shows the factor without emitting anything.
    void setZoom(double zoomValue);
    void setAutoFit(bool enabled);
    /// A continuous zoom by a wheel delta (120 per notch multiplies or divides by 1.15),
    /// anchored at the mouse.
    void mouseZoom(int delta);
    void zoomIn();
    void zoomOut();
    void zoom100();
    void zoomFit();

private slots:
    void sliderValueChanged(int value);

private:
    void createActions();
    QPushButton* createZoomButton(QWidget* parent, const QString& iconPath, const QString& objectName,
                                  const QString& accessibleName, QHBoxLayout* layout);
    static void setToolTipWithChildren(QWidget* widget, const QString& toolTip);
    void showZoom(double zoomValue);

    QList<double> m_zoomSteps;
    double m_zoom = 1.0;
    bool m_updating = false;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;
    QAction* m_zoom100Action = nullptr;
    QAction* m_zoomFitAction = nullptr;
    GIntEdit* m_zoomEdit = nullptr;
    QPushButton* m_zoomOutButton = nullptr;
    QPushButton* m_zoomInButton = nullptr;
    QPushButton* m_zoom100Button = nullptr;
    QPushButton* m_zoomFitButton = nullptr;
    QCheckBox* m_autoFitBox = nullptr;
};
