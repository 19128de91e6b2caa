/*
 * Walks the new-project wizard from its start page to the project info page and checks which
 * project comes out of buttons, dropped files, recent files and the example. The wizard's signals
 * and the recorded commands write to one shared log, so a single comparison covers both what
 * happened and in which order: the project first, then its files, then done. Tests either replace
 * the framework detection by a fixed answer or let the real one look at files written to the
 * temporary directory. That directory is shared by the tests, while the wizard, controller and log
 * start anew for each one.
 */
#include "core/datadirectory.h"
#include "core/metrics.h"
#include "model/project.h"
#include "project/projectcontroller.h"
#include "properties/propertystring.h"
#include "setup/frameworkbutton.h"
#include "setup/frameworkrefinementpage.h"
#include "setup/newprojectpage.h"
#include "setup/projectinfopage.h"
#include "setup/projectwizard.h"
#include "setup/reactrefinementpage.h"
#include "model/treefixture.h"
#include "support/foldercopy.h"
#include "support/actinganswerer.h"
#include "support/recordingreporter.h"
#include "support/settingssandbox.h"
#include "support/widgettesting.h"
#include "support/windowtests.h"
#include "views/iprojectuiactions.h"
#include "widgets/dialoganswerer.h"
#include "widgets/grecentfileprovider.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

/// The project commands as the wizard reaches them: records dropped files in the shared log.
class RecordingActions : public IProjectUiActions
{
public:
    // Keeps the pointer without owning the list, so the list has to outlive this object.
    explicit RecordingActions(QStringList* log)
        : m_log(log)
    {
    }
    // This command and those below do nothing or return false: the interface demands them, but the
    // tests look just at the dropped files.
    void renameItem(TreeNode*, const QString&) override { }
    bool addConcept(FolderNode*) override { return false; }
    bool moveSelectedConcepts(bool) override { return false; }
    void removeSelectedIds() override { }
    void removeUnusedConcepts() override { }
    void languageFilesDropped(const QStringList& paths) override
    {
        // Joins the paths with "|" into one entry, for example "files a.json|b.json", so one call
        // is one log line however many files it brings.
        m_log->append(QStringLiteral("files ") + paths.join(QLatin1Char('|')));
    }
    void configureLanguages(bool) override { }

private:
    // Points to the list in the test class that the wizard's signals also write to. Sharing it is
    // what makes the order of calls and signals visible.
    QStringList* m_log;
};

/// The usage events sent while it lives, as "name property=value".
class Events : public QObject
{
public:
    // Filled in the order of sending. The tests read the first entry with value(0), which gives an
    // empty string if nothing was sent.
    QStringList lines;
    Events()
    {
        // Passing this as the context ends the connection when the object is destroyed, so an
        // event sent later does not reach a dead list.
        connect(Metrics::instance(), &Metrics::threadSafeSubmit, this,
                [this](const QString& event, const QJsonObject& properties) {
                    if (event.isEmpty())
                        return;
                    QString line = event;
                    // QJsonObject iterates in the order of its keys, so an event with several
                    // properties gives the same line each time. A value that is not a string would
                    // appear as empty text.
                    for (auto it = properties.begin(); it != properties.end(); ++it)
                        line += QLatin1Char(' ') + it.key() + QLatin1Char('=') + it.value().toString();
                    lines << line;
                });
    }
};

/// Answers like its base after saving a picture of each message box as it would be seen.
class PictureTakingAnswerer : public ScriptedDialogAnswerer
{
public:
    // The name is that of the picture. Further boxes would be saved under the same name.
    explicit PictureTakingAnswerer(const QString& name)
        : m_name(name)
    {
    }
    // Shows the box without blocking, since it has to be painted before a picture can be taken,
    // then lets the base class record and answer it, and hides it again.
    void answerMessageBox(QMessageBox& box) override
    {
        box.show();
        // If the window does not appear in time the picture is skipped and m_saved keeps its
        // value, but the box is still answered, so the code that waits for an answer goes on.
        if (QTest::qWaitForWindowExposed(&box))
            m_saved = saveScreenshot(box, m_name);
        ScriptedDialogAnswerer::answerMessageBox(box);
        box.hide();
    }
    bool saved() const { return m_saved; }

private:
    QString m_name;
    // Stays false until a picture has been written, so a test can tell that a box was shown and
    // saved.
    bool m_saved = false;
};

// Compares the whole text, line breaks included: "gettext\nPO files" is found, "gettext" is not.
// Gives the first match among the descendants at any depth, or null if there is none.
QToolButton* buttonWithText(QWidget* parent, const QString& text)
{
    for (QToolButton* button : parent->findChildren<QToolButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// A failed check returns from this helper only: the test is marked as failed, but its function
// carries on. The widget stays visible with its new size afterwards.
void saveShot(QWidget* widget, const QString& name)
{
    widget->resize(1024, 700);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QVERIFY(saveScreenshot(*widget, name));
}

} // namespace

// The order of the members matters, as they are destroyed from last to first: the wizard goes
// before the actions, log and controller that it or its connections use.
class tst_ProjectWizard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SettingsSandbox> m_settings;
    // Collects errors instead of showing them. It has to outlive the controller, which holds a raw
    // pointer to it.
    std::unique_ptr<RecordingErrorReporter> m_reporter;
    std::unique_ptr<ProjectController> m_controller;
    // Answers the message boxes and keeps their texts, so a test can check what the user would
    // have been told.
    std::unique_ptr<ScriptedDialogAnswerer> m_answers;
    // Cleared between tests but not replaced, because m_actions keeps its address.
    QStringList m_log;
    std::unique_ptr<RecordingActions> m_actions;
    std::unique_ptr<ProjectWizard> m_wizard;

    /// A wizard at its start; the log records newProject, the files and done in order.
    void makeWizard()
    {
        // The wizard gets raw pointers to the controller and the actions and owns neither, so both
        // have to be made first.
        m_wizard = std::make_unique<ProjectWizard>(nullptr, m_controller.get(), m_actions.get());
        // The wizard itself is the context object, so this connection ends with it. A null project
        // is logged with an empty framework name instead of being dereferenced.
        connect(m_wizard.get(), &ProjectWizard::newProject, m_wizard.get(), [this](QSharedPointer<Project> project) {
            m_log.append(QStringLiteral("project ") + (project ? project->frameworkProperty()->value() : QString()));
        });
        // The flag is written as a number: "done 1" means that the project is empty, "done 0" that
        // it came with files or was loaded.
        connect(m_wizard.get(), &ProjectWizard::done, m_wizard.get(),
                [this](bool empty) { m_log.append(QStringLiteral("done %1").arg(empty)); });
        // A newly made wizard has no history and is not at its start; this call enters the start
        // page.
        m_wizard->restart();
    }

    // Asks for the page by name each time. The cast gives null if the page is of another type.
    NewProjectPage* startPage() const
    {
        return qobject_cast<NewProjectPage*>(m_wizard->page(QStringLiteral("NewProject")));
    }

    // Replaces the detection by a fixed answer that counts as settled, whatever the paths are. The
    // dropped files then do not need to exist.
    void setDetection(const QStringList& frameworks)
    {
        // The list is captured by value, since the page keeps the function after this helper has
        // returned.
        startPage()->setFrameworkDetection([frameworks](const QStringList&) {
            return NewProjectPage::Detection{frameworks, true};
        });
    }

    /// Drops the paths on the start page as the desktop does; the page acts on them later.
    void dropOnStartPage(const QStringList& paths) { QVERIFY(dropFiles(startPage(), paths, QPoint(5, 5))); }

    // Opens a copy of the example in the temporary directory, so nothing is written to the source
    // tree, and returns the path of the project file in it.
    QString demoCopy()
    {
        const QString folder =
            copyFolder(QStringLiteral(LX_SOURCE_DIR "/examples/demo"), m_dir.filePath(QStringLiteral("demo")));
        return QDir(folder).filePath(QStringLiteral("demo.lexon"));
    }

private slots:
    void initTestCase()
    {
        initWindowTests();
        QVERIFY(m_dir.isValid());
    }

    // Runs before every test and every data row. The log is emptied before the wizard is made, so
    // that its first entry comes from the test.
    void init()
    {
        m_settings = std::make_unique<SettingsSandbox>();
        // The provider is one object for the whole process, so it may still hold entries of an
        // earlier test. They would change the start page, which offers the example only when there
        // are no recent projects.
        GRecentFileProvider::instance()->clearRecentFiles();
        m_reporter = std::make_unique<RecordingErrorReporter>();
        m_controller = std::make_unique<ProjectController>(m_reporter.get());
        m_answers = std::make_unique<ScriptedDialogAnswerer>();
        m_log.clear();
        m_actions = std::make_unique<RecordingActions>(&m_log);
        makeWizard();
    }

    // The wizard goes first, because it holds raw pointers to the controller and the actions. The
    // actions and the reporter remain until init() replaces them, when nothing uses them any more.
    void cleanup()
    {
        m_wizard.reset();
        m_controller.reset();
        m_answers.reset();
        m_settings.reset();
    }

    // Framework buttons

    void buttonTables()
    {
        const auto& buttons = FrameworkButton::frameworkButtonTable();
        const auto& groups = FrameworkButton::frameworkGroupTable();
        // The sizes are fixed on purpose: adding a framework or a group to the tables means
        // changing these numbers as well.
        QCOMPARE(buttons.size(), 22);
        QCOMPARE(groups.size(), 4);
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            // The variants of a group start at index 2, so the first two fields are skipped. Each
            // variant must be a key of the button table, with a third field that is not empty.
            for (const QString& variant : it.value().mid(2)) {
                QVERIFY2(buttons.contains(variant), qPrintable(variant));
                QVERIFY(!buttons.value(variant).at(2).isEmpty());
            }
        }
        // The second field is the path of the icon. A mistyped path would otherwise just give a
        // button without a picture.
        for (const QStringList& entry : buttons)
            QVERIFY2(QFile::exists(entry.at(1)), qPrintable(entry.at(1)));
        // The same icon stands for a family.
        QCOMPARE(buttons.value(QStringLiteral("laravel")).at(1), buttons.value(QStringLiteral("laravel-json")).at(1));
        QCOMPARE(buttons.value(QStringLiteral("react-json")).at(1),
                 buttons.value(QStringLiteral("react-refinement")).at(1));
    }

    // Texts and ids belong together by position: in the group of properties files the second
    // variant reads "UTF-8" and has to report "prop-files-utf8".
    void groupUnfoldsVariants_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("angular") << QStringLiteral("angular-group")
                                 << QStringList{"ngx-translate", "XLIFF", "Transloco"}
                                 << QStringList{"ngx-translate", "ng-xliff", "angular-transloco"};
        QTest::newRow("properties") << QStringLiteral("prop-group") << QStringList{"Latin-1 (Java)", "UTF-8"}
                                    << QStringList{"prop-files", "prop-files-utf8"};
        QTest::newRow("ember") << QStringLiteral("ember-group") << QStringList{"yaml files", "json files"}
                               << QStringList{"ember-yaml", "ember-json"};
    }

    void groupUnfoldsVariants()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, ids);
        QWidget window;
        auto* button = new FrameworkButton(&window, group);
        // The window is shown because the test sends mouse events and waits for the variants to
        // become visible.
        window.show();
        // Created before the first click, so an unwanted signal from the group button would be
        // recorded too.
        QSignalSpy selected(button, &FrameworkButton::frameworkSelected);
        // A maximum height of 0 is the folded state: the variants exist but take no space.
        QCOMPARE(button->variantContainer()->maximumHeight(), 0);
        QTest::mouseClick(button->mainButton(), Qt::LeftButton);
        // Clicking the group only unfolds it. A framework is selected by a variant, not by the
        // group.
        QVERIFY(selected.isEmpty());
        // The height may change over time, so the check is repeated until it holds.
        QTRY_VERIFY(button->variantContainer()->maximumHeight() > 0);
        const QList<QToolButton*> variants = button->variantContainer()->findChildren<QToolButton*>();
        QCOMPARE(variants.size(), texts.size());
        for (int i = 0; i < variants.size(); ++i) {
            QCOMPARE(variants.at(i)->text(), texts.at(i));
            QVERIFY(variants.at(i)->minimumWidth() >= 110);
        }
        // Waits for the last variant to be laid out, as a mouse click sent to a button that is
        // hidden or has no height would not work as a user's click does.
        QTRY_VERIFY(variants.last()->isVisible() && variants.last()->height() > 0);
        for (int i = 0; i < variants.size(); ++i)
            QTest::mouseClick(variants.at(i), Qt::LeftButton);
        // One signal for each click, in the order of the clicks, which the comparison by index
        // below depends on.
        QCOMPARE(selected.size(), ids.size());
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(selected.at(i).first().toString(), ids.at(i));
        // Folding back emits nothing and ends at height 0.
        QTest::mouseClick(button->mainButton(), Qt::LeftButton);
        QTRY_COMPARE(button->variantContainer()->maximumHeight(), 0);
        QCOMPARE(selected.size(), ids.size());
    }

    // Covers ids with an entry in the table and one without. The last column tells whether an icon
    // is expected.
    void plainButtons_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("icon");
        QTest::newRow("react") << QStringLiteral("react-refinement") << QStringLiteral("React") << true;
        QTest::newRow("gettext") << QStringLiteral("gettext") << QStringLiteral("gettext\nPO files") << true;
        // A variant of the start page is a plain button of its own on the refinement page.
        QTest::newRow("variant") << QStringLiteral("laravel-json") << QStringLiteral("Laravel\n(json files)") << true;
        // An id that is not in the table still gives a button: it shows the id itself as its text,
        // has no icon and reports the id when clicked.
        QTest::newRow("unknown id") << QStringLiteral("no-such-framework") << QStringLiteral("no-such-framework")
                                    << false;
    }

    void plainButtons()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(bool, icon);
        FrameworkButton button(nullptr, id);
        QCOMPARE(button.mainButton()->text(), text);
        QCOMPARE(button.mainButton()->icon().isNull(), !icon);
        QCOMPARE(button.mainButton()->size(), QSize(110, 100));
        // Only groups have a container for variants. For a plain button the pointer is null, so
        // callers have to check it before use.
        QVERIFY(!button.variantContainer());
        QSignalSpy selected(&button, &FrameworkButton::frameworkSelected);
        // click() works on the button object and needs no visible window, unlike the simulated
        // mouse of the test for groups.
        button.mainButton()->click();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toString(), id);
    }

    // The wizard's navigation

    void unknownPageIsIgnored()
    {
        QCOMPARE(m_wizard->history(), QStringList{"NewProject"});
        QVERIFY(m_wizard->isAtStart());
        // A name that matches no page must leave both the history and the visible page alone.
        // Adding it to the history would make the next Back step lead nowhere.
        m_wizard->nextPage(QStringLiteral("NoSuchPage"));
        QCOMPARE(m_wizard->history(), QStringList{"NewProject"});
        QCOMPARE(m_wizard->currentWidget(), startPage());
        QVERIFY(m_wizard->isAtStart());
    }

    void previousPageNeedsTwoEntries()
    {
        // Uses a wizard of its own, because makeWizard() has already restarted the other one and
        // the empty history could not be tested there.
        ProjectWizard fresh(nullptr, m_controller.get(), m_actions.get());
        QVERIFY(!fresh.isAtStart());
        fresh.previousPage();
        QVERIFY(fresh.history().isEmpty());
        fresh.restart();
        // With one entry there is no earlier page to go to, so the entry stays. If it were
        // removed, the history would be empty while a page is shown.
        fresh.previousPage();
        QCOMPARE(fresh.history(), QStringList{"NewProject"});
        // restart() adds an entry and does not clear the history: it grows from one to two, and
        // the Back step that follows takes it down to one again.
        fresh.restart();
        QCOMPARE(fresh.history(), (QStringList{"NewProject", "NewProject"}));
        fresh.previousPage();
        QCOMPARE(fresh.history(), QStringList{"NewProject"});
        QCOMPARE(fresh.currentWidget(), fresh.page(QStringLiteral("NewProject")));
    }

    void refinementAndBack()
    {
        // Three possible frameworks, not all of them for React, lead to the page where the user
        // chooses one.
        setDetection({QStringLiteral("i18next"), QStringLiteral("react-json"), QStringLiteral("vue-json")});
        const QStringList files{m_dir.filePath(QStringLiteral("a.json")), m_dir.filePath(QStringLiteral("b.json"))};
        // Calls the page directly and not through a drop event, so the result is there when the
        // call returns and needs no waiting.
        startPage()->dropFiles(files);
        QCOMPARE(m_wizard->history(), (QStringList{"NewProject", "FrameworkRefinement"}));
        auto* refinement = qobject_cast<FrameworkRefinementPage*>(m_wizard->currentWidget());
        QVERIFY(refinement);
        QCOMPARE(refinement->candidateButtons().size(), 3);
        // The candidates keep the order in which the detection named them.
        QCOMPARE(refinement->candidateButtons().at(1)->id(), QStringLiteral("react-json"));
        QCOMPARE(refinement->files(), files);
        saveShot(m_wizard.get(), QStringLiteral("wizard-refinement"));

        auto* back = refinement->findChild<QPushButton*>(QStringLiteral("backButton"));
        QVERIFY(back);
        // Back removes the refinement page from the history and makes no project, so the log has
        // to be empty.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(m_wizard->history(), QStringList{"NewProject"});
        QCOMPARE(m_wizard->currentWidget(), startPage());
        QVERIFY(m_log.isEmpty());

        // Entered again with two ids: exactly two buttons, the files of that entry.
        refinement->enterPage(
            m_controller.get(),
            QVariantMap{{"frameworks", QStringList{"gettext", "resx"}}, {"files", QStringList{files.first()}}});
        QCOMPARE(refinement->candidateButtons().size(), 2);
        // Counts the children as well as the list: the three buttons of the first entry must
        // really be gone and not just be missing from the list.
        QCOMPARE(refinement->findChildren<FrameworkButton*>().size(), 2);
        // Entering without data must clear both the buttons and the files, or those of the entry
        // before would show up again.
        refinement->enterPage(m_controller.get(), QVariant());
        QVERIFY(refinement->candidateButtons().isEmpty());
        QVERIFY(refinement->files().isEmpty());
    }

    void choosingACandidate()
    {
        setDetection({QStringLiteral("i18next"), QStringLiteral("vue-json")});
        const QStringList files{m_dir.filePath(QStringLiteral("x.json"))};
        startPage()->dropFiles(files);
        auto* refinement = qobject_cast<FrameworkRefinementPage*>(m_wizard->currentWidget());
        QVERIFY(refinement);
        // Index 1 is the second framework detected, "vue-json".
        refinement->candidateButtons().at(1)->mainButton()->click();
        // The order matters: the project has to exist before the dropped files are given to it,
        // and done comes last. The 0 says that it is not an empty project.
        QCOMPARE(m_log, (QStringList{"project vue-json", "files " + files.first(), "done 0"}));
        QCOMPARE(m_wizard->currentPageName(), QStringLiteral("ProjectInfo"));
        QVERIFY(!m_wizard->isAtStart());
        // After the end the wizard passes a page's project on, but the flow does not end again.
        refinement->candidateButtons().at(0)->mainButton()->click();
        m_wizard->showProjectInfo();
        // Skips the three entries of the first choice. The second one adds a project and its files
        // but no further done.
        QCOMPARE(m_log.mid(3), (QStringList{"project i18next", "files " + files.first()}));
        QCOMPARE(m_wizard->currentPageName(), QStringLiteral("ProjectInfo"));
    }

    // The start page

    void startPageGrid()
    {
        QGridLayout* grid = startPage()->frameworkButtonsLayout();
        // Two rows of seven: the columns run from 0 to 6, and the four corners are checked below.
        QCOMPARE(grid->count(), 14);
        const auto idAt = [grid](int row, int column) {
            // A cell with another kind of widget gives an empty id, so the comparison fails with a
            // readable message.
            auto* button = qobject_cast<FrameworkButton*>(grid->itemAtPosition(row, column)->widget());
            return button ? button->id() : QString();
        };
        QCOMPARE(idAt(0, 0), QStringLiteral("angular-group"));
        QCOMPARE(idAt(0, 6), QStringLiteral("ember-group"));
        QCOMPARE(idAt(1, 0), QStringLiteral("rails-yaml"));
        QCOMPARE(idAt(1, 6), QStringLiteral("generic-yaml"));
        // No recent projects: the example button, no heading.
        QVERIFY(
            startPage()->findChild<QToolButton*>(QStringLiteral("openDemoProjectButton"))->isVisibleTo(startPage()));
        QVERIFY(!startPage()->findChild<QLabel*>(QStringLiteral("recentProjectsLabel"))->isVisibleTo(startPage()));
        // Also shows the wizard in a fixed size, which the loop below depends on: the widths are
        // final only after the layout has been applied.
        saveShot(m_wizard.get(), QStringLiteral("wizard-start"));
        // Every label shows whole in the wizard's style: no button is narrower than its label
        // needs ("Ruby on Rails"), none narrower than 110.
        for (int i = 0; i < grid->count(); ++i) {
            QToolButton* main = qobject_cast<FrameworkButton*>(grid->itemAt(i)->widget())->mainButton();
            QVERIFY2(
                main->width() >= main->sizeHint().width(),
                qPrintable(
                    QStringLiteral("%1: %2 < %3").arg(main->text()).arg(main->width()).arg(main->sizeHint().width())));
            QVERIFY(main->width() >= 110);
            QCOMPARE(main->height(), 100);
        }
    }

    void recentProjects()
    {
        const QString present = demoCopy();
        GRecentFileProvider* provider = GRecentFileProvider::instance();
        // This file does not exist. It is added beside one that does, to show that the page leaves
        // it out.
        provider->addRecentFile(m_dir.filePath(QStringLiteral("gone.lexon")));
        provider->addRecentFile(present);
        // A new page is made after the files were added, as the wizard's own start page dates from
        // init(), when the list was empty.
        NewProjectPage page(nullptr);
        QVERIFY(!page.findChild<QToolButton*>(QStringLiteral("openDemoProjectButton"))->isVisibleTo(&page));
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("recentProjectsLabel"))->isVisibleTo(&page));
        auto* recent = page.findChild<QWidget*>(QStringLiteral("recentProjectsWidget"));
        // Only the entry whose file exists gets a button.
        const QList<QToolButton*> buttons = recent->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 1);
        // The button does not open the project itself. It makes the provider emit loadFile with
        // the path, and that is what is checked.
        QSignalSpy load(provider, &GRecentFileProvider::loadFile);
        buttons.first()->click();
        QCOMPARE(load.size(), 1);
        QCOMPARE(load.first().first().toString(), present);
        provider->clearRecentFiles();
    }

    // An empty group means that the button is on the start page itself; otherwise the group is
    // clicked first to unfold it.
    void frameworkButtonsMakeEmptyProjects_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("gettext") << QString() << QStringLiteral("gettext\nPO files") << QStringLiteral("gettext")
                                 << QString();
        // The UTF-8 variant is not a framework of its own: the project gets "prop-files", the same
        // as for Latin-1, and differs in its encoding.
        QTest::newRow("properties utf-8") << QStringLiteral("Java\u2122\n.properties") << QStringLiteral("UTF-8")
                                          << QStringLiteral("prop-files") << QStringLiteral("UTF-8");
        QTest::newRow("angular xliff") << QStringLiteral("Angular\n...") << QStringLiteral("XLIFF")
                                       << QStringLiteral("ng-xliff") << QString();
    }

    void frameworkButtonsMakeEmptyProjects()
    {
        QFETCH(QString, group);
        QFETCH(QString, button);
        QFETCH(QString, framework);
        QFETCH(QString, encoding);
        if (!group.isEmpty())
            buttonWithText(startPage(), group)->click();
        buttonWithText(startPage(), button)->click();
        // No files were dropped, so there is no files entry and done reports an empty project.
        QCOMPARE(m_log, (QStringList{"project " + framework, "done 1"}));
        QCOMPARE(m_controller->project()->frameworkProperty()->value(), framework);
        // Rows without an encoding leave it unchecked, as they say nothing about the default.
        if (!encoding.isEmpty())
            QCOMPARE(m_controller->project()->encoding(), encoding);
        QCOMPARE(m_wizard->currentPageName(), QStringLiteral("ProjectInfo"));
        QVERIFY(!m_wizard->isAtStart());
    }

    void unknownFrameworkLeavesTheWizard()
    {
        // Made directly with the controller, so the wizard logs nothing. It is the project that
        // has to stay current when the next creation fails.
        const QSharedPointer<Project> before = m_controller->newProject(QStringLiteral("gettext")).project;
        // Calls the slot by its name, because no button offers this id. The result is checked,
        // since a renamed slot would be reported by false and not by the compiler.
        QVERIFY(QMetaObject::invokeMethod(startPage(), "onFrameworkSelected", Q_ARG(QString, "no-such-framework")));
        QCOMPARE(m_answers->messages().size(), 1);
        QVERIFY(m_answers->messages().first().contains(QStringLiteral("no-such-framework")));
        QVERIFY(m_log.isEmpty());
        // A failed creation keeps the user on the start page, free to choose another framework.
        QVERIFY(m_wizard->isAtStart());
        QCOMPARE(m_controller->project(), before);
    }

    // The box gives the loader's own reason, not a guess at it.
    void unusableLoaderScriptShowsWhy()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("fileio")));
        // The loader of a framework is looked up by its id: "half-written" leads to this script.
        // Its object literal is not closed, so it cannot be parsed.
        QFile script(data.filePath(QStringLiteral("fileio/half-written.mjs")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("export const info = {\n");
        script.close();
        setDataDirectory(data.path());
        // Puts the usual data directory back however the function ends. A failed check returns
        // early, and the tests that follow would then search the temporary directory for their
        // frameworks.
        const auto restore = qScopeGuard([] { setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR)); });

        const QSharedPointer<Project> before = m_controller->newProject(QStringLiteral("gettext")).project;
        // Made after m_answers and in scope for this test only. It receives the message of the
        // failed creation and takes the picture of it.
        PictureTakingAnswerer answers(QStringLiteral("wizard-unusable-loader"));
        QVERIFY(QMetaObject::invokeMethod(startPage(), "onFrameworkSelected", Q_ARG(QString, "half-written")));
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.saved());
        const QString shown = answers.messages().first();
        QVERIFY2(shown.startsWith(QStringLiteral("Failed to create the project!\n")), qPrintable(shown));
        // The name of the script has to be in the text: it shows that the reason comes from
        // loading that file.
        QVERIFY2(shown.contains(QStringLiteral("half-written.mjs")), qPrintable(shown));
        QVERIFY(m_log.isEmpty());
        QCOMPARE(m_controller->project(), before);
    }

    // The React button makes no project at once. It leads to a page with two ways to go on, and
    // the log stays empty until one is chosen.
    void reactButtonAsksHow()
    {
        buttonWithText(startPage(), QStringLiteral("React"))->click();
        QCOMPARE(m_wizard->currentPageName(), QStringLiteral("ReactRefinement"));
        QVERIFY(m_log.isEmpty());
        auto* react = qobject_cast<ReactRefinementPage*>(m_wizard->currentWidget());
        QVERIFY(react);
        QCOMPARE(react->formatJsDescription()->text().count(QStringLiteral("<a href=")), 2);
        QCOMPARE(react->manuallyDescription()->text().count(QStringLiteral("<a href=")), 1);
        // No placeholder may be left in the text, as that would show that an address was not
        // filled in.
        QVERIFY(!react->formatJsDescription()->text().contains(QStringLiteral("%1")));
        // Searches for the placeholder with its quotes. A bare "%2" may rightly occur inside an
        // address, where it begins an escape such as "%2F".
        QVERIFY(!react->formatJsDescription()->text().contains(QStringLiteral("\"%2\"")));
        // The links open through the kit, which says why one without an address does not.
        QVERIFY(!react->formatJsDescription()->openExternalLinks());
        saveShot(m_wizard.get(), QStringLiteral("wizard-react"));
        // Choosing to go on by hand makes an empty project for "react-json", so done reports 1.
        react->findChild<QPushButton*>(QStringLiteral("manuallyButton"))->click();
        QCOMPARE(m_log, (QStringList{"project react-json", "done 1"}));
    }

    // An address holding "%2" (an escaped "/") stays whole: both links go in at once.
    void linksKeepTheirEscapes()
    {
        // Set before the page is made, because the links are part of its texts from construction
        // on, and removed right afterwards so that no later page sees it.
        qputenv("LX_WEBSITE_URL", "https://site.test/a%2Fb");
        ReactRefinementPage page(nullptr);
        qunsetenv("LX_WEBSITE_URL");
        const QString text = page.formatJsDescription()->text();
        // Filled in one after the other, the first address would bring "a%2Fb" into the text, and
        // the second call would take its "%2" for the next placeholder. Finding both addresses
        // whole rules that out.
        QCOMPARE(text.count(QStringLiteral("https://site.test/a%2Fb")), 2);
        QCOMPARE(page.manuallyDescription()->text().count(QStringLiteral("https://site.test/a%2Fb")), 1);
    }

    // The settled column is what the detection says about its own answer: true means that it is
    // sure. Log and page are what the wizard has to make of it.
    void drops_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("detected");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("page");
        QTest::newRow("one framework") << QStringList{"de.po", "notes.txt"} << QStringList{"gettext"} << true
                                       << QStringList{"project gettext", "files de.po|notes.txt", "done 0"}
                                       << QStringLiteral("ProjectInfo");
        // Where detection cannot decide, the files wait for the user's choice of framework.
        QTest::newRow("nothing found") << QStringList{"a.txt"} << QStringList() << false << QStringList()
                                       << QStringLiteral("NewProject");
        QTest::newRow("a guess") << QStringList{"en.json"} << QStringList{"generic-json"} << false << QStringList()
                                 << QStringLiteral("NewProject");
        // Plain XLIFF has no button on the start page: the refinement page offers it.
        QTest::newRow("an XLIFF guess") << QStringList{"de.xlf"} << QStringList{"xliff"} << false << QStringList()
                                        << QStringLiteral("FrameworkRefinement");
        // Where the candidates are all for React, the React page asks how to go on. With another
        // framework among them, as in the next row, the general page does.
        QTest::newRow("only react") << QStringList{"en.json"} << QStringList{"react-formatjs-extract", "react-json"}
                                    << true << QStringList() << QStringLiteral("ReactRefinement");
        QTest::newRow("react and others") << QStringList{"en.json"} << QStringList{"i18next", "react-json"} << true
                                          << QStringList() << QStringLiteral("FrameworkRefinement");
        // Capital letters, or a project file among other paths: detection, not an open.
        QTest::newRow("capital suffix") << QStringList{"p.LEXON"} << QStringList{"gettext"} << true
                                        << QStringList{"project gettext", "files p.LEXON", "done 0"}
                                        << QStringLiteral("ProjectInfo");
        QTest::newRow("project file and more") << QStringList{"p.lexon", "de.po"} << QStringList() << false
                                               << QStringList() << QStringLiteral("NewProject");
        // The detection is sure, but the framework does not exist, so no project is made. The page
        // stays and the files do not wait for a choice either.
        QTest::newRow("unknown framework") << QStringList{"de.po"} << QStringList{"no-such-framework"} << true
                                           << QStringList() << QStringLiteral("NewProject");
    }

    void drops()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, detected);
        QFETCH(bool, settled);
        QFETCH(QStringList, log);
        QFETCH(QString, page);
        QStringList seen;
        // Has to exist before the drop, since it records only what is sent while it lives.
        Events events;
        // Captures seen by reference to report which paths arrived. The call happens inside
        // dropFiles() below, while the variable is in scope.
        startPage()->setFrameworkDetection([&seen, detected, settled](const QStringList& paths) {
            seen = paths;
            return NewProjectPage::Detection{detected, settled};
        });
        QStringList paths;
        for (const QString& name : names)
            paths << m_dir.filePath(name);
        startPage()->dropFiles(paths);
        // The detection gets the full list in the order of the drop, files that no framework knows
        // included.
        QCOMPARE(seen, paths);
        QStringList expected;
        // The table names files without their folder, but the log has full paths, so a line that
        // begins with "files " is built again from the paths dropped.
        for (const QString& line : log)
            expected << (line.startsWith(QLatin1String("files "))
                             ? QStringLiteral("files ") + paths.join(QLatin1Char('|'))
                             : line);
        QCOMPARE(m_log, expected);
        QCOMPARE(m_wizard->currentPageName(), page);
        // The frameworks are joined with commas, so the row with two candidates expects
        // "frameworks=i18next,react-json", and a row without any ends in "frameworks=".
        QCOMPARE(events.lines.value(0),
                 QStringLiteral("lx startup screen files dropped frameworks=") + detected.join(QLatin1Char(',')));
        // Both conditions are needed: the unknown framework stays on the start page but is
        // settled, and the guess of XLIFF is not settled but goes on to another page.
        const bool waits = page == QLatin1String("NewProject") && !settled;
        QCOMPARE(startPage()->pendingFiles(), waits ? paths : QStringList());
        QCOMPARE(startPage()->dropNotice()->isVisibleTo(startPage()), waits);
    }

    // Drops the detector cannot decide: the page says so and keeps the files for the framework
    // the user then chooses with its buttons.
    void undecidedDropsWaitForTheChoice_data()
    {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("page");
        QTest::newRow("i18next folder without a manifest")
            << QStringList{"app/locales/de/translation.json", "app/locales/en/translation.json"} << QStringList{"app"}
            << QString() << QStringLiteral("i18next") << QStringList{"project i18next", "files", "done 0"}
            << QStringLiteral("ProjectInfo");
        // The React page makes empty projects: the refinement page takes the files on.
        QTest::newRow("React") << QStringList{"lang/en.json"} << QStringList{"lang/en.json"} << QString()
                               << QStringLiteral("React") << QStringList() << QStringLiteral("FrameworkRefinement");
    }

    void propertiesDropTakesTheirEncoding_data()
    {
        QTest::addColumn<QByteArray>("german");
        QTest::addColumn<QString>("encoding");
        // The literal is split after the escape because the "b" that follows is a hexadecimal
        // digit and would be read as part of it. The two bytes are the letter Ü in UTF-8; the next
        // row has the one byte that Latin-1 uses for it.
        QTest::newRow("UTF-8") << QByteArray("title=\xc3\x9c"
                                             "bersicht\n")
                               << "UTF-8";
        QTest::newRow("Latin-1") << QByteArray("title=\xdc"
                                               "bersicht\n")
                                 << "ISO-8859-1";
        // Here the file holds nothing beyond ASCII, since the letter is written as an escape. Its
        // bytes give no sign of UTF-8, so the default applies.
        QTest::newRow("escapes alone") << QByteArray("title=\\u00DCbersicht\n") << "ISO-8859-1";
    }

    // Dropped properties files that are all UTF-8, some beyond ASCII, make a project that reads
    // them as UTF-8; other files one of the default Latin-1.
    void propertiesDropTakesTheirEncoding()
    {
        QFETCH(QByteArray, german);
        QFETCH(QString, encoding);
        // The temporary directory is shared, so each row gets a folder named after it. Otherwise
        // the files of one row would be detected along with those of another.
        const QDir folder(m_dir.filePath(QStringLiteral("properties-") + QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(QDir().mkpath(folder.path()));
        // The first file is plain ASCII in each row, so the result depends on the German one
        // alone.
        for (const auto& [name, bytes] : {std::pair{"messages.properties", QByteArray("title=Overview\n")},
                                          std::pair{"messages_de.properties", german}}) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QString made;
        // Reads the encoding at the moment the project is announced. The variable is filled while
        // dropFiles() runs, so it can be compared right after the call.
        connect(m_wizard.get(), &ProjectWizard::newProject, this,
                [&made](QSharedPointer<Project> project) { made = project ? project->encoding() : QString(); });
        // No detection was set here: the real one examines the folder, which is why the files have
        // to exist with their contents.
        startPage()->dropFiles({folder.path()});
        QCOMPARE(made, encoding);
    }

    void undecidedDropsWaitForTheChoice()
    {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, dropped);
        QFETCH(QString, group);
        QFETCH(QString, button);
        QFETCH(QStringList, log);
        QFETCH(QString, page);
        const QDir folder(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())));
        for (const QString& name : tree) {
            // Creates the folders above the file first, as opening a file for writing does not
            // make them.
            QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(name)).absolutePath()));
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{}");
        }
        QStringList paths;
        for (const QString& name : dropped)
            paths << folder.filePath(name);

        dropOnStartPage(paths);
        // The page takes the paths after the drop event has ended, so this has to wait for them.
        // Until the user chooses, there is no project and the page does not change.
        QTRY_COMPARE(startPage()->pendingFiles(), paths);
        QVERIFY(m_log.isEmpty());
        QCOMPARE(m_wizard->currentPageName(), QStringLiteral("NewProject"));
        QVERIFY(startPage()->dropNotice()->isVisibleTo(startPage()));
        QVERIFY2(startPage()->dropNotice()->text().contains(QStringLiteral("cannot tell")),
                 qPrintable(startPage()->dropNotice()->text()));
        // One row is enough for the picture, and a second would be saved under the same name.
        if (QByteArray(QTest::currentDataTag()) == "i18next folder without a manifest")
            saveShot(m_wizard.get(), QStringLiteral("wizard-undecided-drop"));

        if (!group.isEmpty())
            buttonWithText(startPage(), group)->click();
        buttonWithText(startPage(), button)->click();
        QStringList expected;
        // Puts the dropped paths in place of the bare "files", because the temporary directory is
        // not known when the table is written.
        for (const QString& line : log)
            expected << (line == QLatin1String("files") ? QStringLiteral("files ") + paths.join(QLatin1Char('|'))
                                                        : line);
        QCOMPARE(m_log, expected);
        QCOMPARE(m_wizard->currentPageName(), page);
        // The choice uses up the waiting files, whether they went to a project or on to the next
        // page. Otherwise the next button would take them again.
        QVERIFY(startPage()->pendingFiles().isEmpty());
        QVERIFY(!startPage()->dropNotice()->isVisibleTo(startPage()));
        // Applies to the React row: the files have moved on to this page, which offers two
        // candidates for them.
        if (auto* refinement = qobject_cast<FrameworkRefinementPage*>(m_wizard->currentWidget())) {
            QCOMPARE(refinement->files(), paths);
            QCOMPARE(refinement->candidateButtons().size(), 2);
        }
    }

    // XLIFF files without a manifest: plain XLIFF or Angular's, chosen on the refinement page,
    // which hands the dropped files on to the project of the choice.
    void xliffDropOffersPlainXliff_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("framework");
        QTest::newRow("plain") << QStringLiteral("Generic\nXLIFF") << QStringLiteral("xliff");
        QTest::newRow("Angular") << QStringLiteral("Angular\nXLIFF") << QStringLiteral("ng-xliff");
    }

    void xliffDropOffersPlainXliff()
    {
        QFETCH(QString, button);
        QFETCH(QString, framework);
        const QDir folder(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())));
        // The path "." stands for the folder itself, which does not exist yet.
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        QStringList paths;
        // The files are created empty, so their names are what the detection can go by.
        for (const char* name : {"messages.de.xlf", "messages.fr.xlf"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            paths << file.fileName();
        }

        dropOnStartPage(paths);
        // The drop is handled later, so the page changes only after events have been processed.
        QTRY_COMPARE(m_wizard->currentPageName(), QStringLiteral("FrameworkRefinement"));
        auto* refinement = qobject_cast<FrameworkRefinementPage*>(m_wizard->currentWidget());
        QVERIFY(refinement);
        QStringList offered;
        for (FrameworkButton* candidate : refinement->candidateButtons())
            offered << candidate->id();
        // Both kinds are offered, with plain XLIFF first. The order is part of the check.
        QCOMPARE(offered, (QStringList{"xliff", "ng-xliff"}));
        QCOMPARE(refinement->files(), paths);
        // The files now belong to the refinement page and must not wait on the start page as well.
        QVERIFY(startPage()->pendingFiles().isEmpty());
        if (framework == QLatin1String("xliff"))
            saveShot(m_wizard.get(), QStringLiteral("wizard-xliff-choice"));

        // Searches this page alone, as the start page has framework buttons of its own.
        buttonWithText(refinement, button)->click();
        QCOMPARE(m_log, (QStringList{"project " + framework, "files " + paths.join(QLatin1Char('|')), "done 0"}));
        QCOMPARE(m_wizard->currentPageName(), QStringLiteral("ProjectInfo"));
    }

    // Forgetting the waiting files: the next framework button makes an empty project again.
    void forgettingTheDroppedFiles()
    {
        // An answer without a framework that is not settled, which makes the page keep the files.
        startPage()->setFrameworkDetection([](const QStringList&) {
            return NewProjectPage::Detection{QStringList(), false};
        });
        startPage()->dropFiles({m_dir.filePath(QStringLiteral("notes.txt"))});
        QCOMPARE(startPage()->pendingFiles().size(), 1);
        // Clears the list and hides the notice. The framework button clicked next must then find
        // no files, which "done 1" without a files entry confirms.
        startPage()->findChild<QToolButton*>(QStringLiteral("forgetDropButton"))->click();
        QVERIFY(startPage()->pendingFiles().isEmpty());
        QVERIFY(!startPage()->dropNotice()->isVisibleTo(startPage()));
        buttonWithText(startPage(), QStringLiteral("gettext\nPO files"))->click();
        QCOMPARE(m_log, (QStringList{"project gettext", "done 1"}));
    }

    void droppedProjectFileOpens()
    {
        const QString path = demoCopy();
        // The return type is written out because an empty pair of braces gives the compiler
        // nothing to deduce it from. The fatal message ends the whole test program if a project
        // file is ever sent to detection.
        startPage()->setFrameworkDetection([](const QStringList&) -> NewProjectPage::Detection {
            qFatal("a project file goes to no detection");
            return {};
        });
        // Through a real drop: the page hands the paths on after the event has ended.
        dropOnStartPage({path});
        // The example is a "generic-json" project. It has contents, so done reports 0, and there
        // is no files entry because the path was opened as a project.
        QTRY_COMPARE(m_log, (QStringList{"project generic-json", "done 0"}));
        QCOMPARE(m_controller->project()->filenameProperty()->value().path(), path);
        auto* info = qobject_cast<ProjectInfoPage*>(m_wizard->currentWidget());
        QVERIFY(info);
        // The info page shows the path of the opened file, the source language and then all
        // languages, the source among them.
        QCOMPARE(info->projectLabel()->text(), path);
        QCOMPARE(info->sourceLanguageLabel()->text(), QStringLiteral("en-US"));
        QCOMPARE(info->languagesLabel()->text(), QStringLiteral("de-DE, en-US"));
        saveShot(m_wizard.get(), QStringLiteral("wizard-info"));
    }

    void brokenProjectFileKeepsTheStart()
    {
        const QString path = m_dir.filePath(QStringLiteral("broken.lexon"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<not a project");
        // Closing writes the buffered text to disk. The file is read by path in the next statement
        // and would otherwise appear empty.
        file.close();
        startPage()->dropFiles({path});
        QVERIFY(m_log.isEmpty());
        // The failure goes to the reporter of the controller, once, and the wizard neither logs a
        // project nor leaves its start.
        QCOMPARE(m_reporter->errors.size(), 1);
        QVERIFY(m_wizard->isAtStart());
        QCOMPARE(m_wizard->currentPageName(), QStringLiteral("NewProject"));
    }

    void exampleProject()
    {
        auto* button = startPage()->findChild<QToolButton*>(QStringLiteral("openDemoProjectButton"));
        // Created before the click, so it catches the event. An event without properties is just
        // its name.
        Events events;
        button->click();
        QCOMPARE(events.lines.value(0), QStringLiteral("lx opened demo project"));
        QCOMPARE(m_log, (QStringList{"project generic-json", "done 0"}));
        QVERIFY(m_reporter->errors.isEmpty());
        const QSharedPointer<Project> project = m_controller->project();
        // The example is marked as a template project, and it must come with its packages filled,
        // not just with its three languages.
        QVERIFY(project->isTemplateProjectProperty()->value());
        QCOMPARE(project->languageCodes(LanguageSet::All).size(), 3);
        QVERIFY(project->hasPackageContent());
    }

    // A dash stands for a value that is missing. In the last row the list is empty text and not a
    // dash: there is a language, but it is the source, whose texts are in the translation files.
    void infoPage_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QStringList() << false << QStringLiteral("-") << QStringLiteral("-");
        QTest::newRow("two") << QStringList{"de-DE", "fr-FR"} << false << QStringLiteral("de-DE")
                             << QStringLiteral("de-DE, fr-FR");
        // Only the source language, its texts in the translation files: nothing to list.
        QTest::newRow("embedded source only") << QStringList{"en"} << true << QStringLiteral("en") << QString();
    }

    void infoPage()
    {
        QFETCH(QStringList, languages);
        QFETCH(bool, embedded);
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QSharedPointer<Project> project = m_controller->newProject(QStringLiteral("gettext")).project;
        for (const QString& code : languages)
            treefixture::addLanguage(project.data(), code);
        // The first code of the row becomes the source language, so "de-DE, fr-FR" expects "de-DE"
        // as source and both in the list.
        if (!languages.isEmpty())
            project->primaryLanguageProperty()->setValueWithoutUndo(languages.first());
        if (embedded)
            project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        ProjectInfoPage page(nullptr);
        // The page stands outside a wizard here, so the test enters it by hand. It shows the
        // current project of the controller, which newProject() has just set.
        page.enterPage(m_controller.get(), QVariant());
        // The project has not been saved and has no file name yet, so the label shows a dash.
        QCOMPARE(page.projectLabel()->text(), QStringLiteral("-"));
        QCOMPARE(page.sourceLanguageLabel()->text(), source);
        QCOMPARE(page.languagesLabel()->text(), shown);
    }
};

// Supplies main() with the application object that widgets need; the moc output follows because
// the class is defined in this source file.
QTEST_MAIN(tst_ProjectWizard)
#include "tst_projectwizard.moc"
