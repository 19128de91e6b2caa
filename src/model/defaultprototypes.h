#pragma once

class ConceptNode;
class FolderNode;
class Translation;

/// The objects against which the PTF writer compares fields, so that default values
/// are left out of project files. All null until create() has run.
namespace DefaultPrototypes {
/// Builds the missing prototypes in the prototype project; a second call changes nothing.
void create();
const Translation* translation();
const FolderNode* folder();
const ConceptNode* conceptNode();
} // namespace DefaultPrototypes

/// Called once at start-up, before any project is opened.
void createDefaultPrototypes();
