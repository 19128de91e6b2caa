#pragma once

#include "widgets/gpluggablevalidator.h"
#include "widgets/gpopupicon.h"
#include "widgets/gpropertywidget.h"
#include "widgets/gvalidationstate.h"

#include <QCheckBox>
#include <QPointer>

/// The kit's property-bound check box. Every change of its state runs the plugged-in rules
/// (given the state as 0, 1 or 2) and shows their findings in a popup icon 5 pixels to the
/// right of the box; the bound property is written (true for checked or partly checked)
/// only while no rule reports an error, the bound object lives and the box is enabled.
/// The mouse wheel never changes it.
class GCheckBox : public QCheckBox, public GPluggableValidator<int>, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)
public:
    explicit GCheckBox(QWidget* parent = nullptr);
    ~GCheckBox() override;

    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

    /// The icon beside the box (a sibling of the box; with no parent, a hidden child).
    GPopupIcon* popupIcon() const { return m_popupIcon; }
    GValidationStateList validationStates() const { return m_validationStates; }

public slots:
    /// Shows these states beside the rules' findings; runs no rule and writes nothing.
    void setError(const GValidationStateList& list = GValidationStateList());
    void reValidate();
    void setValue(bool value);
    /// Checked for exactly "true", else unchecked.
    void setValue(const QString& value);

protected slots:
    void updateProperty(Qt::CheckState value);

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showStates();
    void positionIcon();
    void adoptIcon();

    QPointer<GPopupIcon> m_popupIcon;
    GValidationStateList m_validationStates;
    GValidationStateList m_externalErrors;
};
