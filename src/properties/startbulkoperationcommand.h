#pragma once

#include <QUndoCommand>

/// Opens a bulk operation of the change manager when done and closes it when undone,
/// so a macro bracketed by it and FinishBulkOperationCommand notifies once per change.
class StartBulkOperationCommand : public QUndoCommand
{
public:
    StartBulkOperationCommand();
    ~StartBulkOperationCommand() override;

    void undo() override;
    void redo() override;
};
