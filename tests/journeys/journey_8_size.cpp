// Journey 8: size. A generated gettext project of 20,000 IDs in 20 languages opens in the
// window from the File menu; the ID list scrolls to its end; an ID shows its texts in all
// languages; an edit and Save write that one language's file. Not timed: the benchmark
// measures how long this takes (bench/lexonbench).

#include "journey.h"

#include "projectgenerator.h"

#include "app/mainwindow.h"
#include "model/project.h"
#include "model/treenode.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "model/translation.h"
#include "views/conceptsidebar.h"
#include "views/concepttreeview.h"
#include "views/editconcepttranslationswidget.h"
#include "views/editsingletranslationwidget.h"
#include "views/resizingtextedit.h"
#include "views/translationeditor.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace journey;

// Drives one large project through a single window: open, scroll the ID list, show an ID, edit,
// save. The steps run in one slot because each builds on the window state the step before it left,
// and a failed check returns from the slot, so nothing later runs on a half-opened project. A
// snapshot of the translation folder taken before opening is compared after the save, so a write
// at any point in between would show up.
class Journey8 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;

private slots:
    void largeProject()
    {
        MainWindow* start = waitForMainWindows(1);
        QVERIFY(start);
        BenchProjectSpec spec;
        spec.framework = QStringLiteral("gettext");
        spec.ids = 20000;
        spec.languages = 20;
        const BenchProject generated = generateBenchProject(m_work.path(), spec);
        QCOMPARE(generated.translationFiles.size(), 20);
        const QString locales = QFileInfo(generated.translationFiles.first()).absolutePath();
        const QHash<QString, QByteArray> before = snapshot(locales);

        JourneyAnswerer answers(QStringLiteral("8"));
        // Queued before the menu item is chosen, so the path is already there when the file dialog
        // asks for it.
        answers.queueFiles({generated.projectFile});
        QVERIFY(chooseMenuItem(start, QStringLiteral("fileMenu"), QStringLiteral("Open project...")));
        // Polls for up to five minutes (300000 ms). The empty check has to come first, as
        // constLast() needs a non-empty list.
        QTRY_VERIFY_WITH_TIMEOUT(
            !mainWindows().isEmpty() && mainWindows().constLast()->documentPath() == generated.projectFile, 300000);
        MainWindow* window = mainWindows().constLast();
        QVERIFY(activate(window));
        // Any box or dialog text during opening fails the test, and the text itself becomes the
        // failure message.
        QVERIFY2(answers.messages().isEmpty() && answers.dialogTexts().isEmpty(),
                 qPrintable((answers.messages() + answers.dialogTexts()).join(QLatin1Char('\n'))));
        QCOMPARE(window->pages()->currentIndex(), 1);
        QCOMPARE(window->currentProject()->languageCodes(LanguageSet::All).size(), 20);
        QVERIFY(shoot(window, QStringLiteral("8-opened")));

        // The list scrolls to its end with the keyboard, and back to its start.
        ConceptSidebar* sidebar = window->conceptSidebar();
        // The sidebar has a list and a tree; the keys must go to the one in front.
        ConceptTreeView* view = sidebar->isListInFront() ? sidebar->listView() : sidebar->treeView();
        QVERIFY(view->isVisible());
        // Without a parent index this counts top-level rows only, not the children of folders.
        const int rows = view->model()->rowCount();
        QVERIFY2(rows > 100, qPrintable(QString::number(rows)));
        QScrollBar* scroll = view->verticalScrollBar();
        QCOMPARE(scroll->value(), 0);
        // Makes the first row current, so Page Down starts from a known place.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(0, 0)).center());
        QTest::keyClick(view, Qt::Key_PageDown);
        QTRY_VERIFY(scroll->value() > 0);
        QTest::keyClick(view, Qt::Key_End);
        QTRY_COMPARE(scroll->value(), scroll->maximum());
        // The last ID is the one shown in the editor now.
        const auto selectedName = [window] {
            const QList<TreeNode*> selected = window->controller()->selectionModel()->selectedNodes();
            // Gives an empty name unless exactly one node is selected, so a missing or multiple
            // selection does not pass for the last ID.
            return selected.size() == 1 ? selected.first()->name() : QString();
        };
        const QString lastName = view->model()->index(rows - 1, 0).data().toString();
        QTRY_COMPARE(selectedName(), lastName);
        QVERIFY(shoot(window, QStringLiteral("8-scrolled")));
        QTest::keyClick(view, Qt::Key_Home);
        QTRY_COMPARE(scroll->value(), 0);

        // An ID with its texts in all languages: the first ID below the folders.
        QVERIFY(clickFirstId(window));
        // Kept for the edit further down; the selection must not change in between, or these
        // pointers may no longer be the rows on screen.
        QList<EditSingleTranslationWidget*> rowsShown;
        QTRY_VERIFY(!window->translationEditor()->blocks().isEmpty());
        for (EditConceptTranslationsWidget* block : window->translationEditor()->blocks())
            rowsShown += block->rows();
        QStringList shownLanguages;
        for (EditSingleTranslationWidget* row : std::as_const(rowsShown)) {
            if (row->isShown() && row->translation() && !row->translation()->text().isEmpty())
                shownLanguages.append(row->translation()->language());
        }
        // Both lists are sorted, so the order of the rows does not matter, but duplicates do: a
        // language shown twice gives 21 entries against 20.
        shownLanguages.sort();
        QStringList all = generated.languages;
        all.sort();
        QCOMPARE(shownLanguages, all);
        QVERIFY(shoot(window, QStringLiteral("8-id")));

        // An edit in the last language and Save: that language's file alone is written.
        const QString code = generated.languages.constLast();
        EditSingleTranslationWidget* row = nullptr;
        for (EditSingleTranslationWidget* candidate : std::as_const(rowsShown)) {
            if (candidate->translation() && candidate->translation()->language() == code)
                row = candidate;
        }
        QVERIFY(row);
        // With 20 languages the last row can lie outside the visible part, so it is scrolled into
        // view before the click.
        window->translationEditor()->scrollArea()->ensureWidgetVisible(row->textEdit());
        QTest::mouseClick(row->textEdit()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // Selects the old text, so that typing replaces it instead of adding to it.
        QTest::keyClick(row->textEdit(), Qt::Key_A, Qt::ControlModifier);
        typeText(row->textEdit(), QStringLiteral("Edited in a large project"));
        // The translation takes the typed text before any save.
        QCOMPARE(row->translation()->text(), QStringLiteral("Edited in a large project"));
        QVERIFY(window->isWindowModified());
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        // The cleared modified mark is the sign that the save is through; the files are compared
        // only after it.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isWindowModified(), 300000);
        QVERIFY2(answers.messages().isEmpty() && answers.dialogTexts().isEmpty(),
                 qPrintable((answers.messages() + answers.dialogTexts()).join(QLatin1Char('\n'))));
        const QStringList changed = changedFiles(locales, before);
        // Compares the whole list, so a second rewritten file fails as surely as none.
        QCOMPARE(changed, QStringList{QFileInfo(generated.translationFiles.constLast()).fileName()});
        QVERIFY(readFile(generated.translationFiles.constLast()).contains("Edited in a large project"));
    }
};

LX_JOURNEY_MAIN(Journey8)

#include "journey_8_size.moc"
