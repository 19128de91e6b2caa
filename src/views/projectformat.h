#pragma once

#include "model/frameworkabilities.h"

#include <QString>

class ConceptNode;

/// The ID's display name; its name when the project's format cannot be looked up.
QString conceptDisplayNameOf(ConceptNode* node);
/// Whether the display name is a translation text; false when the format cannot be looked up.
bool conceptShowsTranslationText(ConceptNode* node);
