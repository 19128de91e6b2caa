#pragma once

#include <QString>
#include <QStringList>

class ConceptNode;
class Project;
class Translation;

// What a project's framework and file format let the user do, asked by the window and the
// views instead of the framework's name. A project whose configuration lacks a usable
// "format" counts as neither editable nor nested; nothing is thrown.

/// Whether IDs may be added, removed and renamed.
bool projectAllowsIdEditing(const Project* project);
/// Whether the project's IDs come from its source code (an extraction tool writes them into the
/// files, as Angular's does): even an ID without a source text is the extraction's, and the
/// next open brings back whatever a save removed. Where the translation files give the IDs
/// (gettext), removing the unused ones removes their entries from every file.
bool projectIdsComeFromSourceCode(const Project* project);
/// Why IDs may not be removed, renamed or moved where projectAllowsIdEditing is false: the
/// next open would read them from the files as they were.
QString idEditingRefusal();
/// The same for the project: where the IDs come from the source code through the framework's
/// extraction tool (its source language is read-only), that is where to change them.
QString idEditingRefusal(const Project* project);
/// Whether IDs nest in folders.
bool projectHasNestedKeys(const Project* project);
/// Whether the ID's text in the source language is not the user's to edit: the framework
/// keeps it (its source language is read-only), or the files give it (embedded source texts),
/// since the next open reads it from them again. Where the save writes embedded source texts
/// into the files, a text no load gave (an ID the user added, a unit without a source) may be
/// typed. Without a node, the answer for IDs the files give.
bool sourceTextIsReadOnly(const Project* project, const ConceptNode* node);
/// Whether the source texts are the IDs' messages (gettext's msgids, embedded): the files
/// hold no source text of their own, so an edit of one is not saved, and the next open reads
/// the message again.
bool sourceTextsAreMessages(const Project* project);
/// The source text the files hold for the ID at the tree path where they hold it as the ID's
/// message (sourceTextsAreMessages, and the ID's package has no file of the source language):
/// its msgid, or its msgid_plural for a plural form. Null where the source text is the user's.
QString messageSourceText(const Project* project, const QStringList& treePath, const QString& pluralForm);
/// The IDs (PackageWhenSeveral) whose source text is not the message the files hold for it
/// (messageSourceText): changes that got past textChangeRefusal, which no save writes.
QStringList idsWithChangedMessageSources(const Project* project);
/// Why the source text of the ID at the tree path (of the plural form) may not become `text`:
/// the files hold its message there (messageSourceText), so the change would not be saved and
/// the next open would undo it. Empty where it may.
QString sourceTextChangeRefusal(const Project* project, const QStringList& treePath, const QString& pluralForm,
                                const QString& text);
/// The same for a translation of an ID: empty for a text of any other language. The window's
/// roads that change a text (a field of the editor, a text tool, a suggestion or phrase taken)
/// ask it before they change one; the save names what got past them.
QString textChangeRefusal(const Project* project, const Translation* translation, const QString& text);

/// The abilities the window's commands follow. A project without a framework description
/// (no loader, or one that names no framework) allows none of them.
struct FrameworkAbilities
{
    /// IDs may be added, removed, renamed, cut and pasted.
    bool addRemoveRename = false;
    /// IDs may be extracted from the source code.
    bool idExtraction = false;
    /// The source code is scanned for references to IDs.
    bool sourceScanner = false;

    static FrameworkAbilities of(const Project* project);
};
