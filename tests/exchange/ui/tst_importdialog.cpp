// The import command as a user runs it: the refusal of an empty project, the file chooser,
// the preview of known and new IDs with its choices, and the import as one undo step.

#include "../exchangefixture.h"
#include "../workbookfixture.h"
#include "core/datadirectory.h"
#include "dialogfixture.h"
#include "exchange/ui/importdialog.h"
#include "model/frameworkfileformat.h"
#include "properties/gundostack.h"
#include "setup/languageselectionwidget.h"
#include "shell/globalsettings.h"
#include "support/desktopstandin.h"
#include "support/linkclicking.h"
#include "support/settingssandbox.h"
#include "support/windowtests.h"

#include <QLoggingCategory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <memory>

using namespace exchangefixture;
using Rows = QList<QStringList>;

namespace {

// Joins the cells with semicolons and ends each row with a line feed: {"app", "a", "A"} becomes
// "app;a;A". Nothing is quoted, so a cell must not contain a semicolon, a quote or a line break; a
// test that needs quoted cells writes the bytes itself.
QByteArray csv(const Rows& rows)
{
    QByteArray bytes;
    for (const QStringList& row : rows)
        bytes += row.join(QLatin1Char(';')).toUtf8() + '\n';
    return bytes;
}

/// The header and one row per ID "app:<name>" with its German text.
Rows idRows(const QStringList& names)
{
    // For the name "a01" the row is "app", "a01", "a01-de". The German text is never empty, so
    // importing it into an ID made by addIds() would show as a change. An empty list of names
    // gives the header alone.
    Rows rows{{"Package", "Translation ID", "de"}};
    for (const QString& name : names)
        rows.append({"app", name, name + "-de"});
    return rows;
}

// The numbers start at 1 and are padded to two digits: numbered("a", 3) is a01, a02, a03, and
// alphabetical order equals numeric order up to 99. A count of 0 gives an empty list, which the
// preview rows without known or without new IDs rely on.
QStringList numbered(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << prefix + QString::number(i).rightJustified(2, QLatin1Char('0'));
    return names;
}

/// A project whose file format cannot add, remove or rename IDs.
QSharedPointer<Project> projectWithFixedIds()
{
    // The format is replaced in the loader before the project is created from it. The project gets
    // a language and the package "app" but no ID, so it also serves as an empty project; a test
    // that needs an ID adds it with addId().
    QSharedPointer<TestFileLoader> loader = makeLoader(QStringLiteral("fixed"));
    loader->info.formats[QStringLiteral("default")] =
        std::make_shared<FrameworkFileFormat>(QStringLiteral("default"), true, false, false, false, QString());
    QSharedPointer<Project> project(new Project(loader));
    treefixture::addLanguage(project.data(), QStringLiteral("de"));
    treefixture::addPackage(project.data(), QStringLiteral("app"));
    return project;
}

// Counts the entries of a tool tip's list. The "..." that ends a shortened list is an entry too
// and is counted.
int liCount(const QString& toolTip)
{
    return int(toolTip.count(QStringLiteral("<li>")));
}

} // namespace

// Each test gets a new settings sandbox, directory and project from init(). Most tests queue the
// answers to the file chooser and to the dialog first and then call ImportDialog::importFile(),
// which runs both before it returns; tests of the choices alone build an ImportDialog and call
// readFile(). Acts with checks wrap them in an inner void lambda, since a failing QVERIFY or
// QCOMPARE returns without a value; the act then still ends the dialog.
class tst_ImportDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SettingsSandbox> sandbox;
    std::unique_ptr<QTemporaryDir> dir;
    QSharedPointer<Project> project;
    // Runs on from test to test. It only has to keep the file names within one directory apart.
    int files = 0;

    // Writes the bytes to a new file, table1.csv, then table2.csv and so on, and returns its path.
    // The suffix is given apart from the content, which lets a test name a workbook ".csv" or a
    // CSV table ".xlsx". The directory must exist, so this works only after init().
    QString write(const QByteArray& bytes, const QString& suffix = QStringLiteral(".csv"))
    {
        const QString file = dir->filePath(QStringLiteral("table%1").arg(++files) + suffix);
        writeBytes(file, bytes);
        return file;
    }

    /// Known IDs a01.. and the ones named in the project, all with empty German texts.
    void addIds(const QStringList& names)
    {
        // The empty texts make an import visible: a text taken from a file is then a change, and a
        // cancelled import must leave them empty.
        for (const QString& name : names)
            addId(project.data(), {"app", name}, {{"de", ""}, {"fr", ""}});
    }

private slots:
    void initTestCase()
    {
        // Later rules win, so the second line switches critical messages of qt.qml.compiler back
        // on after the first has silenced the category.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        initWindowTests();
    }

    void init()
    {
        // The sandbox is set up before the project and, in cleanup(), released after it, so it is
        // there for the project's whole life.
        sandbox = std::make_unique<SettingsSandbox>();
        QVERIFY(sandbox->isValid());
        dir = std::make_unique<QTemporaryDir>();
        // The project starts without IDs. Each test adds the ones it needs, and emptyProject()
        // relies on there being none.
        project = exchangeProject(QStringLiteral("json"), {QStringLiteral("de"), QStringLiteral("fr")});
    }

    void cleanup()
    {
        // The directory is not released here: the next init() replaces it, and the last one goes
        // with the test object.
        project.reset();
        sandbox.reset();
    }

    // The counts, the tool tips (20 IDs, then "...") and whether "Import unknown IDs" is
    // offered and preset.
    void preview_data()
    {
        QTest::addColumn<int>("known");
        QTest::addColumn<int>("unknown");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("knownItems");
        QTest::addColumn<QString>("knownText");
        QTest::addColumn<QString>("unknownText");
        // Twenty IDs are the longest list shown in full: 20 entries and no "...".
        QTest::newRow("20 known, no new") << 20 << 0 << false << false << 20 << "existing IDs found"
                                          << "unknown IDs found: ";
        // 21 IDs give 20 entries and a "...", which is 21 items again. The number of items alone
        // cannot tell this from a full list, so preview() also looks for the "..." entry.
        QTest::newRow("21 known, 2 new") << 21 << 2 << true << false << 21 << "existing IDs found"
                                         << "unknown IDs found: app:n01, app:n02";
        // A count of one takes the singular "ID" in both texts.
        QTest::newRow("1 known, 1 new") << 1 << 1 << true << false << 1 << "existing ID found"
                                        << "unknown ID found: app:n01";
        // Without known IDs the box is preset, because the import would otherwise have nothing to
        // do. The line names three of the five IDs and counts the rest, 5 - 3 = 2.
        QTest::newRow("only new") << 0 << 5 << true << true << 0 << "existing IDs found"
                                  << "unknown IDs found: app:n01, app:n02, app:n03, and 2 more";
    }

    void preview()
    {
        QFETCH(int, known);
        QFETCH(int, unknown);
        QFETCH(bool, offered);
        QFETCH(bool, checked);
        QFETCH(int, knownItems);
        QFETCH(QString, knownText);
        QFETCH(QString, unknownText);
        addIds(numbered(QStringLiteral("a"), known));
        // The "a" names are in the project and in the file, the "n" names only in the file. That
        // is what makes them known and unknown to the dialog.
        const QString file = write(csv(idRows(numbered(QStringLiteral("a"), known) + numbered("n", unknown))));
        ActingAnswerer answers;
        // Files and acts are separate queues, so the order of the two calls does not matter; some
        // tests queue the act first.
        answers.queueFiles({file});
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                QCOMPARE(child<QLabel>(dialog, "conceptCount")->text(), QString::number(known));
                // The count and its words read with one space between them.
                const QLabel* countText = child<QLabel>(dialog, "conceptCountText");
                QCOMPARE(countText->text(), knownText);
                // The unknown IDs are named, not only counted.
                QCOMPARE(child<QLabel>(dialog, "unknownCountText")->text(), unknownText);
                // QRect::right() is the last pixel inside the label, so the extra 1 gives the free
                // pixels between the two. With the number ending at 25 and the words starting at
                // 30, that is 30 - 25 - 1 = 4, which must equal the width of one space.
                QCOMPARE(countText->geometry().left() - child<QLabel>(dialog, "conceptCount")->geometry().right() - 1,
                         countText->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
                const QString knownTip = child<QLabel>(dialog, "conceptCount")->toolTip();
                QCOMPARE(child<QLabel>(dialog, "conceptCountText")->toolTip(), knownTip);
                QVERIFY(knownTip.contains(QStringLiteral("<b>The following translation IDs will be imported:</b>")));
                // With no known IDs the tip still holds one entry, hence the 1 in that case.
                QCOMPARE(liCount(knownTip), known == 0 ? 1 : knownItems);
                QCOMPARE(knownTip.contains(QStringLiteral("<li>...</li>")), known > 20);

                auto* box = child<QCheckBox>(dialog, "importUnknownConcepts");
                // isVisibleTo() tells whether the box shows whenever the dialog does, so the
                // result does not depend on the state of the window itself.
                QCOMPARE(box->isVisibleTo(&dialog), offered);
                QCOMPARE(box->isChecked(), checked);
                QCOMPARE(child<QLabel>(dialog, "unknownCount")->isVisibleTo(&dialog), unknown > 0);
                QCOMPARE(child<QLabel>(dialog, "unknownCountText")->isVisibleTo(&dialog), unknown > 0);
                QCOMPARE(child<QLabel>(dialog, "unknownCount")->text(), QString::number(unknown));
                auto* import = child<QPushButton>(dialog, "importButton");
                QVERIFY(import->isEnabled());
                // The box decides what happens to the new IDs, so their tool tip has to turn with
                // it. The preset text is checked first, then the opposite one after a click; the
                // second click restores the preset for the checks that follow.
                if (unknown > 0) {
                    const QString tip = child<QLabel>(dialog, "unknownCount")->toolTip();
                    QCOMPARE(liCount(tip), unknown);
                    QVERIFY(tip.contains(checked ? QStringLiteral("These IDs will be newly created:")
                                                 : QStringLiteral("These IDs are not part of your project and "
                                                                  "will be skipped:")));
                    box->click();
                    QVERIFY(
                        child<QLabel>(dialog, "unknownCountText")
                            ->toolTip()
                            .contains(!checked ? QStringLiteral("newly created") : QStringLiteral("will be skipped")));
                    // Without known IDs, nothing is left to import once new ones are skipped.
                    QCOMPARE(import->isEnabled(), known > 0);
                    box->click();
                    QVERIFY(import->isEnabled());
                }
                // The file has a German column only, so French is not offered although the project
                // has it. Switching German off leaves no language to import and must disable the
                // button; switching it on again must enable it.
                auto* languages = child<LanguageSelectionWidget>(dialog, "mLanguages");
                QCOMPARE(languages->languages(), QStringList({"de"}));
                languages->button(QStringLiteral("de"))->click();
                QVERIFY(!import->isEnabled());
                languages->button(QStringLiteral("de"))->click();
                QVERIFY(import->isEnabled());
                if (known == 21)
                    QVERIFY(saveScreenshot(dialog, QStringLiteral("importdialog")));
                if (unknown == 5)
                    QVERIFY(saveScreenshot(dialog, QStringLiteral("importdialog-unknown-ids")));
            }();
            // Ends the dialog as Cancel does. importFile() must then return no nodes, and the loop
            // at the end must find the German texts still empty.
            return int(QDialog::Rejected);
        });
        QVERIFY(ImportDialog::importFile(nullptr, project).isEmpty());
        QCOMPARE(answers.dialogsRun(), QStringList({"ImportDialog"}));
        // value(0) gives a default request when no chooser was opened, so the comparisons below
        // fail instead of the access going out of range.
        const FileDialogRequest request = answers.fileRequests().value(0);
        QCOMPARE(request.caption, QStringLiteral("Import file name"));
        QCOMPARE(request.filter,
                 QStringLiteral("All known types (*.xlsx *.csv *.txt);;Excel Workbook (*.xlsx);;"
                                "Comma separated values (*.csv);;Text file (*.txt)"));
        // Cancelled, yet the file is remembered.
        QCOMPARE(GlobalSettings().lastImportExportPath(), file);
        for (const ConceptNode* node : CollectNodesVisitor(project->folderNode()).conceptNodes())
            QCOMPARE(node->translationText(QString(), QStringLiteral("de")), QString());
    }

    // With as many languages as a project bound to a desktop's catalogues, every code can be
    // read (and checked) at the dialog's first geometry, which a 1280 x 800 screen holds.
    void manyLanguagesReadable()
    {
        const QStringList codes = manyLanguageCodes();
        // Takes the place of the two-language project from init(). The same list of codes makes
        // the project's languages, the header and the cells, so each text stands under its own
        // language in the file.
        project = exchangeProject(QStringLiteral("json"), codes);
        addId(project.data(), {"app", "title"}, {{"de", "Titel"}});
        QStringList row{"app", "title"};
        for (const QString& code : codes)
            row << code + QStringLiteral(" text");
        const QString file = write(csv({QStringList{"Package", "Translation ID"} + codes, row}));
        ActingAnswerer answers;
        answers.queueFiles({file});
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                auto* languages = child<LanguageSelectionWidget>(dialog, "mLanguages");
                QCOMPARE(languages->languages().size(), codes.size());
                QVERIFY(saveScreenshot(dialog, QStringLiteral("importdialog-94-languages")));
                // The helper returns a description of the codes that cannot be read, which becomes
                // the failure message; an empty string is a pass. The test does not resize the
                // dialog before, so this judges its first geometry.
                const QString unreadable = unreadableLanguages(dialog, *languages, codes);
                QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
            }();
            return int(QDialog::Rejected);
        });
        QVERIFY(ImportDialog::importFile(nullptr, project).isEmpty());
        QCOMPARE(answers.dialogsRun(), QStringList({"ImportDialog"}));
    }

    // What the file holds decides the choices for approved flags and comments.
    void metadataChoices_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("approvedItems");
        QTest::addColumn<QList<int>>("approvedData");
        QTest::addColumn<QStringList>("commentItems");
        QTest::addColumn<bool>("commentsEnabled");
        // Items and data belong together by index: "import" carries 3, "don't import" 0, "set" 1
        // and "clear" 2. In the row without the column, 0 again belongs to the choice that leaves
        // the flags alone, and 1 and 2 keep their meaning.
        QTest::newRow("both columns") << Rows{{"Package", "Translation ID", "de", "de approved", "Comment"},
                                              {"app", "a", "A", "yes", "c"}}
                                      << QStringList{"import", "don't import", "set", "clear"} << QList<int>{3, 0, 1, 2}
                                      << QStringList{"import", "don't import"} << true;
        QTest::newRow("neither") << Rows{{"Package", "Translation ID", "de"}, {"app", "a", "A"}}
                                 << QStringList{"don't change", "set", "clear"} << QList<int>{0, 1, 2}
                                 << QStringList{"not found"} << false;
    }

    void metadataChoices()
    {
        QFETCH(Rows, rows);
        QFETCH(QStringList, approvedItems);
        QFETCH(QList<int>, approvedData);
        QFETCH(QStringList, commentItems);
        QFETCH(bool, commentsEnabled);
        addIds({QStringLiteral("a")});
        // Built directly instead of through importFile(): no file is asked for and the dialog is
        // not run. readFile() alone has to fill the two boxes.
        ImportDialog dialog(nullptr, project);
        ActingAnswerer answers;
        QVERIFY(dialog.readFile(write(csv(rows))));
        auto* approved = child<QComboBox>(dialog, "approvedComboBox");
        auto* comments = child<QComboBox>(dialog, "commentsComboBox");
        QStringList texts;
        QList<int> data;
        for (int i = 0; i < approved->count(); ++i) {
            texts << approved->itemText(i);
            data << approved->itemData(i).toInt();
        }
        QCOMPARE(texts, approvedItems);
        QCOMPARE(data, approvedData);
        // The first entry is preset. With an approved column in the file that is "import", without
        // one it is "don't change".
        QCOMPARE(approved->currentIndex(), 0);
        texts.clear();
        for (int i = 0; i < comments->count(); ++i) {
            texts << comments->itemText(i);
            // Only the "import" entry may carry true. "don't import" stands at index 1, and "not
            // found" is the single entry of a disabled box, so both must carry false.
            QCOMPARE(comments->itemData(i).toBool(), i == 0 && commentsEnabled);
        }
        QCOMPARE(texts, commentItems);
        QCOMPARE(comments->isEnabled(), commentsEnabled);
    }

    // Where the project's files hold the comments (gettext), the Comment column found is not
    // offered for import, and the dialog says why before anything is imported, where a comment
    // of the file would be lost: a column that holds the project's comments (as an export
    // wrote them) loses nothing and is not worth a word.
    void commentColumnOfFilesWithTheirOwnComments_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("noted");
        // "n" differs from the comment the project holds, "Kept in the files", so a comment would
        // be lost without a word. The second row repeats the project's comment exactly.
        QTest::newRow("a comment of the file's own") << "n" << true;
        QTest::newRow("the project's comment") << "Kept in the files" << false;
    }
    void commentColumnOfFilesWithTheirOwnComments()
    {
        QFETCH(QString, comment);
        QFETCH(bool, noted);
        project = exchangeProject(QStringLiteral("gettext"), {QStringLiteral("de"), QStringLiteral("fr")});
        addIds({QStringLiteral("a")});
        // Gives the ID the comment that the second row's file repeats. It is part of the starting
        // state and puts no step on the undo stack.
        conceptAt(project.data(), {"app", "a"})
            ->commentProperty()
            ->setValueWithoutUndo(QStringLiteral("Kept in the files"));
        ImportDialog dialog(nullptr, project);
        ActingAnswerer answers;
        QVERIFY(
            dialog.readFile(write(csv({{"Package", "Translation ID", "de", "Comment"}, {"app", "a", "A", comment}}))));
        auto* comments = child<QComboBox>(dialog, "commentsComboBox");
        // The column is in the file, and still there is one entry only, disabled and carrying
        // false, so the user cannot turn the import of comments on. Its text differs from the "not
        // found" of a file that has no such column.
        QCOMPARE(comments->count(), 1);
        QCOMPARE(comments->itemText(0), QStringLiteral("not imported"));
        QVERIFY(!comments->itemData(0).toBool());
        QVERIFY(!comments->isEnabled());
        auto* note = child<QLabel>(dialog, "commentsNote");
        // The dialog is never shown here, so isVisible() would be false in both rows. isHidden()
        // tells whether the note itself has been hidden.
        QCOMPARE(!note->isHidden(), noted);
        if (noted) {
            QVERIFY2(note->text().contains(QStringLiteral("The Comment column is not imported")),
                     qPrintable(note->text()));
            QCOMPARE(note->textFormat(), Qt::PlainText);
        }
    }

    // Accepted: the texts, flags and comments land as one undo step, the IDs come back for
    // the window to select, and the use is counted; new IDs are created when asked.
    void importAppliedAndUndoneInOneStep()
    {
        addIds({QStringLiteral("a"), QStringLiteral("b")});
        // Row "a" brings texts, a flag and a comment for a known ID, and "new" is not in the
        // project. "b" has no row, so it must come through the import unchanged.
        const QString file =
            write(csv({{"Package", "Translation ID", "de", "de approved", "fr", "fr approved", "Comment"},
                       {"app", "a", "A-de", "yes", "A-fr", "", "note <b>"},
                       {"app", "new", "N-de", "", "N-fr", "", ""}}),
                  QStringLiteral(".txt"));
        const QStringList before = contents(project.data());
        ActingAnswerer answers;
        UsageEvents events;
        answers.queueFiles({file});
        // The project knows "a", so the box for new IDs starts unchecked and one click turns their
        // creation on. The click on "fr" switches French off: A-fr and N-fr must not reach the
        // project.
        answers.queueAct([](QDialog& dialog) {
            child<QCheckBox>(dialog, "importUnknownConcepts")->click();
            child<LanguageSelectionWidget>(dialog, "mLanguages")->button(QStringLiteral("fr"))->click();
            return int(QDialog::Accepted);
        });
        GUndoStack* stack = project->undoStack();
        QString imported;
        // The two nodes returned are the known "a" and the created "new"; "b" is missing because
        // the file does not name it. The two texts counted in the message are A-de and N-de, while
        // the flag and the comment come from row "a".
        const QList<TreeNode*> nodes = ImportDialog::importFile(nullptr, project, &imported);
        QCOMPARE(nodes.size(), 2);
        // What changed, not how many rows were read.
        QCOMPARE(imported,
                 QStringLiteral("Imported from %1: 2 texts, 1 approved flag and 1 comment changed, 1 ID "
                                "created")
                     .arg(QDir::toNativeSeparators(file)));
        QCOMPARE(nodes.first(), static_cast<TreeNode*>(conceptAt(project.data(), {"app", "a"})));
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->text(0), QStringLiteral("Import translations"));
        // The empty French lines show that the language switched off was left alone, and "note
        // <b>" that a comment is stored character by character.
        QCOMPARE(contents(project.data()),
                 QStringList({"app/a comment=note <b>", "  de[] approved=A-de", "  fr[]=", "app/b comment=", "  de[]=",
                              "  fr[]=", "app/new comment=", "  de[]=N-de", "  fr[]="}));
        QCOMPARE(events.names(), QStringList({"lx import"}));
        // The ".txt" file is counted as "csv", the format it was read in.
        QCOMPARE(events.events.first().second.value("format").toString(), QStringLiteral("csv"));
        // Undoing the single step must take back the created ID as well as the texts, which is why
        // the complete contents are compared.
        stack->undo();
        QCOMPARE(contents(project.data()), before);

        // The same file again, just its known ID: nothing changes, and the message says so.
        stack->redo();
        // The box for new IDs is not clicked this time, as "new" has become a known ID. Both IDs
        // are still returned although nothing changes, and the stack keeps its one step, so no
        // empty step is added.
        answers.queueFiles({file});
        answers.queueAct([](QDialog& dialog) {
            child<LanguageSelectionWidget>(dialog, "mLanguages")->button(QStringLiteral("fr"))->click();
            return int(QDialog::Accepted);
        });
        QCOMPARE(ImportDialog::importFile(nullptr, project, &imported).size(), 2);
        QCOMPARE(stack->count(), 1);
        QCOMPARE(imported, QStringLiteral("Imported from %1: nothing changed").arg(QDir::toNativeSeparators(file)));
    }

    // A file is read by what it holds, whatever its name or the case of its suffix, and
    // counted as what it is: a workbook named ".csv" as a workbook, a CSV file named
    // "table.xlsx" (an export typed so) as CSV, its texts as written ("007" stays "007").
    void readerByContent_data()
    {
        using namespace workbookfixture;
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("workbook");
        QTest::addColumn<QString>("format");
        QTest::newRow("workbook, lower case") << ".xlsx" << true << "xlsx";
        QTest::newRow("workbook, capitals") << ".XLSX" << true << "xlsx";
        QTest::newRow("workbook, mixed") << ".Xlsx" << true << "xlsx";
        QTest::newRow("workbook named .csv") << ".csv" << true << "xlsx";
        QTest::newRow("CSV named .xlsx") << ".xlsx" << false << "csv";
    }

    void readerByContent()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, workbook);
        QFETCH(QString, format);
        using namespace workbookfixture;
        addIds({QStringLiteral("a")});
        // Both branches build the same table. The workbook's cells are inline strings, so 007 is a
        // text there; stored as a number it would have lost its zeros.
        const QString file =
            write(workbook ? workbookBytes(
                      row(1, inlineCell("A1", "Package") + inlineCell("B1", "Translation ID") + inlineCell("C1", "de"))
                      + row(2, inlineCell("A2", "app") + inlineCell("B2", "a") + inlineCell("C2", "007")))
                           : csv({{"Package", "Translation ID", "de"}, {"app", "a", "007"}}),
                  suffix);
        ActingAnswerer answers;
        UsageEvents events;
        answers.queueFiles({file});
        // Accepts the dialog untouched, so the presets alone must be enough to import a known ID.
        answers.queueAct([](QDialog&) { return int(QDialog::Accepted); });
        QCOMPARE(ImportDialog::importFile(nullptr, project).size(), 1);
        QCOMPARE(
            conceptAt(project.data(), {"app", "a"})->translationsForLanguage(QStringLiteral("de")).value(0)->text(),
            QStringLiteral("007"));
        QCOMPARE(events.names(), QStringList({"lx import"}));
        QCOMPARE(events.events.first().second.value("format").toString(), format);
    }

    // What a spreadsheet program may have made of the export is named in the preview, and a
    // number in place of a text is imported only when the user asks for it; where the file
    // shows the single-quote fix, the cells whose apostrophe is taken back are listed.
    void alteredCellsImportedKnowingly_data()
    {
        QTest::addColumn<bool>("knowingly");
        QTest::newRow("left as the project holds it") << false;
        QTest::newRow("imported knowingly") << true;
    }

    void alteredCellsImportedKnowingly()
    {
        QFETCH(bool, knowingly);
        using namespace workbookfixture;
        addIds({QStringLiteral("a"), QStringLiteral("b")});
        // The project holds the text 1.10 for "a". Cell C2 of the file is a number cell with 1.1,
        // which is what remains of that text once it has been taken for a number. C3 is an
        // ordinary text for "b" and needs no decision.
        conceptAt(project.data(), {"app", "a"})
            ->findTranslation(QStringLiteral("de"), QString())
            ->textProperty()
            ->setValueWithoutUndo(QStringLiteral("1.10"));
        const QString file = write(workbookBytes(
            row(1, inlineCell("A1", "Package") + inlineCell("B1", "Translation ID") + inlineCell("C1", "de"))
            + row(2, inlineCell("A2", "app") + inlineCell("B2", "a") + QStringLiteral("<c r=\"C2\"><v>1.1</v></c>"))
            + row(3, inlineCell("A3", "app") + inlineCell("B3", "b") + inlineCell("C3", "neu"))));
        ActingAnswerer answers;
        QString imported;
        answers.queueFiles({file});
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                const QLabel* leftOut = child<QLabel>(dialog, "leftOut");
                QVERIFY(leftOut->isVisibleTo(&dialog));
                QCOMPARE(
                    leftOut->text(),
                    QStringLiteral("Left out (1):\nCell C2 (app:a, de) holds the number 1.1 where a text was exported "
                                   "(a spreadsheet program makes numbers of texts such as 007, 1.10 or 3/4): "
                                   "it is not imported."));
                auto* box = child<QCheckBox>(dialog, "importAltered");
                QVERIFY(box->isVisibleTo(&dialog));
                QVERIFY(!box->isChecked());
                // The two lists are independent: this file has an altered number but no apostrophe
                // to take back. apostrophesTakenBackListed() checks the opposite case.
                QVERIFY(!child<QLabel>(dialog, "apostrophes")->isVisibleTo(&dialog));
                if (knowingly)
                    box->click();
                QVERIFY(saveScreenshot(dialog, QStringLiteral("importdialog-altered-cells")));
            }();
            return int(QDialog::Accepted);
        });
        // Both rows name known IDs, so both nodes come back even when the text of "a" was left
        // out. It is the message below that tells one changed text from two.
        QCOMPARE(ImportDialog::importFile(nullptr, project, &imported).size(), 2);
        QCOMPARE(conceptAt(project.data(), {"app", "a"})->translationText(QString(), QStringLiteral("de")),
                 knowingly ? QStringLiteral("1.1") : QStringLiteral("1.10"));
        QCOMPARE(conceptAt(project.data(), {"app", "b"})->translationText(QString(), QStringLiteral("de")),
                 QStringLiteral("neu"));
        QCOMPARE(imported,
                 QStringLiteral("Imported from %1: %2 changed")
                     .arg(QDir::toNativeSeparators(file), knowingly ? "2 texts" : "1 text"));
    }

    void apostrophesTakenBackListed()
    {
        addIds({QStringLiteral("a"), QStringLiteral("b")});
        // This text starts with "=", and in the file it has an apostrophe in front. The file is
        // written as bytes because it needs a byte order mark, commas and quoted cells, none of
        // which csv() produces.
        conceptAt(project.data(), {"app", "a"})
            ->findTranslation(QStringLiteral("de"), QString())
            ->textProperty()
            ->setValueWithoutUndo(QStringLiteral("=SUM(A1)"));
        // As the export with the fix writes it: the project's "=SUM(A1)" shows the fix.
        const QString file = write("\xEF\xBB\xBF\"Package\",\"Translation ID\",\"de\"\n\"app\",\"a\",\"'=SUM(A1)\"\n"
                                   "\"app\",\"b\",\"''Tis the season\"\n");
        ActingAnswerer answers;
        answers.queueFiles({file});
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                const QLabel* apostrophes = child<QLabel>(dialog, "apostrophes");
                QVERIFY(apostrophes->isVisibleTo(&dialog));
                QCOMPARE(apostrophes->textFormat(), Qt::PlainText);
                // Only C3 is listed. C2 without its apostrophe is exactly the text the project
                // already holds, whereas C3 turns "''Tis the season" into "'Tis the season", one
                // apostrophe less, for an ID whose text was empty.
                QCOMPARE(
                    apostrophes->text(),
                    QStringLiteral(
                        "Apostrophes taken back (1, the file holds the single-quote fix of the CSV export):\n"
                        "Cell C3 (app:b, de): \u201c''Tis the season\u201d is read as \u201c'Tis the season\u201d."));
                QVERIFY(!child<QCheckBox>(dialog, "importAltered")->isVisibleTo(&dialog));
                QVERIFY(saveScreenshot(dialog, QStringLiteral("importdialog-apostrophes")));
            }();
            return int(QDialog::Accepted);
        });
        QCOMPARE(ImportDialog::importFile(nullptr, project).size(), 2);
        QCOMPARE(conceptAt(project.data(), {"app", "b"})->translationText(QString(), QStringLiteral("de")),
                 QStringLiteral("'Tis the season"));
    }

    // The preview names the columns and cells the import leaves out, as plain text; a file
    // with nothing to leave out shows no such list.
    void leftOutShown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // An empty expected text means that the list must not be shown.
        QTest::newRow("nothing left out") << csv(idRows({"a"})) << QString();
        QTest::newRow("an unknown language and a heading of markup")
            << csv({{"Package", "Translation ID", "de", "it-IT", "<b>x</b>"}, {"app", "a", "A", "I", "X"}})
            << "Left out (2):\nColumn D (\"it-IT\") is left out: it-IT is no language of the project.\n"
               "Column E (\"<b>x</b>\") is left out: <b>x</b> is no language of the project.";
        // Every entry can be read, past the eighth too: the list scrolls.
        Rows many{{"Package", "Translation ID", "de"}};
        // The headings x0 to x29 follow the three usual columns, so the first of them is column D.
        // Row "a" has three cells only and is shorter than the header.
        for (int i = 0; i < 30; ++i)
            many[0] << QStringLiteral("x%1").arg(i);
        many << QStringList{"app", "a", "A"};
        QString thirtyColumns = QStringLiteral("Left out (30):");
        // The column letter runs from D for i = 0 to Z for i = 22. From 23 on two letters are
        // needed: AA for 23, up to AG for 29. The first arg() fills the letter, the second puts i
        // in both places marked %2.
        for (int i = 0; i < 30; ++i)
            thirtyColumns += QStringLiteral("\nColumn %1 (\"x%2\") is left out: x%2 is no language of the project.")
                                 .arg(i < 23 ? QString(QChar(u'D' + i)) : QStringLiteral("A") + QChar(u'A' + i - 23))
                                 .arg(i);
        QTest::newRow("more than eight") << csv(many) << thirtyColumns;
    }

    void leftOutShown()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        addIds({QStringLiteral("a")});
        ActingAnswerer answers;
        answers.queueFiles({write(bytes)});
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                const QLabel* leftOut = child<QLabel>(dialog, "leftOut");
                QCOMPARE(leftOut->isVisibleTo(&dialog), !shown.isEmpty());
                if (!shown.isEmpty()) {
                    QCOMPARE(leftOut->textFormat(), Qt::PlainText);
                    QCOMPARE(leftOut->text(), shown);
                    // The list shows what fits and scrolls to the rest: its last line can be
                    // brought into view.
                    auto* area = child<QScrollArea>(dialog, "leftOutScroll");
                    QVERIFY(area->isVisibleTo(&dialog));
                    // The heading is followed by one line per entry, so the number of line breaks
                    // is the number of entries: 2 is short, 30 is long. A list of up to eight
                    // entries must fit without scrolling.
                    const bool long_ = shown.count(QLatin1Char('\n')) > 8;
                    QCOMPARE(area->verticalScrollBar()->maximum() > 0, long_);
                    // Scrolled to the end, the label's lower edge must lie within the viewport. If
                    // it ended below, the last lines could not be brought into view.
                    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                    QVERIFY(leftOut->geometry().bottom() <= area->viewport()->height());
                    if (long_)
                        QVERIFY(saveScreenshot(dialog, QStringLiteral("importdialog-left-out-scrolled")));
                }
            }();
            return int(QDialog::Rejected);
        });
        QVERIFY(ImportDialog::importFile(nullptr, project).isEmpty());
    }

    // Three long gettext msgids unknown to the project, beside many columns left out: the IDs
    // are elided in one line, each whole in the tool tip, and the dialog with its Import
    // button fits a 1280 x 800 screen.
    void longIdsFitTheScreen()
    {
        addIds({QStringLiteral("a")});
        QStringList ids;
        // Each ID reads "Message 1: word0 word1" and so on up to word79, more than 500 characters.
        // It contains no semicolon, so csv() can write it without quotes.
        for (int i = 1; i <= 3; ++i) {
            QString id = QStringLiteral("Message %1:").arg(i);
            for (int word = 0; word < 80; ++word)
                id += QStringLiteral(" word%1").arg(word);
            ids << id;
        }
        Rows rows{{"Package", "Translation ID", "de"}, {"app", "a", "A"}};
        // Twelve headings that are no languages of the project fill the list of left-out columns,
        // which takes up height in the same dialog as the long IDs.
        for (int i = 0; i < 12; ++i)
            rows[0] << QStringLiteral("x%1").arg(i);
        for (const QString& id : ids)
            rows.append({"app", id, "x"});
        ActingAnswerer answers;
        answers.queueFiles({write(csv(rows))});
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                const QLabel* line = child<QLabel>(dialog, "unknownCountText");
                QVERIFY2(line->text().contains(QChar(0x2026)), qPrintable(line->text()));
                QVERIFY(!line->wordWrap());
                // Less than two line spacings of height, together with word wrap being off, means
                // one line: the text is shortened by the ellipsis and not broken.
                QVERIFY(line->height() < 2 * line->fontMetrics().lineSpacing());
                // These IDs contain no character that HTML would escape, so they must be found in
                // the tip exactly as written. newIdsTheFormatCannotAdd() covers an ID with angle
                // brackets.
                for (const QString& id : ids)
                    QVERIFY(line->toolTip().contains(QStringLiteral("<li>app:") + id + QStringLiteral("</li>")));
                QVERIFY2(dialog.frameGeometry().height() <= 800 && dialog.frameGeometry().width() <= 1280,
                         qPrintable(QStringLiteral("%1 x %2")
                                        .arg(dialog.frameGeometry().width())
                                        .arg(dialog.frameGeometry().height())));
                const auto* import = child<QPushButton>(dialog, "importButton");
                QVERIFY(import->isVisible());
                // Maps the button's lower edge into the dialog's coordinates. A value beyond the
                // dialog's height would mean that the button is cut off.
                QVERIFY(import->mapTo(&dialog, QPoint(0, import->height())).y() <= dialog.height());
                QVERIFY(saveScreenshot(dialog, QStringLiteral("importdialog-long-ids")));
            }();
            return int(QDialog::Rejected);
        });
        QVERIFY(ImportDialog::importFile(nullptr, project).isEmpty());
        QCOMPARE(answers.dialogsRun(), QStringList({"ImportDialog"}));
    }

    // A long read shows its progress; Cancel ends the command there, without an error and
    // without the dialog.
    void longReadCancelled()
    {
        using namespace workbookfixture;
        addIds({QStringLiteral("a")});
        // Row 2 is the known ID; the unknown ones up to row 20000 make the read long enough to be
        // cancelled. If the import went on after Cancel, "neu" would arrive in "a", which the last
        // check rules out.
        QString rows = textRow(1, {"Package", "Translation ID", "de"});
        for (int i = 2; i <= 20000; ++i)
            rows += textRow(i, {"app", i == 2 ? QStringLiteral("a") : QStringLiteral("id%1").arg(i), "neu"});
        const QString file = write(workbookBytes(rows), QStringLiteral(".xlsx"));
        // progressDelay is static and outlives this test, so its value is kept and put back right
        // after the import, before a failing check can leave the function.
        const int delay = ImportDialog::progressDelay;
        ImportDialog::progressDelay = 0;
        ActingAnswerer answers;
        answers.queueFiles({file});
        QString label;
        QTimer canceller;
        // A timer with interval 0 fires whenever events are processed, and importFile() does not
        // return before the read has ended. The lambda therefore runs during the read. Other top
        // level windows may exist, so it checks the class, the object name and the visibility
        // before it presses the button.
        connect(&canceller, &QTimer::timeout, this, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(window);
                if (!progress || progress->objectName() != QLatin1String("importProgress") || !progress->isVisible())
                    continue;
                // The text is copied while the progress dialog is up, because the comparison takes
                // place after importFile() has returned.
                label = progress->labelText();
                QVERIFY(saveScreenshot(*progress, QStringLiteral("importdialog-reading")));
                if (QPushButton* cancel = progress->findChild<QPushButton*>())
                    cancel->click();
                canceller.stop();
            }
        });
        canceller.start(0);
        const QList<TreeNode*> imported = ImportDialog::importFile(nullptr, project);
        ImportDialog::progressDelay = delay;
        QVERIFY(imported.isEmpty());
        QCOMPARE(label, QStringLiteral("Reading %1...").arg(QFileInfo(file).fileName()));
        // An empty list means that neither the import dialog nor an error box was run: cancelling
        // is not treated as a failure.
        QVERIFY(answers.dialogsRun().isEmpty());
        QCOMPARE(conceptAt(project.data(), {"app", "a"})->translationText(QString(), QStringLiteral("de")), QString());
    }

    // Cancel while the library parses the table's sheet (a workbook of inline strings, with a
    // sheet beside it, and formatted rows below the table whose cells are empty, so that there are
    // no rows to take after the parse) ends the command there too, without an error and
    // without the dialog.
    void cancelledWhileTheSheetIsParsed()
    {
        using namespace workbookfixture;
        addIds({QStringLiteral("a")});
        QString rows = textRow(1, {"Package", "Translation ID", "de"}) + textRow(2, {"app", "a", "neu"});
        // arg() fills each %1 with the same number, so row 3 holds cell A3. The cell has a style
        // but no value.
        for (int i = 3; i <= 40000; ++i)
            rows += QStringLiteral("<row r=\"%1\" ht=\"20\" customHeight=\"1\"><c r=\"A%1\" s=\"0\"/></row>").arg(i);
        const QString file =
            write(zipped(workbookPartsOfSheets({{"Notes", textRow(1, {"note"}), {}}, {"Translations", rows, {}}})),
                  QStringLiteral(".xlsx"));
        const int delay = ImportDialog::progressDelay;
        ImportDialog::progressDelay = 0;
        ActingAnswerer answers;
        answers.queueFiles({file});
        // -1 stands for "not cancelled yet". The lambda waits until the progress value reaches
        // 400, records it before the click and then ignores later timeouts, as cancelledAt is no
        // longer negative. If it never clicked, the -1 would fail the range check below.
        int cancelledAt = -1;
        QTimer canceller;
        connect(&canceller, &QTimer::timeout, this, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(window);
                if (!progress || progress->objectName() != QLatin1String("importProgress") || !progress->isVisible()
                    || progress->value() < 400 || cancelledAt >= 0)
                    continue;
                cancelledAt = progress->value();
                if (QPushButton* cancel = progress->findChild<QPushButton*>())
                    cancel->click();
            }
        });
        canceller.start(0);
        const QList<TreeNode*> imported = ImportDialog::importFile(nullptr, project);
        // The lambda does not stop this timer itself, so it is stopped here, once the import has
        // returned.
        canceller.stop();
        ImportDialog::progressDelay = delay;
        QVERIFY(imported.isEmpty());
        // The parse of the sheet has the share from 400 to 700.
        QVERIFY2(cancelledAt >= 400 && cancelledAt < 700, qPrintable(QString::number(cancelledAt)));
        QVERIFY(answers.dialogsRun().isEmpty());
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(conceptAt(project.data(), {"app", "a"})->translationText(QString(), QStringLiteral("de")), QString());
    }

    // An empty project whose format cannot add IDs is refused before any file is asked for;
    // one that can add IDs may import.
    void emptyProject_data()
    {
        QTest::addColumn<bool>("canAddIds");
        QTest::newRow("format adds IDs") << true;
        QTest::newRow("format keeps its IDs") << false;
    }

    void emptyProject()
    {
        QFETCH(bool, canAddIds);
        // The project from init() is empty as well, but its format can add IDs, so it serves the
        // other row.
        if (!canAddIds)
            project = projectWithFixedIds();
        ActingAnswerer answers;
        // An empty list answers the chooser as if no file had been picked. importFile() returns no
        // nodes in both rows, so it is the messages and the number of file requests that tell the
        // refusal from the choice given up.
        answers.queueFiles({});
        QVERIFY(ImportDialog::importFile(nullptr, project).isEmpty());
        if (canAddIds) {
            QVERIFY(answers.messages().isEmpty());
            QCOMPARE(answers.fileRequests().size(), 1);
        } else {
            QCOMPARE(answers.messages(),
                     QStringList({"Can't import into an empty project!\nYour project does not contain any "
                                  "translations. The import function can only update existing translations.\n"}));
            QVERIFY(answers.fileRequests().isEmpty());
        }
    }

    // New IDs in a project that cannot add them: nothing is offered, they are skipped.
    void newIdsTheFormatCannotAdd()
    {
        project = projectWithFixedIds();
        addId(project.data(), {"app", "a"}, {{"de", ""}});
        ImportDialog dialog(nullptr, project);
        QVERIFY(dialog.readFile(write(csv(idRows({"a", "n<1>"})))));
        // The box is neither offered nor checked, so the tip must speak of skipping although
        // nobody has switched anything off.
        auto* box = child<QCheckBox>(dialog, "importUnknownConcepts");
        QVERIFY(!box->isVisibleTo(&dialog));
        QVERIFY(!box->isChecked());
        const QString tip = child<QLabel>(dialog, "unknownCount")->toolTip();
        QVERIFY(tip.contains(QStringLiteral("will be skipped")));
        // The IDs come from the file: shown as text.
        QVERIFY2(tip.contains(QStringLiteral("<li>app:n&lt;1&gt;</li>")), qPrintable(tip));
    }

    // The workbook is read and the import applied under the wait cursor; the dialog between
    // them and the end of the command are not.
    void busyWhileTheWorkbookIsRead()
    {
        addIds({QStringLiteral("a")});
        // The script supplies the table given here and logs the cursor of each call; the data
        // directory is switched to its path for that. The file holds just the four bytes that
        // begin a ZIP archive, enough to be taken for a workbook.
        LoggingSheetScript script(QStringLiteral("[['Package', 'Translation ID', 'de'], ['app', 'a', 'A']]"));
        setDataDirectory(script.path());
        const QString file = write(QByteArray("PK\x03\x04", 4), QStringLiteral(".xlsx"));
        ActingAnswerer answers;
        // Starts at 0, the value of Qt::ArrowCursor, while the act stores -1 when no override
        // cursor is active. Comparing with -1 therefore also fails if the act never runs.
        int dialogCursor = 0;
        answers.queueAct([&](QDialog&) {
            dialogCursor = QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
            return int(QDialog::Accepted);
        });
        answers.queueFiles({file});
        const QList<TreeNode*> imported = ImportDialog::importFile(nullptr, project);
        // Put back before the checks, since a failing one returns at once and the tests that
        // follow would be left with the script's directory.
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        QCOMPARE(imported.size(), 1);
        // One call is logged, made under the wait cursor. QApplication keeps override cursors as a
        // stack, so finding none in the dialog and none at the end shows that each one set was
        // also taken back.
        QCOMPARE(script.cursors(), (QList<QPair<QString, int>>{{"import", int(Qt::WaitCursor)}}));
        QCOMPARE(dialogCursor, -1);
        QVERIFY(!QApplication::overrideCursor());
    }

    // A read error is shown before the dialog would be; the path is remembered already.
    void readErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        // The length is given because the bytes contain zeros. Read as a plain C string, the array
        // would end before the first one, after five bytes.
        QTest::newRow("damaged workbook in capitals")
            << QByteArray("PK\x03\x04\x14\x00\x08\x00\xb3\xff\xfe\x80", 12) << ".XLSX";
        // A readable table whose second heading is "Key" instead of "Translation ID", so it is
        // refused for its columns and not for its format.
        QTest::newRow("no ID column") << csv({{"Package", "Key", "de"}, {"app", "a", "A"}}) << ".csv";
        QTest::newRow("OpenDocument spreadsheet") << workbookfixture::openDocumentSpreadsheetBytes() << ".ods";
        QTest::newRow("binary workbook") << workbookfixture::compoundDocumentBytes() << ".xls";
        QTest::newRow("flat OpenDocument spreadsheet")
            << QByteArray("<?xml version=\"1.0\"?>\n<office:document office:mimetype=\"application/"
                          "vnd.oasis.opendocument.spreadsheet\"/>")
            << ".fods";
        QTest::newRow("web page saved as .xls") << QByteArray("<html><body><table></table></body></html>") << ".xls";
        // Begins with the same bytes as a workbook, since both are ZIP archives, but holds a CSV
        // file.
        QTest::newRow("zipped CSV") << workbookfixture::zipped({{"t.csv", csv(idRows({"a"}))}}) << ".zip";
        // The export's UTF-8 opened as Windows-1252 and saved again.
        QTest::newRow("wrong character set")
            << QByteArray("\xC3\xAF\xC2\xBB\xC2\xBFPackage;Translation ID;de\napp;a;A\n") << ".csv";
    }

    void readErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        addIds({QStringLiteral("a")});
        const QString file = write(bytes, suffix);
        ActingAnswerer answers;
        UsageEvents events;
        answers.queueFiles({file});
        QVERIFY(ImportDialog::importFile(nullptr, project).isEmpty());
        // The error box is the only dialog in the list, so the import dialog was not run. The
        // usage list below must stay empty, as a failed read is not counted as an import.
        QCOMPARE(answers.dialogsRun(), QStringList({"GErrorDialog"}));
        QCOMPARE(GlobalSettings().lastImportExportPath(), file);
        QVERIFY(events.names().isEmpty());
    }

    // The read error's box opens over the window the import was started from, though the
    // import dialog itself is not shown yet; the file link it names, refused by a desktop
    // without a handler, shows the file's path.
    void readErrorBoxOverItsWindow_data()
    {
        QTest::addColumn<RefusingDesktop::Kind>("desktop");
        QTest::newRow("no opener") << RefusingDesktop::NoOpener;
        QTest::newRow("opener ends with 3") << RefusingDesktop::OpenerFails;
    }

    void readErrorBoxOverItsWindow()
    {
        QFETCH(RefusingDesktop::Kind, desktop);
        addIds({QStringLiteral("a")});
        const QString file = write(csv({{"Package", "Key", "de"}, {"app", "a", "A"}}));
        QWidget window;
        window.setWindowTitle(QStringLiteral("main window"));
        window.setGeometry(200, 120, 560, 420);
        window.show();
        // The box's position can be compared with the window only once that is on the screen,
        // hence the wait.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ActingAnswerer answers;
        RefusingDesktop refusing(desktop);
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                QCOMPARE(dialog.parentWidget(), &window);
                // Only the centre of the box has to lie within the window, so the box may reach
                // beyond its edges.
                QVERIFY2(window.frameGeometry().contains(dialog.frameGeometry().center()),
                         qPrintable(QStringLiteral("%1,%2").arg(dialog.x()).arg(dialog.y())));
                QVERIFY(saveScreenshot(dialog, QStringLiteral("importdialog-read-error")));
                QVERIFY(linkclicking::clickLink(child<QTextBrowser>(dialog, "errorView"), QStringLiteral("file://")));
            }();
            return int(QDialog::Accepted);
        });
        answers.queueFiles({file});
        QVERIFY(ImportDialog::importFile(&window, project).isEmpty());
        QCOMPARE(answers.dialogsRun(), QStringList({"GErrorDialog"}));
        // With no act left over, the checks inside the act were really reached.
        QCOMPARE(answers.pendingActs(), 0);
        // The message about the refused link may arrive after importFile() has returned, so this
        // waits and keeps processing events instead of looking once.
        QTRY_COMPARE(answers.messages().size(), 1);
        QCOMPARE(refusing.offered(), QList<QUrl>{QUrl::fromLocalFile(file)});
        // Splitting at the line breaks demands the path, with native separators, as a line of its
        // own and not just somewhere in a sentence.
        QVERIFY2(answers.messages().first().split(QLatin1Char('\n')).contains(QDir::toNativeSeparators(file)),
                 qPrintable(answers.messages().first()));
    }

    // A damaged workbook is refused with what the reader found wrong, shown to the user under
    // the import's own words; the dialog is not shown.
    void damagedWorkbooks_data()
    {
        using namespace workbookfixture;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Cell C2 holds no text but the index 0 into the shared strings, whose only entry is "A".
        // The cases that change the shared strings part depend on this cell needing it.
        const QString rows =
            row(1, inlineCell("A1", "Package") + inlineCell("B1", "Translation ID") + inlineCell("C1", "de"))
            + row(2,
                  inlineCell("A2", "app") + inlineCell("B2", "a") + QStringLiteral("<c r=\"C2\" t=\"s\"><v>0</v></c>"));
        const Parts parts = workbookParts(rows, QStringLiteral("<si><t>A</t></si>"));
        const QByteArray whole = zipped(parts);
        // Takes a copy of the parts, drops the named one and packs the rest again. The result is a
        // sound archive with one part absent, and the original parts stay as they were for the
        // next row.
        const auto without = [&parts](const char* name) {
            Parts left = parts;
            left.removeIf([name](const auto& part) { return part.first == QLatin1String(name); });
            return zipped(left);
        };
        // Keeps the part under its name and exchanges only its content. A name that matches no
        // part would leave the workbook whole, and the row would then fail for want of an error.
        const auto replaced = [&parts](const char* name, const QByteArray& content) {
            Parts changed = parts;
            for (auto& part : changed)
                if (part.first == QLatin1String(name))
                    part.second = content;
            return zipped(changed);
        };
        QByteArray changed = whole;
        // Inverting the bits is sure to change each of the 140 bytes from 60 to 199, whatever they
        // held. The archive has to be at least 200 bytes long for this.
        for (qsizetype i = 60; i < 200; ++i)
            changed[i] = char(~changed.at(i));
        // An empty reason: any text of the archive reader's own will do.
        QTest::newRow("cut in half") << whole.left(whole.size() / 2) << "";
        QTest::newRow("compressed data changed") << changed << "";
        QTest::newRow("no content types") << without("[Content_Types].xml") << "Unsupported ZIP file";
        QTest::newRow("no workbook part") << without("xl/workbook.xml") << "Cannot find file xl/workbook.xml in zip";
        QTest::newRow("no sheet part") << without("xl/worksheets/sheet1.xml")
                                       << "The sheet \"Sheet1\" cannot be read: Cannot find file "
                                          "xl/worksheets/sheet1.xml in zip";
        QTest::newRow("no sheet in the workbook")
            << replaced("xl/workbook.xml",
                        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                        "main\"><sheets/></workbook>")
            << "The workbook holds no sheet.";
        // The table of shared strings is there but empty, so the index 0 in cell C2 is already one
        // too many.
        QTest::newRow("the shared string missing")
            << replaced("xl/sharedStrings.xml",
                        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                        "main\"></sst>")
            << "The sheet \"Sheet1\" cannot be read: Cell C2 names shared string 0, which the workbook does not hold";
        // XML itself defines only amp, lt, gt, apos and quot, and nothing here declares x. The
        // next row does declare it and is refused for the declaration.
        QTest::newRow("an undefined entity")
            << replaced("xl/sharedStrings.xml",
                        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                        "main\"><si><t>&x;</t></si></sst>")
            << "The workbook's part xl/sharedStrings.xml refers to the entity \u201C&x;\u201D, which XML does not "
               "define (line 1).";
        QTest::newRow("entities of a DOCTYPE")
            << replaced("xl/sharedStrings.xml",
                        "<!DOCTYPE sst [<!ENTITY x \"y\">]><sst xmlns=\"http://schemas.openxmlformats.org/"
                        "spreadsheetml/2006/main\"><si><t>&x;</t></si></sst>")
            << "The workbook's part xl/sharedStrings.xml declares a document type";
        // FC and DF are "ü" and "ß" in Latin-1 and are not valid UTF-8 here. The literal is split
        // after \xDF because the "e" that follows is a hexadecimal digit and would be read as part
        // of the escape.
        QTest::newRow("not UTF-8") << replaced("xl/sharedStrings.xml",
                                               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                                               "main\"><si><t>Gr\xFC\xDF"
                                               "e</t></si></sst>")
                                   << "The workbook's part xl/sharedStrings.xml is not UTF-8 text: line 1";
    }

    void damagedWorkbooks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        addIds({QStringLiteral("a")});
        const QString file = write(bytes, QStringLiteral(".xlsx"));
        ActingAnswerer answers;
        QString shown;
        // The text is copied while the box is running. If the view were not found, shown would
        // stay empty and the check for the context would fail, without a null pointer being used.
        answers.queueAct([&shown](QDialog& dialog) {
            if (auto* view = dialog.findChild<QTextBrowser*>(QStringLiteral("errorView")))
                shown = view->toPlainText();
            return int(QDialog::Accepted);
        });
        answers.queueFiles({file});
        QVERIFY(ImportDialog::importFile(nullptr, project).isEmpty());
        QCOMPARE(answers.dialogsRun(), QStringList({"GErrorDialog"}));
        const QString context = QStringLiteral("Excel import/export failed: Failed to import translations.\n");
        QVERIFY2(shown.contains(context), qPrintable(shown));
        // Cuts off everything up to the end of the context, so that only the reader's own words
        // remain, for example "Unsupported ZIP file". The check before it matters: without the
        // context indexOf() would give -1 and the cut would fall in the wrong place.
        const QString found = shown.mid(shown.indexOf(context) + context.size()).trimmed();
        // With an expected reason only the beginning has to agree, so the message may go on with
        // details such as a position in the line.
        if (reason.isEmpty())
            QVERIFY2(!found.isEmpty(), qPrintable(shown));
        else
            QVERIFY2(found.startsWith(reason), qPrintable(shown));
    }
};

QTEST_MAIN(tst_ImportDialog)
#include "tst_importdialog.moc"
