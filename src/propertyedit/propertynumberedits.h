#pragma once

#include "properties/propertydouble.h"
#include "properties/propertyint.h"
#include "properties/propertyunsignedint.h"
#include "propertyedit/intsliderlayout.h"
#include "propertyedit/propertyeditt.h"

#include <QPointer>

class GDoubleEdit;
class GIntEdit;
class GSliderScale;
class PropertyDescriptionDouble;
class PropertyDescriptionInt;
class PropertyDescriptionUnsignedInt;

/// The slider scale of an integer editor's layout.
GSliderScale sliderScaleFor(const IntSliderLayout& layout);

/// Edits an integer in the kit's integer number edit, with the description's range,
/// percent and power-of-two modes; the mixed state is an empty field.
class PropertyIntEdit : public PropertyEditT<PropertyInt, int>
{
public:
    PropertyIntEdit(QWidget* parent, PropertyDescriptionInt* description, GProject* project);
    ~PropertyIntEdit() override;

    QWidget* widget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<GIntEdit> m_edit;
};

/// Edits an unsigned integer in the integer number edit: never in percent mode, and only
/// up to 2147483647, the largest value that edit holds.
class PropertyUnsignedIntEdit : public PropertyEditT<PropertyUnsignedInt, unsigned int>
{
public:
    PropertyUnsignedIntEdit(QWidget* parent, PropertyDescriptionUnsignedInt* description, GProject* project);
    ~PropertyUnsignedIntEdit() override;

    QWidget* widget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<GIntEdit> m_edit;
};

/// Edits a floating-point number in the kit's decimal number edit, with a linear slider
/// over the description's range.
class PropertyDoubleEdit : public PropertyEditT<PropertyDouble, double>
{
public:
    PropertyDoubleEdit(QWidget* parent, PropertyDescriptionDouble* description, GProject* project);
    ~PropertyDoubleEdit() override;

    QWidget* widget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<GDoubleEdit> m_edit;
};
