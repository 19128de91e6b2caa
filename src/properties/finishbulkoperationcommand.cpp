/*
 * Forms the closing bracket of a bulk step: redo ends the change manager's bulk operation, and
 * undo, which reaches this command first, begins one.
 */
#include "properties/finishbulkoperationcommand.h"

#include "core/changemanager.h"

FinishBulkOperationCommand::FinishBulkOperationCommand()
    : QUndoCommand(QStringLiteral("finish bulk operation"))
{
}

FinishBulkOperationCommand::~FinishBulkOperationCommand() = default;

void FinishBulkOperationCommand::undo()
{
    ChangeManager::instance()->beginBulkOperation();
}

void FinishBulkOperationCommand::redo()
{
    ChangeManager::instance()->endBulkOperation();
}
