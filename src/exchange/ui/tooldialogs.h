#pragma once

#include <QList>
#include <QSharedPointer>

class ItemSelectionModel;
class Project;
class QWidget;
class TreeNode;

/// The export command.
class ExportDialog
{
public:
    static void exportProject(QWidget* parent, QSharedPointer<Project> project,
                              QSharedPointer<ItemSelectionModel> selectionModel);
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
