#pragma once

#include <QString>

class Project;

// What a project's framework and file format let the user do, asked by the window and the
// views instead of the framework's name. A project whose configuration lacks a usable
// "format" counts as neither editable nor nested; nothing is thrown.

/// Whether IDs may be added, removed and renamed.
bool projectAllowsIdEditing(const Project* project);
/// Why IDs may not be removed, renamed or moved where projectAllowsIdEditing is false: the
/// next open would read them from the files as they were.
QString idEditingRefusal();
/// Whether IDs nest in folders.
bool projectHasNestedKeys(const Project* project);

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
