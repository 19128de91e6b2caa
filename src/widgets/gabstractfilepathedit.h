#pragma once

#include "properties/gfilename.h"

#include <QSizePolicy>
#include <QWidget>

class GImageButton;
class QLineEdit;

/// The base of the kit's file-path inputs: a path (`GFileName`) shown in a line edit with a
/// button that opens the matching chooser. `valueChanged` reports changes made by the user.
class GAbstractFilePathEdit : public QWidget
{
    Q_OBJECT

public:
    explicit GAbstractFilePathEdit(QWidget* parent = nullptr);
    ~GAbstractFilePathEdit() override;

    virtual void setDialogTitle(const QString& title) = 0;
    virtual GFileName value() const = 0;

signals:
    void valueChanged(GFileName name);

public slots:
    virtual void setValue(GFileName filename) = 0;

protected:
    /// Lays out `lineEdit` (stretching sideways, `verticalPolicy` upwards; it takes the focus
    /// for this widget) and, to its right, the chooser button, which is returned unconnected.
    GImageButton* addSelectorRow(QLineEdit* lineEdit, QSizePolicy::Policy verticalPolicy);

    /// Writes `filename` into the property unless it holds that path already: a property that
    /// notifies on every write calls `setValue` again, and writing only a value that differs
    /// ends that round. Nothing without an object.
    static void writeUnlessHeld(QObject* object, const QByteArray& propertyName, const GFileName& filename);

    /// The settings key of the last path chosen for a bound property: "last_<property name>".
    static QString lastChosenKey(const QByteArray& propertyName);
};
