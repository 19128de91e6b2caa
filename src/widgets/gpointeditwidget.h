#pragma once

#include <QPointF>
#include <QWidget>

class GDoubleSpinBox;

/// Edits a point with two coordinate spin boxes labelled "x:" and "y:"; every change of
/// either reports the whole point.
class GPointEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GPointEditWidget(QWidget* parent);
    ~GPointEditWidget() override;

    QPointF point() const;
    GDoubleSpinBox* xBox() const { return m_xBox; }
    GDoubleSpinBox* yBox() const { return m_yBox; }

signals:
    void pointChanged(QPointF p);

public slots:
    /// Each box that changes reports through `pointChanged`: x first, then y.
    void setPointF(QPointF p);
    void coordinateChanged();

private:
    GDoubleSpinBox* m_yBox;
    GDoubleSpinBox* m_xBox;
};
