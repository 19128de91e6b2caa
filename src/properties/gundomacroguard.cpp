/*
 * Turns a scope into one undo step. The constructor opens a macro and, for bulk, pushes the start
 * command; the destructor pushes the matching finish, closes the macro and then discards the step
 * if it is empty or to be reverted. Exceptions from the finish command and from the discarding are
 * logged there.
 */
#include "properties/gundomacroguard.h"

#include "core/error.h"
#include "core/glogstream.h"
#include "properties/finishbulkoperationcommand.h"
#include "properties/gundostack.h"
#include "properties/startbulkoperationcommand.h"

#include <exception>
#include <memory>

namespace {

// Stands in for a finish command whose redo already closed the bulk operation but
// threw from an observer before the stack could keep it: recording it keeps the
// macro's begin and end paired for later undo and redo.
class AlreadyFinishedBulkOperationCommand : public FinishBulkOperationCommand
{
public:
    void redo() override
    {
        // Pushing a command runs its redo at once; skipping that run avoids ending the bulk
        // operation twice, while later redos end it normally.
        if (m_skipFirstRedo) {
            m_skipFirstRedo = false;
            return;
        }
        FinishBulkOperationCommand::redo();
    }

private:
    bool m_skipFirstRedo = true;
};

void logFailure(const char* what)
{
    GLogStream("GUndoMacroGuard", CRIT) << "exception while closing an undo macro:" << what;
}

} // namespace

GUndoMacroGuard::GUndoMacroGuard(GUndoStack* stack, const QString& text, bool bulk)
    : m_stack(stack)
    , m_bulk(bulk)
{
    // The macro must be open first so that the start command becomes its first child.
    m_stack->beginMacro(text);
    if (m_bulk)
        m_stack->push(new StartBulkOperationCommand);
}

GUndoMacroGuard::~GUndoMacroGuard()
{
    if (m_bulk) {
        auto finish = std::make_unique<FinishBulkOperationCommand>();
        try {
            // The stack takes ownership only if redo returns; when it throws, release() is not
            // reached and the unique_ptr deletes the command.
            m_stack->push(finish.get());
            finish.release();
        } catch (const Error& e) {
            logFailure(qPrintable(e.text()));
            m_stack->push(new AlreadyFinishedBulkOperationCommand);
        } catch (const std::exception& e) {
            logFailure(e.what());
            m_stack->push(new AlreadyFinishedBulkOperationCommand);
        } catch (...) {
            logFailure("unknown exception");
            m_stack->push(new AlreadyFinishedBulkOperationCommand);
        }
    }
    // Comes after the finish command, which must lie inside the macro to be undone and redone with
    // it.
    m_stack->endMacro();

    const int count = m_stack->count();
    const QUndoCommand* last = count > 0 ? m_stack->command(count - 1) : nullptr;
    // An empty stack gives -1, which matches neither count of an empty macro.
    const int children = last ? last->childCount() : -1;
    // A bulk macro without edits still holds its start and finish commands, 2 children; one
    // unmerged edit makes it 3.
    const bool empty = children == (m_bulk ? 2 : 0);
    if ((m_dropIfEmpty && empty) || m_revert) {
        // Undoing can throw too, and an exception leaving a destructor would end the program.
        try {
            m_stack->undoAndDiscard();
        } catch (const Error& e) {
            logFailure(qPrintable(e.text()));
        } catch (const std::exception& e) {
            logFailure(e.what());
        } catch (...) {
            logFailure("unknown exception");
        }
    }
}

QSharedPointer<GUndoMacroGuard> GUndoMacroGuard::create(GUndoStack* stack, const QString& text, bool bulk)
{
    return QSharedPointer<GUndoMacroGuard>(new GUndoMacroGuard(stack, text, bulk));
}
