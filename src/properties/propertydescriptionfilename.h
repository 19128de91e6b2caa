#pragma once

#include "properties/gfilename.h"
#include "properties/propertydescriptiont.h"

/// Describes a file or directory path member; default the empty path.
class PropertyDescriptionFilename : public PropertyDescriptionT<GFileName>
{
public:
    enum Mode : quint8 { File = 0, Directory = 1 };

    PropertyDescriptionFilename(const QString& name, const QString& label, const QString& toolTip, Mode mode);
    ~PropertyDescriptionFilename() override;

    void accept(PropertyDescriptionVisitor* visitor) override;

    /// Whether the editor chooses a file or a directory.
    Mode mode() const { return m_mode; }

private:
    Mode m_mode;
};
