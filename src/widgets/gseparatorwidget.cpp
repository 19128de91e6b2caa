/*
 * Paints a two-pixel separator as two one-pixel rows, each filled with a horizontal gradient.
 */
#include "widgets/gseparatorwidget.h"

#include <QLinearGradient>
#include <QPainter>

GSeparatorWidget::GSeparatorWidget(QWidget* parent)
    : QWidget(parent)
{
    // Together with the minimum height of 2 this leaves room for exactly the rows painted at y 0
    // and 1.
    setMaximumHeight(2);
}

GSeparatorWidget::~GSeparatorWidget() = default;

QSize GSeparatorWidget::minimumSizeHint() const
{
    return {1, 2};
}

void GSeparatorWidget::paintEvent(QPaintEvent*)
{
    const int w = width();
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0, 0));

    // The gradient spans the current width, so in a widget 200 pixels wide the darkest point is at
    // 100.
    QLinearGradient dark(0, 0, w, 0);
    dark.setColorAt(0, QColor::fromRgb(0, 0, 0, 0));
    dark.setColorAt(0.5, QColor::fromRgb(0, 0, 0, 196));
    dark.setColorAt(1, QColor::fromRgb(0, 0, 0, 0));
    painter.fillRect(QRect(0, 0, w, 1), dark);

    QLinearGradient light(0, 0, w, 0);
    light.setColorAt(0, QColor::fromRgb(255, 255, 255, 0));
    light.setColorAt(0.5, QColor::fromRgb(255, 255, 255, 196));
    light.setColorAt(1, QColor::fromRgb(255, 255, 255, 255));
    painter.fillRect(QRect(0, 1, w, 1), light);
}
