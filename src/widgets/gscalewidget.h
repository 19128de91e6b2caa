#pragma once

#include "widgets/gpropertywidget.h"

#include <QLocale>
#include <QWidget>

class GImageButton;
class QDoubleValidator;
class QLineEdit;
class QMenu;

/// A field for a non-zero factor: a C-locale number with a button offering preset values.
/// Every non-zero number is written into the bound property and reported; numbers outside the
/// range are only coloured. Leaving the field shows the bound value again.
class GScaleWidget : public QWidget, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)

public:
    explicit GScaleWidget(QWidget* parent = nullptr);
    ~GScaleWidget() override;

    void setRange(double bottom, double top, int decimals);
    void addPreset(const QString& text, double value);
    /// Shows the number without comparing.
    void showValue(double value);
    /// The text as a number; NaN when it is none.
    double value() const;
    /// A number as the field writes it: "g" with six significant digits.
    QString textFor(double value) const;

    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

    QLineEdit* lineEdit() const { return m_lineEdit; }
    GImageButton* presetButton() const { return m_presetButton; }
    QMenu* presetMenu() const { return m_presetMenu; }
    const QDoubleValidator* validator() const { return m_validator; }

signals:
    void valueChanged(double value);

public slots:
    /// Nothing when the field already holds exactly that number.
    void setValue(double value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged();
    void updateColouring();

    QLineEdit* m_lineEdit;
    GImageButton* m_presetButton;
    QDoubleValidator* m_validator;
    QLocale m_locale;
    QMenu* m_presetMenu;
};
