#pragma once

#include "widgets/gabstractfilepathedit.h"
#include "widgets/gpropertywidget.h"

class GImageButton;
class GLineEdit;

/// A directory input with the kit's validating line edit. Bound to a property, it writes the
/// path into it and remembers the last chosen directory under "last_<property name>". The
/// chooser opens when the button is pressed (not released). The placeholder text doubles as
/// a start directory.
class GDirectoryEdit : public GAbstractFilePathEdit, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)

public:
    explicit GDirectoryEdit(QWidget* parent = nullptr);
    ~GDirectoryEdit() override;

    GFileName value() const override;
    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

    void setPlaceholderText(const QString& text);
    QString placeholderText() const;
    QString dialogFileTypes() const { return m_dialogFileTypes; }

    GLineEdit* lineEdit() const { return m_lineEdit; }
    GImageButton* selectorButton() const { return m_selectorButton; }

public slots:
    /// Shows the path (reporting it when the text changes) and writes it into the bound
    /// property unless the property holds it already.
    void setValue(GFileName filename) override;
    /// Accepted and ignored.
    void setError(const QString& error);
    void triggerDialog();
    void setDialogTitle(const QString& dialogTitle) override;
    /// Kept; the directory chooser has no use for it.
    void setDialogFileTypes(const QString& fileTypes);
    void stringChanged(const QString& text);

private:
    GLineEdit* m_lineEdit;
    GImageButton* m_selectorButton;
    QString m_dialogTitle;
    QString m_dialogFileTypes;
    bool m_showingValue = false;
};
