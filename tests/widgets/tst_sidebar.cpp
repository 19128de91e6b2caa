/*
 * Covers a collapsible title bar, the box that folds its content below such a title, and the side
 * bar that stacks boxes in a plain column or in a splitter. A click on the title toggles its
 * state, and the box follows by showing or hiding its content. Painting is checked by grabbing
 * single pixels and comparing them with the theme colours, so those must be loaded first. Fold
 * states and splitter sizes make a round trip through the settings under keys built from object
 * names.
 */
#include "core/gsettingsbase.h"
#include "support/settingssandbox.h"
#include "widgets/gexpandingtitle.h"
#include "widgets/gsidebar.h"
#include "widgets/gtextbutton.h"
#include "widgets/theme.h"
#include "widgets/iconpaths.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

class tst_SideBar : public QObject
{
    Q_OBJECT

    SettingsSandbox m_settings;

    // grab() renders the widget without it being shown. The coordinates address image pixels,
    // which match widget coordinates at a device pixel ratio of 1.
    static QColor pixel(QWidget& widget, int x, int y) { return widget.grab().toImage().pixelColor(x, y); }

    // Sends the events directly instead of moving the pointer, so the outcome does not depend on
    // where the real cursor is.
    static void hover(QWidget& widget, bool in)
    {
        if (in) {
            QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(&widget, &event);
        } else {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(&widget, &event);
        }
    }

private slots:
    void initTestCase()
    {
        initWidgetResources();
        QVERIFY(m_settings.isValid());
        refreshThemeColors();
        // With equal colours the hover checks could not tell the two states apart.
        QVERIFY(themePanelColor() != themePanelHoverColor());
    }

    // --- expanding title

    void titleToggles()
    {
        GExpandingTitle title("Files", nullptr);
        QVERIFY(title.isExpandable());
        QVERIFY(title.isExpanded());
        QCOMPARE(title.focusPolicy(), Qt::NoFocus);
        QCOMPARE(title.titleButton()->text(), QString("Files"));
        QCOMPARE(title.titleButton()->padding(), 10);
        QCOMPARE(title.titleButton()->alignment(), int(Qt::AlignLeft | Qt::AlignVCenter));

        QSignalSpy toggled(&title, &GExpandingTitle::toggleExpanded);
        title.titleButton()->click();
        title.titleButton()->click();
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(toggled.at(0).at(0).toBool(), false);
        QCOMPARE(toggled.at(1).at(0).toBool(), true);

        // Setting the state in code is silent; toggleExpanded is reported for clicks, so the count
        // stays at 2.
        title.setExpanded(false);
        QVERIFY(!title.isExpanded());
        QCOMPARE(toggled.count(), 2);

        // Without expandability a click neither reports nor changes anything: the title stays
        // collapsed as it was.
        title.setExpandable(false);
        title.titleButton()->click();
        QCOMPARE(toggled.count(), 2);
        QVERIFY(!title.isExpanded());
    }

    void titleGeometry()
    {
        // In a bar 24 high, the collapsed arrow has its base from (10, 8) to (10, 16) and its tip
        // at (16.8, 12), so it points right and is centred on the middle line.
        const QPolygonF collapsed = GExpandingTitle::arrowPolygon(24, false);
        QCOMPARE(collapsed.size(), 3);
        QCOMPARE(collapsed.at(0), QPointF(10, 8));
        QCOMPARE(collapsed.at(1).x(), 16.8);
        QCOMPARE(collapsed.at(1).y(), 12.0);
        QCOMPARE(collapsed.at(2), QPointF(10, 16));
        const QPolygonF expanded = GExpandingTitle::arrowPolygon(24, true);
        // The base is again 8 wide, now horizontal from x 8 to x 16, at y 12 - 8/3, about 9.33.
        QCOMPARE(expanded.at(0), QPointF(8, 12 - 8.0 / 3));
        QCOMPARE(expanded.at(2), QPointF(16, 12 - 8.0 / 3));
        QVERIFY(expanded.at(1).y() > expanded.at(0).y()); // pointing down

        // The results equal the height minus one divided by the second argument: 24 - 1/1 = 23 and
        // 24 - 1/2 = 23.5.
        QCOMPARE(GExpandingTitle::bottomLineY(24, 1.0), 23.0);
        QCOMPARE(GExpandingTitle::bottomLineY(24, 2.0), 23.5);

        // The painted bar: title indented past the triangle, the line at the bottom row.
        GExpandingTitle title("Files", nullptr);
        title.setFixedSize(200, 24);
        title.grab();
        QCOMPARE(title.titleButton()->indent(), 13);
        // Column 150 lies well past the short title text, so the pixel shows either the line or
        // the background.
        QCOMPARE(pixel(title, 150, 23), QColor(themeBorderColor()));
        QCOMPARE(pixel(title, 150, 0), QColor(themePanelColor()));
        title.setExpandable(false);
        title.grab();
        QCOMPARE(title.titleButton()->indent(), 0);

        // The third argument decides about a line along the top: 1 paints row 0 in the border
        // colour, 2 leaves it in the panel colour.
        GExpandingTitle framed("Files", nullptr, 1);
        framed.setFixedSize(200, 24);
        QCOMPARE(pixel(framed, 150, 0), QColor(themeBorderColor()));
        GExpandingTitle other("Files", nullptr, 2);
        other.setFixedSize(200, 24);
        QCOMPARE(pixel(other, 150, 0), QColor(themePanelColor()));
    }

    void titleHover()
    {
        GExpandingTitle title("Files", nullptr);
        title.setFixedSize(200, 24);
        hover(title, true);
        QVERIFY(title.isHovered());
        // The point (2, 2) is clear of the arrow, which starts at x 8, and of the bottom line.
        QCOMPARE(pixel(title, 2, 2), QColor(themePanelHoverColor()));
        hover(title, false);
        QCOMPARE(pixel(title, 2, 2), QColor(themePanelColor()));

        title.setExpandable(false);
        hover(title, true);
        QCOMPARE(pixel(title, 2, 2), QColor(themePanelColor()));
    }

    void titleActions()
    {
        GExpandingTitle title("Files", nullptr);
        QAction action("Add");
        title.addAction(&action);
        const auto buttons = title.findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->defaultAction(), &action);
        QCOMPARE(buttons.first()->focusPolicy(), Qt::NoFocus);
        QVERIFY(!buttons.first()->styleSheet().isEmpty());
    }

    // --- side bar

    void boxFoldsItsContent()
    {
        GSideBarBox box("Files", nullptr);
        // isVisible() is true only if all ancestors are shown, so the content checks need the box
        // on screen.
        box.show();
        QWidget* content = box.contentWidget();
        QVERIFY(content);
        QVERIFY(content->isVisible());
        box.title()->titleButton()->click();
        QVERIFY(!content->isVisible());
        QVERIFY(!box.isExpanded());
        // The title emits nothing when its state is set in code, so the box has to update its
        // content here without relying on that signal.
        box.setExpanded(true);
        QVERIFY(content->isVisible());

        auto* replacement = new QLabel("new");
        QPointer<QWidget> old = content;
        box.setContentWidget(replacement);
        // The box deletes the replaced content at once: the guarded pointer is null without the
        // event loop having run.
        QVERIFY(old.isNull());
        QCOMPARE(box.contentWidget(), replacement);
        QCOMPARE(replacement->parentWidget(), &box);
        QCOMPARE(box.layout()->indexOf(replacement), 1);

        auto* layout = new QVBoxLayout;
        box.setContentLayout(layout);
        QCOMPARE(box.contentLayout(), layout);

        auto* inner = new QLabel("inner");
        layout->addWidget(inner);
        box.setWidgetVisible(inner, false);
        // isHidden() looks at the widget's own flag, not at its ancestors, and so tells exactly
        // what setWidgetVisible() did.
        QVERIFY(inner->isHidden());
        box.setWidgetVisible(inner, true);
        QVERIFY(!inner->isHidden());
    }

    void saveAndRestoreBoxes()
    {
        GSettingsBase settings;
        // The keys are the object name plus "-expanded". Values left from elsewhere would disturb
        // the contains() check and the restore.
        settings.remove("-expanded");
        settings.remove("fixed-expanded");

        GSideBar bar(nullptr, false);
        auto* first = new GSideBarBox("One", nullptr);
        auto* second = new GSideBarBox("Two", nullptr);
        auto* fixed = new GSideBarBox("Fixed", nullptr);
        fixed->setObjectName("fixed");
        fixed->setExpandable(false);
        fixed->setExpanded(false);
        bar.addBox(first);
        bar.addBox(second);
        bar.addBox(fixed);
        bar.addWidget(new QLabel("footer"));
        QCOMPARE(bar.boxes().size(), 3);

        // Both unnamed boxes write "-expanded": the last expandable one wins.
        first->setExpanded(true);
        second->setExpanded(false);
        bar.saveState(settings);
        QCOMPARE(settings.value("-expanded").toBool(), false);
        QVERIFY(!settings.contains("fixed-expanded"));

        // Opened again so that restoring has something to undo: both unnamed boxes read the shared
        // false.
        first->setExpanded(true);
        bar.restoreState(settings);
        QVERIFY(!first->isExpanded());
        QVERIFY(!second->isExpanded());
        QVERIFY(fixed->isExpanded()); // nothing stored: opened

        GSideBar empty(nullptr, false);
        QVERIFY(!empty.findChild<QSplitter*>());
    }

    void splitterState()
    {
        GSettingsBase settings;
        settings.remove("Splitter");
        settings.remove("panelSplitter");

        GSideBar unnamed(nullptr, true);
        QVERIFY(unnamed.splitter());
        QVERIFY(!unnamed.splitter()->childrenCollapsible());
        unnamed.addBox(new GSideBarBox("One", nullptr));
        unnamed.addWidget(new QLabel("two"));
        unnamed.addStretch();
        // The stretch is not a splitter child, so just the box and the label count.
        QCOMPARE(unnamed.splitter()->count(), 2);
        // A bar without an object name stores no splitter state, not even under the bare key
        // "Splitter".
        unnamed.saveState(settings);
        QVERIFY(!settings.contains("Splitter"));

        GSideBar bar(nullptr, true);
        bar.setObjectName("panel");
        bar.addBox(new GSideBarBox("One", nullptr));
        bar.addBox(new GSideBarBox("Two", nullptr));
        bar.resize(200, 400);
        bar.show();
        bar.splitter()->setSizes({100, 250});
        // The splitter may adjust the requested sizes to fit its height, so the actual ones are
        // read back and used as the reference.
        const QList<int> sizes = bar.splitter()->sizes();
        bar.saveState(settings);
        QVERIFY(settings.contains("panelSplitter"));

        // The proportions are reversed so that the restore is visible.
        bar.splitter()->setSizes({250, 100});
        bar.restoreState(settings);
        QCOMPARE(bar.splitter()->sizes(), sizes);
    }

    void minimumSize()
    {
        GSideBar bar(nullptr, false);
        auto* box = new GSideBarBox("One", nullptr);
        box->contentWidget()->setMinimumSize(150, 300);
        bar.addBox(box);
        bar.setMinimumHeight(40);

        const QSize content = bar.columnLayout()->minimumSize();
        // While the bar can scroll, its height may shrink to the 40 set above, far below the 300
        // of the content, and room for the scroll bar is added to the width. With the scroll bar
        // switched off, the hint is the full content size.
        QCOMPARE(bar.minimumSizeHint(), QSize(content.width() + bar.verticalScrollBar()->sizeHint().width(), 40));
        bar.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QCOMPARE(bar.minimumSizeHint(), content);
    }
};

QTEST_MAIN(tst_SideBar)
#include "tst_sidebar.moc"
