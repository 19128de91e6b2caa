#pragma once

#include <QString>

class Project;

// The file-format flags the ID views ask for. A project whose configuration lacks a usable
// "format" counts as neither editable nor nested; nothing is thrown.

/// Whether IDs may be added, removed and renamed.
bool projectAllowsIdEditing(const Project* project);
/// Whether IDs nest in folders.
bool projectHasNestedKeys(const Project* project);

class ConceptNode;

/// The ID's display name; its name when the project's format cannot be looked up.
QString conceptDisplayNameOf(ConceptNode* node);
/// Whether the display name is a translation text; false when the format cannot be looked up.
bool conceptShowsTranslationText(ConceptNode* node);
