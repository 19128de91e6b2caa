// Journey 4: exchange. A gettext project opened from the File menu is exported to CSV for
// two languages; texts are changed in the file as a spreadsheet program would; the file is
// imported back after the dialog's preview, as one undo step; undo and redo; Save: only the
// changed entries differ on disk. A workbook export is read back by the import's preview.

#include "journey.h"

#include "projectgenerator.h"

#include "app/mainwindow.h"
#include "csv/reader.h"
#include "csv/writer.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treemanipulator.h"
#include "setup/languageselectionwidget.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace journey;

namespace {

/// The table of a CSV file; empty when it cannot be read.
QList<QStringList> readCsv(const QString& path)
{
    QByteArray bytes = readFile(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QtCSV::StringData data;
    if (!QtCSV::Reader::readToData(buffer, data))
        return {};
    return data.rows();
}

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
    const TreeManipulator tree(project);
    return tree.findConcept(tree.treePathFromId(package + QLatin1Char(':') + id, false));
}

QString textOf(const ConceptNode* id, const QString& code)
{
    const Translation* translation = id ? id->findTranslation(code, QString()) : nullptr;
    return translation ? translation->text() : QString();
}

} // namespace

class Journey4 : public QObject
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
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(csvFile), 5000);

        QList<QStringList> rows = readCsv(csvFile);
        QVERIFY2(rows.size() > 3, qPrintable(QString::fromUtf8(readFile(csvFile).left(400))));
        const int idColumn = int(rows.first().indexOf(QStringLiteral("Translation ID")));
        const int packageColumn = int(rows.first().indexOf(QStringLiteral("Package")));
        const int germanColumn = int(rows.first().indexOf(german));
        QVERIFY2(idColumn >= 0 && packageColumn >= 0 && germanColumn >= 0, qPrintable(rows.first().join(',')));
        QVERIFY(rows.first().contains(french));

        // Two German texts changed in the file, as a spreadsheet program saves it.
        const QStringList changedIds = {rows.at(1).at(idColumn), rows.at(3).at(idColumn)};
        const QStringList packages = {rows.at(1).at(packageColumn), rows.at(3).at(packageColumn)};
        const QStringList oldTexts = {rows.at(1).at(germanColumn), rows.at(3).at(germanColumn)};
        rows[1][germanColumn] = QStringLiteral("Übersetzt aus der Tabelle, \"eins\"");
        rows[3][germanColumn] = QStringLiteral("Zweite Zeile\nmit Umbruch");
        QVERIFY(writeCsv(csvFile, rows));

        // Import after the preview.
        Project* model = window->currentProject().data();
        QString counted;
        answers.queueFiles({csvFile});
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                auto* count = find<QLabel>(&dialog, QStringLiteral("conceptCount"));
                QVERIFY(count);
                counted = count->text();
                auto* languages = find<LanguageSelectionWidget>(&dialog, QStringLiteral("mLanguages"));
                QVERIFY(languages);
                choose(languages, {german});
                QVERIFY(shoot(&dialog, QStringLiteral("4-import")));
            }();
            click(find<QPushButton>(&dialog, QStringLiteral("importButton")));
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Import...")));
        QTRY_COMPARE_WITH_TIMEOUT(answers.pendingActs(), 0, 5000);
        QCOMPARE(counted, QString::number(rows.size() - 1));
        ConceptNode* first = idAt(model, packages.at(0), changedIds.at(0));
        ConceptNode* second = idAt(model, packages.at(1), changedIds.at(1));
        QVERIFY(first && second);
        QTRY_COMPARE(textOf(first, german), rows.at(1).at(germanColumn));
        QCOMPARE(textOf(second, german), rows.at(3).at(germanColumn));
        QVERIFY(window->isWindowModified());
        QVERIFY(shoot(window, QStringLiteral("4-imported")));

        // One undo step from the Edit menu takes the whole import back; redo brings it again.
        QVERIFY(activate(window));
        // The import selected what it changed, itself a step of the history, undone first.
        for (int steps = 0; steps < 3 && window->undoAction()->text() != QStringLiteral("Undo Import translations");
             ++steps)
            QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("undoAction")));
        QCOMPARE(window->undoAction()->text(), QStringLiteral("Undo Import translations"));
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("undoAction")));
        QTRY_COMPARE(textOf(first, german), oldTexts.at(0));
        QCOMPARE(textOf(second, german), oldTexts.at(1));
        QVERIFY(!window->isWindowModified());
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("redoAction")));
        QTRY_COMPARE(textOf(first, german), rows.at(1).at(germanColumn));
        QCOMPARE(textOf(second, german), rows.at(3).at(germanColumn));

        // Save: the German catalogue alone differs.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        const QStringList changed = changedFiles(folder, saved);
        QCOMPARE(changed.size(), 1);
        QVERIFY2(changed.first().contains(german.section(QLatin1Char('-'), 0, 0)), qPrintable(changed.join(',')));
        const QByteArray germanBytes = readFile(QDir(folder).filePath(changed.first()));
        QVERIFY(germanBytes.contains("Übersetzt aus der Tabelle, \\\"eins\\\""));
        QVERIFY(germanBytes.contains("Zweite Zeile\\n"));

        // A workbook of the same languages, read back by the import's preview and cancelled there.
        const QString workbook = m_work.filePath(QStringLiteral("exchange.xlsx"));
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
        QVERIFY(readFile(workbook).startsWith("PK"));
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
        QVERIFY(!window->isWindowModified());

        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Close")));
    }
};

LX_JOURNEY_MAIN(Journey4)

#include "journey_4_exchange.moc"
