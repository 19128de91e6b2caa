#include "views/projectformat.h"

#include "core/error.h"
#include "model/conceptnode.h"
#include "model/frameworkfileformat.h"
#include "model/project.h"

namespace {

const FrameworkFileFormat* formatOf(const Project* project)
{
    if (!project)
        return nullptr;
    try {
        return project->fileFormat();
    } catch (const Error&) {
        return nullptr;
    }
}

} // namespace

bool projectAllowsIdEditing(const Project* project)
{
    const FrameworkFileFormat* format = formatOf(project);
    return format && format->addRemoveRenameConcepts();
}

bool projectHasNestedKeys(const Project* project)
{
    const FrameworkFileFormat* format = formatOf(project);
    return format && format->nestedKeys();
}

QString conceptDisplayNameOf(ConceptNode* node)
{
    try {
        return node->conceptDisplayName();
    } catch (const Error&) {
        return node->name();
    }
}

bool conceptShowsTranslationText(ConceptNode* node)
{
    try {
        return node->conceptDisplayNameProperty()->showsTranslationText();
    } catch (const Error&) {
        return false;
    }
}
