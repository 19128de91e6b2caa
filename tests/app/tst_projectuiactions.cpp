/*
 * Drives the window's project actions on real projects and checks the dialogs asked, the resulting
 * tree, the undo stack, the files on disk and the usage events. Modal dialogs are answered by
 * objects on the stack: Answers works from queues and records what was asked, while ActingAnswerer
 * runs a function on the open dialog. A test queues its answers first and then calls the action,
 * which returns once the dialogs are done. init() gives each test, and each data row, its own copy
 * of the demo project and a new window; cleanup() takes them down again.
 */
#include "app/lexoneditapplication.h"
#include "app/mainwindow.h"
#include "app/projectuiactions.h"
#include "core/datadirectory.h"
#include "core/dependencyregistry.h"
#include "core/metrics.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "services/startupenvironment.h"
#include "setup/entertreepathdialog.h"
#include "setup/languagecombobox.h"
#include "setup/languagemappingdialog.h"
#include "support/usageevents.h"
#include "views/conceptpathlineedit.h"
#include "shell/globalsettings.h"
#include "translation/consistencycheckservice.h"
#include "translation/servicestandin.h"
#include "translation/ui/consistencycheckflow.h"
#include "translation/ui/consistencycheckinfodialog.h"
#include "translation/ui/reviewtranslationissuesdialog.h"
#include "translation/ui/startconsistencycheckdialog.h"
#include "support/actinganswerer.h"
#include "widgets/dialoganswerer.h"
#include "widgets/elidedlabel.h"
#include "widgets/gprogressdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QFile>
#include <QComboBox>
#include <QJsonObject>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>

namespace {

/// Answers boxes and dialogs from its queues; an ID-path dialog gets the queued path
/// typed in before it is accepted. Records the classes of the dialogs asked.
class Answers : public ScriptedDialogAnswerer
{
public:
    // Taken from the front, one for each ID-path dialog. Once the list is empty such a dialog
    // falls back to the queue of dialog results, which is how the tests reject one.
    QStringList paths;
    // In the order asked. Message boxes are not in here; they are found in messages().
    QStringList classes;
    int answerDialog(QDialog& dialog) override
    {
        // Recorded before the answer is chosen, so rejected dialogs are listed too.
        classes << QString::fromLatin1(dialog.metaObject()->className());
        // The cast also matches subclasses: the add and move dialogs both take a queued path and
        // still report their own class names. Accepted is returned without a click on OK, so
        // whether that button is enabled plays no part here; addConceptRefusesATakenMessage()
        // clicks it for that reason.
        if (auto* pathDialog = qobject_cast<EnterTreePathDialog*>(&dialog); pathDialog && !paths.isEmpty()) {
            pathDialog->pathEdit()->setText(paths.takeFirst());
            return QDialog::Accepted;
        }
        return ScriptedDialogAnswerer::answerDialog(dialog);
    }
};

/// Answers as Answers does, keeping a picture of the last message box asked.
class ScreenshotAnswers : public Answers
{
public:
    // Stays null until a box was asked, and each further box replaces it.
    QImage image;
    void answerMessageBox(QMessageBox& box) override
    {
        // The box is laid out at its own size first, so that the picture shows it whole. The
        // picture has to be taken before the base class answers the box.
        box.adjustSize();
        image = box.grab().toImage();
        Answers::answerMessageBox(box);
    }
};

/// A result with issues for two IDs.
ConsistencyCheckResultList twoIds()
{
    // The IDs need not exist in the project. Two different ones are used because
    // consistencyCheck() expects the finished event to count 2 results.
    ConsistencyCheckResultList result;
    result.addIssue(
        ConsistencyCheckIssue(QStringLiteral("a"), QStringLiteral("de-DE"), QString(), QString(), QString()));
    result.addIssue(
        ConsistencyCheckIssue(QStringLiteral("b"), QStringLiteral("de-DE"), QString(), QString(), QString()));
    return result;
}

/// A check service that answers as the test says.
class FakeService : public ConsistencyCheckService
{
public:
    // Silent sends the time estimate and then nothing more, so the check stays pending until
    // abort() is called.
    enum Mode { Results, Failure, Silent };
    Mode mode = Results;
    QString message;
    int aborts = 0;
    // The last request received, kept so that a test can compare the languages the flow asked for.
    ConsistencyCheckRequest request;
    void startCheck(const ConsistencyCheckRequest& r) override
    {
        request = r;
        // The signals are sent from the event loop after startCheck() has returned, as a network
        // answer would be, so the caller can get to its waiting state first. With this object as
        // the context, the call is dropped if the service is destroyed before.
        QTimer::singleShot(0, this, [this] {
            emit estimatedExecutionTime(5);
            if (mode == Results)
                emit resultAvailable(twoIds());
            else if (mode == Failure)
                emit checkFailed(LexonError(LexonErrorCode::Other, message, QStringList()));
        });
    }
    void abort() override
    {
        // Counted so that a test can tell one cancel from two. The report follows from the event
        // loop, as the results do, and the flow has to wait for it.
        ++aborts;
        QTimer::singleShot(0, this, [this] { emit checkAborted(); });
    }
};

// Copies a folder with everything below it, creating the target first. A file that already exists
// in the target is kept, since QFile::copy() does not overwrite, so callers pass a folder name not
// used before.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Without NoDotAndDotDot the entry "." would be a folder too and the recursion would not end.
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyFolder(entry.filePath(), QDir(to).filePath(entry.fileName()));
        else
            QFile::copy(entry.filePath(), QDir(to).filePath(entry.fileName()));
    }
}

/// Writes gettext catalogues as a desktop toolkit ships its 118: one per locale, each declaring
/// it. Among them bn and bn_IN (one code of the language table), en, and ab, which the table
/// lacks. Returns the folder.
QString writeToolkitCatalogues(const QString& folder)
{
    // The number of names, 118, is written out in repeatedDropsReachEveryFile(), so a name added
    // or removed here has to be followed there.
    static const char names[] =
        "ab af am an ar as ast az be be@latin bg bn bn_IN br bs ca ca@valencia ckb crh cs cy da de dz el en "
        "en_CA en_GB eo es et eu fa fi fil fr fr_CA fur fy ga gd gl gu he hi hr hu hy ia id io is it ja ka kab "
        "kk km kn ko ku lg li lt lv mai mjw mk ml mn mr ms my nb nds ne nl nn nso oc or pa pl ps pt pt_BR ro ru "
        "rw si sk sl sq sr sr@ije sr@latin sv ta te tg th ti tk tr tt ug uk ur uz uz@cyrillic vi wa xh yi "
        "zh_CN zh_HK zh_TW zu";
    QDir().mkpath(folder);
    for (const QString& name : QString::fromLatin1(names).split(u' ')) {
        QFile file(QDir(folder).filePath(name + QStringLiteral(".po")));
        // The empty name returned here is what the callers test for before they drop the folder.
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // The entry with the empty msgid is the catalogue's header, whose Language line carries
        // the locale. For ca@valencia it reads "Language: ca@valencia". The one message has an
        // empty msgstr, so the catalogue holds no translated text.
        file.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: "
                   + name.toUtf8() + "\\n\"\n\nmsgid \"Open\"\nmsgstr \"\"\n");
    }
    return folder;
}

/// What one language mapping showed.
struct MappingRound
{
    /// The display paths of its rows.
    QStringList rows;
    /// The files it said it skipped.
    int skipped = 0;
    // The package name that stood in the box when OK was clicked: the one typed by the test, or
    // the dialog's proposal.
    QString package;
};

/// The number in the note of skipped files; 0 while it is hidden.
int skippedFiles(const LanguageMappingDialog& dialog)
{
    // isVisibleTo() asks whether the label would show together with its dialog, so the answer does
    // not depend on the dialog being on screen at this moment.
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("skippedFilesLabel"));
    if (!label || !label->isVisibleTo(&dialog))
        return 0;
    // The note for a single file has the number as a word, which the search for digits below would
    // not find. A text without digits gives 0, since an empty capture converts to 0.
    if (label->text().contains(QLatin1String("one more")))
        return 1;
    return QRegularExpression(QStringLiteral("\\d+")).match(label->text()).captured().toInt();
}

/// Drops the paths on the window's actions and answers the mapping with OK, in the package
/// typed (empty: the one proposed), after `act` (when given) worked on the dialog.
MappingRound dropAndAccept(ProjectUiActions* actions, const QStringList& paths, const QString& package,
                           const std::function<void(LanguageMappingDialog&)>& act = {})
{
    // Filled by the function queued below while the action runs. If no mapping dialog opens it
    // stays as it is here, with no rows, nothing skipped and an empty package, which the callers'
    // comparisons then report.
    MappingRound round;
    ActingAnswerer answers;
    // Capturing by reference is enough, because the function runs inside
    // addDroppedLanguageFiles(), while everything it refers to still exists.
    answers.queueAct([&](QDialog& d) {
        // The cast to a reference throws when another dialog comes up, instead of going on with a
        // null pointer.
        auto& dialog = dynamic_cast<LanguageMappingDialog&>(d);
        // Rows and skipped files are read before the dialog is touched, so they show what was
        // proposed and not what `act` made of it.
        for (const ElidedLabel* label : dialog.findChildren<ElidedLabel*>())
            round.rows << label->text();
        round.skipped = skippedFiles(dialog);
        if (!package.isEmpty())
            dialog.packageCombobox()->setEditText(package);
        if (act)
            act(dialog);
        // Read after `act`, which may have changed the dialog, and before the click that closes
        // it.
        round.package = dialog.packageCombobox()->currentText();
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        return dialog.result();
    });
    actions->addDroppedLanguageFiles(paths, QString());
    return round;
}

} // namespace

// Holds what each test starts from: a window with a fresh copy of the demo project loaded, and a
// fallback answerer that lives as long as the window. Tests create their own answerer on top of it
// for the calls they examine. The accessors ask the window anew each time, because loading,
// reloading or creating a project replaces the Project object; node pointers fetched before such a
// step must not be used after it.
class tst_ProjectUiActions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Raised by init() for every test and every data row, so the first works in folder "1" and the
    // second in folder "2". Since copyFolder() does not overwrite, a number used twice would leave
    // the earlier test's files in place.
    int m_copies = 0;
    // Declared before the window, so that it is destroyed after it and can still answer what the
    // window may ask while it goes away.
    std::unique_ptr<ScriptedDialogAnswerer> m_fallback;
    std::unique_ptr<MainWindow> m_window;

    // Meaningful only after init() has counted up and copied the demo into this folder.
    QString folder() const { return m_dir.filePath(QString::number(m_copies)); }
    ProjectUiActions* actions() const { return m_window->projectUiActions(); }
    ProjectController* controller() const { return m_window->controller(); }
    QSharedPointer<Project> project() const { return m_window->currentProject(); }
    // Counts the IDs of the whole tree, whatever folder or package they are in. Tests compare it
    // before and after an action to see that nothing else was added or removed.
    qsizetype idCount() const { return collectConceptNodes(project()->folderNode()).size(); }

    /// A new Laravel project in the folder: the files shop.php (a comment above its English
    /// 'title') and other.php in lang/en and lang/de, bound as en-US and de-DE.
    void makeLaravelShop(const QDir& dir)
    {
        // QVERIFY returns from this helper only, not from the test that called it. The callers
        // therefore check currentTestFailed() right afterwards.
        QVERIFY(dir.mkpath(QStringLiteral("lang/en")) && dir.mkpath(QStringLiteral("lang/de")));
        // Only the English shop.php has a comment. The rename tests depend on that: the question
        // must name this file and leave out the German one.
        for (const auto& [file, bytes] :
             {std::pair{"lang/en/shop.php",
                        "<?php\n\nreturn [\n    // Shown in the browser tab\n    'title' => 'Orders',\n];\n"},
              std::pair{"lang/de/shop.php", "<?php\n\nreturn [\n    'title' => 'Bestellungen',\n];\n"},
              std::pair{"lang/en/other.php", "<?php\n\nreturn [\n    'bye' => 'Bye',\n];\n"},
              std::pair{"lang/de/other.php", "<?php\n\nreturn [\n    'bye' => 'Tschüss',\n];\n"}}) {
            // Created anew in each round, so every file is closed and its bytes are on disk before
            // addLanguageFiles() reads the folders.
            QFile out(dir.filePath(QLatin1String(file)));
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == qint64(qstrlen(bytes)));
        }
        // The package has to exist before files are added to it. Languages and folders are matched
        // by position: en-US goes with lang/en and de-DE with lang/de.
        m_window->setNewProject(controller()->newProject(QStringLiteral("laravel")).project);
        QVERIFY(controller()->addPackage(QStringLiteral("main")));
        QVERIFY(controller()->addLanguageFiles(
            QStringLiteral("main"), {"en-US", "de-DE"},
            {dir.filePath(QStringLiteral("lang/en")), dir.filePath(QStringLiteral("lang/de"))}));
    }

private slots:
    void initTestCase()
    {
        // Process-wide set-up, done once before the first init() opens a window and loads a
        // project.
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        Metrics::create(QStringLiteral("1"));
        QVERIFY(m_dir.isValid());
    }

    // Every test works on a fresh copy of the example project.
    void init()
    {
        // The answerer is in place before the window exists, so that a box raised during loading
        // does not wait for a user.
        m_fallback = std::make_unique<ScriptedDialogAnswerer>();
        ++m_copies;
        copyFolder(QStringLiteral(LX_SOURCE_DIR "/examples/demo"), folder());
        m_window = std::make_unique<MainWindow>();
        QVERIFY(m_window->loadDocument(QDir(folder()).filePath(QStringLiteral("demo.lexon"))));
        m_window->setDocumentPath(QDir(folder()).filePath(QStringLiteral("demo.lexon")));
        // Lets the consistency check begin with its start dialog. The two tests about the notice
        // set this back to false themselves.
        GlobalSettings().setConsistencyCheckAgreementAccepted(true);
    }

    void cleanup()
    {
        // The window goes first, while the fallback answerer can still reply. Clearing the
        // registry drops the FakeService a test registered, which would otherwise serve the tests
        // after it.
        m_window.reset();
        m_fallback.reset();
        DependencyRegistry::instance().clear();
    }

    void addConceptWithoutStartPath()
    {
        // An empty tree has no start: the add command opens no dialog.
        m_window->setNewProject(controller()->newProject(QStringLiteral("generic-json")).project);
        // The empty list is the precondition of the test: no node is given and the new project has
        // no package to start from.
        QCOMPARE(controller()->defaultTreePath(nullptr), QStringList());
        Answers answers;
        QVERIFY(!actions()->addConcept(nullptr));
        QVERIFY(answers.classes.isEmpty());
    }

    void addConcept()
    {
        // The blocks below build on each other. The second adds one ID, so the third compares with
        // before + 1.
        const qsizetype before = idCount();
        ConceptNode* existing = collectConceptNodes(project()->folderNode()).first();
        {
            // An existing ID is selected, nothing is added.
            Answers answers;
            // The path is typed without its package. That it still finds the existing ID shows
            // that the action fills the package in.
            answers.paths << existing->translationId(WithoutPackage);
            QVERIFY(!actions()->addConcept(nullptr));
            QCOMPARE(answers.classes, QStringList({"AddConceptDialog"}));
            QCOMPARE(controller()->selectionModel()->selectedNodes(), QList<TreeNode*>({existing}));
            QCOMPARE(idCount(), before);
        }
        {
            Answers answers;
            // The dots separate the levels, and the package is added in front: "app.farewell"
            // becomes main, app, farewell.
            answers.paths << QStringLiteral("app.farewell");
            QVERIFY(actions()->addConcept(nullptr));
            TreeNode* created = project()->findNode({"main", "app", "farewell"});
            QVERIFY(created);
            QCOMPARE(controller()->selectionModel()->selectedNodes(), QList<TreeNode*>({created}));
            QCOMPARE(project()->undoStack()->undoText(), QStringLiteral("add translation id"));
            QCOMPARE(idCount(), before + 1);
        }
        {
            Answers answers;
            // No path is queued here, so the dialog gets this result and the rejection is what
            // ends the action.
            answers.queueDialogResult(QDialog::Rejected);
            QVERIFY(!actions()->addConcept(nullptr));
            QCOMPARE(idCount(), before + 1);
        }
    }

    // In a gettext project an ID's name holds its message (msgid and context), which a PO file
    // holds once, whatever the plural: the add dialog refuses a name whose message another ID
    // has, and so does the controller, should such a path reach it.
    void addConceptRefusesATakenMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("holder"); // the ID that has the message; empty: free
        // The part before the bar is the msgid and the part after the @ is the context. "%d file"
        // and "%d file | %d files" therefore have the same msgid and collide, while "Close @menu"
        // and "Close @toolbar" differ in their context.
        QTest::newRow("singular beside a plural") << "%d file"
                                                  << "%d file | %d files";
        QTest::newRow("plural beside a singular") << "Hello | Hellos"
                                                  << "Hello";
        QTest::newRow("plural beside a singular, in a context") << "Close | Closes @menu"
                                                                << "Close @menu";
        QTest::newRow("another context") << "Close @toolbar"
                                         << "";
        QTest::newRow("no context beside a context") << "Close"
                                                     << "";
    }
    void addConceptRefusesATakenMessage()
    {
        QFETCH(QString, name);
        QFETCH(QString, holder);
        // Named after the running number, so that each data row gets a project folder of its own.
        const QString po = m_dir.filePath(QStringLiteral("po%1").arg(m_copies));
        copyFolder(QStringLiteral(LX_SOURCE_DIR "/tests/data/project/controller/po"), po);
        QVERIFY(m_window->loadDocument(QDir(po).filePath(QStringLiteral("project.lexon"))));
        QVERIFY(project()->findNode({"main", "Hello"}));
        // "Hello" comes with the project; these two calls add the other holders the data rows
        // name. The count is taken after them, so it changes only by the ID under test.
        QVERIFY(controller()->addTranslationId({"main", "%d file | %d files"}));
        QVERIFY(controller()->addTranslationId({"main", "Close @menu"}));
        const qsizetype before = idCount();
        // The holder comes first and the refused name second. For the first row this gives:
        // Translation ID '%d file | %d files' already exists with the msgid and context of '%d
        // file'. The %d in the names is left alone, because only numbered places are filled in.
        const QString refusal = holder.isEmpty()
            ? QString()
            : QStringLiteral("Translation ID '%1' already exists with the msgid and context of '%2'").arg(holder, name);

        ActingAnswerer answers;
        QString shown;
        bool okEnabled = false;
        answers.queueAct([&](QDialog& dialog) {
            auto& add = dynamic_cast<EnterTreePathDialog&>(dialog);
            // The path the dialog proposes is selected so that typing replaces it. Key clicks are
            // used instead of setText() so that the dialog sees the name grow as it does for a
            // user.
            add.pathEdit()->selectAll();
            QTest::keyClicks(add.pathEdit(), name);
            // Message and button state are copied out here, since the dialog is gone when the
            // comparisons below run.
            shown = add.messageLabel()->text();
            okEnabled = add.okButton()->isEnabled();
            if (!holder.isEmpty())
                saveScreenshot(dialog, QStringLiteral("addconceptdialog-message-taken"));
            QTest::mouseClick(add.okButton(), Qt::LeftButton);
            // A click on a disabled OK button does nothing and leaves the dialog open. It is
            // rejected here so that the function can return a result in both cases.
            if (dialog.result() != QDialog::Accepted)
                dialog.reject();
            return dialog.result();
        });
        QCOMPARE(actions()->addConcept(nullptr), holder.isEmpty());
        // No function left in the queue proves that the dialog was opened at all. Without this
        // check the initial values of `shown` and `okEnabled` could be mistaken for an answer.
        QCOMPARE(answers.pendingActs(), 0);
        QCOMPARE(shown, holder.isEmpty() ? QStringLiteral("OK.") : refusal);
        QCOMPARE(okEnabled, holder.isEmpty());
        QCOMPARE(idCount(), before + (holder.isEmpty() ? 1 : 0));
        QCOMPARE(project()->findNode({"main", name}) != nullptr, holder.isEmpty());
        if (holder.isEmpty())
            return;

        // Past the dialog the controller refuses it too, in the window's error dialog.
        ActingAnswerer reports;
        QString reported;
        reports.queueAct([&](QDialog& dialog) {
            // If the dialog has no such view, `reported` stays empty and the check for the refusal
            // text below fails.
            if (const auto* view = dialog.findChild<QTextBrowser*>(QStringLiteral("errorView")))
                reported = view->toPlainText();
            return int(QDialog::Accepted);
        });
        // Compared after the refused call, which must not leave an undo step behind, not even an
        // empty one.
        const int steps = project()->undoStack()->count();
        QVERIFY(!controller()->addTranslationId({"main", name}));
        QCOMPARE(reports.dialogsRun().size(), 1);
        QVERIFY2(reported.contains(refusal), qPrintable(reported));
        QCOMPARE(idCount(), before);
        QCOMPARE(project()->undoStack()->count(), steps);
    }

    void renameItem()
    {
        TreeNode* title = project()->findNode({"main", "app", "title"});
        QVERIFY(title);
        {
            // A taken name: the box, and the tree stays.
            Answers answers;
            // "greeting" is a sibling of "title" in the folder app, so the name is taken. The same
            // node is used again below, since a refused rename leaves it in the tree.
            actions()->renameItem(title, QStringLiteral("greeting"));
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY(answers.messages().first().startsWith(QStringLiteral("Failed to rename item\n")));
            QVERIFY(answers.messages().first().contains(QStringLiteral("already exists")));
            QVERIFY(project()->findNode({"main", "app", "title"}));
        }
        Answers answers;
        actions()->renameItem(title, QStringLiteral("heading"));
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(project()->findNode({"main", "app", "heading"}));
        QVERIFY(!project()->findNode({"main", "app", "title"}));
    }

    // A rename that takes keys into another file names what their files hold beside them and
    // asks first; No leaves everything as it was.
    void renameLeavingCommentsAsks_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void renameLeavingCommentsAsks()
    {
        QFETCH(bool, goOn);
        const QDir dir(folder());
        // In this project the node "shop" stands for the files shop.php, so renaming it moves the
        // keys of both languages into files with a new name.
        makeLaravelShop(dir);
        if (QTest::currentTestFailed())
            return;
        // Saved once, and opened again as the user opens it.
        QVERIFY(controller()->saveProject(dir.filePath(QStringLiteral("project.lexon"))));
        // Loading replaces the project, so the nodes are looked up only after this line. The undo
        // steps are counted from here as well.
        QVERIFY(m_window->loadDocument(dir.filePath(QStringLiteral("project.lexon"))));
        TreeNode* shop = project()->findNode({"main", "shop"});
        QVERIFY(shop);
        const int steps = project()->undoStack()->count();

        Answers answers;
        answers.queueButton(goOn ? QMessageBox::Yes : QMessageBox::No);
        actions()->renameItem(shop, QStringLiteral("store"));
        QCOMPARE(answers.messages().size(), 1);
        const QString asked = answers.messages().first();
        QVERIFY2(asked.startsWith(QStringLiteral("Leave comments and metadata behind?\n")), qPrintable(asked));
        // The question names the key together with the file that has something beside it. Only the
        // English file does, so the German path must not turn up in the text.
        QVERIFY2(
            asked.contains(QStringLiteral("title in ") + QDir::toNativeSeparators(dir.filePath("lang/en/shop.php"))),
            qPrintable(asked));
        QVERIFY2(!asked.contains(QStringLiteral("lang/de/shop.php")), qPrintable(asked));
        QCOMPARE(project()->findNode({"main", "store", "title"}) != nullptr, goOn);
        QCOMPARE(project()->findNode({"main", "shop", "title"}) != nullptr, !goOn);
        // With No the rename must not even have been tried and taken back, which would show as a
        // changed number of undo steps.
        if (!goOn)
            QCOMPARE(project()->undoStack()->count(), steps);

        // Yes was the user's consent: the save writes the file under its new name, its comment
        // left behind as the question said, and asks nothing more.
        if (goOn) {
            // A second answerer with a record of its own: the question of the rename stays in
            // `answers`, and what the save asks would be found here.
            Answers saving;
            m_window->save();
            QCOMPARE(saving.messages(), QStringList());
            QVERIFY(!controller()->hasUnsavedChanges());
            for (const char* language : {"en", "de"}) {
                const QString renamed = dir.filePath(QStringLiteral("lang/%1/store.php").arg(QLatin1String(language)));
                QFile in(renamed);
                QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(renamed));
                const QByteArray bytes = in.readAll();
                // The view compares the characters. Comparing two char pointers would compare
                // addresses.
                QVERIFY2(bytes.contains(language == QByteArrayView("en") ? "'title' => 'Orders'"
                                                                         : "'title' => 'Bestellungen'"),
                         bytes.constData());
                QVERIFY2(!bytes.contains("// Shown"), bytes.constData());
            }
        }

        // A rename within the file asks nothing.
        Answers quiet;
        // The folder depends on the answer given above: "store" after Yes, "shop" after No. Both
        // rows go on to show that a rename inside one file is quiet.
        TreeNode* title = project()->findNode({"main", goOn ? "store" : "shop", "title"});
        QVERIFY(title);
        actions()->renameItem(title, QStringLiteral("heading"));
        QCOMPARE(quiet.messages(), QStringList());
        QVERIFY(project()->findNode({"main", goOn ? "store" : "shop", "heading"}));
    }

    // A file rename the rename refuses asks nothing about comments first: the refusal alone.
    void refusedRenameAsksNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        // Two ways to refuse: "other" is the second pair of files made by makeLaravelShop(), and a
        // single blank counts as an empty name.
        QTest::newRow("the name of another file") << "other"
                                                  << "A folder with this name already exists!";
        QTest::newRow("blank") << " "
                               << "Name must not be empty!";
    }
    void refusedRenameAsksNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        makeLaravelShop(QDir(folder()));
        if (QTest::currentTestFailed())
            return;
        TreeNode* shop = project()->findNode({"main", "shop"});
        QVERIFY(shop);
        // Shows that an acceptable name would leave the comment behind, which is what the question
        // is about. Without this check, the lack of a question below could simply mean that there
        // was nothing to ask.
        QVERIFY(!controller()->notesLeftBehindByRename(shop, QStringLiteral("store")).isEmpty());
        const int steps = project()->undoStack()->count();

        Answers answers;
        actions()->renameItem(shop, name);
        QCOMPARE(answers.messages().size(), 1);
        // The record of a box is its title, a line break, its text and a closing line break.
        // Exactly one message means that the refusal came alone.
        QCOMPARE(answers.messages().first(), QStringLiteral("Failed to rename item\n") + refusal + u'\n');
        QVERIFY(project()->findNode({"main", "shop", "title"}));
        QCOMPARE(project()->undoStack()->count(), steps);
    }

    void moveSelectedConcepts()
    {
        ConceptNode* greeting = dynamic_cast<ConceptNode*>(project()->findNode({"main", "app", "greeting"}));
        QVERIFY(greeting);
        // The action takes no IDs as arguments but works on the selection, so it has to be set
        // first. After the rejected dialog the same selection serves the second call.
        controller()->selectionModel()->setSelection({greeting});
        {
            Answers answers;
            answers.queueDialogResult(QDialog::Rejected);
            QVERIFY(!actions()->moveSelectedConcepts(false));
            QVERIFY(project()->findNode({"main", "app", "greeting"}));
        }
        Answers answers;
        // A target in the same package, typed without the package name: main/cart. The ID keeps
        // its own name and ends up as main, cart, greeting.
        answers.paths << QStringLiteral("cart");
        QVERIFY(actions()->moveSelectedConcepts(false));
        QCOMPARE(answers.classes, QStringList({"MoveConceptsDialog"}));
        QVERIFY(project()->findNode({"main", "cart", "greeting"}));
        QVERIFY(!project()->findNode({"main", "app", "greeting"}));
        // After the move the target folder is selected, not the ID that was moved there.
        QCOMPARE(controller()->selectionModel()->selectedNodes(),
                 QList<TreeNode*>({project()->findNode({"main", "cart"})}));
    }

    void removeUnusedConcepts()
    {
        {
            // Clearing the source language is an undo step, so the undo at the end of the block
            // brings it back for the blocks that follow. The check after the block confirms that.
            project()->primaryLanguageProperty()->setValue(QString(), QStringLiteral("clear"));
            Answers answers;
            actions()->removeUnusedConcepts();
            QCOMPARE(answers.messages(),
                     QStringList({"No source language selected!\nThis function can be used to delete all translation "
                                  "IDs with empty source language text.\n"}));
            project()->undoStack()->undo();
        }
        QVERIFY(project()->hasPrimaryLanguage());
        {
            Answers answers;
            actions()->removeUnusedConcepts();
            QCOMPARE(answers.messages(),
                     QStringList({"No unused translations found!\nYou don't have translation IDs with empty source "
                                  "language text.\n"}));
        }
        {
            Answers answers;
            // This path names the package itself and uses a slash. The ID is created without any
            // text, which makes it the one unused ID of the project.
            answers.paths << QStringLiteral("main/unused");
            QVERIFY(actions()->addConcept(nullptr));
            // Counted with the new ID included, so No must leave this number and Yes must lower it
            // by one.
            const qsizetype before = idCount();
            answers.queueButton(QMessageBox::No);
            actions()->removeUnusedConcepts();
            QCOMPARE(idCount(), before);
            answers.queueButton(QMessageBox::Yes);
            actions()->removeUnusedConcepts();
            // Only the first line, the title of the box, is compared. The last message belongs to
            // the second call, since both questions are kept in the same record.
            QCOMPARE(answers.messages().last().section(QLatin1Char('\n'), 0, 0),
                     QStringLiteral("Delete 1 unused translations?"));
            QCOMPARE(idCount(), before - 1);
        }
    }

    void reloadChangedFiles()
    {
        const QString file = QDir(folder()).filePath(QStringLiteral("locales/de-DE.json"));
        // The file is cut to a single key, so a reload changes more than the title. The QFile
        // closes at the end of the call, and the bytes are on disk when the caller goes on.
        // QVERIFY returns from this lambda only.
        const auto rewrite = [&](const QByteArray& title) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write("{ \"app\": { \"title\": \"" + title + "\" } }\n");
        };
        const auto germanTitle = [&]() -> QString {
            auto* id = dynamic_cast<ConceptNode*>(project()->findNode({"main", "app", "title"}));
            return id ? id->translationText(QString(), QStringLiteral("de-DE")) : QStringLiteral("<none>");
        };
        {
            // Unsaved edits: the question; No keeps the project and the change is not
            // reported again.
            Answers answers;
            answers.paths << QStringLiteral("main/extra");
            QVERIFY(actions()->addConcept(nullptr));
            // Puts more than a second between the rewrite and what was written before, so the two
            // times differ even where they are kept in whole seconds.
            QTest::qWait(1100);
            rewrite("Neu");
            answers.queueButton(QMessageBox::No);
            actions()->reloadChangedFiles();
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(
                answers.messages().first(),
                QStringLiteral("File change detected\nTranslation files changed on disk!\nReload files and dismiss "
                               "local changes?\n"));
            QCOMPARE(germanTitle(), QStringLiteral("LexonEdit-Demo"));
            // The same change is still on disk, but the first call has recorded it as noticed, so
            // the number of messages stays at 1.
            actions()->reloadChangedFiles();
            QCOMPARE(answers.messages().size(), 1);
        }
        {
            // No recorded the other program's change as noticed, not as read: the save, whose
            // new ID reaches that file, asks once, naming it. Reload takes its text and saves.
            ScreenshotAnswers answers;
            // Chosen by its label, since the buttons of this question have texts of their own.
            answers.queueButtonText(QStringLiteral("Reload"));
            m_window->save();
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY2(answers.messages().first().startsWith(
                         QStringLiteral("Another program changed files that this save would write.\n<p>")
                         + QDir::toNativeSeparators(file).toHtmlEscaped() + QStringLiteral("</p>")),
                     qPrintable(answers.messages().first()));
            QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
            QVERIFY(answers.image.save(QStringLiteral(LX_BINARY_DIR "/screenshots/changed-files-question.png")));
            // The text of the other program won, and after the save the project counts as
            // unchanged. The next block depends on that second point.
            QCOMPARE(germanTitle(), QStringLiteral("Neu"));
            QVERIFY(!controller()->hasUnsavedChanges());
            QVERIFY(QFile(file).open(QIODevice::ReadOnly));
        }
        {
            // Nothing unsaved: reloaded without a question.
            QVERIFY(!controller()->hasUnsavedChanges());
            QTest::qWait(1100);
            rewrite("Wieder neu");
            Answers answers;
            actions()->reloadChangedFiles();
            QVERIFY(answers.messages().isEmpty());
            QCOMPARE(germanTitle(), QStringLiteral("Wieder neu"));
        }
    }

    // The project file replaced behind the window's back (a pull): Save asks before it writes
    // over it. Reload shows the project the file holds now, without the unsaved edit; Cancel
    // writes nothing and asks for no other name; Overwrite writes the project over it.
    void saveAsksAboutAChangedProjectFile_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("reload") << QStringLiteral("Reload");
        QTest::newRow("cancel") << QStringLiteral("Cancel");
        QTest::newRow("overwrite") << QStringLiteral("Overwrite");
    }
    void saveAsksAboutAChangedProjectFile()
    {
        QFETCH(QString, button);
        const QString projectFile = QDir(folder()).filePath(QStringLiteral("demo.lexon"));
        // Holding the old project keeps it alive, so after a reload the comparison is between two
        // existing objects and cannot be fooled by an address used again.
        const QSharedPointer<Project> before = project();
        {
            Answers answers;
            answers.paths << QStringLiteral("main/extra");
            QVERIFY(actions()->addConcept(nullptr));
        }
        // Includes the unsaved ID "extra". A reload loses it and gives ids - 1, while Cancel keeps
        // the number.
        const qsizetype ids = idCount();
        QByteArray theirs;
        {
            QFile file(projectFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            theirs = file.readAll();
        }
        // The change has to leave a project file that can still be loaded, since Reload opens it.
        // Filling one empty element does that and makes the bytes differ from what the window
        // read.
        theirs.replace("<source_root_dir></source_root_dir>", "<source_root_dir>src</source_root_dir>");
        // Removed and written as a new file, as a tool does that replaces files instead of writing
        // into them.
        QVERIFY(QFile::remove(projectFile));
        {
            QFile file(projectFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(theirs);
        }
        // Reads the file anew on each call. A file that cannot be opened gives empty bytes, which
        // match neither `theirs` nor the check for "extra".
        const auto onDisk = [&] {
            QFile file(projectFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        ScreenshotAnswers answers;
        answers.queueButtonText(button);
        m_window->save();
        QCOMPARE(answers.messages().size(), 1);
        // The path is escaped because the text of the box is markup: an ampersand in a folder name
        // would otherwise be read as the start of an entity.
        QVERIFY2(answers.messages().first().startsWith(QStringLiteral("Another program changed the project file.\n<p>")
                                                       + QDir::toNativeSeparators(projectFile).toHtmlEscaped()),
                 qPrintable(answers.messages().first()));
        // The save must not turn into a request for another file name, whichever button was
        // chosen.
        QVERIFY(answers.fileRequests().isEmpty());
        if (button == QLatin1String("Reload")) {
            QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
            QVERIFY(answers.image.save(QStringLiteral(LX_BINARY_DIR "/screenshots/changed-project-file-question.png")));
            // Reload puts a new Project object in place, and window and controller must agree on
            // it. The file is left exactly as the other program wrote it.
            QVERIFY(project() != before);
            QCOMPARE(project(), controller()->project());
            QCOMPARE(idCount(), ids - 1);
            QVERIFY(!m_window->isWindowModified());
            QCOMPARE(onDisk(), theirs);
        } else if (button == QLatin1String("Cancel")) {
            // Cancel keeps both sides: the project with its unsaved ID in the window and the other
            // program's bytes on disk.
            QCOMPARE(project(), before);
            QCOMPARE(idCount(), ids);
            QVERIFY(m_window->isWindowModified());
            QCOMPARE(onDisk(), theirs);
        } else {
            // Overwrite keeps the project object and writes it, so the file now names the ID
            // "extra" and no longer equals the other program's version.
            QCOMPARE(project(), before);
            QVERIFY(!m_window->isWindowModified());
            QVERIFY(onDisk() != theirs);
            QVERIFY(onDisk().contains("extra"));
        }
    }

    // The save's question names a file another program deleted as deleted, not as changed.
    void changedFilesQuestionNamesDeletedFiles()
    {
        // This file is in fact unchanged. The method is handed the list and does not check for
        // changes itself, so the file is named without a note, while the deleted one gets
        // "(deleted)".
        const QString kept = QDir(folder()).filePath(QStringLiteral("locales/en-US.json"));
        const QString gone = QDir(folder()).filePath(QStringLiteral("locales/de-DE.json"));
        QVERIFY(QFile::remove(gone));
        Answers answers;
        answers.queueButtonText(QStringLiteral("Cancel"));
        QCOMPARE(actions()->askAboutChangedFiles({kept, gone}), IChangedFilesQuestion::Answer::Cancel);
        QCOMPARE(answers.messages().size(), 1);
        // One deleted file is enough to change the heading from "changed files" to "changed or
        // deleted files". The paths keep the order in which they were passed.
        const QString expected =
            QStringLiteral("Another program changed or deleted files that this save would write.\n<p>")
            + QDir::toNativeSeparators(kept).toHtmlEscaped() + QStringLiteral("<br>")
            + QDir::toNativeSeparators(gone).toHtmlEscaped() + QStringLiteral(" (deleted)</p>");
        QVERIFY2(answers.messages().first().startsWith(expected), qPrintable(answers.messages().first()));
    }

    void languagesInMetricsAreSorted()
    {
        // Added last but sorting after de-DE and en-US, so the expected text is the list in
        // alphabetical order, joined by commas.
        QVERIFY(controller()->addLanguage(QStringLiteral("fr-FR")));
        UsageEvents events;
        actions()->addLanguagesToMetrics(QStringLiteral("lx test"));
        QCOMPARE(events.last(QStringLiteral("lx test")).value(QStringLiteral("languages")).toString(),
                 QStringLiteral("de-DE, en-US, fr-FR"));
    }

    void droppedFilesWithoutTranslations()
    {
        // The folder holds one file with a foreign extension. The demo project looks for .json,
        // which is the extension the message names.
        QTemporaryDir empty;
        QFile text(empty.filePath(QStringLiteral("readme.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("nothing");
        text.close();
        UsageEvents events;
        Answers answers;
        // This is the entry for files dropped on the tree. It records the usage event and may go
        // on to the languages dialog, whereas addDroppedLanguageFiles() is called directly by the
        // tests that look at the mapping alone.
        actions()->languageFilesDropped({empty.path()});
        QCOMPARE(answers.messages(),
                 QStringList({"No valid files found\nNo language files found with extension .json\n"}));
        QCOMPARE(events.names(), QStringList({"lx dropped language files"}));
        // Every language has its file: no languages dialog follows.
        QVERIFY(answers.classes.isEmpty());
    }

    // A dropped folder of translation files goes through the language mapping, whose proposal
    // an accepted dialog adds.
    void droppedFolderIsMapped()
    {
        QTemporaryDir dir;
        // The name is all that hints at the language: fr.json is proposed as fr-FR, a language the
        // demo project does not have yet.
        QFile file(dir.filePath(QStringLiteral("fr.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"app\": {\"title\": \"Titre\"}}");
        file.close();
        Answers answers;
        answers.queueDialogResult(QDialog::Accepted);
        actions()->addDroppedLanguageFiles({dir.path()}, QString());
        // Accepting the proposal must both bind the file and add its language, so the two are
        // checked separately.
        QCOMPARE(answers.classes, QStringList({"LanguageMappingDialog"}));
        QVERIFY(project()->translationUrlPaths().contains(file.fileName()));
        QVERIFY(project()->languageCodes(LanguageSet::All).contains(QStringLiteral("fr-FR")));
    }

    // A Spring Boot folder: Spring's own settings beside the message bundles, whose default
    // file holds the English texts. Only the bundles are offered, the default file as English.
    void springFolderOffersTheBundles()
    {
        m_window->setNewProject(controller()->newProject(QStringLiteral("prop-files")).project);
        const QString resources = m_dir.filePath(QStringLiteral("spring/src/main/resources"));
        QDir().mkpath(resources);
        // application.properties has the extension of the bundles but holds settings, so it must
        // not get a row. messages.properties has no language in its name; only its texts show that
        // it is English.
        const QList<std::pair<const char*, QByteArray>> files{
            {"application.properties",
             "spring.application.name=shop\nserver.port=8080\nspring.messages.basename=messages\n"
             "spring.messages.fallback-to-system-locale=false\nlogging.level.root=info\n"},
            {"messages.properties",
             "welcome=Welcome to our shop, we are happy to see you here again today\n"
             "cart.empty=Your shopping cart is empty, please add some products first\n"},
            {"messages_de.properties",
             "welcome=Willkommen in unserem Laden, wir freuen uns, Sie heute wieder zu sehen\n"
             "cart.empty=Ihr Warenkorb ist leer, bitte legen Sie zuerst einige Produkte hinein\n"},
            {"messages_fr.properties",
             "welcome=Bienvenue dans notre boutique, nous sommes heureux de vous revoir\n"
             "cart.empty=Votre panier est vide, veuillez d'abord ajouter quelques produits\n"}};
        for (const auto& [name, bytes] : files) {
            QFile file(QDir(resources).filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // Maps the path shown in a row to the language preset for it. It is filled while the
        // dialog is open, because the combo boxes are gone afterwards.
        QHash<QString, QString> presets;
        const MappingRound mapping =
            dropAndAccept(actions(), {m_dir.filePath(QStringLiteral("spring"))}, QString(),
                          [&presets](LanguageMappingDialog& dialog) {
                              // Labels and combo boxes belong together by their position. The loop
                              // stops at the shorter list, so a row without its partner is left
                              // out and fails the comparisons below.
                              const QList<ElidedLabel*> labels = dialog.findChildren<ElidedLabel*>();
                              for (qsizetype i = 0; i < labels.size() && i < dialog.combos().size(); ++i)
                                  presets.insert(labels.at(i)->text(), dialog.combos().at(i)->languageCode());
                          });
        // Sorted because the order of the rows is not what is tested here.
        QStringList rows = mapping.rows;
        rows.sort();
        QCOMPARE(rows,
                 (QStringList{".../messages.properties", ".../messages_de.properties", ".../messages_fr.properties"}));
        QCOMPARE(presets.value(QStringLiteral(".../messages.properties")), QStringLiteral("en-US"));
        QCOMPARE(presets.value(QStringLiteral(".../messages_de.properties")), QStringLiteral("de-DE"));
        QCOMPARE(presets.value(QStringLiteral(".../messages_fr.properties")), QStringLiteral("fr-FR"));
        // The package is the one the dialog proposed, so the test does not depend on its name.
        const TranslationUrl* english = project()->findTranslationUrl(mapping.package, QStringLiteral("en-US"));
        QVERIFY(english);
        QCOMPARE(english->path(), QDir(resources).filePath(QStringLiteral("messages.properties")));
        QCOMPARE(project()->translationUrlPaths().size(), 3);
    }

    // Repeated drops of a folder larger than the mapping's rows, each accepted as it stands:
    // the files left ignored (unknown codes, a second file of a language, the source
    // language's) leave the rows to files not shown yet, and the skipped files fall.
    void repeatedDropsReachEveryFile()
    {
        m_window->setNewProject(controller()->newProject(QStringLiteral("gettext")).project);
        const QString folder = writeToolkitCatalogues(m_dir.filePath(QStringLiteral("toolkit")));
        QVERIFY(!folder.isEmpty());
        QSet<QString> shown;
        // The largest value lets the first round pass the test for fewer skipped files, as there
        // is no earlier round to compare with.
        int skipped = std::numeric_limits<int>::max();
        bool bound = true;
        // With 19 rows a round, 118 files need at least 7 rounds, since 6 rounds show no more than
        // 114. The limit of 12 leaves room for rows that come up again and still ends the loop
        // when files are never listed.
        for (int round = 1; shown.size() < 118; ++round) {
            QVERIFY2(round <= 12, qPrintable(QStringLiteral("%1 files never listed").arg(118 - shown.size())));
            // The number bound before this drop. It gives the rows expected, for example 8 when
            // 110 files are bound, and tells afterwards whether the round bound any.
            const qsizetype files = project()->translationUrlPaths().size();
            const MappingRound mapping = dropAndAccept(actions(), {folder}, QStringLiteral("main"));
            const qsizetype before = shown.size();
            for (const QString& row : mapping.rows)
                shown.insert(row);
            // Every file not bound yet is a candidate, as many as the rows hold.
            QCOMPARE(mapping.rows.size(), qMin<qsizetype>(19, 118 - files));
            // Guards against rounds that only repeat rows already seen, which the number of rows
            // alone would not reveal.
            QVERIFY2(shown.size() > before, qPrintable(QStringLiteral("round %1 listed no new file").arg(round)));
            // Fewer files are skipped after every round that bound some.
            QVERIFY2(bound ? mapping.skipped < skipped : mapping.skipped == skipped,
                     qPrintable(QStringLiteral("round %1 skipped %2 files").arg(round).arg(mapping.skipped)));
            skipped = mapping.skipped;
            // Set for the next round, whose check reads it: after a round that bound files fewer
            // must be skipped, and after one that bound none the number must be the same.
            bound = project()->translationUrlPaths().size() > files;
        }
        QVERIFY(shown.contains(QStringLiteral(".../yi.po")));
        // All rounds typed the package "main", so the files must have gathered there and not been
        // spread over several packages.
        QCOMPARE(project()->translationPackages()->count(), 1);
        // The languages the table lacks are bound under custom languages of their own codes.
        for (const char* code : {"ast", "eo", "nds", "ca-valencia", "be-Latn", "sr-ije"})
            QVERIFY2(project()->findTranslationUrl(QStringLiteral("main"), QString::fromLatin1(code)), code);
    }

    // The package the mapping proposes holds the files bound to it: accepting the proposal of
    // every round leaves no language of a package without its file, so no dialog asks for one.
    void proposedPackageHoldsItsFiles()
    {
        m_window->setNewProject(controller()->newProject(QStringLiteral("gettext")).project);
        const QString folder = writeToolkitCatalogues(m_dir.filePath(QStringLiteral("toolkit")));
        QVERIFY(!folder.isEmpty());
        for (int round = 1; round <= 4; ++round) {
            // The empty name accepts the proposal. Each round must propose the package of the
            // round before, otherwise the languages already in it would lack files in the new one.
            const MappingRound mapping = dropAndAccept(actions(), {folder}, QString());
            QCOMPARE(mapping.package, QStringLiteral("main"));
            QCOMPARE(project()->translationPackages()->count(), 1);
            QVERIFY2(!controller()->hasTranslationUrlWithoutFile(), qPrintable(QString::number(round)));
        }
        // Dropped on the tree, the rounds go on without the languages dialog.
        Answers answers;
        // A single result is enough for the mapping dialog. A languages dialog after it would
        // appear as a second class in the list compared below.
        answers.queueDialogResult(QDialog::Accepted);
        actions()->languageFilesDropped({folder});
        QCOMPARE(answers.classes, QStringList({"LanguageMappingDialog"}));
    }

    // In a project without a source language the row of the file that would become the source
    // language says so, and lets the user keep the IDs as the source texts instead.
    void sourceFileOrIdsAsSourceTexts_data()
    {
        QTest::addColumn<bool>("useIds");
        QTest::newRow("the file's texts") << false;
        QTest::newRow("the IDs") << true;
    }

    void sourceFileOrIdsAsSourceTexts()
    {
        QFETCH(bool, useIds);
        m_window->setNewProject(controller()->newProject(QStringLiteral("gettext")).project);
        QTemporaryDir dir;
        // Three catalogues with the same message and no translated text; they differ only in the
        // file name and the Language line. The English one is the candidate for the source
        // language.
        for (const char* name : {"en", "fr", "de"}) {
            QFile file(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".po")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("msgid \"\"\nmsgstr \"\"\n\"Language: ") + name
                       + "\\n\"\n\nmsgid \"Open the file\"\nmsgstr \"\"\n");
        }
        const MappingRound mapping =
            dropAndAccept(actions(), {dir.path()}, QString(), [&](LanguageMappingDialog& dialog) {
                const QList<ElidedLabel*> paths = dialog.findChildren<ElidedLabel*>();
                const QList<QLabel*> notes = dialog.findChildren<QLabel*>(QStringLiteral("rowNote"));
                // The rows' order is not assumed, so the row of en.po is searched for. Its index
                // then also picks the combo box and the note, which are listed in the same order.
                qsizetype english = 0;
                while (english < paths.size() && paths.at(english)->text() != QLatin1String(".../en.po"))
                    ++english;
                // QVERIFY and QCOMPARE return from this inner lambda only. The check for a failed
                // test after it then leaves before `english`, perhaps past the end, is used as an
                // index again.
                [&] {
                    QVERIFY(english < paths.size());
                    QCOMPARE(dialog.combos().at(english)->languageCode(), QStringLiteral("en-US"));
                    QVERIFY(notes.at(english)->isVisibleTo(&dialog));
                    QVERIFY2(notes.at(english)->text().contains(QLatin1String("becomes the source language")),
                             qPrintable(notes.at(english)->text()));
                    QVERIFY(saveScreenshot(dialog, QStringLiteral("languagemappingdialog-new-source")));
                }();
                if (!useIds || QTest::currentTestFailed())
                    return;
                // Stands for a click on the link in the note, which switches the row from the
                // file's texts to the IDs.
                emit notes.at(english)->linkActivated(QStringLiteral("ids"));
                [&] {
                    // The empty code means that the file itself is no longer mapped, while the
                    // note still tells which language becomes the source. OK stays enabled, and
                    // dropAndAccept() clicks it next.
                    QCOMPARE(dialog.combos().at(english)->languageCode(), QString());
                    QCOMPARE(notes.at(english)->text(),
                             QStringLiteral("en-US: source language, its texts are the IDs"));
                    QVERIFY(dialog.okButton()->isEnabled());
                }();
            });
        QCOMPARE(mapping.rows.size(), 3);
        // The source language is the same in both rows. What differs is where its texts come from:
        // from en.po, which is then bound, or from the IDs, in which case the file stays out of
        // the project.
        QCOMPARE(project()->primaryLanguageProperty()->value(), QStringLiteral("en-US"));
        QCOMPARE(project()->hasEmbeddedSourceTexts(), useIds);
        QCOMPARE(project()->translationUrlPaths().contains(dir.filePath(QStringLiteral("en.po"))), !useIds);
        QVERIFY(project()->translationUrlPaths().contains(dir.filePath(QStringLiteral("fr.po"))));
    }

    void requireLanguages()
    {
        // A new project has no source language, so the first of the two requirements already
        // fails.
        m_window->setNewProject(controller()->newProject(QStringLiteral("generic-json")).project);
        Answers answers;
        answers.queueButton(QMessageBox::Ok);
        // The two texts are explanations for the boxes. Only "S." shows up in the message, because
        // the lack of a source language is reported first and the action ends there after the
        // languages dialog.
        QVERIFY(!actions()->requireSourceAndTargetLanguage(QStringLiteral("S."), QStringLiteral("T.")));
        QCOMPARE(answers.messages(),
                 QStringList({"No source language set!\nPlease select a source language first. S.\n"}));
        QCOMPARE(answers.classes, QStringList({"ConfigureLanguagesDialog"}));
    }

    void consistencyCheck_data()
    {
        // The mode goes through the table as a number and is turned back into the enum by the
        // test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QStringList>("boxes");
        // The columns are the service's behaviour, its error text, the status expected in the
        // usage event, the dialogs and the message boxes. Only the row with results reaches the
        // review dialog.
        QTest::newRow("results") << int(FakeService::Results) << QString() << QStringLiteral("succeeded")
                                 << QStringList{"StartConsistencyCheckDialog", "ReviewTranslationIssuesDialog"}
                                 << QStringList{};
        QTest::newRow("failure") << int(FakeService::Failure) << QStringLiteral("quota exceeded")
                                 << QStringLiteral("failed") << QStringList{"StartConsistencyCheckDialog"}
                                 << QStringList{"Online service failed\nquota exceeded\n"};
        // A failure without words is still a failure, and one that reads like a cancel too.
        QTest::newRow("empty failure") << int(FakeService::Failure) << QString() << QStringLiteral("failed")
                                       << QStringList{"StartConsistencyCheckDialog"}
                                       << QStringList{"Online service failed\n\n"};
        // The status must follow from the signal the service sent and not from the wording of the
        // error: checkFailed with the text "canceled" is reported as failed.
        QTest::newRow("failure named canceled")
            << int(FakeService::Failure) << QStringLiteral("canceled") << QStringLiteral("failed")
            << QStringList{"StartConsistencyCheckDialog"} << QStringList{"Online service failed\ncanceled\n"};
    }

    void consistencyCheck()
    {
        QFETCH(int, mode);
        QFETCH(QString, message);
        QFETCH(QString, status);
        QFETCH(QStringList, dialogs);
        QFETCH(QStringList, boxes);
        auto service = QSharedPointer<FakeService>::create();
        service->mode = FakeService::Mode(mode);
        service->message = message;
        // Registered under the entry name the flow looks up, so the flow works with this object
        // and not with a network service. cleanup() removes it.
        DependencyRegistry::instance().registerInstance<ConsistencyCheckService>(
            QString::fromLatin1(ConsistencyCheckFlow::ServiceEntry), service);
        UsageEvents events;
        Answers answers;
        // This result goes to the start dialog, the first one asked since init() has marked the
        // notice as accepted.
        answers.queueDialogResult(QDialog::Accepted);
        actions()->runConsistencyCheck();
        QCOMPARE(answers.classes, dialogs);
        QCOMPARE(answers.messages(), boxes);
        QCOMPARE(service->request.sourceLanguage, QStringLiteral("en-US"));
        QCOMPARE(service->request.targetLanguage, QStringLiteral("de-DE"));
        // The order counts too. The agreed event is recorded although the notice does not appear,
        // because the agreement was given earlier.
        QCOMPARE(
            events.names(),
            QStringList({"lx ai-check clicked", "lx ai-check agreed", "lx ai-check started", "lx ai-check finished"}));
        const QJsonObject finished = events.last(QStringLiteral("lx ai-check finished"));
        QCOMPARE(finished.value(QStringLiteral("status")).toString(), status);
        // Without results the event still carries the number, as 0.
        QCOMPARE(finished.value(QStringLiteral("num results")).toInt(), mode == FakeService::Results ? 2 : 0);
        // Times and amounts are reported as ranges. The answer comes at once and falls into 0-5,
        // and the number of IDs in the demo project falls into 2-10.
        QCOMPARE(finished.value(QStringLiteral("elapsed time (seg)")).toString(), QStringLiteral("0-5"));
        QCOMPARE(
            events.last(QStringLiteral("lx ai-check started")).value(QStringLiteral("num concepts (seg)")).toString(),
            QStringLiteral("2-10"));
    }

    // Cancel asks the service to abort and waits for its report; closing the progress
    // window counts as a cancel too.
    void consistencyCheckCancelled_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("cancel button") << false;
        QTest::newRow("window closed") << true;
    }

    void consistencyCheckCancelled()
    {
        QFETCH(bool, closeWindow);
        auto service = QSharedPointer<FakeService>::create();
        // With no answer coming, only the cancel can end the check.
        service->mode = FakeService::Silent;
        DependencyRegistry::instance().registerInstance<ConsistencyCheckService>(
            QString::fromLatin1(ConsistencyCheckFlow::ServiceEntry), service);
        UsageEvents events;
        Answers answers;
        answers.queueDialogResult(QDialog::Accepted);
        // Set up before the action, because runConsistencyCheck() returns only when the check is
        // over. The timer fires in the event loop that runs meanwhile, when the progress window is
        // the active modal one.
        QTimer::singleShot(50, this, [closeWindow] {
            auto* progress = qobject_cast<GProgressDialog*>(QApplication::activeModalWidget());
            QVERIFY(progress);
            if (closeWindow)
                progress->close();
            else
                emit progress->cancelClicked();
        });
        actions()->runConsistencyCheck();
        // Exactly one abort, also when the window is closed. A cancel does not count as a failure,
        // so no box follows and the status is aborted.
        QCOMPARE(service->aborts, 1);
        QCOMPARE(answers.classes, QStringList({"StartConsistencyCheckDialog"}));
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(events.last(QStringLiteral("lx ai-check finished")).value(QStringLiteral("status")).toString(),
                 QStringLiteral("aborted"));
    }

    // The whole check as a user goes through it from the Tools action, against the local
    // stand-in of the service: notice, start dialog, polls, review, one undo step.
    void consistencyCheckFromToolsAction()
    {
        // Undoes what init() set, so that the notice comes first as it does for a new user.
        GlobalSettings().setConsistencyCheckAgreementAccepted(false);
        HttpTestServer server;
        ServiceStandIn standIn;
        QVERIFY(standIn.start(server));
        // The first poll hears that the job is still being processed and the second gets the
        // result, which is why two GET calls are expected at the end.
        standIn.processingPolls = 1;
        ConceptNode* id = collectConceptNodes(project()->folderNode()).first();
        Translation* german = id->findTranslation(QStringLiteral("de-DE"), QString());
        QVERIFY(german);
        // Kept for the undo at the end. The Translation object stays in place during the check;
        // only its text changes, so the pointer can be used throughout.
        const QString before = german->text();
        // One proposed change, for the German text of the selected ID, with "Neu" as the new text.
        standIn.changes = {ServiceStandIn::change(id->translationId(FullId), QStringLiteral("de-DE"), QString(),
                                                  QStringLiteral("Neu"), QStringLiteral("Better"))};
        controller()->selectionModel()->setSelection({id});

        ActingAnswerer answers;
        // The functions run in the order queued, one for each dialog. Another dialog in between
        // would make the cast to a reference throw.
        answers.queueAct([](QDialog& dialog) {
            auto& notice = dynamic_cast<ConsistencyCheckInfoDialog&>(dialog);
            // Ticked before agreeing, since the agreement closes the notice. The setting checked
            // further down shows that the choice was stored.
            notice.dontShowAgain()->click();
            notice.agreeButton()->click();
            return notice.result();
        });
        answers.queueAct([](QDialog& dialog) {
            auto& start = dynamic_cast<StartConsistencyCheckDialog&>(dialog);
            // The status arrives from the server, so the check waits for it. The inner lambda is
            // needed because QTRY_VERIFY returns without a value when it fails, while the function
            // around it has to return an int.
            [&] { QTRY_VERIFY(start.statusLabel()->text().contains(QStringLiteral("120 / 1000"))); }();
            start.checkButton()->click();
            return start.result();
        });
        QString costText;
        answers.queueAct([&costText](QDialog& dialog) {
            auto& review = dynamic_cast<ReviewTranslationIssuesDialog&>(dialog);
            // Copied out while the dialog exists and compared after the action has returned.
            costText = review.results().costText();
            for (QPushButton* button : review.findChildren<QPushButton*>(QStringLiteral("takeProposalButton")))
                button->click();
            review.okButton()->click();
            return review.result();
        });
        // Goes through the menu action rather than calling the method, so its connection and its
        // enabled state are covered as well.
        QAction* action = m_window->findProjectAction(QStringLiteral("consistencyCheckAction"));
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        action->trigger();

        QCOMPARE(answers.pendingActs(), 0);
        QCOMPARE(answers.dialogsRun(),
                 QStringList(
                     {"ConsistencyCheckInfoDialog", "StartConsistencyCheckDialog", "ReviewTranslationIssuesDialog"}));
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(GlobalSettings().consistencyCheckAgreementAccepted());
        QCOMPARE(costText, QStringLiteral("Incurred costs: 42 translation credits"));
        QCOMPARE(german->text(), QStringLiteral("Neu"));
        // The accepted proposals must form one undo step. A single undo has to bring the earlier
        // German text back.
        GUndoStack* stack = project()->undoStack();
        QCOMPARE(stack->undoText(), QStringLiteral("change translations"));
        stack->undo();
        QCOMPARE(german->text(), before);

        const QStringList calls = ServiceStandIn::calls(server);
        QCOMPARE(calls.count(QStringLiteral("POST /api/v1/consistency-check")), 1);
        QCOMPARE(calls.count(QStringLiteral("GET /api/v1/consistency-check/job-1")), 2);
        // The first request body shows what was sent: only the selected ID, under its full name
        // including the package, and not the whole project.
        const QJsonObject body = ServiceStandIn::bodies(server, QStringLiteral("/api/v1/consistency-check")).first();
        QCOMPARE(body.value(QStringLiteral("source")).toString(), QStringLiteral("en-US"));
        QCOMPARE(body.value(QStringLiteral("translations")).toObject().keys(),
                 QStringList({id->translationId(FullId)}));
        server.stop();
        // Environment variables outlive the test, so they are removed for the tests that run later
        // in this process.
        qunsetenv("LX_SERVICE_URL");
        qunsetenv("LX_WEBSITE_URL");
    }

    void consistencyCheckNoticeRejected()
    {
        GlobalSettings().setConsistencyCheckAgreementAccepted(false);
        UsageEvents events;
        Answers answers;
        // Refusing the notice ends the check before the start dialog, so neither the agreed event
        // nor any later one is recorded.
        answers.queueDialogResult(QDialog::Rejected);
        actions()->runConsistencyCheck();
        QCOMPARE(answers.classes, QStringList({"ConsistencyCheckInfoDialog"}));
        QCOMPARE(events.names(), QStringList({"lx ai-check clicked"}));
    }
};

int main(int argc, char** argv)
{
    // Has to be this class, since LexonEditApplication::instance() is null under any other
    // application object. It is created before the test because widgets cannot exist without an
    // application.
    LexonEditApplication app(argc, argv);
    initFrameworkResources();
    tst_ProjectUiActions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projectuiactions.moc"
