/*
 * Drives a real main window through Qt Test with clicks, key presses, drops and menu choices, then
 * checks the widgets, the project model and the bytes of files on disk. Free helpers perform the
 * user's gestures; the test class copies fixture projects into one temporary directory, so tests
 * keep apart by using different folder names. Dialogs are answered by scripted objects, which a
 * test declares, and fills with answers, before the call that opens the dialog. The window's page
 * index tells where it stands: 0 is the start page, 1 the editor. Settings written through
 * GlobalSettings are not put back after a test.
 */
#include "app/lexoneditapplication.h"
#include "app/mainwindow.h"
#include "app/projectuiactions.h"
#include "core/datadirectory.h"
#include "core/metrics.h"
#include "model/collectnodesvisitor.h"
#include "model/editorconfiguration.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/translation.h"
#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "services/startupenvironment.h"
#include "support/foldercopy.h"
#include "model/defaultprototypes.h"
#include "setup/addconceptdialog.h"
#include "setup/conceptfilterdialog.h"
#include "support/actinganswerer.h"
#include "support/xliffpair.h"
#include "views/conceptpathlineedit.h"
#include "setup/projectwizard.h"
#include "setup/projectwizardpage.h"
#include "shell/globalsettings.h"
#include "translation/ui/machinetranslationwidget.h"
#include "translation/ui/similarphraseswidget.h"
#include "views/conceptsidebar.h"
#include "views/editconcepttranslationswidget.h"
#include "views/editsingletranslationwidget.h"
#include "views/resizingtextedit.h"
#include "views/concepttreeview.h"
#include "views/quickfilterwidget.h"
#include "views/translationeditor.h"
#include "views/xrefview.h"
#include "xref/xrefdatabase.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gtoolbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>

namespace {

// Lists the menu's entries in order, with "--" for a separator, so that a comparison with a fixed
// list also checks the grouping. Hidden actions are listed too: a test that cares whether an entry
// can be seen has to ask the action itself.
QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

// Looks among the menu bar's direct children alone, so a submenu with the same object name is not
// picked up. The result is null when there is no such menu; chooseInMenuBar() checks for that.
QMenu* menuNamed(MainWindow& window, const QString& name)
{
    return window.menuBar()->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly);
}

/// Clicks the open menu's enabled entry of that text once the menu has become the active
/// window, as the user sees it; closes the menu when it has no such entry.
bool clickMenuEntry(QMenu* menu, const QString& entry)
{
    // The window handle is null until the menu has a native window, and focusWindow() is null
    // while no window has the focus. Without the first test two nulls would compare equal and the
    // wait would end before the menu is open.
    if (!QTest::qWaitFor(
            [menu] { return menu->windowHandle() && QGuiApplication::focusWindow() == menu->windowHandle(); }))
        return false;
    for (QAction* action : menu->actions()) {
        if (action->text() == entry && action->isEnabled()) {
            // actionGeometry() is in the menu's own coordinates, which is what mouseClick()
            // expects for a position in that widget.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            // A menu closes itself when an entry is triggered, so one that is still visible means
            // that the click did not take, and the caller gets false.
            return !menu->isVisible();
        }
    }
    // A popup left open would go on taking the mouse and keyboard input meant for the steps that
    // follow.
    menu->close();
    return false;
}

/// Clicks the menu's title in the window's menu bar, then the entry of that text.
bool chooseInMenuBar(MainWindow& window, const QString& menuName, const QString& entry)
{
    QMenu* menu = menuNamed(window, menuName);
    if (!menu)
        return false;
    QMenuBar* bar = window.menuBar();
    // The title is clicked where the bar has laid it out; a menu's menuAction() is the action that
    // stands for it in the bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    // The click on the entry is tried after the menu has become visible; if it does not within the
    // wait, the right side is not evaluated and the result is false.
    return QTest::qWaitFor([menu] { return menu->isVisible(); }) && clickMenuEntry(menu, entry);
}

/// Shows the window and drops the folder on its start page, the mapping of the files found
/// accepted: true when the editor shows the project set up from them.
bool dropOnStartPage(MainWindow& window, ScriptedDialogAnswerer& answers, const QString& folder)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // The mapping dialog comes up inside dropFiles(), so its answer has to be in the queue before
    // the drop.
    answers.queueDialogResult(QDialog::Accepted);
    auto* start = qobject_cast<ProjectWizardPage*>(window.projectWizard()->page(QStringLiteral("NewProject")));
    if (!start)
        return false;
    start->dropFiles({folder});
    // Page 1 is the editor. A drop that set nothing up leaves the window on page 0, and the
    // caller's QVERIFY fails at that point rather than later on an empty project.
    return window.pages()->currentIndex() == 1;
}

/// A right click at the point of the view, then a click on the entry of that text of the
/// context menu it opens.
bool chooseInContextMenu(QAbstractItemView* view, const QPoint& point, const QString& entry)
{
    bool chosen = false;
    // Opening a context menu can hold up sendEvent() below until the menu is closed, so the click
    // on the entry has to come from a timer started beforehand. The function looks for an active
    // popup menu and, while there is none, starts itself again after 10 ms. It captures itself by
    // reference for that purpose, which is why it is a named std::function and not a plain lambda.
    const std::function<void()> choose = [&chosen, &choose, entry] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            chosen = clickMenuEntry(menu, entry);
        else
            QTimer::singleShot(10, choose);
    };
    QTimer::singleShot(0, choose);
    QWidget* viewport = view->viewport();
    QTest::mousePress(viewport, Qt::RightButton, {}, point);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, point);
    // The press and release are not relied on to open the menu: the context menu event is sent
    // explicitly, with the same point once in viewport coordinates and once in screen coordinates.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
    QApplication::sendEvent(viewport, &event);
    // The flag was set from the timer while sendEvent() was running. The second condition rejects
    // the case where the entry was clicked but some popup is still open.
    return chosen && !QApplication::activePopupWidget();
}

/// The line edit that has the keyboard's focus, when it is the shown name editor of that view.
QLineEdit* openNameEditor(QAbstractItemView* view)
{
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // Being a focused line edit is not enough, since other parts of the window have line edits as
    // well. The editor of an item view is a descendant of the view, so isAncestorOf() tells a name
    // editor from, for example, a filter field elsewhere in the sidebar.
    if (!editor || !editor->isVisible() || !view->isVisible() || !view->isAncestorOf(editor))
        return nullptr;
    return editor;
}

/// Every file below the folder by its path relative to it, with its bytes.
QHash<QString, QByteArray> filesBelow(const QString& folder)
{
    // The keys are relative so that two states of a folder can be compared by key, for example
    // "lang/de/messages.php" before and after a save.
    QHash<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // A file that cannot be opened gets no entry, so it shows up in a comparison as a missing
        // key or a smaller count and not as an empty file.
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(file.fileName()), file.readAll());
    }
    return files;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the slot of the same name without that ending, which then runs once
// per row. The temporary directory lives as long as the test object and is deleted with it, so
// nothing may rely on the copied projects after the run.
class tst_MainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    /// Answers whatever a test does not answer itself, so no dialog ever waits.
    std::unique_ptr<ScriptedDialogAnswerer> m_fallback;

    // Copies the example project into a subfolder of the temporary directory and returns the path
    // of the project file in the copy: "save" gives save/demo.lexon below that directory. Tests
    // edit, rename and delete files there, so the example in the source tree stays as it is. Use a
    // name that no other test uses, or one test meets the files another has changed.
    QString demoCopy(const QString& name)
    {
        const QString folder = copyFolder(QStringLiteral(LX_SOURCE_DIR "/examples/demo"), m_dir.filePath(name));
        return QDir(folder).filePath(QStringLiteral("demo.lexon"));
    }

    /// A window showing the editor page with a new project of the framework.
    static void showEditorWith(MainWindow& window, const QString& frameworkId)
    {
        // The new project has no file and no languages yet; tests add what they need through the
        // controller. An empty framework id gives a project without a framework, which the "no
        // framework" row of enabling_data() uses. The project is set before the wizard is told to
        // show it, and the window's state is brought up to date last.
        window.setNewProject(window.controller()->newProject(frameworkId).project);
        window.projectWizard()->showProjectInfo();
        window.updateProjectState();
    }

private slots:
    void initTestCase()
    {
        // These settings hold for the whole process, so they are made once, before the first
        // window exists.
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        // saveEvent() connects to Metrics::instance() and needs the object to exist by then.
        Metrics::create(QStringLiteral("1"));
        // A failure in initTestCase() makes Qt Test skip the test functions, so none of them runs
        // with an unusable temporary directory.
        QVERIFY(m_dir.isValid());
        m_fallback = std::make_unique<ScriptedDialogAnswerer>();
    }

    // Runs after each test function and after each row of a table, also when it failed. Messages
    // that reached the fallback are printed as a warning and do not fail the test; a new fallback
    // then keeps them from being reported again after the next test.
    void cleanup()
    {
        if (!m_fallback->messages().isEmpty())
            qWarning() << "unanswered boxes:" << m_fallback->messages();
        m_fallback = std::make_unique<ScriptedDialogAnswerer>();
    }

    // The picture of the window on the example project, first ID selected.
    void screenshot()
    {
        MainWindow window;
        QVERIFY(window.loadDocument(demoCopy(QStringLiteral("shot"))));
        const QList<ConceptNode*> ids = collectConceptNodes(window.currentProject()->folderNode());
        QVERIFY(!ids.isEmpty());
        // Selected before the window is shown, so that the picture has the translations of an ID
        // in the editor and not an empty pane.
        window.controller()->selectionModel()->setSelection({ids.first()});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pages()->currentIndex(), 1);
        QCOMPARE(window.size(), QSize(1024, 700));

        const QImage image = window.grab().toImage();
        // grab() delivers device pixels while size() is in logical ones. With a pixel ratio of 2
        // the image is 2048 by 1400, and dividing by the ratio gives back 1024 by 700.
        QCOMPARE(image.size() / image.devicePixelRatio(), window.size());
        QSet<QRgb> colours;
        // Guards against a blank picture: one pixel in seven is looked at in both directions, and
        // both loops stop as soon as two different colours have been found. An image painted in
        // one colour runs through to the end with a single entry and fails the check.
        for (int y = 0; y < image.height() && colours.size() < 2; y += 7) {
            for (int x = 0; x < image.width() && colours.size() < 2; x += 7)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY(colours.size() > 1);
        // QImage::save() does not create folders. mkpath() also succeeds when the folder is there
        // already, so repeated runs are fine.
        QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
        QVERIFY(image.save(QStringLiteral(LX_BINARY_DIR "/screenshots/mainwindow-demo.png")));
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Framework: generic-json"));
    }

    // A project file dropped on the start page becomes the window's document; the example
    // project does not (its first save asks where).
    void startPageOpensProjectFiles()
    {
        // The example project is opened in a window of its own, so its state cannot be mistaken
        // for the result of the drop tested below.
        MainWindow example;
        example.show();
        QVERIFY(QTest::qWaitForWindowExposed(&example));
        auto* button = example.projectWizard()->findChild<QToolButton*>(QStringLiteral("openDemoProjectButton"));
        QVERIFY(button);
        button->click();
        QCOMPARE(example.pages()->currentIndex(), 1);
        QVERIFY(example.currentProject()->isTemplateProjectProperty()->value());
        // An empty path is what makes the first save ask for a place; the window must not take
        // over the path of the shipped example.
        QVERIFY(example.documentPath().isEmpty());

        const QString path = demoCopy(QStringLiteral("dropped"));
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The wizard hands out its pages by name as a general type, so the cast gives null both
        // for an unknown name and for a page of another class.
        auto* start = qobject_cast<ProjectWizardPage*>(window.projectWizard()->page(QStringLiteral("NewProject")));
        QVERIFY(start);
        start->dropFiles({path});
        QCOMPARE(window.pages()->currentIndex(), 1);
        QCOMPARE(window.documentPath(), path);
        QCOMPARE(window.currentProject()->languageCodes(LanguageSet::All), (QStringList{"de-DE", "en-US"}));
    }

    // As a new user: PO files dropped on the start page make a gettext project, the mapping
    // is accepted, Save As writes the project file and leaves the translation files as they were.
    void startPageDropOfTranslationFiles()
    {
        const QString folder = m_dir.filePath(QStringLiteral("po-drop"));
        QDir().mkpath(folder);
        QStringList files;
        QHash<QString, QByteArray> contents;
        for (const QString& language : {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("pt_BR")}) {
            // Each file has a header entry with the empty msgid, then a translated "Open" and an
            // untranslated "Quit" with a context. The header is no text of its own, which is why
            // two nodes are expected below. The Language header carries the file's code, such as
            // pt_BR.
            const QByteArray text =
                "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: "
                + language.toUtf8() + "\\n\"\n\nmsgid \"Open\"\nmsgstr \"" + language.toUtf8()
                + " open\"\n\nmsgctxt \"menu\"\nmsgid \"Quit\"\nmsgstr \"\"\n";
            const QString path = QDir(folder).filePath(language + QStringLiteral(".po"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
            file.close();
            files << path;
            contents.insert(path, text);
        }
        MainWindow window;
        ScriptedDialogAnswerer answers;
        // The folder is dropped here, not the three files, so finding the files in it is part of
        // what is tested.
        QVERIFY(dropOnStartPage(window, answers, folder));
        QCOMPARE(window.currentProject()->frameworkProperty()->value(), QStringLiteral("gettext"));
        // The short codes of the files come back as full language codes: de becomes de-DE, fr
        // becomes fr-FR, and pt_BR becomes pt-BR.
        QCOMPARE(window.currentProject()->languageCodes(LanguageSet::WithFiles),
                 (QStringList{"de-DE", "fr-FR", "pt-BR"}));
        QCOMPARE(collectConceptNodes(window.currentProject()->folderNode()).size(), 2);

        // With the setting on, saveAs() first shows the information dialog, as infoOnSave()
        // checks, and a dialog left to its default answer could end the save before the file
        // dialog.
        GlobalSettings().setShowInfoOnSave(false);
        const QString projectFile = QDir(folder).filePath(QStringLiteral("app.lexon"));
        answers.queueFiles({projectFile});
        window.saveAs();
        QVERIFY(QFile::exists(projectFile));
        QCOMPARE(window.documentPath(), projectFile);
        // No text was edited, so Save As must not touch the translation files. Comparing bytes
        // also catches a file that was written again with other line ends or another layout.
        for (const QString& path : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), contents.value(path));
        }
    }

    // The first Save of a project made from a drop proposes the dropped folder.
    void firstSaveOfDroppedProjectStartsInDroppedFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("save-drop"));
        QDir().mkpath(folder);
        for (const QString& language : {QStringLiteral("de"), QStringLiteral("fr")}) {
            QFile file(QDir(folder).filePath(language + QStringLiteral(".po")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: "
                       + language.toUtf8() + "\\n\"\n\nmsgid \"Open\"\nmsgstr \"" + language.toUtf8() + " open\"\n");
        }
        MainWindow window;
        ScriptedDialogAnswerer answers;
        QVERIFY(dropOnStartPage(window, answers, folder));
        GlobalSettings().setShowInfoOnSave(false);
        // An answer without a file ends the save there. The request is recorded all the same, and
        // its kind and starting directory are what this test is about.
        answers.queueFiles({});
        window.save();
        QCOMPARE(answers.fileRequests().size(), 1);
        QCOMPARE(answers.fileRequests().first().kind, FileDialogRequest::SaveFile);
        QCOMPARE(answers.fileRequests().first().directory, folder);
    }

    // Files dropped on the start page set the project up: Ctrl+Z after an edit and a save
    // undoes the edit and stops there, as the Edit menu says; Ctrl+S gives every file its
    // bytes again and keeps the languages bound.
    void undoStopsAtDropSetUp_data()
    {
        // A row holds the file names, their contents in the same order and the framework the drop
        // has to detect. The contents are kept as bytes because the test compares them with the
        // files after the last save.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<QByteArray>>("bytes");
        QTest::addColumn<QString>("framework");
        QList<QByteArray> catalogues;
        for (const char* language : {"de", "fr"})
            catalogues << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: "
                    + QByteArray(language) + "\\n\"\n\nmsgid \"Open\"\nmsgstr \"" + language
                    + " open\"\n\nmsgid \"Quit\"\nmsgstr \"\"\n";
        QTest::newRow("po") << QStringList{QStringLiteral("de.po"), QStringLiteral("fr.po")} << catalogues
                            << QStringLiteral("gettext");
        // The resource files are read from the test data and not built here, so that the
        // comparison of bytes runs on a realistic file layout. The pair is the file without a
        // language in its name and the German one.
        QList<QByteArray> resources;
        for (const char* name : {"Resources.resx", "Resources.de.resx"}) {
            QFile file(QStringLiteral(LX_TEST_DATA_DIR "/saveproperty/resx-ide/") + QLatin1String(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            resources << file.readAll();
        }
        QTest::newRow("resx") << QStringList{QStringLiteral("Resources.resx"), QStringLiteral("Resources.de.resx")}
                              << resources << QStringLiteral("resx");
    }
    void undoStopsAtDropSetUp()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<QByteArray>, bytes);
        QFETCH(QString, framework);
        // The row's tag is part of the folder name, so the rows work in undo-drop-po and
        // undo-drop-resx and do not find each other's files.
        const QString folder =
            m_dir.filePath(QStringLiteral("undo-drop-") + QString::fromLatin1(QTest::currentDataTag()));
        QDir().mkpath(folder);
        QHash<QString, QByteArray> contents;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString path = QDir(folder).filePath(names.at(i));
            // The file object ends with each pass of the loop, which closes it and flushes the
            // bytes to disk before the drop reads them.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes.at(i));
            contents.insert(path, bytes.at(i));
        }
        MainWindow window;
        ScriptedDialogAnswerer answers;
        QVERIFY(dropOnStartPage(window, answers, folder));
        const QSharedPointer<Project> project = window.currentProject();
        QCOMPARE(project->frameworkProperty()->value(), framework);
        const QStringList languages = project->languageCodes(LanguageSet::WithFiles);
        QCOMPARE(languages.size(), 2);
        // Visibility is asked of the action itself because menuTexts() lists hidden entries too;
        // the text check below would pass with the entry hidden.
        QVERIFY(window.undoLimitAction()->isVisible());
        // The set-up by the drop is not an undo step, so the history is empty although languages
        // and files were just added.
        QVERIFY(!window.undoAction()->isEnabled());
        QVERIFY(menuTexts(menuNamed(window, QStringLiteral("projectEditMenu")))
                    .contains(QStringLiteral("Undo stops at the last change of languages and files")));

        // A text typed in the language that is not the source, and saved.
        Translation* typed = nullptr;
        // Finds the first ID that has a translation in a language other than the source language.
        // The assignment inside the condition is meant: findTranslation() gives null where there
        // is none, the inner break leaves just the loop over the languages, and the test after it
        // leaves the outer loop.
        for (ConceptNode* id : collectConceptNodes(project->folderNode())) {
            for (const QString& code : languages) {
                if (!project->isPrimaryLanguage(code) && (typed = id->findTranslation(code, QString())))
                    break;
            }
            if (typed)
                break;
        }
        QVERIFY(typed);
        typed->setText(QStringLiteral("getippt"), QStringLiteral("edit translation"));
        GlobalSettings().setShowInfoOnSave(false);
        const QString projectFile = QDir(folder).filePath(QStringLiteral("app.lexon"));
        // One answer is queued, for the first save. The second save below must not need another.
        answers.queueFiles({projectFile});
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(window.documentPath(), projectFile);
        QVERIFY(!window.isWindowModified());

        // Undo past the edit: the set-up stays.
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(project->languageCodes(LanguageSet::WithFiles), languages);
        QVERIFY(!window.undoAction()->isEnabled());
        // The state on disk contains the edit, so undoing it moves the project away from the saved
        // state and the window counts as modified.
        QVERIFY(window.isWindowModified());
        // The number of file dialogs so far, taken so that the next save can be shown to add none:
        // the project has its path by now.
        const int questions = answers.fileRequests().size();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(answers.fileRequests().size(), questions);
        QVERIFY(!window.isWindowModified());
        // The first save wrote the typed text into one of the files and the second wrote the old
        // text back. Equal bytes therefore show that writing, undoing and writing again leaves no
        // trace in the format.
        for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
            QFile file(it.key());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), it.value());
        }
        QFile saved(projectFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray projectText = saved.readAll();
        // Checks in the file itself that both languages are still listed; the model could be right
        // while the saved project had lost one.
        for (const QString& code : languages)
            QVERIFY2(projectText.contains(QByteArray("<code>" + code.toUtf8() + "</code>")), qPrintable(code));

        // Opened again, the history starts there and the Edit menu no longer says so.
        QVERIFY(window.loadDocument(projectFile));
        QVERIFY(!window.undoLimitAction()->isVisible());
    }

    void newWindowShowsStartPage()
    {
        MainWindow window;
        QCOMPARE(window.size(), QSize(1024, 700));
        QCOMPARE(window.pages()->currentIndex(), 0);
        QCOMPARE(window.mainSplitter()->objectName(), QStringLiteral("mainWindowSplitter"));
        QVERIFY(window.findChild<QSplitter*>(QStringLiteral("suggestionsSplitter3")));
        QCOMPARE(window.mainSplitter()->count(), 3);
        // The empty project has no framework: no message, and nothing that needs the
        // editor page, a language or a framework is enabled.
        QVERIFY(window.statusBar()->currentMessage().isEmpty());
        // The loop reports the name of the action that failed, which a bare QVERIFY inside it
        // would not tell.
        for (const QString& text :
             {QStringLiteral("languagesAction"), QStringLiteral("addIdAction"), QStringLiteral("treeViewAction"),
              QStringLiteral("cutAction"), QStringLiteral("copyAction"), QStringLiteral("showSourceReferencesAction")})
            QVERIFY2(!window.findProjectAction(text)->isEnabled(), qPrintable(text));
        QVERIFY(!window.saveAction()->isEnabled());
        // "Duplicate" makes a new ID: without a project's framework there is none to make.
        QVERIFY(!window.findProjectAction(QStringLiteral("duplicateAction"))->isEnabled());
        QVERIFY(window.findProjectAction(QStringLiteral("statisticsAction"))->isEnabled());
    }

    // A row names a framework, the languages to add, and the actions that must then be on or off.
    // A row need not mention every action: it lists those that show the rule it is named after.
    // For example, "format without adding IDs" keeps copying and importing on while adding,
    // cutting, pasting and duplicating are off.
    void enabling_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("no languages") << QStringLiteral("generic-json") << QStringList()
                                      << QStringList{"languagesAction", "treeViewAction", "showSourceReferencesAction"}
                                      << QStringList{"importAction", "addIdAction", "cutAction",
                                                     "copyAction",   "findAction",  "addIdsFromSourceAction"};
        QTest::newRow("format without adding IDs")
            << QStringLiteral("react-formatjs-extract") << QStringList{"en-US", "de-DE"}
            << QStringList{"copyAction", "importAction", "findAction", "consistencyCheckAction"}
            << QStringList{"addIdAction", "cutAction", "pasteAction", "duplicateAction", "addIdsFromSourceAction"};
        QTest::newRow("IDs from the source code")
            << QStringLiteral("ng-xliff") << QStringList{"en-US", "de-DE"}
            << QStringList{"copyAction", "findAction", "preTranslateAction"}
            << QStringList{"addIdAction", "removeIdsAction", "cutAction", "pasteAction", "duplicateAction"};
        QTest::newRow("gettext") << QStringLiteral("gettext") << QStringList{"de-DE"}
                                 << QStringList{"copyAction", "preTranslateAction", "showSourceReferencesAction"}
                                 << QStringList{"addIdAction", "cutAction", "pasteAction"};
        QTest::newRow("ID extraction") << QStringLiteral("prop-files") << QStringList{"de-DE"}
                                       << QStringList{"addIdAction", "cutAction", "pasteAction", "duplicateAction",
                                                      "addIdsFromSourceAction"}
                                       << QStringList{};
        // The empty string stands for a project without a framework: its texts can be copied and
        // imported, but no ID can be made.
        QTest::newRow("no framework") << QString() << QStringList{"de-DE"} << QStringList{"copyAction", "importAction"}
                                      << QStringList{"addIdAction", "cutAction", "showSourceReferencesAction",
                                                     "addIdsFromSourceAction"};
    }

    void enabling()
    {
        QFETCH(QString, framework);
        QFETCH(QStringList, languages);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        MainWindow window;
        showEditorWith(window, framework);
        QVERIFY(window.currentProject());
        // The actions are off on the start page as well, so the checks for disabled ones would
        // prove nothing if the editor were not in front.
        QCOMPARE(window.pages()->currentIndex(), 1);
        // Adding languages reaches the actions through the language list alone.
        for (const QString& code : languages)
            QVERIFY(window.controller()->addLanguage(code));
        for (const QString& text : enabled)
            QVERIFY2(window.findProjectAction(text)->isEnabled(), qPrintable(text));
        for (const QString& text : disabled)
            QVERIFY2(!window.findProjectAction(text)->isEnabled(), qPrintable(text));
        // The message follows the framework, for example "Framework: gettext", and stays empty
        // when there is none.
        QCOMPARE(window.statusBar()->currentMessage(),
                 framework.isEmpty() ? QString() : QStringLiteral("Framework: ") + framework);
    }

    void menusAndToolBar()
    {
        MainWindow window;
        QCOMPARE(menuTexts(menuNamed(window, QStringLiteral("findMenu"))),
                 QStringList({"Find...", "Find next", "--", "Set Filter...", "Filter by ID...", "Show untranslated",
                              "Show unapproved", "Clear filter"}));
        QCOMPARE(menuTexts(menuNamed(window, QStringLiteral("viewMenu"))),
                 QStringList({"Tree view", "List view", "Show machine translations", "Show similar phrases",
                              "Show source references", "--", "Statistics", "--"}));
        QCOMPARE(menuTexts(menuNamed(window, QStringLiteral("toolsMenu"))),
                 QStringList(
                     {"&Pre-Translate...", "Verilux...", "&Fill empty translations...", "Change approved flags..."}));
        // The first two entries are undo and redo, which are compared below as action objects
        // because they belong to the project and are exchanged with it. The fixed list therefore
        // starts at index 3, after the entry about the undo limit.
        const QStringList edit = menuTexts(window.projectEditMenu());
        QCOMPARE(edit.at(2), QStringLiteral("Undo stops at the last change of languages and files"));
        QCOMPARE(
            edit.mid(3),
            QStringList({"--", "Add &ID...", "Add IDs from source code...", "&Remove IDs", "Remove unused IDs...", "--",
                         "Convert case", "Remove whitespace", "--", "Cut", "Copy", "Paste", "Duplicate", "--"}));
        QCOMPARE(window.projectEditMenu()->actions().at(0), window.undoAction());
        QCOMPARE(window.projectEditMenu()->actions().at(1), window.redoAction());
        const QStringList file = menuTexts(menuNamed(window, QStringLiteral("fileMenu")));
        // The file menu is not compared as a whole; what is fixed is that saving stands above
        // importing and that exporting does not close the menu.
        QVERIFY2(file.indexOf("&Save project") < file.indexOf("Import...") && file.endsWith("Export...") == false,
                 qPrintable(file.join('|')));
        // The menus hold no languages or configuration command.
        for (const QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
            for (const QAction* action : menu->actions())
                QVERIFY2(action->objectName() != "languagesAction" && action->objectName() != "configurationAction"
                             && action->objectName() != "sourceLanguageAction",
                         qPrintable(action->text()));
        }

        QStringList tools;
        // Separators and embedded widgets have an empty action text and are passed over, so the
        // list below holds the commands alone and does not fix their grouping.
        for (QAction* action : window.projectToolBar()->toolBar()->actions()) {
            if (!action->text().isEmpty())
                tools << action->text();
        }
        QCOMPARE(
            tools,
            QStringList({"&Open project...", "&Save project", "Add &ID...", "&Remove IDs", "Set Filter...",
                         "&Pre-Translate...", "Verilux...", "&Languages...", "&Configuration", "Show source references",
                         "Import...", "Export...", "Tutorials...", "Send feedback ..."}));
        const QAction* add = window.findProjectAction(QStringLiteral("addIdsFromSourceAction"));
        // QKeySequence compares the keys and not the spelling, so the order in which the modifiers
        // are written here does not matter.
        QCOMPARE(add->shortcut(), QKeySequence(QStringLiteral("Alt+Ctrl+N")));
        QCOMPARE(window.findProjectAction(QStringLiteral("setFilterAction"))->shortcut(),
                 QKeySequence(QStringLiteral("Shift+Ctrl+D")));
    }

    // A second project gets undo and redo of its own stack.
    void undoRedoFollowTheProject()
    {
        MainWindow window;
        // Taken while the window still has the empty project it starts with, to compare with the
        // action after the project has been replaced.
        QAction* firstUndo = window.undoAction();
        showEditorWith(window, QStringLiteral("generic-json"));
        QVERIFY(window.undoAction() != firstUndo);
        // The menu must hold the new action in the old place; an entry left over from the first
        // project would act on the wrong undo stack.
        QCOMPARE(window.projectEditMenu()->actions().at(0), window.undoAction());
        PropertyBool* saveEmpty = window.currentProject()->editorConfiguration()->saveEmptyTranslationsProperty();
        // Setting the opposite of the present value makes sure that there is a change, and so an
        // undo step, whatever the default is.
        saveEmpty->setValue(!saveEmpty->value(), QStringLiteral("change save empty translations"));
        QVERIFY(window.undoAction()->isEnabled());
        // The copy-ID shortcuts are made anew, not added to.
        int copyShortcuts = 0;
        // The window has had two projects by now, the empty one and the new one. Shortcuts added
        // for the second without removing the first would give 2 here, and Qt triggers neither of
        // two equal shortcuts.
        for (const QShortcut* shortcut : window.findChildren<QShortcut*>())
            copyShortcuts += shortcut->key() == QKeySequence(QStringLiteral("Ctrl+Alt+1")) ? 1 : 0;
        QCOMPARE(copyShortcuts, 1);
    }

    // Delete removes IDs only while the focus is in the sidebar; in a text edit it edits.
    void deleteKeyOnlyInSidebar()
    {
        MainWindow window;
        QVERIFY(window.loadDocument(demoCopy(QStringLiteral("keys"))));
        // A plain child widget has no handling of the Delete key of its own, so what happens below
        // comes from the window's command for the sidebar. Both extra widgets are made before
        // show(), because children added to a visible parent stay hidden until they are shown
        // themselves; their parents own and delete them.
        auto* inSidebar = new QWidget(window.conceptSidebar());
        inSidebar->setFocusPolicy(Qt::StrongFocus);
        auto* edit = new QTextEdit(window.translationEditor());
        edit->setPlainText(QStringLiteral("abc"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Collects the nodes anew on each call, so it gives the count at that moment.
        const auto idCount = [&] { return collectConceptNodes(window.currentProject()->folderNode()).size(); };
        const qsizetype before = idCount();
        window.controller()->selectionModel()->setSelection(
            {collectConceptNodes(window.currentProject()->folderNode()).first()});
        QVERIFY(window.findProjectAction(QStringLiteral("removeIdsAction"))->isEnabled());

        // An ID is selected and its remove action is enabled, so the focus is what decides. In the
        // text edit Delete turns "abc" into "bc" and the number of IDs stays the same.
        edit->setFocus();
        edit->moveCursor(QTextCursor::Start);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->toPlainText(), QStringLiteral("bc"));
        QCOMPARE(idCount(), before);

        inSidebar->setFocus();
        QTest::keyClick(inSidebar, Qt::Key_Delete);
        QCOMPARE(idCount(), before - 1);
    }

    // Angular's IDs come from the source code: Edit's "Remove unused IDs..." is off there, and
    // the tree's own entry for it (shown on an ID without source text) says why and removes
    // nothing. A project whose IDs the user edits keeps the command.
    void removingUnusedIdsFollowsTheFramework()
    {
        MainWindow window;
        QVERIFY(window.loadDocument(demoCopy(QStringLiteral("unused"))));
        // The same action object is asked again after the second project is loaded, so this also
        // checks that the window updates its state on a change of document.
        QAction* removeUnused = window.findProjectAction(QStringLiteral("removeUnusedIdsAction"));
        QVERIFY(removeUnused->isEnabled());

        const QString angular = copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/ng-xliff"),
                                           m_dir.filePath(QStringLiteral("angular")));
        QVERIFY(window.loadDocument(QDir(angular).filePath(QStringLiteral("project.lexon"))));
        QCOMPARE(window.currentProject()->frameworkInfo()->name(), QStringLiteral("ng-xliff"));
        QVERIFY(!removeUnused->isEnabled());
        // Looked up before and after the command by its path, the package "main" and then the ID,
        // so that the later check cannot pass because the node was never there.
        QVERIFY(window.currentProject()->findNode({"main", "spacer"}));

        ScriptedDialogAnswerer answers;
        // A Yes is ready in case the command asks for confirmation. The removal must be refused
        // for the framework's sake and not because a question went unanswered; one message in all
        // shows that no question came up.
        answers.queueButton(QMessageBox::Yes);
        window.projectUiActions()->removeUnusedConcepts();
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages().first().startsWith(QStringLiteral("Failed to remove unused IDs\n")),
                 qPrintable(answers.messages().first()));
        QVERIFY(answers.messages().first().contains(QStringLiteral("come from its source code")));
        QVERIFY(window.currentProject()->findNode({"main", "spacer"}));
        // The refusal must not leave a step behind that would make the untouched project look
        // edited.
        QVERIFY(!window.controller()->isModified());
    }

    // One key, one command: no two shortcuts of one window answer the same key where both
    // could be triggered, or Qt gives the key to neither.
    void shortcutsAreUniquePerWindow()
    {
        MainWindow window;
        QVERIFY(window.loadDocument(demoCopy(QStringLiteral("shortcuts"))));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Menus made on request, such as the sidebar's filter menu, count too.
        QMenu* filterMenu = window.conceptSidebar()->createFilterMenu();
        QMap<QString, QStringList> owners; // key → the actions and shortcuts that answer it in the window
        for (QAction* action : window.findChildren<QAction*>()) {
            // Actions limited to a widget answer their key just while the focus is there, so they
            // may share it with a command of the window and are left out.
            if (action->shortcutContext() != Qt::WindowShortcut && action->shortcutContext() != Qt::ApplicationShortcut)
                continue;
            // An action can have several shortcuts, and each counts as one owner of its key. The
            // text form of the sequence serves as the map's key, so equal sequences meet in one
            // entry.
            for (const QKeySequence& key : action->shortcuts())
                owners[key.toString()] << action->text();
        }
        for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
            if (shortcut->context() == Qt::WindowShortcut || shortcut->context() == Qt::ApplicationShortcut)
                owners[shortcut->key().toString()]
                    << QStringLiteral("QShortcut of ") + shortcut->parent()->objectName();
        }
        // On failure the message names the key and those that claim it, for example two menu texts
        // separated by a comma.
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.key() + QStringLiteral(": ") + it.value().join(", ")));

        // Ctrl+D reaches the ID filter, also while the filter menu exists.
        window.controller()->selectionModel()->setSelection(
            {collectConceptNodes(window.currentProject()->folderNode()).first()});
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        // The filter may come up after the key event has been handled, so the check is repeated
        // until it holds or the time runs out. The first part guards against a filter widget that
        // has not been made yet.
        QTRY_VERIFY(window.conceptSidebar()->quickFilter() && window.conceptSidebar()->quickFilter()->isVisible());
        // Deleted last, since the key press above has to be tried while the menu's actions exist.
        // Deleting a QObject takes it off its parent's list, so the window does not delete it a
        // second time.
        delete filterMenu;
    }

    // Refused machine translations: the action, the panel and the setting all say hidden.
    void machineTranslationsNeedAgreement()
    {
        // Set before the window is made, so that the test does not depend on what an earlier run
        // or test left in the settings.
        GlobalSettings().setTranslationSuggestionsAgreementAccepted(false);
        MainWindow window;
        QVERIFY(window.loadDocument(demoCopy(QStringLiteral("agreement"))));
        window.show();
        QAction* action = window.findProjectAction(QStringLiteral("showMachineTranslationsAction"));
        // The check is set here and must be taken back while the call is running, since the
        // action, the panel and the setting are asked right after it.
        action->setChecked(true);
        QVERIFY(!action->isChecked());
        QVERIFY(!window.machineTranslationWidget()->isVisible());
        QVERIFY(!GlobalSettings().translationSuggestionsVisible());

        GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
        action->setChecked(true);
        QVERIFY(window.machineTranslationWidget()->isVisible());
        QVERIFY(GlobalSettings().translationSuggestionsVisible());
    }

    void hidingSourceReferences()
    {
        MainWindow window;
        showEditorWith(window, QStringLiteral("generic-json"));
        window.show();
        QAction* action = window.findProjectAction(QStringLiteral("showSourceReferencesAction"));
        action->setChecked(true);
        QVERIFY(window.xrefView()->isVisible());
        // Signals are public, so the test can send the view's own request to be hidden. The
        // action, the panel and the stored setting must follow together, as they would after
        // unchecking the action.
        emit window.xrefView()->hideViewClicked();
        QVERIFY(!action->isChecked());
        QVERIFY(!window.xrefView()->isVisible());
        QVERIFY(!GlobalSettings().sourceCodeReferencesVisible());
    }

    // Every Save sends its event first, with what the project looks like.
    void saveEvent()
    {
        QList<QPair<QString, QJsonObject>> events;
        MainWindow window;
        const QString path = demoCopy(QStringLiteral("event"));
        QVERIFY(window.loadDocument(path));
        // With a document path the save goes straight to that file and opens no file dialog.
        window.setDocumentPath(path);
        connect(Metrics::instance(), &Metrics::threadSafeSubmit, this,
                [&events](const QString& event, const QJsonObject& properties) {
                    // The prefix is chosen to match both events of a save, "lx save project" and
                    // "lx saved project"; other events are dropped, so that they do not upset the
                    // comparison of names.
                    if (event.startsWith(QLatin1String("lx save")))
                        events.append({event, properties});
                });
        ScriptedDialogAnswerer answers;
        window.save();
        // The lambda refers to the local list, while its context object, the test itself, lives
        // on. Without disconnecting, a save in a later test would append to a list that no longer
        // exists.
        disconnect(Metrics::instance(), &Metrics::threadSafeSubmit, this, nullptr);
        QStringList names;
        for (const auto& event : events)
            names << event.first;
        QCOMPARE(names, QStringList({"lx save project", "lx saved project"}));
        const QJsonObject save = events.first().second;
        // The version goes out as a JSON number, the counts further down as strings. toString() on
        // a number gives an empty string, so the kind of value is checked along with its content.
        QCOMPARE(save.value(QStringLiteral("version number")).toInt(), 50700);
        QCOMPARE(save.value(QStringLiteral("framework")).toString(), QStringLiteral("generic-json"));
        QCOMPARE(save.value(QStringLiteral("detected framework")).toString(), QStringLiteral("skipped"));
        QCOMPARE(save.value(QStringLiteral("num packages")).toString(), QStringLiteral("1"));
        QCOMPARE(save.value(QStringLiteral("num custom languages")).toString(), QStringLiteral("0"));
        QCOMPARE(save.value(QStringLiteral("source language")).toString(), QStringLiteral("en-US"));
        QCOMPARE(save.value(QStringLiteral("xref view")).toString(), QStringLiteral("not visible"));
        QCOMPARE(save.value(QStringLiteral("id extraction")).toString(), QStringLiteral("disabled"));
        QCOMPARE(events.last().second.value(QStringLiteral("languages")).toString(), QStringLiteral("de-DE, en-US"));
    }

    // Missing translation file paths: the box, the languages dialog, nothing written,
    // no file dialog, no path recorded; the window stays modified.
    void saveWithMissingFilePaths()
    {
        MainWindow window;
        showEditorWith(window, QStringLiteral("generic-json"));
        QVERIFY(window.controller()->addPackage(QStringLiteral("main")));
        QVERIFY(window.controller()->addLanguage(QStringLiteral("de-DE")));
        // The precondition of the test: a package and a language exist, but no file is bound to
        // them.
        QVERIFY(window.controller()->hasTranslationUrlWithoutFile());
        GlobalSettings().setShowInfoOnSave(false);
        // Adds a record of the dialogs' class names and leaves the answers to the base class, so
        // the queue and the recorded messages work as usual.
        struct Recorder : ScriptedDialogAnswerer
        {
            QStringList classes;
            int answerDialog(QDialog& dialog) override
            {
                classes << QString::fromLatin1(dialog.metaObject()->className());
                return ScriptedDialogAnswerer::answerDialog(dialog);
            }
        };
        for (const bool saveAs : {false, true}) {
            // Made anew for each pass, so that the messages and classes of save() do not count
            // towards those of saveAs(). The project itself is kept: after a refused save it must
            // still be modified and without a path, and so ready for the second pass.
            Recorder answers;
            if (saveAs)
                window.saveAs();
            else
                window.save();
            QCOMPARE(answers.messages(),
                     QStringList({"Failed to save project!\nFile paths are not set for all languages, please set "
                                  "them and try again.\n"}));
            QCOMPARE(answers.classes, QStringList({"ConfigureLanguagesDialog"}));
            QVERIFY(answers.fileRequests().isEmpty());
            QVERIFY(window.documentPath().isEmpty());
            QVERIFY(window.isDocumentModified());
        }
    }

    // The information dialog comes before the first Save As while the setting is on;
    // cancelled, nothing is asked further; accepted, the setting goes off for good.
    void infoOnSave()
    {
        MainWindow window;
        showEditorWith(window, QStringLiteral("generic-json"));
        GlobalSettings().setShowInfoOnSave(true);
        {
            // The blocks end the life of one answerer before the next is made, so the second
            // starts with an empty queue and no recorded requests.
            ScriptedDialogAnswerer answers;
            answers.queueDialogResult(QDialog::Rejected);
            window.saveAs();
            QVERIFY(answers.fileRequests().isEmpty());
            QVERIFY(GlobalSettings().showInfoOnSave());
        }
        {
            ScriptedDialogAnswerer answers;
            answers.queueDialogResult(QDialog::Accepted);
            // The second Save As gets past the information dialog and is ended in the file dialog
            // by an answer without a file. The setting must be off even so, since it follows the
            // accepted dialog and not the finished save.
            answers.queueFiles({});
            window.saveAs();
            QCOMPARE(answers.fileRequests().size(), 1);
            QVERIFY(!GlobalSettings().showInfoOnSave());
        }
    }

    void saveWritesAndRecordsPath()
    {
        MainWindow window;
        const QString path = demoCopy(QStringLiteral("save"));
        QVERIFY(window.loadDocument(path));
        window.setDocumentPath(path);
        QVERIFY(window.controller()->addLanguage(QStringLiteral("fr-FR")));
        // The new language needs a path, or save() would stop with the message that
        // saveWithMissingFilePaths() expects. The path lies in the project's folder, next to the
        // files of the other languages.
        QVERIFY(
            window.controller()->setNewFile(QStringLiteral("main"), QStringLiteral("fr-FR"),
                                            QFileInfo(path).absolutePath() + QStringLiteral("/locales/fr-FR.json")));
        QVERIFY(window.isDocumentModified());
        ScriptedDialogAnswerer answers;
        window.save();
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(answers.fileRequests().isEmpty());
        QVERIFY(!window.isDocumentModified());
        // Read from disk and not from the model, to show that the binding made above has reached
        // the project file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("locales/fr-FR.json"));
    }

    // The title marks unsaved changes: an edit sets the mark, Save clears it, and so does
    // undoing back to the state last saved.
    void titleMarksUnsavedChanges()
    {
        MainWindow window;
        const QString path = demoCopy(QStringLiteral("modified"));
        QVERIFY(window.loadDocument(path));
        window.setDocumentPath(path);
        // In Qt "[*]" is the place in a title where the mark for unsaved changes goes, and
        // windowTitle() returns it as it was set. Whether the mark is shown has to be asked
        // separately, through isWindowModified().
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("demo.lexon[*]"));
        QVERIFY(!window.isWindowModified());

        // A set-up step marks the title; the undo history ends with it, so no undo clears the mark.
        QVERIFY(window.controller()->addLanguage(QStringLiteral("fr-FR")));
        QVERIFY(window.isWindowModified());
        QVERIFY(!window.undoAction()->isEnabled());
        // Triggering a disabled action does nothing, so the mark must still be there afterwards.
        window.undoAction()->trigger();
        QVERIFY(window.isWindowModified());
        QVERIFY(
            window.controller()->setNewFile(QStringLiteral("main"), QStringLiteral("fr-FR"),
                                            QFileInfo(path).absolutePath() + QStringLiteral("/locales/fr-FR.json")));
        {
            ScriptedDialogAnswerer answers;
            window.save();
            QVERIFY(answers.messages().isEmpty());
        }
        QVERIFY(!window.isWindowModified());

        // An edit sets the mark, undoing it back to the saved state clears it, a redo sets it.
        Translation* text = collectConceptNodes(window.currentProject()->folderNode())
                                .first()
                                ->findTranslation(QStringLiteral("fr-FR"), QString());
        QVERIFY(text);
        text->setText(QStringLiteral("Bonjour"), QStringLiteral("edit translation"));
        QVERIFY(window.isWindowModified());
        window.undoAction()->trigger();
        QVERIFY(!window.isWindowModified());
        window.redoAction()->trigger();
        QVERIFY(window.isWindowModified());
        window.undoAction()->trigger();
        QVERIFY(!window.isWindowModified());
        // One undo more than there are edits. The history holds nothing before the edit, so the
        // project must stay in its saved state and not slip past it.
        window.undoAction()->trigger();
        QVERIFY(!window.isWindowModified());
    }

    // A project whose folder of translation files was moved away opens behind one box that
    // lists every missing file, not one box per file.
    void movedFolderOpensBehindOneBox()
    {
        const QString path = demoCopy(QStringLiteral("moved"));
        // rename() works relative to this folder, so the translation files move while the project
        // file stays and still points to the old place.
        QDir folder = QFileInfo(path).absoluteDir();
        QVERIFY(folder.rename(QStringLiteral("locales"), QStringLiteral("elsewhere")));
        struct Recorder : ScriptedDialogAnswerer
        {
            // Collects the plain text of the text view in each dialog. A dialog without such a
            // view adds an empty string, so the count is that of the dialogs and a second box
            // cannot go unnoticed.
            QStringList texts;
            int answerDialog(QDialog& dialog) override
            {
                const auto* view = dialog.findChild<QTextBrowser*>();
                texts << (view ? view->toPlainText() : QString());
                return ScriptedDialogAnswerer::answerDialog(dialog);
            }
        } answers;
        MainWindow window;
        QVERIFY(window.loadDocument(path));
        QCOMPARE(answers.texts.size(), 1);
        const QString text = answers.texts.first();
        QVERIFY2(text.contains(QStringLiteral("2 translation files are missing: de-DE.json, en-US.json.")),
                 qPrintable(text));
        // The sentence above gives the names alone; here the full paths are looked for, in the
        // form with the platform's own separators, as a user would read them.
        for (const char* name : {"de-DE.json", "en-US.json"})
            QVERIFY2(text.contains(
                         QDir::toNativeSeparators(folder.filePath(QStringLiteral("locales/") + QLatin1String(name)))),
                     qPrintable(text));
    }

    // A save that could not write an edit names the file, writes the rest and opens no Save As;
    // the window stays marked, and closing it asks.
    void showingEveryIdIsNoEdit_data()
    {
        // One row for each file format: the fixture's folder and, relative to it, the German file
        // that the edit at the end of the test changes. Character literals are turned into the
        // QString values of the columns by Qt Test.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("germanFile");
        QTest::newRow("laravel") << "laravel"
                                 << "lang/de/messages.php";
        QTest::newRow("json") << "json"
                              << "de.json";
        QTest::newRow("rails-yaml") << "rails-yaml"
                                    << "config/locales/de.yml";
        QTest::newRow("properties") << "properties"
                                    << "messages_de.properties";
        QTest::newRow("arb") << "arb"
                             << "l10n/app_de.arb";
        QTest::newRow("xliff") << "xliff"
                               << "texts.de.xlf";
        QTest::newRow("resx") << "resx"
                              << "Resources.de.resx";
        QTest::newRow("gettext") << "gettext"
                                 << "de.po";
    }

    // Texts that hold CR LF, a lone CR or a line separator: clicking every node of the tree and
    // every row of the editor makes no undo step, and a save after an edit of another text
    // writes that edit alone.
    void showingEveryIdIsNoEdit()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, germanFile);
        const QString folder = copyFolder(QStringLiteral(LX_SOURCE_DIR "/tests/data/app/line-ends/") + fixture,
                                          m_dir.filePath(QStringLiteral("line-ends-") + fixture));
        const QString path = QDir(folder).filePath(QStringLiteral("project.lexon"));
        // Taken before the project is loaded, so that a file changed by merely opening the project
        // would also be found at the end.
        const QHash<QString, QByteArray> before = filesBelow(folder);
        MainWindow window;
        {
            // Takes the dialogs that loading may bring up, and is gone before the clicking starts.
            ScriptedDialogAnswerer answers;
            QVERIFY(window.loadDocument(path));
        }
        window.setDocumentPath(path);
        window.show();
        // Waits for an active window, not merely an exposed one, because the shortcut and the keys
        // typed below depend on the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ConceptSidebar* sidebar = window.conceptSidebar();
        // Some fixtures open with the list in front, so the key is pressed just in that case;
        // pressed with the tree in front it would be a needless second switch.
        if (sidebar->isListInFront())
            QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        ConceptTreeView* view = sidebar->treeView();
        QVERIFY(view->isVisible());
        // indexBelow() goes from one visible row to the next and skips the children of collapsed
        // ones, so the tree has to be open before the walk that collects the indexes.
        view->expandAll();
        QList<QModelIndex> indexes;
        for (QModelIndex index = view->model()->index(0, 0); index.isValid(); index = view->indexBelow(index))
            indexes << index;
        QVERIFY(indexes.size() >= 3);
        QModelIndex plain;
        for (const QModelIndex& index : indexes) {
            // visualRect() lies outside the viewport for a row that is scrolled away, and a click
            // at its centre would miss it.
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            // Remembers the row of the ID that is edited later. Model indexes hold as long as the
            // model's structure does not change, and clicking through the tree must not change it.
            if (index.data().toString() == u"plain")
                plain = index;
            if (fixture == u"laravel" && index.data().toString() == u"notice") {
                QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
                QVERIFY(window.grab().save(QStringLiteral(LX_BINARY_DIR "/screenshots/mainwindow-line-ends.png")));
            }
            // Into each row's text and out again.
            for (EditConceptTranslationsWidget* block : window.translationEditor()->blocks()) {
                for (EditSingleTranslationWidget* row : block->rows()) {
                    if (!row->textEdit()->isVisible())
                        continue;
                    // The click puts the cursor into the text and Ctrl+End moves it over the whole
                    // of it, past whatever line ends it holds. A widget that turns CR LF into LF
                    // must not take the difference for an edit when the focus leaves.
                    QTest::mouseClick(row->textEdit()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
                    QTest::keyClick(row->textEdit(), Qt::Key_End, Qt::ControlModifier);
                }
            }
            // Going back to the tree takes the focus from the last row, the moment at which an
            // editor may hand its text over to the project.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        }
        // The names of the undo steps without the selection changes, which this stack records too.
        // The clicks above make many of those, so the plain count of the stack would say nothing
        // about edits.
        const auto steps = [&window] {
            QStringList texts;
            const GUndoStack* stack = window.currentProject()->undoStack();
            for (int i = 0; i < stack->count(); ++i) {
                if (stack->text(i) != u"selection changed")
                    texts << stack->text(i);
            }
            return texts;
        };
        QCOMPARE(steps(), QStringList());
        QVERIFY(!window.isDocumentModified());

        // Fails here when a fixture lacks the ID, before an invalid index is used for a click.
        QVERIFY(plain.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(plain).center());
        // The rows are looked up after the click because they show the ID now selected; pointers
        // from the walk above may belong to rows that are gone.
        ResizingTextEdit* german = nullptr;
        for (EditConceptTranslationsWidget* block : window.translationEditor()->blocks()) {
            for (EditSingleTranslationWidget* row : block->rows()) {
                if (row->translation() && row->translation()->language() == u"de-DE")
                    german = row->textEdit();
            }
        }
        QVERIFY(german);
        QTest::mouseClick(german->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(german, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(german, QStringLiteral("er"));
        // The two typed letters have to make one step, and it must be the sole edit in the
        // history.
        QCOMPARE(steps(), QStringList{QStringLiteral("change translation")});
        {
            ScriptedDialogAnswerer answers;
            window.save();
        }
        QVERIFY(!window.isDocumentModified());
        // The expected state is the old one with a single replacement: "Schlicht" becomes
        // "Schlichter" in the German file. A CR or a line separator rewritten elsewhere in that
        // file or in another one breaks the comparison.
        QHash<QString, QByteArray> expected = before;
        expected[germanFile].replace("Schlicht", "Schlichter");
        QHash<QString, QByteArray> after = filesBelow(folder);
        // The project file may be written differently by a save, so it is taken out on both sides
        // and the comparison covers the translation files.
        after.remove(QStringLiteral("project.lexon"));
        expected.remove(QStringLiteral("project.lexon"));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
        // The loop goes through the expected files and would not notice an additional one; equal
        // counts rule that out.
        QCOMPARE(after.size(), expected.size());
    }

    // The German file is deleted before loading, so its edit has nowhere to go while the English
    // one can be written. The save has to report this once, write what it can, leave the missing
    // file missing, and keep the project modified so that the edit is not lost on closing.
    void saveThatCouldNotWriteAnEditKeepsItUnsaved()
    {
        const QString path = demoCopy(QStringLiteral("partial"));
        const QString german = QFileInfo(path).absoluteDir().filePath(QStringLiteral("locales/de-DE.json"));
        QVERIFY(QFile::remove(german));
        MainWindow window;
        {
            ScriptedDialogAnswerer answers;
            QVERIFY(window.loadDocument(path));
        }
        window.setDocumentPath(path);
        // findNode() gives a general tree node for the path of package, "app" and "title"; the
        // cast gives null when the node is missing or is not an ID.
        auto* id = dynamic_cast<ConceptNode*>(window.currentProject()->findNode({"main", "app", "title"}));
        QVERIFY(id);
        // Both languages are edited, so that one save contains a text that cannot be written and
        // one that can.
        id->findTranslation(QStringLiteral("de-DE"), QString())->setText(QStringLiteral("Titel"), QString());
        id->findTranslation(QStringLiteral("en-US"), QString())->setText(QStringLiteral("Title"), QString());
        {
            ScriptedDialogAnswerer answers;
            window.save();
            QCOMPARE(answers.fileRequests().size(), 0);
            QCOMPARE(answers.dialogTitles().size(), 1);
        }
        QVERIFY(!QFile::exists(german));
        QFile english(QFileInfo(path).absoluteDir().filePath(QStringLiteral("locales/en-US.json")));
        QVERIFY(english.open(QIODevice::ReadOnly));
        QVERIFY(english.readAll().contains("\"Title\""));
        QVERIFY(window.isDocumentModified());
        // The document's state is checked directly before; the mark in the title may follow a
        // little later, so it is waited for.
        QTRY_VERIFY(window.isWindowModified());
        ScriptedDialogAnswerer answers;
        // Cancel keeps the window open, which closeWindow() reports as false. The message proves
        // that the question came from unsaved changes.
        answers.queueButton(QMessageBox::Cancel);
        QVERIFY(!window.closeWindow());
        QCOMPARE(answers.messages(),
                 QStringList{QStringLiteral("The document has been modified.\nDo you want to save your changes?\n")});
    }

    // A project without a file is titled as the Window menu lists it, with the mark.
    void untitledProjectMarksUnsavedChanges()
    {
        MainWindow window;
        showEditorWith(window, QStringLiteral("generic-json"));
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("untitled document[*]"));
        QVERIFY(!window.isWindowModified());
        QVERIFY(window.controller()->addLanguage(QStringLiteral("de-DE")));
        QVERIFY(window.isWindowModified());
        // A second new project starts unmodified.
        showEditorWith(window, QStringLiteral("generic-json"));
        // The first project was left modified, so a mark carried over from it would show here.
        QVERIFY(!window.isWindowModified());
    }

    // The filter dialog learns whether the usage criterion can be offered; an accepted
    // filter reaches the sidebar, and only a non-empty one the history.
    void filterDialog_data()
    {
        // A row pairs a framework with the answer the dialog must have been given about the usage
        // criterion. The projects have no source folder set, so the second row expects that no
        // source code was found, while for gettext the criterion is not offered at all.
        QTest::addColumn<QString>("framework");
        QTest::addColumn<ConceptFilterDialog::UsageAvailability>("availability");
        QTest::newRow("gettext") << QStringLiteral("gettext") << ConceptFilterDialog::UsageNotOffered;
        QTest::newRow("no source root") << QStringLiteral("generic-json") << ConceptFilterDialog::NoSourceCodeFound;
    }

    void filterDialog()
    {
        QFETCH(QString, framework);
        QFETCH(ConceptFilterDialog::UsageAvailability, availability);
        // Clears the stored history, so that the expression entered below cannot already be in it
        // from an earlier run.
        GlobalSettings().remove(QStringLiteral("lastFilterExpressions"));
        const int historyBefore = int(GlobalSettings().lastFilterExpressions().size());
        MainWindow window;
        showEditorWith(window, framework);
        // The usage criterion counts as available while a scan runs; wait for its end.
        QTRY_VERIFY(window.controller()->xrefDatabase()->state() != Scanning);
        struct Answers : ScriptedDialogAnswerer
        {
            // The value -1 stands for a filter dialog that has not been seen yet.
            ConceptFilterDialog::UsageAvailability availability = ConceptFilterDialog::UsageAvailability(-1);
            bool sourceChanged = false;
            QString id;
            int answerDialog(QDialog& dialog) override
            {
                // Fills in the filter dialog and accepts it, noting first what the window had told
                // it. Other dialogs go to the base class, so an unexpected box is still answered.
                if (auto* filter = qobject_cast<ConceptFilterDialog*>(&dialog)) {
                    availability = filter->usageAvailability();
                    sourceChanged = filter->showSourceChanged();
                    filter->idEdit()->setText(id);
                    return QDialog::Accepted;
                }
                return ScriptedDialogAnswerer::answerDialog(dialog);
            }
        } answers;
        answers.id = QStringLiteral("title");
        window.filterConcepts();
        QCOMPARE(answers.availability, availability);
        // Whether the criterion for changed sources is shown depends on the framework: in these
        // rows it is on for gettext and off for generic-json.
        QCOMPARE(answers.sourceChanged, framework == QLatin1String("gettext"));
        QCOMPARE(window.conceptSidebar()->currentFilter().idSubstring, QStringLiteral("title"));
        QCOMPARE(GlobalSettings().lastFilterExpressions().size(), historyBefore + 1);

        // An empty ID leaves all criteria unset. The filter of the sidebar must be cleared by it,
        // and the history keeps the one entry made before.
        answers.id.clear();
        window.filterConcepts();
        QVERIFY(window.conceptSidebar()->currentFilter().isEmpty());
        QCOMPARE(GlobalSettings().lastFilterExpressions().size(), historyBefore + 1);
    }

    // After Add ID the cursor is in the new ID's source row, also in an XLIFF pair, whose
    // sources come from the files: what the user types next is the English text.
    void addIdPutsTheCursorInTheSourceRow()
    {
        const QDir folder(m_dir.filePath("addid"));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        for (const auto& [name, bytes] :
             {std::pair{"messages.de.xlf", xliffpair::german()}, std::pair{"messages.fr.xlf", xliffpair::french()}}) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        MainWindow window;
        showEditorWith(window, QStringLiteral("xliff"));
        ProjectController* controller = window.controller();
        // The languages and the files are given as two lists in the same order, the German file
        // with de-DE and the French one with fr-FR. English has no file of its own and becomes the
        // source language in the next step.
        QVERIFY(controller->addLanguageFiles(QStringLiteral("main"), {QStringLiteral("de-DE"), QStringLiteral("fr-FR")},
                                             {folder.filePath("messages.de.xlf"), folder.filePath("messages.fr.xlf")}));
        controller->changeSourceLanguage(QStringLiteral("en-US"), true);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ActingAnswerer answers;
        // Works in the dialog as a user would: the proposed path is deleted and another typed. The
        // cast to a reference throws if some other dialog comes up. The result depends on the OK
        // button, so a path the dialog does not accept ends as a cancel instead of slipping past
        // the check.
        answers.queueAct([](QDialog& d) {
            auto& dialog = dynamic_cast<AddConceptDialog&>(d);
            dialog.pathEdit()->selectAll();
            QTest::keyClick(dialog.pathEdit(), Qt::Key_Backspace);
            QTest::keyClicks(dialog.pathEdit(), QStringLiteral("app.fresh"));
            return dialog.okButton()->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        window.findProjectAction(QStringLiteral("addIdAction"))->trigger();
        QCOMPARE(answers.dialogsRun().size(), 1);
        // The new ID is found through the selection, which must hold it and nothing else.
        const QList<ConceptNode*> selected = controller->selectionModel()->selectedNodesInTreeOrder();
        QCOMPARE(selected.size(), 1);
        ConceptNode* created = selected.first();
        // The window is active again once the dialog has gone (offscreen nobody does it).
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(QApplication::focusWidget());
        // The text goes to whichever widget has the focus, without clicking first. That it arrives
        // in the English text, and that the German and French ones stay empty, is the proof that
        // the cursor was in the source row.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Fresh"));
        QCOMPARE(created->translationText(QString(), QStringLiteral("en-US")), QStringLiteral("Fresh"));
        QCOMPARE(created->translationText(QString(), QStringLiteral("de-DE")), QString());
        QCOMPARE(created->translationText(QString(), QStringLiteral("fr-FR")), QString());
    }

    void duplicateKeepsTheMetadata_data()
    {
        // The columns say which view is in front, whether the copy is made by the context menu or
        // the Edit menu, how the typing of the name ends (Enter or a click elsewhere), and whether
        // the copy first keeps its default name and is renamed later. The tag also names the row's
        // folder, so it must be unique.
        QTest::addColumn<bool>("treeInFront");
        QTest::addColumn<bool>("contextMenu");
        QTest::addColumn<bool>("enterEndsEditing");
        QTest::addColumn<bool>("renamedAfter");
        QTest::newRow("list, Edit menu, name typed, enter") << false << false << true << false;
        QTest::newRow("list, Edit menu, name typed, click elsewhere") << false << false << false << false;
        QTest::newRow("list, Edit menu, default name, renamed after") << false << false << true << true;
        QTest::newRow("list, context menu, name typed, enter") << false << true << true << false;
        QTest::newRow("tree, Edit menu, name typed, enter") << true << false << true << false;
        QTest::newRow("tree, Edit menu, name typed, click elsewhere") << true << false << false << false;
        QTest::newRow("tree, context menu, name typed, enter") << true << true << true << false;
        QTest::newRow("tree, context menu, default name, renamed after") << true << true << true << true;
    }

    // ARB shows its flat IDs in the list; View > Tree view (Ctrl+T) shows the tree instead.
    // A copy made in the view in front, by Edit > Duplicate or by the ID's context menu, gets
    // its name editor there with the keyboard's focus; named as the user types it (in that
    // editor, or by a later rename) it is saved with the original's "@key" block under its own
    // name, the placeholders' type and format in the original's order.
    void duplicateKeepsTheMetadata()
    {
        QFETCH(bool, treeInFront);
        QFETCH(bool, contextMenu);
        QFETCH(bool, enterEndsEditing);
        QFETCH(bool, renamedAfter);
        const QString folder = copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/app/arb-duplicate"),
                                          m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())));
        MainWindow window;
        const QString projectPath = QDir(folder).filePath(QStringLiteral("project.lexon"));
        QVERIFY(window.loadDocument(projectPath));
        window.setDocumentPath(projectPath);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ConceptSidebar* sidebar = window.conceptSidebar();
        QVERIFY(sidebar->isListInFront());
        TreeNode* original = window.currentProject()->findNode({"main", "itemCount"});
        QVERIFY(original);
        if (treeInFront) {
            QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
            QVERIFY(!sidebar->isListInFront());
        }
        ConceptTreeView* view = treeInFront ? sidebar->treeView() : sidebar->listView();
        QVERIFY(view->isVisible());
        // Computed after the switch of views, since the same ID lies at different places in the
        // list and in the tree.
        const QPoint point = view->visualRect(view->indexOfNode(original)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(window.controller()->selectionModel()->selectedNodes(), QList<TreeNode*>{original});

        if (contextMenu)
            QVERIFY(chooseInContextMenu(view, point, QStringLiteral("Duplicate")));
        else
            QVERIFY(chooseInMenuBar(window, QStringLiteral("projectEditMenu"), QStringLiteral("Duplicate")));
        QLineEdit* editor = openNameEditor(view);
        QVERIFY(editor);
        // True for the first row of the table alone, so one picture is saved and not one for each
        // row.
        if (!treeInFront && !contextMenu && enterEndsEditing && !renamedAfter) {
            // The picture of the copy's name editor in the list.
            QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
            QVERIFY(window.grab().save(QStringLiteral(LX_BINARY_DIR "/screenshots/mainwindow-duplicate-name.png")));
        }
        // Accepts the proposed name first and lets pending events close that editor. The copy is
        // then the selected node; value(0) gives null for an empty selection, which the check
        // below turns into a failure. A click and F2 open the name editor a second time, and from
        // there on all rows share the same steps.
        if (renamedAfter) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            TreeNode* copy = window.controller()->selectionModel()->selectedNodes().value(0);
            QVERIFY(copy && copy != original);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->indexOfNode(copy)).center());
            QTest::keyClick(view, Qt::Key_F2);
            editor = openNameEditor(view);
            QVERIFY(editor);
        }
        // The editor opens with its name selected: what the user types replaces it.
        QVERIFY(editor->hasSelectedText());
        // The whole name has to be selected. With a part of it selected, typing would leave the
        // rest and give something other than "itemTotal".
        QCOMPARE(editor->selectedText(), editor->text());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("itemTotal"));
        QCOMPARE(editor->text(), QStringLiteral("itemTotal"));
        if (enterEndsEditing)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
        // The name may be taken over after the event that ends the editing, so the node is waited
        // for under its new path.
        QTRY_VERIFY(window.currentProject()->findNode({"main", "itemTotal"}));

        ScriptedDialogAnswerer answers;
        window.save();
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(!window.isDocumentModified());
        QFile saved(QDir(folder).filePath(QStringLiteral("l10n/app_en.arb")));
        QFile expected(QStringLiteral(LX_TEST_DATA_DIR "/app/arb-duplicate-expected/app_en.arb"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        // Compared as text, so that a failure prints the differing content in readable form. The
        // expected file fixes the place of the copy and the order of the entries in its metadata
        // block.
        QCOMPARE(QString::fromUtf8(saved.readAll()), QString::fromUtf8(expected.readAll()));
        // The other file holds no metadata, and the copy brings it none.
        QFile german(QDir(folder).filePath(QStringLiteral("l10n/app_de.arb")));
        QVERIFY(german.open(QIODevice::ReadOnly));
        // The copy stands directly after its original with the same German text, and there is no
        // "@itemTotal" block, because the original has none in this file.
        QCOMPARE(QString::fromUtf8(german.readAll()),
                 QStringLiteral("{\n"
                                "  \"@@locale\": \"de\",\n"
                                "  \"appTitle\": \"Laden\",\n"
                                "  \"itemCount\": \"{count} Artikel am {day}\",\n"
                                "  \"itemTotal\": \"{count} Artikel am {day}\",\n"
                                "  \"menuQuit\": \"Beenden\"\n"
                                "}\n"));
    }

    void clipboardGoesToFocusWidgetOnly()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window has no project and is still on its start page, while this text edit sits in
        // the translation editor. Selecting its text and asking for the focus must not be enough
        // for the window's cut() to reach it, so the text has to remain.
        auto* edit = new QTextEdit(window.translationEditor());
        edit->setPlainText(QStringLiteral("keep"));
        edit->selectAll();
        edit->show();
        edit->setFocus();
        window.cut();
        QCOMPARE(edit->toPlainText(), QStringLiteral("keep"));
    }
};

// Written out in place of QTEST_MAIN because the tests need the program's own application class.
// The application is made before the test object and so outlives it, along with the answerer and
// temporary directory the test owns. The exit code is that of qExec(), which is not 0 when a test
// fails.
int main(int argc, char** argv)
{
    LexonEditApplication app(argc, argv);
    initFrameworkResources();
    tst_MainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
