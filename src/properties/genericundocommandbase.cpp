/*
 * Keeps the merge id and document flag; QUndoStack offers two commands for merging only when their
 * ids match.
 */
#include "properties/genericundocommandbase.h"

GenericUndoCommandBase::GenericUndoCommandBase(const QString& text, QUndoCommand* parent, int id, bool modifiesDocument)
    : QUndoCommand(text, parent)
    , m_id(id)
    , m_modifiesDocument(modifiesDocument)
{
}

GenericUndoCommandBase::~GenericUndoCommandBase() = default;

int GenericUndoCommandBase::id() const
{
    return m_id;
}
