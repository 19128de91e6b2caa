// Journey 7: bad files. A gettext project whose PO file has a syntax error, an i18next
// project whose JSON file is broken, a truncated project file: each opened from the File
// menu gives a clear message naming the file and the line; the program keeps running; a
// save after an edit writes nothing to the broken file.

#include "journey.h"

#include "projectgenerator.h"

#include "app/mainwindow.h"
#include "model/project.h"
#include "model/translation.h"
#include "views/editconcepttranslationswidget.h"
#include "views/editsingletranslationwidget.h"
#include "views/resizingtextedit.h"
#include "views/translationeditor.h"

#include <QDir>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace journey;

namespace {

/// Replaces line `number` (1-based) of the file; false when it has fewer lines.
bool replaceLine(const QString& path, int number, const QByteArray& line)
{
    QList<QByteArray> lines = readFile(path).split('\n');
    if (number < 1 || number > lines.size())
        return false;
    lines[number - 1] = line;
    return writeFile(path, lines.join('\n'));
}

/// The 1-based number of the first line after `from` that starts with `start`; 0 when none.
int lineStarting(const QString& path, const QByteArray& start, int from)
{
    const QList<QByteArray> lines = readFile(path).split('\n');
    for (int i = from; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(start))
            return i + 1;
    }
    return 0;
}

/// A small i18next project: one JSON tree per language.
BenchProject smallI18nextProject(const QString& folder, int languages)
{
    BenchProjectSpec spec;
    spec.framework = QStringLiteral("i18next");
    spec.ids = 40;
    spec.languages = languages;
    return generateBenchProject(folder, spec);
}

/// Everything the program said in boxes and dialogs since `answers` was made.
QString said(const JourneyAnswerer& answers)
{
    return (answers.messages() + answers.dialogTexts()).join(QLatin1Char('\n'));
}

/// The first ID of the list selected and a text typed into the language's edit.
bool editFirstId(MainWindow* window, const QString& code, const QString& text)
{
    if (!clickFirstId(window))
        return false;
    EditSingleTranslationWidget* row = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                for (EditConceptTranslationsWidget* block : window->translationEditor()->blocks()) {
                    for (EditSingleTranslationWidget* candidate : block->rows()) {
                        if (candidate->translation() && candidate->translation()->language() == code)
                            row = candidate;
                    }
                }
                return row != nullptr;
            },
            3000))
        return false;
    window->translationEditor()->scrollArea()->ensureWidgetVisible(row->textEdit());
    QTest::mouseClick(row->textEdit()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::keyClick(row->textEdit(), Qt::Key_A, Qt::ControlModifier);
    typeText(row->textEdit(), text);
    return row->translation()->text() == text;
}

} // namespace

class Journey7 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    MainWindow* m_start = nullptr;

    /// Edits the project's first ID in `code`, saves with Ctrl+S and closes the window,
    /// dropping what could not be saved; the broken file must be as it was.
    void editSaveAndClose(MainWindow* window, const QString& code, const QString& broken, const QByteArray& bytes,
                          const QString& prefix)
    {
        QVERIFY(editFirstId(window, code, QStringLiteral("Geändert")));
        QVERIFY(window->isWindowModified());
        JourneyAnswerer answers(prefix + QStringLiteral("-save"));
        QVERIFY(activate(window));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(readFile(broken) == bytes, qPrintable(broken + QStringLiteral(" was written")));
        // The save names the file it left alone.
        QVERIFY2(said(answers).contains(QFileInfo(broken).fileName()), qPrintable(said(answers)));
        QVERIFY(shoot(window, prefix + QStringLiteral("-after-save")));

        // A new window for what comes next; this one closed without saving.
        const int open = int(mainWindows().size());
        QTest::keyClick(window, Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier);
        m_start = waitForMainWindows(open + 1);
        QVERIFY(m_start);
        answers.queueButton(QMessageBox::Discard);
        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Close")));
        QTRY_VERIFY(!mainWindows().contains(window));
        QCOMPARE(readFile(broken), bytes);
        QVERIFY(activate(m_start));
    }

private slots:
    void initTestCase()
    {
        m_start = waitForMainWindows(1);
        QVERIFY(m_start);
    }

    void brokenPoFile()
    {
        const QString folder = m_work.filePath(QStringLiteral("po"));
        QString why;
        const QString domain = makeCatalogueFolder(
            folder, {QStringLiteral("grep"), QStringLiteral("gdk-pixbuf"), QStringLiteral("glib20")}, 3, &why);
        if (domain.isEmpty())
            QSKIP(qPrintable(why));
        const QString projectFile = QDir(folder).filePath(domain + QStringLiteral(".lexon"));
        QVERIFY2(makeCatalogueProject(folder, projectFile, &why), qPrintable(why));
        // A translation whose closing quote got lost, some entries down the German file.
        const QString broken = QDir(folder).filePath(QStringLiteral("de.po"));
        const int line = lineStarting(broken, "msgstr \"", 40);
        QVERIFY(line > 0);
        QVERIFY(replaceLine(broken, line, "msgstr \"Abgebrochene Übersetzung"));
        const QByteArray bytes = readFile(broken);

        JourneyAnswerer answers(QStringLiteral("7-po"));
        MainWindow* window = openFromMenu(m_start, answers, projectFile);
        QVERIFY2(window, qPrintable(said(answers)));
        QCOMPARE(window->pages()->currentIndex(), 1);
        QVERIFY2(said(answers).contains(QStringLiteral("de.po")), qPrintable(said(answers)));
        QVERIFY2(said(answers).contains(QString::number(line)), qPrintable(said(answers)));
        QVERIFY(shoot(window, QStringLiteral("7-po-opened")));
        editSaveAndClose(window, QStringLiteral("fr-FR"), broken, bytes, QStringLiteral("7-po"));
    }

    void brokenJsonFile()
    {
        const QString folder = m_work.filePath(QStringLiteral("json"));
        const BenchProject project = smallI18nextProject(folder, 3);
        // A comma lost between two entries of the second language's file.
        const QString broken = project.translationFiles.at(1);
        int line = 0;
        QList<QByteArray> lines = readFile(broken).split('\n');
        for (int i = 5; i < lines.size() && line == 0; ++i) {
            if (lines.at(i).endsWith("\",")) {
                lines[i].chop(1);
                line = i + 1;
            }
        }
        QVERIFY(line > 0);
        QVERIFY(writeFile(broken, lines.join('\n')));
        const QByteArray bytes = readFile(broken);

        JourneyAnswerer answers(QStringLiteral("7-json"));
        MainWindow* window = openFromMenu(m_start, answers, project.projectFile);
        QVERIFY2(window, qPrintable(said(answers)));
        QCOMPARE(window->pages()->currentIndex(), 1);
        QVERIFY2(said(answers).contains(QFileInfo(broken).dir().dirName() + QStringLiteral("/translation.json")),
                 qPrintable(said(answers)));
        // The line the comma is missing at, or the next one, where the parser stops.
        QVERIFY2(said(answers).contains(QString::number(line)) || said(answers).contains(QString::number(line + 1)),
                 qPrintable(said(answers)));
        QVERIFY(shoot(window, QStringLiteral("7-json-opened")));
        editSaveAndClose(window, project.languages.at(2), broken, bytes, QStringLiteral("7-json"));
    }

    void truncatedProjectFile()
    {
        const QString folder = m_work.filePath(QStringLiteral("truncated"));
        const BenchProject project = smallI18nextProject(folder, 2);
        const QByteArray whole = readFile(project.projectFile);
        const QByteArray bytes = whole.left(whole.size() / 2);
        QVERIFY(writeFile(project.projectFile, bytes));
        const int lastLine = int(bytes.count('\n')) + 1;
        const QHash<QString, QByteArray> before = snapshot(folder);

        JourneyAnswerer answers(QStringLiteral("7-lexon"));
        const int windows = int(mainWindows().size());
        MainWindow* window = openFromMenu(m_start, answers, project.projectFile);
        QVERIFY(!window);
        QVERIFY2(said(answers).contains(QFileInfo(project.projectFile).fileName()), qPrintable(said(answers)));
        QVERIFY2(said(answers).contains(QString::number(lastLine)), qPrintable(said(answers)));
        // Still running: the start window is there and answers its menu.
        QCOMPARE(int(mainWindows().size()), windows);
        QVERIFY(mainWindows().contains(m_start));
        QVERIFY(activate(m_start));
        QVERIFY(chooseMenuItem(m_start, QStringLiteral("fileMenu"), QStringLiteral("Open project...")));
        QVERIFY(changedFiles(folder, before).isEmpty());
    }
};

LX_JOURNEY_MAIN(Journey7)

#include "journey_7_bad_files.moc"
