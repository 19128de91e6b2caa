// The commands of ProjectController that the window carries out in one call: the start
// path of the tree dialogs, renames, and the binding of dropped translation files.

#include "project/projectcontroller.h"

#include "loaders/gettext/languagefilefinder.h"
#include "model/conceptnode.h"
#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/frameworkabilities.h"
#include "model/iframeworkinfo.h"
#include "model/lexonerror.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/treemanipulator.h"
#include "model/treenodelist.h"
#include "project/itemselectionmodel.h"
#include "project/sourcelanguagetools.h"
#include "properties/gundomacroguard.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

/// The deepest folder that holds every path: a dropped folder itself, a dropped file's folder.
QString commonFolder(const QStringList& paths)
{
    QStringList common;
    bool first = true;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        const QStringList parts = QDir::cleanPath(folder).split(u'/');
        if (first) {
            common = parts;
            first = false;
            continue;
        }
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common.at(same) == parts.at(same))
            ++same;
        common = common.mid(0, same);
    }
    if (common.isEmpty())
        return QString();
    const QString joined = common.join(u'/');
    return joined.isEmpty() ? QStringLiteral("/") : joined;
}

} // namespace

QStringList ProjectController::defaultTreePath(TreeNode* node) const
{
    if (!node && m_selectionModel)
        node = m_selectionModel->firstSelectedNode();
    if (node) {
        QStringList path = node->treePath();
        if (dynamic_cast<ConceptNode*>(node) && !path.isEmpty())
            path.removeLast();
        return path;
    }
    QStringList path;
    if (!m_project)
        return path;
    const TreeNodeList* packages = m_project->folderNode()->children();
    if (packages->count() == 0)
        return path;
    TreeNode* package = packages->at(0);
    path.append(package->name());
    const IFrameworkInfo* info = m_project->frameworkInfo();
    auto* packageFolder = dynamic_cast<FolderNode*>(package);
    if (info && info->fileMode() == FileMode::LanguageDir && packageFolder && packageFolder->children()->count() > 0)
        path.append(packageFolder->children()->at(0)->name());
    return path;
}

LexonError ProjectController::checkRename(TreeNode* node, const QString& newName) const
{
    if (!node || !m_project || dynamic_cast<PackageNode*>(node))
        return LexonError::noError;
    if (!projectAllowsIdEditing(m_project.data()))
        return LexonError(LexonErrorCode::Other, idEditingRefusal(m_project.data()), QStringList());
    return TreeManipulator(m_project).checkRename(node->treePath(), newName);
}

LexonError ProjectController::renameNode(TreeNode* node, const QString& newName)
{
    if (!node || !requireProject())
        return LexonError::noError;
    LexonError error = LexonError::noError;
    if (dynamic_cast<PackageNode*>(node)) {
        // A package's name is the project file's alone.
        renamePackage(node->name(), newName);
    } else if (!projectAllowsIdEditing(m_project.data())) {
        return LexonError(LexonErrorCode::Other, idEditingRefusal(m_project.data()), QStringList());
    } else {
        TreeManipulator manipulator(m_project);
        error = manipulator.rename(node->treePath(), newName);
    }
    m_selectionModel->emitSelectionChanged();
    return error;
}

void ProjectController::defineCustomLanguages(const QList<LanguageCodes::CustomCode>& languages)
{
    if (!requireProject())
        return;
    for (const LanguageCodes::CustomCode& custom : languages) {
        // A code the table has by now (defined meanwhile, or built in) needs no definition; a
        // spelling it reads as another code ("bn" for "bn-IN") becomes a language of its own.
        if (custom.code.isEmpty() || LanguageCodes(*m_project).hasCode(custom.code))
            continue;
        QSharedPointer<CustomLanguage> language(new CustomLanguage(m_project.data()));
        language->nameProperty()->setValueWithoutUndo(custom.name.isEmpty() ? custom.code : custom.name);
        language->codeProperty()->setValueWithoutUndo(custom.code);
        m_project->editorConfiguration()->customLanguages()->append(language, tr("add new language"));
    }
}

DroppedFilesResult ProjectController::addDroppedLanguageFiles(const QStringList& paths, const QString& packageName,
                                                              const LanguageFileMappingQuestion& mapFiles)
{
    DroppedFilesResult result;
    if (!requireProject()) {
        result.outcome = DroppedFilesResult::Outcome::Failed;
        return result;
    }
    // The files bound and the source language they propose are one set-up step.
    const SetUpStep step(*this);
    LanguageFileFinder finder(m_project);
    const QStringList found = finder.findLanguageFilesForProject(paths);
    if (found.isEmpty()) {
        if (const IFrameworkInfo* info = m_project->frameworkInfo())
            result.extensions = info->fileExtensions();
        result.outcome = DroppedFilesResult::Outcome::NoFilesFound;
        return result;
    }
    finder.addDroppedFiles(found);
    if (m_project->canAutoChooseFileFormat()) {
        const QString format = finder.mostCommonFormat();
        if (!format.isEmpty())
            m_project->setDetectedFileFormat(format);
    }
    const LanguageFileMapping mapping = mapFiles(finder, packageName);
    if (mapping.filePaths.isEmpty()) {
        result.outcome = DroppedFilesResult::Outcome::NoneChosen;
        return result;
    }
    defineCustomLanguages(mapping.newCustomLanguages);
    // A load may set the source language itself (an ARB file with metadata proposes its own):
    // the file whose language the files name as the source (Flutter's template) loads first,
    // and where a load set another one all the same, it gives way to the named one.
    const bool hadSourceLanguage = m_project->hasPrimaryLanguage();
    SourceLanguageTools sourceTools(m_project);
    QStringList codes = mapping.languageCodes;
    QStringList files = mapping.filePaths;
    if (!hadSourceLanguage) {
        const qsizetype first = codes.indexOf(sourceTools.templateSourceLanguage(files, codes));
        if (first > 0) {
            codes.move(first, 0);
            files.move(first, 0);
        }
    }
    const bool bound = addLanguageFiles(mapping.packageName, codes, files);
    // The language the files name as their source comes first where a load set one, and where
    // none did but the language has a file bound (an extracted XLIFF file of sources alone).
    SourceLanguageTools::Proposal named = !hadSourceLanguage
        ? sourceTools.namedSourceLanguage(mapping.filePaths, mapping.languageCodes)
        : SourceLanguageTools::Proposal();
    if (!m_project->hasPrimaryLanguage() && (named.embedded || !mapping.languageCodes.contains(named.code)))
        named = SourceLanguageTools::Proposal();
    if (!named.code.isEmpty()) {
        if (m_project->primaryLanguageProperty()->value() != named.code
            || m_project->hasEmbeddedSourceTexts() != named.embedded)
            changeSourceLanguage(named.code, named.embedded);
    } else if (!m_project->hasPrimaryLanguage()) {
        if (mapping.embeddedSourceLanguage.isEmpty())
            setSourceLanguage(mapping.filePaths, mapping.languageCodes, finder);
        else
            setIdsAsSourceTexts(mapping.embeddedSourceLanguage);
    }
    result.outcome = bound ? DroppedFilesResult::Outcome::Bound : DroppedFilesResult::Outcome::Failed;
    // A file the load refused stays bound beside the others: the drop still made the project's
    // files, and its folder is the one to propose.
    const bool anyBound = bound || std::any_of(files.cbegin(), files.cend(), [this](const QString& file) {
                              return m_project->findTranslationUrlByPath(file) != nullptr;
                          });
    if (anyBound && m_droppedFolder.isEmpty())
        m_droppedFolder = commonFolder(paths);
    return result;
}

QString ProjectController::newProjectFolder() const
{
    return m_droppedFolder;
}

void ProjectController::setIdsAsSourceTexts(const QString& languageCode)
{
    if (!requireProject())
        return;
    const SetUpStep step(*this);
    GUndoMacroGuard guard(m_project->undoStack(), tr("set source language"), true);
    bool needsReload = false;
    SourceLanguageTools(m_project).setSourceLanguage(languageCode, true, needsReload);
    if (needsReload)
        reloadTranslationFiles();
}
