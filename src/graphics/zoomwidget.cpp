/*
 * Keeps one zoom factor in step with a percentage edit, buttons, actions and the mouse wheel. A
 * zoom command works out a new factor, shows it and then announces it with zoomScaleChanged; while
 * code writes to the edit, m_updating keeps the edit's own signal from being taken for user input.
 * The edit holds whole percents but m_zoom the exact factor, so the step commands start from what
 * is shown and the wheel from the exact value. A fit is only requested here, since the widget
 * computes no such factor itself.
 */
#include "graphics/zoomwidget.h"

#include "widgets/gintedit.h"
#include "widgets/gsliderscale.h"
#include "widgets/gsvgiconengine.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands at global scope.
static void initGraphicsResources()
{
    Q_INIT_RESOURCE(graphics);
}

ZoomWidget::ZoomWidget(QWidget* parent, bool extendedRange)
    : QWidget(parent)
{
    // The static's initialiser runs once, for the first ZoomWidget, and before the icon paths
    // below are used.
    static const bool resourcesReady = (initGraphicsResources(), true);
    Q_UNUSED(resourcesReady);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);

    auto* label = new QLabel(tr("Zoom:"), this);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(label);

    m_zoomEdit = new GIntEdit(this, true, false);
    m_zoomEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_zoomEdit);

    m_zoomOutButton = createZoomButton(this, QStringLiteral(":fnb_icons/small/zoom-minus.svg"),
                                       QStringLiteral("zoomOut"), tr("Zoom Out"), layout);
    m_zoomInButton = createZoomButton(this, QStringLiteral(":fnb_icons/small/zoom-plus.svg"), QStringLiteral("zoomIn"),
                                      tr("Zoom In"), layout);
    m_zoom100Button = createZoomButton(this, QStringLiteral(":fnb_icons/small/zoom-1.svg"), QStringLiteral("zoom100"),
                                       tr("Zoom 1:1"), layout);
    m_zoomFitButton = createZoomButton(this, QStringLiteral(":fnb_icons/small/zoom-fit.svg"), QStringLiteral("zoomFit"),
                                       tr("Zoom Fit"), layout);

    m_autoFitBox = new QCheckBox(tr("Auto Zoom"), this);
    m_autoFitBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_autoFitBox);

    // Must stay in ascending order: zoomIn and zoomOut search it from the front, and its first and
    // last values bound the wheel zoom.
    m_zoomSteps = {0.1, 0.2, 0.25, 0.33, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    if (extendedRange) {
        m_zoomSteps.append({15, 20, 25, 30, 40, 50});
        // Fine steps over the first quarter of the slider, where most work happens, and
        // coarse ones towards 5000 %.
        m_zoomEdit->setSliderScale(GSliderScale(10, 5000, 4, 20, 25, 50, 100));
    } else {
        // 100 % sits in the middle of the slider.
        m_zoomEdit->setSliderScale(GSliderScale(int(100 * m_zoomSteps.first()), 100, int(100 * m_zoomSteps.last())));
    }
    m_zoomEdit->setMaximumWidth(300);
    // Set before the signal is connected, so the starting value is not announced as a zoom by the
    // user.
    m_zoomEdit->setValue(100);

    connect(m_zoomEdit, &GIntEdit::valueChanged, this, &ZoomWidget::sliderValueChanged);
    connect(m_zoomOutButton, &QPushButton::clicked, this, &ZoomWidget::zoomOut);
    connect(m_zoomInButton, &QPushButton::clicked, this, &ZoomWidget::zoomIn);
    connect(m_zoom100Button, &QPushButton::clicked, this, &ZoomWidget::zoom100);
    connect(m_zoomFitButton, &QPushButton::clicked, this, &ZoomWidget::zoomFit);
    // toggled also fires when code changes the box, so setAutoFit and uncheckAutoFit reach
    // listeners too.
    connect(m_autoFitBox, &QCheckBox::toggled, this, &ZoomWidget::autoFitChanged);

    setToolTipWithChildren(this, keyHelpToolTip());
    createActions();
}

ZoomWidget::~ZoomWidget() = default;

QString ZoomWidget::keyHelpToolTip()
{
    const QString ctrl = QStringLiteral("Ctrl");
    const QString alt = QStringLiteral("Alt");
    return QStringLiteral("<table><tr><td><b>") + tr("Zoom") + QStringLiteral("</b></td><td></td></tr><tr><td>") + ctrl
        + QStringLiteral(" +</td><td>&nbsp;&nbsp;") + tr("in") + QStringLiteral("</td></tr><tr><td>") + ctrl
        + QStringLiteral(" -</td><td>&nbsp;&nbsp;") + tr("out") + QStringLiteral("</td></tr><tr><td>") + ctrl
        + QStringLiteral(" 0</td><td>&nbsp;&nbsp;") + tr("fit") + QStringLiteral("</td></tr><tr><td>") + ctrl
        + QStringLiteral(" 1</td><td>&nbsp;&nbsp;1:1</td></tr><tr><td>") + alt + QStringLiteral("+") + tr("Wheel")
        + QStringLiteral("</td><td>&nbsp;&nbsp;") + tr("continuous")
        + QStringLiteral("</td></tr><tr><td></td><td></td></tr><tr><td><b>") + tr("Pan")
        + QStringLiteral("</b></td><td></td></tr><tr><td>") + tr("Space") + QStringLiteral(" + ") + tr("Drag")
        + QStringLiteral("</td><td>&nbsp;&nbsp;") + tr("pan view") + QStringLiteral("</td></tr></table>");
}

QList<QAction*> ZoomWidget::zoomActions() const
{
    return {m_zoomInAction, m_zoomOutAction, m_zoom100Action, m_zoomFitAction};
}

// The actions still belong to this strip and leave the other widget when the strip is destroyed.
void ZoomWidget::addActionsTo(QWidget* widget)
{
    widget->addActions(zoomActions());
}

void ZoomWidget::setAutoFitVisible(bool visible)
{
    m_autoFitBox->setVisible(visible);
}

void ZoomWidget::uncheckAutoFit()
{
    if (m_autoFitBox->isChecked())
        m_autoFitBox->setChecked(false);
}

void ZoomWidget::createActions()
{
    m_zoomInAction = new QAction(tr("Zoom In"), this);
    // On many keyboards "+" is Shift and "=", so Ctrl with "=" zooms in without Shift.
    m_zoomInAction->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(m_zoomInAction, &QAction::triggered, this, &ZoomWidget::zoomIn);

    m_zoomOutAction = new QAction(tr("Zoom Out"), this);
    m_zoomOutAction->setShortcuts(QKeySequence::ZoomOut);
    connect(m_zoomOutAction, &QAction::triggered, this, &ZoomWidget::zoomOut);

    m_zoom100Action = new QAction(tr("Zoom 1:1"), this);
    m_zoom100Action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    connect(m_zoom100Action, &QAction::triggered, this, &ZoomWidget::zoom100);

    m_zoomFitAction = new QAction(tr("Zoom Fit"), this);
    m_zoomFitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(m_zoomFitAction, &QAction::triggered, this, &ZoomWidget::zoomFit);
}

QPushButton* ZoomWidget::createZoomButton(QWidget* parent, const QString& iconPath, const QString& objectName,
                                          const QString& accessibleName, QHBoxLayout* layout)
{
    auto* button = new QPushButton(parent);
    button->setIcon(createSvgIcon(iconPath));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMaximumWidth(32);
    button->setObjectName(objectName);
    // The button shows only an icon, so this is the name a screen reader can announce.
    button->setAccessibleName(accessibleName);
    layout->addWidget(button);
    return button;
}

// Reaches only direct children that exist at the time of the call, which is why the constructor
// calls it after creating them.
void ZoomWidget::setToolTipWithChildren(QWidget* widget, const QString& toolTip)
{
    widget->setToolTip(toolTip);
    for (QObject* child : widget->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            childWidget->setToolTip(toolTip);
    }
}

// Emits no zoom signal; callers do that where it is wanted. With m_updating set,
// sliderValueChanged returns early, so a factor of 0.333 shows as 33 and is not cut down to 0.33.
// NaN shows as 0, and the clamp to a thousand million either way keeps the rounded percentage
// within an int.
void ZoomWidget::showZoom(double zoomValue)
{
    m_updating = true;
    m_zoom = zoomValue;
    // Rounded, not truncated: 1.15 is 115 %, although 1.15 × 100 lies just below 115.
    const double percent = std::isnan(zoomValue) ? 0.0 : std::clamp(zoomValue * 100.0, -1e9, 1e9);
    m_zoomEdit->setValue(int(std::lround(percent)));
    m_updating = false;
}

void ZoomWidget::setZoom(double zoomValue)
{
    // If a view sends back the factor it was just given, the exchange ends here.
    if (zoomValue == m_zoom)
        return;
    showZoom(zoomValue);
}

void ZoomWidget::setAutoFit(bool enabled)
{
    m_autoFitBox->setChecked(enabled);
}

void ZoomWidget::sliderValueChanged(int value)
{
    if (m_updating)
        return;
    // Comes before the zoom signal, so a listener that refits while "Auto Zoom" is on has already
    // heard that it is off.
    uncheckAutoFit();
    // The edit already shows this value, so showZoom is not needed: 115 becomes 1.15.
    m_zoom = value / 100.0;
    emit zoomScaleChanged(m_zoom, ZoomOriginCenter);
}

// Goes to the first step above the shown percentage. A factor of 0.328 shows as 33, so the next
// step is 0.5; starting from the exact factor would give 0.33 and leave the display unchanged.
void ZoomWidget::zoomIn()
{
    const double shown = m_zoomEdit->value() / 100.0;
    uncheckAutoFit();
    const auto next = std::find_if(m_zoomSteps.cbegin(), m_zoomSteps.cend(), [&](double s) { return s > shown; });
    // At or above the highest step nothing is emitted, although "Auto Zoom" has been unchecked by
    // then.
    if (next == m_zoomSteps.cend())
        return;
    if (*next != m_zoom)
        showZoom(*next);
    emit zoomScaleChanged(*next, ZoomOriginCenter);
}

// Goes to the last step below the shown percentage: from 120 the loop passes 0.1 to 1, stops at
// 1.5 and yields 1. With no smaller step the result is the lowest one, and it is still emitted.
void ZoomWidget::zoomOut()
{
    const double shown = m_zoomEdit->value() / 100.0;
    double candidate = m_zoomSteps.first();
    uncheckAutoFit();
    for (double s : std::as_const(m_zoomSteps)) {
        if (shown > s)
            candidate = s;
        else
            break;
    }
    if (candidate != m_zoom)
        showZoom(candidate);
    emit zoomScaleChanged(candidate, ZoomOriginCenter);
}

void ZoomWidget::zoom100()
{
    uncheckAutoFit();
    if (m_zoom != 1.0)
        showZoom(1.0);
    // Sent even if the factor was 1.0 before, so the view gets the request each time.
    emit zoomScaleChanged(1.0, ZoomOriginCenter);
}

// m_zoom and the edit keep their values until setZoom delivers a new factor.
void ZoomWidget::zoomFit()
{
    emit fitInView();
}

// Up multiplies and down divides, so equal turns cancel out: 120 gives r = 0.15 and takes 1.0 to
// 1.15, and -120 divides by 1.15 again. The divisor is at least 1, because r is not positive
// there. Starting from the exact m_zoom lets small deltas add up even while the shown percentage
// stands still. From 0.95 one notch would give 1.0925 and is held at 1.0; the next one goes on to
// 1.15.
void ZoomWidget::mouseZoom(int delta)
{
    uncheckAutoFit();
    const double r = delta / 800.0;
    double candidate = delta > 0 ? m_zoom * (1 + r) : m_zoom / (1 - r);
    candidate = std::clamp(candidate, m_zoomSteps.first(), m_zoomSteps.last());
    // Crossing 1:1 stops there, so the wheel always finds the unscaled view.
    if ((m_zoom < 1 && candidate > 1) || (m_zoom > 1 && candidate < 1))
        candidate = 1.0;
    if (candidate != m_zoom)
        showZoom(candidate);
    emit zoomScaleChanged(m_zoom, ZoomOriginMouse);
}
