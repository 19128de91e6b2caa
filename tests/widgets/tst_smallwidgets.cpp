/*
 * Exercises small widgets and helpers on real objects: a spinner, deferred deletion, an eliding
 * label, a text button, a text edit that grows with its text, and list items sorted by the numbers
 * in them. Focus, layout and deferred deletion depend on the event loop, so tests of these wait
 * for a window to be exposed or active, or poll with the QTRY macros. The deletion tests share one
 * list of names and one deleter instance; each clears the list first and ends with its objects
 * deleted.
 */
#include "widgets/elidedlabel.h"
#include "widgets/gdeleter.h"
#include "widgets/gresizingtextedit.h"
#include "widgets/gspinner.h"
#include "widgets/gtextbutton.h"
#include "widgets/iconpaths.h"
#include "widgets/naturalsortlistwidgetitem.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Names of the destroyed Tracked objects, in order of destruction. It outlives each test, so a
// test that reads it has to clear it first.
QStringList deletions;

// Reports its own destruction: the destructor appends the name to the shared list and then runs
// the optional callback. The name goes in first, so anything the callback causes to be deleted is
// listed after it.
class Tracked : public GDeleteLater
{
public:
    explicit Tracked(QString name, std::function<void()> onDelete = {})
        : m_name(std::move(name))
        , m_onDelete(std::move(onDelete))
    {
    }
    ~Tracked() override
    {
        deletions << m_name;
        // Calling an empty std::function throws, and most objects here are made without a
        // callback.
        if (m_onDelete)
            m_onDelete();
    }

private:
    QString m_name;
    std::function<void()> m_onDelete;
};

} // namespace

class tst_SmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this slot once before the first test, so the resources are set up before any
    // widget here is built.
    void initTestCase() { initWidgetResources(); }

    // --- spinner

    void spinner()
    {
        GSpinner spinner;
        QCOMPARE(spinner.minimumSize(), QSize(18, 18));
        QCOMPARE(spinner.maximumSize(), QSize(18, 18));
        QCOMPARE(spinner.frames().size(), 24);
        // A pixmap's size is in device pixels; dividing by its ratio gives the logical 18 by 18 on
        // high-density screens too.
        QCOMPARE(spinner.frames().first().size() / spinner.frames().first().devicePixelRatio(), QSizeF(18, 18));
        // The frames turn: a quarter turn is another picture, a full ring of 24 is not repeated.
        QVERIFY(spinner.frames().at(0).toImage() != spinner.frames().at(6).toImage());
        // -1 marks a spinner that is not running; stop() has to bring it back to this.
        QCOMPARE(spinner.currentFrame(), -1);

        spinner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&spinner));
        spinner.start();
        QVERIFY(spinner.isRunning());
        QCOMPARE(spinner.currentFrame(), 0);
        // Each paint moves on by one frame, and repaint() paints at once without waiting for the
        // event loop, so the count is exact. The window must be exposed first, as a hidden widget
        // is not painted.
        spinner.repaint();
        spinner.repaint();
        QCOMPARE(spinner.currentFrame(), 2);
        spinner.start(); // running: neither restarts nor resets
        QCOMPARE(spinner.currentFrame(), 2);
        // 2 + 22 = 24, which wraps to frame 0 in a ring of 24.
        for (int i = 0; i < 22; ++i)
            spinner.repaint();
        QCOMPARE(spinner.currentFrame(), 0);

        spinner.stop();
        QVERIFY(!spinner.isRunning());
        QCOMPARE(spinner.currentFrame(), -1);
        // Stopping twice has to be harmless.
        spinner.stop();
        QCOMPARE(spinner.currentFrame(), -1);
    }

    // --- deferred deletion

    void deleterRunsInScheduleOrder()
    {
        deletions.clear();
        GDeleter* deleter = GDeleter::instance();
        deleter->schedule(new Tracked(QStringLiteral("a")));
        deleter->schedule(new Tracked(QStringLiteral("b")));
        // Scheduled twice but listed once: a second entry for the same object would delete it
        // twice.
        auto* twice = new Tracked(QStringLiteral("c"));
        deleter->schedule(twice);
        deleter->schedule(twice);
        // schedule() must not delete on the spot. The objects go once the event loop runs, which
        // the QTRY macro below lets happen.
        QVERIFY(deletions.isEmpty());
        QTRY_COMPARE(deletions, QStringList({"a", "b", "c"}));
    }

    void objectScheduledWhileDeletingWaitsForTheNextRun()
    {
        deletions.clear();
        GDeleter* deleter = GDeleter::instance();
        // The destructor of the first object schedules a second one while the deleter is in the
        // middle of its run.
        deleter->schedule(new Tracked(QStringLiteral("first"),
                                      [deleter] { deleter->schedule(new Tracked(QStringLiteral("second"))); }));
        deleter->runDeletion();
        // The run deletes only what was queued when it began. The second object needs a later run,
        // started from the event loop and not by another call here.
        QCOMPARE(deletions, QStringList{QStringLiteral("first")});
        QTRY_COMPARE(deletions, QStringList({"first", "second"}));
    }

    void directDeletionLeavesTheQueue()
    {
        deletions.clear();
        auto* object = new Tracked(QStringLiteral("x"));
        GDeleter::instance()->schedule(object);
        // Destroying a scheduled object has to take it out of the queue, otherwise the run below
        // would delete a dangling pointer.
        delete object;
        GDeleter::instance()->runDeletion();
        QCOMPARE(deletions, QStringList{QStringLiteral("x")});
    }

    // --- elided label

    void wrapText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("wrapped");
        // The maximum counts characters without spaces: "one two" has 6 and "three" would make 11,
        // so the space before it becomes the break. "three four" has 9 and stays together.
        QTest::newRow("two lines") << "one two three four" << 10 << "one two\nthree four";
        QTest::newRow("exactly the maximum") << "abcdefghij" << 10 << "abcdefghij";
        // A word longer than the maximum is left whole, as there is no space to break at.
        QTest::newRow("long word") << "abcdefghijkl" << 10 << "abcdefghijkl";
        // 2 + 2 + 1 = 5 fits, although the text is 7 characters long with its spaces.
        QTest::newRow("spaces not counted") << "ab cd e" << 5 << "ab cd e";
        QTest::newRow("short") << "a b" << 10 << "a b";
        // An existing break starts the count again: "three four" has 9, and "five" would make 13.
        QTest::newRow("line breaks kept") << "one two\nthree four five" << 10 << "one two\nthree four\nfive";
        QTest::newRow("double space kept") << "aaaa  bbbb ccc" << 10 << "aaaa  bbbb\nccc";
    }

    void wrapText()
    {
        QFETCH(QString, text);
        QFETCH(int, maximum);
        QFETCH(QString, wrapped);
        // The leading :: is needed, as the test slot of the same name hides the free function
        // inside this class.
        QCOMPARE(::wrapText(text, maximum), wrapped);
    }

    void elidedLabel()
    {
        const QString path =
            QStringLiteral("/home/user/projects/app with spaces/src/locale/de/LC_MESSAGES/messages.po");
        ElidedLabel label(path, nullptr, Qt::ElideLeft);
        const QMargins m = label.contentsMargins();
        const int advance = label.fontMetrics().horizontalAdvance(path);
        // The preferred width has room for the whole text, while the minimum does not depend on
        // the text, so a layout may shrink the label and make it elide.
        QCOMPARE(label.sizeHint().width(), advance + m.left() + m.right());
        QCOMPARE(label.minimumSizeHint().width(), 100 + m.left() + m.right());

        label.resize(120, label.sizeHint().height());
        // The label updates its tool tip while painting, so each change of text needs a grab()
        // before the tip is read. The path is shorter than 100 characters, so wrapping leaves it
        // as it is.
        label.grab();
        QCOMPARE(label.toolTip(), ::wrapText(path, 100));

        // Fits: no tool tip.
        label.setText(QStringLiteral("short.po"));
        label.grab();
        QVERIFY(label.toolTip().isEmpty());

        // A line break is painted as a space; the tool tip keeps it.
        label.setText(QStringLiteral("first line of a long text\nsecond line of a long text"));
        label.grab();
        QCOMPARE(label.toolTip(), QStringLiteral("first line of a long text\nsecond line of a long text"));

        // A tool tip set by the caller is kept even when the text is elided. Setting an empty one
        // hands the tip back to the label.
        label.setToolTip(QStringLiteral("mine"));
        label.setText(path);
        label.grab();
        QCOMPARE(label.toolTip(), QStringLiteral("mine"));
        label.setToolTip(QString());
        label.setText(path + QStringLiteral(".bak"));
        label.grab();
        QCOMPARE(label.toolTip(), ::wrapText(path + QStringLiteral(".bak"), 100));
    }

    // --- text button

    void textButtonSizes()
    {
        GTextButton button(QStringLiteral("Languages"));
        const QRect bounds = button.fontMetrics().boundingRect(button.text());
        QCOMPARE(button.alignment(), int(Qt::AlignCenter));
        QCOMPARE(button.sizeHint(), bounds.size() + QSize(2, 2));
        QCOMPARE(button.minimumSizeHint(), button.sizeHint());
        button.setPadding(10);
        button.setIndent(10);
        // With padding and indent set, 20 by 10 replaces the default extra of 2 by 2 and is not
        // added to it.
        QCOMPARE(button.sizeHint(), bounds.size() + QSize(20, 10));
    }

    void linkStyle()
    {
        QWidget window;
        auto* plain = new GTextButton(QStringLiteral("Plain"), &window);
        auto* link = new GTextButton(QStringLiteral("Link"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(plain);
        layout->addWidget(link);
        link->setLinkStyle();
        link->setFocusPolicy(Qt::StrongFocus);
        plain->setFocusPolicy(Qt::StrongFocus);
        window.show();
        // hasFocus() is true only in the active window, so the focus checks below depend on this
        // and the wait after it.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        const QColor linkColor = link->palette().color(QPalette::Link);
        QCOMPARE(link->textColor(), linkColor);
        QVERIFY(!link->textFont().underline());
        // Setting the attribute stands in for the pointer entering, so the test does not depend on
        // where the real pointer is. Colour and font are worked out when asked for, so no event is
        // needed.
        link->setAttribute(Qt::WA_UnderMouse, true);
        QCOMPARE(link->textColor(), linkColor.darker(140));
        QVERIFY(link->textFont().underline());
        link->setAttribute(Qt::WA_UnderMouse, false);
        // Focus underlines a link as hovering does, so that keyboard users can see it.
        link->setFocus();
        QTRY_VERIFY(link->hasFocus());
        QVERIFY(link->textFont().underline());

        plain->setFocus();
        QTRY_VERIFY(plain->hasFocus());
        // Focused and hovered at once, a button without the link style still shows neither effect.
        plain->setAttribute(Qt::WA_UnderMouse, true);
        QVERIFY(!plain->textFont().underline());
        QCOMPARE(plain->textColor(), plain->palette().color(QPalette::Text));
    }

    // --- resizing text edit

    void heightFollowsTheText()
    {
        QWidget window;
        auto* edit = new GResizingTextEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The editor is as high as its document plus 2 pixels. The layout may settle only after
        // the window is shown, hence the polling.
        QTRY_COMPARE(edit->height(), int(edit->document()->size().height()) + 2);
        const int oneLine = edit->height();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("a"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(edit->height() > oneLine);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTRY_COMPARE(edit->height(), oneLine);
        // False means the height already fits and nothing was changed.
        QVERIFY(!edit->updateHeight());
    }

    void keys()
    {
        QWidget window;
        auto* edit = new GResizingTextEdit(&window);
        auto* next = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        // These children of the window live on the stack. Declared after it, they are destroyed
        // before it, so the window does not try to delete them.
        QShortcut undo(QKeySequence::Undo, &window);
        QShortcut redo(QKeySequence::Redo, &window);
        QSignalSpy undone(&undo, &QShortcut::activated);
        QSignalSpy redone(&redo, &QShortcut::activated);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->property("focused").toBool(), true);

        QTest::keyClicks(edit, QStringLiteral("hello world"));
        // Plain Tab is kept for moving the focus, so Ctrl+Tab is the way to type a tab character.
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText(), QStringLiteral("hello world\t"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText(), QStringLiteral("hello "));

        QTest::keyClicks(edit, QStringLiteral("there"));
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        // With a selection, Ctrl+Backspace removes just that: characters 1 and 2 of "hello there"
        // go, not the word before the cursor.
        QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText(), QStringLiteral("hlo there"));

        // A QTextEdit normally claims undo and redo for itself. Here the window's shortcuts have
        // to get them, and the text must stay as it was.
        QTest::keySequence(edit, QKeySequence::Undo);
        QTest::keySequence(edit, QKeySequence::Redo);
        QCOMPARE(undone.count(), 1);
        QCOMPARE(redone.count(), 1);
        QCOMPARE(edit->toPlainText(), QStringLiteral("hlo there"));

        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_VERIFY(next->hasFocus());
        QCOMPARE(edit->toPlainText(), QStringLiteral("hlo there"));
        QCOMPARE(edit->property("focused").toBool(), false);
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(edit->hasFocus());
    }

    void focusedPropertyStyles()
    {
        QWidget window;
        auto* edit = new GResizingTextEdit(&window);
        auto* other = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        // Qt does not match a property selector again by itself when the property changes; the
        // style has to be reapplied. Comparing painted pixels shows that this happens, which
        // reading the property could not.
        window.setStyleSheet(QStringLiteral("QTextEdit[focused=\"true\"] { background: #00ff00 }"));
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The editor must start without focus, so that the first colour is that of the unfocused
        // state.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        auto viewportColor = [edit] { return edit->viewport()->grab().toImage().pixelColor(2, 2); };
        QVERIFY(viewportColor() != QColor(Qt::green));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(viewportColor(), QColor(Qt::green));
    }

    void wheelIsLeftForTheParents()
    {
        GResizingTextEdit edit;
        edit.setPlainText(QString(QStringLiteral("line\n")).repeated(40));
        edit.setFixedHeight(60); // smaller than its text, so that it could scroll
        // Wheel events reach the viewport, the widget under the pointer.
        for (QWidget* target : {edit.viewport()}) {
            const QPointF pos(5, 5);
            QWheelEvent wheel(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
            // Unaccepted: Qt hands it on to the scroll area around the editor.
            QVERIFY(!wheel.isAccepted());
            QCOMPARE(edit.verticalScrollBar()->value(), 0);
        }
    }

    // --- natural sort

    void naturalSort_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("lines of one file") << QStringList{"a.cpp:10", "a.cpp:9"} << QStringList{"a.cpp:9", "a.cpp:10"};
        QTest::newRow("file before line") << QStringList{"b.cpp:2", "a.cpp:10"} << QStringList{"a.cpp:10", "b.cpp:2"};
        // Compared as plain text, "file10" would come before "file2", since '1' sorts before '2'.
        QTest::newRow("file numbers") << QStringList{"file10", "file2", "file1"}
                                      << QStringList{"file1", "file2", "file10"};
    }

    void naturalSort()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, sorted);
        QListWidget list;
        // Passing the list as parent adds the item to it and lets the list own it.
        for (const QString& text : texts)
            (new NaturalSortListWidgetItem(&list))->setText(text);
        list.sortItems();
        QStringList result;
        for (int i = 0; i < list.count(); ++i)
            result << list.item(i)->text();
        QCOMPARE(result, sorted);
    }

    void equalTextsAreNotLess()
    {
        QListWidget list;
        auto* a = new NaturalSortListWidgetItem(&list);
        auto* b = new NaturalSortListWidgetItem(&list);
        a->setText(QStringLiteral("x.cpp:3"));
        b->setText(QStringLiteral("x.cpp:3"));
        // Sorting needs a strict order: if equal items were each less than the other, the result
        // would be undefined.
        QVERIFY(!(*a < *b));
        QVERIFY(!(*b < *a));
    }
};

// The widgets need a QApplication, which this macro creates. The moc output is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_SmallWidgets)
#include "tst_smallwidgets.moc"
