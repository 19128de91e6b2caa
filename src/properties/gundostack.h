#pragma once

#include <QHash>
#include <QUndoStack>

#include <memory>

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
    /// (An open macro's command stands past the index until it ends, and nothing can be redone
    /// meanwhile; asked of the index alone, a macro opened at its start would not be seen.)
    bool isInMacro() const { return count() > index() && !canRedo(); }

    /// Undoes the current command and removes it, together with the redo history.
    /// Does nothing while a macro is open or when there is nothing to undo.
    void undoAndDiscard();

    /// Writes the undo side of the stack and the clean index to the log.
    void dump() const;

    void pushCommand(QUndoCommand* command) { push(command); }

private:
    class PointMark;

public:
    /// A state of the history, as the stack stands when it is taken (currentPoint): what the
    /// document was after the steps done then. It tells for as long as it is kept whether an
    /// undo has left that state: the stack stands before it, or its last step was undone and
    /// others took its place. Steps dropped at the undo limit, a history cleared while the stack
    /// stood at or after the point, leave it reached for good (no undo goes before it any more);
    /// a history cleared while the stack stood before it leaves it left for good.
    class Point
    {
    public:
        bool isLeft() const;

    private:
        friend class GUndoStack;
        friend class GUndoStack::PointMark;
        const GUndoStack* m_stack = nullptr;
        /// The last step done at the point, while it lives; null at the start of the history,
        /// and once the step is gone.
        const QUndoCommand* m_step = nullptr;
        /// Whether the stack stood before the step when it was last looked at, or when it went.
        bool m_left = false;
    };
    /// The state the stack stands at now (outside an open macro: the steps done so far). Points
    /// taken at one state are one.
    std::shared_ptr<const Point> currentPoint();

private:
    /// Where the step stands among the commands; -1 where it is none of them.
    int positionOf(const QUndoCommand* step) const;
    void notePointsLeft();

    /// The marks of the live steps that points were taken at.
    QHash<const QUndoCommand*, PointMark*> m_marks;
};
