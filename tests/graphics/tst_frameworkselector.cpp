/*
 * Drives the framework selection dialog with simulated keys and clicks and checks which framework
 * it ends up choosing, as well as its rows, texts and heading painting. Each dialog is filled from
 * the same three lists, so with no search typed the row numbers are fixed: headings at 0, 3 and 6,
 * popular entries at 1 and 2, generic ones at 4 and 5, the full group at 7 to 13. Helpers reach
 * the inner widgets by object name. Where focus or real clicks matter, the dialog is shown and
 * activated first; checks of data and texts work on it unshown.
 */
#include "frameworkentries.h"
#include "graphics/gframeworklistrenderdelegate.h"
#include "graphics/gframeworkselector.h"
#include "widgets/gtextbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Must be the role under which the dialog stores the text that a search is matched against. With
// another number data() would yield an empty string for the entries, and rows() would fail.
constexpr int FilterTextRole = Qt::UserRole + 1;

// The object name has to match the one set in the dialog. Otherwise findChild returns null, which
// the callers below dereference.
QListView* listOf(const GFrameworkSelector& dialog)
{
    return dialog.findChild<QListView*>(QStringLiteral("frameworkList"));
}

QLineEdit* searchOf(const GFrameworkSelector& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("filterLineEdit"));
}

// Reads the model the view uses at the moment, so a typed search shows up as fewer rows, numbered
// from 0 again.
QStringList shownRows(const GFrameworkSelector& dialog)
{
    QStringList rows;
    const QAbstractItemModel* model = listOf(dialog)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

// The numbers refer to the list as filtered: Generic YAML is row 5 with nothing typed, but row 0
// after "yaml".
QList<int> selectedRows(const GFrameworkSelector& dialog)
{
    QList<int> rows;
    for (const QModelIndex& index : listOf(dialog)->selectionModel()->selectedIndexes())
        rows << index.row();
    return rows;
}

// As a user does it: the first click's press and release, then the second press.
void doubleClick(QListView* list, int row)
{
    // visualRect gives viewport coordinates, so the events below go to the viewport and not to the
    // list widget itself.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// Keyboard focus needs an active window, so tests that check hasFocus() or send keys that move the
// focus call this first. A failed wait returns from this helper alone.
void showActive(QWidget& dialog)
{
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

} // namespace

class tst_FrameworkSelector : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other test slots, so the address is in the environment before a dialog
    // or a URL provider is made.
    void initTestCase() { qputenv("LX_WEBSITE_URL", "https://web.test"); }

    // Headings are neither selectable nor enabled; entries are not editable, carry their
    // id, and only the "all" group can be searched, without the deprecated entries.
    void rows()
    {
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QString());
        const QString tm = QStringLiteral("Acme\u2122 Strings");
        QCOMPARE(shownRows(dialog),
                 (QStringList{"---popular", "i18next JSON", "gettext PO", "---generic", "Generic JSON", "Generic YAML",
                              "---all", "Angular", "Generic JSON", "Generic YAML", "gettext PO", "i18next JSON",
                              "Old JSON (Deprecated)", tm}));
        // One item per row, in the order above. Headings have an empty id, and an id can occur
        // twice: generic-json is at rows 4 and 8, once in its own group and once in the full one.
        const QStringList ids = {
            "",        "i18next",      "gettext",      "",        "generic-json", "generic-yaml", "",
            "angular", "generic-json", "generic-yaml", "gettext", "i18next",      "old-json",     "acme"};
        // An empty text keeps a row out of the search results: rows 0 to 6, so that a match is not
        // listed twice, and row 12, the deprecated entry. A new entry in the lists needs an item
        // here and in ids, or the rows after it are compared with the wrong values.
        const QStringList filterTexts = {
            "", "", "", "", "", "", "", "Angular", "Generic JSON", "Generic YAML", "gettext PO", "i18next JSON",
            "", tm};
        const QAbstractItemModel* model = listOf(dialog)->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const bool heading = index.data().toString().startsWith(QLatin1String("---"));
            // Checks both directions: a heading must have no flag at all, and an entry must have
            // at least one.
            QCOMPARE(index.flags() == Qt::NoItemFlags, heading);
            if (!heading) {
                QVERIFY(!(index.flags() & Qt::ItemIsEditable));
                QVERIFY(index.flags() & Qt::ItemIsSelectable);
                QCOMPARE(index.data(Qt::SizeHintRole).toSize().height(), 40);
                QVERIFY(!index.data(Qt::DecorationRole).value<QIcon>().isNull());
            }
            QCOMPARE(index.data(Qt::UserRole).toString(), ids.at(row));
            QCOMPARE(index.data(FilterTextRole).toString(), filterTexts.at(row));
        }
        QCOMPARE(listOf(dialog)->iconSize(), QSize(32, 32));
        QVERIFY(qobject_cast<GFrameworkListRenderDelegate*>(listOf(dialog)->itemDelegate()));
    }

    // The selected column holds rows of the unfiltered list; an empty list means that nothing is
    // selected.
    void currentFramework_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("converting");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("first choice") << QString() << false << QList<int>{};
        // Listed in the popular and the all group: the popular row is chosen.
        QTest::newRow("popular") << "i18next" << true << QList<int>{1};
        // This id is at row 5 and again at row 9 in the full group; the first row that carries it
        // wins.
        QTest::newRow("generic") << "generic-yaml" << true << QList<int>{5};
        QTest::newRow("all only") << "angular" << true << QList<int>{7};
        // Ids are compared exactly. The id is "angular", while "Angular" is merely the text shown
        // at row 7.
        QTest::newRow("case matters") << "Angular" << true << QList<int>{};
        QTest::newRow("unknown") << "nothing-like-it" << true << QList<int>{};
    }

    void currentFramework()
    {
        QFETCH(QString, current);
        QFETCH(bool, converting);
        QFETCH(QList<int>, selected);
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, current);
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("applyDefaultsCheckbox"));
        // isHidden() reports the widget's own state. isVisible() would be false in both cases,
        // because the dialog is not shown here.
        QCOMPARE(box->isHidden(), !converting);
        QVERIFY(box->isChecked());
        QVERIFY(dialog.applyDefaults());
        // An unknown id still counts as converting, so the button reads Convert, but it stays
        // disabled until a row is selected.
        QCOMPARE(dialog.okButton()->text() == QStringLiteral("Convert"), converting);
        QCOMPARE(dialog.okButton(),
                 dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok));
        QCOMPARE(selectedRows(dialog), selected);
        QCOMPARE(dialog.okButton()->isEnabled(), !selected.isEmpty());
        QCOMPARE(dialog.okButton()->isDefault(), !selected.isEmpty());
        // A preselected row is not yet a choice: the result stays empty until the dialog is
        // accepted.
        QVERIFY(dialog.selectedFramework().isEmpty());
    }

    void form()
    {
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QString());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Convert to framework"));
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
        QCOMPARE(dialog.windowType(), Qt::Sheet);
        QCOMPARE(dialog.size(), QSize(502, 635));
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("selectFrameworkLabel"));
        QCOMPARE(label->text(), QStringLiteral("<b>Convert to framework:</b>"));
        QCOMPARE(searchOf(dialog)->placeholderText(), QStringLiteral("Search"));
        auto* link = dialog.findChild<GTextButton*>(QStringLiteral("createExporterLabel"));
        QCOMPARE(link->text(), QStringLiteral("Create your own data format..."));
        QVERIFY(link->isLinkStyle());

        // The label pointer was fetched before this call, so the check below also shows that
        // setTexts() changes the existing label and does not replace it.
        dialog.setTexts(QStringLiteral("Choose a framework"), QStringLiteral("<b>Framework:</b>"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose a framework"));
        QCOMPARE(label->text(), QStringLiteral("<b>Framework:</b>"));
    }

    // A search shows each match once, from the "all" group, and never a deprecated entry;
    // typing drops the selection.
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // The full group also has "Old JSON (Deprecated)", but its filter text is empty, so two
        // rows remain.
        QTest::newRow("json") << "json" << QStringList{"Generic JSON", "i18next JSON"};
        QTest::newRow("any case") << "GeNeRiC" << QStringList{"Generic JSON", "Generic YAML"};
        QTest::newRow("deprecated entry") << "old" << QStringList{};
        QTest::newRow("the word deprecated") << "deprecated" << QStringList{};
        QTest::newRow("headings are not searched") << "popular" << QStringList{};
        // A part of the text is enough for a match, so the sign does not have to be typed.
        QTest::newRow("shown with the trade mark sign") << "acme" << QStringList{"Acme\u2122 Strings"};
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        FrameworkLists lists;
        // Starts with row 1 selected and Ok enabled, so the checks after typing show that the
        // selection was dropped and not just missing from the start.
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QStringLiteral("i18next"));
        QVERIFY(dialog.okButton()->isEnabled());
        QTest::keyClicks(searchOf(dialog), typed);
        QCOMPARE(shownRows(dialog), shown);
        QCOMPARE(selectedRows(dialog), QList<int>{});
        QVERIFY(!dialog.okButton()->isEnabled());
        QVERIFY(!dialog.okButton()->isDefault());
    }

    // Down in the search field hands over to the list with the first match selected;
    // leaving the field does the same.
    void keysInTheSearchField_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }

    void keysInTheSearchField()
    {
        QFETCH(int, key);
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QStringLiteral("gettext"));
        showActive(dialog);
        QLineEdit* search = searchOf(dialog);
        QVERIFY(search->hasFocus());
        // One searchable entry contains "yaml", so it becomes row 0 and the gettext row selected
        // at the start is gone.
        QTest::keyClicks(search, QStringLiteral("yaml"));
        QTest::keyClick(search, Qt::Key(key));
        QVERIFY(listOf(dialog)->hasFocus());
        QCOMPARE(selectedRows(dialog), QList<int>{0});
        // Qt keeps the current index apart from the selection, and arrow keys in the list move on
        // from the current index, so both must be on the match.
        QCOMPARE(listOf(dialog)->currentIndex().data().toString(), QStringLiteral("Generic YAML"));
        QVERIFY(dialog.okButton()->isEnabled());
        QVERIFY(dialog.isVisible());
    }

    // Return selects the first match, which makes Ok the default button: the dialog chooses
    // it at once. Without a match Return does nothing.
    void returnChoosesTheFirstMatch()
    {
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QStringLiteral("gettext"));
        showActive(dialog);
        QLineEdit* search = searchOf(dialog);
        // No entry contains "xml", so the list is empty and Return finds nothing to select.
        QTest::keyClicks(search, QStringLiteral("xml"));
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.selectedFramework().isEmpty());

        search->setFocus();
        // Selecting the old text makes the next keys replace it. Otherwise the field would hold
        // "xmlyaml", which matches nothing.
        search->selectAll();
        QTest::keyClicks(search, QStringLiteral("yaml"));
        QTest::keyClick(search, Qt::Key_Return);
        // The dialog was opened with show() and not exec(), so the outcome is read from result().
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFramework(), QStringLiteral("generic-yaml"));
    }

    // With the whole list shown, the first row is a heading: nothing to select.
    void clearedSearchSelectsNoHeading()
    {
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QStringLiteral("gettext"));
        showActive(dialog);
        QLineEdit* search = searchOf(dialog);
        QTest::keyClicks(search, QStringLiteral("json"));
        // Leaves "jso"; Ctrl+A and the second Backspace then empty the field, which brings the
        // whole list back.
        QTest::keyClick(search, Qt::Key_Backspace);
        QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(search, Qt::Key_Backspace);
        // Three headings and eleven entries: two popular, two generic and seven in the full group.
        QCOMPARE(shownRows(dialog).size(), 14);
        QCOMPARE(shownRows(dialog).first(), QStringLiteral("---popular"));
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(selectedRows(dialog), QList<int>{});
        QVERIFY(!dialog.okButton()->isEnabled());
    }

    void doubleClickChooses()
    {
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QStringLiteral("gettext"));
        showActive(dialog);
        QListView* list = listOf(dialog);
        QSignalSpy accepted(&dialog, &QDialog::accepted);

        // A heading chooses nothing.
        doubleClick(list, 3);
        // The dialog has to stay open here, as the next double click needs its list.
        QCOMPARE(accepted.size(), 0);
        QVERIFY(dialog.selectedFramework().isEmpty());

        // Row 5 is not the preselected gettext row 2, so the result shows that the clicked row was
        // taken.
        doubleClick(list, 5);
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFramework(), QStringLiteral("generic-yaml"));
    }

    void okChoosesTheSelectedEntry()
    {
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QString());
        showActive(dialog);
        QListView* list = listOf(dialog);
        QVERIFY(!dialog.okButton()->isEnabled());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(13, 0)).center());
        QCOMPARE(selectedRows(dialog), QList<int>{13});
        QVERIFY(dialog.okButton()->isEnabled());
        QVERIFY(dialog.okButton()->isDefault());
        // A disabled button ignores clicks, so this step depends on the selection having enabled
        // Ok.
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The result is the entry's id, not the text shown at row 13.
        QCOMPARE(dialog.selectedFramework(), QStringLiteral("acme"));
    }

    // The gettext row is selected when Cancel is clicked, so the empty result shows that a
    // selection alone is not handed out.
    void cancel()
    {
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QStringLiteral("gettext"));
        showActive(dialog);
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.selectedFramework().isEmpty());
    }

    // Without an application object that carries a URL provider, the link is formed by a
    // provider made for the click, under the application's own name.
    void createYourOwnFormatLink()
    {
        // QTEST_MAIN makes a plain application object, which gives the case without a provider.
        // The opposite case needs another application class and therefore a test program with its
        // own main().
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QString());
        showActive(dialog);
        checkCreateYourOwnFormatLink(dialog, QCoreApplication::applicationName());
    }

    // Uses the delegate without a view. The leading dashes mark a heading, whose height comes from
    // the font, while an entry keeps the height of its size hint.
    void headingSize()
    {
        GFrameworkListRenderDelegate delegate;
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("---all")));
        auto* entry = new QStandardItem(QStringLiteral("Angular"));
        entry->setSizeHint(QSize(-1, 40));
        model.appendRow(entry);
        QStyleOptionViewItem option;
        option.font = QFont();
        option.font.setPixelSize(13);
        QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(4, QFontMetrics(option.font).height()));
        QCOMPARE(delegate.sizeHint(option, model.index(1, 0)).height(), 40);
    }

    // The title sits in the middle between two rules of the palette's dark colour.
    void headingPainting()
    {
        GFrameworkListRenderDelegate delegate;
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("---all")));
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 21);
        option.font = QFont();
        option.font.setPixelSize(13);
        option.palette = QGuiApplication::palette();
        // With this format and an opaque fill, pixel() can be compared directly with QRgb values.
        QImage image(200, 21, QImage::Format_ARGB32);
        const QRgb background = qRgba(255, 255, 255, 255);
        image.fill(background);
        {
            // The inner block destroys the painter, which ends painting before the pixels are
            // read.
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        const QRgb dark = QGuiApplication::palette().color(QPalette::Dark).rgba();
        const int titleWidth = QFontMetrics(option.font).horizontalAdvance(QStringLiteral("all"));
        // Left edge of the centred title. A title 20 pixels wide starts at 90, so the rule is
        // expected at column 80, a gap at 85 and the rule again at 121.
        const int x = int(100 - titleWidth * 0.5);
        QCOMPARE(image.pixel(0, 10), dark);
        QCOMPARE(image.pixel(x - 10, 10), dark);
        QCOMPARE(image.pixel(x - 5, 10), background);
        QCOMPARE(image.pixel(x + titleWidth + 11, 10), dark);
        QCOMPARE(image.pixel(199, 10), dark);
        // Five rows above the middle nothing may be drawn, so a filled band in place of a thin
        // rule would fail.
        QCOMPARE(image.pixel(0, 5), background);
        // Glyph shapes depend on the font, so one changed pixel within the title's width is
        // enough.
        bool titleDrawn = false;
        for (int px = x; px < x + titleWidth && !titleDrawn; ++px) {
            for (int py = 0; py < 21 && !titleDrawn; ++py)
                titleDrawn = image.pixel(px, py) != background;
        }
        QVERIFY(titleDrawn);
    }

    // The picture is not compared with anything; the test fails if the dialog does not become
    // active or the file cannot be written.
    void screenshot()
    {
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QStringLiteral("gettext"));
        showActive(dialog);
        QTest::qWait(20);
        // save() does not create folders; it returns false when the target folder is missing.
        QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
        QVERIFY(dialog.grab().save(QStringLiteral(LX_BINARY_DIR "/screenshots/graphics-frameworkselector.png")));
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, its generated moc code is included below,
// after the class.
QTEST_MAIN(tst_FrameworkSelector)
#include "tst_frameworkselector.moc"
