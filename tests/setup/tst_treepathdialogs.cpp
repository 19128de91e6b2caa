/*
 * Drives the dialogs for adding, moving and copying translation IDs, and the path field with its
 * completer, through simulated key presses and clicks. Each test builds its own small in-memory
 * project with pathProject(), whose Options choose the file mode, the separators and the framework
 * features. The dialogs are then judged by their message, the state of the OK button and the tree
 * path they report. Tests of focus and completion first wait until their window is active, because
 * key presses and popups depend on it.
 */
#include "model/filenode.h"
#include "model/isvalidpathvisitor.h"
#include "model/packagenode.h"
#include "setup/addconceptdialog.h"
#include "setup/moveconceptsdialog.h"
#include "setupfixture.h"
#include "views/conceptpathlineedit.h"
#include "views/packageselectorwidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

/// The test framework with a switch for ID extraction, a chosen file mode and separators.
class PathLoader : public IFileLoader
{
public:
    // Adds only the switch for ID extraction; the name, file mode and namespace delimiter that
    // pathProject() sets are inherited.
    struct Info : TestFrameworkInfo
    {
        bool extraction = false;
        bool enableIdExtraction() const override { return extraction; }
    } info;

    // Points to the loader's own member, so the result is valid only as long as the loader lives
    // and must not be deleted by the caller.
    IFrameworkInfo* frameworkInfo() override { return &info; }
    // Loading and saving do nothing: the trees of these tests are built by hand and never reach a
    // disk.
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
};

// The defaults describe one file per language with nested keys separated by ".". Tests name just
// the fields they change, as in {.nested = false}; designated initializers must follow the order
// of declaration, so reordering the fields can break those calls.
struct Options
{
    FileMode mode = FileMode::LanguageFile;
    QString namespaceDelimiter = QStringLiteral(".");
    bool nested = true;
    // Without a format option, "nested" has no effect, because it is passed on only as part of
    // that option.
    bool withFormat = true;
    bool extraction = false;
};

/// Packages "main" and "web"; "main" holds common/buttons/ok, common/title and app/greeting,
/// "web" holds home/title. In "language-dir" mode the second segment is a file.
QSharedPointer<Project> pathProject(const Options& options = {})
{
    // The loader is filled in completely before the project is constructed from it.
    QSharedPointer<PathLoader> loader(new PathLoader);
    loader->info.frameworkName = QStringLiteral("json");
    loader->info.mode = options.mode;
    loader->info.nsDelimiter = options.namespaceDelimiter;
    loader->info.extraction = options.extraction;
    if (options.withFormat)
        loader->info.addFormatOption({{QStringLiteral("default"), options.nested, QString()}});
    QSharedPointer<Project> project(new Project(loader));
    Project* p = project.data();
    treefixture::addPackage(p, QStringLiteral("main"));
    treefixture::addPackage(p, QStringLiteral("web"));
    // This mode has a tree of its own: "messages" is added as a file node first, then the IDs
    // below it. "web" exists here as well but stays empty.
    if (options.mode == FileMode::LanguageDir) {
        treefixture::addNode<FileNode>(p, {QStringLiteral("main"), QStringLiteral("messages")});
        treefixture::addConceptAt(p, {"main", "messages", "errors", "missing"});
        treefixture::addConceptAt(p, {"main", "messages", "title"});
        return project;
    }
    treefixture::addConceptAt(p, {"main", "common", "buttons", "ok"});
    treefixture::addConceptAt(p, {"main", "common", "title"});
    treefixture::addConceptAt(p, {"main", "app", "greeting"});
    treefixture::addConceptAt(p, {"web", "home", "title"});
    return project;
}

// Tests with a data column called "message" have a local variable that hides this function, which
// is why they call ::message(dialog).
QString message(const EnterTreePathDialog& dialog)
{
    return dialog.messageLabel()->text();
}

// Replaces the text by key presses and not by setText(), so the field sees the edits of a user.
// For an empty text the Backspace alone is the edit, provided the field held something before.
void retypePath(EnterTreePathDialog& dialog, const QString& text)
{
    dialog.pathEdit()->selectAll();
    QTest::keyClick(dialog.pathEdit(), Qt::Key_Backspace);
    QTest::keyClicks(dialog.pathEdit(), text);
}

// Reads the filtered completion model, that is, what the completer offers for its current prefix,
// and not all entries of its source model.
QStringList offers(QCompleter* completer)
{
    QStringList texts;
    const QAbstractItemModel* model = completer->completionModel();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

} // namespace

class tst_TreePathDialogs : public QObject
{
    Q_OBJECT

private slots:
    // All rows start from a dialog opened on "main/common". "path" is the resulting tree path,
    // whose first element is the package and which is reported for invalid input too.
    void addMessagesForTypedPaths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("okText");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("path");
        QTest::newRow("new ID") << "common.new"
                                << "OK."
                                << "OK" << true << QStringList{"main", "common", "new"};
        // Blanks around the text are dropped before it is split, so they end up neither in "app"
        // nor in "farewell".
        QTest::newRow("blanks around") << "  app.farewell "
                                       << "OK."
                                       << "OK" << true << QStringList{"main", "app", "farewell"};
        // Nothing typed leaves just the package in the path. When adding, that is an error; when
        // moving, it is a valid destination.
        QTest::newRow("empty") << ""
                               << "ID must not be empty."
                               << "OK" << false << QStringList{"main"};
        QTest::newRow("blank") << "   "
                               << "ID must not be empty."
                               << "OK" << false << QStringList{"main"};
        // An ID that exists is not refused: OK stays enabled and its text changes to offer the
        // jump to it.
        QTest::newRow("existing ID") << "common.title"
                                     << "A translation for this ID already exists."
                                     << "Jump to ID" << true << QStringList{"main", "common", "title"};
        // "common.buttons" is a folder because "common.buttons.ok" exists, so it cannot become an
        // ID as well.
        QTest::newRow("existing folder") << "common.buttons"
                                         << "ID is already part of another translation's ID."
                                         << "OK" << false << QStringList{"main", "common", "buttons"};
        // The opposite conflict: "common.title" is an ID, so nothing can be placed below it.
        QTest::newRow("below an ID") << "common.title.x"
                                     << "ID is in conflict with an existing translation."
                                     << "OK" << false << QStringList{"main", "common", "title", "x"};
        // Splitting keeps empty parts: "common..x" gives "common", "" and "x". The same goes for
        // the leading and the trailing separator in the rows below.
        QTest::newRow("doubled separator") << "common..x"
                                           << "ID must not contain '..'"
                                           << "OK" << false << QStringList{"main", "common", "", "x"};
        QTest::newRow("leading separator") << ".x.y"
                                           << "ID must not start with '.'"
                                           << "OK" << false << QStringList{"main", "", "x", "y"};
        QTest::newRow("trailing separator") << "app.x."
                                            << "ID must not end with '.'"
                                            << "OK" << false << QStringList{"main", "app", "x", ""};
    }

    void addMessagesForTypedPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, okText);
        QFETCH(bool, enabled);
        QFETCH(QStringList, path);
        const QSharedPointer<Project> project = pathProject();
        AddConceptDialog dialog(nullptr, project.data(), {QStringLiteral("main"), QStringLiteral("common")});
        // The start text ends with the separator, so that the user can type the last part of the
        // ID straight on.
        QCOMPARE(dialog.pathEdit()->text(), QStringLiteral("common."));
        // Nothing is judged before the first edit.
        QCOMPARE(::message(dialog), QString());
        // OK is disabled although no message explains it yet; both change with the first edit.
        QVERIFY(!dialog.okButton()->isEnabled());
        retypePath(dialog, typed);
        QCOMPARE(::message(dialog), message);
        QCOMPARE(dialog.okButton()->text(), okText);
        QCOMPARE(dialog.okButton()->isEnabled(), enabled);
        QCOMPARE(dialog.treePath(), path);
    }

    // The destination of a move is a folder, so the rules differ from those for adding: an
    // existing folder is welcome, while an existing ID is not.
    void moveMessagesForTypedPaths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("new folder") << "shop.cart"
                                    << "OK." << true;
        // Blanks count as no text, which means the top level of the selected package.
        QTest::newRow("the package itself") << "  "
                                            << "OK." << true;
        QTest::newRow("existing folder") << "common.buttons"
                                         << "OK." << true;
        // An ID cannot serve as a folder, and unlike in the dialog for adding there is no jump to
        // it: OK is disabled.
        QTest::newRow("existing ID") << "common.title"
                                     << "A translation for this ID already exists." << false;
        QTest::newRow("below an ID") << "app.greeting.x"
                                     << "ID is in conflict with an existing translation." << false;
        QTest::newRow("trailing separator") << "shop."
                                            << "ID must not end with '.'" << false;
    }

    void moveMessagesForTypedPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, enabled);
        const QSharedPointer<Project> project = pathProject();
        // The last argument chooses between moving (false) and copying (true).
        MoveConceptsDialog dialog(nullptr, project.data(), {QStringLiteral("main"), QStringLiteral("app")}, false);
        // Judged at once, without a separator after the start path.
        QCOMPARE(dialog.pathEdit()->text(), QStringLiteral("app"));
        // Unlike the dialog for adding, this one has a usable destination from the start, so OK is
        // enabled before any edit.
        QCOMPARE(::message(dialog), QStringLiteral("OK."));
        QVERIFY(dialog.okButton()->isEnabled());
        retypePath(dialog, typed);
        QCOMPARE(::message(dialog), message);
        QCOMPARE(dialog.okButton()->isEnabled(), enabled);
    }

    void changingThePackageJudgesAgain()
    {
        const QSharedPointer<Project> project = pathProject();
        AddConceptDialog add(nullptr, project.data(), {QStringLiteral("main")});
        QCOMPARE(add.pathEdit()->text(), QString());
        // "home.title" is free in "main" but exists in "web", so switching the package alone has
        // to change the verdict.
        retypePath(add, QStringLiteral("home.title"));
        QCOMPARE(message(add), QStringLiteral("OK."));
        // The dialog is not shown, so isVisible() would be false in any case. isVisibleTo() tells
        // whether the selector would appear along with the dialog.
        QVERIFY(add.packageSelector()->isVisibleTo(&add));
        auto* packages = add.packageSelector()->findChild<QComboBox*>();
        // The text is left alone from here on; the new path and message come from the change of
        // package only.
        packages->setCurrentIndex(packages->findText(QStringLiteral("web")));
        QCOMPARE(add.treePath(), (QStringList{"web", "home", "title"}));
        QCOMPARE(message(add), QStringLiteral("A translation for this ID already exists."));
        QCOMPARE(add.okButton()->text(), QStringLiteral("Jump to ID"));

        MoveConceptsDialog move(nullptr, project.data(), {QStringLiteral("main")}, true);
        QCOMPARE(move.windowTitle(), QStringLiteral("Copy selected translations"));
        retypePath(move, QStringLiteral("home.title"));
        QVERIFY(move.okButton()->isEnabled());
        packages = move.packageSelector()->findChild<QComboBox*>();
        packages->setCurrentIndex(packages->findText(QStringLiteral("web")));
        // The same conflict disables OK here, whereas the dialog for adding turned it into "Jump
        // to ID".
        QVERIFY(!move.okButton()->isEnabled());
        QCOMPARE(message(move), QStringLiteral("A translation for this ID already exists."));
    }

    // A user types the ID as soon as the dialog opens: the keys reach the path field.
    void typedRightAwayGoesToThePath_data()
    {
        // Extraction puts one more button into the dialog, which must not take the initial focus
        // away from the path field.
        QTest::addColumn<bool>("extraction");
        QTest::newRow("OK and Cancel") << false;
        QTest::newRow("with the extraction button") << true;
    }

    void typedRightAwayGoesToThePath()
    {
        QFETCH(bool, extraction);
        const QSharedPointer<Project> project = pathProject({.extraction = extraction});
        ActingAnswerer answers;
        // Queued before the dialog exists and run once runModal() has it open. The returned number
        // is the result the dialog is to end with.
        answers.queueAct([](QDialog& d) {
            auto& dialog = dynamic_cast<AddConceptDialog&>(d);
            // Nobody but the dialog makes it the active window (on X11 without a window
            // manager nobody else does).
            [&] { QVERIFY(QTest::qWaitForWindowActive(&dialog)); }();
            // QVERIFY returns without a value, so it cannot stand directly in this lambda, which
            // returns an int. It is wrapped in an inner lambda, whose return ends only that one;
            // this check passes the failure on.
            if (QTest::currentTestFailed())
                return int(QDialog::Rejected);
            // No widget named: the keys go where the window sends them, as a user's do.
            QTest::keyClicks(nullptr, QStringLiteral("new"));
            // Wrapped for the same reason. "common.new" also shows that the start text was not
            // selected when the keys arrived, as they would have replaced it.
            [&] {
                QCOMPARE(QApplication::focusWidget(), dialog.pathEdit());
                QCOMPARE(dialog.pathEdit()->text(), QStringLiteral("common.new"));
            }();
            return int(QDialog::Rejected);
        });
        AddConceptDialog dialog(nullptr, project.data(), {QStringLiteral("main"), QStringLiteral("common")});
        DialogAnswerer::runModal(dialog);
        // Shows that the queued act was really used up. Without this, a dialog that never ran it
        // would pass with none of the checks inside made.
        QCOMPARE(answers.pendingActs(), 0);
    }

    void textsDependOnTheFramework()
    {
        {
            const QSharedPointer<Project> project = pathProject({.extraction = true});
            AddConceptDialog dialog(nullptr, project.data(), {QStringLiteral("main"), QStringLiteral("common")});
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Add translation ID"));
            QCOMPARE(dialog.descriptionLabel()->text(),
                     QStringLiteral("Please enter an ID for the translation.<br>Use '.' to create hierarchical IDs, "
                                    "e.g. <tt>dashboard.title.label</tt>"));
            QPushButton* extract = nullptr;
            // The button is found by its text. If the text changes, the pointer stays null and the
            // check below fails before the click.
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("Extract from source code..."))
                    extract = button;
            }
            QVERIFY(extract);
            QSignalSpy clicked(&dialog, &AddConceptDialog::extractIDsClicked);
            // Shown without a modal loop, so the test goes on and can take the screenshot and
            // click.
            dialog.show();
            QVERIFY(saveScreenshot(dialog, QStringLiteral("addconceptdialog")));
            QTest::mouseClick(extract, Qt::LeftButton);
            // The click only emits the signal. Rejected is also the initial result of a QDialog,
            // so the next check shows that the button did not accept the dialog.
            QCOMPARE(clicked.count(), 1);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        {
            // Flat keys: no hint; no format at all: no hint either, and no error.
            const QSharedPointer<Project> flat = pathProject({.nested = false});
            AddConceptDialog add(nullptr, flat.data(), {QStringLiteral("main")});
            QCOMPARE(add.descriptionLabel()->text(), QStringLiteral("Please enter an ID for the translation."));
            // Two buttons in all, so the one for extraction is missing when the framework does not
            // support it.
            QVERIFY(add.findChildren<QPushButton*>().size() == 2);
            const QSharedPointer<Project> formatless = pathProject({.withFormat = false});
            MoveConceptsDialog move(nullptr, formatless.data(), {QStringLiteral("main")}, false);
            QCOMPARE(move.windowTitle(), QStringLiteral("Move selected translations"));
            QCOMPARE(move.descriptionLabel()->text(), QStringLiteral("Please enter the destination as folder path."));
        }
        {
            // With the default options the hint reappears, worded for folders and not for IDs.
            const QSharedPointer<Project> project = pathProject();
            MoveConceptsDialog move(nullptr, project.data(), {QStringLiteral("main"), QStringLiteral("common")}, false);
            QCOMPARE(move.descriptionLabel()->text(),
                     QStringLiteral("Please enter the destination as folder path.<br>Use '.' as folder separator, "
                                    "e.g. <tt>dashboard.title.label</tt>"));
            move.show();
            QVERIFY(saveScreenshot(move, QStringLiteral("moveconceptsdialog")));
        }
    }

    // With a file per namespace two separators are in use: ":" after the file and "." between the
    // levels below it.
    void startTextInFilesPerNamespace()
    {
        const QSharedPointer<Project> project =
            pathProject({.mode = FileMode::LanguageDir, .namespaceDelimiter = QStringLiteral(":")});
        AddConceptDialog top(nullptr, project.data(), {QStringLiteral("main"), QStringLiteral("messages")});
        QCOMPARE(top.pathEdit()->text(), QStringLiteral("messages:"));
        AddConceptDialog deeper(nullptr, project.data(),
                                {QStringLiteral("main"), QStringLiteral("messages"), QStringLiteral("errors")});
        // "messages" is the file and "errors" a folder in it, so the start text contains both
        // separators, each in its place.
        QCOMPARE(deeper.pathEdit()->text(), QStringLiteral("messages:errors."));
        retypePath(deeper, QStringLiteral("messages"));
        // Without ":" the text names no file for the new ID, so it is refused even though
        // "messages" exists.
        QCOMPARE(message(deeper), QStringLiteral("Namespace required (e.g. <namespace>:<id>)"));
        QVERIFY(!deeper.okButton()->isEnabled());
        MoveConceptsDialog move(nullptr, project.data(), {QStringLiteral("main"), QStringLiteral("messages")}, false);
        QCOMPARE(move.pathEdit()->text(), QStringLiteral("messages"));
        QVERIFY(move.okButton()->isEnabled());
        // A move may name a file alone, even one the project does not have yet. "other" then
        // becomes the single element after the package.
        retypePath(move, QStringLiteral("other"));
        QCOMPARE(message(move), QStringLiteral("OK."));
        QCOMPARE(move.treePath(), (QStringList{"main", "other"}));
    }

    void completerOffersFoldersLevelByLevel()
    {
        const QSharedPointer<Project> project = pathProject();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Created before the path field and so ahead of it in the tab order, which lets a Tab from
        // here lead into the path field.
        auto* other = new QLineEdit(QStringLiteral("before"), &window);
        auto* edit = new ConceptPathLineEdit(&window, project.data());
        layout->addWidget(other);
        layout->addWidget(edit);
        // Offers are a snapshot of the tree when the root is set.
        edit->setRootProperty(project->folderNode()->findChildPackage(QStringLiteral("main")));
        // Added after the root was set, so "later" must be missing from the offers when "l" is
        // typed further down.
        treefixture::addConceptAt(project.data(), {"main", "later", "id"});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Tabbing in leaves the text unselected.
        edit->setText(QStringLiteral("app"));
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Tab);
        QVERIFY(edit->hasFocus());
        // QLineEdit on its own selects its whole text when it gets the focus by Tab, and the next
        // key would then replace the path.
        QVERIFY(!edit->hasSelectedText());

        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("co"));
        QCompleter* completer = edit->completer();
        // The popup may open only after the event loop has run, hence the waiting form of the
        // check.
        QTRY_VERIFY(completer->popup()->isVisible());
        QCOMPARE(offers(completer), QStringList{QStringLiteral("common")});
        // The entry is made current and confirmed with Return in the popup, which has the keyboard
        // while it is open.
        completer->popup()->setCurrentIndex(completer->completionModel()->index(0, 0));
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        // Accepting a folder appends the separator, so the next level can be completed without
        // typing it.
        QTRY_COMPARE(edit->text(), QStringLiteral("common."));
        // The prefix is the whole text, yet the offers hold only the names of the next level.
        QCOMPARE(completer->completionPrefix(), QStringLiteral("common."));
        // An ID ("title") is never offered.
        QCOMPARE(offers(completer), QStringList{QStringLiteral("buttons")});

        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("l"));
        QCOMPARE(offers(completer), QStringList());
        edit->clear();
        // A prefix that matches again after one without offers shows that the completer has not
        // been left empty.
        QTest::keyClicks(edit, QStringLiteral("a"));
        QCOMPARE(offers(completer), QStringList{QStringLiteral("app")});
    }

    // Follows one path across both separators: accepting a file appends ":" and accepting a folder
    // inside it appends ".".
    void completerTypesTheNamespaceAfterAFile()
    {
        const QSharedPointer<Project> project =
            pathProject({.mode = FileMode::LanguageDir, .namespaceDelimiter = QStringLiteral(":")});
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new ConceptPathLineEdit(&window, project.data());
        layout->addWidget(edit);
        edit->setRootProperty(project->folderNode()->findChildPackage(QStringLiteral("main")));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("me"));
        QCompleter* completer = edit->completer();
        QTRY_VERIFY(completer->popup()->isVisible());
        QCOMPARE(offers(completer), QStringList{QStringLiteral("messages")});
        completer->popup()->setCurrentIndex(completer->completionModel()->index(0, 0));
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QTRY_COMPARE(edit->text(), QStringLiteral("messages:"));
        // No key is pressed between accepting "messages" and this check: the popup has to open
        // again by itself with the next level.
        QTRY_VERIFY(completer->popup()->isVisible());
        QCOMPARE(offers(completer), QStringList{QStringLiteral("errors")});
        completer->popup()->setCurrentIndex(completer->completionModel()->index(0, 0));
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QTRY_COMPARE(edit->text(), QStringLiteral("messages:errors."));
    }

    // The field has a project but no root, as before setRootProperty() is called. Typing must then
    // leave the completer without offers.
    void completerWithoutRootOffersNothing()
    {
        const QSharedPointer<Project> project = pathProject();
        ConceptPathLineEdit edit(nullptr, project.data());
        QTest::keyClicks(&edit, QStringLiteral("c"));
        QCOMPARE(edit.completer()->completionCount(), 0);
    }
};

QTEST_MAIN(tst_TreePathDialogs)
#include "tst_treepathdialogs.moc"
