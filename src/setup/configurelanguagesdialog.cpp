/*
 * Lets the user arrange a project's packages, languages, translation files and source language.
 * The button handlers ask for what they need and pass the change to ProjectController; the dialog
 * does not edit its own widgets afterwards. Instead it observes the project, and a notification
 * leads to updateUi, which reads the whole state again and also starts observing packages and
 * files added since. Files found by a directory scan or dropped on the list are not bound here but
 * passed on through the filesDropped signal. Closing runs through reject(), which can refuse and
 * which drops the undo history when the dialog changed something.
 */
#include "setup/configurelanguagesdialog.h"

#include "core/glogstream.h"
#include "core/metrics.h"
#include "loaders/gettext/languagefilefinder.h"
#include "model/iframeworkinfo.h"
#include "model/language.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertyfilename.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "setup/packageconfiglistwidget.h"
#include "setup/selectexistinglanguagedialog.h"
#include "setup/selectlanguagedialog.h"
#include "setup/sourcelanguagedialog.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gmessagebox.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Looks the text up under the dialog's class name as context. Without an installed translation the
// text itself comes back.
QString formText(const char* text)
{
    return QCoreApplication::translate("ConfigureLanguagesDialog", text);
}

// Puts the sheet together from the colours current at the time of the call. The constructor
// therefore passes the function itself and not a finished string.
QString emptyPathsHintStyleSheet()
{
    return QStringLiteral("QLabel { font-size: 10px; background-color: %1; padding: 5px; border: 1px solid %2; }")
        .arg(severityColors().value(2), themeBorderColor());
}

void trackAddLanguage(const QString& mode)
{
    Metrics::track(QStringLiteral("lx add language"), {{QStringLiteral("mode"), mode}});
}

} // namespace

// The members are initialised in the order of their declaration, so m_project must stay declared
// before m_fileDialogs, which is built from it. The project may be null: the observers, the undo
// index and updateUi each check for that.
ConfigureLanguagesDialog::ConfigureLanguagesDialog(QWidget* parent, ProjectController* controller,
                                                   bool chooseSourceLanguageFirst)
    : QDialog(parent, Qt::Sheet)
    , m_controller(controller)
    , m_project(controller->project())
    , m_fileDialogs(m_project.data(), this)
{
    setupForm();
    setThemeAwareStyleSheet(m_emptyPathsHint, emptyPathsHintStyleSheet);
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    if (info && info->isLanguageDir())
        m_subtitle->setText(m_subtitle->text().replace(QStringLiteral("translation files"),
                                                       QStringLiteral("translation directories"), Qt::CaseSensitive));
    // Needs the widgets from setupForm. Besides the first display, this call starts observing the
    // packages and file paths that already exist, while the lines below observe the lists
    // themselves.
    updateUi();
    if (m_project) {
        m_project->primaryLanguageProperty()->addObserver(this);
        m_project->languages()->addObserver(this);
        m_project->translationPackages()->addObserver(this);
    }
    connect(m_sourceLanguageButton, &QPushButton::clicked, this,
            &ConfigureLanguagesDialog::changeSourceLanguageClicked);
    connect(m_addLanguageButton, &QPushButton::clicked, this, &ConfigureLanguagesDialog::addLanguageClicked);
    connect(m_removeLanguageButton, &QPushButton::clicked, this, &ConfigureLanguagesDialog::removeLanguageClicked);
    // The button takes the same way out as Escape, so the checks and the clean-up in reject()
    // apply to both.
    connect(m_closeButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_packagesWidget, &PackageConfigListWidget::addPackageClicked, this,
            &ConfigureLanguagesDialog::addPackageClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::renamePackageClicked, this,
            &ConfigureLanguagesDialog::renamePackageClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::removePackageClicked, this,
            &ConfigureLanguagesDialog::removePackageClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::setExistingFileClicked, this,
            &ConfigureLanguagesDialog::setExistingFileClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::setNewFileClicked, this,
            &ConfigureLanguagesDialog::setNewFileClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::setDirectoryClicked, this,
            &ConfigureLanguagesDialog::setDirectoryClicked);
    connect(m_packagesWidget, &PackageConfigListWidget::selectFilePath, this,
            &ConfigureLanguagesDialog::selectFilePath);
    connect(m_packagesWidget, &PackageConfigListWidget::filesDropped, this,
            &ConfigureLanguagesDialog::handleFilesDropped);
    // reject() compares this with the index at closing to tell whether steps were taken in the
    // meantime.
    m_undoIndexAtStart = m_project ? m_project->undoStack()->index() : 0;
    // Put off until the event loop runs, so the source language dialog does not open from inside
    // the constructor. The timer is tied to this dialog and does nothing if the dialog is gone by
    // then.
    if (chooseSourceLanguageFirst)
        QTimer::singleShot(0, this, &ConfigureLanguagesDialog::changeSourceLanguageClicked);
}

ConfigureLanguagesDialog::~ConfigureLanguagesDialog() = default;

// Creates the widgets with their fixed texts only. What depends on the project is filled in by
// updateUi, so the constructor must call this before anything that touches a widget.
void ConfigureLanguagesDialog::setupForm()
{
    setObjectName(QStringLiteral("ConfigureLanguagesDialog"));
    setWindowModality(Qt::WindowModal);
    resize(632, 552);
    setWindowTitle(formText("Configure languages"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(formText("<html><head/><body><p><span style=\" font-size:x-large; "
                                      "font-weight:600;\">Configure languages</span></p></body></html>"),
                             this);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    auto* listLayout = new QVBoxLayout;
    m_subtitle = new QLabel(formText("<html><head/><body><p>Add or remove languages and their corresponding "
                                     "translation files:</p></body></html>"),
                            this);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    listLayout->addWidget(m_subtitle);
    m_packagesWidget = new PackageConfigListWidget(this);
    m_packagesWidget->setObjectName(QStringLiteral("packagesWidget"));
    listLayout->addWidget(m_packagesWidget);
    layout->addLayout(listLayout);

    auto* languageRow = new QHBoxLayout;
    m_addLanguageButton = new QPushButton(formText("Add language"), this);
    m_addLanguageButton->setObjectName(QStringLiteral("addLanguageButton"));
    m_addLanguageButton->setIcon(createSvgIcon(IconPaths::SmallPlus));
    m_addLanguageButton->setMinimumWidth(160);
    m_removeLanguageButton = new QPushButton(formText("Remove language"), this);
    m_removeLanguageButton->setObjectName(QStringLiteral("removeLanguageButton"));
    m_removeLanguageButton->setIcon(createSvgIcon(IconPaths::SmallMinus));
    m_removeLanguageButton->setMinimumWidth(160);
    // Push buttons in a dialog are auto-default, so Enter could press one of these while it has
    // the focus. With that off, Enter belongs to Close, the default button.
    for (QPushButton* button : {m_addLanguageButton, m_removeLanguageButton})
        button->setAutoDefault(false);
    languageRow->addWidget(m_addLanguageButton);
    languageRow->addWidget(m_removeLanguageButton);
    languageRow->addStretch(1);
    layout->addLayout(languageRow);

    m_emptyPathsHint = new QLabel(formText("Please set all translation file paths."), this);
    m_emptyPathsHint->setObjectName(QStringLiteral("emptyPathsHint"));
    layout->addWidget(m_emptyPathsHint);
    m_sourceLanguageHint = new QLabel(QStringLiteral("sourceLanguageHint"), this);
    m_sourceLanguageHint->setObjectName(QStringLiteral("sourceLanguageHint"));
    layout->addWidget(m_sourceLanguageHint);

    auto* bottomRow = new QHBoxLayout;
    auto* sourceRow = new QHBoxLayout;
    sourceRow->setSpacing(15);
    m_sourceLanguageLabel = new QLabel(formText("Source language:"), this);
    m_sourceLanguageLabel->setObjectName(QStringLiteral("sourceLanguageLabel"));
    m_sourceLanguageButton = new QPushButton(QStringLiteral("en_US"), this);
    m_sourceLanguageButton->setObjectName(QStringLiteral("sourceLanguageButton"));
    m_sourceLanguageButton->setMinimumWidth(100);
    m_sourceLanguageButton->setAutoDefault(false);
    sourceRow->addWidget(m_sourceLanguageLabel);
    sourceRow->addWidget(m_sourceLanguageButton);
    bottomRow->addLayout(sourceRow);
    bottomRow->addStretch(1);
    m_closeButton = new QPushButton(formText("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setMinimumWidth(100);
    m_closeButton->setDefault(true);
    bottomRow->addWidget(m_closeButton, 0, Qt::AlignBottom);
    layout->addLayout(bottomRow);
}

// Which object changed does not matter, because updateUi derives everything from the project
// again.
void ConfigureLanguagesDialog::observableChanged(Observable* observable)
{
    Q_UNUSED(observable)
    updateUi();
}

// Counts the files without a path over all packages, and on the way observes each package, package
// name and path. Two packages that each lack one file give 2. Because updateUi calls this at each
// refresh, objects added later are observed too; dropping the call would leave their changes
// unnoticed. The project must not be null.
int ConfigureLanguagesDialog::countEmptyPaths()
{
    int empty = 0;
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        TranslationPackage* package = packages->at(i);
        package->addObserver(this);
        // A rename changes only the name; the frames show it.
        package->nameProperty()->addObserver(this);
        const PropertyListT<TranslationUrl>* urls = package->translationUrls();
        for (int j = 0; j < urls->count(); ++j) {
            urls->at(j)->pathProperty()->addObserver(this);
            if (urls->at(j)->path().isEmpty())
                ++empty;
        }
    }
    return empty;
}

void ConfigureLanguagesDialog::updateUi()
{
    if (!m_project)
        return;
    SourceLanguageDialog::updateSourceLanguageHint(m_sourceLanguageHint, m_project.data());
    const int empty = countEmptyPaths();
    m_emptyPathsHint->setVisible(empty > 0);
    // Only one hint is shown at a time, and missing paths come first. This has to follow
    // updateSourceLanguageHint, which works on the same label.
    if (empty > 0)
        m_sourceLanguageHint->hide();
    const bool hasLanguages = m_project->hasLanguages();
    m_removeLanguageButton->setEnabled(hasLanguages);
    m_sourceLanguageLabel->setVisible(hasLanguages);
    m_sourceLanguageButton->setVisible(hasLanguages);
    const QString source = m_project->primaryLanguageProperty()->value();
    m_sourceLanguageButton->setText(source.isEmpty() ? QStringLiteral("<none>") : source);
    // The same project is handed over at each refresh, so that the list follows changes inside it.
    m_packagesWidget->setProject(m_project.data());
    const IFrameworkInfo* info = m_project->frameworkInfo();
    // Closing is refused in one case: there are languages, none is the source language, and the
    // framework insists on one. A project without languages, or without framework info, can be
    // closed. The result is kept in a member because disabling the button does not stop Escape;
    // reject() checks it again.
    m_closingAllowed = !(hasLanguages && !m_project->hasPrimaryLanguage() && info && info->sourceLanguageIsMandatory());
    m_closeButton->setEnabled(m_closingAllowed);
}

// An empty answer stands for both a cancelled input and an empty name, so callers need only one
// test to give up.
QString ConfigureLanguagesDialog::askPackageName(const QString& title, const QString& proposal)
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("packageNameInput"));
    input.setWindowTitle(title);
    input.setLabelText(tr("Package name"));
    input.setTextEchoMode(QLineEdit::Normal);
    input.setTextValue(proposal);
    if (DialogAnswerer::runModal(input) != QDialog::Accepted)
        return {};
    return input.textValue();
}

void ConfigureLanguagesDialog::addPackageClicked()
{
    // The proposal starts one above the number of packages and skips names in use. With the
    // packages "main" and "Package 3" it starts at 3, finds that taken and proposes "Package 4".
    int number = m_project->translationPackages()->count() + 1;
    while (m_project->findTranslationPackage(tr("Package %1").arg(number)))
        ++number;
    const QString name = askPackageName(tr("Add new package"), tr("Package %1").arg(number));
    if (name.isEmpty())
        return;
    // Checked again although the proposal was free, because the user may have typed another name.
    // After the message the attempt ends, and the user has to start anew.
    if (m_project->findTranslationPackage(name)) {
        GMessageBox::critical(tr("Failed to add new package!"), tr("Package '%1' already exists.").arg(name));
        return;
    }
    m_controller->addPackage(name);
}

void ConfigureLanguagesDialog::renamePackageClicked(const QString& currentPackageName)
{
    const QString name = askPackageName(tr("Rename package"), currentPackageName);
    // An unchanged name must leave here; the test below would find the package itself and report
    // its name as taken.
    if (currentPackageName.isEmpty() || name.isEmpty() || name == currentPackageName)
        return;
    if (m_project->findTranslationPackage(name)) {
        GMessageBox::critical(tr("Failed to rename package!"), tr("Package '%1' already exists.").arg(name));
        return;
    }
    m_controller->renamePackage(currentPackageName, name);
}

void ConfigureLanguagesDialog::removePackageClicked(const QString& package)
{
    if (package.isEmpty())
        return;
    // Any answer other than Yes keeps the package.
    if (GMessageBox::question(tr("Remove package '%1'").arg(package), tr("Are you sure?")) != QMessageBox::Yes)
        return;
    m_controller->removePackage(package);
}

void ConfigureLanguagesDialog::addLanguageClicked()
{
    SelectLanguageDialog dialog(this, m_project);
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return;
    const QString code = dialog.selectedLanguage();
    if (code.isEmpty())
        return;
    // The first language always gets a package.
    if (m_project->translationPackages()->count() == 0)
        m_controller->addPackage(QStringLiteral("main"));
    // Files are looked for only when the language was really added, and the package made above
    // already exists by then.
    if (m_controller->addLanguage(code))
        bindFilesNamedLikeOthers(code);
}

// Works in two passes. The first only collects package names and paths, so that each proposal
// comes from the files as they were before the first binding; the second changes the project
// through the controller and no longer walks the package list.
void ConfigureLanguagesDialog::bindFilesNamedLikeOthers(const QString& code)
{
    // Where a package's files name their language, the new language's file is named the same
    // way beside them; a package whose files name none keeps asking the user for one.
    QList<QPair<QString, QString>> proposals;
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i) {
        const QString path = m_fileDialogs.pathNamedLikeOthers(packages->at(i), code);
        // A path that already belongs to the project is not proposed, so the new language does not
        // take over a file in use.
        if (!path.isEmpty() && !m_project->findTranslationUrlByPath(path))
            proposals.append({packages->at(i)->name(), path});
    }
    const bool languageDir = m_fileDialogs.isLanguageDir();
    for (const auto& [package, path] : std::as_const(proposals)) {
        // What must exist depends on the framework: a directory where a language is a directory,
        // otherwise a regular file.
        const QFileInfo info(path);
        // A file of the language already there is the language's: it is read, never replaced.
        if (languageDir ? info.isDir() : info.isFile()) {
            m_controller->addLanguageFiles(package, {code}, {path});
            continue;
        }
        // The save writes the new files into their folder: it must be there.
        const QString folder = languageDir ? path : info.absolutePath();
        if (!QDir().mkpath(folder)) {
            gWarning() << "Cannot create the folder" << folder << "of a new language's file";
            // Only this package is passed over; the language stays added and the other packages
            // still get their files.
            continue;
        }
        m_controller->setNewFile(package, code, path);
    }
}

void ConfigureLanguagesDialog::removeLanguageClicked()
{
    SelectExistingLanguageDialog dialog(this, m_project);
    dialog.setTitle(QStringLiteral("Delete language"));
    dialog.setDescription(QStringLiteral("The selected language will be removed<br>from <b>ALL</b> packages."));
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return;
    const QString code = dialog.selectedLanguage();
    if (!code.isEmpty())
        m_controller->removeLanguage(code);
}

// Also started by the constructor's timer when the source language is to be chosen first. Both
// answers are copied from the dialog before the question about saving, and the project changes
// only in the last line.
void ConfigureLanguagesDialog::changeSourceLanguageClicked()
{
    SourceLanguageDialog dialog(this, m_project);
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return;
    const QString code = dialog.selectedLanguage();
    const bool embedded = dialog.embeddedSourceTexts();
    // The switch reads the files again: what only the session holds would go. It is saved
    // first, or the switch is not made.
    if (m_controller->sourceChangeReadsFiles(code, embedded) && m_controller->hasTextsFilesDoNotHold()) {
        if (GMessageBox::question(tr("Save the changes first?"),
                                  tr("Changing the source language reads the translation files again, and the "
                                     "changes not saved yet would be lost. Save them, then change the source "
                                     "language?"))
            != QMessageBox::Yes)
            return;
        // Without a save function, or when saving fails or is called off, the source language
        // stays as it was.
        if (!m_saveFirst || !m_saveFirst())
            return;
    }
    m_controller->changeSourceLanguage(code, embedded);
}

void ConfigureLanguagesDialog::setExistingFileClicked(const QString& package, const QString& language)
{
    // Counted before a file is chosen, so cancelled attempts count too.
    trackAddLanguage(QStringLiteral("existing file"));
    TranslationUrl* url = m_project->findTranslationUrl(package, language);
    if (!url)
        return;
    const QString code = url->language();
    const QString path = m_fileDialogs.selectTranslationFiles(package, code);
    // With no path, or the one already set, there is nothing to change, and the controller is not
    // called.
    if (path.isEmpty() || path == url->path())
        return;
    // With a source language in place, binding the file is all there is to do. Otherwise the
    // picked file also goes to a finder, and setSourceLanguage runs after the file has been added
    // to the project. Path and code are passed as lists of one entry each, which belong together.
    if (m_project->hasPrimaryLanguage()) {
        m_controller->addLanguageFiles(package, {code}, {path});
        return;
    }
    LanguageFileFinder finder(m_project);
    finder.addPickedFile(path);
    m_controller->addLanguageFiles(package, {code}, {path});
    m_controller->setSourceLanguage({path}, {code}, finder);
}

// Same course as setExistingFileClicked, but the path is a name for a file and is bound with
// setNewFile instead of being added as an existing one.
void ConfigureLanguagesDialog::setNewFileClicked(const QString& package, const QString& language)
{
    trackAddLanguage(QStringLiteral("new file"));
    TranslationUrl* url = m_project->findTranslationUrl(package, language);
    if (!url)
        return;
    const QString code = url->language();
    const QString path = m_fileDialogs.askTranslationFileName(package, code);
    if (path.isEmpty() || path == url->path())
        return;
    m_controller->setNewFile(package, code, path);
}

// Here the path is a directory; it is bound through addLanguageFiles just like a single existing
// file.
void ConfigureLanguagesDialog::setDirectoryClicked(const QString& package, const QString& language)
{
    trackAddLanguage(QStringLiteral("multi file"));
    TranslationUrl* url = m_project->findTranslationUrl(package, language);
    if (!url)
        return;
    const QString code = url->language();
    const QString path = m_fileDialogs.addLanguageDirectory(package, code);
    if (path.isEmpty() || path == url->path())
        return;
    m_controller->addLanguageFiles(package, {code}, {path});
}

// Emits the dialog's own signal directly and does not go through handleFilesDropped, which would
// count the scan as a drop as well. The files are not tied to a package; an empty selection emits
// nothing.
void ConfigureLanguagesDialog::selectFilePath()
{
    trackAddLanguage(QStringLiteral("scan dir"));
    const QStringList files = m_fileDialogs.selectTranslationDirectory();
    if (!files.isEmpty())
        emit filesDropped(files, QString());
}

// Forwards the list widget's signal to the dialog's signal of the same name, together with the
// package the files were dropped on.
void ConfigureLanguagesDialog::handleFilesDropped(const QStringList& translationFiles, const QString& package)
{
    trackAddLanguage(QStringLiteral("dropped"));
    emit filesDropped(translationFiles, package);
}

void ConfigureLanguagesDialog::reject()
{
    // Escape and the window's close button arrive here as well, past the disabled Close button.
    if (!m_closingAllowed)
        return;
    QDialog::reject();
    // The dialog's steps cannot be undone one by one afterwards; the project stays modified.
    if (m_project && m_project->undoStack()->index() != m_undoIndexAtStart) {
        // Clears the whole stack, including steps from before the dialog opened: if it opened at
        // index 4 and closes at 5, all five go. With an unchanged index the history stays usable.
        // resetClean must come second, because clearing leaves the stack marked clean.
        m_project->undoStack()->clear();
        m_project->undoStack()->resetClean();
    }
}
