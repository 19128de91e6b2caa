/*
 * Builds the start page and turns a button click or dropped paths into a project or a move to
 * another wizard page. A drop enters through dropFiles(), which opens a single project file, makes
 * a project for one settled framework, or passes several candidates on. An undecided drop goes to
 * the refinement page or waits in m_pendingFiles until onFrameworkSelected() uses it up. Where a
 * project is made, newProject is emitted first, then filesDropped if there are files, then done,
 * so receivers know the project before its files arrive.
 */
#include "setup/newprojectpage.h"

#include "core/datadirectory.h"
#include "core/strictutf8.h"
#include "core/metrics.h"
#include "loaders/frameworkdetector.h"
#include "loaders/frameworkregistry.h"
#include "model/project.h"
#include "project/projectcontroller.h"
#include "setup/frameworkbutton.h"
#include "shell/themecolors.h"
#include "shell/themestylesheets.h"
#include "widgets/grecentfileprovider.h"
#include "widgets/theme.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int buttonsPerRow = 7;

/// Whether the properties files at or below the paths are all UTF-8 and some hold characters
/// beyond ASCII: files Java reads as UTF-8 (as it does since Java 9), not as Latin-1.
bool propertiesInUtf8(const QStringList& paths)
{
    // Stays false while only ASCII has been read. Such files read the same as UTF-8 and as
    // Latin-1, so they give no reason to prefer either.
    bool beyondAscii = false;
    qsizetype seen = 0;
    for (const QString& path : paths) {
        QDirIterator it(path, {QStringLiteral("*.properties")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        // The iterator lists what lies below a directory, so a path that is itself a file has to
        // be added by hand.
        if (QFileInfo(path).isFile())
            files << path;
        // The limit spans all paths: with 990 files seen under earlier ones, ten more are taken
        // from this directory. It bounds the work when a large tree is dropped.
        while (it.hasNext() && seen + files.size() < 1000)
            files << it.next();
        for (const QString& file : std::as_const(files)) {
            // Matters for files passed in directly, which have not been through the iterator's
            // name filter.
            if (!file.endsWith(QLatin1String(".properties")))
                continue;
            ++seen;
            QFile in(file);
            // Files of up to 4 MiB are looked at; a larger one says nothing.
            if (in.size() > 4 * 1024 * 1024 || !in.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = in.readAll();
            // One file with an invalid sequence decides for the whole set, because the project
            // reads all its files with one encoding. A Latin-1 "é", for example, is the byte 0xE9,
            // which is not valid UTF-8 when an ASCII letter follows it.
            if (firstInvalidUtf8Byte(bytes) >= 0)
                return false;
            // The cast is needed where char is signed: the byte 0xC3 would be -61 there and would
            // compare as less than 0x80.
            beyondAscii =
                beyondAscii || std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
        }
    }
    return beyondAscii;
}

NewProjectPage::Detection detectWithFiles(const QStringList& paths)
{
    FrameworkDetector detector;
    QStringList frameworks = detector.detectFramework(paths);
    // Where every properties file is UTF-8, the project is made to read them so.
    if (frameworks == QStringList{QStringLiteral("prop-files")} && propertiesInUtf8(paths))
        frameworks = {QStringLiteral("prop-files-utf8")};
    // Exchanging the id above does not touch the detector, so the settled flag still describes its
    // own result.
    return {frameworks, detector.isSettled()};
}

// Whether a button of the start page (a group's variant, or the React button's page) makes a
// project of the framework.
bool offeredOnStartPage(const QString& id)
{
    if (id == QLatin1String("react-formatjs-extract") || id == QLatin1String("react-json"))
        return true;
    const QMap<QString, QStringList>& groups = FrameworkButton::frameworkGroupTable();
    for (const QString& button : NewProjectPage::frameworkButtonIds()) {
        if (button == id)
            return true;
        const auto group = groups.constFind(button);
        // The first two entries of a group's list are not compared. In a list of a, b, x and y,
        // only x and y count as offered.
        if (group != groups.constEnd() && group->mid(2).contains(id))
            return true;
    }
    return false;
}

// The frameworks to choose from for a guess that names one the start page has no button for
// (plain XLIFF): the guessed ids, each of those followed by the other frameworks that read
// files of its kind. Empty when the start page's buttons offer every guessed id.
QStringList choicesBeyondStartPage(const QStringList& guessed)
{
    // all_of is true for an empty list, so a drop without any guess also returns no choices, and
    // dropFiles() then asks on this page.
    if (std::all_of(guessed.begin(), guessed.end(), offeredOnStartPage))
        return {};
    QStringList choices;
    for (const QString& id : guessed) {
        if (!choices.contains(id))
            choices.append(id);
        const FrameworkEntry* entry = findFrameworkEntry(id);
        // An id that is not in the registry, or that has a button, stands alone in the list; only
        // an id without a button brings in its relatives.
        if (!entry || offeredOnStartPage(id))
            continue;
        for (const FrameworkEntry& other : frameworkRegistry()) {
            // The contains() test keeps each id single. If x and y are both guessed and share a
            // file kind, x already brings in y, and the turn of y adds nothing twice.
            if (other.files == entry->files && !choices.contains(other.id))
                choices.append(other.id);
        }
    }
    return choices;
}

// Passed as a function to setThemeAwareStyleSheet(), so the colours are read when the sheet is
// built and not fixed in a string beforehand.
QString dropNoticeStyleSheet()
{
    return wizardPageStyleSheet()
        + QStringLiteral("QLabel { background-color: %1; padding: 8px; border: 1px solid %2; }")
              .arg(ThemeColors::warningBackground(), ThemeColors::wizardText());
}

} // namespace

const QStringList& NewProjectPage::frameworkButtonIds()
{
    // An id added here gets a button from createFrameworkButtons() and also counts as offered in
    // offeredOnStartPage(), which changes where an undecided drop is sent.
    static const QStringList ids{
        QStringLiteral("angular-group"),    QStringLiteral("vue-json"),    QStringLiteral("i18next"),
        QStringLiteral("react-refinement"), QStringLiteral("arb"),         QStringLiteral("laravel-group"),
        QStringLiteral("ember-group"),      QStringLiteral("rails-yaml"),  QStringLiteral("svelte-i18n"),
        QStringLiteral("prop-group"),       QStringLiteral("resx"),        QStringLiteral("gettext"),
        QStringLiteral("generic-json"),     QStringLiteral("generic-yaml")};
    return ids;
}

NewProjectPage::NewProjectPage(QWidget* parent)
    : ProjectWizardPage(parent, QStringLiteral("NewProject"))
    , m_detection(detectWithFiles)
{
    auto* gridLayout = new QGridLayout(this);
    // Equal stretch in the outer rows and columns takes up the spare space, which keeps the
    // content in the middle cell centred.
    gridLayout->setRowStretch(0, 100);
    gridLayout->setRowStretch(2, 100);
    gridLayout->setColumnStretch(0, 100);
    gridLayout->setColumnStretch(2, 100);
    auto* content = new QVBoxLayout;
    gridLayout->addLayout(content, 1, 1);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(10);
    auto* title = new QLabel(tr("Create a new translation project:"), this);
    title->setObjectName(QStringLiteral("newProjectLabel"));
    title->setProperty("type", QStringLiteral("title"));
    heading->addWidget(title);
    auto* hint = new QLabel(tr("Please select the used framework or <b>drop your language files</b> here."), this);
    hint->setObjectName(QStringLiteral("newProjectLabel_2"));
    heading->addWidget(hint);
    // Shown while dropped files wait for the user to choose their framework.
    auto* noticeRow = new QHBoxLayout;
    m_dropNotice = new QLabel(this);
    m_dropNotice->setObjectName(QStringLiteral("dropNoticeLabel"));
    m_dropNotice->setTextFormat(Qt::PlainText);
    m_dropNotice->setWordWrap(true);
    noticeRow->addWidget(m_dropNotice, 1);
    m_forgetDropButton = new QToolButton(this);
    m_forgetDropButton->setObjectName(QStringLiteral("forgetDropButton"));
    m_forgetDropButton->setText(tr("Forget the dropped files"));
    m_forgetDropButton->setProperty("type", QStringLiteral("noBorder"));
    // An empty list drops the waiting paths and hides both the notice and this button.
    connect(m_forgetDropButton, &QToolButton::clicked, this, [this] { setPendingFiles({}); });
    noticeRow->addWidget(m_forgetDropButton, 0, Qt::AlignVCenter);
    heading->addLayout(noticeRow);
    m_frameworkButtonsLayout = new QGridLayout;
    m_frameworkButtonsLayout->setSpacing(20);
    const QMargins margins = m_frameworkButtonsLayout->contentsMargins();
    m_frameworkButtonsLayout->setContentsMargins(margins.left(), 8, margins.right(), 30);
    heading->addLayout(m_frameworkButtonsLayout);
    content->addLayout(heading);

    auto* recentLayout = new QVBoxLayout;
    recentLayout->setSpacing(12);
    m_recentProjectsLabel = new QLabel(tr("Recent projects:"), this);
    m_recentProjectsLabel->setObjectName(QStringLiteral("recentProjectsLabel"));
    m_recentProjectsLabel->setProperty("type", QStringLiteral("title"));
    recentLayout->addWidget(m_recentProjectsLabel);
    auto* recentRow = new QHBoxLayout;
    m_recentProjectsWidget = new QWidget(this);
    m_recentProjectsWidget->setObjectName(QStringLiteral("recentProjectsWidget"));
    auto* recentOuter = new QVBoxLayout(m_recentProjectsWidget);
    recentOuter->setSpacing(0);
    recentOuter->setContentsMargins(0, 0, 0, 0);
    m_recentProjectsButtonLayout = new QVBoxLayout;
    m_recentProjectsButtonLayout->setSpacing(0);
    recentOuter->addLayout(m_recentProjectsButtonLayout);
    recentRow->addWidget(m_recentProjectsWidget);
    recentRow->addStretch(1);
    recentLayout->addLayout(recentRow);
    content->addLayout(recentLayout);

    auto* demoRow = new QHBoxLayout;
    m_openDemoProjectButton = new QToolButton(this);
    m_openDemoProjectButton->setObjectName(QStringLiteral("openDemoProjectButton"));
    m_openDemoProjectButton->setText(tr("Open example project..."));
    m_openDemoProjectButton->setProperty("type", QStringLiteral("noBorder"));
    demoRow->addWidget(m_openDemoProjectButton);
    demoRow->addStretch(1);
    content->addLayout(demoRow);

    for (QLabel* label : {title, hint, m_recentProjectsLabel})
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    createFrameworkButtons();
    setAcceptDrops(true);
    // Has to follow the creation of the recent projects label, their container and the example
    // button, since it sets the visibility of all three.
    createRecentProjectButtons();
    applyWizardPageStyle(this);
    setThemeAwareStyleSheet(m_dropNotice, dropNoticeStyleSheet);
    // Starts the page with the notice and its button hidden; they appear when a drop has to wait.
    setPendingFiles({});
    // Connects on_openDemoProjectButton_clicked() by matching its name with the child's object
    // name. The button must exist and be named by now, and renaming just one of the two would
    // silently cut the connection.
    QMetaObject::connectSlotsByName(this);
}

NewProjectPage::~NewProjectPage() = default;

void NewProjectPage::setFrameworkDetection(FrameworkDetection detection)
{
    // An empty std::function throws when called. Putting the real detection in its place lets
    // dropFiles() call m_detection without a check.
    m_detection = detection ? std::move(detection) : FrameworkDetection(detectWithFiles);
}

void NewProjectPage::createFrameworkButtons()
{
    const QStringList& ids = frameworkButtonIds();
    for (int i = 0; i < ids.size(); ++i) {
        auto* button = new FrameworkButton(this, ids.at(i));
        // The index gives row and column: button 9 (prop-group) lands in row 9 / 7 = 1 and column
        // 9 % 7 = 2, both counted from zero.
        m_frameworkButtonsLayout->addWidget(button, i / buttonsPerRow, i % buttonsPerRow, Qt::AlignTop);
        connect(button, &FrameworkButton::frameworkSelected, this, &NewProjectPage::onFrameworkSelected);
    }
}

void NewProjectPage::createRecentProjectButtons()
{
    GRecentFileProvider* provider = GRecentFileProvider::instance();
    const bool hasRecent = !provider->recentFileNames().isEmpty();
    // The example project and the recent projects exclude each other: the example is offered only
    // while the provider has no file names.
    m_openDemoProjectButton->setVisible(!hasRecent);
    m_recentProjectsLabel->setVisible(hasRecent);
    m_recentProjectsWidget->setVisible(hasRecent);
    if (!hasRecent)
        return;
    // The provider keeps hidden actions for entries whose file is gone: no button for those.
    for (QAction* action : provider->actions()) {
        if (!action->isVisible())
            continue;
        auto* button = new QToolButton(m_recentProjectsWidget);
        button->setProperty("type", QStringLiteral("noBorder"));
        // The button takes its text from the action and triggers it when clicked, so opening the
        // project is left to whoever handles the action.
        button->setDefaultAction(action);
        m_recentProjectsButtonLayout->addWidget(button, 0, Qt::AlignLeft);
    }
    m_recentProjectsButtonLayout->addStretch(100);
}

void NewProjectPage::onFrameworkSelected(const QString& framework)
{
    if (framework == QLatin1String("react-refinement")) {
        // Without waiting files the React page is enough, and this page emits no project of its
        // own.
        if (m_pendingFiles.isEmpty()) {
            emit nextPage(QStringLiteral("ReactRefinement"));
            return;
        }
        // The React page makes empty projects; the refinement page hands the files on.
        const QStringList files = m_pendingFiles;
        // The list was copied first because this call empties m_pendingFiles; a reference to the
        // member would hand on nothing.
        setPendingFiles({});
        emit nextPage(QStringLiteral("FrameworkRefinement"),
                      QVariantMap{{QStringLiteral("frameworks"),
                                   QStringList{QStringLiteral("react-formatjs-extract"), QStringLiteral("react-json")}},
                                  {QStringLiteral("files"), files}});
        return;
    }
    const QSharedPointer<Project> project = createProject(framework);
    // A project that could not be made leaves the dropped files waiting for another choice.
    if (!project)
        return;
    // Copied before clearing, and cleared before the signals, so a receiver that comes back to
    // this page does not find the same files still waiting.
    const QStringList files = m_pendingFiles;
    setPendingFiles({});
    emit newProject(project);
    if (!files.isEmpty())
        emit filesDropped(files);
    // Passes true only for a project without dropped files; opening a project file and dropping
    // files onto a known framework both pass false.
    emit done(files.isEmpty());
}

void NewProjectPage::setPendingFiles(const QStringList& fileNames)
{
    // Sets the list, the notice and the button together so that they cannot disagree. The text for
    // a non-empty list is not written here but by askForFramework().
    m_pendingFiles = fileNames;
    if (fileNames.isEmpty())
        m_dropNotice->clear();
    m_dropNotice->setVisible(!fileNames.isEmpty());
    m_forgetDropButton->setVisible(!fileNames.isEmpty());
}

void NewProjectPage::askForFramework(const QStringList& fileNames, bool nothingFound)
{
    setPendingFiles(fileNames);
    // An empty guess and an uncertain one differ only in this first sentence; the request to
    // select a framework is the same for both.
    const QString why = nothingFound
        ? tr("LexonEdit cannot tell which framework the dropped files belong to.")
        : tr("LexonEdit cannot tell for sure which framework the dropped files belong to: no package manifest "
             "names one, and files of their kind are used by several frameworks.");
    m_dropNotice->setText(why + QLatin1Char(' ')
                          + tr("Please select the framework below; the new project takes the dropped files."));
}

void NewProjectPage::openProjectFile(const QString& path)
{
    // Without a controller nothing can be loaded, so the call ends with no signal and the page
    // stays as it is.
    if (!m_controller)
        return;
    // The controller reports a file that cannot be opened and keeps what it had.
    const QSharedPointer<Project> project = m_controller->loadProject(path);
    if (!project)
        return;
    emit newProject(project);
    emit done(false);
}

void NewProjectPage::on_openDemoProjectButton_clicked()
{
    Metrics::track(QStringLiteral("lx opened demo project"), {});
    openProjectFile(dataDirectory().absoluteFilePath(QStringLiteral("demo/demo.lexon")));
}

void NewProjectPage::dropFiles(const QStringList& fileNames)
{
    // A new drop replaces the files of an earlier one that still wait for a framework.
    setPendingFiles({});
    // Only a lone project file is opened directly. Two paths go to detection even if one of them
    // ends in .lexon, and so does a name ending in .LEXON, since case counts.
    if (fileNames.size() == 1 && fileNames.first().endsWith(QLatin1String(".lexon"), Qt::CaseSensitive)) {
        openProjectFile(fileNames.first());
        return;
    }
    const Detection detection = m_detection(fileNames);
    const QStringList& frameworks = detection.frameworks;
    // Reports the framework ids joined by commas; the dropped paths are not part of it.
    Metrics::track(QStringLiteral("lx startup screen files dropped"),
                   {{QStringLiteral("frameworks"), frameworks.join(QLatin1Char(','))}});
    // Where detection cannot decide, the user does, with the framework buttons; the files wait.
    // A guess the buttons do not offer (plain XLIFF) is chosen on the refinement page instead.
    if (!detection.settled || frameworks.isEmpty()) {
        // Empty both when nothing was guessed and when every guess has a button here. In either
        // case the buttons below suffice, and the files wait for a click.
        const QStringList choices = choicesBeyondStartPage(frameworks);
        if (!choices.isEmpty()) {
            emit nextPage(QStringLiteral("FrameworkRefinement"),
                          QVariantMap{{QStringLiteral("frameworks"), choices}, {QStringLiteral("files"), fileNames}});
            return;
        }
        askForFramework(fileNames, frameworks.isEmpty());
        return;
    }
    // Reached only with a settled result, so the candidates are known to fit and the user just
    // picks among them.
    if (frameworks.size() >= 2) {
        // One id without "react" in it is enough to fail this test: react-json next to i18next
        // goes to the refinement page, along with the files.
        const bool allReact = std::all_of(frameworks.begin(), frameworks.end(), [](const QString& id) {
            return id.contains(QLatin1String("react"), Qt::CaseSensitive);
        });
        if (allReact) {
            emit nextPage(QStringLiteral("ReactRefinement"));
            return;
        }
        emit nextPage(QStringLiteral("FrameworkRefinement"),
                      QVariantMap{{QStringLiteral("frameworks"), frameworks}, {QStringLiteral("files"), fileNames}});
        return;
    }
    if (frameworks.size() == 1) {
        const QSharedPointer<Project> project = createProject(frameworks.first());
        if (!project)
            return;
        // The project is announced before the files, as filesDropped carries only paths and does
        // not say which project takes them.
        emit newProject(project);
        emit filesDropped(fileNames);
        emit done(false);
    }
}
