// The controller's operations on translation files, languages and packages, the
// forwarding operations and the tests for unsaved changes.

#include "project/projectcontroller.h"

#include "core/error.h"
#include "model/iframeworkinfo.h"
#include "core/metrics.h"
#include "loaders/frameworkdetector.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/ifileloader.h"
#include "model/frameworkabilities.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/lexonwarning.h"
#include "model/translationfiles.h"
#include "model/translationfilestates.h"
#include "model/translationurl.h"
#include "model/ierrorreporter.h"
#include "project/itemselectionmodel.h"
#include "project/languagetools.h"
#include "project/projecttools.h"
#include "project/savefingerprints.h"
#include "project/translationloadtools.h"
#include "project/translationsavetools.h"
#include "project/undomacroinfo.h"
#include "properties/genericundocommandbase.h"
#include "properties/gfilename.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QVariant>

#include <algorithm>

ConceptNode* ProjectController::addTranslationId(const QStringList& path)
{
    if (!requireProject())
        return nullptr;
    return m_projectTools->addTranslationId(path);
}

void ProjectController::removeSelectedIds()
{
    if (!requireProject() || !requireIdEditing())
        return;
    m_projectTools->removeIds(m_selectionModel.data());
}

TreeNode* ProjectController::copyOrMoveSelectedIds(const QStringList& targetPath, bool copy)
{
    // A copy adds IDs, which the files take; a move removes the IDs it moves. Where the IDs
    // come from the source code, a copy's ID would be in no source file: the extraction that
    // writes the source language's file would never give it a source text, so the next open
    // would read it back without one.
    if (!requireProject() || ((!copy || projectIdsComeFromSourceCode(m_project.data())) && !requireIdEditing()))
        return nullptr;
    return m_projectTools->moveSelectedConcepts(m_selectionModel.data(), targetPath, copy);
}

QList<NoteLeftBehind> ProjectController::notesLeftBehindByMove(const QStringList& targetPath, bool copy) const
{
    if (!m_project || !m_projectTools)
        return {};
    return m_projectTools->notesLeftBehindByMove(m_selectionModel.data(), targetPath, copy);
}

QList<NoteLeftBehind> ProjectController::notesLeftBehindByRename(TreeNode* node, const QString& newName) const
{
    if (!m_project || !m_projectTools)
        return {};
    return m_projectTools->notesLeftBehindByRename(node, newName);
}

LexonError ProjectController::deleteUnusedTranslations()
{
    if (!requireProject())
        return LexonError::noError;
    return m_projectTools->deleteUnusedTranslations();
}

QList<ConceptNode*> ProjectController::unusedTranslations()
{
    if (!m_project)
        return {};
    return m_projectTools->collectUnusedTranslations();
}

bool ProjectController::translationFilesChanged() const
{
    if (!m_project)
        return false;
    return m_loadTools->filesChangedOnDisk();
}

void ProjectController::recordTranslationFileStates()
{
    if (!m_project)
        return;
    m_loadTools->recordFileStates();
}

ProjectController::SetUpStep::SetUpStep(ProjectController& controller)
    : m_controller(controller)
{
    const GUndoStack* stack = controller.m_project->undoStack();
    m_index = stack->index();
    m_top = m_index > 0 ? stack->command(m_index - 1) : nullptr;
    ++controller.m_setUpDepth;
}

ProjectController::SetUpStep::~SetUpStep()
{
    if (--m_controller.m_setUpDepth > 0 || !m_controller.m_project)
        return;
    GUndoStack* stack = m_controller.m_project->undoStack();
    // A step that changed nothing (a refused path, a switch rolled back) keeps the history.
    const int index = stack->index();
    if (stack->isInMacro() || (index == m_index && (index == 0 || stack->command(index - 1) == m_top)))
        return;
    stack->clear();
    stack->resetClean();
    m_controller.setUndoStartsAtSetUp(true);
    m_controller.updateModified();
}

void ProjectController::setUndoStartsAtSetUp(bool atSetUp)
{
    if (atSetUp == m_undoStartsAtSetUp)
        return;
    m_undoStartsAtSetUp = atSetUp;
    emit undoStartsAtSetUpChanged(atSetUp);
}

bool ProjectController::addLanguage(const QString& languageCode)
{
    if (!requireProject())
        return false;
    if (!m_languageTools->checkNewLanguage(languageCode))
        return false;
    const SetUpStep step(*this);
    m_languageTools->addLanguage(languageCode);
    return true;
}

void ProjectController::removeLanguage(const QString& languageCode)
{
    if (!requireProject())
        return;
    const SetUpStep step(*this);
    m_languageTools->removeLanguage(languageCode);
}

bool ProjectController::addPackage(const QString& name)
{
    if (!requireProject())
        return false;
    if (!m_languageTools->checkPackageName(name))
        return false;
    const SetUpStep step(*this);
    m_languageTools->addPackage(name);
    return true;
}

bool ProjectController::renamePackage(const QString& oldName, const QString& newName)
{
    if (!requireProject())
        return false;
    const SetUpStep step(*this);
    return m_languageTools->renamePackage(oldName, newName);
}

bool ProjectController::hasTranslationUrlWithoutFile() const
{
    if (!m_project)
        return false;
    return m_languageTools->hasTranslationUrlWithoutPath();
}

bool ProjectController::addLanguageFiles(const QString& packageName, const QStringList& languageCodes,
                                         const QStringList& filePaths)
{
    if (!requireProject())
        return false;
    const qsizetype n = filePaths.size();
    Metrics::track(QStringLiteral("lx language file prepare add"), {{QStringLiteral("count"), QVariant(qint64(n))}});
    for (qsizetype i = 0; i < n; ++i) {
        if (!m_languageTools->checkTranslationPath(packageName, languageCodes.at(i), filePaths.at(i)))
            return false;
    }
    // Nothing to bind is no set-up step: the undo history stays.
    if (n == 0)
        return true;

    const SetUpStep step(*this);
    GUndoMacroGuard guard(m_project->undoStack(), tr("set translation files"), true);
    // The files are bound one by one, each its own load; what the loads before found out
    // about the tree's IDs and languages is not worked out again for each.
    const NestedBatch::Scope languageBatch(m_languageTools->batch());
    const NestedBatch::Scope loadBatch(m_loadTools->batch());
    // Binding files reaches no other file: what the user's work had reached before is noted
    // before the bindings change the project.
    m_loadTools->noteReachedFiles();
    const auto dropReadAhead = qScopeGuard([this] { m_loadTools->dropReadAhead(); });
    int added = 0;
    bool replaced = false;
    QSet<ConceptNode*> replacedIds;
    for (qsizetype i = 0; i < n; ++i) {
        if (i == 1) {
            // The files load one by one, each as its own load; the rest are read ahead on
            // worker threads, a few at a time, so that the reading overlaps the merging.
            // Not before the first has loaded: it may settle the file format they are read in.
            QList<TranslationLoadTools::PathToRead> toRead;
            for (qsizetype j = 1; j < n; ++j)
                toRead.append({packageName, languageCodes.at(j), filePaths.at(j)});
            m_loadTools->readAhead(toRead, 2 * qsizetype(QThread::idealThreadCount()));
        }
        const QString& code = languageCodes.at(i);
        const QString& path = filePaths.at(i);
        const TranslationUrl* previous = m_project->findTranslationUrl(packageName, code);
        const bool hadFile = previous && !previous->path().isEmpty();
        if (!m_languageTools->checkTranslationPath(packageName, code, path))
            continue;
        if (hadFile)
            for (ConceptNode* id : idsFilledFromFile(packageName, code))
                replacedIds.insert(id);
        m_languageTools->ensureTranslationUrl(packageName, code, path);
        // A language just added has nothing but empty translations for the load to empty.
        if (m_languageTools->takeLanguageWithoutTexts() == code)
            m_loadTools->setLanguageWithoutTexts(code);
        proposeSourceRootDir();
        // A file loaded now is no longer one to replace at saving.
        m_filesToReplace.removeIf(
            [&](const NewFileBinding& b) { return b.packageName == packageName && b.languageCode == code; });
        // A path that holds no file yet (a new folder for the language) is bound as a new
        // file is: the save writes the language's texts there.
        const bool holdsNoFile = listTranslationFiles(m_project->frameworkInfo(), path).isEmpty();
        if (loadTranslationFiles({path}, false)) {
            ++added;
            replaced = replaced || hadFile;
            if (holdsNoFile) {
                m_loadTools->noteNewFiles(filesBelow(code, path));
                givePluralFormsOfNewFile(packageName, code);
            }
        }
    }

    if (replaced) {
        // Only IDs that the replaced file had filled may go for not being in the new one;
        // IDs the user added since the last load have no text yet either, and stay.
        QList<ConceptNode*> candidates;
        if (PackageNode* node = m_project->folderNode()->findChildPackage(packageName)) {
            const QList<ConceptNode*> now = CollectNodesVisitor(node).conceptNodes();
            for (ConceptNode* id : now) {
                if (replacedIds.contains(id))
                    candidates.append(id);
            }
        }
        m_loadTools->removeUnloadedIds(candidates);
    }
    if (added < n)
        Metrics::track(QStringLiteral("lx language files add failed"), {});
    if (added > 0)
        Metrics::track(QStringLiteral("lx language files added"), {{QStringLiteral("count"), QVariant(added)}});
    return added == n;
}

QStringList ProjectController::filesBelow(const QString& languageCode, const QString& path) const
{
    QStringList files;
    for (TreeNode* unit : translationSaveUnits(*m_project)) {
        const QString file = m_project->translationFilePath(languageCode, unit);
        if (!file.isEmpty() && (file == path || file.startsWith(path + QLatin1Char('/'))))
            files.append(file);
    }
    return files;
}

void ProjectController::givePluralFormsOfNewFile(const QString& packageName, const QString& languageCode)
{
    const QSharedPointer<IFileLoader> loader = m_project->fileLoader();
    const QStringList forms = loader ? loader->pluralFormsOfNewFile(languageCode) : QStringList();
    PackageNode* package = forms.isEmpty() ? nullptr : m_project->folderNode()->findChildPackage(packageName);
    if (!package)
        return;
    for (ConceptNode* id : CollectNodesVisitor(package).conceptNodes()) {
        // An ID with a plural has plural forms in some language (its source text's at least).
        const PropertyListT<Translation>* translations = id->translations();
        bool plural = false;
        for (int i = 0; i < translations->count() && !plural; ++i)
            plural = !translations->at(i)->pluralFormRef().isEmpty();
        if (!plural || !id->findTranslation(languageCode, QString()))
            continue;
        for (const QString& form : forms) {
            if (id->findTranslation(languageCode, form))
                continue;
            auto* translation = new Translation(m_project.data());
            translation->setLanguageWithoutUndo(languageCode);
            translation->setPluralFormWithoutUndo(form);
            id->translations()->append(translation, tr("add plural form"));
        }
    }
}

QList<ConceptNode*> ProjectController::idsFilledFromFile(const QString& packageName, const QString& languageCode) const
{
    QList<ConceptNode*> result;
    PackageNode* node = m_project->folderNode()->findChildPackage(packageName);
    if (!node)
        return result;
    const QList<ConceptNode*> ids = CollectNodesVisitor(node).conceptNodes();
    for (ConceptNode* id : ids) {
        const QList<Translation*> translations = id->translationsForLanguage(languageCode);
        for (const Translation* translation : translations) {
            if (translation->sortId() != Translation::NoSortId) {
                result.append(id);
                break;
            }
        }
    }
    return result;
}

bool ProjectController::setNewFile(const QString& packageName, const QString& languageCode, const QString& filePath)
{
    if (!requireProject())
        return false;
    // The file or folder the language has already, or the one the project read for it: the
    // binding stays as it is, and so does the file.
    const TranslationUrl* bound = m_project->findTranslationUrl(packageName, languageCode);
    const QString key = TranslationFileStates::key(filePath);
    const TranslationFileStates& states = m_project->translationFileStates();
    // A file goes where no folder stands: the save would set the user's folder aside for it.
    // (Where the framework binds a language's folder, that folder is the path.)
    const IFrameworkInfo* info = m_project->frameworkInfo();
    if (!(info && info->fileMode() == FileMode::LanguageDir) && QFileInfo(filePath).isDir()) {
        if (m_errorReporter)
            m_errorReporter->reportError(
                LexonError(LexonErrorCode::Other,
                           tr("'%1' is a folder: a new translation file cannot take its place. Choose a file name.")
                               .arg(QDir::toNativeSeparators(Error::shownPath(filePath))),
                           QStringList()));
        return false;
    }
    const bool current = (bound && !bound->path().isEmpty() && TranslationFileStates::key(bound->path()) == key)
        || (QFileInfo(filePath).isFile() && states.writeBlocker(filePath).isEmpty() && states.contentState(filePath)
            && !states.changedSinceRead(filePath));
    const SetUpStep step(*this);
    bool ok;
    {
        GUndoMacroGuard guard(m_project->undoStack(), tr("set new file"), true);
        ok = m_languageTools->checkTranslationPath(packageName, languageCode, filePath);
        if (ok) {
            m_languageTools->ensureTranslationUrl(packageName, languageCode, filePath);
            givePluralFormsOfNewFile(packageName, languageCode);
            proposeSourceRootDir();
        }
    }
    if (!ok)
        return false;
    // A file already at the path is kept until the project is saved: deleting it here
    // could not be undone. The save writes the file afresh in its place.
    m_filesToReplace.removeIf(
        [&](const NewFileBinding& b) { return b.packageName == packageName && b.languageCode == languageCode; });
    if (current)
        return true;
    m_filesToReplace.append({packageName, languageCode, filePath});
    // The file as it is now is no change on disk that asks for a reload.
    if (TranslationUrl* url = m_project->findTranslationUrl(packageName, languageCode))
        url->rememberFileState();
    return true;
}

QStringList ProjectController::filesToSetAside() const
{
    QStringList files;
    for (const NewFileBinding& binding : std::as_const(m_filesToReplace)) {
        const TranslationUrl* url = m_project->findTranslationUrl(binding.packageName, binding.languageCode);
        // An undone binding, or one that another path replaced since, replaces nothing.
        if (url && url->path() == binding.path)
            files.append(url->files());
    }
    return files;
}

QList<ProjectController::ReplacedFile> ProjectController::setAsideFilesToReplace()
{
    QList<ReplacedFile> result;
    for (const QString& file : filesToSetAside()) {
        QString aside = file + QStringLiteral(".replaced");
        for (int i = 1; QFileInfo::exists(aside); ++i)
            aside = file + QStringLiteral(".replaced%1").arg(i);
        if (!QFile::rename(file, aside)) {
            finishReplacedFiles(result, false);
            throw Error(tr("Could not replace '%1': the file cannot be moved.").arg(file));
        }
        result.append({file, aside});
    }
    return result;
}

void ProjectController::finishReplacedFiles(const QList<ReplacedFile>& files, bool saved, bool written)
{
    QSet<QString> restored;
    for (const ReplacedFile& file : files) {
        // A file the failed save did not write comes back as it was.
        if (!saved && !QFileInfo::exists(file.path)) {
            if (QFile::rename(file.asideName, file.path))
                restored.insert(TranslationFileStates::key(file.path));
            else if (m_errorReporter)
                m_errorReporter->reportWarning(
                    LexonWarning(tr("The file could not be put back in its place: it stays as %1.")
                                     .arg(QDir::toNativeSeparators(file.asideName)),
                                 QDir::toNativeSeparators(file.path), -1));
        } else if (!QFile::remove(file.asideName) && QFileInfo::exists(file.asideName) && m_errorReporter) {
            m_errorReporter->reportWarning(
                LexonWarning(tr("The file set aside for the new one could not be removed: it stays as %1.")
                                 .arg(QDir::toNativeSeparators(file.asideName)),
                             QDir::toNativeSeparators(file.path), -1));
        }
    }
    if (saved) {
        m_filesToReplace.clear();
        return;
    }
    if (!written || !m_project)
        return;
    // A binding whose files a failed save wrote (in the place of those set aside, or where
    // none stood) has replaced them: those files are the project's now. Set aside again by the
    // next save, which finds nothing to change in them, they would be lost.
    m_filesToReplace.removeIf([&](const NewFileBinding& binding) {
        const TranslationUrl* url = m_project->findTranslationUrl(binding.packageName, binding.languageCode);
        if (!url || url->path() != binding.path)
            return false;
        const QStringList now = url->files();
        return !now.isEmpty() && std::none_of(now.begin(), now.end(), [&](const QString& file) {
            return restored.contains(TranslationFileStates::key(file));
        });
    });
}

void ProjectController::proposeSourceRootDir()
{
    if (!m_project)
        return;
    if (!m_project->sourceRootDir().isEmpty())
        return;
    const QStringList paths = m_project->translationUrlPaths();
    if (paths.size() != 1)
        return;
    const QString folder = FrameworkDetector().manifestFolder(paths.first());
    if (!folder.isEmpty())
        m_project->setSourceRootDir(GFileName(folder));
}

void ProjectController::removePackage(const QString& name)
{
    if (!requireProject())
        return;
    QList<TreeNode*> remaining;
    const QList<TreeNode*> selected = m_selectionModel->selectedNodes();
    for (TreeNode* node : selected) {
        const QStringList path = node->treePath();
        if (path.isEmpty() || path.first() != name)
            remaining.append(node);
    }
    const SetUpStep step(*this);
    m_selectionModel->setSelection(remaining);
    m_languageTools->removePackage(name);
}

QList<ConceptNode*> ProjectController::idsToChange(bool selectedOnly) const
{
    return selectedOnly ? m_selectionModel->selectedNodesInTreeOrder()
                        : CollectNodesVisitor(m_project->folderNode()).conceptNodes();
}

void ProjectController::fillEmptyTranslations(const QString& sourceLanguage, const QStringList& targetLanguages,
                                              bool selectedOnly)
{
    if (!requireProject())
        return;
    m_projectTools->fillEmptyTranslations(sourceLanguage, targetLanguages, idsToChange(selectedOnly));
}

void ProjectController::changeApprovedFlags(const QStringList& languages, bool approved, bool selectedOnly)
{
    if (!requireProject())
        return;
    m_projectTools->changeApprovedFlags(languages, approved, idsToChange(selectedOnly));
}

bool ProjectController::isModified() const
{
    return m_project && (!m_unwrittenFiles.isEmpty() || !m_project->undoStack()->isEffectivelyClean());
}

bool ProjectController::hasUnsavedChanges() const
{
    if (!m_project)
        return false;
    if (!m_unwrittenFiles.isEmpty())
        return true;
    const GUndoStack* stack = m_project->undoStack();
    if (stack->isEffectivelyClean())
        return false;
    const int cleanIndex = stack->cleanIndex();
    const int index = stack->index();
    if (cleanIndex == -1 || cleanIndex > index)
        return true;
    if (index == 0)
        return true;
    for (int i = index - 1; i >= cleanIndex; --i) {
        const QUndoCommand* command = stack->command(i);
        if (!command)
            return UndoMacroInfo::modifiesDocument(nullptr);
        if (auto* generic = dynamic_cast<const GenericUndoCommandBase*>(command)) {
            if (generic->modifiesDocument())
                return true;
            continue;
        }
        return UndoMacroInfo::modifiesDocument(command);
    }
    stack->dump();
    return true;
}

namespace {

/// The texts of a package's IDs in a language, by ID path and plural form.
QHash<QString, QString> packageTexts(const Project& project, const QString& package, const QString& language)
{
    QHash<QString, QString> texts;
    PackageNode* packageNode = project.folderNode()->findChildPackage(package);
    if (!packageNode)
        return texts;
    for (ConceptNode* node : CollectNodesVisitor(packageNode).conceptNodes()) {
        const QString id = node->treePath().mid(1).join(u'/');
        for (const Translation* translation : node->translationsForLanguage(language))
            texts.insert(id + QChar(0x1f) + translation->pluralForm(), translation->text());
    }
    return texts;
}

} // namespace

void ProjectController::reloadChangedFiles(const QStringList& files)
{
    struct Reloaded
    {
        QString file;
        QString package;
        QString language;
        QHash<QString, QString> before;
    };
    QList<Reloaded> reloaded;
    QStringList paths;
    for (const QString& file : files) {
        QString package;
        // In "language-dir" frameworks the file lies in the URL's folder.
        const TranslationUrl* url = m_project->findTranslationUrlByPath(file, &package);
        if (!url)
            url = m_project->findTranslationUrlByPath(QFileInfo(file).path(), &package);
        if (!url)
            continue;
        if (!paths.contains(url->path()))
            paths.append(url->path());
        reloaded.append({file, package, url->language(), packageTexts(*m_project, package, url->language())});
    }
    if (paths.isEmpty())
        return;
    {
        GUndoMacroGuard guard(m_project->undoStack(), tr("reload changed translation files"), true);
        loadTranslationFiles(paths, false);
    }
    // A file another program deleted is missing now, as at an open.
    noteDeletedFiles();
    if (!m_errorReporter)
        return;
    // Whatever the project held for these files and the files hold otherwise now is gone
    // from the project: the user is told which IDs.
    for (const Reloaded& entry : std::as_const(reloaded)) {
        const QHash<QString, QString> after = packageTexts(*m_project, entry.package, entry.language);
        QStringList replaced;
        for (auto it = entry.before.cbegin(); it != entry.before.cend(); ++it) {
            if (after.value(it.key()) != it.value()) {
                const QString id = it.key().section(QChar(0x1f), 0, 0);
                if (!replaced.contains(id))
                    replaced.append(id);
            }
        }
        if (replaced.isEmpty())
            continue;
        replaced.sort();
        // A file rewritten as a whole would name every ID: the first ones and how many more.
        constexpr qsizetype listed = 20;
        QString ids = QStringList(replaced.mid(0, listed)).join(QStringLiteral(", "));
        if (replaced.size() > listed)
            ids = tr("%1 and %n more", nullptr, int(replaced.size() - listed)).arg(ids);
        m_errorReporter->reportWarning(
            LexonWarning(tr("Reloaded: another program changed the file. These IDs now hold its texts instead of "
                            "the project's: %1")
                             .arg(ids),
                         QDir::toNativeSeparators(entry.file), -1));
    }
}
