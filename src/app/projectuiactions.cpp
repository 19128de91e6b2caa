/*
 * Connects the project controller with the dialogs that its operations need: each action asks the
 * user what is required, passes the answer to the controller and reports an error or selects the
 * result. The controller holds the project and the selection, and the project is fetched from it
 * anew for each action. Control also runs the other way, since the controller puts its questions
 * about files changed on disk to this object. Dropped language files take both directions: the
 * controller looks for the files and calls back for the mapping dialog. Actions that lack a
 * language lead to the language configuration.
 */
#include "app/projectuiactions.h"

#include "core/dependencyregistry.h"
#include "core/metrics.h"
#include "shell/gmainwindow.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/frameworkabilities.h"
#include "model/language.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundomacroguard.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "setup/addconceptdialog.h"
#include "setup/configurelanguagesdialog.h"
#include "setup/languagemappingdialog.h"
#include "setup/moveconceptsdialog.h"
#include "setup/projectconfigurationdialog.h"
#include "views/notesleftbehindquestion.h"
#include "exchange/ui/fillemptytranslationsdialog.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gmessagebox.h"
#include "xref/ui/extractidsfromsourcedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

/// A box with Ok and Cancel, Ok the default; whether Ok was pressed.
bool warningOkCancel(const QString& text, const QString& informativeText)
{
    GMessageBox box(GMessageBox::Warning);
    box.setTexts(text, informativeText);
    box.setButtons(QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

} // namespace

ProjectUiActions::ProjectUiActions(QWidget* parent, ProjectController* controller)
    : QObject(parent)
    , m_parent(parent)
    , m_controller(controller)
{
    // From here on the controller can reach askAboutChangedFiles and askAboutChangedProjectFile
    // through this object.
    m_controller->setChangedFilesQuestion(this);
}

ProjectUiActions::~ProjectUiActions() = default;

QSharedPointer<Project> ProjectUiActions::project() const
{
    return m_controller->project();
}

void ProjectUiActions::renameItem(TreeNode* node, const QString& newName)
{
    // A name the rename refuses asks nothing first: the user would accept a loss for nothing.
    LexonError error = m_controller->checkRename(node, newName);
    if (!error.isSet()) {
        if (!NotesLeftBehindQuestion::accept(m_controller->notesLeftBehindByRename(node, newName)))
            return;
        // The same variable now takes the rename's own failure, so the message below serves both
        // the early refusal and a rename that failed after the check. Declining the question about
        // the notes returns without a message.
        error = m_controller->renameNode(node, newName);
    }
    if (error.isSet())
        GMessageBox::critical(tr("Failed to rename item"), error.text());
}

bool ProjectUiActions::addConcept(FolderNode* node)
{
    const QStringList startPath = m_controller->defaultTreePath(node);
    if (startPath.isEmpty())
        return false;
    const QSharedPointer<Project> project = this->project();
    AddConceptDialog dialog(m_parent, project.data(), startPath);
    // The extraction runs while the add dialog is still open, so IDs can be created even if the
    // user then cancels that dialog.
    QObject::connect(&dialog, &AddConceptDialog::extractIDsClicked, this, [this] { addIdsFromSource(); });
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return false;
    const QStringList path = dialog.treePath();
    // An ID that exists is shown instead of being added twice. The result is still false, because
    // nothing was created, and the main window then does not move the cursor to a source text.
    if (TreeNode* existing = project->findNode(path)) {
        m_controller->selectionModel()->setSelection({existing});
        return false;
    }
    // Opened only after the dialog and the duplicate check, so cancelling leaves no entry in the
    // undo history. Until the guard goes out of scope, what is pushed on the undo stack belongs to
    // one step.
    GUndoMacroGuard macro(project->undoStack(), tr("add translation id"));
    ConceptNode* created = m_controller->addTranslationId(path);
    if (!created)
        return false;
    m_controller->selectionModel()->setSelection({created});
    return true;
}

bool ProjectUiActions::moveSelectedConcepts(bool copy)
{
    const QStringList startPath = m_controller->defaultTreePath(nullptr);
    if (startPath.isEmpty())
        return false;
    MoveConceptsDialog dialog(m_parent, project().data(), startPath, copy);
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return false;
    // This question needs the target path and so follows the dialog, but it has to precede the
    // move, while refusing still leaves everything in place.
    if (!NotesLeftBehindQuestion::accept(m_controller->notesLeftBehindByMove(dialog.treePath(), copy)))
        return false;
    TreeNode* target = m_controller->copyOrMoveSelectedIds(dialog.treePath(), copy);
    if (!target)
        return false;
    m_controller->selectionModel()->setSelection({target});
    return true;
}

void ProjectUiActions::removeSelectedIds()
{
    m_controller->removeSelectedIds();
}

void ProjectUiActions::removeUnusedConcepts()
{
    const QList<ConceptNode*> unused = m_controller->unusedTranslations();
    const QSharedPointer<Project> project = this->project();
    // Without a source language, "empty source text" has no meaning, so the action stops here
    // before the list of unused IDs is looked at.
    if (!project || !project->hasPrimaryLanguage()) {
        GMessageBox::critical(tr("No source language selected!"),
                              tr("This function can be used to delete all translation IDs with empty "
                                 "source language text."));
        return;
    }
    // Where the IDs come from the source code, the next open would bring them back: no
    // question about removing what cannot be removed.
    if (projectIdsComeFromSourceCode(project.data())) {
        GMessageBox::critical(tr("Failed to remove unused IDs"), idEditingRefusal(project.data()));
        return;
    }
    if (unused.isEmpty()) {
        GMessageBox::information(tr("No unused translations found!"),
                                 tr("You don't have translation IDs with empty source language text."));
        return;
    }
    // The list serves for the empty check and the number in the title: three unused IDs ask
    // "Delete 3 unused translations?". The deletion is not given this list.
    if (GMessageBox::question(tr("Delete %1 unused translations?").arg(unused.size()),
                              tr("Do you really want to delete all translation IDs with empty source "
                                 "language text?"))
        == QMessageBox::Yes) {
        if (const LexonError error = m_controller->deleteUnusedTranslations(); error.isSet())
            GMessageBox::critical(tr("Failed to remove unused IDs"), error.text());
    }
}

void ProjectUiActions::reloadChangedFiles()
{
    if (!m_controller->translationFilesChanged())
        return;
    // Only unsaved edits make a question necessary. Without them a reload loses nothing, and the
    // files are taken over silently.
    if (m_controller->hasUnsavedChanges()) {
        if (GMessageBox::question(tr("File change detected"),
                                  tr("Translation files changed on disk!\nReload files and dismiss "
                                     "local changes?"))
            == QMessageBox::Yes)
            m_controller->reloadTranslationFiles();
    } else {
        m_controller->reloadTranslationFiles();
    }
    // Also reached when the user declines the reload. Recording the present state keeps the same
    // change from raising the question again at the next check; a later change on disk still does.
    m_controller->recordTranslationFileStates();
}

namespace {

/// Shows the box with the buttons Reload, Overwrite and Cancel, the given one the default;
/// Escape cancels.
IChangedFilesQuestion::Answer askReloadOverwriteOrCancel(GMessageBox& box, IChangedFilesQuestion::Answer byDefault)
{
    using Answer = IChangedFilesQuestion::Answer;
    // Removes the standard buttons, so that the box shows just the three added below.
    box.setButtons(QMessageBox::NoButton, QMessageBox::NoButton);
    QPushButton* reload = box.addButton(ProjectUiActions::tr("Reload"), QMessageBox::AcceptRole);
    QPushButton* overwrite = box.addButton(ProjectUiActions::tr("Overwrite"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(ProjectUiActions::tr("Cancel"), QMessageBox::RejectRole);
    if (QMessageBox* messageBox = box.box()) {
        // Reload is the one answer that can become the default button. Any other value, even
        // Overwrite, selects Cancel, so Enter cannot overwrite files by accident.
        messageBox->setDefaultButton(byDefault == Answer::Reload ? reload : cancel);
        messageBox->setEscapeButton(cancel);
    }
    box.exec();
    // Custom buttons have no standard button code that exec() could return, so the answer is found
    // by comparing the clicked button with the ones added above.
    const QAbstractButton* clicked = box.box() ? box.box()->clickedButton() : nullptr;
    if (clicked == reload)
        return Answer::Reload;
    if (clicked == overwrite)
        return Answer::Overwrite;
    return Answer::Cancel;
}

} // namespace

IChangedFilesQuestion::Answer ProjectUiActions::askAboutChangedFiles(const QStringList& files)
{
    QStringList names;
    bool anyDeleted = false;
    for (const QString& file : files) {
        // The names go into HTML text, where a character such as & or < in a path would otherwise
        // be read as markup.
        const QString name = QDir::toNativeSeparators(file).toHtmlEscaped();
        // A file that is gone is no change to take over: reloading keeps the project's texts.
        if (QFileInfo::exists(file)) {
            names.append(name);
        } else {
            names.append(tr("%1 (deleted)").arg(name));
            anyDeleted = true;
        }
    }
    // One missing file is enough for the longer wording. With a.arb present and b.arb gone, the
    // list reads "a.arb" and, on the next line, "b.arb (deleted)".
    GMessageBox box(GMessageBox::Warning);
    box.setTexts(anyDeleted ? tr("Another program changed or deleted files that this save would write.")
                            : tr("Another program changed files that this save would write."),
                 (anyDeleted ? tr("<p>%1</p><p>Reload them (their changes replace your unsaved edits of these files; "
                                  "a deleted file stays missing and keeps the project's texts), or overwrite them "
                                  "with the project's texts?</p>")
                             : tr("<p>%1</p><p>Reload them (their changes replace your unsaved edits of these files), "
                                  "or overwrite their changes with the project's texts?</p>"))
                     .arg(names.join(QStringLiteral("<br>"))));
    return askReloadOverwriteOrCancel(box, IChangedFilesQuestion::Answer::Reload);
}

IChangedFilesQuestion::Answer ProjectUiActions::askAboutChangedProjectFile(const QString& file)
{
    GMessageBox box(GMessageBox::Warning);
    box.setTexts(tr("Another program changed the project file."),
                 tr("<p>%1</p><p>It changed since the project was opened or last saved. Reload it (the project "
                    "is opened again from it, and every unsaved edit is dropped), or overwrite the other "
                    "program's changes with this project?</p>")
                     .arg(QDir::toNativeSeparators(file).toHtmlEscaped()));
    // Cancel is the default here, unlike for translation files: reloading the project drops every
    // unsaved edit, not just those of the changed files.
    return askReloadOverwriteOrCancel(box, IChangedFilesQuestion::Answer::Cancel);
}

void ProjectUiActions::addIdsFromSource()
{
    // Runs once more only when the extraction dialog asked for the source settings and the user
    // accepted them. Any other way out of either dialog ends the loop.
    for (;;) {
        int result = 0;
        {
            // The guard's block closes before the configuration dialog opens, so changes made
            // there do not become part of this undo step. The inner block destroys the extraction
            // dialog while the macro is still open.
            GUndoMacroGuard macro(project()->undoStack(), tr("add ids from source"));
            {
                ExtractIDsFromSourceDialog dialog(m_parent, m_controller);
                result = DialogAnswerer::runModal(dialog);
                const QList<TreeNode*> created = dialog.createdNodes();
                if (!created.isEmpty())
                    m_controller->selectionModel()->setSelection(created);
                // A dialog closed without creating anything would otherwise leave an empty step in
                // the undo history.
                macro.dropIfEmpty();
            }
        }
        if (result != ExtractIDsFromSourceDialog::ShowSourceSettings)
            return;
        ProjectConfigurationDialog configuration(m_parent, project());
        configuration.highlightSetting(QStringLiteral("sourceRoot"));
        if (configuration.exec() != QDialog::Accepted)
            return;
    }
}

void ProjectUiActions::configureLanguages(bool sourceLanguage)
{
    {
        ConfigureLanguagesDialog dialog(m_parent, m_controller, sourceLanguage);
        // Saved as File > Save saves: under the project's path, or one the user chooses.
        dialog.setSaveFirst([this] {
            // Saving goes through the main window. With any other parent it cannot be done, and
            // the dialog is told that the save failed.
            auto* window = qobject_cast<GMainWindow*>(m_parent);
            if (!window)
                return false;
            window->save();
            // save() returns nothing, so success is judged by its effect: texts that no file holds
            // yet mean the save was cancelled or failed.
            return !m_controller->hasTextsFilesDoNotHold();
        });
        QObject::connect(&dialog, &ConfigureLanguagesDialog::filesDropped, this,
                         [this](const QStringList& paths, const QString& packageName) {
                             addDroppedLanguageFiles(paths, packageName);
                         });
        DialogAnswerer::runModal(dialog);
    }
    // Sent after the block has destroyed the dialog, so the event lists the languages as the user
    // left them.
    addLanguagesToMetrics(QStringLiteral("lx configure languages dialog closed"));
}

void ProjectUiActions::fillEmptyTranslations()
{
    const QSharedPointer<Project> project = this->project();
    // Filling needs a source and at least one target, hence more than one language. Otherwise the
    // user is offered the configuration, and the fill has to be started again afterwards.
    if (project && project->languages()->count() > 1) {
        FillEmptyTranslationsDialog::fillEmptyTranslations(m_parent, m_controller);
        return;
    }
    if (warningOkCancel(tr("Language configuration incomplete!"), tr("Please configure at least two languages")))
        configureLanguages(false);
}

void ProjectUiActions::addDroppedLanguageFiles(const QStringList& paths, const QString& packageName)
{
    addLanguagesToMetrics(QStringLiteral("lx dropped language files"));
    // The controller calls this with the files it found and gets the user's mapping back, which
    // keeps the dialog out of the controller.
    const auto mapFiles = [this](const LanguageFileFinder& finder, const QString& proposedPackage) {
        // Files can also be dropped on the language dialog, which is modal. The mapping dialog
        // then needs that dialog as its parent, not the window behind it.
        QWidget* parent = QApplication::activeModalWidget();
        if (!parent)
            parent = m_parent;
        const QSharedPointer<Project> project = this->project();
        // The ignored files belong to one project. The weak reference becomes null once that
        // project is gone, so a new project created at the same address is not mistaken for it.
        if (m_ignoredFilesProject.toStrongRef() != project) {
            m_ignoredDroppedFiles.clear();
            m_ignoredFilesProject = project;
        }
        LanguageMappingDialog dialog(parent, project);
        dialog.setIgnoredBefore(m_ignoredDroppedFiles);
        dialog.setFiles(finder, proposedPackage);
        // The files left ignored now come last in the next mapping, after those left before.
        for (const QString& path : dialog.leftIgnored()) {
            // Removing before appending keeps a path from appearing twice and moves it to the end.
            // With a, b, c remembered and b ignored again, the order becomes a, c, b.
            m_ignoredDroppedFiles.removeAll(path);
            m_ignoredDroppedFiles.append(path);
        }
        return LanguageFileMapping{dialog.packageName(), dialog.languageCodes(), dialog.filePaths(),
                                   dialog.embeddedSourceLanguage(), dialog.newCustomLanguages()};
    };
    const DroppedFilesResult result = m_controller->addDroppedLanguageFiles(paths, packageName, mapFiles);
    // The joined separator supplies the further dots: arb and json give ".arb/.json". The other
    // outcomes show no message here.
    if (result.outcome == DroppedFilesResult::Outcome::NoFilesFound)
        GMessageBox::warning(
            tr("No valid files found"),
            tr("No language files found with extension .%1").arg(result.extensions.join(QStringLiteral("/."))));
}

void ProjectUiActions::languageFilesDropped(const QStringList& paths)
{
    addDroppedLanguageFiles(paths, QString());
    // A dropped file can leave languages without a file path, and canSaveDocument refuses to save
    // in that state, so the configuration opens right away.
    if (m_controller->hasTranslationUrlWithoutFile())
        configureLanguages(false);
}

bool ProjectUiActions::requireSourceAndTargetLanguage(const QString& sourceExplanation,
                                                      const QString& targetExplanation)
{
    const QSharedPointer<Project> project = this->project();
    // The source language is checked first and one problem is handled per call. If both are
    // missing and the user sets only a source, the result is false without a second question.
    if (!project->hasPrimaryLanguage()) {
        if (warningOkCancel(tr("No source language set!"),
                            tr("Please select a source language first. %1").arg(sourceExplanation)))
            configureLanguages(true);
    } else if (project->languages()->count() <= 1) {
        if (warningOkCancel(tr("No target language available!"),
                            tr("Please configure a second language. %1").arg(targetExplanation)))
            configureLanguages(false);
    }
    // Evaluated anew after the dialogs, so the caller may go on at once if the user has just
    // configured what was missing.
    return project->hasPrimaryLanguage() && project->languages()->count() > 1;
}

void ProjectUiActions::addLanguagesToMetrics(const QString& eventName)
{
    QStringList codes;
    if (const QSharedPointer<Project> project = this->project())
        codes = project->languageCodes(LanguageSet::WithFiles);
    // Sorted so that the same set of languages gives the same value: "fr, de" and "de, fr" are
    // both sent as "de, fr". Without a project the event is still tracked, with an empty list.
    std::sort(codes.begin(), codes.end());
    Metrics::track(eventName, QVariantHash{{QStringLiteral("languages"), codes.join(QStringLiteral(", "))}});
}
