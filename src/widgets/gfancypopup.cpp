/*
 * Shows a bubble under an anchor and draws its body and caret by hand. The owner fills it through
 * setContentLayout and then calls showAt, which places it and stores the sideways shift in
 * m_arrowOffset; paintEvent reads that shift to keep the caret on the anchor's centre.
 */
#include "widgets/gfancypopup.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

GFancyPopup::GFancyPopup(QWidget* parent)
    : QWidget(parent, Qt::ToolTip)
    , m_owner(parent)
    , m_contentWidget(new QWidget(this))
{
    // Leaves the corners outside the rounded body see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    m_pen = QPen(palette().color(QPalette::Shadow));
    m_brush = QBrush(palette().color(QPalette::Base));
    // The layout's own margins are zero, so these alone keep the content away from the caret at
    // the top and the rounded bottom edge.
    setContentsMargins(0, 10, 0, 10);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_contentWidget);
}

GFancyPopup::~GFancyPopup() = default;

void GFancyPopup::setContentLayout(QLayout* layout)
{
    m_contentWidget->setLayout(layout);
}

void GFancyPopup::setBrush(const QBrush& brush)
{
    m_brush = brush;
    update();
}

void GFancyPopup::setPen(const QPen& pen)
{
    m_pen = pen;
    update();
}

void GFancyPopup::showAt(const QPoint& globalPos, const QSize& anchorSize)
{
    // Shown before it is placed, since width() is needed below and a window not yet shown may not
    // have its laid-out size.
    show();
    int x = globalPos.x() + anchorSize.width() / 2 - width() / 2;
    const int y = globalPos.y() + anchorSize.height() + 3;

    QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen && m_owner)
        screen = m_owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();

    int offset = 0;
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (x + width() > area.right()) {
            // With area.right() 1919, width 200 and x 1800, the offset is 91 and x becomes 1709,
            // so x + width() is 1909, 10 short of the edge.
            offset = x + width() - area.right() + 10;
            x -= offset;
        } else if (x < area.left()) {
            // Negative here: with area.left() 0 and x -30 the offset is -40 and x becomes 10.
            offset = x - area.left() - 10;
            x -= offset;
        }
    }
    m_arrowOffset = offset;
    move(x, y);
    update();
}

void GFancyPopup::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit enterWidget();
}

void GFancyPopup::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit leaveWidget();
}

void GFancyPopup::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.translate(0.5, 0.5);

        const int right = width() - 1;
        const int bottom = height() - 1;
        QPainterPath path;
        // Four quarter arcs run counterclockwise from the top left corner; arcTo joins each to the
        // last with a straight edge, and closeSubpath adds the top one.
        path.arcMoveTo(0, 0, 11, 11, 90);
        path.arcTo(0, 0, 11, 11, 90, 90);
        path.arcTo(0, bottom - 11, 11, 11, 180, 90);
        path.arcTo(right - 11, bottom - 11, 11, 11, 270, 90);
        path.arcTo(right - 11, 0, 11, 11, 0, 90);
        path.closeSubpath();
        painter.setPen(m_pen);
        painter.setBrush(m_brush);
        painter.drawPath(path);

        // The shift is added back: offset 91 and width 200 give 191, which from x 1709 is 1900,
        // the unshifted centre.
        const int tipX = int(m_arrowOffset + 0.5 * width());
        painter.setPen(QPalette().color(QPalette::Dark));
        painter.drawLine(tipX, 3, tipX - 8, 11);
        painter.drawLine(tipX, 3, tipX + 8, 11);
    }
    QWidget::paintEvent(event);
}
