/*
 * Checks when collected errors and warnings reach the user as a dialog, and how the status bar
 * lays out and drives its widgets. The dialog tests run a reporter against a recording answerer,
 * which closes each dialog in place of a user and keeps its texts for comparison. The answerer is
 * never handed to the reporter: it takes effect by being constructed, so it must exist before the
 * first report that opens a dialog. The status bar tests need no answerer.
 */
#include "shell/errorreporter.h"
#include "shell/statusbar.h"

#include "core/error.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gspinner.h"
#include "widgets/iconpaths.h"
#include "widgets/theme.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace {

// Records the headline of each error dialog run.
class HeadlineRecorder : public ScriptedDialogAnswerer
{
public:
    // Both lists grow by one entry per dialog, so their size is the number of dialogs shown and
    // the same index in each belongs to the same dialog.
    QStringList headlines;
    QStringList bodies;
    int answerDialog(QDialog& dialog) override
    {
        // Both widgets are found by object name and used without a null check, so renaming either
        // one in the error dialog crashes these tests instead of failing a comparison.
        headlines << dialog.findChild<QLabel*>(QStringLiteral("title"))->text();
        // The plain text drops the markup, so the tests can search for the message words alone.
        bodies << dialog.findChild<QTextBrowser*>(QStringLiteral("errorView"))->toPlainText();
        // The texts are read first, while the dialog is still open; the base class then gives the
        // answer that ends it.
        return ScriptedDialogAnswerer::answerDialog(dialog);
    }
};

} // namespace

// QtTest runs the private slots in the order they are declared, with initTestCase() once before
// the others.
class tst_ErrorReporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Resources and theme colors are set up before any widget exists, as the status bar test
        // compares a style sheet that contains a color.
        initWidgetResources();
        refreshThemeColors();
    }

    // Without a batch each report opens its own dialog before the call returns. The second dialog
    // must hold "broken" but not "careful", so messages already shown are not carried over.
    void reportsOutsideABatchShowAtOnce()
    {
        QMainWindow window;
        ErrorReporter reporter(&window);
        QCOMPARE(reporter.dialog().parentWidget(), &window);
        HeadlineRecorder answers;
        reporter.reportWarning(Warning(QStringLiteral("careful")));
        QCOMPARE(answers.headlines, QStringList({QStringLiteral("<b>The following warning occurred:</b>")}));
        reporter.reportError(Error(QStringLiteral("broken")));
        QCOMPARE(answers.headlines.size(), 2);
        QVERIFY(answers.bodies.last().contains(QStringLiteral("broken")));
        QVERIFY(!answers.bodies.last().contains(QStringLiteral("careful")));
    }

    // Batches nest by depth: the two begins raise it to 2, the inner end lowers it to 1 and shows
    // nothing, and the outer end reaches 0 and shows one dialog with the three messages.
    void nestedBatchesShowOnceAtTheOutermostEnd()
    {
        QMainWindow window;
        ErrorReporter reporter(&window);
        HeadlineRecorder answers;
        reporter.beginBatch();
        reporter.reportError(Error(QStringLiteral("one")));
        reporter.beginBatch();
        reporter.reportError(Error(QStringLiteral("two")));
        reporter.reportWarning(Warning(QStringLiteral("three")));
        reporter.endBatch();
        QCOMPARE(answers.headlines.size(), 0);
        reporter.endBatch();
        QCOMPARE(answers.headlines.size(), 1);
        for (const char* text : {"one", "two", "three"})
            QVERIFY(answers.bodies.first().contains(QString::fromLatin1(text)));

        // An empty batch shows nothing; the next one starts empty.
        reporter.beginBatch();
        reporter.endBatch();
        QCOMPARE(answers.headlines.size(), 1);
        reporter.beginBatch();
        // "four" makes the second dialog. It must not repeat "one", which shows that the first
        // dialog emptied the collected messages.
        reporter.reportError(Error(QStringLiteral("four")));
        reporter.endBatch();
        QCOMPARE(answers.headlines.size(), 2);
        QVERIFY(!answers.bodies.last().contains(QStringLiteral("one")));
    }

    // An end without a begin must not hold back every later report.
    void unmatchedEndKeepsReportsVisible()
    {
        QMainWindow window;
        ErrorReporter reporter(&window);
        HeadlineRecorder answers;
        reporter.endBatch();
        // The depth stops at 0 instead of going to -1, so the report that follows still counts as
        // outside a batch.
        QCOMPARE(reporter.batchDepth(), 0);
        reporter.reportError(Error(QStringLiteral("shown")));
        QCOMPARE(answers.headlines.size(), 1);
    }

    // A reporter that outlives its window still reports, and goes without a double deletion.
    void reporterOutlivingItsWindow()
    {
        // The window is on the heap so that it can go before the reporter. A dialog parented to it
        // is deleted with it, so the late report cannot count on that dialog still being there.
        auto* window = new QMainWindow;
        ErrorReporter reporter(window);
        delete window;
        HeadlineRecorder answers;
        reporter.reportError(Error(QStringLiteral("late")));
        QCOMPARE(answers.headlines.size(), 1);
    }

    void statusBarLayout()
    {
        StatusBar bar;
        // The expected order from left to right; the loop below compares the x positions of
        // neighbors.
        const QList<QWidget*> order = {bar.statusIconLabel(), bar.statusTextLabel(), bar.busySpinner(),
                                       bar.similarPhrasesButton(), bar.machineTranslationButton()};
        // isVisibleTo() tells whether the spinner would show if the bar did, so it works before
        // show().
        QVERIFY(!bar.busySpinner()->isVisibleTo(&bar));
        bar.resize(600, 30);
        bar.show();
        // Layouts skip hidden widgets, so the spinner must be showing to get a position worth
        // comparing. The short wait lets the event loop apply the layout.
        bar.setBusy(true);
        QTest::qWait(1);
        for (int i = 1; i < order.size(); ++i)
            QVERIFY(order.at(i - 1)->x() < order.at(i)->x());
        bar.setBusy(false);
        // Only the start is compared, since the color after the "#" comes from the theme.
        QVERIFY(bar.styleSheet().startsWith(
            QStringLiteral("QStatusBar::item { border: 0px }QStatusBar { border-top: 1px solid #")));
        QCOMPARE(
            bar.machineTranslationButton()->styleSheet(),
            QStringLiteral("QPushButton { border: 0; padding: 0 }QPushButton:pressed { background:palette(dark) }"));
        QCOMPARE(bar.machineTranslationButton()->toolTip(), QStringLiteral("Show machine translations"));
        QCOMPARE(bar.similarPhrasesButton()->toolTip(), QStringLiteral("Show similar phrases"));

        bar.setBusy(true);
        QVERIFY(bar.busySpinner()->isVisible());
        QVERIFY(bar.busySpinner()->isRunning());
        bar.setBusy(false);
        QVERIFY(!bar.busySpinner()->isRunning());

        // The icon is twice the expected size, so the 16 by 16 result shows that the bar asks for
        // a fixed size and not for the icon's own.
        QPixmap red(32, 32);
        red.fill(Qt::red);
        bar.setStatus(QStringLiteral("Framework: json"), QIcon(red), QStringLiteral("tip"));
        QCOMPARE(bar.statusTextLabel()->text(), QStringLiteral("Framework: json"));
        QCOMPARE(bar.statusTextLabel()->toolTip(), QStringLiteral("tip"));
        QCOMPARE(bar.statusIconLabel()->pixmap().size(), QSize(16, 16));
    }

    void toggleButtonsFollowTheirActions()
    {
        StatusBar bar;
        QAction machine;
        QAction similar;
        machine.setCheckable(true);
        similar.setCheckable(true);
        // Disabled before the binding, to show that the button takes over the state the action
        // already has. The later changes show that it also follows the action afterwards.
        machine.setEnabled(false);
        bar.bindToggleActions(&machine, &similar);
        QVERIFY(!bar.machineTranslationButton()->isEnabled());
        QVERIFY(bar.similarPhrasesButton()->isEnabled());
        machine.setEnabled(true);
        QVERIFY(bar.machineTranslationButton()->isEnabled());
        similar.setEnabled(false);
        QVERIFY(!bar.similarPhrasesButton()->isEnabled());
        similar.setEnabled(true);

        bar.show();
        QTest::mouseClick(bar.machineTranslationButton(), Qt::LeftButton);
        QVERIFY(machine.isChecked());
        QVERIFY(!similar.isChecked());
        QTest::mouseClick(bar.similarPhrasesButton(), Qt::LeftButton);
        QVERIFY(similar.isChecked());
        // A click toggles the action but leaves the keyboard focus where it was, which the NoFocus
        // policy ensures.
        QVERIFY(!bar.machineTranslationButton()->hasFocus());
        QCOMPARE(bar.machineTranslationButton()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(bar.similarPhrasesButton()->focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(tst_ErrorReporter)
#include "tst_errorreporter.moc"
