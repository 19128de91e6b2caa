#include "project/projectcontroller.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/freedmemory.h"
#include "core/glogstream.h"
#include "model/editorconfiguration.h"
#include "model/frameworkabilities.h"
#include "model/iframeworkinfo.h"
#include "model/ierrorreporter.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"
#include "model/translationfilestates.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "project/arbupgrade.h"
#include "project/datamodelreader.h"
#include "project/datamodelwriter.h"
#include "project/ichangedfilesquestion.h"
#include "project/savefingerprints.h"
#include "project/itemselectionmodel.h"
#include "project/languagetools.h"
#include "project/projectptfwriter.h"
#include "project/projecttools.h"
#include "project/sourcelanguagetools.h"
#include "project/translationloadtools.h"
#include "project/translationsavetools.h"
#include "project/undomacroinfo.h"
#include "project/validateprojectvisitor.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/io/detectfileformat.h"
#include "properties/propertybool.h"
#include "properties/propertyfilename.h"
#include "properties/propertylistt.h"
#include "xref/xrefdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

const QString demoPackage = QStringLiteral("main");
const QString demoPrefix = QStringLiteral("[DEMOPROJECT]/");

/// The first few of the files by name, and how many more there are.
QString namedFew(const QStringList& files)
{
    constexpr qsizetype named = 3;
    QStringList names;
    for (const QString& file : files.mid(0, named))
        names.append(QFileInfo(file).fileName());
    const QString few = names.join(QStringLiteral(", "));
    if (files.size() <= named)
        return few;
    return QCoreApplication::translate("ProjectController", "%1 and %n more", nullptr, int(files.size() - named))
        .arg(few);
}

/// Every file, one a line, as the system writes paths.
QString nativeList(const QStringList& files)
{
    QStringList lines;
    for (const QString& file : files)
        lines.append(QDir::toNativeSeparators(file));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ProjectController::ProjectController(IErrorReporter* errorReporter, IArbUpgradeQuestion* arbUpgradeQuestion)
    : QObject(nullptr)
    , m_selectionModel(new ItemSelectionModel())
    , m_xrefDatabase(new XrefDatabase())
    , m_errorReporter(errorReporter)
    , m_arbUpgradeQuestion(arbUpgradeQuestion)
{
}

ProjectController::~ProjectController()
{
    // The project may die with the controller, and its stack announces its last clearing.
    disconnect(m_undoIndexConnection);
    disconnect(m_undoCleanConnection);
}

bool ProjectController::requireProject() const
{
    if (m_project)
        return true;
    if (m_errorReporter)
        m_errorReporter->reportError(LexonError(LexonErrorCode::Other, tr("No project is open."), QStringList()));
    return false;
}

bool ProjectController::requireIdEditing() const
{
    if (projectAllowsIdEditing(m_project.data()))
        return true;
    if (m_errorReporter)
        m_errorReporter->reportError(
            LexonError(LexonErrorCode::Other, idEditingRefusal(m_project.data()), QStringList()));
    return false;
}

void ProjectController::bindProject(std::unique_ptr<TranslationLoadTools> loadTools)
{
    m_selectionModel->setProject(m_project.data());
    m_xrefDatabase->setProject(m_project);
    m_saveTools = std::make_unique<TranslationSaveTools>(m_project, m_errorReporter);
    m_languageTools = std::make_unique<LanguageTools>(m_project, m_errorReporter);
    m_loadTools = loadTools && loadTools->project() == m_project
        ? std::move(loadTools)
        : std::make_unique<TranslationLoadTools>(m_project, m_errorReporter);
    m_projectTools = std::make_unique<ProjectTools>(m_project, m_errorReporter);
    m_filesToReplace.clear();
    m_unwrittenFiles.clear();
    watchUndoStack();
}

void ProjectController::unbindProject()
{
    // Nothing may keep the project of a failed open alive or point into it.
    m_selectionModel->setProject(nullptr);
    m_xrefDatabase->setProject(QSharedPointer<Project>());
    m_projectTools.reset();
    m_loadTools.reset();
    m_languageTools.reset();
    m_saveTools.reset();
    m_filesToReplace.clear();
    m_unwrittenFiles.clear();
    watchUndoStack();
}

void ProjectController::watchUndoStack()
{
    disconnect(m_undoIndexConnection);
    disconnect(m_undoCleanConnection);
    if (m_project) {
        // A selection change moves the index without modifying anything, so the test is
        // made again on every move, not only when the stack's own clean state flips.
        GUndoStack* stack = m_project->undoStack();
        m_undoIndexConnection = connect(stack, &QUndoStack::indexChanged, this, &ProjectController::updateModified);
        m_undoCleanConnection = connect(stack, &QUndoStack::cleanChanged, this, &ProjectController::updateModified);
    }
    updateModified();
}

void ProjectController::updateModified()
{
    const bool modified = isModified();
    if (m_holdModified || modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

QSharedPointer<Project> ProjectController::loadProject(const QString& fileName)
{
    // The open's own load and the clearing of its history are no edits: the window hears
    // only the outcome.
    m_holdModified = true;
    const auto announce = qScopeGuard([this] {
        m_holdModified = false;
        updateModified();
    });
    const QSharedPointer<Project> previous = m_project;
    const QList<NewFileBinding> previousFilesToReplace = m_filesToReplace;
    const QStringList previousUnwritten = m_unwrittenFiles;
    const ProvenProjectFile previousProven = m_provenProjectFile;
    const QString previousEncoding = m_encodingOnDisk;
    const auto restorePrevious = [&] {
        m_project = previous;
        m_provenProjectFile = previousProven;
        m_encodingOnDisk = previousEncoding;
        if (m_project) {
            bindProject();
            m_filesToReplace = previousFilesToReplace;
            m_unwrittenFiles = previousUnwritten;
        } else {
            unbindProject();
        }
    };
    try {
        // The translation files are read on worker threads while the ID tree is read.
        std::unique_ptr<TranslationLoadTools> loadTools;
        ProvenProjectFile read;
        {
            DataModelReader reader{ReaderLimits()};
            m_project = readProjectFile(
                reader, fileName,
                [&](const QSharedPointer<Project>& project) {
                    loadTools = std::make_unique<TranslationLoadTools>(project, m_errorReporter);
                    loadTools->readAheadForNextLoad(project->translationUrlPaths());
                },
                &read);
        }
        m_project->editorConfiguration()->addCopyTemplateDefaults(m_project->frameworkInfo());
        ValidateProjectVisitor().validate(m_project.data());
        // Read and found sound: saving the same bytes again needs no proof, and a save that
        // begins with them need not prove again what they hold.
        read.languages = ValidateProjectVisitor::projectLanguages(m_project.data());
        m_provenProjectFile = read;
        bindProject(std::move(loadTools));
        // The open clears the undo history after its first load: that load records none.
        m_loadTools->setUndoable(false);
        // A file that did not load has been reported: the project opens with the rest, and
        // the save leaves that file alone until a load reads it.
        {
            const QScopedValueRollback<bool> opening(m_reloadForOpen, true);
            reloadTranslationFiles();
        }
        m_loadTools->setUndoable(true);
        m_encodingOnDisk = m_project->encoding();
        reportMissingFiles();
        // The reload recorded the state of the files it read; the demo's paths change after it.
        if (setDemoFilePaths())
            m_loadTools->recordFileStates();
        m_project->updateTranslationPackagesFromTree();
        m_project->undoStack()->setClean();
        m_project->undoStack()->clear();
        upgradeArbProject(this);
        setUndoStartsAtSetUp(false);
        // The open's buffers are freed by now, or soon; hand their pages back to the system
        // instead of keeping the resident memory at the open's peak for the life of the project.
        releaseInBackground();
        return m_project;
    } catch (const Error& error) {
        restorePrevious();
        if (m_errorReporter)
            m_errorReporter->reportError(LexonError::fromError(error));
        return QSharedPointer<Project>();
    }
}

NewProjectResult ProjectController::newProject(const QString& frameworkId)
{
    QSharedPointer<Project> project;
    try {
        DataModelReader reader{ReaderLimits()};
        project = reader.createProject(frameworkId);
    } catch (const Error& error) {
        // The window keeps what it had; the caller gets no half-made project, only why.
        gLog("ProjectController::newProject", CRIT) << "no project for framework" << frameworkId << error.text();
        return {nullptr, LexonError::fromError(error)};
    }
    m_project = project;
    m_droppedFolder.clear();
    m_project->editorConfiguration()->applyFrameworkDefaults(m_project->frameworkInfo());
    m_encodingOnDisk = m_project->encoding();
    bindProject();
    m_project->undoStack()->clear();
    setUndoStartsAtSetUp(false);
    return {m_project, LexonError::noError};
}

bool ProjectController::saveProject(const QString& fileName)
{
    if (!requireProject())
        return false;
    // What the save read again, could not write or left out is told together.
    const ErrorBatch batch(m_errorReporter);
    // A reload of the project file at the save's question replaces the project: the one the
    // save began with lives until it ends.
    const QSharedPointer<Project> saving = m_project;
    PropertyFilename* filename = m_project->filenameProperty();
    // A failed "Save As" must not leave the project pointing at a file it never wrote.
    const GFileName previousFileName = filename->value();
    bool saved = false;
    m_projectFileWritten = false;
    m_saveCancelled = false;
    try {
        const QString absoluteFileName = QFileInfo(fileName).absoluteFilePath();
        switch (settleChangedProjectFile(absoluteFileName)) {
        case ProjectFileChange::Stop:
            return false;
        case ProjectFileChange::Reloaded:
            // The project is the file's now, and nothing of it is unsaved.
            return !isModified();
        case ProjectFileChange::None:
        case ProjectFileChange::Overwrite:
            break;
        }
        convertDemoProject(fileName);
        filename->setValueWithoutUndo(GFileName(absoluteFileName));
        // The translation files are worked out on worker threads while the project file is
        // written; not when files are to be replaced, which are moved aside only after it (a
        // new binding whose path holds no file yet replaces none), nor when the project file
        // is written anew (a new project's first save, a save under another name): that file
        // is read back whole by its proof, and preparations beside it would add their memory
        // to that peak for no shorter save.
        const auto dropEarly = qScopeGuard([this] {
            m_saveTools->dropEarly();
            m_saveTools->forgetSelection();
        });
        if (!settleChangedFiles()) {
            filename->setValueWithoutUndo(previousFileName);
            return false;
        }
        requireWritableForEncodingSwitch();
        if (m_provenProjectFile.fileName == absoluteFileName && filesToSetAside().isEmpty())
            m_saveTools->prepareEarly();
        // What the save freed (the project file's proof, a second project) goes back once the
        // translation files are written: given back while their preparations run on every
        // core, each block would interrupt them all, and their page faults would wait on it.
        const auto giveBack = qScopeGuard([] { releaseInBackground(); });
        writeProjectFile(absoluteFileName);
        bool replacedAny = false;
        bool complete = false;
        {
            QList<ReplacedFile> replaced;
            bool setAside = false;
            // Also when the save throws: what it did not write comes back.
            const auto finish = qScopeGuard([&] { finishReplacedFiles(replaced, complete, setAside); });
            replaced = setAsideFilesToReplace();
            setAside = true;
            replacedAny = !replaced.isEmpty();
            complete = m_saveTools->saveTranslationFiles();
            // A file written in the place of one set aside is the user's file still.
            QStringList replacedPaths;
            for (const ReplacedFile& file : std::as_const(replaced))
                replacedPaths.append(file.path);
            m_saveTools->forgetMade(replacedPaths);
        }
        // The project file and the files written are saved; what the save could not write
        // has been named, stays unsaved and makes the save's answer false. Another name
        // would not help it: the project keeps the name it was written under.
        m_projectFileWritten = true;
        markSaved(replacedAny, complete);
        // Texts of a unit that has no file in their language are saved nowhere: every save
        // says so, and none of them answers that all was written.
        saved = !isModified() && !m_saveTools->failedWithoutFile();
    } catch (const Error& error) {
        if (m_errorReporter)
            m_errorReporter->reportError(LexonError::fromError(error));
        saved = false;
    }
    if (!saved && !m_projectFileWritten)
        filename->setValueWithoutUndo(previousFileName);
    return saved;
}

void ProjectController::writeProjectFile(const QString& absoluteFileName)
{
    if (m_project->writeFormat() == ProjectWriteFormat::Ptf) {
        writePtfProjectFile(absoluteFileName);
    } else {
        DataModelWriter writer(m_project.data());
        writeProjectXml(writer, &m_provenProjectFile);
    }
}

void ProjectController::writePtfProjectFile(const QString& fileName)
{
    QFile existing(fileName);
    bool isXml = false;
    if (existing.open(QIODevice::ReadOnly))
        isXml = detectFileFormat(existing.read(512)) == DetectedFormat::Xml;
    existing.close();

    if (isXml) {
        // The first PTF save keeps the XML text, for versions that cannot read PTF.
        // Through a save file, so that an older backup stays until the new one is complete.
        const QString backupName = fileName + QStringLiteral(".xml.old");
        try {
            FileTools::copyFile(fileName, backupName);
        } catch (const Error& error) {
            throw Error(
                tr("Could not save '%1': the previous XML project could not be backed up to the backup "
                   "file '%2' (%3). Nothing was written — your project file is unchanged. Remove or "
                   "rename that backup file and save again.")
                    .arg(QDir::toNativeSeparators(fileName), QDir::toNativeSeparators(backupName), error.message()));
        }
    }
    ProjectPtfWriter writer(m_project.data());
    writeProjectPtf(writer, &m_provenProjectFile);
}

ProjectController::ProjectFileChange ProjectController::settleChangedProjectFile(const QString& absoluteFileName)
{
    // Only the file the project came from, or was last written to, holds what the project
    // knows it held; another name is a new file or one the file dialog asked about.
    if (m_provenProjectFile.fileName != absoluteFileName || !m_provenProjectFile.changedOnDisk())
        return ProjectFileChange::None;
    if (!m_changedFilesQuestion) {
        if (m_errorReporter)
            m_errorReporter->reportError(
                LexonError(LexonErrorCode::Other,
                           tr("Another program changed the project file since the project was opened or saved. "
                              "Nothing was saved: open the project again, or save it under another name."),
                           QDir::toNativeSeparators(absoluteFileName), -1));
        return ProjectFileChange::Stop;
    }
    switch (m_changedFilesQuestion->askAboutChangedProjectFile(absoluteFileName)) {
    case IChangedFilesQuestion::Answer::Overwrite:
        return ProjectFileChange::Overwrite;
    case IChangedFilesQuestion::Answer::Reload: {
        // As an open does; one that fails has told why and keeps the project as it was.
        const QSharedPointer<Project> reopened = loadProject(absoluteFileName);
        if (!reopened)
            return ProjectFileChange::Stop;
        emit projectReopened(reopened);
        return ProjectFileChange::Reloaded;
    }
    case IChangedFilesQuestion::Answer::Cancel:
        break;
    }
    m_saveCancelled = true;
    return ProjectFileChange::Stop;
}

void ProjectController::requireWritableForEncodingSwitch()
{
    const QString encoding = m_project->encoding();
    if (encoding == m_encodingOnDisk)
        return;
    // The project file records one encoding for every file: one left in the old encoding by
    // a failed write would no longer be read. So the switch is written only where every file
    // it converts can be written; a new file is written in the new encoding anyway.
    for (const QString& file : m_saveTools->filesToWrite()) {
        if (!QFileInfo::exists(file))
            continue;
        QSaveFile trial(file);
        if (trial.open(QIODevice::WriteOnly)) {
            trial.cancelWriting();
            continue;
        }
        throw Error(tr("The file cannot be written (%1). The project's encoding changes from %2 to %3 only "
                       "once every translation file can be written in it: nothing was saved.")
                        .arg(trial.errorString(), m_encodingOnDisk, encoding),
                    QDir::toNativeSeparators(file));
    }
}

bool ProjectController::settleChangedFiles()
{
    const QStringList changed = m_saveTools->changedFilesToWrite();
    if (changed.isEmpty() || !m_changedFilesQuestion)
        return true;
    switch (m_changedFilesQuestion->askAboutChangedFiles(changed)) {
    case IChangedFilesQuestion::Answer::Cancel:
        m_saveCancelled = true;
        return false;
    case IChangedFilesQuestion::Answer::Overwrite:
        m_saveTools->overwriteChangedFiles();
        return true;
    case IChangedFilesQuestion::Answer::Reload:
        m_saveTools->forgetSelection();
        reloadChangedFiles(changed);
        return true;
    }
    return true;
}

QList<ProjectController::BoundPath> ProjectController::boundPaths() const
{
    QList<BoundPath> bound;
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const PropertyListT<TranslationUrl>* urls = packages->at(i)->translationUrls();
        for (int j = 0; j < urls->count(); ++j) {
            const TranslationUrl* url = urls->at(j);
            if (!url->path().isEmpty())
                bound.append({url->language(), url->path()});
        }
    }
    return bound;
}

void ProjectController::warnOfMissingFiles(const QStringList& files, const QString& one, const QString& many) const
{
    if (files.isEmpty() || !m_errorReporter)
        return;
    if (files.size() == 1) {
        m_errorReporter->reportWarning(LexonWarning(one, QDir::toNativeSeparators(files.first()), -1));
        return;
    }
    // A folder moved away takes every file with it: one report names them all, the first
    // few in its sentence, every one below it.
    m_errorReporter->reportWarning(LexonWarning(many.arg(namedFew(files), nativeList(files))));
}

void ProjectController::reportMissingFiles()
{
    TranslationFileStates& states = m_project->translationFileStates();
    QStringList missing;
    for (const auto& [language, path] : boundPaths()) {
        if (QFileInfo::exists(path))
            continue;
        // In "language-dir" frameworks the missing folder holds the files of every child.
        for (const QString& file : filesBelow(language, path))
            states.setMissing(file);
        states.setMissing(path);
        if (!missing.contains(path))
            missing.append(path);
    }
    warnOfMissingFiles(missing,
                       tr("The translation file is missing. The project keeps the texts its own file holds for it; "
                          "no save creates the file until it is there again and reloaded."),
                       tr("%n translation files are missing: %1. The project keeps the texts its own file holds for "
                          "them; no save creates them until they are there again and reloaded.\n\n%2",
                          nullptr, int(missing.size())));
}

void ProjectController::noteDeletedFiles()
{
    TranslationFileStates& states = m_project->translationFileStates();
    QStringList deleted;
    for (const auto& [language, path] : boundPaths()) {
        QStringList files = filesBelow(language, path);
        if (!files.contains(path))
            files.prepend(path);
        for (const QString& file : std::as_const(files)) {
            // Only a file the project read or wrote held texts that are now nowhere else.
            const std::optional<FileContentState> known = states.contentState(file);
            if (QFileInfo::exists(file) || states.isMissing(file) || !known || !known->exists)
                continue;
            states.setMissing(file, tr("it was deleted after the project read it"));
            // What the project holds for it is on disk nowhere: every save names it.
            states.forgetFingerprint(file);
            if (!deleted.contains(file))
                deleted.append(file);
        }
    }
    warnOfMissingFiles(deleted,
                       tr("The translation file is missing: it was deleted. The project keeps the texts it read "
                          "from it; no save creates the file until it is there again and reloaded."),
                       tr("%n translation files are missing: they were deleted: %1. The project keeps the texts it "
                          "read from them; no save creates them until they are there again and reloaded.\n\n%2",
                          nullptr, int(deleted.size())));
}

void ProjectController::markSaved(bool replacedFiles, bool complete)
{
    m_unwrittenFiles = m_saveTools->unwrittenFiles();
    m_encodingOnDisk = m_project->encoding();
    // What the save wrote is known from its bytes: only a save that moved files aside, or
    // whose loader wrote files of its own accord, has the files read again.
    const std::optional<QHash<QString, FileContentState>>& written = m_saveTools->writtenStates();
    if (written && !replacedFiles)
        m_loadTools->recordFileStatesAfterSave(*written);
    else
        m_loadTools->recordFileStates();
    // The packages remember the children whose files a save removes once they are gone: a
    // language not written completely still needs its old files.
    if (complete)
        m_project->updateTranslationPackagesFromTree();
    // A unit that has no file in a language (a language added without one) keeps what the
    // project holds for it nowhere: the project stays modified until a save writes it.
    if (!m_saveTools->failedWithoutFile())
        m_project->undoStack()->setClean();
    updateModified();
}

bool ProjectController::reloadTranslationFiles()
{
    if (!requireProject())
        return false;
    bool result;
    {
        GUndoMacroGuard guard(m_project->undoStack(), tr("reloading translation files"), true);
        m_project->undoStack()->push(new UndoMacroInfo(false));
        result = loadTranslationFiles(m_project->translationUrlPaths(), true);
        m_loadTools->recordFileStatesAfterLoad();
        m_project->updateTranslationPackagesFromTree();
    }
    // The files read again hold what the project holds now; the others keep their edits.
    const TranslationFileStates& states = m_project->translationFileStates();
    m_unwrittenFiles.removeIf([&states](const QString& file) { return states.writeBlocker(file).isEmpty(); });
    if (!m_reloadForOpen)
        noteDeletedFiles();
    updateModified();
    m_selectionModel->emitSelectionChanged();
    return result;
}

bool ProjectController::loadTranslationFiles(const QStringList& paths, bool replace)
{
    if (!requireProject())
        return false;
    return m_loadTools->load(paths, replace);
}

void ProjectController::changeSourceLanguage(const QString& languageCode, bool embeddedSourceTexts)
{
    if (!requireProject())
        return;
    const SetUpStep step(*this);
    GUndoStack* stack = m_project->undoStack();
    const int before = stack->index();
    bool refused = false;
    // What the project knew of its files before: a refused switch leaves them as they were,
    // each holding what the project holds again, whatever the refused load made of them.
    const TranslationFileStates statesBefore = m_project->translationFileStates();
    const QStringList unwrittenBefore = m_unwrittenFiles;
    const QStringList owed = filesOwedBeforeSource(languageCode);
    {
        GUndoMacroGuard guard(stack, tr("change source language"), true);
        SourceLanguageTools tools(m_project);
        bool needsReload = false;
        // The files read again for the new source language that hold what the project held
        // before it: what they were first read as stays the base of their saves.
        m_loadTools->noteUnchangedFilesBeforeReload();
        tools.setSourceLanguage(languageCode, embeddedSourceTexts, needsReload);
        if (needsReload)
            refused = !reloadTranslationFiles();
        else
            m_loadTools->forgetUnchangedFilesBeforeReload();
    }
    // Files that cannot give the texts of the new source language (they name one ID with
    // two source texts) refuse it, as the load said: the project stays as it was.
    if (refused && stack->index() > before && !stack->isInMacro()) {
        stack->undoAndDiscard();
        m_project->translationFileStates() = statesBefore;
        m_unwrittenFiles = unwrittenBefore;
        updateModified();
        return;
    }
    // A text of the language edited while another was the source and not saved since: the
    // files read again for the switch hold it no more than before, and the next save writes it.
    if (m_project->isPrimaryLanguage(languageCode)) {
        TranslationFileStates& states = m_project->translationFileStates();
        for (const QString& file : owed) {
            states.setOwedWrite(file);
            states.forgetFingerprint(file);
        }
    }
}

bool ProjectController::sourceChangeReadsFiles(const QString& languageCode, bool embeddedSourceTexts) const
{
    return m_project && SourceLanguageTools(m_project).wouldReadFilesAgain(languageCode, embeddedSourceTexts);
}

bool ProjectController::hasTextsFilesDoNotHold() const
{
    if (!m_project)
        return false;
    // A file that exists and does not hold what a save would write there now.
    const TranslationFileStates& states = m_project->translationFileStates();
    const QHash<QString, QByteArray> now = saveFingerprints(*m_project);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const std::optional<FileContentState> content = states.contentState(it.key());
        if (content && content->exists && !states.holdsFingerprint(it.key(), it.value()))
            return true;
    }
    return false;
}

QStringList ProjectController::filesOwedBeforeSource(const QString& languageCode) const
{
    QStringList files;
    const IFrameworkInfo* info = m_project->frameworkInfo();
    if (!info || !info->sourceLanguageIsReadonly() || m_project->isPrimaryLanguage(languageCode))
        return files;
    const TranslationFileStates& states = m_project->translationFileStates();
    const QHash<QString, QByteArray> now =
        saveFingerprints(*m_project, translationSaveUnits(*m_project), QStringList{languageCode});
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const std::optional<FileContentState> content = states.contentState(it.key());
        if (content && content->exists && !states.holdsFingerprint(it.key(), it.value()))
            files.append(it.key());
    }
    return files;
}

void ProjectController::setSourceLanguage(const QStringList& filePaths, const QStringList& languageCodes,
                                          const LanguageFileFinder& finder)
{
    if (!requireProject())
        return;
    const SetUpStep step(*this);
    GUndoMacroGuard guard(m_project->undoStack(), tr("set source language"), true);
    SourceLanguageTools tools(m_project);
    bool needsReload = false;
    // The files read again for the new source language that hold what the project held before
    // it: what they were first read as stays the base of their saves.
    m_loadTools->noteUnchangedFilesBeforeReload();
    tools.proposeSourceLanguage(filePaths, languageCodes, finder, needsReload);
    if (needsReload)
        reloadTranslationFiles();
    else
        m_loadTools->forgetUnchangedFilesBeforeReload();
}

bool ProjectController::setDemoFilePaths()
{
    if (!m_project->isTemplateProjectProperty()->value())
        return false;
    TranslationPackage* package = m_project->findTranslationPackage(demoPackage);
    if (!package)
        return false;
    PropertyListT<TranslationUrl>* urls = package->translationUrls();
    for (int i = 0; i < urls->count(); ++i) {
        TranslationUrl* url = urls->at(i);
        url->setPath(demoPrefix + QStringLiteral("%1.json").arg(url->language().left(2)));
    }
    return true;
}

void ProjectController::convertDemoProject(const QString& fileName)
{
    if (!m_project->isTemplateProjectProperty()->value())
        return;
    const QFileInfo info(fileName);
    QDir folder = info.absoluteDir();
    folder.mkdir(info.baseName());
    folder.cd(info.baseName());
    if (TranslationPackage* package = m_project->findTranslationPackage(demoPackage)) {
        PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int i = 0; i < urls->count(); ++i) {
            TranslationUrl* url = urls->at(i);
            if (url->path().startsWith(demoPrefix))
                url->setPath(folder.filePath(QStringLiteral("%1.json").arg(url->language().left(2))));
        }
    }
    m_project->isTemplateProjectProperty()->setValue(false, tr("disable demo mode"));
    m_project->setWriteFormat(defaultProjectWriteFormat());
}
