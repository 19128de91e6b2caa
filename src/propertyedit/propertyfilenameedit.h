#pragma once

#include "properties/propertyfilename.h"
#include "propertyedit/propertyeditt.h"

#include <QPointer>

class GSimpleFilePathEdit;
class PropertyDescriptionFilename;

/// Edits a path in the kit's path edit, whose button opens a save-file dialog for a file
/// and the directory chooser for a directory. Every editor of a property of one name shares
/// the remembered folder ("last_" + name). Typed paths apply unchecked.
class PropertyFilenameEdit : public PropertyEditT<PropertyFilename, GFileName>
{
public:
    PropertyFilenameEdit(QWidget* parent, PropertyDescriptionFilename* description, GProject* project);
    ~PropertyFilenameEdit() override;

    QWidget* widget() const override;
    void showNoValue() override;
    void showMultipleValues() override;
    void showValue() override;

private:
    QPointer<GSimpleFilePathEdit> m_edit;
};
