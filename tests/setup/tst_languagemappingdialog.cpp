/*
 * Checks the dialog that assigns languages and a package to translation files found on disk. A
 * typical test writes files into a temporary folder, builds a project, lets a LanguageFileFinder
 * search the folder, queues an answer and then calls setFiles(), which runs the dialog until that
 * answer ends it. The answer therefore has to be queued before setFiles(). ActingAnswerer works on
 * the open dialog much as a user would, while ScriptedDialogAnswerer just supplies a result and
 * the test inspects the dialog afterwards. The accepted mapping comes back as languageCodes() and
 * filePaths(), two lists with matching indexes, plus packageName().
 */
#include "loaders/gettext/fileloaderpo.h"
#include "loaders/gettext/languagecodes.h"
#include "loaders/gettext/languagefilefinder.h"
#include "model/frameworkinfo.h"
#include "setup/customlanguageeditdialog.h"
#include "setup/customlanguagesdialog.h"
#include "setup/languagecombobox.h"
#include "setup/languagemappingdialog.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "setupfixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QJSEngine>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using setupfixture::writePo;

namespace {

/// A framework with one folder of JSON files per language; files are not inspected.
class FolderLoader : public IFileLoader
{
public:
    FolderLoader()
    {
        // The engine is local, so the evaluated object has to be read into info before the
        // constructor ends.
        QJSEngine engine;
        // The round brackets make the braces parse as an object literal; without them JavaScript
        // would take the opening brace as the start of a block.
        info.readInfo(engine.evaluate(QStringLiteral("({'file-mode': 'language-dir', formats: {default: {}}, "
                                                     "'file-extensions': ['json']})")),
                      QStringLiteral("test"));
    }
    FrameworkInfo info;
    // Points into this object, so the result is valid only as long as the loader lives. The
    // project holds the loader through a shared pointer.
    IFrameworkInfo* frameworkInfo() override { return &info; }
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
};

// Each call builds a separate project with its own PO loader, so languages and packages added by
// one test don't reach another.
QSharedPointer<Project> gettextProject()
{
    return QSharedPointer<Project>(
        new Project(QSharedPointer<IFileLoader>(new FileLoaderPO(QStringLiteral("gettext")))));
}

// Adds a package with one translation URL per map entry, keyed by language code. An empty path
// makes a language that belongs to the package but has no file yet, which packageProposals()
// relies on. The languages themselves are not added to the project here; the tests call
// treefixture::addLanguage() first.
void addPackage(Project* project, const QString& name, const QMap<QString, QString>& files)
{
    TranslationPackage* package = treefixture::addPackage(project, name);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // The changes bypass undo: this is the starting state of a test, not an edit.
        auto* url = appendWithoutUndo(package->translationUrls(), new TranslationUrl(project));
        url->languageProperty()->setValueWithoutUndo(it.key());
        url->pathProperty()->setValueWithoutUndo(GFileName(it.value()));
    }
}

// Lists the code of each row in the order of combos(), so an index into the result also selects
// the row. A row on "- ignore -" contributes an empty string, which lets the tests count or find
// ignored rows by searching for QString().
QStringList rowCodes(const LanguageMappingDialog& dialog)
{
    QStringList codes;
    for (const LanguageComboBox* combo : dialog.combos())
        codes << combo->languageCode();
    return codes;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its values with QFETCH.
class tst_LanguageMappingDialog : public QObject
{
    Q_OBJECT

private:
    // Replaced in init(), which deletes the previous folder with its files. Paths from an earlier
    // test are therefore gone by the time the next one runs.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& relative) const { return m_dir->filePath(relative); }

    /// A finder that found the files below the folder and assigned them.
    static void find(LanguageFileFinder& finder, const QString& folder)
    {
        // Two steps on the same finder: the search returns the files, and handing them back
        // assigns them. The tests read entries() only after both.
        finder.addDroppedFiles(finder.findLanguageFilesForProject({folder}));
    }

private slots:
    // Qt Test calls this before each test function and each data row, so even the rows of one
    // table start with an empty folder.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // Five files give five rows. One of the three German files keeps de-DE and the French one gets
    // fr-FR, while the two other German files and the one with the unknown code are ignored, which
    // makes the three empty codes counted below.
    void repeatedProposalsStartIgnoredAndConflictsAreMarked()
    {
        writePo(path("a/one/de.po"), QStringLiteral("de_DE"));
        writePo(path("a/two/de.po"), QStringLiteral("de_DE"));
        writePo(path("a/three/de.po"), QStringLiteral("de_DE"));
        writePo(path("a/fr.po"), QStringLiteral("fr"));
        writePo(path("a/klingon.po"), QStringLiteral("qq_QQ"));
        const QSharedPointer<Project> project = gettextProject();
        LanguageFileFinder finder(project);
        find(finder, path("a"));
        QCOMPARE(finder.entries().size(), 5);

        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            // The cast is unchecked, so this act must be queued in the position where the mapping
            // dialog is the one that opens.
            auto& dialog = static_cast<LanguageMappingDialog&>(d);
            // QVERIFY and QCOMPARE leave with a plain return, which a lambda returning int cannot
            // contain. The checks therefore sit in void lambdas called on the spot. A failed check
            // leaves only that inner lambda, and the act goes on to its own return value.
            [&] { QVERIFY(setupfixture::activate(dialog)); }();
            // A snapshot of the starting state. It is not updated when a row changes, so the
            // indexes taken from it below keep pointing to the same rows.
            QStringList codes = rowCodes(dialog);
            [&] {
                QCOMPARE(codes.count(QStringLiteral("de-DE")), 1);
                QCOMPARE(codes.count(QStringLiteral("fr-FR")), 1);
                // The unknown declared code starts on "- ignore -", like the repeated de-DE.
                QCOMPARE(codes.count(QString()), 3);
                QVERIFY(dialog.okButton()->isEnabled());
                QCOMPARE(dialog.errorLabel()->text(), QString());
            }();

            const int first = codes.indexOf(QStringLiteral("de-DE"));
            // The first ignored row, whichever file it belongs to. Giving it de-DE as well creates
            // the conflict with the row that already has this language.
            const int second = codes.indexOf(QString());
            LanguageComboBox* repeat = dialog.combos().at(second);
            repeat->setLanguageCode(QStringLiteral("de-DE"));
            const QString conflict =
                QStringLiteral("<span style='color:red'>Only one file can be selected for each language (de-DE)."
                               "</span><br>");
            [&] {
                QCOMPARE(dialog.errorLabel()->text(), conflict);
                // Both rows of the pair are marked, not just the one changed last.
                QVERIFY(dialog.combos().at(first)->hasError());
                QVERIFY(repeat->hasError());
                QVERIFY(!dialog.okButton()->isEnabled());
                QVERIFY(saveScreenshot(dialog, QStringLiteral("languagemappingdialog-conflict")));
            }();

            // Typed in the row as a user does and ended with Enter, the other language clears
            // both marks; Enter also reaches the default button.
            QLineEdit* edit = repeat->comboBox()->lineEdit();
            edit->setFocus();
            // Selecting the old text first makes the typed characters replace it instead of being
            // added to it.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("it_it"));
            // Typing alone does not settle the row: until Enter ends the input the conflict stands
            // and OK stays disabled.
            [&] { QVERIFY(!dialog.okButton()->isEnabled()); }();
            QTest::keyClick(edit, Qt::Key_Return);
            [&] {
                QVERIFY(!repeat->hasError());
                QVERIFY(!dialog.combos().at(first)->hasError());
            }();
            // The Enter above may already have accepted the dialog through its default button, so
            // OK is clicked only if the dialog is still open.
            if (dialog.isVisible())
                QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            return dialog.result();
        });
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        QCOMPARE(answers.dialogsRun(), QStringList{QStringLiteral("LanguageMappingDialog")});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.packageName(), QStringLiteral("main"));
        // Ignored rows are left out of the result: of the five rows, de-DE, fr-FR and the newly
        // typed it-IT remain. The typed "it_it" comes back in the normal form it-IT.
        QCOMPARE(dialog.languageCodes().size(), 3);
        QCOMPARE(dialog.filePaths().size(), 3);
        QVERIFY(dialog.languageCodes().contains(QStringLiteral("it-IT")));
        // The order of the rows is not assumed. The position of a code in one list selects its
        // path in the other.
        const int de = int(dialog.languageCodes().indexOf(QStringLiteral("de-DE")));
        QVERIFY(dialog.filePaths().at(de).endsWith(QLatin1String("/de.po")));
        const int fr = int(dialog.languageCodes().indexOf(QStringLiteral("fr-FR")));
        QVERIFY(dialog.filePaths().at(fr).endsWith(QLatin1String("/fr.po")));
    }

    // A catalogue of a language the table lacks starts on its own code, offered as a new custom
    // language, rather than on "- ignore -"; the accepted mapping names the languages to define.
    void languagesTheTableLacksAreOfferedAsCustomLanguages()
    {
        // Three cases side by side: "ast" and "ca-valencia" are missing from the language table
        // and keep their own codes, while "ca" is known and becomes ca-ES. The Valencian file must
        // not fall back to ca-ES, or it would clash with the plain Catalan one.
        writePo(path("po/ast.po"), QStringLiteral("ast"));
        writePo(path("po/ca@valencia.po"), QStringLiteral("ca-valencia"));
        writePo(path("po/ca.po"), QStringLiteral("ca"));
        const QSharedPointer<Project> project = gettextProject();
        LanguageFileFinder finder(project);
        find(finder, path("po"));
        QCOMPARE(finder.entries().size(), 3);

        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<LanguageMappingDialog&>(d);
            [&] {
                QStringList codes = rowCodes(dialog);
                // Sorted because the test does not depend on the order in which the finder lists
                // the files.
                codes.sort();
                QCOMPARE(codes, QStringList({"ast", "ca-ES", "ca-valencia"}));
                for (const LanguageComboBox* combo : dialog.combos()) {
                    // The row shows a name and the word "new" beside the code, so a user can tell
                    // a language still to be defined from one in the table.
                    if (combo->languageCode() == QLatin1String("ast"))
                        QCOMPARE(combo->comboBox()->currentText(), QStringLiteral("ast (Asturian, new)"));
                }
                QVERIFY(dialog.okButton()->isEnabled());
                QVERIFY(saveScreenshot(dialog, QStringLiteral("languagemappingdialog-custom-languages")));
            }();
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            return dialog.result();
        });
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.filePaths().size(), 3);
        const int ast = int(dialog.languageCodes().indexOf(QStringLiteral("ast")));
        QVERIFY(dialog.filePaths().at(ast).endsWith(QLatin1String("/ast.po")));
        QStringList defined;
        // Code and name are joined into one string so that a single comparison checks both. ca-ES
        // does not appear, as it needs no definition.
        for (const LanguageCodes::CustomCode& custom : dialog.newCustomLanguages())
            defined << custom.code + QLatin1Char('=') + custom.name;
        defined.sort();
        QCOMPARE(defined, QStringList({"ast=Asturian", "ca-valencia=Catalan (valencia)"}));
        // The dialog itself changes nothing in the project.
        QCOMPARE(project->editorConfiguration()->customLanguages()->count(), 0);
    }

    // The dialog shows at most 19 rows. 25 files leave 25 - 19 = 6 for the plural note, 20 leave
    // one for the singular, and 19 fit exactly. An empty note means that the label has to stay
    // hidden.
    void atMostNineteenRowsAndSkippedNote_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("note");
        QTest::newRow("25") << 25 << "There are 6 more files which have been skipped.";
        QTest::newRow("20") << 20 << "There is one more file which has been skipped.";
        QTest::newRow("19") << 19 << "";
    }

    void atMostNineteenRowsAndSkippedNote()
    {
        QFETCH(int, files);
        QFETCH(QString, note);
        // The number is padded to two digits, giving file00.po, file01.po and so on. The files
        // declare no language, so their rows start ignored.
        for (int i = 0; i < files; ++i)
            writePo(path(QStringLiteral("many/file%1.po").arg(i, 2, 10, QLatin1Char('0'))), QString());
        const QSharedPointer<Project> project = gettextProject();
        LanguageFileFinder finder(project);
        find(finder, path("many"));
        // The finder reports the full number of files; the limit to 19 belongs to the dialog.
        QCOMPARE(finder.entries().size(), files);
        ScriptedDialogAnswerer answers;
        answers.queueDialogResult(QDialog::Accepted);
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        QCOMPARE(dialog.combos().size(), qMin(files, 19));
        auto* skipped = dialog.findChild<QLabel*>(QStringLiteral("skippedFilesLabel"));
        // The dialog has already closed here, so isVisible() would be false for its children in
        // either case. isVisibleTo() tells whether the label itself was hidden.
        QCOMPARE(skipped->isVisibleTo(&dialog), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(skipped->text(), note);
        // Every row on "- ignore -": accepted, nothing to add.
        QVERIFY(dialog.filePaths().isEmpty());
        QVERIFY(dialog.languageCodes().isEmpty());
    }

    // The first dialog of the process, before any event loop has measured its rows.
    void opensShowingItsRows()
    {
        // 25 files give the tallest content the row limit allows: 19 rows plus the note about the
        // 6 skipped files.
        for (int i = 0; i < 25; ++i)
            writePo(path(QStringLiteral("many/file%1.po").arg(i, 2, 10, QLatin1Char('0'))), QString());
        const QSharedPointer<Project> project = gettextProject();
        LanguageFileFinder finder(project);
        find(finder, path("many"));
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            auto* scroll = d.findChild<QScrollArea*>();
            const QRect screen = d.screen()->availableGeometry();
            [&] {
                QVERIFY(scroll);
                // A precondition of the test: on a lower screen the rows may have to scroll, and
                // the scroll bar check below would fail for that reason alone.
                QVERIFY(screen.height() >= 800);
                QVERIFY(screen.contains(d.frameGeometry()));
                // All 19 rows and the note of the skipped files, without scrolling.
                QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
                QVERIFY(saveScreenshot(d, QStringLiteral("languagemappingdialog-first")));
            }();
            // The act ends the dialog by its return value, without pressing a button, as only the
            // geometry matters here.
            return int(QDialog::Rejected);
        });
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        // Proves that the act ran. Its checks are made inside the act, so without this the test
        // would pass even if the dialog had never opened.
        QCOMPARE(answers.pendingActs(), 0);
    }

    // The only file in the folder is already bound to de-DE in the project, so the finder has no
    // entries. The dialog still opens, explains this and can only be cancelled.
    void nothingNewFoundLeavesOnlyCancel()
    {
        writePo(path("known/de.po"), QStringLiteral("de"));
        const QSharedPointer<Project> project = gettextProject();
        treefixture::addLanguage(project.data(), QStringLiteral("de-DE"));
        addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de-DE"), path("known/de.po")}});
        LanguageFileFinder finder(project);
        find(finder, path("known"));
        QVERIFY(finder.entries().isEmpty());
        ActingAnswerer answers;
        answers.queueAct([](QDialog& d) {
            auto& dialog = static_cast<LanguageMappingDialog&>(d);
            [&] {
                // The checks below use isVisible(), which is false for the children of a window
                // that is not shown. The window must therefore be up first, or the negative checks
                // would prove nothing.
                QVERIFY(setupfixture::activate(dialog));
                QVERIFY(!dialog.okButton()->isEnabled());
                QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("importLabel"))->text(),
                         QStringLiteral("No new files found!"));
                QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("packageWidgets"))->isVisible());
                QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("customLanguagesLabel"))->isVisible());
                auto* inUse = dialog.findChild<QLabel*>(QStringLiteral("filesAlreadyInProjectLabel"));
                QVERIFY(inUse->isVisible());
                QVERIFY(inUse->text().startsWith(
                    QLatin1String("The following files are already contained in the project:<ul><li>")));
                // The closing tags directly after the file name show that de.po ends the list.
                QVERIFY(inUse->text().contains(QLatin1String("de.po</li></ul>")));
                QVERIFY(saveScreenshot(dialog, QStringLiteral("languagemappingdialog-nothing-new")));
            }();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.filePaths().isEmpty());
    }

    void foldersAreCalledFolders()
    {
        // Opening a file for writing does not create its folder, so the folders have to be made
        // first.
        QDir().mkpath(path("dirs/de"));
        QDir().mkpath(path("dirs/fr"));
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        // Empty files suffice because FolderLoader does not look into them.
        QFile(path("dirs/de/app.json")).open(QIODevice::WriteOnly);
        QFile(path("dirs/fr/app.json")).open(QIODevice::WriteOnly);
        // The "language-dir" mode of this loader makes each language folder one entry, which
        // switches the texts of the dialog from files to folders.
        const QSharedPointer<Project> project(new Project(QSharedPointer<IFileLoader>(new FolderLoader)));
        LanguageFileFinder finder(project);
        find(finder, path("dirs"));
        QCOMPARE(finder.entries().size(), 2);
        ScriptedDialogAnswerer answers;
        answers.queueDialogResult(QDialog::Rejected);
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("importLabel"))->text(),
                 QStringLiteral("Please select the language for each folder:"));
        // The closed dialog still reacts to changes of its rows. Copying the code of row 0 to row
        // 1 forces the conflict, whose message must speak of folders too.
        dialog.combos().at(1)->setLanguageCode(dialog.combos().at(0)->languageCode());
        QVERIFY(dialog.errorLabel()->text().contains(QLatin1String("Only one folder can be selected")));
        // Rejected: nothing comes back, and the proposal stays the package name.
        QVERIFY(dialog.filePaths().isEmpty());
        QCOMPARE(dialog.packageName(), QString());
    }

    // Pairs a typed name with the expected message, where an empty message means that the name is
    // accepted. "a:b.c" breaks two rules, and although the colon comes first in the name, only the
    // dot is reported.
    void packageNameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("blanks around are kept") << "  web  "
                                                << "";
        QTest::newRow("blanks only") << "   "
                                     << "<span style='color:red'>Please enter a package name.</span>";
        QTest::newRow("dot") << "a.b"
                             << "<span style='color:red'>Package name must not contain '.'</span>";
        QTest::newRow("colon") << "a:b"
                               << "<span style='color:red'>Package name must not contain ':'</span>";
        QTest::newRow("dot first") << "a:b.c"
                                   << "<span style='color:red'>Package name must not contain '.'</span>";
    }

    void packageNameRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        writePo(path("p/de.po"), QStringLiteral("de"));
        const QSharedPointer<Project> gettext = gettextProject();
        LanguageFileFinder finder(gettext);
        find(finder, path("p"));
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<LanguageMappingDialog&>(d);
            [&] { QVERIFY(setupfixture::activate(dialog)); }();
            QLineEdit* edit = dialog.packageCombobox()->lineEdit();
            edit->setFocus();
            // The box may already hold a proposed name. Selecting it lets the typed name replace
            // it.
            edit->selectAll();
            QTest::keyClicks(edit, name);
            [&] {
                QCOMPARE(dialog.errorLabel()->text(), error);
                // OK is enabled exactly when there is no message, which ties both to the same
                // rule.
                QCOMPARE(dialog.okButton()->isEnabled(), error.isEmpty());
            }();
            // Clicked in either case: with a valid name this accepts the dialog, with an invalid
            // one the button is disabled and the dialog stays open for Escape below.
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            // A disabled OK leaves only Escape.
            if (dialog.isVisible())
                QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
        LanguageMappingDialog dialog(nullptr, gettext);
        dialog.setFiles(finder, QString());
        QCOMPARE(dialog.result(), int(error.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
        if (error.isEmpty()) {
            // Compared with the name as typed, so "  web  " must come back with its blanks and not
            // trimmed.
            QCOMPARE(dialog.packageName(), name);
            QCOMPARE(dialog.languageCodes(), QStringList{QStringLiteral("de-DE")});
        }
    }

    // An explicit package wins. With none given, "first" already has an Italian file and "second"
    // does not, so "second" is proposed.
    void packageProposals_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("the caller's package") << "second"
                                              << "second";
        QTest::newRow("the package that lacks the language") << ""
                                                             << "second";
    }

    void packageProposals()
    {
        QFETCH(QString, given);
        QFETCH(QString, proposed);
        writePo(path("q/it.po"), QStringLiteral("it"));
        const QSharedPointer<Project> project = gettextProject();
        treefixture::addLanguage(project.data(), QStringLiteral("it-IT"));
        // The file under "elsewhere" is never written. Only the path stored in the project marks
        // the language as taken.
        addPackage(project.data(), QStringLiteral("first"), {{QStringLiteral("it-IT"), path("elsewhere/it.po")}});
        // The empty path leaves it-IT without a file in this package, which makes it the place for
        // the file found.
        addPackage(project.data(), QStringLiteral("second"), {{QStringLiteral("it-IT"), QString()}});
        LanguageFileFinder finder(project);
        find(finder, path("q"));
        ScriptedDialogAnswerer answers;
        answers.queueDialogResult(QDialog::Accepted);
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, given);
        QCOMPARE(dialog.packageName(), proposed);
        QCOMPARE(dialog.languageCodes(), QStringList{QStringLiteral("it-IT")});
    }

    // Both packages already have an Italian file, so neither can take the new one and a new
    // package is proposed. The name Package 3 is in use, so the proposal has to be Package 4. In
    // newPackageSaysWhy(), where "main" is the only package, it is Package 2.
    void newPackageForLanguagesThatAllHaveFiles()
    {
        writePo(path("r/it.po"), QStringLiteral("it"));
        const QSharedPointer<Project> project = gettextProject();
        treefixture::addLanguage(project.data(), QStringLiteral("it-IT"));
        addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("it-IT"), path("x/it.po")}});
        addPackage(project.data(), QStringLiteral("Package 3"), {{QStringLiteral("it-IT"), path("y/it.po")}});
        LanguageFileFinder finder(project);
        find(finder, path("r"));
        ScriptedDialogAnswerer answers;
        answers.queueDialogResult(QDialog::Accepted);
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        QCOMPARE(dialog.packageName(), QStringLiteral("Package 4"));
    }

    void boundLanguageNeverReplacesItsFile_data()
    {
        QTest::addColumn<QString>("given");
        QTest::newRow("the package given") << "main";
        // A file of a language the package has stays out of the proposal: beside the new
        // language it would make a package with every other language of the project unbound.
        QTest::newRow("the package proposed") << "";
    }

    // The package has a file for bn-IN, and the folder offers another one for it next to a German
    // file. In both data rows "main" is kept as the package, the Bengali file starts ignored and
    // only de-DE is returned.
    void boundLanguageNeverReplacesItsFile()
    {
        QFETCH(QString, given);
        writePo(path("g/bn_IN.po"), QStringLiteral("bn_IN"));
        writePo(path("g/de.po"), QStringLiteral("de"));
        const QSharedPointer<Project> project = gettextProject();
        treefixture::addLanguage(project.data(), QStringLiteral("bn-IN"));
        // bn.po is only a path in the project and is not written to disk, so the finder comes up
        // with bn_IN.po and de.po, one row each.
        addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("bn-IN"), path("g/bn.po")}});
        LanguageFileFinder finder(project);
        find(finder, path("g"));
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<LanguageMappingDialog&>(d);
            const QList<QLabel*> notes = dialog.findChildren<QLabel*>(QStringLiteral("rowNote"));
            // Finds the Bengali row by its starting text, since either file may come first. With
            // two rows the other one is the German row.
            const int bengali = dialog.combos().at(0)->comboBox()->currentText() == QLatin1String("- ignore -") ? 0 : 1;
            LanguageComboBox* row = dialog.combos().at(bengali);
            [&] {
                // The file of the bound language starts ignored, and its row says why.
                QCOMPARE(rowCodes(dialog).value(bengali), QString());
                QCOMPARE(notes.size(), 2);
                // The note belongs to the row at the same index, and it shows a shortened path.
                QCOMPARE(notes.at(bengali)->text(), QStringLiteral("bn-IN is bound to .../bn.po"));
                QVERIFY(dialog.okButton()->isEnabled());
            }();
            // Chosen all the same, it is a conflict to mend before OK.
            row->setLanguageCode(QStringLiteral("bn-IN"));
            [&] {
                QVERIFY(row->hasError());
                QVERIFY(!dialog.okButton()->isEnabled());
                QVERIFY(dialog.errorLabel()->text().contains(
                    QLatin1String("Package main already has a file for bn-IN: .../bn.po.")));
                QVERIFY(saveScreenshot(dialog, QStringLiteral("languagemappingdialog-bound")));
            }();
            // OK is disabled during the conflict, so this click must have no effect; the check
            // below confirms that the dialog is still open.
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            [&] { QVERIFY(dialog.isVisible()); }();
            // Ignoring the row again removes the conflict, so the second click on OK is accepted.
            QTest::mouseClick(row->ignoreButton(), Qt::LeftButton);
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            return dialog.result();
        });
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, given);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.packageName(), QStringLiteral("main"));
        QCOMPARE(dialog.languageCodes(), QStringList{QStringLiteral("de-DE")});
    }

    // Bengali is the only file here and "main" already has one, so the dialog proposes a new
    // package and keeps bn-IN selected. With a German file beside it, as in
    // boundLanguageNeverReplacesItsFile(), it would stay with "main" and ignore the Bengali row.
    void newPackageSaysWhy()
    {
        writePo(path("h/bn_IN.po"), QStringLiteral("bn_IN"));
        const QSharedPointer<Project> project = gettextProject();
        treefixture::addLanguage(project.data(), QStringLiteral("bn-IN"));
        addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("bn-IN"), path("h/bn.po")}});
        LanguageFileFinder finder(project);
        find(finder, path("h"));
        ScriptedDialogAnswerer answers;
        answers.queueDialogResult(QDialog::Rejected);
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        // Read from the combo box, because packageName() is empty after a rejected dialog, as
        // foldersAreCalledFolders() checks.
        QCOMPARE(dialog.packageCombobox()->currentText(), QStringLiteral("Package 2"));
        QCOMPARE(rowCodes(dialog), QStringList{QStringLiteral("bn-IN")});
        auto* why = dialog.findChild<QLabel*>(QStringLiteral("packageNoteLabel"));
        QVERIFY(why);
        QVERIFY(why->isVisibleTo(&dialog));
        QVERIFY(why->text().contains(QLatin1String("bn-IN")));
        // In the package that has the language, the row is a conflict.
        dialog.packageCombobox()->setCurrentText(QStringLiteral("main"));
        // The note explains the new package, so it has to go once an existing package is chosen,
        // and the row conflict takes its place.
        QVERIFY(!why->isVisibleTo(&dialog));
        QVERIFY(dialog.combos().first()->hasError());
        QVERIFY(!dialog.okButton()->isEnabled());
    }

    void sourceLanguageFileSaysWhatBindingDoes()
    {
        writePo(path("s/en.po"), QStringLiteral("en"));
        writePo(path("s/fr.po"), QStringLiteral("fr"));
        const QSharedPointer<Project> project = gettextProject();
        treefixture::addLanguage(project.data(), QStringLiteral("en-US"));
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en-US"));
        // With embedded source texts the IDs themselves serve as the texts of the source language.
        // A file for en-US is thus not needed, and its row starts ignored although the package has
        // no file for it.
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        addPackage(project.data(), QStringLiteral("main"), {});
        LanguageFileFinder finder(project);
        find(finder, path("s"));
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<LanguageMappingDialog&>(d);
            const QList<QLabel*> notes = dialog.findChildren<QLabel*>(QStringLiteral("rowNote"));
            int row = 0;
            // The rows follow the order of finder.entries(), so the position of en.po there is
            // also its row and the index of its note.
            while (row < dialog.combos().size() && !finder.entries().at(row).path.endsWith(QLatin1String("en.po")))
                ++row;
            [&] {
                QCOMPARE(rowCodes(dialog).value(row), QString());
                QCOMPARE(notes.size(), dialog.combos().size());
                QVERIFY(notes.value(row)->isVisibleTo(&dialog));
                QCOMPARE(notes.value(row)->text(), QStringLiteral("en-US: source language, its texts are the IDs"));
            }();
            // A failed check ends only the inner lambda above. This stops the act before it
            // changes a row in a dialog already known to be in the wrong state.
            if (QTest::currentTestFailed())
                return int(QDialog::Rejected);
            // Unlike a language that already has a file, this choice is allowed: the note changes
            // to say what binding the file does, and OK stays enabled.
            dialog.combos().at(row)->setLanguageCode(QStringLiteral("en-US"));
            [&] {
                QCOMPARE(notes.value(row)->text(), QStringLiteral("source texts from here, not the IDs"));
                QVERIFY(dialog.okButton()->isEnabled());
                QVERIFY(saveScreenshot(dialog, QStringLiteral("languagemappingdialog-source")));
            }();
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            return dialog.result();
        });
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.languageCodes().contains(QStringLiteral("en-US")));
    }

    void manyFilesFitTheScreen()
    {
        // A third drop of a folder of many catalogues: most are bound, the rest scroll.
        const QSharedPointer<Project> project = gettextProject();
        QMap<QString, QString> bound;
        // Needs at least 40 codes in the table. They have to differ, as the map below keeps one
        // file per code.
        const QStringList codes = LanguageCodes().codes();
        for (int i = 0; i < 80; ++i) {
            const QString file = path(QStringLiteral("m/file%1.po").arg(i, 3, 10, QLatin1Char('0')));
            writePo(file, QString());
            // The files 0 to 39 are bound to a language each. The finder leaves them out, so 80 -
            // 40 = 40 entries remain.
            if (i < 40) {
                treefixture::addLanguage(project.data(), codes.at(i));
                bound.insert(codes.at(i), file);
            }
        }
        addPackage(project.data(), QStringLiteral("main"), bound);
        LanguageFileFinder finder(project);
        find(finder, path("m"));
        QCOMPARE(finder.entries().size(), 40);
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<LanguageMappingDialog&>(d);
            [&] {
                // A fixed size to fit into, independent of the screen the test runs on. Only width
                // and height are compared, not the position.
                const QRect screen(0, 0, 1280, 800);
                QVERIFY(dialog.frameGeometry().height() <= screen.height());
                QVERIFY(dialog.frameGeometry().width() <= screen.width());
                for (QPushButton* button : {dialog.okButton(), dialog.findChild<QPushButton*>("cancelButton")}) {
                    // mapTo() turns the corner of the button into dialog coordinates. A button
                    // pushed past the edge by too much content would still count as visible, so
                    // its rectangle is checked as well.
                    const QRect place(button->mapTo(&dialog, QPoint(0, 0)), button->size());
                    QVERIFY(button->isVisible());
                    QVERIFY(dialog.rect().contains(place));
                }
                auto* scroll = dialog.findChild<QScrollArea*>();
                QVERIFY(scroll);
                // The opposite of opensShowingItsRows(): here the content is too tall, and it must
                // scroll instead of making the dialog grow.
                QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
                QVERIFY(saveScreenshot(dialog, QStringLiteral("languagemappingdialog-many")));
            }();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        // Confirms that the act, which holds the size checks, was actually run.
        QCOMPARE(answers.pendingActs(), 0);
    }

    void customLanguageDefinedFromTheDialogIsOffered()
    {
        writePo(path("c/tlh.po"), QString());
        const QSharedPointer<Project> project = gettextProject();
        LanguageFileFinder finder(project);
        find(finder, path("c"));
        // The acts answer the dialogs in the order they open: the mapping, from its link the
        // custom languages, from its New button the new language.
        ActingAnswerer answers;
        answers.queueAct([](QDialog& d) {
            auto& dialog = static_cast<LanguageMappingDialog&>(d);
            auto* link = dialog.findChild<QLabel*>(QStringLiteral("customLanguagesLabel"));
            // Emits the signal of the label in place of a click on the link. The two further
            // dialogs are answered while this call runs, so tlh-QO is defined when the next line
            // selects it.
            emit link->linkActivated(QStringLiteral("#"));
            dialog.combos().first()->setLanguageCode(QStringLiteral("tlh-QO"));
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            return dialog.result();
        });
        // Queued after the act above, because the custom language dialogs open from within it.
        setupfixture::queueNewCustomLanguage(answers, QStringLiteral("Klingon"), QStringLiteral("tlh-QO"));
        LanguageMappingDialog dialog(nullptr, project);
        dialog.setFiles(finder, QString());
        QCOMPARE(answers.dialogsRun(),
                 (QStringList{"LanguageMappingDialog", "CustomLanguagesDialog", "CustomLanguageEditDialog"}));
        // The file declares no language, so this code can only come from the choice made in the
        // act.
        QCOMPARE(dialog.languageCodes(), QStringList{QStringLiteral("tlh-QO")});
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_LanguageMappingDialog)
#include "tst_languagemappingdialog.moc"
