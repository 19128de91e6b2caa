#pragma once

#include "setup/entertreepathdialog.h"

/// Asks for a new translation ID; its OK button reads "Jump to ID" while the entered ID exists.
class AddConceptDialog : public EnterTreePathDialog
{
    Q_OBJECT
public:
    AddConceptDialog(QWidget* parent, QSharedPointer<Project> project, const QStringList& startPath);
    ~AddConceptDialog() override;

signals:
    /// The user asked to take the IDs from the source code instead.
    void extractIDsClicked();

private:
    void updateOkButton();
};
