#pragma once

#include "setup/entertreepathdialog.h"

/// Asks for the folder the selected IDs are moved or copied to: the package itself, an
/// existing folder or a new one, never an existing ID.
class MoveConceptsDialog : public EnterTreePathDialog
{
    Q_OBJECT

public:
    MoveConceptsDialog(QWidget* parent, Project* project, const QStringList& initialPath, bool copy);
    ~MoveConceptsDialog() override;

    void validateInput() override;
};
