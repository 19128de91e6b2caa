#pragma once

#include <QUndoCommand>

/// Pushed into an open undo macro to say whether that macro counts as a change of the
/// document. Undoing or redoing it does nothing. A reload of the translation files
/// carries one with the flag false, so that the reload is no unsaved change.
class UndoMacroInfo : public QUndoCommand
{
public:
    explicit UndoMacroInfo(bool modifiesDocument);
    ~UndoMacroInfo() override;

    bool modifiesDocumentFlag() const { return m_modifiesDocument; }

    /// The flag of the first UndoMacroInfo among the command's children; true for a null
    /// command and for a command without one.
    static bool modifiesDocument(const QUndoCommand* command);

private:
    bool m_modifiesDocument;
};
