#pragma once

#include "properties/gfilename.h"

#include <QWidget>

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
};
