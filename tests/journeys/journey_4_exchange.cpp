// Journey 4: exchange. A gettext project opened from the File menu is exported to CSV for
// two languages; texts are changed in the file as a spreadsheet program would; the file is
// imported back after the dialog's preview, as one undo step; undo and redo; Save: only the
// changed entries differ on disk. A workbook export is read back by the import's preview.
// A project of real catalogues is pre-translated into two languages against the stand-in of
// the online service, under the run's progress dialog, as one undo step; Save writes the
// pre-translated entries alone. The suggestions panel, once enabled, offers a translation
// for the focused row, and Ctrl+1 applies it as one undo step.

#include "journey.h"

#include "projectgenerator.h"
#include "translation/servicestandin.h"

#include "app/mainwindow.h"
#include "csv/reader.h"
#include "csv/writer.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treemanipulator.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "properties/gundostack.h"
#include "setup/languageselectionwidget.h"
#include "shell/statusbar.h"
#include "translation/ui/machinetranslationwidget.h"
#include "translation/ui/suggestionbutton.h"
#include "views/conceptsidebar.h"
#include "views/concepttreeview.h"
#include "views/editsingletranslationwidget.h"
#include "views/resizingtextedit.h"
#include "views/translationeditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QTest>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace journey;

namespace {

/// The table of a CSV file; empty when it cannot be read.
QList<QStringList> readCsv(const QString& path)
{
    // The buffer only refers to the byte array, so the array has to live as long as the buffer
    // does. An empty result is ambiguous, as a parse failure and a file without rows look alike;
    // the caller therefore checks the row count before it indexes anything.
    QByteArray bytes = readFile(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QtCSV::StringData data;
    if (!QtCSV::Reader::readToData(buffer, data))
        return {};
    return data.rows();
}

// Writes the table with its first row as the header and the others as data: of four rows, row 0
// goes to the writer as the header and rows 1 to 3 are added to the data. The table must hold at
// least the header, as first() is not allowed on an empty list. The CSV is built in memory, and
// the file is written only when that has worked; true means both steps did.
bool writeCsv(const QString& path, const QList<QStringList>& rows)
{
    QtCSV::StringData data;
    for (const QStringList& row : rows.mid(1))
        data.addRow(row);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return QtCSV::Writer::write(buffer, data, QStringLiteral(","), QStringLiteral("\""), rows.first())
        && writeFile(path, bytes);
}

/// The ID of the package as the CSV's columns name it; null when none.
ConceptNode* idAt(Project* project, const QString& package, const QString& id)
{
    // The two columns are joined with a colon before the lookup, so package "shop" and ID
    // "cart.title" are looked up as "shop:cart.title".
    const TreeManipulator tree(project);
    return tree.findConcept(tree.treePathFromId(package + QLatin1Char(':') + id, false));
}

// The text of the ID in the language, without a plural form. A null ID and a missing translation
// both give a null string, which compares equal to an empty text. Callers that expect an empty or
// old text must therefore check first that the ID was found.
QString textOf(const ConceptNode* id, const QString& code)
{
    const Translation* translation = id ? id->findTranslation(code, QString()) : nullptr;
    return translation ? translation->text() : QString();
}

/// A translation that pre-translation fills: empty, with a source text.
struct Fill
{
    // Both pointers lead into the project's tree and own nothing, so a Fill is of use only while
    // that project is open. The test reads the translation again through them after the run, after
    // undo and after redo. The source text is a copy taken when the Fill was collected.
    ConceptNode* id = nullptr;
    Translation* translation = nullptr;
    QString sourceText;
};

// Collects the translations in one language that are empty although the source language has a text
// in the same plural form. The list has one entry for each translation, not for each ID: an ID
// with two empty plural forms gives two Fills. It describes the project at the time of the call,
// so it must be taken before the texts are filled in.
QList<Fill> emptyWithSource(Project* project, const QString& code)
{
    const QString source = project->primaryLanguageProperty()->value();
    QList<Fill> empty;
    for (ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        for (Translation* translation : id->translationsForLanguage(code)) {
            // The source is looked up in the translation's own plural form, so a form is left out
            // when the source has no text for it. A null translation leaves the source text empty
            // and is dropped by the condition below.
            const QString sourceText = translation ? id->translationText(translation->pluralForm(), source) : QString();
            if (translation && translation->text().isEmpty() && !sourceText.isEmpty())
                empty.append({id, translation, sourceText});
        }
    }
    return empty;
}

/// Clicks the ID in the sidebar's list or tree in front, as a user selects it; whether it
/// became the selection.
bool clickId(MainWindow* window, ConceptNode* id)
{
    // The search goes by name alone, through all levels of the model, and the same name can stand
    // in several folders. Each match is clicked in turn until the selection is exactly the wanted
    // node. A wrong match costs up to two seconds of waiting and leaves another node selected, so
    // after a false result the selection may have changed.
    ConceptSidebar* sidebar = window->conceptSidebar();
    ConceptTreeView* view = sidebar->isListInFront() ? sidebar->listView() : sidebar->treeView();
    QAbstractItemModel* model = view->model();
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::EditRole, id->name(), -1, Qt::MatchExactly | Qt::MatchRecursive);
    const QList<TreeNode*> wanted{id};
    ItemSelectionModel* selection = window->controller()->selectionModel().data();
    for (const QModelIndex& index : found) {
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
        if (QTest::qWaitFor([&] { return selection->selectedNodes() == wanted; }, 2000))
            return true;
    }
    return false;
}

/// The suggestion buttons the panel shows.
QList<SuggestionButton*> suggestionsOf(MainWindow* window)
{
    // The panel can show widgets of other kinds too, which the cast leaves out. The panel's order
    // is kept, so the first button returned is the first suggestion shown.
    QList<SuggestionButton*> buttons;
    for (QWidget* widget : window->machineTranslationWidget()->shownWidgets()) {
        if (auto* button = dynamic_cast<SuggestionButton*>(widget))
            buttons.append(button);
    }
    return buttons;
}

} // namespace

class Journey4 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    MainWindow* m_start = nullptr;
    HttpTestServer m_server;
    ServiceStandIn m_standIn;

private slots:
    void initTestCase()
    {
        QVERIFY(m_standIn.start(m_server));
        m_start = waitForMainWindows(1);
        QVERIFY(m_start);
    }

    void cleanupTestCase() { m_server.stop(); }

    void csvRoundTrip()
    {
        BenchProjectSpec spec;
        spec.framework = QStringLiteral("gettext");
        spec.ids = 40;
        spec.languages = 3;
        const QString folder = m_work.filePath(QStringLiteral("project"));
        const BenchProject project = generateBenchProject(folder, spec);
        const QString german = project.languages.at(1);
        const QString french = project.languages.at(2);

        JourneyAnswerer answers(QStringLiteral("4"));
        MainWindow* window = openFromMenu(m_start, answers, project.projectFile);
        QVERIFY(window);
        // The first save of generated catalogues may reorder or complete them: start from saved files.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        const QHash<QString, QByteArray> saved = snapshot(folder);

        // Export: comma-separated, German and French.
        const QString csvFile = m_work.filePath(QStringLiteral("exchange.csv"));
        answers.queueAct([&](QDialog& dialog) {
            // On failure QVERIFY returns without a value, which a lambda that must return the
            // dialog's result does not allow. The checks therefore sit in an inner lambda called
            // at once. A failed check leaves only that one, and the button below is still clicked,
            // so the dialog is not left open with the test waiting on it.
            [&] {
                auto* format = find<QRadioButton>(&dialog, QStringLiteral("googleCsvFormat"));
                QVERIFY(format);
                // On its circle, where a user clicks; the button reaches across the dialog.
                tick(format);
                QVERIFY(format->isChecked());
                auto* languages = find<LanguageSelectionWidget>(&dialog, QStringLiteral("mLanguages"));
                QVERIFY(languages);
                choose(languages, {german, french});
                QVERIFY(shoot(&dialog, QStringLiteral("4-export")));
            }();
            click(find<QPushButton>(&dialog, QStringLiteral("nextButton")));
            return dialog.result();
        });
        answers.queueFiles({csvFile});
        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Export...")));
        // A file exists from the moment it is created, which says nothing about its content. The
        // status message is waited for next, and the table is read only after that.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(csvFile), 5000);
        // The status bar says where the file went.
        QTRY_COMPARE(window->projectStatusBar()->currentMessage(),
                     QStringLiteral("Exported %1 IDs in 2 languages to %2")
                         .arg(collectConceptNodes(window->currentProject()->folderNode()).size())
                         .arg(QDir::toNativeSeparators(csvFile)));

        QList<QStringList> rows = readCsv(csvFile);
        // The test changes rows 1 and 3, and row 0 is the header, so at least four rows are
        // needed. The failure message shows the start of the file as it was written.
        QVERIFY2(rows.size() > 3, qPrintable(QString::fromUtf8(readFile(csvFile).left(400))));
        // Columns are found by their titles, so their order in the file does not matter. A missing
        // title gives -1, which the check below catches before it is used as an index. The column
        // of a language has the language's code as its title.
        const int idColumn = int(rows.first().indexOf(QStringLiteral("Translation ID")));
        const int packageColumn = int(rows.first().indexOf(QStringLiteral("Package")));
        const int germanColumn = int(rows.first().indexOf(german));
        QVERIFY2(idColumn >= 0 && packageColumn >= 0 && germanColumn >= 0, qPrintable(rows.first().join(',')));
        QVERIFY(rows.first().contains(french));

        // Two German texts changed in the file, as a spreadsheet program saves it.
        const QStringList changedIds = {rows.at(1).at(idColumn), rows.at(3).at(idColumn)};
        const QStringList packages = {rows.at(1).at(packageColumn), rows.at(3).at(packageColumn)};
        // Copied before the two cells are overwritten, because the check after undo compares the
        // project with these texts.
        const QStringList oldTexts = {rows.at(1).at(germanColumn), rows.at(3).at(germanColumn)};
        // The two texts hold what a careless CSV round trip would lose: the first a comma,
        // quotation marks and an umlaut, the second a line break that must stay inside one cell.
        rows[1][germanColumn] = QStringLiteral("Übersetzt aus der Tabelle, \"eins\"");
        rows[3][germanColumn] = QStringLiteral("Zweite Zeile\nmit Umbruch");
        QVERIFY(writeCsv(csvFile, rows));

        // Import after the preview.
        Project* model = window->currentProject().data();
        const QList<TreeNode*> selectedBefore = window->controller()->selectionModel()->selectedNodes();
        QString counted;
        // The answers are queued before the menu item is chosen, as that choice is what brings up
        // the file chooser and the preview.
        answers.queueFiles({csvFile});
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                auto* count = find<QLabel>(&dialog, QStringLiteral("conceptCount"));
                QVERIFY(count);
                // The label belongs to the dialog, so its text is copied out for the comparison
                // made after the dialog is done.
                counted = count->text();
                auto* languages = find<LanguageSelectionWidget>(&dialog, QStringLiteral("mLanguages"));
                QVERIFY(languages);
                // The file holds a French column as well, but only German is chosen. That is why
                // the status message and the saved files are expected to show German changes
                // alone.
                choose(languages, {german});
                QVERIFY(shoot(&dialog, QStringLiteral("4-import")));
            }();
            click(find<QPushButton>(&dialog, QStringLiteral("importButton")));
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Import...")));
        QTRY_COMPARE_WITH_TIMEOUT(answers.pendingActs(), 0, 5000);
        // The preview counts IDs, so the header row is taken off: a table of 41 rows must show 40.
        QCOMPARE(counted, QString::number(rows.size() - 1));
        ConceptNode* first = idAt(model, packages.at(0), changedIds.at(0));
        ConceptNode* second = idAt(model, packages.at(1), changedIds.at(1));
        // Without this check a lookup that found nothing would read as an empty text in the
        // comparisons below.
        QVERIFY(first && second);
        // Only the first text is waited for. The import is one step, so when the first text has
        // arrived the second must be there too, and a plain comparison is enough.
        QTRY_COMPARE(textOf(first, german), rows.at(1).at(germanColumn));
        QCOMPARE(textOf(second, german), rows.at(3).at(germanColumn));
        QVERIFY(window->isWindowModified());
        // The selection stays the user's, and the status bar says what came in.
        QCOMPARE(window->controller()->selectionModel()->selectedNodes(), selectedBefore);
        QCOMPARE(window->projectStatusBar()->currentMessage(),
                 QStringLiteral("Imported from %1: 2 texts changed").arg(QDir::toNativeSeparators(csvFile)));
        QVERIFY(shoot(window, QStringLiteral("4-imported")));

        // One undo step from the Edit menu takes the whole import back; redo brings it again.
        QVERIFY(activate(window));
        QCOMPARE(window->undoAction()->text(), QStringLiteral("Undo Import translations"));
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("undoAction")));
        QTRY_COMPARE(textOf(first, german), oldTexts.at(0));
        QCOMPARE(textOf(second, german), oldTexts.at(1));
        // The import is the only step since the save, so undoing it brings the project back to its
        // saved state and the window no longer counts as modified.
        QVERIFY(!window->isWindowModified());
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("redoAction")));
        QTRY_COMPARE(textOf(first, german), rows.at(1).at(germanColumn));
        QCOMPARE(textOf(second, german), rows.at(3).at(germanColumn));

        // Save: the German catalogue alone differs.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        const QStringList changed = changedFiles(folder, saved);
        QCOMPARE(changed.size(), 1);
        // Only the language part of the code is looked for in the path: "de-DE" gives "de".
        QVERIFY2(changed.first().contains(german.section(QLatin1Char('-'), 0, 0)), qPrintable(changed.join(',')));
        const QByteArray germanBytes = readFile(QDir(folder).filePath(changed.first()));
        // A catalogue writes a quotation mark as backslash and quote, and a line break as
        // backslash and n. The second check stops right after the escaped line break, because the
        // rest of the text may continue in a new quoted string on the next line.
        QVERIFY(germanBytes.contains("Übersetzt aus der Tabelle, \\\"eins\\\""));
        QVERIFY(germanBytes.contains("Zweite Zeile\\n"));

        // A workbook of the same languages, read back by the import's preview and cancelled there.
        const QString workbook = m_work.filePath(QStringLiteral("exchange.xlsx"));
        // Only the format is ticked this time; the languages are left as the dialog has them.
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                auto* format = find<QRadioButton>(&dialog, QStringLiteral("excelXlsxFormat"));
                QVERIFY(format);
                tick(format);
                QVERIFY(format->isChecked());
            }();
            click(find<QPushButton>(&dialog, QStringLiteral("nextButton")));
            return dialog.result();
        });
        answers.queueFiles({workbook});
        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Export...")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(workbook), 10000);
        // An xlsx workbook is a ZIP archive, and those begin with the letters PK. This tells it
        // from a text file that merely has the workbook's name.
        QVERIFY(readFile(workbook).startsWith("PK"));
        // The workbook's preview must show the same number as the CSV's did. Without clearing, the
        // old value would pass the check below even if the label had not been found.
        counted.clear();
        answers.queueFiles({workbook});
        answers.queueAct([&](QDialog& dialog) {
            if (auto* count = find<QLabel>(&dialog, QStringLiteral("conceptCount")))
                counted = count->text();
            [&] { QVERIFY(shoot(&dialog, QStringLiteral("4-import-workbook"))); }();
            click(find<QPushButton>(&dialog, QStringLiteral("cancelButton")));
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Import...")));
        QTRY_COMPARE_WITH_TIMEOUT(answers.pendingActs(), 0, 10000);
        QCOMPARE(counted, QString::number(rows.size() - 1));
        // The preview was cancelled, so reading the workbook must not have changed the project.
        QVERIFY(!window->isWindowModified());
        // The window stays: the next project is opened from its File menu.
    }

    void preTranslateAndSuggest()
    {
        const QString folder = m_work.filePath(QStringLiteral("catalogues"));
        const CatalogueProject made = makeCatalogueProject(folder);
        // Two outcomes are told apart: without a domain the test is skipped with the reason given,
        // while a domain without a project file is a failure.
        if (made.domain.isEmpty())
            QSKIP(qPrintable(made.why));
        QVERIFY2(!made.projectFile.isEmpty(), qPrintable(made.why));
        const QString& projectFile = made.projectFile;

        JourneyAnswerer answers(QStringLiteral("4"));
        QVERIFY(!mainWindows().isEmpty());
        MainWindow* from = mainWindows().constLast();
        QVERIFY(activate(from));
        MainWindow* window = openFromMenu(from, answers, projectFile);
        QVERIFY(window);
        Project* project = window->currentProject().data();
        // The first save of catalogues made from compiled ones completes them: start from saved files.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        const QHash<QString, QByteArray> saved = snapshot(folder);

        // The service offers every language of the project; the two with the most empty
        // translations are pre-translated.
        const QString source = project->primaryLanguageProperty()->value();
        QVERIFY(!source.isEmpty());
        // The source language is taken out, as it is translated from and cannot be a target.
        QStringList targets = project->languageCodes(LanguageSet::WithFiles);
        targets.removeOne(source);
        m_standIn.languages = {};
        for (const QString& code : std::as_const(targets))
            m_standIn.languages.insert(code, QJsonArray{QStringLiteral("google"), QStringLiteral("deepl")});
        // Both values come back in checks below: the quota in the dialog's estimate, and the two
        // polls in the number of requests for the job's state. Change them together.
        m_standIn.quota = 1000000;
        m_standIn.batchProcessingPolls = 2;
        QHash<QString, qsizetype> empty;
        for (const QString& code : std::as_const(targets))
            empty.insert(code, emptyWithSource(project, code).size());
        // Sorted by falling count, with ties left in the project's order: counts of 5, 9 and 9 for
        // A, B and C give B, C, A, and B and C are chosen. The counts are taken beforehand, so the
        // comparison does not walk the tree each time.
        std::stable_sort(targets.begin(), targets.end(),
                         [&empty](const QString& a, const QString& b) { return empty.value(a) > empty.value(b); });
        const QStringList chosen = targets.mid(0, 2);
        // Collected before the run, because afterwards these translations are no longer empty and
        // would not be found. The estimate counts a source text once for each translation to fill:
        // a text of 10 characters that is missing in both languages adds 20.
        QHash<QString, QList<Fill>> expected;
        qint64 characters = 0;
        for (const QString& code : chosen) {
            expected.insert(code, emptyWithSource(project, code));
            for (const Fill& fill : expected.value(code))
                characters += fill.sourceText.size();
        }
        // More than zero also means that the first chosen language has at least one Fill, as it
        // has the highest count. The code below relies on that when it takes the first Fill of
        // that language without asking.
        QVERIFY2(characters > 0, qPrintable(chosen.join(QLatin1Char(','))));

        QString status;
        QString progressLabel;
        // The progress dialog is up only while the run is under way, when the test function itself
        // cannot look at it. A timer looks for it every 20 milliseconds instead. If it is never
        // seen with some progress made, the label stays empty and the comparison after the run
        // fails.
        QTimer progressWatch;
        progressWatch.setInterval(20);
        connect(&progressWatch, &QTimer::timeout, this, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(widget);
                if (progress && progress->isVisible() && progress->objectName() == QLatin1String("preTranslateProgress")
                    && progress->value() > 0) {
                    // Stopped before the picture is taken, so that no later tick can find the
                    // dialog again and take a second one.
                    progressWatch.stop();
                    progressLabel = progress->labelText();
                    shoot(progress, QStringLiteral("4-pretranslate-progress"));
                }
            }
        });
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                QCOMPARE(dialog.objectName(), QStringLiteral("PreTranslateDialog"));
                auto* translate = find<QPushButton>(&dialog, QStringLiteral("translateButton"));
                auto* languages = find<LanguageSelectionWidget>(&dialog, QStringLiteral("mLanguages"));
                auto* selectedOnly = find<QCheckBox>(&dialog, QStringLiteral("translateSelectedOnly"));
                QVERIFY(translate && languages && selectedOnly);
                QVERIFY(QTest::qWaitFor([translate] { return translate->isEnabled(); }, 10000));
                QVERIFY(find<QRadioButton>(&dialog, QStringLiteral("mGoogle"))->isChecked());
                // The whole project, the two languages.
                if (selectedOnly->isChecked())
                    tick(selectedOnly);
                QVERIFY(!selectedOnly->isChecked());
                choose(languages, chosen);
                QCOMPARE(languages->selectedLanguages().size(), 2);
                // Read once the scope and the languages are set, since the expected estimate
                // covers the whole project in just the two chosen languages.
                status = find<QLabel>(&dialog, QStringLiteral("statusLabel"))->text();
                QVERIFY(shoot(&dialog, QStringLiteral("4-pretranslate")));
            }();
            // Started before the click, as the run begins with it and may be over by the time the
            // click returns.
            progressWatch.start();
            click(find<QPushButton>(&dialog, QStringLiteral("translateButton")));
            return dialog.result();
        });
        const int stepsBefore = project->undoStack()->count();
        QVERIFY(chooseMenuItem(window, QStringLiteral("toolsMenu"), QStringLiteral("preTranslateAction")));
        QTRY_COMPARE_WITH_TIMEOUT(answers.pendingActs(), 0, 10000);
        QCOMPARE(status,
                 QStringLiteral("<small>Estimated credits required: %1 / 1000000 characters</small>").arg(characters));
        QCOMPARE(progressLabel, QStringLiteral("Translating..."));
        // One job of every empty text with a source, in the two languages, polled until done.
        const QList<QJsonObject> jobs = ServiceStandIn::bodies(m_server, QStringLiteral("/api/v1/batch-translate"));
        // Both languages go into one job: with 30 texts to fill in one and 20 in the other, it
        // must hold 50.
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("source")).toString(), source);
        qsizetype fills = 0;
        for (const QString& code : chosen)
            fills += expected.value(code).size();
        QCOMPARE(jobs.first().value(QStringLiteral("texts")).toArray().size(), fills);
        QCOMPARE(ServiceStandIn::calls(m_server).count(QStringLiteral("GET /api/v1/batch-translate/job-1")), 2);
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().join(QLatin1Char('|'))));
        for (const QString& code : chosen) {
            for (const Fill& fill : expected.value(code))
                QCOMPARE(fill.translation->text(),
                         ServiceStandIn::translated(fill.sourceText, code, QStringLiteral("google")));
        }
        // However many texts were filled, the run may add only one step; the undo below depends on
        // it.
        QCOMPARE(project->undoStack()->count(), stepsBefore + 1);
        QCOMPARE(window->undoAction()->text(), QStringLiteral("Undo pre-translate"));
        QVERIFY(window->isWindowModified());
        // The editor shows a pre-translated text of an ID clicked in the list.
        const Fill shown = expected.value(chosen.first()).first();
        QVERIFY(activate(window));
        QVERIFY(clickId(window, shown.id));
        QTRY_VERIFY(rowOf(window, chosen.first()));
        QCOMPARE(rowOf(window, chosen.first())->textEdit()->toPlainText(), shown.translation->text());
        QVERIFY(shoot(window, QStringLiteral("4-pretranslated")));

        // The whole run undone from the Edit menu in one step, and redone.
        QVERIFY(activate(window));
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("undoAction")));
        QTRY_VERIFY(!window->isWindowModified());
        for (const QString& code : chosen) {
            for (const Fill& fill : expected.value(code))
                QVERIFY(fill.translation->text().isEmpty());
        }
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("redoAction")));
        QTRY_VERIFY(window->isWindowModified());
        for (const QString& code : chosen) {
            for (const Fill& fill : expected.value(code))
                QCOMPARE(fill.translation->text(),
                         ServiceStandIn::translated(fill.sourceText, code, QStringLiteral("google")));
        }

        // Save: the two catalogues alone differ, in the pre-translated entries alone.
        QVERIFY(activate(window));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        const QStringList changed = changedFiles(folder, saved);
        QVERIFY2(changed.size() == 2, qPrintable(changed.join(QLatin1Char(' '))));
        for (const QString& file : changed) {
            // The catalogue's language is told from its file name: "pt.po" has the stem "pt",
            // which fits the code "pt" as well as "pt-BR". The hyphen in the comparison keeps a
            // stem from matching a longer language code that merely begins with the same letters.
            const QString stem = QFileInfo(file).completeBaseName();
            QString code;
            for (const QString& candidate : chosen) {
                if (candidate == stem || candidate.startsWith(stem + QLatin1Char('-')))
                    code = candidate;
            }
            QVERIFY2(!code.isEmpty(), qPrintable(file));
            // IDs are counted here, not Fills, because a catalogue keeps all plural forms of an ID
            // in one entry. Two forms filled for one ID are two Fills but a single changed entry.
            QSet<const ConceptNode*> filledIds;
            for (const Fill& fill : expected.value(code))
                filledIds.insert(fill.id);
            bool reordered = false;
            const QByteArray now = readFile(QDir(folder).filePath(file));
            const QStringList entries = changedEntries(saved.value(file), now, &reordered);
            QVERIFY2(!reordered, qPrintable(file));
            QVERIFY2(entries.size() == filledIds.size(),
                     qPrintable(QStringLiteral("%1: %2 entries differ, %3 IDs pre-translated")
                                    .arg(file)
                                    .arg(entries.size())
                                    .arg(filledIds.size())));
            const QByteArray mark = QStringLiteral(" [%1 google]").arg(code).toUtf8();
            const QHash<QString, QByteArray> after = poEntries(now);
            for (const QString& key : entries) {
                // A long text is written as several quoted strings on lines of their own. Taking
                // out each quote, line break and quote joins them again, so "Open [de" followed by
                // " google]" on the next line is found as one mark. Only a copy of the entry is
                // changed.
                QByteArray entry = after.value(key);
                entry.replace("\"\n\"", ""); // a text broken over lines
                QVERIFY2(entry.contains(mark), entry.constData());
            }
            // The catalogue still compiles, line breaks at the ends of texts matched.
            const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
            // The compile check runs only where msgfmt is installed. Its output is thrown away, as
            // just the exit code and the messages matter.
            if (!msgfmt.isEmpty()) {
                QProcess check;
                check.start(msgfmt,
                            {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                             QDir(folder).filePath(file)});
                QVERIFY(check.waitForFinished(30000));
                QVERIFY2(check.exitCode() == 0, check.readAllStandardError().left(2000).constData());
            }
        }

        // The suggestions, once enabled in the hint below the editor.
        QPushButton* enable = nullptr;
        // The assignment is part of the condition, so every try searches again and the pointer
        // ends up on the button that was found.
        QTRY_VERIFY_WITH_TIMEOUT((enable = hintButton(window, QStringLiteral("Enable"))) != nullptr, 5000);
        click(enable);
        QTRY_VERIFY(window->machineTranslationWidget()->isVisible());

        // An ID translated before in the first language, its row focused.
        const QString code = chosen.first();
        ConceptNode* id = nullptr;
        QSet<const ConceptNode*> filled;
        for (const Fill& fill : expected.value(code))
            filled.insert(fill.id);
        for (ConceptNode* candidate : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
            // A one-line text that reads as a sentence.
            const Translation* translation = candidate->findTranslation(code, QString());
            const QString sourceText = candidate->translationText(QString(), source);
            if (translation && !filled.contains(candidate) && !translation->text().isEmpty() && sourceText.size() > 12
                && !sourceText.contains(QLatin1Char('\n'))) {
                id = candidate;
                break;
            }
        }
        QVERIFY(id);
        const QString oldText = id->translationText(QString(), code);
        const QString suggestion =
            ServiceStandIn::translated(id->translationText(QString(), source), code, QStringLiteral("google"));
        QVERIFY(activate(window));
        QVERIFY(clickId(window, id));
        EditSingleTranslationWidget* row = nullptr;
        QTRY_VERIFY((row = rowOf(window, code)) != nullptr);
        ResizingTextEdit* edit = row->textEdit();
        // The row can lie outside the visible part of the editor, so it is scrolled into view
        // before the click that gives it the focus.
        window->translationEditor()->scrollArea()->ensureWidgetVisible(edit);
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(edit->hasFocus());
        QTRY_VERIFY_WITH_TIMEOUT(!suggestionsOf(window).isEmpty(), 5000);
        QCOMPARE(suggestionsOf(window).first()->texts(), QStringList{suggestion});
        QVERIFY(shoot(window, QStringLiteral("4-suggestion")));
        const int stepsBeforeSuggestion = project->undoStack()->count();
        QTest::keyClick(edit, Qt::Key_1, Qt::ControlModifier);
        QTRY_COMPARE(id->translationText(QString(), code), suggestion);
        QCOMPARE(edit->toPlainText(), suggestion);
        QCOMPARE(project->undoStack()->count(), stepsBeforeSuggestion + 1);
        QCOMPARE(window->undoAction()->text(), QStringLiteral("Undo change translation"));
        QVERIFY(window->isWindowModified());
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("undoAction")));
        QTRY_COMPARE(id->translationText(QString(), code), oldText);
        // The suggestion was the only step since the save, so nothing is left unsaved and the
        // window can be closed with no answer queued for a question.
        QVERIFY(!window->isWindowModified());

        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Close")));
    }
};

LX_JOURNEY_MAIN(Journey4)

#include "journey_4_exchange.moc"
