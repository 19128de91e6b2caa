#pragma once

#include "project/notesleftbehind.h"

#include <QCoreApplication>
#include <QList>

/// Asks before a rename, move or paste that would leave comments or metadata behind in the
/// translation files (ProjectController::notesLeftBehindByMove and the like), naming the IDs
/// and files, through the kit's modal seam.
class NotesLeftBehindQuestion
{
    Q_DECLARE_TR_FUNCTIONS(NotesLeftBehindQuestion)
public:
    /// True when nothing is left behind, or the user goes on all the same.
    static bool accept(const QList<NoteLeftBehind>& notes);
};
