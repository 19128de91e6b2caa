#pragma once

#include <QSharedPointer>
#include <QString>

class GUndoStack;

/// Groups the edits of one scope into one named undo step. With the bulk flag the
/// step is bracketed by a bulk operation of the change manager, so observers hear of
/// each changed property once, when the scope ends, in redo and in undo alike.
/// dropIfEmpty() and revert() act only when this guard is the outermost one.
class GUndoMacroGuard
{
public:
    GUndoMacroGuard(GUndoStack* stack, const QString& text, bool bulk = false);
    ~GUndoMacroGuard();

    GUndoMacroGuard(const GUndoMacroGuard&) = delete;
    GUndoMacroGuard& operator=(const GUndoMacroGuard&) = delete;

    /// Remove the step at the end of the scope if it recorded no edit.
    void dropIfEmpty() { m_dropIfEmpty = true; }
    /// Undo and remove the step at the end of the scope.
    void revert() { m_revert = true; }

    /// A guard on the heap; it ends when the last reference goes.
    static QSharedPointer<GUndoMacroGuard> create(GUndoStack* stack, const QString& text, bool bulk = false);

private:
    GUndoStack* m_stack;
    bool m_bulk;
    bool m_dropIfEmpty = false;
    bool m_revert = false;
};
