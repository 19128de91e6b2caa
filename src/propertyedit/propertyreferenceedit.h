#pragma once

#include "properties/propertypreset.h"
#include "properties/propertyreference.h"
#include "propertyedit/propertyeditt.h"

#include <QCoreApplication>
#include <QPointer>

class PropertyDescriptionPreset;
class PropertyDescriptionReference;
class PropertyPresetCollection;
class PropertyStructEdit;
class QComboBox;
class QFrame;

/// Edits a reference to a preset: a chooser with the names of the collection's presets (as
/// they were when the editor was made) and "(custom settings)", above a form over the
/// preset type's members. A named preset shows read-only; unnamed (private) presets are
/// edited together. Choosing "(custom settings)" gives each reference to a named preset a
/// private copy of its own, in one undo step.
class PropertyReferenceEdit : public PropertyEditT<PropertyReference, QSharedPointer<PropertyPreset>>
{
    Q_DECLARE_TR_FUNCTIONS(PropertyReferenceEdit)
public:
    /// Throws ErrorDoesNotExist when the project has no collection of the preset type.
    PropertyReferenceEdit(QWidget* parent, PropertyDescriptionReference* description, GProject* project);
    ~PropertyReferenceEdit() override;

    QWidget* widget() const override;
    /// Different presets count as equal only when both are unnamed.
    bool allValuesEqual() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

    /// A choice in the chooser (index -1 does nothing; the last item converts to custom settings).
    void choosePreset(int index);

    QComboBox* presetChooser() const { return m_presetChooser; }
    PropertyStructEdit* presetForm() const { return m_presetForm; }

private:
    void customize();
    void setChooserQuietly(int index);

    QPointer<QFrame> m_frame;
    QComboBox* m_presetChooser = nullptr;
    PropertyStructEdit* m_presetForm = nullptr;
    PropertyDescriptionPreset* m_presetDescription = nullptr;
    PropertyPresetCollection* m_presetCollection = nullptr;
    bool m_settingChooser = false;
};
