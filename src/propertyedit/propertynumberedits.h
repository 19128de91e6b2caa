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

/// What the number editors share: they own the kit's number edit `Edit` (deleted with the
/// editor), show no value as a disabled empty field and mixed values as an empty field, and
/// show the property's value converted to the edit's type `EditValue`.
template<typename P, typename T, typename Edit, typename EditValue>
class PropertyNumberEditT : public PropertyEditT<P, T>
{
public:
    ~PropertyNumberEditT() override;

    QWidget* widget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

protected:
    PropertyNumberEditT(PropertyDescription* description, GProject* project, Edit* edit);

    QPointer<Edit> m_edit;
};

/// Edits an integer in the kit's integer number edit, with the description's range,
/// percent and power-of-two modes; the mixed state is an empty field.
class PropertyIntEdit : public PropertyNumberEditT<PropertyInt, int, GIntEdit, int>
{
public:
    PropertyIntEdit(QWidget* parent, PropertyDescriptionInt* description, GProject* project);
};

/// Edits an unsigned integer in the integer number edit: never in percent mode, and only
/// up to 2147483647, the largest value that edit holds.
class PropertyUnsignedIntEdit : public PropertyNumberEditT<PropertyUnsignedInt, unsigned int, GIntEdit, int>
{
public:
    PropertyUnsignedIntEdit(QWidget* parent, PropertyDescriptionUnsignedInt* description, GProject* project);
};

/// Edits a floating-point number in the kit's decimal number edit, with a linear slider
/// over the description's range.
class PropertyDoubleEdit : public PropertyNumberEditT<PropertyDouble, double, GDoubleEdit, double>
{
public:
    PropertyDoubleEdit(QWidget* parent, PropertyDescriptionDouble* description, GProject* project);
};
