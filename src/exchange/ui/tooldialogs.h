#pragma once

#include <QList>
#include <QSharedPointer>

class ItemSelectionModel;
class Project;
class ProjectController;
class QWidget;
class TreeNode;

/// The approved-flags command.
class ChangeApprovedFlagsDialog
{
public:
    static void changeApprovedFlags(QWidget* parent, QSharedPointer<Project> project,
                                    QSharedPointer<ItemSelectionModel> selectionModel);
};

/// Fills empty translations with the source texts.
class FillEmptyTranslationsDialog
{
public:
    static void fillEmptyTranslations(QWidget* parent, ProjectController* controller);
};

