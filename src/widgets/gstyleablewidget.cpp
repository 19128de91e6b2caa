/*
 * Two small widgets that replace the default painting, one by asking the style to draw it and one
 * by filling itself with an icon.
 */
#include "widgets/gstyleablewidget.h"

#include <QPainter>
#include <QStyleOption>

GStyleableWidget::GStyleableWidget(QWidget* parent)
    : QWidget(parent)
{
}

GStyleableWidget::~GStyleableWidget() = default;

void GStyleableWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

GIconWidget::GIconWidget(QWidget* parent)
    : QWidget(parent)
{
}

GIconWidget::~GIconWidget() = default;

void GIconWidget::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void GIconWidget::paintEvent(QPaintEvent*)
{
    if (m_icon.isNull())
        return;
    const QSize size(width(), height());
    QPainter painter(this);
    // QIcon may return a pixmap smaller than asked for; drawing into the full rectangle stretches
    // it.
    painter.drawPixmap(QRect(QPoint(0, 0), size), m_icon.pixmap(size, QIcon::Normal, QIcon::Off));
}
