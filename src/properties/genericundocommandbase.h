#pragma once

#include <QUndoCommand>

/// The base of every command that sets a value through a setter. Besides its text it
/// carries the merge id and whether it changes document data at all: selection
/// changes are undoable but leave the document unmodified.
class GenericUndoCommandBase : public QUndoCommand
{
public:
    /// An id of -1 means the command is never merged with another.
    GenericUndoCommandBase(const QString& text, QUndoCommand* parent, int id, bool modifiesDocument);
    ~GenericUndoCommandBase() override;

    int id() const override;
    bool modifiesDocument() const { return m_modifiesDocument; }

private:
    int m_id;
    bool m_modifiesDocument;
};
