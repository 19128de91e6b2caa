/*
 * Joins two spin boxes into one point editor. The boxes hold the only copy of the coordinates:
 * point() reads them afresh, and a change in either one goes through coordinateChanged() to
 * pointChanged.
 */
#include "widgets/gpointeditwidget.h"

#include "widgets/gdoublespinbox.h"

#include <QHBoxLayout>
#include <QLabel>

GPointEditWidget::GPointEditWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* xLabel = new QLabel(QStringLiteral("x:"), this);
    xLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_xBox = new GDoubleSpinBox(this);
    auto* yLabel = new QLabel(QStringLiteral("y:"), this);
    yLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_yBox = new GDoubleSpinBox(this);

    layout->addWidget(xLabel, 0);
    layout->addWidget(m_xBox, 0);
    layout->addWidget(yLabel, 0);
    layout->addWidget(m_yBox, 0);

    connect(m_xBox, &QDoubleSpinBox::valueChanged, this, &GPointEditWidget::coordinateChanged);
    connect(m_yBox, &QDoubleSpinBox::valueChanged, this, &GPointEditWidget::coordinateChanged);
}

GPointEditWidget::~GPointEditWidget() = default;

QPointF GPointEditWidget::point() const
{
    return {m_xBox->value(), m_yBox->value()};
}

// The boxes are set one after the other, so listeners can see a mixed point: going from (1, 2) to
// (3, 4) reports (3, 2) before (3, 4).
void GPointEditWidget::setPointF(QPointF p)
{
    m_xBox->setValueAndFit(p.x());
    m_yBox->setValueAndFit(p.y());
}

void GPointEditWidget::coordinateChanged()
{
    emit pointChanged(point());
}
