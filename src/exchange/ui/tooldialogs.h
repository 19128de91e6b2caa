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

/// The export command.
class ExportDialog
{
public:
    static void exportProject(QWidget* parent, QSharedPointer<Project> project,
                              QSharedPointer<ItemSelectionModel> selectionModel);
};

/// Fills empty translations with the source texts.
class FillEmptyTranslationsDialog
{
public:
    static void fillEmptyTranslations(QWidget* parent, ProjectController* controller);
};

/// The import command: file, preview, import.
class ImportDialog
{
public:
    /// The tree nodes the import touched; empty when nothing was imported.
    static QList<TreeNode*> importFile(QWidget* parent, QSharedPointer<Project> project);
};

/// Pre-translation with machine translations.
class PreTranslateDialog
{
public:
    static void preTranslate(QWidget* parent, QSharedPointer<Project> project,
                             QSharedPointer<ItemSelectionModel> selectionModel);
};
