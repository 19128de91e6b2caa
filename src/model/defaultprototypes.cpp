/*
 * Builds one default object each of three node classes, all constructed with a single prototype
 * project that is made on first use. create() fills the pointers, and the accessors hand them out
 * as they are, without building anything themselves.
 */
#include "model/defaultprototypes.h"

#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/nullfileloader.h"
#include "model/project.h"
#include "model/translation.h"

#include <mutex>

namespace {

// Never destroyed: writers may compare against them until the very end of the process.
Translation* translationPrototype = nullptr;
FolderNode* folderPrototype = nullptr;
ConceptNode* conceptPrototype = nullptr;

std::mutex prototypeProjectMutex;
Project* prototypeProject = nullptr;

} // namespace

Project* Project::prototype()
{
    // Held over both the test and the creation, so that simultaneous first calls end up with the
    // same project.
    std::lock_guard<std::mutex> lock(prototypeProjectMutex);
    if (!prototypeProject) {
        QSharedPointer<IFileLoader> loader(new NullFileLoader);
        prototypeProject = new Project(loader);
    }
    return prototypeProject;
}

namespace DefaultPrototypes {

void create()
{
    Project* project = Project::prototype();
    PropertyStructStatic::registerSchemaType("Translation");
    PropertyStructStatic::registerSchemaType("FolderNode");
    PropertyStructStatic::registerSchemaType("ConceptNode");
    // These pointers are set without a lock, so create() has to finish before another thread reads
    // them.
    if (!translationPrototype)
        translationPrototype = new Translation(project);
    if (!folderPrototype)
        folderPrototype = new FolderNode(project);
    if (!conceptPrototype)
        conceptPrototype = new ConceptNode(project);
}

const Translation* translation()
{
    return translationPrototype;
}

const FolderNode* folder()
{
    return folderPrototype;
}

const ConceptNode* conceptNode()
{
    return conceptPrototype;
}

} // namespace DefaultPrototypes

void createDefaultPrototypes()
{
    DefaultPrototypes::create();
}
