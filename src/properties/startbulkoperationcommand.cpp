/*
 * Pushing this on an undo stack calls redo, so the push itself begins the bulk operation on the
 * shared change manager.
 */
#include "properties/startbulkoperationcommand.h"

#include "core/changemanager.h"

StartBulkOperationCommand::StartBulkOperationCommand()
    : QUndoCommand(QStringLiteral("start bulk operation"))
{
}

StartBulkOperationCommand::~StartBulkOperationCommand() = default;

void StartBulkOperationCommand::undo()
{
    ChangeManager::instance()->endBulkOperation();
}

void StartBulkOperationCommand::redo()
{
    ChangeManager::instance()->beginBulkOperation();
}
