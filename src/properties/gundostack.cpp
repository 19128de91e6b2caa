#include "properties/gundostack.h"

#include "core/glogstream.h"
#include "properties/genericundocommandbase.h"

GUndoStack::GUndoStack()
    : QUndoStack(nullptr)
{
}

GUndoStack::~GUndoStack() = default;

bool GUndoStack::isEffectivelyClean() const
{
    if (isClean())
        return true;
    const int clean = cleanIndex();
    if (clean < 0)
        return false;
    const int current = index();
    for (int i = qMin(current, clean); i < qMax(current, clean); ++i) {
        auto* cmd = dynamic_cast<const GenericUndoCommandBase*>(command(i));
        if (!cmd || cmd->modifiesDocument())
            return false;
    }
    return true;
}

void GUndoStack::undoAndDiscard()
{
    // QUndoStack refuses to undo inside an open macro; pushing the placeholder there
    // would drop nothing either, so an inner guard's request is a no-op.
    if (!canUndo())
        return;
    undo();
    // Pushing truncates the redo side; an obsolete command is not kept.
    auto* nothing = new QUndoCommand(QStringLiteral("nothing"));
    nothing->setObsolete(true);
    push(nothing);
}

void GUndoStack::dump() const
{
    GLogStream("GUndoStack", WARN) << "-----";
    for (int i = 0; i < index(); ++i) {
        const QUndoCommand* cmd = command(i);
        GLogStream("GUndoStack", WARN) << i << (cmd ? cmd->text() : QStringLiteral("<nullptr>"));
    }
    GLogStream("GUndoStack", WARN) << "clean index:" << cleanIndex();
}
