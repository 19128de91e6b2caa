#pragma once

#include <QUndoStack>

/// The project's undo stack. Adds a cleanness test that ignores commands which do
/// not modify the document (selection changes), undo-and-forget, and a log dump.
class GUndoStack : public QUndoStack
{
    Q_OBJECT
public:
    GUndoStack();
    ~GUndoStack() override;

    /// True when the stack is clean, or when every command between the clean state and
    /// the current one leaves the document unmodified.
    bool isEffectivelyClean() const;

    /// Whether a macro is open: its commands are pushed into it, and nothing can be undone.
    bool isInMacro() const { return index() > 0 && !canUndo(); }

    /// Undoes the current command and removes it, together with the redo history.
    /// Does nothing while a macro is open or when there is nothing to undo.
    void undoAndDiscard();

    /// Writes the undo side of the stack and the clean index to the log.
    void dump() const;

    void pushCommand(QUndoCommand* command) { push(command); }
};
