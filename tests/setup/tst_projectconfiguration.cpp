/*
 * Runs the project settings dialog through its modal loop and checks what accepting or cancelling
 * leaves in the project, its undo stack and the global settings. The usual path is: build a
 * project, queue a function on m_answers, construct the dialog and call exec(). The queued
 * function then works inside the open dialog and returns the code to close it with, or a negative
 * number if the dialog does not look as expected, so that the comparison of exec() outside the
 * loop fails. Functions must therefore be queued before exec(). The setup clears the undo stack,
 * which lets count() stand for the steps that the dialog itself pushed.
 */
#include "core/datadirectory.h"
#include "model/conceptnode.h"
#include "model/customlanguagelist.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/frameworkfileformat.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treefixture.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "propertyedit/propertystructedit.h"
#include "setup/customlanguageeditdialog.h"
#include "setup/customlanguagesdialog.h"
#include "setup/projectconfigurationdialog.h"
#include "shell/globalsettings.h"
#include "support/actinganswerer.h"
#include "support/httptestserver.h"
#include "support/recordingreporter.h"
#include "support/filecompare.h"
#include "support/settingssandbox.h"
#include "translation/servicefixture.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gsimplefilepathedit.h"
#include "widgets/iconpaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The cast is to a reference, so a dialog of another type throws std::bad_cast instead of giving a
// null pointer that the caller would have to check.
ProjectConfigurationDialog& settingsOf(QDialog& dialog)
{
    return dynamic_cast<ProjectConfigurationDialog&>(dialog);
}

/// Chooses the format through the dialog's own option editor ("flat-json": the entry
/// "... (flat keys, ...)").
bool chooseFormat(ProjectConfigurationDialog& dialog, const QString& name)
{
    // Without an option editor there is no format to choose. The callers turn false into -1, which
    // shows up as a wrong exec() result.
    if (!dialog.configurationEditor())
        return false;
    // Takes the part before the first dash: "flat-json" gives "flat" and so the search text "flat
    // keys", "nested-json" gives "nested keys".
    const QString label = name.section(QLatin1Char('-'), 0, 0) + QStringLiteral(" keys");
    // The option box is found by its entries and not by an object name, so the search goes through
    // the combo boxes of the whole dialog and stops at the first entry that contains the text.
    for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemText(i).contains(label)) {
                // Setting the index from code still emits currentIndexChanged when the index
                // differs, which is how the dialog can notice the choice without a user at the
                // box.
                box->setCurrentIndex(i);
                return true;
            }
        }
    }
    return false;
}

// Gives the name of the current enum element, the same kind of string that jsonProject() passes to
// element(), so both ends of a switch can be compared as text.
QString formatName(const Project& project)
{
    return project.fileFormatProperty()->value().name();
}

} // namespace

// The fixtures are rebuilt for every test function and every data row, because Qt Test calls
// init() and cleanup() around each of them. Settings or answers left by one run therefore do not
// reach the next.
class tst_ProjectConfiguration : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_settings;
    // Declared before m_controller, which is constructed with its raw pointer: members are
    // destroyed in reverse order, so the reporter outlives the controller.
    std::unique_ptr<RecordingErrorReporter> m_reporter;
    // Makes and loads the projects. The tests reach a new one through the project member of the
    // result of newProject(), which can be null.
    std::unique_ptr<ProjectController> m_controller;
    // Holds the functions that act in the dialogs, in the order in which the dialogs open. A
    // nested dialog takes the next one while the outer function is still running.
    std::unique_ptr<ActingAnswerer> m_answers;

    /// A generic JSON project with two languages, en the source, and the IDs given as tree
    /// paths below the package "main".
    QSharedPointer<Project> jsonProject(const QString& format, const QList<QStringList>& ids)
    {
        // A failed creation hands the null pointer back at once, before the setup below would
        // dereference it.
        QSharedPointer<Project> project = m_controller->newProject(QStringLiteral("generic-json")).project;
        if (!project)
            return project;
        // The format is set before IDs go in, so the tree is built under the format that the test
        // starts from. It is done without undo because it belongs to the starting state.
        PropertyEnum* formatProperty = project->fileFormatProperty();
        formatProperty->setValueWithoutUndo(formatProperty->description()->element(format));
        treefixture::addLanguage(project.data(), QStringLiteral("de"));
        treefixture::addLanguage(project.data(), QStringLiteral("en"));
        // The source language is set after "en" has been added, so it names a language that the
        // project already has.
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        treefixture::addPackage(project.data(), QStringLiteral("main"));
        // Each list is one path, not one dotted name: {"menu", "open"} becomes the ID "open" in a
        // folder "menu", while {"menu.open"} stays a single ID with a dot in its name, as flat
        // formats have it.
        for (const QStringList& id : ids)
            treefixture::addConceptAt(project.data(), QStringList{QStringLiteral("main")} + id);
        // Drops whatever steps the setup left behind. Without this a test that expects one step
        // could count those of the helpers too.
        project->undoStack()->clear();
        return project;
    }

private slots:
    // Runs once, before the first init(). The data directory comes first, so that the prototypes
    // and the projects made later find it in place.
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        initWidgetResources();
    }

    // The settings sandbox is made first, so the controller is constructed with the sandbox
    // already in force. The reporter has to exist before the controller takes its pointer.
    void init()
    {
        m_settings = std::make_unique<SettingsSandbox>();
        m_reporter = std::make_unique<RecordingErrorReporter>();
        m_controller = std::make_unique<ProjectController>(m_reporter.get());
        m_answers = std::make_unique<ActingAnswerer>();
    }

    // Resets in reverse order of init(). The reporter is left for the next init() to replace; by
    // then the controller that pointed to it is gone, which is why the controller has to be reset
    // here.
    void cleanup()
    {
        m_answers.reset();
        m_controller.reset();
        m_settings.reset();
    }

    // Changes five settings of different kinds in one session and rejects: the file format, a copy
    // template, a check box, the context text and the source code editor. The last is stored in
    // the global settings and not in the project, so it is compared separately at the end.
    void cancelRevertsEverything()
    {
        const QSharedPointer<Project> project = jsonProject(QStringLiteral("nested-json"), {{"menu", "open"}});
        const QStringList tree = treefixture::dump(project.data());
        // A known value, different from the one typed in the dialog, makes the final comparison
        // able to tell a kept setting from an overwritten one.
        GlobalSettings().setSourceCodeEditor(QStringLiteral("/usr/bin/editor-before"));
        m_answers->queueAct([](QDialog& dialog) {
            ProjectConfigurationDialog& settings = settingsOf(dialog);
            // The option editor applies at once; Cancel must take that back too.
            if (!chooseFormat(settings, QStringLiteral("flat-json")))
                return -1;
            // Index 2 is the third row. The number of stored templates is compared afterwards,
            // because accepting text in a row could add an entry to the list.
            settings.copyTemplateEdits().at(2)->setText(QStringLiteral("t(\"%1\")"));
            // Inverts whatever the box shows, so this counts as a change whatever the default of
            // the option is.
            settings.saveEmptyTranslations()->setChecked(!settings.saveEmptyTranslations()->isChecked());
            settings.contextEdit()->setPlainText(QStringLiteral("A cookbook"));
            settings.sourceCodeEditor()->setValue(GFileName(QStringLiteral("/usr/bin/other")));
            return int(QDialog::Rejected);
        });
        // Read before exec(), since the defaults of a new project are not fixed by this test; only
        // their survival is.
        const bool saveEmpty = project->editorConfiguration()->saveEmptyTranslationsProperty()->value();
        const int templates = project->editorConfiguration()->copyTemplates()->count();
        ProjectConfigurationDialog dialog(nullptr, project);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(formatName(*project), QStringLiteral("nested-json"));
        QCOMPARE(treefixture::dump(project.data()), tree);
        QCOMPARE(project->editorConfiguration()->saveEmptyTranslationsProperty()->value(), saveEmpty);
        QCOMPARE(project->editorConfiguration()->copyTemplates()->count(), templates);
        QCOMPARE(project->editorConfiguration()->machineTranslationContext(), QString());
        // Taking the changes back must not itself leave a step: the user cancelled, so there is
        // nothing to undo.
        QCOMPARE(project->undoStack()->count(), 0);
        QCOMPARE(GlobalSettings().sourceCodeEditor(), QStringLiteral("/usr/bin/editor-before"));
    }

    // Three dialogs nest here: the settings dialog, the list of custom languages and the editor
    // for one language. The functions are queued in that order, and the second and third run to
    // their end inside the first, before it reads the label.
    void cancelRemovesNewCustomLanguages()
    {
        const QSharedPointer<Project> project = jsonProject(QStringLiteral("nested-json"), {});
        m_answers->queueAct([](QDialog& dialog) {
            ProjectConfigurationDialog& settings = settingsOf(dialog);
            // Emits the signal of the link directly, as a click on the link would. The nested
            // dialogs have closed again when this returns, so the next statement can check their
            // effect.
            emit settings.customLanguagesLink()->linkActivated(QStringLiteral("#"));
            // Proves that the language had been added while the dialog was open. Otherwise the
            // count of 0 after Rejected would also hold if nothing had ever been added.
            return settings.customLanguagesLabel()->text() == QStringLiteral("One custom language code defined.")
                ? int(QDialog::Rejected)
                : -1;
        });
        m_answers->queueAct([](QDialog& dialog) {
            // The list of custom languages: New...
            dynamic_cast<CustomLanguagesDialog&>(dialog).newClicked();
            return int(QDialog::Accepted);
        });
        // Answers the dialog that newClicked() of the function above opens. The code only has to
        // be accepted by the edit dialog; both fields are filled before it closes.
        m_answers->queueAct([](QDialog& dialog) {
            auto& edit = dynamic_cast<CustomLanguageEditDialog&>(dialog);
            edit.nameEdit()->setText(QStringLiteral("Klingon"));
            edit.codeEdit()->setText(QStringLiteral("tlh-x"));
            return int(QDialog::Accepted);
        });
        ProjectConfigurationDialog dialog(nullptr, project);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        // No function may be left over: a waiting one would mean that a nested dialog did not
        // open.
        QCOMPARE(m_answers->pendingActs(), 0);
        QCOMPARE(project->editorConfiguration()->customLanguages()->count(), 0);
        QCOMPARE(project->undoStack()->count(), 0);
    }

    // The expected trees are written in sorted order, because the test sorts the dump before
    // comparing. An entry that ends in "/" is a folder or the package, the others are IDs.
    void formatSwitch_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<QStringList>>("ids");
        QTest::addColumn<QStringList>("after");
        // The folder "menu" holds nothing after its two IDs have become "menu.open" and
        // "menu.quit", and it has to disappear from the tree.
        QTest::newRow("flatten") << QStringLiteral("nested-json") << QStringLiteral("flat-json")
                                 << QList<QStringList>{{"menu", "open"}, {"menu", "quit"}, {"title"}}
                                 << QStringList{"main/", "main/menu.open", "main/menu.quit", "main/title"};
        // The reverse case: "menu.open" is split at the dot into a new folder "menu" and the ID
        // "open", while "title", which has no dot, stays where it is.
        QTest::newRow("build") << QStringLiteral("flat-json") << QStringLiteral("nested-json")
                               << QList<QStringList>{{"menu.open"}, {"title"}}
                               << QStringList{"main/", "main/menu/", "main/menu/open", "main/title"};
    }

    void formatSwitch()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<QStringList>, ids);
        QFETCH(QStringList, after);
        const QSharedPointer<Project> project = jsonProject(from, ids);
        const QStringList before = treefixture::dump(project.data());
        // The target name is captured by value, as the function runs later, from within exec().
        m_answers->queueAct(
            [to](QDialog& dialog) { return chooseFormat(settingsOf(dialog), to) ? int(QDialog::Accepted) : -1; });
        ProjectConfigurationDialog dialog(nullptr, project);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(formatName(*project), to);
        QStringList tree = treefixture::dump(project.data());
        // Sorting makes the check independent of the position at which the switch inserts the new
        // nodes. The comparison after undo uses the unsorted dump, so undo has to restore the
        // order as well.
        std::sort(tree.begin(), tree.end());
        QCOMPARE(tree, after);
        // One step holds the format and the tree.
        QCOMPARE(project->undoStack()->count(), 1);
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("change settings"));
        project->undoStack()->undo();
        QCOMPARE(formatName(*project), from);
        QCOMPARE(treefixture::dump(project.data()), before);
    }

    // An XLIFF unit whose id the tree could not hold at the open ("x..y" with hierarchical IDs)
    // comes in with its text when the dialog makes the IDs flat, in the dialog's one step: the
    // session shows what the next open of the flat project reads.
    void flatteningTakesInWhatTheTreeLeftOut()
    {
        // The directory and both files in it are removed when the test function returns, also when
        // a failed check returns early.
        const QTemporaryDir dir;
        // Builds one translation unit with its source and target text. The first operand has to be
        // a QByteArray, since two plain character pointers cannot be added.
        const auto unit = [](const char* id, const char* source, const char* target) -> QByteArray {
            return QByteArray("      <trans-unit id=\"") + id + "\">\n        <source>" + source
                + "</source>\n        <target>" + target + "</target>\n      </trans-unit>\n";
        };
        // Split at the dots, "menu.open" gives two usable names, but "x..y" gives "x", an empty
        // name and "y". The first unit serves as the normal case beside the odd one.
        testsupport::writeAll(
            dir.filePath(QStringLiteral("de.xlf")),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                       "  <file source-language=\"en-US\" target-language=\"de-DE\" datatype=\"plaintext\">\n"
                       "    <body>\n")
                + unit("menu.open", "Open", "Öffnen") + unit("x..y", "Odd", "Seltsam")
                + "    </body>\n  </file>\n</xliff>\n");
        const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));
        // The project lists de.xlf for German only. Its English texts come from the source
        // elements of that same file, because embedded source texts are switched on, and the test
        // below relies on that when it asks for "Odd".
        testsupport::writeAll(
            projectFile,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lexonedit_project lx_version=\"5.7.0\" version=\"1.3\">\n"
            "<framework>xliff</framework><filename>project.lexon</filename><source_root_dir></source_root_dir>\n"
            "<folder_node><name></name><children><package_node><name>main</name><children/></package_node></children>"
            "</folder_node>\n<embedded_source_texts>true</embedded_source_texts><isTemplateProject>false"
            "</isTemplateProject>\n<languages><language><code>de-DE</code></language><language><code>en-US</code>"
            "</language></languages>\n<translation_packages><translation_package><name>main</name><translation_urls>"
            "<translation_url><path>de.xlf</path><language>de-DE</language></translation_url></translation_urls>"
            "</translation_package></translation_packages>\n<primary_language>en-US</primary_language>\n"
            "</lexonedit_project>\n");
        const QSharedPointer<Project> project = m_controller->loadProject(projectFile);
        // Prints what the reporter collected, so a project file that fails to load says why
        // instead of just failing.
        QVERIFY2(project, qPrintable(m_reporter->describe()));
        const QStringList before = treefixture::dump(project.data());
        // Checks the starting condition: if the ID were already in the tree, finding it after the
        // switch would prove nothing.
        QVERIFY(!before.contains(QStringLiteral("main/x..y")));
        // Does its own search instead of calling chooseFormat(), which looks for an entry with
        // "keys"; the entry wanted here says "flat IDs".
        m_answers->queueAct([](QDialog& dialog) {
            for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
                // MatchContains accepts the words anywhere in the entry. findText() gives -1 for a
                // box without such an entry, and the search goes on with the next box.
                const int flat = box->findText(QStringLiteral("flat IDs"), Qt::MatchContains);
                if (flat >= 0) {
                    box->setCurrentIndex(flat);
                    return int(QDialog::Accepted);
                }
            }
            return -1;
        });
        ProjectConfigurationDialog dialog(nullptr, project);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(project->fileFormat()->isFlat());
        // The cast gives null both when the node is missing and when it is not a ConceptNode, so
        // the check below covers both.
        const auto* odd = dynamic_cast<const ConceptNode*>(project->findNode({"main", "x..y"}));
        QVERIFY(odd);
        QCOMPARE(odd->findTranslation(QStringLiteral("de-DE"), QString())->text(), QStringLiteral("Seltsam"));
        QCOMPARE(odd->findTranslation(QStringLiteral("en-US"), QString())->text(), QStringLiteral("Odd"));
        // The format change and the ID taken in with its two texts share one step, so a single
        // undo has to remove the ID again along with the flat format.
        QCOMPARE(project->undoStack()->count(), 1);
        project->undoStack()->undo();
        QVERIFY(!project->fileFormat()->isFlat());
        QCOMPARE(treefixture::dump(project.data()), before);
    }

    // The function asks for Accepted, but exec() must return Rejected: the new format is chosen in
    // the dialog and then the tree cannot be built for it. Format, tree and undo stack have to be
    // as they were before.
    void failedBuildRejects()
    {
        // "a" is an ID and would also have to be the folder of "a.b".
        const QSharedPointer<Project> project = jsonProject(QStringLiteral("flat-json"), {{"a"}, {"a.b"}});
        const QStringList before = treefixture::dump(project.data());
        m_answers->queueAct([](QDialog& dialog) {
            return chooseFormat(settingsOf(dialog), QStringLiteral("nested-json")) ? int(QDialog::Accepted) : -1;
        });
        ProjectConfigurationDialog dialog(nullptr, project);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(m_answers->dialogTitles().size(), 1);
        QCOMPARE(formatName(*project), QStringLiteral("flat-json"));
        QCOMPARE(treefixture::dump(project.data()), before);
        QCOMPARE(project->undoStack()->count(), 0);
    }

    void unchangedAcceptLeavesNoStep()
    {
        const QSharedPointer<Project> project = jsonProject(QStringLiteral("nested-json"), {{"x"}});
        // Two values that the dialog shows and stores again on accepting. Neither may be mistaken
        // for a change.
        project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        project->editorConfiguration()->setMachineTranslationContext(QStringLiteral("kept"));
        // Clears after the last setter, since setting the context may have pushed a step, and then
        // marks this state as the saved one.
        project->undoStack()->clear();
        project->undoStack()->setClean();
        m_answers->queueAct([](QDialog&) { return int(QDialog::Accepted); });
        ProjectConfigurationDialog dialog(nullptr, project);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(project->undoStack()->count(), 0);
        // Besides the step count, the project must not appear modified after an OK without
        // changes.
        QVERIFY(project->undoStack()->isClean());
        QCOMPARE(project->editorConfiguration()->saveEmptyTranslationsProperty()->value(), false);
    }

    // Without a source language the box is checked and disabled, and accepting stores what it
    // shows: one step where the value changes, none where it was already set.
    void withoutSourceLanguageEmptyTranslationsAreSaved_data()
    {
        // The stored value decides the number of steps: false becomes true in one step, true stays
        // true with none.
        QTest::addColumn<QString>("framework");
        QTest::addColumn<bool>("stored");
        QTest::newRow("ARB, stored false") << QStringLiteral("arb") << false;
        QTest::newRow("JSON, stored false") << QStringLiteral("generic-json") << false;
        QTest::newRow("JSON, stored true") << QStringLiteral("generic-json") << true;
    }

    void withoutSourceLanguageEmptyTranslationsAreSaved()
    {
        QFETCH(QString, framework);
        QFETCH(bool, stored);
        // Does not use jsonProject(), because that helper sets "en" as the source language and
        // this test needs a project without one.
        const QSharedPointer<Project> project = m_controller->newProject(framework).project;
        QVERIFY(project);
        QVERIFY(project->primaryLanguageProperty()->value().isEmpty());
        PropertyBool* saveEmpty = project->editorConfiguration()->saveEmptyTranslationsProperty();
        saveEmpty->setValueWithoutUndo(stored);
        project->undoStack()->clear();
        project->undoStack()->setClean();
        m_answers->queueAct([](QDialog& dialog) {
            QCheckBox* box = settingsOf(dialog).saveEmptyTranslations();
            // Three things are checked together: the box is on, the user cannot change it, and its
            // text gives the reason. If one is off, the dialog closes with -1.
            const bool shown =
                box->isChecked() && !box->isEnabled() && box->text() == QStringLiteral("(no source language set)");
            return shown ? int(QDialog::Accepted) : -1;
        });
        ProjectConfigurationDialog dialog(nullptr, project);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(saveEmpty->value(), true);
        QCOMPARE(project->undoStack()->count(), stored ? 0 : 1);
        // Undo is tried just where a step is expected, and has to bring back the stored false.
        if (!stored) {
            QCOMPARE(project->undoStack()->undoText(), QStringLiteral("change settings"));
            project->undoStack()->undo();
            QCOMPARE(saveEmpty->value(), false);
        }
    }

    // The description of the option says what an empty entry does where the application
    // shows it as it is.
    void emptyEntriesDescription_data()
    {
        // States whether the tool tip must mention blank text. The false row is needed to show
        // that the sentence depends on the framework.
        QTest::addColumn<QString>("framework");
        QTest::addColumn<bool>("blank");
        QTest::newRow("properties") << QStringLiteral("prop-files") << true;
        QTest::newRow("i18next") << QStringLiteral("i18next") << true;
        QTest::newRow("RESX") << QStringLiteral("resx") << true;
        QTest::newRow("gettext") << QStringLiteral("gettext") << false;
    }
    void emptyEntriesDescription()
    {
        QFETCH(QString, framework);
        QFETCH(bool, blank);
        const QSharedPointer<Project> project = m_controller->newProject(framework).project;
        QVERIFY(project);
        // A source language is set first, as without one the check box is disabled and explains
        // that instead.
        treefixture::addLanguage(project.data(), QStringLiteral("en"));
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        // The dialog is not executed: the tool tip is already there after construction.
        ProjectConfigurationDialog dialog(nullptr, project);
        const QString description = dialog.saveEmptyTranslations()->toolTip();
        QVERIFY2(description.startsWith(QStringLiteral("If checked an empty string is written")),
                 qPrintable(description));
        // Compares both ways, so the phrase must be missing for gettext just as it must be present
        // for the other frameworks.
        QCOMPARE(description.contains(QStringLiteral("blank text, instead of the source language")), blank);
    }

    // One stored template still gives three rows, five give five. A stored entry that is cleared
    // stays in the list as an empty text, while rows beyond the stored ones that were left empty
    // add nothing.
    void copyTemplateRows_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        // The second row is skipped: with rows "a %1", empty and "c %1" the result has two
        // entries, so "c %1" moves up from the third place to the second.
        QTest::newRow("one stored, third typed")
            << QStringList{"a %1"} << 3 << 2 << QStringLiteral("c %1") << QStringList{"a %1", "c %1"};
        QTest::newRow("one stored, first cleared") << QStringList{"a %1"} << 3 << 0 << QString() << QStringList{""};
        QTest::newRow("five stored") << QStringList{"1", "2", "3", "4", "5"} << 5 << 4 << QStringLiteral("five")
                                     << QStringList{"1", "2", "3", "4", "five"};
    }

    void copyTemplateRows()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        const QSharedPointer<Project> project = jsonProject(QStringLiteral("nested-json"), {});
        PropertyListT<PropertyString>* templates = project->editorConfiguration()->copyTemplates();
        // Empties the list from its end, so that the row's own templates are the only ones,
        // whatever a new project starts with.
        while (templates->count() > 0)
            templates->removeAtWithoutUndo(templates->count() - 1);
        for (const QString& text : stored)
            templates->appendWithoutUndo(new PropertyString(project.data(), text));
        // Returns -1 for a wrong number of rows and -2 for a wrong label, so the failed comparison
        // of exec() tells the two apart.
        m_answers->queueAct([rows, row, typed](QDialog& dialog) {
            ProjectConfigurationDialog& settings = settingsOf(dialog);
            if (settings.copyTemplateEdits().size() != rows)
                return -1;
            for (int i = 0; i < rows; ++i) {
                QLabel* label = nullptr;
                // The form layout that holds the row is not known here. labelForField() gives null
                // for a layout without that field, so asking the others does no harm.
                for (QFormLayout* form : settings.findChildren<QFormLayout*>()) {
                    if (QWidget* found = form->labelForField(settings.copyTemplateEdits().at(i)))
                        label = qobject_cast<QLabel*>(found);
                }
                // Labels count from 1 while the list counts from 0: the edit at index 2 is
                // labelled "Copy template 3".
                if (!label || label->text() != QStringLiteral("Copy template %1").arg(i + 1))
                    return -2;
            }
            settings.copyTemplateEdits().at(row)->setText(typed);
            return int(QDialog::Accepted);
        });
        ProjectConfigurationDialog dialog(nullptr, project);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QStringList texts;
        for (int i = 0; i < templates->count(); ++i)
            texts << templates->at(i)->value();
        QCOMPARE(texts, after);
    }

    // Compares a framework for which the row is hidden with a project without one, then stores a
    // choice.
    void orderRowFollowsTheFramework()
    {
        const QSharedPointer<Project> gettext = m_controller->newProject(QStringLiteral("gettext")).project;
        ProjectConfigurationDialog gettextDialog(nullptr, gettext);
        // isVisibleTo() tells whether the row would show if the dialog did. isVisible() would be
        // false for both dialogs, since neither is on screen yet.
        QVERIFY(!gettextDialog.translationOrder()->isVisibleTo(&gettextDialog));
        // A project without a framework modifies no existing files: the order is offered.
        const QSharedPointer<Project> bare = m_controller->newProject(QString()).project;
        ProjectConfigurationDialog bareDialog(nullptr, bare);
        QVERIFY(bareDialog.translationOrder()->isVisibleTo(&bareDialog));
        QCOMPARE(bareDialog.translationOrder()->count(), 3);
        m_answers->queueAct([](QDialog& dialog) {
            // The index in the box is also the number that is stored: index 1 has to arrive as
            // translation order 1.
            settingsOf(dialog).translationOrder()->setCurrentIndex(1);
            return int(QDialog::Accepted);
        });
        QCOMPARE(bareDialog.exec(), int(QDialog::Accepted));
        QCOMPARE(bare->editorConfiguration()->translationOrder(), 1);
        QCOMPARE(bare->undoStack()->count(), 1);
    }

    // The stored formality matches no entry, so the box falls back to its first one, and accepting
    // then stores "default". The context typed in the same session loses its outer white space,
    // and both changes together make one step.
    void unknownFormalityBecomesDefault()
    {
        const QSharedPointer<Project> project = jsonProject(QStringLiteral("nested-json"), {});
        project->editorConfiguration()->machineTranslationFormalityProperty()->setValueWithoutUndo(
            QStringLiteral("Prefer_Formal"));
        m_answers->queueAct([](QDialog& dialog) {
            ProjectConfigurationDialog& settings = settingsOf(dialog);
            if (settings.formalityCombobox()->currentIndex() != 0)
                return -1;
            settings.contextEdit()->setPlainText(QStringLiteral("  padded context \n"));
            return int(QDialog::Accepted);
        });
        ProjectConfigurationDialog dialog(nullptr, project);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(project->editorConfiguration()->machineTranslationFormality(), QStringLiteral("default"));
        QCOMPARE(project->editorConfiguration()->machineTranslationContext(), QStringLiteral("padded context"));
        QCOMPARE(project->undoStack()->count(), 1);
    }

    void contextLengthFromTheAccount()
    {
        // Stands in for the translation service on this machine, so the test does not need the
        // network.
        HttpTestServer server;
        QVERIFY(startService(server));
        // The reply is queued before the dialog is made, so it is ready when the dialog asks for
        // the account.
        server.enqueueReply(jsonReply(R"({"status":"ok","account":{"quota":10,"max_context_length":500}})"));
        const QSharedPointer<Project> project = jsonProject(QStringLiteral("nested-json"), {});
        ProjectConfigurationDialog dialog(nullptr, project);
        // The length is unknown at first: the reply can arrive only once events are processed,
        // which the waiting comparison below does.
        QCOMPARE(dialog.contextLengthLabel()->text(), QString());
        QTRY_COMPARE(dialog.maxContextLength(), 500);
        // One character over the limit of 500 has to be an error; exactly 500, tried next, is
        // still allowed.
        dialog.contextEdit()->setPlainText(QString(501, QLatin1Char('x')));
        QCOMPARE(dialog.contextLengthLabel()->text(), QStringLiteral("501 / 500"));
        QCOMPARE(dialog.contextLengthLabel()->property("mode").toString(), QStringLiteral("error"));
        dialog.contextEdit()->setPlainText(QString(500, QLatin1Char('x')));
        QCOMPARE(dialog.contextLengthLabel()->property("mode").toString(), QStringLiteral("ok"));
        // One request serves the whole dialog: editing the context twice has not asked for the
        // account again.
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(server.requests().first().url().path().endsWith(QLatin1String("/user")));
        server.stop();
        // The environment belongs to the whole process, so the address would otherwise stay set
        // for the tests that follow, after this server has stopped.
        qunsetenv("LX_SERVICE_URL");
    }

    // Highlighting pads the label with a space on either side, which the expected texts include.
    // The last column says whether an input field goes with the label.
    void highlight_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("field");
        QTest::newRow("source root") << QStringLiteral("sourceRoot") << QStringLiteral(" Source root ") << true;
        QTest::newRow("machine translation")
            << QStringLiteral("machineTranslation") << QStringLiteral(" Machine Translation ") << false;
    }

    void highlight()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(bool, field);
        const QSharedPointer<Project> project = jsonProject(QStringLiteral("nested-json"), {});
        ProjectConfigurationDialog dialog(nullptr, project);
        dialog.highlightSetting(name);
        // A setting is found by object names: the field has the name itself, its label the name
        // plus "Label", so "sourceRoot" leads to "sourceRootLabel".
        auto* labelWidget = dialog.findChild<QLabel*>(name + QStringLiteral("Label"));
        QVERIFY(labelWidget);
        QCOMPARE(labelWidget->text(), label);
        QVERIFY(labelWidget->styleSheet().contains(QStringLiteral("background-color")));
        QWidget* widget = dialog.findChild<QWidget*>(name);
        // The name "machineTranslation" has a label but no widget of its own, so highlighting has
        // to cope with a missing field.
        QCOMPARE(widget != nullptr, field);
        if (widget)
            QVERIFY(widget->styleSheet().contains(QStringLiteral("QLineEdit { background-color")));
        // Nothing else is marked.
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("sourceCodeEditorLabel"))->styleSheet().isEmpty());
    }

    void screenshot()
    {
        const QSharedPointer<Project> project = jsonProject(QStringLiteral("nested-json"), {});
        ProjectConfigurationDialog dialog(nullptr, project);
        dialog.highlightSetting(QStringLiteral("sourceRoot"));
        dialog.show();
        // Waits until the window is on screen, so that the dialog has been laid out before it is
        // grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Saving an image does not create folders, so the target folder is made first. mkpath()
        // also succeeds if it already exists.
        QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
        QVERIFY(dialog.grab().save(QStringLiteral(LX_BINARY_DIR "/screenshots/project-configuration.png")));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_ProjectConfiguration)
#include "tst_projectconfiguration.moc"
