/*
 * Drives the dialogs in which a user defines, picks and maps languages, and checks what they
 * propose, enable, report and put on the undo stack. The helpers build a project on a stub loader
 * or on the PO loader; a test adds languages, packages and files to it before it constructs a
 * dialog, as the proposals are read right after construction. Dialogs that open inside another
 * call are answered by an ActingAnswerer, whose act has to be queued before the click, signal or
 * call that opens them. Other dialogs are constructed directly and looked at with or without being
 * shown.
 */
#include "loaders/gettext/fileloaderpo.h"
#include "loaders/gettext/languagefilefinder.h"
#include "setup/customlanguageeditdialog.h"
#include "setup/customlanguagesdialog.h"
#include "setup/languagecombobox.h"
#include "setup/languagemappingdialog.h"
#include "setup/languageselectionwidget.h"
#include "setup/selectexistinglanguagedialog.h"
#include "setup/selectlanguagedialog.h"
#include "setup/sourcelanguagedialog.h"
#include "widgets/widgethelpers.h"
#include "setupfixture.h"
#include "support/widgettesting.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

namespace {

// A loader that reads and writes no files. It hands out a framework info whose name and mandatory
// flag the test picks, so framework-dependent texts and panels can be checked without a real
// format behind them.
class HintLoader : public IFileLoader
{
public:
    struct Info : TestFrameworkInfo
    {
        // Returned by sourceLanguageIsMandatory(); sourceLanguageHint() turns it on to get the
        // other wording and style of the hint.
        bool mandatory = false;
        bool sourceLanguageIsMandatory() const override { return mandatory; }
    } info;
    // Points at a member, so the info lives exactly as long as the loader and a caller must not
    // delete it.
    IFrameworkInfo* frameworkInfo() override { return &info; }
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
};

// Builds a project without files on a HintLoader that reports the given framework name. Callers
// add the languages themselves.
QSharedPointer<Project> frameworkProject(const QString& framework, bool mandatory = false)
{
    QSharedPointer<HintLoader> loader(new HintLoader);
    // The info is filled in before the loader goes to the Project, so whatever the constructor
    // asks of it is already in place.
    loader->info.frameworkName = framework;
    loader->info.mandatory = mandatory;
    loader->info.addFormatOption({{QStringLiteral("default"), true, QString()}});
    return QSharedPointer<Project>(new Project(loader));
}

// Unlike frameworkProject() this uses the real PO loader, which the tests need that have a source
// language guessed from a file on disk. Languages are added in the order given.
QSharedPointer<Project> gettextProject(const QStringList& languages)
{
    QSharedPointer<Project> project(
        new Project(QSharedPointer<IFileLoader>(new FileLoaderPO(QStringLiteral("gettext")))));
    for (const QString& code : languages)
        treefixture::addLanguage(project.data(), code);
    return project;
}

/// A PO file whose IDs are German sentences, so its source language is guessed as German.
void writeGermanPo(const QString& path)
{
    // By default a failed QVERIFY returns from this helper alone, and the calling test goes on.
    // The file is flushed and closed when the QFile goes out of scope, so a caller can have it
    // read as soon as this returns.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The header names French while the msgids are German, so a German guess can come from the
    // msgids but not from the header. The escapes are the UTF-8 bytes of ü and ä, matching the
    // declared charset. A hex escape runs on over any hex digits behind it; here the letters t and
    // h end it, which a changed text has to preserve.
    file.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: fr\\n\"\n\n"
               "msgid \"Die Datei konnte nicht gespeichert werden, weil der Ordner schreibgesch\xc3\xbctzt ist.\"\n"
               "msgstr \"\"\n\n"
               "msgid \"Bitte w\xc3\xa4hlen Sie einen anderen Ordner aus und versuchen Sie es dann noch einmal.\"\n"
               "msgstr \"\"\n");
}

/// A user's round with an editable language box: empties it, opens its list with the arrow,
/// picks the entry after the current one, types a code that does not exist and presses
/// Return, then Escape.
void emptyOpenPickAndMistype(QDialog& dialog, QComboBox* box)
{
    // The keyboard focus moves at once just in an active window, and the steps below rely on it.
    QVERIFY(setupfixture::activate(dialog));
    QLineEdit* edit = box->lineEdit();
    QVERIFY(emptyAndOpenList(box));

    // The expected row is worked out before the keys move the selection. From row 3 of 10 it is 4;
    // from the last row, 9, it stays 9, as Down has nowhere to go. Without a current entry row()
    // is -1, which gives row 0.
    const int current = box->view()->currentIndex().row();
    const int row = current + 1 < box->count() ? current + 1 : current;
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    // Polls, since the list may close some time after the key event has returned.
    QTRY_VERIFY(!box->view()->isVisible());
    QCOMPARE(box->currentText(), box->itemText(row));

    // Everything is selected first, so that the typed code replaces the picked text instead of
    // being added to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("xq-QX"));
    QTest::keyClick(edit, Qt::Key_Return);
    // A box whose parent is a LanguageComboBox must flag the unknown code and stay on the row
    // picked before. For a box with another parent the cast gives null and the check is skipped.
    if (auto* languages = qobject_cast<LanguageComboBox*>(box->parentWidget())) {
        QVERIFY(languages->hasError());
        QCOMPARE(box->currentIndex(), row);
    }
    // Return may have closed the dialog already, and the first Escape may be used up by the box.
    // So a key is sent just while the dialog is still open, the second one to the dialog itself.
    if (dialog.isVisible())
        QTest::keyClick(edit, Qt::Key_Escape);
    if (dialog.isVisible())
        QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
}

// The display texts in the order of the view's model, so a filter's effect shows and a separator
// counts as a row.
QStringList rowTexts(const QListView* view)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, 0).data().toString();
    return texts;
}

} // namespace

// Has no fields: the tests build their projects and dialogs as locals, so no test depends on what
// another one left behind.
class tst_LanguageDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The first column picks the dialog, the second the object name of a combo box in it. A row
    // without an object name means the first LanguageComboBox found in the dialog.
    void emptiedLanguageBoxOpensItsList_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("box");
        QTest::newRow("mapping, a file's language") << "mapping"
                                                    << "";
        QTest::newRow("mapping, the package") << "mapping"
                                              << "packageCombobox";
        QTest::newRow("source language of the IDs") << "source"
                                                    << "";
        QTest::newRow("custom language, spell checker") << "custom"
                                                        << "spellcheckerEdit";
        QTest::newRow("custom language, machine translation") << "custom"
                                                              << "machineTranslationEdit";
    }

    // Sends the same round of keys through three dialogs. The mapping dialog is run from within
    // setFiles() and needs a queued act; the other two are shown without blocking and driven
    // directly.
    void emptiedLanguageBoxOpensItsList()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, box);
        const QSharedPointer<Project> project = gettextProject({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        treefixture::addPackage(project.data(), QStringLiteral("main"));
        treefixture::addPackage(project.data(), QStringLiteral("web"));
        // Finds the box at the time of the call, because the mapping dialog's boxes are looked up
        // while the act runs.
        const auto named = [&](QDialog& d) -> QComboBox* {
            if (!box.isEmpty())
                return d.findChild<QComboBox*>(box);
            return d.findChild<LanguageComboBox*>()->comboBox();
        };
        if (dialog == QLatin1String("mapping")) {
            QTemporaryDir dir;
            setupfixture::writePo(dir.filePath(QStringLiteral("po/fr.po")), QStringLiteral("fr"));
            LanguageFileFinder finder(project);
            // The finder needs a real file to offer a row for; without one the dialog would have
            // no file language to edit.
            finder.addDroppedFiles(finder.findLanguageFilesForProject({dir.filePath(QStringLiteral("po"))}));
            ActingAnswerer answers;
            // Queued before setFiles(), which returns after the act has closed the dialog. The act
            // refers to locals of this test, so it has to run before they go out of scope.
            answers.queueAct([&](QDialog& d) {
                emptyOpenPickAndMistype(d, named(d));
                return d.result();
            });
            LanguageMappingDialog mapping(nullptr, project);
            mapping.setFiles(finder, QString());
            // Proves that the act ran. If the dialog had not opened, none of the checks inside the
            // act would have been made and the test would still pass.
            QCOMPARE(answers.pendingActs(), 0);
        } else if (dialog == QLatin1String("source")) {
            // Embedded source texts have to be on: otherwise the box for the language of the IDs
            // is disabled, as proposalForTheLanguageOfIds() shows, and takes no keys.
            project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en-US"));
            project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
            SourceLanguageDialog source(nullptr, project);
            source.show();
            emptyOpenPickAndMistype(source, named(source));
        } else {
            CustomLanguage language(project.data());
            CustomLanguageEditDialog custom(nullptr, &language, project);
            custom.show();
            emptyOpenPickAndMistype(custom, named(custom));
        }
    }

    // --- custom languages ---

    void newCodeRules_data()
    {
        // The error column is the message to expect. Rows that are not ok and have no message are
        // merely incomplete input: OK stays disabled, but the user is not told of a mistake.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::newRow("new code") << "Klingon"
                                  << "tlh-QO" << true << "";
        // Only the outer blanks go: "  tlh_QO " is stored as "tlh_QO", with its underscore.
        QTest::newRow("blanks around the code") << "Klingon"
                                                << "  tlh_QO " << true << "";
        // Clashes with the built-in de-DE although both the case and the separator differ.
        QTest::newRow("built-in in other spelling") << "German"
                                                    << "DE_de" << false << "Language code already exists!";
        // Clashes with qya-ME, which the test adds to the project before it constructs the dialog.
        QTest::newRow("custom in other case") << "Elvish"
                                              << "QYA-me" << false << "Language code already exists!";
        QTest::newRow("slash") << "Path"
                               << "x/y" << false << "Only letters, digits, '-' and '_' are allowed in a language code.";
        QTest::newRow("inner blank") << "Blank"
                                     << "x y" << false
                                     << "Only letters, digits, '-' and '_' are allowed in a language code.";
        QTest::newRow("no name") << ""
                                 << "tlh-QO" << false << "";
        QTest::newRow("no code") << "Klingon"
                                 << "" << false << "";
        QTest::newRow("nothing") << ""
                                 << "" << false << "";
    }

    void newCodeRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        const QSharedPointer<Project> project = ProjectBuilder().build();
        setupfixture::addCustomLanguage(project.data(), QStringLiteral("qya-ME"), QStringLiteral("Quenya"));
        // A language without a code puts the dialog into its mode for new ones, with the code
        // field open. editingKeepsTheCode() covers the other mode.
        CustomLanguage language(project.data());
        CustomLanguageEditDialog dialog(nullptr, &language, project);
        QVERIFY(dialog.isNewLanguage());
        QVERIFY(dialog.codeEdit()->isEnabled());
        // Typed key by key, as a user does, so the state checked below is the one the dialog
        // reached through its own reaction to the edits.
        QTest::keyClicks(dialog.nameEdit(), name);
        QTest::keyClicks(dialog.codeEdit(), code);
        QCOMPARE(dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled(), ok);
        // The dialog has not been shown, so isVisible() would be false in any case. isVisibleTo()
        // tells whether the label would appear together with the dialog.
        QCOMPARE(dialog.errorLabel()->isVisibleTo(&dialog), !error.isEmpty());
        // The message is looked for in its HTML-escaped form, and as a part of the label's text,
        // which may hold more. For rows that expect no message this is true of any text; there the
        // visibility check above does the work.
        QVERIFY(dialog.errorLabel()->text().contains(error.toHtmlEscaped()));
        if (ok) {
            QTest::mouseClick(dialog.buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            // Accepting writes the trimmed code into the language passed to the constructor, so
            // the caller reads the result from its own object.
            QCOMPARE(language.code(), code.trimmed());
            QCOMPARE(language.name(), name);
        }
        if (error == QLatin1String("Language code already exists!")) {
            dialog.show();
            QVERIFY(saveScreenshot(dialog, QStringLiteral("customlanguageeditdialog-conflict")));
        }
    }

    void editingKeepsTheCode()
    {
        const QSharedPointer<Project> project = ProjectBuilder().build();
        CustomLanguage* quenya =
            setupfixture::addCustomLanguage(project.data(), QStringLiteral("qya-ME"), QStringLiteral("Quenya"));
        // A language that already has a code is edited, not created: the code is locked, it does
        // not count as a conflict with itself, and OK is available without any change.
        CustomLanguageEditDialog dialog(nullptr, quenya, project);
        QVERIFY(!dialog.isNewLanguage());
        QVERIFY(!dialog.codeEdit()->isEnabled());
        QVERIFY(!dialog.errorLabel()->isVisibleTo(&dialog));
        QVERIFY(dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
        QCOMPARE(dialog.spellcheckerEdit()->count(), dialog.machineTranslationEdit()->count());
        // A custom code is offered among the spell checkers too, so findText() must not give -1.
        QVERIFY(dialog.spellcheckerEdit()->findText(QStringLiteral("qya-ME")) >= 0);
    }

    // One dialog goes through a cancelled entry, three additions and a removal. The undo counts
    // and row numbers build on the steps before, so the order cannot be changed freely.
    void listAddsEditsAndRemoves()
    {
        const QSharedPointer<Project> project = ProjectBuilder().languages({QStringLiteral("xx-yy")}).build();
        ActingAnswerer answers;
        CustomLanguagesDialog dialog(nullptr, project);
        QCOMPARE(dialog.listWidget()->count(), 0);
        QVERIFY(!dialog.editButton()->isEnabled());
        QVERIFY(!dialog.removeButton()->isEnabled());

        // Cancelled: nothing changes, nothing is selected.
        answers.queueAct([](QDialog& d) {
            // A cast to a reference throws if another kind of dialog opens, so the keys cannot end
            // up in the wrong one.
            auto& edit = dynamic_cast<CustomLanguageEditDialog&>(d);
            QTest::keyClicks(edit.nameEdit(), QStringLiteral("Lost"));
            QTest::keyClicks(edit.codeEdit(), QStringLiteral("lo-ST"));
            edit.reject();
            return edit.result();
        });
        QTest::mouseClick(dialog.newButton(), Qt::LeftButton);
        QCOMPARE(dialog.listWidget()->count(), 0);
        QVERIFY(!dialog.editButton()->isEnabled());
        QCOMPARE(project->undoStack()->count(), 0);

        // Adds a language the way a user does. The act is queued first, because the click runs the
        // edit dialog and returns after it has closed. The act holds copies of name and code and
        // so does not depend on the arguments of this call.
        auto define = [&](const QString& name, const QString& code) {
            answers.queueAct([name, code](QDialog& d) {
                auto& edit = dynamic_cast<CustomLanguageEditDialog&>(d);
                QTest::keyClicks(edit.nameEdit(), name);
                QTest::keyClicks(edit.codeEdit(), code);
                QTest::mouseClick(edit.buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                return edit.result();
            });
            QTest::mouseClick(dialog.newButton(), Qt::LeftButton);
        };
        define(QStringLiteral("Zulu test"), QStringLiteral("xx-YY"));
        // One addition makes two commands: entry 0 fills in the values, entry 1 puts the language
        // in the list. Undo therefore takes back the insertion first.
        QCOMPARE(project->undoStack()->count(), 2);
        QCOMPARE(project->undoStack()->text(0), QStringLiteral("Update user-defined language"));
        QCOMPARE(project->undoStack()->text(1), QStringLiteral("add new language"));
        // Both get the same name, so the code in the row text decides: "Alpha (aa-AA)" comes
        // before "Alpha (ab-AB)", and both before "Zulu test (xx-YY)", which was added first.
        define(QStringLiteral("Alpha"), QStringLiteral("aa-AA"));
        define(QStringLiteral("Alpha"), QStringLiteral("ab-AB"));
        // Sorted by text; the new one is selected; item types lead back to the languages.
        QCOMPARE(dialog.listWidget()->item(0)->text(), QStringLiteral("Alpha (aa-AA)"));
        QCOMPARE(dialog.listWidget()->item(1)->text(), QStringLiteral("Alpha (ab-AB)"));
        QCOMPARE(dialog.listWidget()->item(2)->text(), QStringLiteral("Zulu test (xx-YY)"));
        QCOMPARE(dialog.currentLanguage()->code(), QStringLiteral("ab-AB"));
        dialog.listWidget()->item(2)->setSelected(true);
        dialog.listWidget()->setCurrentRow(2);
        QCOMPARE(dialog.currentLanguage()->code(), QStringLiteral("xx-YY"));
        // A project language "xx-yy" does not block "xx-YY": the comparison is exact.
        QVERIFY(dialog.removeButton()->isEnabled());
        // The tooltip carries the reason why a language cannot be removed, so a removable one has
        // none.
        QCOMPARE(dialog.removeButton()->toolTip(), QString());

        dialog.show();
        QVERIFY(saveScreenshot(dialog, QStringLiteral("customlanguagesdialog")));
        QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
        QCOMPARE(dialog.listWidget()->count(), 2);
        // undoText() names the command that undo would take back next, which shows that the
        // removal can be undone.
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("Remove custom language"));
    }

    void languageInUseCannotBeRemoved()
    {
        // The project uses exactly the code of the custom language, which is what blocks the
        // removal; compare "xx-yy" and "xx-YY" in listAddsEditsAndRemoves().
        const QSharedPointer<Project> project = ProjectBuilder().languages({QStringLiteral("tlh-QO")}).build();
        setupfixture::addCustomLanguage(project.data(), QStringLiteral("tlh-QO"), QStringLiteral("Klingon"));
        CustomLanguagesDialog dialog(nullptr, project);
        dialog.listWidget()->setCurrentRow(0);
        QVERIFY(dialog.editButton()->isEnabled());
        QVERIFY(!dialog.removeButton()->isEnabled());
        QCOMPARE(dialog.removeButton()->toolTip(),
                 QStringLiteral("Language code cannot be removed\nbecause it is used in your project."));
        // A disabled button passes on no clicks, so the slot is called directly: it has to leave
        // the language in the list by itself.
        dialog.removeClicked();
        QCOMPARE(dialog.listWidget()->count(), 1);
    }

    // --- select language ---

    void selectLanguageListsCommonCodesFirst()
    {
        const QSharedPointer<Project> project = ProjectBuilder().languages({QStringLiteral("de-DE")}).build();
        SelectLanguageDialog dialog(nullptr, project);
        const QStringList rows = rowTexts(dialog.languageList());
        // The common codes fill rows 0 to 10 and the separator is row 11; the other languages
        // follow it.
        QCOMPARE(rows.at(0), QStringLiteral("de-DE (German - Germany)"));
        QCOMPARE(rows.at(2), QStringLiteral("en-US (English - United States)"));
        QCOMPARE(rows.at(10), QStringLiteral("zh-CN (Chinese - China)"));
        QCOMPARE(rows.at(11), QStringLiteral("- - -"));
        // A common code is not repeated below the separator.
        QCOMPARE(rows.count(QStringLiteral("en-US (English - United States)")), 1);
        // The project already has de-DE, so its row stays in the list but cannot be chosen. The
        // separator in row 11 is disabled in the same way.
        QVERIFY(!(dialog.languageList()->model()->index(0, 0).flags() & Qt::ItemIsEnabled));
        QVERIFY(!(dialog.languageList()->model()->index(11, 0).flags() & Qt::ItemIsEnabled));
        QVERIFY(!dialog.okButton()->isEnabled());

        dialog.show();
        dialog.activateWindow();
        // The focus check below fails in a window that is not active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.filter()->setFocus();
        // Down skips the project's own language.
        QTest::keyClick(dialog.filter(), Qt::Key_Down);
        // Row 0 is disabled, so the first Down lands on row 1. It also moves the focus from the
        // filter to the list, which is why the focus is set back before the search is typed.
        QCOMPARE(dialog.selectedLanguage(), QStringLiteral("en-GB"));
        QVERIFY(dialog.languageList()->hasFocus());
        QVERIFY(dialog.okButton()->isEnabled());
        QVERIFY(saveScreenshot(dialog, QStringLiteral("selectlanguagedialog")));

        // A search clears the choice; the separator goes with a text it lacks.
        dialog.filter()->setFocus();
        QTest::keyClicks(dialog.filter(), QStringLiteral("swed"));
        QCOMPARE(dialog.selectedLanguage(), QString());
        QVERIFY(!dialog.okButton()->isEnabled());
        QVERIFY(!rowTexts(dialog.languageList()).contains(QStringLiteral("- - -")));
        QTest::keyClick(dialog.filter(), Qt::Key_Down);
        // The filter matched the language's name, as "swed" is not part of a code that begins with
        // "sv-". The region is left open, since Swedish may be listed for more than one.
        QVERIFY(dialog.selectedLanguage().startsWith(QLatin1String("sv-")));
    }

    void selectLanguageOffersANewCustomCode()
    {
        const QSharedPointer<Project> project = ProjectBuilder().build();
        ActingAnswerer answers;
        // Has to be queued before the link is activated, as that opens the dialog for the new
        // language.
        setupfixture::queueNewCustomLanguage(answers, QStringLiteral("Klingon"), QStringLiteral("tlh-QO"));
        SelectLanguageDialog dialog(nullptr, project);
        QVERIFY(!rowTexts(dialog.languageList()).contains(QStringLiteral("tlh-QO (Klingon)")));
        // Emits the label's signal directly, which spares the test from finding the link's
        // position in the rich text for a mouse click.
        emit dialog.customLanguagesLabel()->linkActivated(QStringLiteral("#"));
        const QStringList rows = rowTexts(dialog.languageList());
        // A row that is missing gives -1, which cannot exceed the separator's index, so this also
        // proves that the new language was added to the open dialog.
        QVERIFY(rows.indexOf(QStringLiteral("tlh-QO (Klingon)")) > rows.indexOf(QStringLiteral("- - -")));
    }

    void selectExistingLanguage()
    {
        // Without languages there is nothing to select: the dialog gets no radio buttons and
        // returns an empty code, which callers have to expect.
        const QSharedPointer<Project> empty = ProjectBuilder().build();
        SelectExistingLanguageDialog none(nullptr, empty);
        QVERIFY(none.languagesWidget()->findChildren<QRadioButton*>().isEmpty());
        QCOMPARE(none.selectedLanguage(), QString());

        const QSharedPointer<Project> project =
            ProjectBuilder()
                .languages({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")})
                .build();
        // Of en-US, de-DE and fr-FR the dialog then offers the last two, and the first of these,
        // de-DE, is preselected.
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        SelectExistingLanguageDialog dialog(nullptr, project);
        dialog.setTitle(QStringLiteral("Delete language"));
        dialog.setDescription(QStringLiteral("The selected language will be removed<br>from <b>ALL</b> packages."));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Delete language"));
        QCOMPARE(dialog.languagesWidget()->languages(), (QStringList{"de-DE", "fr-FR"}));
        QCOMPARE(dialog.selectedLanguage(), QStringLiteral("de-DE"));
        dialog.show();
        QVERIFY(saveScreenshot(dialog, QStringLiteral("selectexistinglanguagedialog")));
    }

    // --- source language ---

    void sourceLanguageOfOtherFrameworks()
    {
        // For json the dialog shows neither the panel for embedded source texts nor the warning
        // about a reload.
        const QSharedPointer<Project> project = frameworkProject(QStringLiteral("json"));
        treefixture::addLanguage(project.data(), QStringLiteral("de-DE"));
        treefixture::addLanguage(project.data(), QStringLiteral("en-US"));
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en-US"));
        SourceLanguageDialog dialog(nullptr, project);
        QVERIFY(dialog.embeddedSourcePanel()->isHidden());
        QVERIFY(dialog.warning()->isHidden());
        QCOMPARE(dialog.selectedLanguage(), QStringLiteral("en-US"));
        QVERIFY(!dialog.embeddedSourceTexts());
        // "none" is a choice of its own and gives an empty code, meaning a project without a
        // source language.
        QTest::mouseClick(dialog.languagesWidget()->button(QStringLiteral("none")), Qt::LeftButton);
        QCOMPARE(dialog.selectedLanguage(), QString());
        dialog.show();
        QVERIFY(saveScreenshot(dialog, QStringLiteral("sourcelanguagedialog")));
    }

    void sourceLanguageOfXliffProjects()
    {
        const QSharedPointer<Project> project = frameworkProject(QStringLiteral("ng-xliff"));
        treefixture::addLanguage(project.data(), QStringLiteral("en-US"));
        SourceLanguageDialog dialog(nullptr, project);
        // The text contains a literal <source> and <target>, which a rich-text label would take
        // for tags and not display.
        QCOMPARE(dialog.description()->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.description()->text(),
                 QStringLiteral("For this language LexonEdit will load the <source> elements from file.\n"
                                "All other languages are loaded from XLIFF's <target> elements."));
        QVERIFY(!dialog.warning()->isHidden());
        QVERIFY(dialog.warning()->text().startsWith(QLatin1String("Changing the source language will reload")));
        dialog.show();
        QVERIFY(saveScreenshot(dialog, QStringLiteral("sourcelanguagedialog-xliff")));
    }

    // Under a short application name the title asks for less width than the rows do: every
    // line of the XLIFF description still shows whole.
    void sourceLanguageDialogShowsEveryLineWhole()
    {
        const QString name = QGuiApplication::applicationDisplayName();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("LexonEdit"));
        // The display name belongs to the whole application. The guard puts it back even when a
        // failed check returns early; it refers to name, which is declared before it and so
        // outlives it.
        const auto restore = qScopeGuard([&name] { QGuiApplication::setApplicationDisplayName(name); });
        const QSharedPointer<Project> project = frameworkProject(QStringLiteral("ng-xliff"));
        treefixture::addLanguage(project.data(), QStringLiteral("en-US"));
        treefixture::addLanguage(project.data(), QStringLiteral("de-DE"));
        SourceLanguageDialog dialog(nullptr, project);
        dialog.show();
        // The labels' widths are compared after the window is on screen, when the layout has given
        // them their real sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            // Hidden labels take no part in the layout, and a label that wraps may rightly be
            // narrower than its size hint.
            if (!label->isVisible() || label->wordWrap())
                continue;
            // A label 180 pixels wide with a hint of 200 would be cut off; the check then fails
            // and prints its text with "180 of 200 pixels".
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 of %3 pixels")
                                    .arg(label->text())
                                    .arg(label->width())
                                    .arg(label->sizeHint().width())));
        }
        QVERIFY(dialog.width() >= titleBarWidth(&dialog));
        QVERIFY(saveScreenshot(dialog, QStringLiteral("sourcelanguagedialog-xliff-whole")));
    }

    void idsAsSourceTexts()
    {
        const QSharedPointer<Project> project = gettextProject({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en-US"));
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        SourceLanguageDialog dialog(nullptr, project);
        QVERIFY(!dialog.embeddedSourcePanel()->isHidden());
        QVERIFY(dialog.embeddedSourceRadioButton()->isChecked());
        QVERIFY(dialog.sourceLanguageCombox()->isEnabled());
        QCOMPARE(dialog.sourceLanguageCombox()->languageCode(), QStringLiteral("en-US"));
        // As the language of the IDs, en-US belongs to the combo box and is missing from the list
        // of the other languages.
        QCOMPARE(dialog.languagesWidget()->languages(), QStringList{QStringLiteral("de-DE")});
        QVERIFY(dialog.embeddedSourceTexts());
        QCOMPARE(dialog.selectedLanguage(), QStringLiteral("en-US"));

        // An invalid language of the IDs keeps OK disabled until a listed language is chosen.
        dialog.show();
        QVERIFY(saveScreenshot(dialog, QStringLiteral("sourcelanguagedialog-gettext")));
        QLineEdit* edit = dialog.sourceLanguageCombox()->comboBox()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("nonsense"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!dialog.okButton()->isEnabled());
        // Choosing a listed language switches the radio button off and disables the box, so the
        // invalid text still in it no longer holds OK back.
        QTest::mouseClick(dialog.languagesWidget()->button(QStringLiteral("de-DE")), Qt::LeftButton);
        QVERIFY(!dialog.embeddedSourceRadioButton()->isChecked());
        QVERIFY(!dialog.sourceLanguageCombox()->isEnabled());
        QVERIFY(dialog.okButton()->isEnabled());
        QCOMPARE(dialog.selectedLanguage(), QStringLiteral("de-DE"));
        QVERIFY(!dialog.embeddedSourceTexts());
    }

    void proposalForTheLanguageOfIds_data()
    {
        // A language guessed from the file is proposed if the project does not use it yet.
        // Otherwise the rows agree with a preference of en-US, de-DE, en-GB that skips the
        // project's own languages: with de-DE and en-US in use it comes to en-GB, with en-US alone
        // to de-DE.
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("germanFile");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("guess not used by the project") << QStringList{"fr-FR"} << true << "de-DE";
        QTest::newRow("guess used: first preferred code") << QStringList{"de-DE", "fr-FR"} << true << "en-US";
        QTest::newRow("guess used: next preferred code") << QStringList{"de-DE", "en-US"} << true << "en-GB";
        QTest::newRow("no file: en-US") << QStringList{"fr-FR"} << false << "en-US";
        // Nothing guessed must not fall back to "en-US" where that is a project language.
        QTest::newRow("no file, en-US used") << QStringList{"en-US"} << false << "de-DE";
    }

    void proposalForTheLanguageOfIds()
    {
        QFETCH(QStringList, languages);
        QFETCH(bool, germanFile);
        QFETCH(QString, proposal);
        QTemporaryDir dir;
        const QSharedPointer<Project> project = gettextProject(languages);
        if (germanFile) {
            // The file's name and header both say French, so the German guess has to come from its
            // msgids. It is bound to the first language of the row, which may be de-DE itself.
            writeGermanPo(dir.filePath(QStringLiteral("fr.po")));
            TranslationPackage* package = treefixture::addPackage(project.data(), QStringLiteral("main"));
            auto* url = appendWithoutUndo(package->translationUrls(), new TranslationUrl(project.data()));
            url->languageProperty()->setValueWithoutUndo(languages.first());
            url->pathProperty()->setValueWithoutUndo(GFileName(dir.filePath(QStringLiteral("fr.po"))));
        }
        SourceLanguageDialog dialog(nullptr, project);
        // The project has embedded source texts off, so the box is disabled, yet it already holds
        // the proposal for a user who switches them on.
        QVERIFY(!dialog.embeddedSourceRadioButton()->isChecked());
        QVERIFY(!dialog.sourceLanguageCombox()->isEnabled());
        QCOMPARE(dialog.sourceLanguageCombox()->languageCode(), proposal);
    }

    void unreadableFirstFileGivesNoGuess()
    {
        QTemporaryDir dir;
        const QSharedPointer<Project> project = gettextProject({QStringLiteral("en-US")});
        TranslationPackage* package = treefixture::addPackage(project.data(), QStringLiteral("main"));
        auto* url = appendWithoutUndo(package->translationUrls(), new TranslationUrl(project.data()));
        url->languageProperty()->setValueWithoutUndo(QStringLiteral("en-US"));
        // The file is never written. The result must equal the row "no file, en-US used" above:
        // de-DE, and not the en-US that the project has already.
        url->pathProperty()->setValueWithoutUndo(GFileName(dir.filePath(QStringLiteral("missing.po"))));
        SourceLanguageDialog dialog(nullptr, project);
        QCOMPARE(dialog.sourceLanguageCombox()->languageCode(), QStringLiteral("de-DE"));
    }

    void sourceLanguageHint()
    {
        QLabel label;
        // A label that was never shown counts as hidden, so it is shown first; being hidden
        // afterwards is then the doing of the call.
        label.show();
        const QSharedPointer<Project> empty = frameworkProject(QStringLiteral("json"));
        SourceLanguageDialog::updateSourceLanguageHint(&label, empty.data());
        QVERIFY(label.isHidden());

        // The flag makes the loader call the source language mandatory, which changes both the
        // explanation and the style of the hint.
        const QSharedPointer<Project> arb = frameworkProject(QStringLiteral("arb"), true);
        treefixture::addLanguage(arb.data(), QStringLiteral("en-US"));
        SourceLanguageDialog::updateSourceLanguageHint(&label, arb.data());
        QVERIFY(!label.isHidden());
        QVERIFY(
            label.text().startsWith(QLatin1String("Please select a source language!\nDescriptions and placeholder")));
        // Kept to compare with the style for json, where a source language is merely useful and
        // the hint must look different.
        const QString mandatory = label.styleSheet();
        QVERIFY(mandatory.startsWith(QLatin1String("QLabel { font-size: 10px; background-color: ")));

        const QSharedPointer<Project> json = frameworkProject(QStringLiteral("json"));
        treefixture::addLanguage(json.data(), QStringLiteral("en-US"));
        SourceLanguageDialog::updateSourceLanguageHint(&label, json.data());
        QCOMPARE(label.text(),
                 QStringLiteral("Please select a source language!\nThe source texts are used as input "
                                "for machine translation, and to find similar phrases."));
        QVERIFY(label.styleSheet() != mandatory);

        // With a source language set the hint has done its work; the same label, visible until
        // now, is hidden again.
        json->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en-US"));
        SourceLanguageDialog::updateSourceLanguageHint(&label, json.data());
        QVERIFY(label.isHidden());
    }
};

// Creates the QApplication that widgets need and runs the slots. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_LanguageDialogs)
#include "tst_languagedialogs.moc"
