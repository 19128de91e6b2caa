// Journey 3: reshaping a project. An i18next project opened from the File menu; an ID added
// with the path dialog and its completion, renamed in the ID tree, moved by cut and paste,
// duplicated and the copy removed; a setting changed in the configuration dialog. Save: the
// files say so. Everything undone back to the state as opened, and saved again: every file
// is as it was. Then a language added in the languages dialog, and saved: its new file.

#include "journey.h"

#include "projectgenerator.h"

#include "app/mainwindow.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/treenodelist.h"
#include "properties/gundostack.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "setup/addconceptdialog.h"
#include "model/translationurl.h"
#include "setup/configurelanguagesdialog.h"
#include "setup/packageconfiglistwidget.h"
#include "setup/projectconfigurationdialog.h"
#include "setup/selectlanguagedialog.h"
#include "views/conceptpathlineedit.h"
#include "views/conceptsidebar.h"
#include "views/concepttreeview.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace journey;

namespace {

/// Clicks the window's tool bar button of the action.
bool clickToolButton(MainWindow* window, const QString& actionName)
{
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->defaultAction() && button->defaultAction()->objectName() == actionName && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            return true;
        }
    }
    qWarning("No visible tool button for %s", qPrintable(actionName));
    return false;
}

ConceptTreeView* idView(MainWindow* window)
{
    ConceptSidebar* sidebar = window->conceptSidebar();
    return sidebar->isListInFront() ? sidebar->listView() : sidebar->treeView();
}

/// Clicks the node's row in the ID view; false when it is not shown.
bool clickNode(MainWindow* window, TreeNode* node)
{
    ConceptTreeView* view = idView(window);
    const QModelIndex index = view->indexOfNode(node);
    if (!index.isValid())
        return false;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    const QList<TreeNode*> selected = window->controller()->selectionModel()->selectedNodes();
    return selected.size() == 1 && selected.first() == node;
}

QStringList undoTexts(const Project* project)
{
    QStringList texts;
    for (int i = 0; i < project->undoStack()->index(); ++i)
        texts << project->undoStack()->text(i);
    return texts;
}

} // namespace

class Journey3 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    MainWindow* m_start = nullptr;

private slots:
    void initTestCase()
    {
        m_start = waitForMainWindows(1);
        QVERIFY(m_start);
    }

    void reshapeAndUndo()
    {
        BenchProjectSpec spec;
        spec.framework = QStringLiteral("i18next");
        spec.ids = 40;
        spec.languages = 2;
        const QString folder = m_work.filePath(QStringLiteral("project"));
        const BenchProject generated = generateBenchProject(folder, spec);

        JourneyAnswerer answers(QStringLiteral("3"));
        MainWindow* window = openFromMenu(m_start, answers, generated.projectFile);
        QVERIFY(window);
        Project* project = window->currentProject().data();
        // Saved once as opened, so the files are this program's writing.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        const QHash<QString, QByteArray> saved = snapshot(folder);
        const int history = project->undoStack()->index();

        // Add an ID below an existing folder, found by the path's completion.
        const QString packageName = project->translationPackages()->at(0)->name();
        auto* package = dynamic_cast<FolderNode*>(project->findNode({packageName}));
        QVERIFY(package);
        // i18next: the package holds the namespace's file, which holds the keys.
        auto* file = dynamic_cast<FolderNode*>(package->children()->at(0));
        QVERIFY(file);
        TreeNode* firstFolder = nullptr;
        for (int i = 0; i < file->children()->count() && !firstFolder; ++i) {
            auto* node = dynamic_cast<TreeNode*>(file->children()->at(i));
            if (node && !node->isConcept())
                firstFolder = node;
        }
        QVERIFY(firstFolder);
        const QString folderName = firstFolder->name();
        QString completed;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<AddConceptDialog&>(d);
            [&] {
                // Made active as a window manager makes a new dialog; the path field has the focus.
                QVERIFY(activate(&dialog));
                ConceptPathLineEdit* edit = dialog.pathEdit();
                QTRY_VERIFY(edit->hasFocus());
                // The path starts at the namespace, which the field proposes.
                QCOMPARE(edit->text(), file->name() + QLatin1Char(':'));
                QTest::keyClick(edit, Qt::Key_End);
                typeText(edit, folderName.left(2));
                QAbstractItemView* popup = edit->treeCompleter()->popup();
                QTRY_VERIFY(popup->isVisible());
                QVERIFY(shoot(popup, QStringLiteral("3-completion")));
                // The first proposal taken with the keyboard.
                QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_Return);
                // A folder taken from the list brings its delimiter with it.
                QTRY_VERIFY(edit->text().endsWith(QLatin1Char('.')));
                completed = edit->text().section(QLatin1Char(':'), 1);
                QCOMPARE(completed, folderName + QLatin1Char('.'));
                typeText(edit, QStringLiteral("journeyGreeting"));
                QTRY_VERIFY(dialog.okButton()->isEnabled());
                QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("OK."));
                QVERIFY(shoot(&dialog, QStringLiteral("3-add-id")));
            }();
            click(dialog.okButton());
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("addIdAction")));
        QTRY_COMPARE(answers.pendingActs(), 0);
        QVERIFY2(completed.startsWith(folderName.left(2)), qPrintable(completed));
        TreeNode* added = project->findNode(
            {packageName, file->name(), completed.section(QLatin1Char('.'), 0, 0), QStringLiteral("journeyGreeting")});
        QVERIFY2(added, qPrintable(completed));

        // Renamed in the ID view: F2, the new name, Return.
        QVERIFY(clickNode(window, added));
        ConceptTreeView* view = idView(window);
        QTest::keyClick(view, Qt::Key_F2);
        QLineEdit* nameEditor = nullptr;
        QTRY_VERIFY((nameEditor = view->viewport()->findChild<QLineEdit*>()) != nullptr && nameEditor->isVisible());
        nameEditor->selectAll();
        typeText(nameEditor, QStringLiteral("journeyWelcome"));
        QTest::keyClick(nameEditor, Qt::Key_Return);
        QTRY_COMPARE(added->name(), QStringLiteral("journeyWelcome"));

        // Duplicated, then the copy removed.
        QVERIFY(clickNode(window, added));
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("duplicateAction")));
        TreeNode* copy = nullptr;
        QTRY_VERIFY([&] {
            const QList<TreeNode*> selected = window->controller()->selectionModel()->selectedNodes();
            copy = selected.size() == 1 && selected.first() != added ? selected.first() : nullptr;
            return copy != nullptr;
        }());
        QVERIFY2(copy->name().startsWith(QStringLiteral("journeyWelcome")), qPrintable(copy->name()));
        const QString copyName = copy->name();
        answers.queueButton(QMessageBox::Yes);
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("removeIdsAction")));
        const QStringList copyPath = {packageName, file->name(), completed.section(QLatin1Char('.'), 0, 0), copyName};
        QTRY_VERIFY(!project->findNode(copyPath));

        // Moved by cut and paste into the package's last folder.
        auto* lastFolder = dynamic_cast<TreeNode*>(file->children()->at(file->children()->count() - 1));
        QVERIFY(lastFolder && lastFolder != firstFolder);
        QVERIFY(clickNode(window, added));
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("cutAction")));
        QVERIFY(clickNode(window, lastFolder));
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("pasteAction")));
        const QStringList moved = {packageName, file->name(), lastFolder->name(), QStringLiteral("journeyWelcome")};
        QTRY_VERIFY(project->findNode(moved));
        QVERIFY(shoot(window, QStringLiteral("3-reshaped")));

        // A setting: the context sent with machine translation.
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<ProjectConfigurationDialog&>(d);
            activate(&dialog);
            dialog.contextEdit()->setFocus();
            typeText(dialog.contextEdit(), QStringLiteral("A shop's checkout"));
            [&] { QVERIFY(shoot(&dialog, QStringLiteral("3-configuration"))); }();
            click(dialog.okButton());
            return dialog.result();
        });
        QVERIFY(clickToolButton(window, QStringLiteral("configurationAction")));
        QTRY_COMPARE(answers.pendingActs(), 0);

        // Save: the new ID in the source and German files, the French file made, the setting
        // in the project file.
        QVERIFY(window->isWindowModified());
        QVERIFY(activate(window));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        const QStringList changed = changedFiles(folder, saved);
        QVERIFY2(changed.contains(QFileInfo(generated.projectFile).fileName()), qPrintable(changed.join(',')));
        for (const QString& file : generated.translationFiles) {
            const QString relative = QDir(folder).relativeFilePath(file);
            QVERIFY2(changed.contains(relative), qPrintable(relative));
            QVERIFY2(readFile(file).contains("\"journeyWelcome\""), qPrintable(relative));
        }
        QVERIFY(readFile(generated.projectFile).contains("A shop's checkout")
                || readFile(generated.projectFile).contains("A shop&apos;s checkout"));

        // Everything undone from the Edit menu, back to the project as opened.
        const QStringList steps = undoTexts(project);
        for (int i = project->undoStack()->index(); i > history; --i)
            QVERIFY2(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("undoAction")),
                     qPrintable(steps.join(QLatin1Char('\n'))));
        QCOMPARE(project->undoStack()->index(), history);
        QVERIFY(!project->findNode(moved));
        QVERIFY(window->isWindowModified());
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        // Every file holds what it held. A file whose keys changed was written in the tree's
        // order, and the undone save keeps that order: the same texts, other bytes.
        for (const QString& relative : changedFiles(folder, saved)) {
            QVERIFY2(relative.endsWith(QStringLiteral(".json")), qPrintable(relative));
            const QJsonDocument before = QJsonDocument::fromJson(saved.value(relative));
            const QJsonDocument after = QJsonDocument::fromJson(readFile(QDir(folder).filePath(relative)));
            QVERIFY2(!before.isNull() && before == after, qPrintable(relative));
        }
        const QHash<QString, QByteArray> undone = snapshot(folder);

        // A language added in the languages dialog, its folder made new beside the others'.
        // Closing the dialog after a change starts the history anew.
        const QString frenchFolder = QDir(folder).filePath(QStringLiteral("locales/fr-FR"));
        const QString frenchFile = QStringLiteral("locales/fr-FR/translation.json");
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<ConfigureLanguagesDialog&>(d);
            answers.queueAct([](QDialog& pick) {
                auto& select = dynamic_cast<SelectLanguageDialog&>(pick);
                activate(&select);
                select.filter()->setFocus();
                typeText(select.filter(), QStringLiteral("fr-FR"));
                // The list follows the filter on the event loop; Down selects its first match.
                (void)QTest::qWaitFor(
                    [&] {
                        QTest::keyClick(select.filter(), Qt::Key_Down);
                        return select.selectedLanguage() == QStringLiteral("fr-FR");
                    },
                    3000);
                shoot(&select, QStringLiteral("3-select-language"));
                return select.selectedLanguage() == QStringLiteral("fr-FR") ? int(QDialog::Accepted) : -1;
            });
            click(dialog.addLanguageButton());
            [&] {
                // The new language's row has no folder yet; its button chooses one, made new
                // in the chooser as a user makes it there.
                QToolButton* pathButton = nullptr;
                QTRY_VERIFY((pathButton = find<QToolButton>(&dialog, QStringLiteral("pathButton_fr-FR"))) != nullptr
                            && pathButton->isVisible());
                dialog.packagesWidget()->ensureWidgetVisible(pathButton);
                QVERIFY(shoot(&dialog, QStringLiteral("3-languages-new-row")));
                QVERIFY(QDir().mkpath(frenchFolder));
                answers.queueFiles({frenchFolder});
                click(pathButton);
                QTRY_VERIFY(!project->findTranslationUrl(packageName, QStringLiteral("fr-FR"))->path().isEmpty());
                QVERIFY(shoot(&dialog, QStringLiteral("3-languages")));
            }();
            click(dialog.closeButton());
            return dialog.result();
        });
        QVERIFY(clickToolButton(window, QStringLiteral("languagesAction")));
        QTRY_COMPARE(answers.pendingActs(), 0);
        QVERIFY(project->languageCodes(LanguageSet::All).contains(QStringLiteral("fr-FR")));

        QVERIFY(activate(window));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        // The new file and the project file; the others untouched.
        QCOMPARE(changedFiles(folder, undone), QStringList({frenchFile, QFileInfo(generated.projectFile).fileName()}));
        QVERIFY(QFile::exists(QDir(folder).filePath(frenchFile)));
        QVERIFY(!readFile(QDir(folder).filePath(frenchFile)).contains("\"journeyWelcome\""));

        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Close")));
    }
};

LX_JOURNEY_MAIN(Journey3)

#include "journey_3_reshape.moc"
