#pragma once

#include "properties/propertycolor.h"
#include "propertyedit/propertyeditt.h"

#include <QColorDialog>
#include <QPointer>

class PropertyDescriptionColor;
class QColorDialog;
class QPushButton;

/// Shows a colour as a swatch button and edits it in a colour dialog. Every colour the
/// user picks while the dialog is open applies at once; cancelling gives each bound
/// property back the colour it had when the dialog opened.
class PropertyColorEdit : public PropertyEditT<PropertyColor, QColor>
{
public:
    PropertyColorEdit(QWidget* parent, PropertyDescriptionColor* description, GProject* project);
    ~PropertyColorEdit() override;

    QWidget* widget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

    /// Runs the colour dialog (through the kit's dialog seam).
    void chooseColor();
    QColorDialog* colorDialog() const { return m_dialog; }

    /// "#000000" on light colours (luminance above 0.5), "#ffffff" otherwise.
    static QString swatchTextColor(const QColor& color);
    /// The swatch's style sheet for a colour.
    static QString swatchStyleSheet(const QColor& color);

private:
    void applySwatchStyle(const QColor& color);
    void restoreColors(const QList<QPair<Property*, QColor>>& before);

    QPointer<QPushButton> m_button;
    QPointer<QColorDialog> m_dialog;
    bool m_settingDialogColor = false;
};
