#pragma once

#include "model/translationorigin.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

class Project;
class TreeNode;

/// A comment or metadata beside an ID's entry in a translation file that stays in that file
/// when the ID goes to another file: the next save removes it with the entry. `file` is the
/// file's path, `id` the ID as that file holds it.
struct NoteLeftBehind
{
    QString file;
    QString id;

    bool operator==(const NoteLeftBehind&) const = default;
};

/// An ID that is to go elsewhere: where its texts stand in the files, and the tree path it is
/// to have.
using IdDestination = std::pair<TranslationOrigin, QStringList>;

/// What the IDs would leave behind in the translation files if they went to their new tree
/// paths. An ID leaves the files of its save unit when its new path lies below another package,
/// or in "language-dir" frameworks another file; within the unit its entry goes along with
/// what the file holds around it (see TranslationIdOrigins). For each language that has files,
/// the unit's file is asked which of the leaving IDs have comments or metadata beside them
/// (IFileLoader::idsWithNotes); a file that cannot be read is named in a logged warning and
/// gives none, since a save does not write it. removed: the nodes the action takes out of the tree before it
/// places the IDs; a file node emptied by that goes, and one of its name made again is another
/// file's unit. In the order of the units, languages and IDs.
QList<NoteLeftBehind> notesLeftBehind(const Project& project, const QList<IdDestination>& destinations,
                                      const QSet<const TreeNode*>& removed = {});
