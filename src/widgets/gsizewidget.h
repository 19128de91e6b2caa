#pragma once

#include "widgets/gpluggablevalidator.h"
#include "widgets/gpropertywidget.h"
#include "widgets/gvalidationstate.h"

#include <QSize>
#include <QWidget>

class GIntComboBox;
class GPopupIcon;
class QHBoxLayout;
class QLabel;

/// Edits a size: width and height combo boxes with a multiplication sign between them and a
/// status icon for the size-level rules plugged in from outside. Each coordinate must be a
/// positive integer (or empty, -1, when allowed); in squared mode the height follows the
/// width. An unusable size is reported as QSize(-1, -1).
class GSizeWidget : public QWidget, public GPluggableValidator<QSize>, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)

public:
    explicit GSizeWidget(QWidget* parent);
    ~GSizeWidget() override;

    /// The two boxes' values as they stand.
    QSize value() const;
    void setError(const QString& message);
    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;
    /// The rule plugged into both boxes.
    GValidationStateList validateCoordinate(QObject* widget, int value);

    GIntComboBox* widthBox() const { return m_widthBox; }
    GIntComboBox* heightBox() const { return m_heightBox; }
    GPopupIcon* statusIcon() const { return m_statusIcon; }
    QLabel* separatorLabel() const { return m_separator; }
    bool isSquared() const { return m_squared; }

signals:
    void sizeChanged(QSize size);

public slots:
    /// Writes both boxes without reporting, then validates.
    void setValue(QSize p);
    void coordinateChanged();
    void setError(GValidationStateList error = GValidationStateList());
    void setWidthError(GValidationStateList error = GValidationStateList());
    void setHeightError(GValidationStateList error = GValidationStateList());
    void setWidthEnabled(bool enabled);
    void setHeightEnabled(bool enabled);
    void setWidthVisible(bool visible);
    void setHeightVisible(bool visible);
    void setAllowEmpty(bool allow);
    void setHeight(int value);
    void setWidth(int value);
    void validate();
    void setSquared(bool squared);
    void reValidate();

private:
    GIntComboBox* m_widthBox;
    GIntComboBox* m_heightBox;
    GPopupIcon* m_statusIcon;
    QHBoxLayout* m_layout;
    QLabel* m_separator;
    bool m_allowEmpty = false;
    bool m_updating = false;
    bool m_squared = false;
};
