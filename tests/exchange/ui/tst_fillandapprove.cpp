/*
 * Runs the commands that fill empty translations and set or clear approved flags through their
 * modal dialogs, and compares the project before and after. Before each test, the fixture files
 * are copied to a temporary directory and loaded as a project. A test sets the selection, queues
 * an act on an ActingAnswerer and then calls the command; the act operates the dialog while the
 * command runs. Results are read from dump(), a text form of the translations, and from the undo
 * stack, since a confirmed command must add exactly one step.
 */
#include "core/datadirectory.h"
#include "exchange/ui/changeapprovedflagsdialog.h"
#include "exchange/ui/fillemptytranslationsdialog.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "setup/languageselectionwidget.h"
#include "support/actinganswerer.h"
#include "support/recordingreporter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// Every translation as "path language[plural form]=text", with " approved" where set.
QStringList dump(const QSharedPointer<Project>& project)
{
    // The lines follow the order of the visitor and of each node's translations. One test compares
    // the complete list, so a changed order fails it as well as a changed text.
    QStringList lines;
    for (const ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        for (int i = 0; i < id->translations()->count(); ++i) {
            const Translation* t = id->translations()->at(i);
            // The form of arg() with several strings replaces the markers in one pass, so a "%1"
            // inside an ID or text stays as it is; chained calls would fill it.
            QString line = QStringLiteral("%1 %2[%3]=%4")
                               .arg(id->treePath().join(u'/'), t->language(), t->pluralForm(), t->text());
            if (t->isApproved())
                line += QStringLiteral(" approved");
            lines << line;
        }
    }
    return lines;
}

// Clicks six pixels from the left edge, at half height. A check box or radio button can be wider
// than its indicator and label, and a click at its centre may then miss the part that reacts.
void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

} // namespace

class tst_FillAndApprove : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    RecordingErrorReporter reporter;
    // The controller is given the address of reporter, so reporter is declared before it and
    // destroyed after it.
    std::unique_ptr<ProjectController> controller;
    QSharedPointer<Project> project;

    // Splits at slashes: "main/Open" becomes {"main", "Open"}. A name that itself contains a slash
    // cannot be reached this way.
    TreeNode* node(const QString& path) const { return project->findNode(path.split(u'/')); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void init()
    {
        const QDir fixture(QStringLiteral(LX_TEST_DATA_DIR "/exchange/ui/tools"));
        for (const QString& name : fixture.entryList(QDir::Files)) {
            // QFile::copy() does not overwrite, so the copy left by the previous test has to go
            // first.
            QFile::remove(dir.filePath(name));
            QVERIFY(QFile::copy(fixture.filePath(name), dir.filePath(name)));
        }
        controller = std::make_unique<ProjectController>(&reporter);
        project = controller->loadProject(dir.filePath("project.lexon"));
        // A failed check in init() makes Qt Test skip the test function, so the tests can use
        // project without checking it for null.
        QVERIFY(project);
        QCOMPARE(reporter.errorTexts(), QStringList());
    }

    void cleanup()
    {
        project.clear();
        controller.reset();
    }

    void fillSelectedItems()
    {
        // The package and an ID inside it: every ID of the package, each once.
        controller->selectionModel()->setSelection({node("main"), node("main/Open")});
        const int steps = project->undoStack()->count();
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<FillEmptyTranslationsDialog&>(d);
            // QCOMPARE and QVERIFY leave their function with a plain return, which an act that
            // returns a result cannot contain. The inner void lambda takes that return, so even
            // after a failed check the button is clicked and the dialog ends.
            [&] {
                // The embedded source language is a source, not a destination.
                QCOMPARE(dialog.copySource()->languages(), QStringList({"de-DE", "en-US", "fr-FR"}));
                QCOMPARE(dialog.copySource()->selectedLanguage(), QString("en-US"));
                QCOMPARE(dialog.copyDestination()->languages(), QStringList({"de-DE", "fr-FR"}));
                QCOMPARE(dialog.copyDestination()->selectedLanguages(), QStringList({"de-DE", "fr-FR"}));
                QVERIFY(dialog.fillSelectedOnly()->isChecked());
                QVERIFY(dialog.fillSelectedOnly()->isEnabled());
                QVERIFY(dialog.fillButton()->isEnabled());
                QVERIFY(dialog.cancelButton()->hasFocus());
                QVERIFY(saveScreenshot(dialog, "fillemptytranslationsdialog"));
                // No destination: nothing to confirm.
                click(dialog.copyDestination()->button("fr-FR"));
                click(dialog.copyDestination()->button("de-DE"));
                QVERIFY(!dialog.fillButton()->isEnabled());
                // Only German is switched on again, which is why the French texts are still empty
                // in the expected list below.
                click(dialog.copyDestination()->button("de-DE"));
                QVERIFY(dialog.fillButton()->isEnabled());
            }();
            QTest::mouseClick(dialog.fillButton(), Qt::LeftButton);
            return dialog.result();
        });
        FillEmptyTranslationsDialog::fillEmptyTranslations(nullptr, controller.get());
        QCOMPARE(answers.pendingActs(), 0);
        QCOMPARE(project->undoStack()->count(), steps + 1);
        // Each plural form is filled from the same form of the source: de-DE[plural] takes "%d
        // files", not "One file".
        QCOMPARE(dump(project),
                 QStringList({
                     "main/Close de-DE[]=Schließen", // never overwritten
                     "main/Close en-US[]=Close",
                     "main/Close fr-FR[]=",
                     "main/One file | %d files de-DE[]=One file",
                     "main/One file | %d files de-DE[plural]=%d files",
                     "main/One file | %d files en-US[]=One file",
                     "main/One file | %d files en-US[plural]=%d files",
                     "main/One file | %d files fr-FR[]=",
                     "main/One file | %d files fr-FR[plural]=",
                     "main/Open de-DE[]=Open",
                     "main/Open en-US[]=Open",
                     "main/Open fr-FR[]=",
                     "other/Help de-DE[]=", // not selected
                     "other/Help en-US[]=Help",
                     "other/Help fr-FR[]=",
                 }));
        project->undoStack()->undo();
        QVERIFY(!dump(project).contains("main/Open de-DE[]=Open"));
        // contains() compares whole lines, so this demands an empty German plural, not just a line
        // that begins like this.
        QVERIFY(dump(project).contains("main/One file | %d files de-DE[plural]="));
    }

    void fillWithoutSelectionAndCancel()
    {
        controller->selectionModel()->setSelection({});
        const QStringList before = dump(project);
        ActingAnswerer answers;
        // Starting at true makes the checks below fail if the act never runs.
        bool wasEnabled = true;
        bool wasChecked = true;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<FillEmptyTranslationsDialog&>(d);
            wasEnabled = dialog.fillSelectedOnly()->isEnabled();
            wasChecked = dialog.fillSelectedOnly()->isChecked();
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            return dialog.result();
        });
        // Acts are used in the order they were queued: the first dialog is cancelled, and this act
        // serves the second call further down.
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<FillEmptyTranslationsDialog&>(d);
            // From German into both destinations: French takes the German texts where
            // German has one.
            click(dialog.copySource()->button("de-DE"));
            QTest::mouseClick(dialog.fillButton(), Qt::LeftButton);
            return dialog.result();
        });
        FillEmptyTranslationsDialog::fillEmptyTranslations(nullptr, controller.get());
        QVERIFY(!wasEnabled);
        QVERIFY(!wasChecked);
        QCOMPARE(dump(project), before);
        FillEmptyTranslationsDialog::fillEmptyTranslations(nullptr, controller.get());
        QVERIFY(dump(project).contains("main/Close fr-FR[]=Schließen"));
        // Help has no German text, so there is nothing to copy and the French one stays empty.
        QVERIFY(dump(project).contains("other/Help fr-FR[]="));
    }

    void approveSelectedThenClearAll()
    {
        controller->selectionModel()->setSelection({node("main"), node("main/Open")});
        const QStringList before = dump(project);
        const int steps = project->undoStack()->count();
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<ChangeApprovedFlagsDialog&>(d);
            [&] {
                QCOMPARE(dialog.languages()->languages(), QStringList({"de-DE", "fr-FR"}));
                QCOMPARE(dialog.languages()->selectedLanguages(), QStringList({"de-DE", "fr-FR"}));
                QVERIFY(dialog.setFlag()->isChecked());
                QVERIFY(dialog.changeSelectedOnly()->isChecked());
                QVERIFY(dialog.changeSelectedOnly()->isEnabled());
                QVERIFY(dialog.cancelButton()->hasFocus());
                QVERIFY(saveScreenshot(dialog, "changeapprovedflagsdialog"));
                click(dialog.languages()->button("de-DE"));
                click(dialog.languages()->button("fr-FR"));
                QVERIFY(!dialog.updateButton()->isEnabled());
                click(dialog.languages()->button("de-DE"));
            }();
            QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
            return dialog.result();
        });
        ChangeApprovedFlagsDialog::changeApprovedFlags(nullptr, controller.get());
        QCOMPARE(project->undoStack()->count(), steps + 1);
        // Picks the lines by the suffix that dump() adds. Empty texts get the flag too, and of the
        // two German forms of "One file" only the one with the empty plural form is expected here.
        QStringList approved = dump(project).filter(" approved");
        QCOMPARE(approved,
                 QStringList({"main/Close de-DE[]=Schließen approved", "main/One file | %d files de-DE[]= approved",
                              "main/Open de-DE[]= approved"}));
        project->undoStack()->undo();
        QCOMPARE(dump(project), before);
        // Brings the three flags back, so that clearing has something to remove.
        project->undoStack()->redo();

        // Nothing selected: every ID, all languages; clearing.
        controller->selectionModel()->setSelection({});
        bool wasEnabled = true;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<ChangeApprovedFlagsDialog&>(d);
            wasEnabled = dialog.changeSelectedOnly()->isEnabled();
            click(dialog.clearFlag());
            QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
            return dialog.result();
        });
        ChangeApprovedFlagsDialog::changeApprovedFlags(nullptr, controller.get());
        QVERIFY(!wasEnabled);
        QVERIFY(dump(project).filter(" approved").isEmpty());

        // Cancel changes nothing.
        const int count = project->undoStack()->count();
        // The act queue is empty by now, so no act presses Update. The equal count shows that not
        // even an empty undo step is added.
        ChangeApprovedFlagsDialog::changeApprovedFlags(nullptr, controller.get());
        QCOMPARE(project->undoStack()->count(), count);
    }
};

// Supplies main() with the application object. The moc include has to follow in this file because
// the Q_OBJECT class is defined here and not in a header.
QTEST_MAIN(tst_FillAndApprove)
#include "tst_fillandapprove.moc"
