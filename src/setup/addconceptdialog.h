#pragma once

#include "setup/entertreepathdialog.h"

/// Asks for the translation ID of a new ID. A path of an existing ID is accepted too: OK
/// then reads "Jump to ID", and the caller selects that ID instead of creating one.
class AddConceptDialog : public EnterTreePathDialog
{
    Q_OBJECT

public:
    AddConceptDialog(QWidget* parent, Project* project, const QStringList& initialPath);
    ~AddConceptDialog() override;

    void validateInput() override;

signals:
    /// The user asked to take the IDs from the source code instead; the dialog was rejected.
    void extractIDsClicked();
};
