/*
 * Tells whether an undo command changes the document by a marker among its direct children; one
 * inside a nested macro does not count for the outer command.
 */
#include "project/undomacroinfo.h"

#include <QCoreApplication>

UndoMacroInfo::UndoMacroInfo(bool modifiesDocument)
    : QUndoCommand(QCoreApplication::translate("UndoMacroInfo", "set macro info"))
    , m_modifiesDocument(modifiesDocument)
{
}

UndoMacroInfo::~UndoMacroInfo() = default;

bool UndoMacroInfo::modifiesDocument(const QUndoCommand* command)
{
    if (!command)
        return true;
    for (int i = 0; i < command->childCount(); ++i) {
        if (auto* info = dynamic_cast<const UndoMacroInfo*>(command->child(i)))
            return info->modifiesDocumentFlag();
    }
    return true;
}
