/*
 * Puts layout, pixmap, label, focus and size helpers, event filters and small painted widgets to
 * work on real Qt objects and compares the outcome. Each slot builds its own widgets, so none
 * rests on an earlier one. Events are made by hand and sent synchronously, so their effect can be
 * checked on the next line. The filter checks install a counting filter first and the filter under
 * test second: Qt asks the newest filter first, so a count that stands still means the event was
 * eaten before it. Painting is checked by rendering a widget into an image and reading single
 * pixels.
 */
#include "widgets/eventfilters.h"
#include "widgets/gimagebutton.h"
#include "widgets/gseparatorwidget.h"
#include "widgets/gstyleablewidget.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/widgethelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// A failing QVERIFY returns from this helper only: the test is marked as failed, but the caller
// runs on.
void writePng(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The format is named because one of the files has no extension from which Qt could tell it.
    QVERIFY(image.save(path, "PNG"));
}

// The empty RenderFlags replace Qt's default flags, so neither the window background nor child
// widgets are drawn and pixels the widget leaves alone stay transparent. The image has a ratio of
// 1, so its pixel coordinates are widget coordinates.
QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Counts the events of some kinds that reach a widget.
class EventCounter : public QObject
{
public:
    int wheels = 0;
    int toolTips = 0;
    int presses = 0;
    // Returns false so that the event goes on to the widget. Each comparison adds 0 or 1. Install
    // the counter before the filter under test, or it counts events that filter would have eaten.
    bool eventFilter(QObject*, QEvent* event) override
    {
        wheels += event->type() == QEvent::Wheel;
        toolTips += event->type() == QEvent::ToolTip;
        presses += event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

// Follows the focus chain, which is a ring, to the next input widget. The loop ends on coming back
// to the start, so the start itself is not a result and a lone input gives null.
QWidget* nextInput(QWidget* widget)
{
    for (QWidget* next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain()) {
        if (isInputWidget(next))
            return next;
    }
    return nullptr;
}

/// Sends a wheel turn; true when the widget accepted it (else Qt offers it to the parents).
bool sendWheel(QWidget* target)
{
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    // An angle delta of -120 is one notch towards the user: it takes a spin box from 5 to 4.
    QWheelEvent wheel(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    return wheel.isAccepted();
}

// Sends the help event straight to the widget, so a test need not hover and wait for the tool tip
// delay.
void sendToolTip(QWidget* target)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(target, &help);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, each with widgets of its own.
class tst_Helpers : public QObject
{
    Q_OBJECT

private slots:
    void containers()
    {
        QWidget parent;
        auto* only = new QLabel(QStringLiteral("a"));
        // The null widgets must be skipped, which the item count of 1 shows. The 4 comes back as
        // the spacing and the 3 as the margin on all four sides.
        QWidget* box = createHBoxContainer(&parent, only, nullptr, nullptr, 4, 3);
        QCOMPARE(box->parentWidget(), &parent);
        QCOMPARE(box->layout()->count(), 1);
        // The container takes over the widgets it is given, so deleting the outer parent frees the
        // whole tree.
        QCOMPARE(only->parentWidget(), box);
        QCOMPARE(box->layout()->spacing(), 4);
        QCOMPARE(box->layout()->contentsMargins(), QMargins(3, 3, 3, 3));
        // The cast gives null for any other kind of layout, so this checks the direction as well.
        QVERIFY(qobject_cast<QVBoxLayout*>(createVBoxContainer(&parent, new QLabel, new QLabel)->layout()));

        auto* right = new QLabel;
        QWidget* aligned = createRightAlignedContainer(&parent, right, 0);
        // The spacer comes before the widget and pushes it to the right; spacerItem() is null for
        // an item that holds a widget. The left-aligned container below has its widget first.
        QVERIFY(aligned->layout()->itemAt(0)->spacerItem());
        QCOMPARE(aligned->layout()->itemAt(1)->widget(), right);
        auto* left = new QLabel;
        QWidget* leftAligned = createLeftAlignedContainer(&parent, left, 0);
        QCOMPARE(leftAligned->layout()->itemAt(0)->widget(), left);
    }

    // Sizes of a QPixmap are in device pixels, so a loaded picture should measure its logical size
    // times the requested ratio, whichever of the files it came from.
    void hiDpiPixmap()
    {
        // The directory and its pictures are removed when this object goes out of scope.
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("pic.png"));
        const QString only2x = dir.filePath(QStringLiteral("only.png"));
        writePng(plain, QSize(10, 6));
        writePng(dir.filePath(QStringLiteral("pic@2x.png")), QSize(20, 12));
        // At "@2x" this picture is 20 × 12 logical pixels, twice what the checks ask for, so it
        // has to be scaled down and can't pass by being used as it is.
        writePng(dir.filePath(QStringLiteral("only@2x.png")), QSize(40, 24));
        writePng(dir.filePath(QStringLiteral("noext@2x")), QSize(20, 12));

        QCOMPARE(loadHiDpiPixmap(plain, 10, 6, 1.0).size(), QSize(10, 6));
        // Only the "@2x" file: loaded and scaled to the logical size.
        QCOMPARE(loadHiDpiPixmap(only2x, 10, 6, 1.0).size(), QSize(10, 6));
        // Width and height 0 keep the picture's own logical size.
        QCOMPARE(loadHiDpiPixmap(plain, 0, 0, 1.0).size(), QSize(10, 6));
        // At ratio 2 a logical 10 × 6 needs 20 × 12 device pixels, just what the "@2x" file holds.
        const QPixmap retina = loadHiDpiPixmap(plain, 10, 6, 2.0);
        QCOMPARE(retina.size(), QSize(20, 12));
        // A ratio between the two files: 10 × 1.5 = 15 and 6 × 1.5 = 9. The pixmap must carry the
        // ratio too, or it would be laid out as 15 × 9 logical pixels.
        const QPixmap scaled = loadHiDpiPixmap(only2x, 10, 6, 1.5);
        QCOMPARE(scaled.size(), QSize(15, 9));
        QCOMPARE(scaled.devicePixelRatio(), 1.5);
        // A path without an extension gets "@2x" at its end.
        QCOMPARE(loadHiDpiPixmap(dir.filePath(QStringLiteral("noext")), 10, 6, 2.0).size(), QSize(20, 12));
        // No "@2x" picture at ratio 2: the plain one, scaled, not an empty pixmap.
        const QString lone = dir.filePath(QStringLiteral("lone.png"));
        // Written only now and without an "@2x" partner; 10 × 6 has to be enlarged to 20 × 12.
        writePng(lone, QSize(10, 6));
        QCOMPARE(loadHiDpiPixmap(lone, 10, 6, 2.0).size(), QSize(20, 12));
    }

    // Each line of the input becomes a table row and "|" splits it into cells. The second cell
    // starts with three hard spaces to keep it off the first; a line without "|" gives a row with
    // one cell.
    void helpLabel()
    {
        QWidget parent;
        QLabel* label = createHelpLabel(QStringLiteral("Ctrl+S|Save\nCtrl+O"), &parent);
        QCOMPARE(label->text(),
                 QStringLiteral("<table><tr><td>Ctrl+S</td><td>&nbsp;&nbsp;&nbsp;Save</td></tr>"
                                "<tr><td>Ctrl+O</td></tr></table>"));
        QCOMPARE(label->property("type").toString(), QStringLiteral("helpLabel"));
        // The text is plain: its markup shows as written.
        QCOMPARE(createHelpLabel(QStringLiteral("<b>x</b>"), &parent)->text(),
                 QStringLiteral("<table><tr><td>&lt;b&gt;x&lt;/b&gt;</td></tr></table>"));
    }

    // Tips go from the buddy to its label. A label without a buddy must keep its own tip instead
    // of having it cleared.
    void toolTipsToBuddies()
    {
        QWidget parent;
        auto* label = new QLabel(QStringLiteral("Name"), &parent);
        auto* edit = new QLineEdit(&parent);
        edit->setToolTip(QStringLiteral("The ID's name"));
        label->setBuddy(edit);
        auto* lone = new QLabel(QStringLiteral("x"), &parent);
        lone->setToolTip(QStringLiteral("kept"));
        copyToolTipsToBuddies(&parent);
        QCOMPARE(label->toolTip(), QStringLiteral("The ID's name"));
        QCOMPARE(lone->toolTip(), QStringLiteral("kept"));
    }

    void labelColumns()
    {
        QWidget parent;
        auto* grid = new QGridLayout;
        // Column 0 of the grid stays empty, so a minimum width there can only come from the
        // helper.
        grid->addWidget(new QLineEdit, 0, 1);
        auto* form = new QFormLayout;
        auto* shortLabel = new QLabel(QStringLiteral("A"));
        auto* longLabel = new QLabel(QStringLiteral("A much longer label"));
        form->addRow(shortLabel, new QLineEdit);
        form->addRow(longLabel, new QLineEdit);
        // Nesting both layouts under the parent's layout hands their widgets to the parent, which
        // then frees them.
        auto* outer = new QVBoxLayout(&parent);
        outer->addLayout(grid);
        outer->addLayout(form);
        // The null entry must be skipped, with the form after it still handled.
        alignLabelColumns({grid, nullptr, form});
        // The widest label of all the layouts sets the width: the long one is in the form, yet the
        // grid's column and the form's short label both take its size hint.
        QCOMPARE(grid->columnMinimumWidth(0), longLabel->sizeHint().width());
        QCOMPARE(shortLabel->minimumWidth(), longLabel->sizeHint().width());
    }

    void inputWidgets()
    {
        QLineEdit edit;
        QCheckBox check;
        QSpinBox spin;
        QLabel label;
        QWidget plain;
        QVERIFY(isInputWidget(&edit));
        QVERIFY(isInputWidget(&check));
        QVERIFY(isInputWidget(&spin));
        QVERIFY(!isInputWidget(&label));
        QVERIFY(!isInputWidget(&plain));
        // Null is a legal argument and counts as no input.
        QVERIFY(!isInputWidget(nullptr));
    }

    void tabOrderOfInputs()
    {
        QWidget window;
        auto* first = new QWidget(&window);
        auto* second = new QWidget(&window);
        // b1 is created before a1, so the order of creation differs from the wanted one: the
        // inputs of the first container, then those of the second.
        auto* b1 = new QLineEdit(second);
        auto* a1 = new QLineEdit(first);
        new QLabel(QStringLiteral("skip"), first);
        auto* a2 = new QCheckBox(first);
        setTabOrderOfInputs({first, second});
        QCOMPARE(nextInput(a1), a2);
        QCOMPARE(nextInput(a2), b1);
    }

    void previousFocusable()
    {
        QWidget window;
        // A widget that took focus here would end the walk early, so the window is ruled out
        // explicitly; labels take no focus by default.
        window.setFocusPolicy(Qt::NoFocus);
        auto* a = new QLabel(&window);
        auto* b = new QLabel(&window);
        // Nobody takes focus: the walk ends after one round.
        QCOMPARE(previousFocusableWidget(b), nullptr);
        auto* edit = new QLineEdit(&window);
        QWidget::setTabOrder(edit, a);
        QWidget::setTabOrder(a, b);
        // Going back from b, the label and the window refuse focus, so the edit is the first
        // widget found.
        QCOMPARE(previousFocusableWidget(b), edit);
        // With no other candidate the walk comes round to its start, which is then the answer,
        // unlike in the case above where the start refused focus too.
        QCOMPARE(previousFocusableWidget(edit), edit);
        QCOMPARE(previousFocusableWidget(nullptr), nullptr);
    }

    void sizePolicy()
    {
        QWidget widget;
        // The control type is set to something other than the default to show that the helper
        // changes the existing policy rather than putting a new one in its place.
        widget.setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed, QSizePolicy::CheckBox));
        // An expanding direction gets a stretch of 100; the other gets Minimum and 0 in place of
        // the Fixed it had.
        setExpandingSizePolicy(&widget, true, false);
        QCOMPARE(widget.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(widget.sizePolicy().horizontalStretch(), 100);
        QCOMPARE(widget.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        QCOMPARE(widget.sizePolicy().verticalStretch(), 0);
        QCOMPARE(widget.sizePolicy().controlType(), QSizePolicy::CheckBox);
        // Read before scaling. pointSizeF() is -1 for a font set in pixels, so the comparison
        // needs a font with a point size.
        const double before = widget.font().pointSizeF();
        scaleFontSize(&widget, 1.5);
        QCOMPARE(widget.font().pointSizeF(), before * 1.5);
    }

    // --- event filters

    void wheelIsLeftForTheParents()
    {
        QSpinBox spin;
        // Away from the minimum of 0, so that a notch down has room to change the value.
        spin.setValue(5);
        QVERIFY(sendWheel(&spin)); // a spin box takes the wheel itself
        QCOMPARE(spin.value(), 4);
        EventEater::eatWheelEvents(&spin);
        // Unaccepted and unhandled: Qt hands it to the surrounding scroll area.
        QVERIFY(!sendWheel(&spin));
        QCOMPARE(spin.value(), 4);
    }

    void eatersTouchOnlyTheirKind()
    {
        QLineEdit edit;
        auto* counter = new EventCounter;
        edit.installEventFilter(counter); // runs after the eaters installed below
        // This eater is for another kind of event, so the wheel must still reach the counter.
        EventEater::eatShortcutOverride(&edit);
        sendWheel(&edit);
        QCOMPARE(counter->wheels, 1);
        // Now the wheel is eaten before the older filter is asked, and the count stays at 1.
        EventEater::eatWheelEvents(&edit);
        sendWheel(&edit);
        QCOMPARE(counter->wheels, 1);
        // The counter has no parent, so it is deleted by hand; Qt drops a destroyed filter object
        // from the widget it watched.
        delete counter;
    }

    void shortcutOverrideLetsTheApplicationShortcutFire()
    {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        // On the stack and declared after the window, so it is destroyed first and the window does
        // not try to delete it as a child.
        QShortcut undo(QKeySequence(Qt::CTRL | Qt::Key_Z), &window);
        QSignalSpy fired(&undo, &QShortcut::activated);
        window.show();
        // Shortcuts and keyboard focus need an active window, hence the wait before any key is
        // sent.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("ab"));
        // Qt first offers the key as a ShortcutOverride. The edit accepts it, so the key becomes
        // the edit's undo, which takes back both letters, and the shortcut stays silent.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fired.count(), 0); // the edit claims its own undo
        QCOMPARE(edit->text(), QString());
        EventEater::eatShortcutOverride(edit);
        QTest::keyClicks(edit, QStringLiteral("cd"));
        // With the override eaten the edit can no longer claim the key: the shortcut fires and the
        // text stays.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fired.count(), 1);
        QCOMPARE(edit->text(), QStringLiteral("cd"));
    }

    void toolTips()
    {
        QWidget window;
        auto* quiet = new QLabel(QStringLiteral("q"), &window);
        quiet->setToolTip(QStringLiteral("never"));
        auto* eager = new QLabel(QStringLiteral("e"), &window);
        eager->setToolTip(QStringLiteral("at once"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        EventCounter counter; // runs after the filter installed below
        quiet->installEventFilter(&counter);
        sendToolTip(quiet);
        QCOMPARE(counter.toolTips, 1);
        ToolTipIgnore::install(quiet);
        sendToolTip(quiet);
        QCOMPARE(counter.toolTips, 1);
        // Only tool tips are to be swallowed; a mouse press must still get through.
        QTest::mousePress(quiet, Qt::LeftButton);
        QCOMPARE(counter.presses, 1);
        quiet->removeEventFilter(&counter);

        // Installed on the window alone, yet it has to answer for the label inside it.
        ToolTipOnEnter::install(&window);
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), eager->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(eager, &enter);
        // Checked straight after the enter event, so the tip must appear without the usual delay.
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("at once"));
        // The tip belongs to the application, not to this window, so it is put away here.
        QToolTip::hideText();
    }

    // --- small widgets

    void imageButton()
    {
        QWidget parent;
        GImageButton button(QIcon(), &parent);
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        // The sheet is compared word for word; a change of spacing in the widget has to be made
        // here as well.
        QCOMPARE(button.styleSheet(),
                 QStringLiteral("QToolButton { background-color: transparent; border: 0 }"
                                "QToolButton:hover { background-color: palette(light) }"));
    }

    void separatorGradients()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* separator = new GSeparatorWidget;
        layout->addWidget(separator);
        window.resize(201, 100);
        // The layout gives the separator its real width only once the window is shown.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(separator->height(), 2);
        QCOMPARE(separator->minimumSizeHint(), QSize(1, 2));
        const QImage image = rendered(*separator);
        // The upper row is black and, in the middle, partly transparent: an alpha from 193 to 199
        // passes. Masking with 0xffffff drops the alpha from the colour comparison.
        const QColor middle = image.pixelColor(image.width() / 2, 0);
        QCOMPARE(middle.rgb() & 0xffffff, 0u);
        QVERIFY2(qAbs(middle.alpha() - 196) <= 3, qPrintable(QString::number(middle.alpha())));
        // The lower row is white and almost opaque at its right end.
        QVERIFY(image.pixelColor(image.width() - 1, 1).alpha() >= 250);
        QCOMPARE(image.pixelColor(image.width() - 1, 1).rgb() & 0xffffff, 0xffffffu);
    }

    void styleableWidgetPaintsItsSheet()
    {
        QWidget window;
        auto* styled = new GStyleableWidget(&window);
        styled->setStyleSheet(QStringLiteral("background-color: #ff0000; border: 2px solid #0000ff"));
        styled->resize(20, 20);
        // The widget is not shown, so it is polished by hand for the style sheet to take effect
        // before it is painted.
        styled->ensurePolished();
        const QImage styledImage = rendered(*styled);
        // Of the 20 × 20 pixels the border takes two on each side: (10, 10) lies on the
        // background, (0, 10) in the left border.
        QCOMPARE(styledImage.pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(styledImage.pixelColor(0, 10), QColor(Qt::blue));
    }

    void iconWidget()
    {
        GIconWidget widget;
        widget.resize(16, 16);
        // Without an icon nothing is painted, so the pixel keeps the transparent fill.
        QCOMPARE(rendered(widget).pixelColor(8, 8).alpha(), 0);
        widget.setIcon(createSvgIcon(QStringLiteral(LX_TEST_DATA_DIR "/widgets/icons/small-colored/accent.svg")));
        widget.resize(40, 40);
        const QImage image = rendered(widget);
        // The last pixel of the 40 × 40 widget is coloured, so the icon is drawn over the whole
        // area and not at a fixed size.
        QCOMPARE(image.pixelColor(39, 39), QColor(QStringLiteral("#301466")));
    }

    // A title bar shows the title followed by the application's display name ("Import
    // translations — LexonEdit" on X11): the width it needs counts the name too, and counts it
    // once where the title already ends with it.
    void titleBarWidthCountsTheApplicationName()
    {
        // The display name is shared by the whole application, so it is kept and put back before
        // the last check, which expects the old name.
        const QString name = QGuiApplication::applicationDisplayName();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("LexonEdit"));
        QWidget plain;
        plain.setWindowTitle(QStringLiteral("Import translations"));
        QWidget named;
        named.setWindowTitle(QStringLiteral("Import translations \u2014 LexonEdit"));
        const int width = titleBarWidth(&plain);
        QCOMPARE(titleBarWidth(&named), width);
        QGuiApplication::setApplicationDisplayName(name);
        QCOMPARE(titleBarText(&plain), QStringLiteral("Import translations \u2014 ") + name);
    }
};

// Creates a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(tst_Helpers)
#include "tst_helpers.moc"
