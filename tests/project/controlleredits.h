#pragma once

// Edits made through the project controller as the user makes them, for the tests that save
// a project after an edit and compare the files.

#include "model/editorconfiguration.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"

#include <QSharedPointer>
#include <QStringList>

#include <functional>

namespace controlleredits {

/// An edit of the project through its controller; false when it could not be made.
using Edit = std::function<bool(ProjectController&, const QSharedPointer<Project>&)>;

/// Selects the node at the path and removes it as Delete does.
inline Edit removeNode(const QStringList& path)
{
    return [=](ProjectController& controller, const QSharedPointer<Project>& project) {
        TreeNode* node = project->findNode(path);
        if (!node)
            return false;
        controller.selectionModel()->setSelection({node});
        controller.removeSelectedIds();
        return project->findNode(path) == nullptr;
    };
}

/// The project file's name of the order setting.
inline const char* orderName(int order)
{
    switch (order) {
    case EditorConfiguration::Alphabetically:
        return "alphabetically";
    case EditorConfiguration::PrimaryLanguage:
        return "primary_language";
    default:
        return "keep_original";
    }
}

} // namespace controlleredits
