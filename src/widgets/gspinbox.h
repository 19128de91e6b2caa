#pragma once

#include "widgets/gpropertywidget.h"
#include "widgets/gvalidationstate.h"

#include <QSpinBox>

class GPopupIcon;

/// The kit's property-bound spin box. It shows states given from outside (`setError`) in a
/// popup icon inside the right end of its field and colours its text red while one of them is
/// an error. It never reacts to the mouse wheel and refuses "." and "," whatever the locale.
class GSpinBox : public QSpinBox, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)

public:
    explicit GSpinBox(QWidget* parent = nullptr);
    ~GSpinBox() override;

    QLineEdit* lineEdit() const { return QSpinBox::lineEdit(); }
    GPopupIcon* popupIcon() const { return m_popupIcon; }
    /// False while the states last given hold an error.
    bool isValid() const { return m_valid; }

    QSize sizeHint() const override;
    QValidator::State validate(QString& text, int& position) const override;

public slots:
    void setError(const GValidationStateList& list = GValidationStateList());

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateTextMargins();

    GPopupIcon* m_popupIcon;
    bool m_valid = true;
};

/// A `GSpinBox` over the whole int range that writes every value change into its property.
class GSpinBoxInt : public GSpinBox
{
    Q_OBJECT

public:
    explicit GSpinBoxInt(QWidget* parent = nullptr);
    ~GSpinBoxInt() override;

    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

protected slots:
    void updateProperty(int value);
};

/// A `GSpinBox` for unsigned properties: 0..2147483647. A larger property value shows as the
/// maximum and is left as it is.
class GSpinBoxUInt : public GSpinBox
{
    Q_OBJECT

public:
    explicit GSpinBoxUInt(QWidget* parent = nullptr);
    ~GSpinBoxUInt() override;

    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

public slots:
    void updateProperty(int value);
    void setUnsignedValue(uint value);
};
