/*
 * Answers what may be done with a project's IDs and source texts, judged by its framework info,
 * its file format and the texts in its tree. Where source texts are the IDs' messages, one chain
 * decides about an edit: textChangeRefusal finds the ID that owns the translation,
 * sourceTextChangeRefusal compares the new text with the message, and messageSourceText takes that
 * message from the tree path. The text refusals return an empty string when the edit may go ahead.
 * No state is kept between calls, so an answer follows the project as it is at that moment.
 */
#include "model/frameworkabilities.h"

#include "core/error.h"
#include "model/collectnodesvisitor.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/frameworkfileformat.h"
#include "model/iframeworkinfo.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Turns a null project and a thrown Error alike into null, so callers need a single test.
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

bool projectIdsComeFromSourceCode(const Project* project)
{
    const IFrameworkInfo* info = project ? project->frameworkInfo() : nullptr;
    // A read-only source language is not enough: if the file format lets IDs be edited, the answer
    // is false.
    return info && info->sourceLanguageIsReadonly() && !projectAllowsIdEditing(project);
}

QString idEditingRefusal()
{
    return QCoreApplication::translate("FrameworkAbilities",
                                       "The translation IDs of this project come from its translation files, which "
                                       "a save does not remove or rename IDs in: the next open would bring them "
                                       "back. Change the IDs in the files themselves, then reload them.");
}

QString idEditingRefusal(const Project* project)
{
    const IFrameworkInfo* info = project ? project->frameworkInfo() : nullptr;
    // A missing project or framework info gets the general text, which blames the translation
    // files and not the source code.
    if (!info || !info->sourceLanguageIsReadonly())
        return idEditingRefusal();
    return QCoreApplication::translate(
        "FrameworkAbilities",
        "The translation IDs of this project come from its source code: the framework's extraction tool writes each "
        "text's ID (the one the code gives it, such as an @@id, or a hash of the text) into the translation files, and "
        "the next extraction would "
        "bring the old ID back. Change the ID in the source code, extract the texts again, then reload the files.");
}

bool projectHasNestedKeys(const Project* project)
{
    const FrameworkFileFormat* format = formatOf(project);
    return format && format->nestedKeys();
}

// The tests go from the framework down to the single text. A read-only source language settles it,
// a project without embedded source texts then leaves the text editable, and the node matters
// after that.
bool sourceTextIsReadOnly(const Project* project, const ConceptNode* node)
{
    if (!project)
        return false;
    const IFrameworkInfo* info = project->frameworkInfo();
    if (info && info->sourceLanguageIsReadonly())
        return true;
    if (!project->hasEmbeddedSourceTexts())
        return false;
    if (!node || !info || !info->writesEmbeddedSourceTexts())
        return true;
    // A load that gave the text marked it with its place in the file.
    const Translation* source = node->findTranslation(project->primaryLanguageProperty()->value(), QString());
    // Editable needs a source translation that exists and still has NoSortId; an ID without such a
    // translation counts as read-only.
    return !source || source->sortId() != Translation::NoSortId;
}

bool sourceTextsAreMessages(const Project* project)
{
    // Frameworks that write embedded source texts are excluded, because an edited source text does
    // reach the files there.
    const IFrameworkInfo* info = project ? project->frameworkInfo() : nullptr;
    return info && info->filesCarrySourceTexts() && !info->writesEmbeddedSourceTexts()
        && project->hasEmbeddedSourceTexts();
}

namespace {

/// Whether the package's IDs have their messages as source texts: it has no file of the
/// source language, which would hold them (sourceTextsAreMessages asked before).
bool packageHoldsMessages(const Project* project, const PackageNode* package)
{
    return package && project->translationFilePath(project->primaryLanguageProperty()->value(), package).isEmpty();
}

// Any non-empty plural form gives the same pluralId; the message has just these two texts.
QString messageText(const CompositeNameParts& message, const QString& pluralForm)
{
    return pluralForm.isEmpty() ? message.id : message.pluralId;
}

} // namespace

QString messageSourceText(const Project* project, const QStringList& treePath, const QString& pluralForm)
{
    // The order matters: sourceTextsAreMessages rejects a null project or framework info before
    // either is used. A path needs the package and at least one more name, so the package's own
    // path gives null.
    if (!sourceTextsAreMessages(project) || treePath.size() < 2
        || !packageHoldsMessages(project, project->folderNode()->findChildPackage(treePath.first())))
        return QString();
    return messageText(messageOfPath(treePath, project->frameworkInfo()->delimiter()), pluralForm);
}

QStringList idsWithChangedMessageSources(const Project* project)
{
    QStringList ids;
    if (!sourceTextsAreMessages(project))
        return ids;
    const QString source = project->primaryLanguageProperty()->value();
    const QString delimiter = project->frameworkInfo()->delimiter();
    for (PackageNode* package : project->packageNodes()) {
        if (!packageHoldsMessages(project, package))
            continue;
        for (const ConceptNode* node : collectConceptNodes(package)) {
            const CompositeNameParts message = messageOfPath(node->treePathProperty()->valueRef(), delimiter);
            const QList<Translation*> texts = node->translationsForLanguage(source);
            // One differing plural form is enough, and the ID is listed once however many differ.
            // An ID without source texts is not listed.
            if (std::any_of(texts.cbegin(), texts.cend(), [&](const Translation* text) {
                    return text->text() != messageText(message, text->pluralFormRef());
                }))
                ids.append(node->translationId(PackageWhenSeveral));
        }
    }
    return ids;
}

QString sourceTextChangeRefusal(const Project* project, const QStringList& treePath, const QString& pluralForm,
                                const QString& text)
{
    const QString held = messageSourceText(project, treePath, pluralForm);
    // Null means that the files hold no message here, while an empty message is still one to
    // compare with. For the message "Open", the text "Open" passes, so a changed text can be put
    // back, and "Open file" is refused.
    if (held.isNull() || text == held)
        return QString();
    return QCoreApplication::translate("FrameworkAbilities",
                                       "The source text of \"%1\" cannot be changed: the translation files hold the "
                                       "ID's message as its source text and no text of their own, so the change "
                                       "would not be saved, and the next open would read the message again.")
        .arg(project->translationIdForPath(treePath, PackageWhenSeveral));
}

QString textChangeRefusal(const Project* project, const Translation* translation, const QString& text)
{
    if (!translation || !project || !project->isPrimaryLanguage(translation->language()))
        return QString();
    // The translation's ID: the translations list's owner.
    const ConceptNode* node = nullptr;
    // Climbs to the nearest ID above the translation. One that hangs under no ID ends with a null
    // node and is not refused.
    for (const Property* at = translation->parent(); at && !node; at = at->parent())
        node = dynamic_cast<const ConceptNode*>(at);
    if (!node)
        return QString();
    return sourceTextChangeRefusal(project, node->treePathProperty()->valueRef(), translation->pluralFormRef(), text);
}

FrameworkAbilities FrameworkAbilities::of(const Project* project)
{
    FrameworkAbilities abilities;
    if (!project)
        return abilities;
    const IFrameworkInfo* info = project->frameworkInfo();
    if (!info || info->name().isEmpty())
        return abilities;
    abilities.addRemoveRename = projectAllowsIdEditing(project);
    abilities.idExtraction = info->enableIdExtraction();
    // An empty pattern means that the framework has no source scanner.
    abilities.sourceScanner = !info->sourceScannerRegex().pattern().isEmpty();
    return abilities;
}
