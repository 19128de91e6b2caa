/*
 * Looks for conflicts among the ID paths of a load and, unless all is reloaded, those already in
 * the tree, and answers whether the load may go on. On a conflict it tries to save the load by
 * moving the project to its list format and flattening the tree; where that cannot be done it
 * reports the conflicts and refuses. The rails handler comes here too, for the conflicts it does
 * not resolve itself.
 */
#include "model/treeconflicthandler.h"

#include "model/collectnodesvisitor.h"
#include "model/foldernode.h"
#include "model/frameworkfileformat.h"
#include "model/ierrorreporter.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translationbuffer.h"
#include "model/treeconflicthandlerrails.h"
#include "model/treemanipulator.h"
#include "core/glogstream.h"
#include "properties/propertyenum.h"

#include <QObject>

TreeConflictHandler::TreeConflictHandler(IErrorReporter* errorReporter)
    : m_errorReporter(errorReporter)
{
}

TreeConflictHandler::~TreeConflictHandler() = default;

QSharedPointer<TreeConflictHandler> TreeConflictHandler::create(const QString& frameworkId,
                                                                IErrorReporter* errorReporter)
{
    if (frameworkId == QLatin1String("rails-yaml"))
        return QSharedPointer<TreeConflictHandler>(new TreeConflictHandlerRails(errorReporter));
    return QSharedPointer<TreeConflictHandler>(new TreeConflictHandler(errorReporter));
}

bool TreeConflictHandler::handleConflicts(Project* project, TranslationBuffer* buffer, bool reloadAll)
{
    // With reloadAll the tree's own paths stay out, and the loaded ones are checked only against
    // each other.
    QList<QStringList> paths;
    if (!reloadAll)
        paths = CollectNodesVisitor(project->folderNode()).conceptTreePaths();
    paths.append(buffer->distinctIdPaths());

    TreeManipulator manipulator(project);
    const QString report = manipulator.findIdConflicts(paths, buffer);
    if (report.isEmpty())
        return true;

    // A format the framework does not define is taken as flat: there is no list form to go to.
    const FrameworkFileFormat* format = project->fileFormat();
    if (format && !format->isFlat()) {
        PropertyEnum* formatProperty = project->fileFormatProperty();
        // Read before the switch, which replaces the value; it is needed again if flattening
        // fails.
        const PropertyEnumElement previousFormat = formatProperty->value();
        if (project->switchToListFallbackFormat()) {
            const LexonError flattened = manipulator.flattenTree();
            if (!flattened.isSet()) {
                if (m_errorReporter) {
                    m_errorReporter->reportError(LexonError(
                        LexonErrorCode::ConflictsFlattened,
                        QStringLiteral("Tree view has been disabled due to conflicting translation IDs:\n\n%1\n\n"
                                       "You can switch back to tree format in 'Configuration' as soon as the IDs "
                                       "have been fixed."),
                        {report}));
                }
                // The load goes on although conflicts were found: in a flat list an ID may also be
                // the prefix of another. The report only tells the user why the format changed.
                return true;
            }
            // A tree that cannot be flattened keeps its format: a list format over a nested tree
            // would write files the project cannot read back.
            gLog("TreeConflictHandler", WARN) << "cannot switch to the list format:" << flattened.text();
            formatProperty->setValue(previousFormat, tr("set file format"));
        }
    }
    // Reached when the format is flat already or undefined, when there is no list format to switch
    // to, or when flattening failed.
    if (m_errorReporter) {
        m_errorReporter->reportError(
            LexonError(LexonErrorCode::Unusable,
                       QStringLiteral("Failed to load translations due to conflicting translation IDs:\n\n%1\n\n"
                                      "Please fix these collisions and try again!"),
                       {report}));
    }
    return false;
}
