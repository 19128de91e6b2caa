#pragma once

#include "setup/entertreepathdialog.h"

/// Asks for the folder that the selected IDs are moved or copied to.
class MoveConceptsDialog : public EnterTreePathDialog
{
    Q_OBJECT
public:
    MoveConceptsDialog(QWidget* parent, QSharedPointer<Project> project, const QStringList& startPath, bool copy);
    ~MoveConceptsDialog() override;
};
