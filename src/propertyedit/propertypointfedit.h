#pragma once

#include "propertyedit/propertyedit.h"

#include <QPointer>

class PropertyDescriptionPointF;
class QDoubleSpinBox;

/// Edits a point in two spin boxes, each coordinate on its own: points that share x but
/// not y show the common x and a blank y, and an edit of one coordinate keeps each
/// point's other coordinate. Bind only point properties to it.
class PropertyPointFEdit : public PropertyEdit
{
    Q_OBJECT

public:
    enum Coordinate { X, Y };

    PropertyPointFEdit(QWidget* parent, PropertyDescriptionPointF* description, GProject* project);
    ~PropertyPointFEdit() override;

    QWidget* widget() const override;
    /// Never consulted: refresh decides per coordinate.
    bool allValuesEqual() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;
    void refresh() override;

    QDoubleSpinBox* spinBox(Coordinate coordinate) const { return coordinate == X ? m_xSpinBox : m_ySpinBox; }

public slots:
    void xChanged(double value);
    void yChanged(double value);

private:
    bool componentsEqual(Coordinate coordinate) const;
    void showComponent(Coordinate coordinate);
    void applyComponent(Coordinate coordinate, double value);
    QDoubleSpinBox* makeSpinBox(double minimum, double maximum, int decimals);

    QPointer<QWidget> m_container;
    QDoubleSpinBox* m_xSpinBox = nullptr;
    QDoubleSpinBox* m_ySpinBox = nullptr;
    bool m_updatingSpinBox = false;
};
