/*
 * Drives the quick filter bar and the quick search bar with real key and mouse events and checks
 * the signals they emit, their visibility, focus and selection. Each test builds its own window,
 * which owns the bar, so nothing carries over between tests. Where focus matters, the window must
 * be active before the bar is activated or keys are sent. The bars differ on Escape: the filter
 * bar first clears its text and hides on a second press, while the search bar hides at once and
 * keeps its text.
 */
#include "views/filteroptions.h"
#include "views/quickfilterwidget.h"
#include "views/quicksearchwidget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class tst_QuickBars : public QObject
{
    Q_OBJECT

private slots:
    void filterEmitsOnEveryKeystroke();
    void filterDeactivate();
    void filterEscape();
    void filterActivateTwice();
    void searchFindRules();
    void searchActivateKeepsOrReplacesText();
    void searchEscapeFromAnyChild();

private:
    static QStringList idSubstrings(const QSignalSpy& spy);
};

// Reduces the recorded filterChanged signals to their ID substrings, in order of emission, so one
// comparison checks both the number of signals and their content.
QStringList tst_QuickBars::idSubstrings(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& arguments : spy)
        texts << arguments.at(0).value<FilterOptions>().idSubstring;
    return texts;
}

// Typing "ab" and deleting it again gives four signals: "a", "ab", "a" and "". There is no delay
// or merging of keystrokes.
void tst_QuickBars::filterEmitsOnEveryKeystroke()
{
    QWidget window;
    auto* bar = new QuickFilterWidget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(bar->isHidden());
    QVERIFY(!bar->isActive());

    // Set up before activate(), so the exact list below also proves that activating the bar emits
    // nothing.
    QSignalSpy spy(bar, &QuickFilterWidget::filterChanged);
    bar->activate();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->isActive());
    QVERIFY(bar->lineEdit()->hasFocus());
    QTest::keyClicks(bar->lineEdit(), QStringLiteral("ab"));
    QTest::keyClick(bar->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(bar->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(idSubstrings(spy), (QStringList{"a", "ab", "a", ""}));
    const FilterOptions last = spy.last().at(0).value<FilterOptions>();
    QVERIFY(last.isEmpty());
    // An emptied line has to give the default filter in full, not merely one without an ID
    // substring.
    QVERIFY(last == FilterOptions());
    // Only the ID substring: every other criterion stays off.
    FilterOptions expected;
    expected.idSubstring = QStringLiteral("ab");
    QVERIFY(spy.at(1).at(0).value<FilterOptions>() == expected);
    QCOMPARE(spy.at(1).at(0).value<FilterOptions>().textLanguageMode, int(FilterOptions::AtLeastOneLanguage));

    // Typed text is taken as it stands.
    spy.clear();
    // The leading space counts as a change of its own and is kept, so the signals carry " " and
    // then " x".
    QTest::keyClicks(bar->lineEdit(), QStringLiteral(" x"));
    QCOMPARE(idSubstrings(spy), (QStringList{" ", " x"}));
}

// Deactivating hides the bar, clears the line and announces the empty filter, so the list is not
// left filtered by text that can no longer be seen.
void tst_QuickBars::filterDeactivate()
{
    QWidget window;
    auto* bar = new QuickFilterWidget(&window);
    window.show();
    bar->activate();
    bar->lineEdit()->setText(QStringLiteral("abc"));

    // Created after setText(), so the signal for "abc" is not recorded and the one for clearing
    // stands alone.
    QSignalSpy spy(bar, &QuickFilterWidget::filterChanged);
    bar->deactivate();
    QCOMPARE(idSubstrings(spy), QStringList{QString()});
    QVERIFY(bar->isHidden());
    QVERIFY(!bar->isActive());
    QVERIFY(bar->lineEdit()->text().isEmpty());

    // With an empty line nothing is emitted.
    bar->activate();
    spy.clear();
    bar->deactivate();
    QCOMPARE(spy.count(), 0);
    QVERIFY(!bar->isActive());
}

// The first Escape clears the text with one signal and leaves the bar open. The second hides it
// without another signal.
void tst_QuickBars::filterEscape()
{
    QWidget window;
    auto* bar = new QuickFilterWidget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bar->activate();
    QTest::keyClicks(bar->lineEdit(), QStringLiteral("id"));

    QSignalSpy spy(bar, &QuickFilterWidget::filterChanged);
    QTest::keyClick(bar->lineEdit(), Qt::Key_Escape);
    QCOMPARE(idSubstrings(spy), QStringList{QString()});
    QVERIFY(bar->isVisible());
    QVERIFY(bar->isActive());

    QTest::keyClick(bar->lineEdit(), Qt::Key_Escape);
    QCOMPARE(spy.count(), 1);
    QVERIFY(bar->isHidden());
    // Hiding with Escape leaves the bar active, unlike deactivate(), so isActive() must not be
    // read as "visible".
    QVERIFY(bar->isActive());
}

// Activating a bar that is already open returns the focus and selects the text, so typing replaces
// it, but it does not emit the same filter again.
void tst_QuickBars::filterActivateTwice()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* bar = new QuickFilterWidget(&window);
    layout->addWidget(other);
    layout->addWidget(bar);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bar->activate();
    bar->lineEdit()->setText(QStringLiteral("keep"));
    // Makes sure that a selection found later comes from the second activate().
    bar->lineEdit()->deselect();
    other->setFocus();

    QSignalSpy spy(bar, &QuickFilterWidget::filterChanged);
    bar->activate();
    QCOMPARE(spy.count(), 0);
    QVERIFY(bar->lineEdit()->hasFocus());
    QCOMPARE(bar->lineEdit()->selectedText(), QStringLiteral("keep"));
}

// Find needs text: while the line is empty the button is disabled and Return does nothing. Once
// there is text, Return and the button each emit findNext once.
void tst_QuickBars::searchFindRules()
{
    QWidget window;
    auto* bar = new QuickSearchWidget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(bar->isHidden());
    bar->activate(QString());
    QVERIFY(bar->isVisible());
    QVERIFY(!bar->findButton()->isEnabled());

    QSignalSpy texts(bar, &QuickSearchWidget::searchTextChanged);
    QSignalSpy finds(bar, &QuickSearchWidget::findNext);
    QTest::keyClick(bar->lineEdit(), Qt::Key_Return);
    QCOMPARE(finds.count(), 0);

    // The button's state is already right when the text arrives.
    bool enabledAtSignal = false;
    // Records the button's state during the signal, because a check after the key press could not
    // tell which came first.
    connect(bar, &QuickSearchWidget::searchTextChanged, this,
            [&] { enabledAtSignal = bar->findButton()->isEnabled(); });
    QTest::keyClick(bar->lineEdit(), Qt::Key_W);
    QCOMPARE(texts.count(), 1);
    QCOMPARE(texts.last().at(0).toString(), QStringLiteral("w"));
    QVERIFY(enabledAtSignal);
    QTest::keyClick(bar->lineEdit(), Qt::Key_Return);
    QCOMPARE(finds.count(), 1);
    QTest::mouseClick(bar->findButton(), Qt::LeftButton);
    QCOMPARE(finds.count(), 2);

    QTest::keyClick(bar->lineEdit(), Qt::Key_Backspace);
    QVERIFY(!bar->findButton()->isEnabled());
    // The signal for the emptied line ran the lambda again, and the button was already disabled by
    // then.
    QVERIFY(!enabledAtSignal);
    QCOMPARE(texts.last().at(0).toString(), QString());
}

// An empty argument keeps the previous search text, and any other text replaces it. In both cases
// the whole text ends up selected, ready to be typed over.
void tst_QuickBars::searchActivateKeepsOrReplacesText()
{
    QWidget window;
    auto* bar = new QuickSearchWidget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bar->activate(QStringLiteral("first"));
    QCOMPARE(bar->lineEdit()->text(), QStringLiteral("first"));
    bar->hide();

    bar->activate(QString());
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->lineEdit()->selectedText(), QStringLiteral("first"));

    bar->activate(QStringLiteral("second"));
    QCOMPARE(bar->lineEdit()->text(), QStringLiteral("second"));
    QCOMPARE(bar->lineEdit()->selectedText(), QStringLiteral("second"));
}

// The first Escape goes to an editor beside the bar, not inside it, so the bar has to react to the
// key outside its own children. The second goes to its own line.
void tst_QuickBars::searchEscapeFromAnyChild()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new QLineEdit(&window);
    auto* bar = new QuickSearchWidget(&window);
    layout->addWidget(editor);
    layout->addWidget(bar);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    bar->activate(QStringLiteral("term"));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(bar->isHidden());
    // The text survives closing, which is what lets the next activate() with an empty string offer
    // it again.
    QCOMPARE(bar->lineEdit()->text(), QStringLiteral("term"));

    bar->activate(QString());
    QTest::keyClick(bar->lineEdit(), Qt::Key_Escape);
    QVERIFY(bar->isHidden());
}

QTEST_MAIN(tst_QuickBars)
#include "tst_quickbars.moc"
