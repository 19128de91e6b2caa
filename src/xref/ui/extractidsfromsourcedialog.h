#pragma once

#include "setup/pendingdialog.h"

#include <QList>

class ProjectController;
class TreeNode;

/// Offers the IDs that the source code uses but the project lacks, and adds the chosen
/// ones. Ends with the result code `ShowSourceSettings` when the user asks for the source
/// settings.
class ExtractIDsFromSourceDialog : public PendingDialog
{
    Q_OBJECT
public:
    enum { ShowSourceSettings = 2 };

    ExtractIDsFromSourceDialog(QWidget* parent, ProjectController* controller);
    ~ExtractIDsFromSourceDialog() override;

    /// The nodes the dialog created.
    QList<TreeNode*> createdNodes() const { return m_createdNodes; }

private:
    ProjectController* m_controller;
    QList<TreeNode*> m_createdNodes;
};
