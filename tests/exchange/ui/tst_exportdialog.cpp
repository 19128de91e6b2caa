// The export command as a user runs it: the dialog's presets from the settings and the
// project, the file chooser's start path, the file written, and what is remembered.

#include "../exchangefixture.h"
#include "core/datadirectory.h"
#include "dialogfixture.h"
#include "exchange/ui/exportdialog.h"
#include "project/itemselectionmodel.h"
#include "properties/propertystring.h"
#include "setup/languageselectionwidget.h"
#include "shell/globalsettings.h"
#include "support/settingssandbox.h"
#include "support/windowtests.h"

#include <QLoggingCategory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>

#include <memory>

using namespace exchangefixture;

// Runs the export command from dialog to written file with nobody at the screen. A test puts the
// answers for the dialog, the file chooser and the message box into an ActingAnswerer, calls
// run(), and then compares the requests and messages recorded, the bytes of the file and the
// values left in GlobalSettings. Answers have to be queued before run(), which comes back when the
// command is over. init() builds new settings, folder, project and selection for each data row, so
// rows don't depend on each other. The data directory outlives a test, so the tests that change it
// put it back before their checks.
class tst_ExportDialog : public QObject
{
    Q_OBJECT

private:
    // Renewed for each row: what one run remembers would otherwise be the next one's preset, and
    // the tests that expect unset values would fail.
    std::unique_ptr<SettingsSandbox> sandbox;
    // Replaced in init(), not in cleanup(); giving the pointer a new folder deletes the former one
    // with its files.
    std::unique_ptr<QTemporaryDir> dir;
    QSharedPointer<Project> project;
    // Is given the project as a raw pointer, so it must be pointed at the new project whenever a
    // test replaces `project`.
    QSharedPointer<ItemSelectionModel> selection;
    // Nodes of the project that init() builds, not deleted here; use them only while that project
    // is in place.
    ConceptNode* title = nullptr;
    ConceptNode* quit = nullptr;

    // Passes no parent window. The string returned is the status bar's text after an export, and
    // empty when the dialog was rejected or the user declined to replace a file.
    QString run() { return ExportDialog::exportProject(nullptr, project, selection); }

private slots:
    void initTestCase()
    {
        // The order of the two rules counts, as a later rule overrides an earlier one: the first
        // silences the whole category, the second lets its critical messages through again.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        initWindowTests();
    }

    // Qt Test calls this before each data row, not once per test function, so both rows of
    // firstExportEver() start with nothing remembered.
    void init()
    {
        // cleanup() has dropped the former sandbox by now, so two of them never overlap.
        sandbox = std::make_unique<SettingsSandbox>();
        QVERIFY(sandbox->isValid());
        dir = std::make_unique<QTemporaryDir>();
        project =
            exchangeProject(QStringLiteral("json"), {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")});
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        title = addId(project.data(), {"app", "menu", "title"}, {{"en", "Hello"}, {"de", "Hallo"}, {"fr", "Salut"}});
        // Has no French text on purpose: selectedIdsAsOnlineCsv() expects an empty cell in the
        // "fr" column for it.
        quit = addId(project.data(), {"app", "quit"}, {{"en", "Quit"}, {"de", "Beenden"}});
        selection = QSharedPointer<ItemSelectionModel>::create();
        // Nothing is selected yet, which is why firstExportEver() finds the "exportSelected" box
        // hidden.
        selection->setProject(project.data());
    }

    void cleanup()
    {
        // The selection goes before the project it points to, and the sandbox last, so that it
        // still stands while the other two are destroyed.
        selection.reset();
        project.reset();
        sandbox.reset();
    }

    // Nothing remembered yet: a workbook of every language, comments only when an ID has
    // one, no approved flags, a file named translations.xlsx in the documents folder.
    void firstExportEver_data()
    {
        QTest::addColumn<bool>("withComment");
        QTest::newRow("an ID with a comment") << true;
        QTest::newRow("no comments") << false;
    }

    void firstExportEver()
    {
        QFETCH(bool, withComment);
        // Has to come before run(), because the dialog takes the preset of its comments box from
        // the project when it opens.
        if (withComment)
            quit->commentProperty()->setValueWithoutUndo(QStringLiteral("shown on exit"));
        ActingAnswerer answers;
        UsageEvents events;
        // Runs while the dialog is open; the value returned is the dialog's result. The checks sit
        // in an inner lambda without a result because QVERIFY and QCOMPARE leave with a plain
        // return when they fail, which a lambda returning int can't do. After a failed check the
        // dialog is thus still answered and run() can end.
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                QVERIFY(child<QRadioButton>(dialog, "excelXlsxFormat")->isChecked());
                // The project was made with en, de, fr; the widget gives its selection in
                // alphabetical order.
                QCOMPARE(child<LanguageSelectionWidget>(dialog, "mLanguages")->selectedLanguages(),
                         QStringList({"de", "en", "fr"}));
                QCOMPARE(child<QCheckBox>(dialog, "exportComments")->isChecked(), withComment);
                QVERIFY(child<QCheckBox>(dialog, "exportComments")->isEnabled());
                QVERIFY(!child<QCheckBox>(dialog, "exportApprovedFlags")->isChecked());
                // isHidden() asks about the box itself, whether or not the dialog around it is on
                // screen.
                QVERIFY(child<QCheckBox>(dialog, "exportSelected")->isHidden());
                QVERIFY(!child<QCheckBox>(dialog, "exportSelected")->isChecked());
                QVERIFY(child<QPushButton>(dialog, "nextButton")->isEnabled());
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Export translations"));
                // One row takes the picture, since both would save it under the same name.
                if (withComment)
                    QVERIFY(saveScreenshot(dialog, QStringLiteral("exportdialog")));
            }();
            return int(QDialog::Accepted);
        });
        const QString fileName = dir->filePath(QStringLiteral("first.xlsx"));
        // Answers the file chooser that follows the accepted dialog. Its path differs from the
        // suggested one, so the checks below can tell the start path from the path stored
        // afterwards.
        answers.queueFiles({fileName});
        // Said where the file went, for the window's status bar.
        QCOMPARE(run(), QStringLiteral("Exported 2 IDs in 3 languages to ") + QDir::toNativeSeparators(fileName));

        QCOMPARE(answers.dialogsRun(), QStringList({"ExportDialog"}));
        QCOMPARE(answers.fileRequests().size(), 1);
        const FileDialogRequest request = answers.fileRequests().first();
        QCOMPARE(request.kind, FileDialogRequest::SaveFile);
        QCOMPARE(request.caption, QStringLiteral("Export file name"));
        QCOMPARE(request.directory,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/translations.xlsx");
        QCOMPARE(request.filter, QStringLiteral("Excel Workbook (*.xlsx);;All files (*)"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("xlsx"));
        QVERIFY(answers.messages().isEmpty());

        QVERIFY(readBytes(fileName).startsWith("PK")); // a zip archive
        GlobalSettings settings;
        QCOMPARE(settings.lastImportExportPath(), fileName);
        QCOMPARE(settings.lastExportFormat(), QStringLiteral("xlsx"));
        // The argument is the value returned when nothing is stored; with an empty list there, the
        // three codes can only come from the settings.
        QCOMPARE(settings.lastExportLanguages(QStringList()), QStringList({"de", "en", "fr"}));
        QCOMPARE(settings.exportComments(), withComment);
        QCOMPARE(events.names(), QStringList({"lx export"}));
        QCOMPARE(events.events.first().second.value("format").toString(), QStringLiteral("xlsx"));
    }

    // The remembered kind is preset, and the remembered path gets that kind's suffix; a
    // dot in a folder's name is no suffix. Cancelling the file chooser stores nothing.
    void rememberedKindAndPath_data()
    {
        // "format" is the value as stored in the settings, "checkedButton" the object name of the
        // radio button it should preset.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("storedPath");
        QTest::addColumn<QString>("checkedButton");
        QTest::addColumn<QString>("startPath");
        QTest::addColumn<QString>("filter");
        QTest::newRow("office csv") << "excel"
                                    << "/home/u/out.xlsx"
                                    << "excelCsvFormat"
                                    << "/home/u/out.csv"
                                    << "Comma separated values (*.csv);;All files (*)";
        // The last dot of this path belongs to the folder "a.b". Cutting the path there would give
        // "/home/a.csv" instead of "/home/a.b/out.csv".
        QTest::newRow("online csv, dotted folder") << "google"
                                                   << "/home/a.b/out"
                                                   << "googleCsvFormat"
                                                   << "/home/a.b/out.csv"
                                                   << "Comma separated values (*.csv);;All files (*)";
        QTest::newRow("workbook from csv path") << "xlsx"
                                                << "/home/u/out.csv"
                                                << "excelXlsxFormat"
                                                << "/home/u/out.xlsx"
                                                << "Excel Workbook (*.xlsx);;All files (*)";
        // A kind the dialog doesn't know falls back to the workbook, and the path follows the
        // button preset, not the stored word.
        QTest::newRow("unknown kind, no suffix") << "bogus"
                                                 << "/home/u/out"
                                                 << "excelXlsxFormat"
                                                 << "/home/u/out.xlsx"
                                                 << "Excel Workbook (*.xlsx);;All files (*)";
        // Suffixes are compared without regard to case, so the name stays as it is and doesn't
        // become "OUT.CSV.csv" or "OUT.csv".
        QTest::newRow("suffix in capitals") << "excel"
                                            << "/home/u/OUT.CSV"
                                            << "excelCsvFormat"
                                            << "/home/u/OUT.CSV"
                                            << "Comma separated values (*.csv);;All files (*)";
    }

    void rememberedKindAndPath()
    {
        QFETCH(QString, format);
        QFETCH(QString, storedPath);
        QFETCH(QString, checkedButton);
        QFETCH(QString, startPath);
        QFETCH(QString, filter);
        // Each GlobalSettings() here is a temporary object; the values are found again by the
        // dialog and by the checks because the objects share one store.
        GlobalSettings().setLastExportFormat(format);
        GlobalSettings().setLastImportExportPath(storedPath);
        ActingAnswerer answers;
        UsageEvents events;
        answers.queueAct([&](QDialog& dialog) {
            // Calls findChild() directly because the name is a QString here, while child() takes a
            // C string.
            [&] { QVERIFY(dialog.findChild<QRadioButton*>(checkedButton)->isChecked()); }();
            return int(QDialog::Accepted);
        });
        // An empty list stands for a file chooser that was cancelled.
        answers.queueFiles({});
        run();
        QCOMPARE(answers.fileRequests().size(), 1);
        QCOMPARE(answers.fileRequests().first().directory, startPath);
        QCOMPARE(answers.fileRequests().first().filter, filter);
        // No usage event, as the command stopped before exporting; failedExport() shows that one
        // is sent once the export is tried.
        QVERIFY(events.names().isEmpty());
        // Even "bogus" stays, although the dialog was accepted with the workbook button checked:
        // the kind is stored after a file is chosen, not when the dialog closes.
        QCOMPARE(GlobalSettings().lastExportFormat(), format);
        QCOMPARE(GlobalSettings().lastImportExportPath(), storedPath);
    }

    // Only the selected IDs, the chosen languages and the flags go out as online-spreadsheet
    // CSV; every choice is remembered afterwards.
    void selectedIdsAsOnlineCsv()
    {
        GlobalSettings settings;
        settings.setLastExportSelectedOnly(true);
        settings.setLastExportFormat(QStringLiteral("google"));
        // The project has no language "gone", so of the two codes only "de" may be preset.
        settings.setLastExportLanguages({QStringLiteral("de"), QStringLiteral("gone")});
        settings.setExportApprovedFlags(true);
        // Set on the ID that isn't selected: it brings the description column into the file, while
        // its text must not appear there.
        title->descriptionProperty()->setValueWithoutUndo(QStringLiteral("=the window title"));
        selection->setSelectionNoUndo({quit});
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                auto* languages = child<LanguageSelectionWidget>(dialog, "mLanguages");
                QCOMPARE(languages->selectedLanguages(), QStringList({"de"}));
                QVERIFY(child<QCheckBox>(dialog, "exportSelected")->isVisibleTo(&dialog));
                QVERIFY(child<QCheckBox>(dialog, "exportSelected")->isChecked());
                QVERIFY(child<QCheckBox>(dialog, "exportApprovedFlags")->isChecked());
                auto* next = child<QPushButton>(dialog, "nextButton");
                // "de" was the only language checked, so this click leaves none and the dialog
                // can't go on. "fr" is clicked next and "de" after it, yet the columns and the
                // stored list come out as de, fr: the order of the clicks doesn't count.
                languages->button(QStringLiteral("de"))->click();
                QVERIFY(!next->isEnabled());
                languages->button(QStringLiteral("fr"))->click();
                QVERIFY(next->isEnabled());
                languages->button(QStringLiteral("de"))->click();
                // Turns off the preset flag, so the header expected below has no column for it and
                // the setting must end as false.
                child<QCheckBox>(dialog, "exportApprovedFlags")->click();
            }();
            return int(QDialog::Accepted);
        });
        const QString fileName = dir->filePath(QStringLiteral("online.csv"));
        answers.queueFiles({fileName});
        ExportDialog::exportProject(nullptr, project, selection);

        // The description column stands because an ID of the project has one, though the
        // exported ID has none.
        QCOMPARE(readBytes(fileName),
                 QByteArray("\xEF\xBB\xBF\"Package\",\"Translation ID\",\"Description\",\"de\",\"fr\"\n"
                            "\"app\",\"quit\",\"\",\"Beenden\",\"\"\n"));
        QCOMPARE(settings.lastImportExportPath(), fileName);
        QCOMPARE(settings.lastExportLanguages(QStringList()), QStringList({"de", "fr"}));
        QVERIFY(settings.lastExportSelectedOnly());
        QVERIFY(!settings.exportApprovedFlags());
        QCOMPARE(settings.lastExportFormat(), QStringLiteral("google"));
    }

    // The file is named for the format chosen, whatever the name typed: a CSV file typed as
    // "table.xlsx" is written as "table.csv" (a program opening "table.xlsx" would take it
    // for a workbook). Where a file of the new name exists, the user is asked before it is
    // replaced; the file dialog asked only about the name typed.
    void fileNamedForTheFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("CSV typed as a workbook") << "excelCsvFormat"
                                                 << "table.xlsx"
                                                 << "table.csv";
        QTest::newRow("workbook typed as CSV") << "excelXlsxFormat"
                                               << "table.CSV"
                                               << "table.xlsx";
        // ".v2" isn't the suffix of an export format, so ".csv" is added to it and nothing is cut
        // off.
        QTest::newRow("a suffix of its own kept") << "googleCsvFormat"
                                                  << "release.v2"
                                                  << "release.v2.csv";
        // Typed and written name are the same, so the command must not ask again even when the
        // file exists.
        QTest::newRow("the format's suffix in capitals") << "excelXlsxFormat"
                                                         << "TABLE.XLSX"
                                                         << "TABLE.XLSX";
    }
    void fileNamedForTheFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // Two passes for each row: first with no file of the written name, then with one in the
        // way.
        for (const bool exists : {false, true}) {
            const QString target = dir->filePath(written);
            // In the second pass this removes what the first one exported. A file that isn't there
            // is no error, as the result is ignored.
            QFile::remove(target);
            if (exists)
                QVERIFY(writeBytes(target, "kept"));
            ActingAnswerer answers;
            answers.queueAct([&format](QDialog& dialog) {
                // The byte array made by toLatin1() lives until the end of this statement, so the
                // pointer is valid for the whole lookup but must not be kept.
                child<QRadioButton>(dialog, format.toLatin1().constData())->click();
                return int(QDialog::Accepted);
            });
            answers.queueFiles({dir->filePath(typed)});
            // Queued in both passes, though used only when the command asks.
            answers.queueButton(QMessageBox::No);
            const QString said = run();
            // With "table.csv" in place, typing "table.xlsx" leads to the question; "TABLE.XLSX"
            // doesn't, as no other name comes into play.
            const bool asked = exists && typed != written;
            QCOMPARE(answers.messages().size(), asked ? 1 : 0);
            if (asked) {
                QCOMPARE(answers.messages().first(),
                         QStringLiteral("%1 already exists.\nThe file is named for the format chosen. Do you want to "
                                        "replace it?\n")
                             .arg(QDir::toNativeSeparators(target)));
                // "No" leaves the old bytes alone and ends the command without a status text.
                QCOMPARE(readBytes(target), QByteArray("kept"));
                QVERIFY(said.isEmpty());
                continue;
            }
            QVERIFY2(said.endsWith(QDir::toNativeSeparators(target)), qPrintable(said));
            QCOMPARE(readBytes(target).startsWith("PK"), format == QLatin1String("excelXlsxFormat"));
            QCOMPARE(GlobalSettings().lastImportExportPath(), target);
            if (typed != written)
                QVERIFY(!QFile::exists(dir->filePath(typed)));
        }
    }

    // A failed write is shown as "Error" with the reason; the path and the other choices
    // stay as they were, but the kind was remembered when its exporter was built.
    void failedExport()
    {
        GlobalSettings settings;
        settings.setLastExportFormat(QStringLiteral("excel"));
        settings.setLastImportExportPath(QStringLiteral("/home/u/kept.csv"));
        ActingAnswerer answers;
        UsageEvents events;
        answers.queueAct([](QDialog& dialog) {
            child<QRadioButton>(dialog, "googleCsvFormat")->click();
            // All three languages were preset, so this click takes "fr" out. It makes the choice
            // differ from the preset, and the checks below can see that it wasn't stored.
            child<LanguageSelectionWidget>(dialog, "mLanguages")->button(QStringLiteral("fr"))->click();
            return int(QDialog::Accepted);
        });
        // The folder is never created, and opening a file for writing doesn't create it, so the
        // write must fail.
        const QString fileName = dir->filePath(QStringLiteral("missing-folder/out.csv"));
        answers.queueFiles({fileName});
        run();
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages().first().startsWith(QStringLiteral("Error\nExport failed: ")),
                 qPrintable(answers.messages().first()));
        QVERIFY(answers.messages().first().contains(fileName));
        QVERIFY(!QFile::exists(fileName));
        QCOMPARE(settings.lastImportExportPath(), QStringLiteral("/home/u/kept.csv"));
        // Getting the default back shows that no list was stored at all, not even the preset one.
        QCOMPARE(settings.lastExportLanguages(QStringList({"unset"})), QStringList({"unset"}));
        QCOMPARE(settings.lastExportFormat(), QStringLiteral("google"));
        QCOMPARE(events.names(), QStringList({"lx export"}));
    }

    // A text longer than a workbook cell holds fails the export, naming the ID, the language
    // and the limit; nothing is written. A text of just the limit is written.
    void textPastTheCellLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("the limit") << 32767;
        QTest::newRow("one more") << 32768;
    }

    void textPastTheCellLimit()
    {
        QFETCH(int, length);
        // Replaces "Salut" by a text of exactly the length wanted; the other texts stay short, so
        // the message can name only this one.
        title->findTranslation(QStringLiteral("fr"), QString())
            ->textProperty()
            ->setValueWithoutUndo(QString(length, QLatin1Char('x')));
        ActingAnswerer answers;
        answers.queueDialogResult(QDialog::Accepted);
        const QString fileName = dir->filePath(QStringLiteral("long.xlsx"));
        answers.queueFiles({fileName});
        run();
        if (length <= 32767) {
            QCOMPARE(answers.messages(), QStringList());
            QVERIFY(readBytes(fileName).startsWith("PK"));
            return;
        }
        // The ID's path {"app", "menu", "title"} is shown with a colon after the package and dots
        // between the remaining parts.
        QCOMPARE(answers.messages(),
                 QStringList({"Error\nExport failed: the text of 'app:menu.title' in fr has 32768 "
                              "characters, more than the 32767 a workbook cell holds.\n"}));
        QVERIFY(!QFile::exists(fileName));
    }

    // The workbook is made under the wait cursor, which is gone when the command ends, also
    // after a failed write.
    void busyWhileTheWorkbookIsMade_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("written") << "out.xlsx";
        // "out.xlsx" is a file by then, so it can't serve as a folder and the write fails.
        QTest::newRow("not written") << "out.xlsx/into-a-file.xlsx";
    }

    void busyWhileTheWorkbookIsMade()
    {
        QFETCH(QString, fileName);
        LoggingSheetScript script;
        setDataDirectory(script.path());
        // Serves both rows: in the first it is the file replaced, in the second the file that
        // stands where a folder would be needed.
        QVERIFY(writeBytes(dir->filePath(QStringLiteral("out.xlsx")), "old"));
        ActingAnswerer answers;
        answers.queueDialogResult(QDialog::Accepted);
        answers.queueFiles({dir->filePath(fileName)});
        run();
        // Stands before the checks, since a failed one leaves the function at once and later tests
        // would then look for their scripts in a deleted folder.
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        // One entry in both rows: the workbook is made even when the write then fails, and the
        // import function isn't called.
        QCOMPARE(script.cursors(), (QList<QPair<QString, int>>{{"export", int(Qt::WaitCursor)}}));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(answers.messages().size(), fileName.contains('/') ? 1 : 0);
    }

    // With as many languages as a project bound to a desktop's catalogues, every code can be
    // read (and checked) at the dialog's first geometry, which a 1280 x 800 screen holds.
    void manyLanguagesReadable()
    {
        const QStringList codes = manyLanguageCodes();
        QCOMPARE(codes.size(), 94);
        project = exchangeProject(QStringLiteral("json"), codes);
        addId(project.data(), {"app", "title"}, {{"de", "Titel"}});
        // The selection still points to the project from init(), which the new one has replaced.
        selection->setProject(project.data());
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                auto* languages = child<LanguageSelectionWidget>(dialog, "mLanguages");
                QCOMPARE(languages->languages(), codes);
                // Taken before the check, so there is a picture to look at when a code can't be
                // read.
                QVERIFY(saveScreenshot(dialog, QStringLiteral("exportdialog-94-languages")));
                const QString unreadable = unreadableLanguages(dialog, *languages, codes);
                QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
            }();
            // Rejected, so no file chooser opens and no file answer has to be queued.
            return int(QDialog::Rejected);
        });
        run();
        QCOMPARE(answers.dialogsRun(), QStringList({"ExportDialog"}));
    }

    // A workbook that takes its time is written while the window goes on with its events
    // (it is painted), under a progress dialog that says what is being written; the dialog is
    // gone when the command ends.
    void slowExportKeepsTheWindowGoing()
    {
        QTemporaryDir data;
        QDir(data.path()).mkpath(QStringLiteral("scripts"));
        // The loop keeps the script busy for 1.5 seconds without giving way, so the window can
        // only go on if the export doesn't block its events. The string returned ends up in the
        // file as the single byte "x".
        QVERIFY(writeBytes(data.filePath(QStringLiteral("scripts/excel-exporter.mjs")),
                           "export function exportSheet(table) {\n"
                           "    var end = Date.now() + 1500; while (Date.now() < end) { }\n"
                           "    return 'eA==';\n}\n"
                           "export function importSheet(data) { return []; }\n"));
        setDataDirectory(data.path());
        ActingAnswerer answers;
        answers.queueDialogResult(QDialog::Accepted);
        const QString fileName = dir->filePath(QStringLiteral("slow.xlsx"));
        answers.queueFiles({fileName});
        // Sees the Show events of the whole application, so it also notices a progress dialog that
        // comes and goes between two ticks.
        ShownWidgets shown;
        int ticks = 0;
        QString progressText;
        QTimer ticker;
        // The timer fires only while events are handled, so the ticks counted during run() measure
        // how far the window was kept going. The timer is declared after the variables its lambda
        // uses and is therefore destroyed before them.
        connect(&ticker, &QTimer::timeout, this, [&] {
            ++ticks;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String("exportProgress") && window->isVisible()) {
                    auto* progress = qobject_cast<QProgressDialog*>(window);
                    // Only the first sight of the dialog is recorded; later ticks find the text
                    // set and skip the screenshot.
                    if (progress && progressText.isEmpty()) {
                        progressText = progress->labelText();
                        saveScreenshot(*progress, QStringLiteral("exportdialog-progress"));
                    }
                }
            }
        });
        ticker.start(50);
        const QString message = run();
        ticker.stop();
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        QCOMPARE(message, QStringLiteral("Exported 2 IDs in 3 languages to ") + QDir::toNativeSeparators(fileName));
        QCOMPARE(readBytes(fileName), QByteArray("x"));
        // 1500 ms at 50 ms a tick allow about 30; asking for 10 leaves room for a slow machine,
        // while a blocked window would count next to none.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(shown.names.contains(QStringLiteral("exportProgress")));
        QCOMPARE(progressText, QStringLiteral("Writing 2 IDs to ") + QDir::toNativeSeparators(fileName) + "...");
        // The dialog object may still exist here, as long as it isn't visible.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(window->objectName() != QLatin1String("exportProgress") || !window->isVisible());
    }

    void rejectedDialogStoresNothing()
    {
        ActingAnswerer answers;
        UsageEvents events;
        answers.queueDialogResult(QDialog::Rejected);
        QCOMPARE(run(), QString());
        QCOMPARE(answers.dialogsRun(), QStringList({"ExportDialog"}));
        QVERIFY(answers.fileRequests().isEmpty());
        QVERIFY(events.names().isEmpty());
        // An empty string is what an unset kind reads as, so even the preset workbook wasn't
        // stored.
        QCOMPARE(GlobalSettings().lastExportFormat(), QString());
    }
};

// Creates the QApplication that the dialog and the event filter of ShownWidgets need. The moc file
// is included below because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(tst_ExportDialog)
#include "tst_exportdialog.moc"
