#pragma once

#include <QUndoCommand>

/// Closes the bulk operation that StartBulkOperationCommand opened when done, and
/// opens one when undone: undoing a macro runs its children last to first.
class FinishBulkOperationCommand : public QUndoCommand
{
public:
    FinishBulkOperationCommand();
    ~FinishBulkOperationCommand() override;

    void undo() override;
    void redo() override;
};
