/*
 * Tests how the light or dark scheme is derived from the application palette or an override, and
 * how installed style sheets follow it. Palette and override decide the scheme, a notifier signals
 * real changes, and a scheme change makes the application sheet and the sheets of registered
 * widgets be generated again. The test object keeps the starting palette and counts the
 * application sheet's runs across functions, because the generator handed over in installOnce
 * stays in use for later switches. Functions that change the palette or the override put them
 * back, as the next ones start from the light scheme.
 */
#include "widgets/colorscheme.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

// The theme layer is installed once per process, so the functions below run in order and
// each leaves the scheme light.
class tst_Theme : public QObject
{
    Q_OBJECT

private:
    // Taken before anything touches the palette, and set again by the tests that replace it.
    QPalette m_lightPalette;
    // Counts runs of the generator from installOnce. It is a member because that generator is
    // called again in a later function, after installOnce has returned.
    int m_applicationSheets = 0;
    // Holds what the application sheet was on entry to each generator run. An empty string shows
    // that the old sheet had been cleared first.
    QStringList m_sheetsBeforeApplicationSheet;

private slots:
    void initTestCase()
    {
        m_lightPalette = QApplication::palette();
        // With an override in force the check below would say nothing about the palette.
        ColorScheme::setOverride(ColorScheme::Override::Follow);
        QVERIFY(!isDarkMode()); // the offscreen platform is light
    }

    // The signal count goes up only when the answer of isDarkMode changes: dark palette 1,
    // override to light 2, back to the still dark palette 3, light palette 4.
    void schemeFollowsThePalette()
    {
        QSignalSpy changed(ColorScheme::notifier(), &ColorSchemeNotifier::schemeChanged);
        QApplication::setPalette(darkPalette());
        QVERIFY(isDarkMode());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().first().toBool(), true);

        // Another dark palette: the same scheme, no signal.
        QPalette darker = darkPalette();
        darker.setColor(QPalette::Window, QColor(30, 30, 30));
        QApplication::setPalette(darker);
        QCOMPARE(changed.count(), 1);

        // The override wins over the palette and flips the answer at once.
        ColorScheme::setOverride(ColorScheme::Override::Light);
        QVERIFY(!isDarkMode());
        QCOMPARE(changed.count(), 2);
        ColorScheme::setOverride(ColorScheme::Override::Follow);
        QCOMPARE(changed.count(), 3);

        QApplication::setPalette(m_lightPalette);
        QVERIFY(!isDarkMode());
        QCOMPARE(changed.count(), 4);
    }

    void darkPaletteTable_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("group");
        QTest::addColumn<QColor>("color");
        // Rows using this read the Active group. The disabled rows name their own group, where
        // text is gray (127) instead of white.
        const int all = QPalette::Active;
        QTest::newRow("window") << int(QPalette::Window) << all << QColor(50, 50, 50);
        QTest::newRow("window text") << int(QPalette::WindowText) << all << QColor(Qt::white);
        QTest::newRow("window text disabled")
            << int(QPalette::WindowText) << int(QPalette::Disabled) << QColor(127, 127, 127);
        QTest::newRow("base") << int(QPalette::Base) << int(QPalette::Inactive) << QColor(20, 20, 20);
        QTest::newRow("tool tip base is base") << int(QPalette::ToolTipBase) << all << QColor(20, 20, 20);
        QTest::newRow("tool tip text") << int(QPalette::ToolTipText) << all << QColor(200, 200, 200);
        QTest::newRow("light") << int(QPalette::Light) << all << QColor(34, 34, 34);
        QTest::newRow("button") << int(QPalette::Button) << all << QColor(64, 64, 64);
        QTest::newRow("shadow") << int(QPalette::Shadow) << all << QColor(200, 200, 200);
        QTest::newRow("link") << int(QPalette::Link) << all << QColor(42, 130, 218);
        QTest::newRow("text disabled") << int(QPalette::Text) << int(QPalette::Disabled) << QColor(127, 127, 127);
        QTest::newRow("button text") << int(QPalette::ButtonText) << all << QColor(Qt::white);
    }

    void darkPaletteTable()
    {
        QFETCH(int, role);
        QFETCH(int, group);
        QFETCH(QColor, color);
        // The table stores plain ints, which are cast back to the palette enums here.
        QCOMPARE(darkPalette().color(QPalette::ColorGroup(group), QPalette::ColorRole(role)), color);
    }

    // The dark palette picks black or white for highlighted text from the highlight of the current
    // application palette, so each case sets that palette first and only then builds a dark one.
    void highlightedTextReadsOnTheHighlight()
    {
        QPalette palette = m_lightPalette;
        palette.setColor(QPalette::Highlight, QColor(255, 255, 0)); // luminance 0.93
        QApplication::setPalette(palette);
        QCOMPARE(darkPalette().color(QPalette::HighlightedText), QColor(Qt::black));
        // Navy is dark, with a luminance of about 0.02, so white text is expected.
        palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
        QApplication::setPalette(palette);
        QCOMPARE(darkPalette().color(QPalette::HighlightedText), QColor(Qt::white));
        QApplication::setPalette(m_lightPalette);
    }

    void installOnce()
    {
        // Starts at zero so that the check after the install sees exactly the one run made by the
        // call itself.
        m_applicationSheets = 0;
        // The generator captures this and no local variable, since the theme layer keeps it and
        // runs it again at a later scheme switch.
        installApplicationPalette(qApp, [this] {
            // The application sheet is cleared before it is set again.
            m_sheetsBeforeApplicationSheet << qApp->styleSheet();
            ++m_applicationSheets;
            return applicationStyleSheet();
        });
        QCOMPARE(m_applicationSheets, 1);
        QCOMPARE(qApp->styleSheet(), applicationStyleSheet());
        QVERIFY(!themeIsDark());
        // Light tool tips use the text-field background.
        QCOMPARE(QApplication::palette().color(QPalette::ToolTipBase), QApplication::palette().color(QPalette::Base));
        // darker(150) divides the colour's value by 1.5 and darker(102) by 1.02: a window gray of
        // 240 would give a border of 160 and a hover gray of about 235.
        QCOMPARE(themeBorderColor(), themeWindowColor().darker(150).name());
        QCOMPARE(themePanelHoverColor(), themeWindowColor().darker(102).name());

        // A second call is ignored as a whole: the new generator is not installed, and the first
        // one does not run again.
        installApplicationPalette(qApp, [] { return QStringLiteral("QWidget { }"); });
        QCOMPARE(m_applicationSheets, 1);
        QCOMPARE(qApp->styleSheet(), applicationStyleSheet());
    }

    // The rule looks at the text and not at its meaning: a selector such as #first is registered
    // like the colour #f2dede, while #FFAA00, rgba() and palette() are not. A sheet that is not
    // registered stays as it is on a switch, unless force was set.
    void registrationRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("registered");
        QTest::newRow("hex colour") << QStringLiteral("QLabel { color: #f2dede; }") << false << true;
        QTest::newRow("object name selector") << QStringLiteral("QPushButton#first { border: 0 }") << false << true;
        QTest::newRow("capital hex only") << QStringLiteral("QLabel { color: #FFAA00; }") << false << false;
        QTest::newRow("rgba") << QStringLiteral("QLabel { color: rgba(0, 0, 0, 0.1); }") << false << false;
        QTest::newRow("palette") << QStringLiteral("QLabel { color: palette(dark); }") << false << false;
        QTest::newRow("palette forced") << QStringLiteral("QLabel { color: palette(dark); }") << true << true;
    }

    void registrationRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, force);
        QFETCH(bool, registered);
        // Counted relative to the start, as the number of registrations is shared by the whole
        // process.
        const int before = themeAwareWidgetCount();
        {
            QWidget widget;
            setThemeAwareStyleSheet(
                &widget, [text] { return text; }, force);
            // The sheet is applied at once, whether or not the widget is registered.
            QCOMPARE(widget.styleSheet(), text);
            QCOMPARE(themeAwareWidgetCount(), before + (registered ? 1 : 0));
        }
        // A destroyed widget takes its registration along.
        QCOMPARE(themeAwareWidgetCount(), before);
    }

    // A generator whose result is a builder expression would read its parts after they are
    // gone (only an optimised build showed it, by crashing): such generators do not compile.
    void generatorsReturnStrings()
    {
        const QString colour = QStringLiteral("#123456");
        // Without an explicit return type the + chain yields a string builder type and not a
        // QString. This holds only where QT_USE_STRINGBUILDER is in force.
        const auto builder = [colour] { return QStringLiteral("QWidget { color: ") + colour + QStringLiteral(" }"); };
        // The explicit return type turns the chain into a QString while its parts are still alive.
        const auto text = [colour]() -> QString { return QStringLiteral("QWidget { color: ") + colour + u'}'; };
        // Proves the premise first: if the sum were already a QString, there would be nothing for
        // StyleSheetGenerator to reject.
        static_assert(!std::is_same_v<decltype(builder()), QString>);
        static_assert(!std::is_constructible_v<StyleSheetGenerator, decltype(builder)>);
        static_assert(std::is_constructible_v<StyleSheetGenerator, decltype(text)>);
        // Plain functions must stay accepted, since sheet functions such as toolBarStyleSheet are
        // passed directly.
        static_assert(std::is_constructible_v<StyleSheetGenerator, QString (*)()>);
        QWidget widget;
        setThemeAwareStyleSheet(&widget, text);
        QCOMPARE(widget.styleSheet(), QStringLiteral("QWidget { color: #123456}"));
        clearThemeAwareStyleSheet(&widget);
    }

    void registeringTwiceKeepsOneEntry()
    {
        const int before = themeAwareWidgetCount();
        QWidget widget;
        setThemeAwareStyleSheet(&widget, [] { return QStringLiteral("QWidget { color: #111111 }"); });
        // The second call replaces the first generator and sets its text at once; the count goes
        // up by one for both calls together.
        setThemeAwareStyleSheet(&widget, [] { return QStringLiteral("QWidget { color: #222222 }"); });
        QCOMPARE(themeAwareWidgetCount(), before + 1);
        QCOMPARE(widget.styleSheet(), QStringLiteral("QWidget { color: #222222 }"));
        // Clearing drops the entry and also empties the widget's sheet.
        clearThemeAwareStyleSheet(&widget);
        QCOMPARE(themeAwareWidgetCount(), before);
        QVERIFY(widget.styleSheet().isEmpty());
    }

    // Four registrations cover a live widget with a colour, one without a literal colour, one
    // whose sheet is overwritten by hand and one that is destroyed before the switch. The scheme
    // goes from light to dark by the override and back to light by the palette.
    void switchRegeneratesLiveWidgets()
    {
        QStatusBar statusBar;
        QToolBar toolBar;
        QWidget replaced;
        // On the heap, so that it can be destroyed before the switch while its run counter lives
        // on.
        auto* gone = new QWidget;
        int statusRuns = 0;
        int goneRuns = 0;
        setThemeAwareStyleSheet(&statusBar, [&statusRuns] {
            ++statusRuns;
            return statusBarStyleSheet();
        });
        setThemeAwareStyleSheet(&toolBar, toolBarStyleSheet);
        setThemeAwareStyleSheet(&replaced, splitterStyleSheet);
        setThemeAwareStyleSheet(gone, [&goneRuns] {
            ++goneRuns;
            return splitterStyleSheet();
        });
        const QString lightStatusSheet = statusBar.styleSheet();
        const QString lightToolBarSheet = toolBar.styleSheet();
        replaced.setStyleSheet(QStringLiteral("QWidget { }"));
        delete gone;
        const int sheets = m_applicationSheets;
        // Registering has already run the generators once. The counters restart so that only runs
        // caused by a switch are counted.
        statusRuns = 0;
        goneRuns = 0;

        // A palette change within the light scheme regenerates nothing.
        QPalette lightAgain = m_lightPalette;
        // The window colour differs from the starting palette but is still light, so the palette
        // changes and the scheme does not.
        lightAgain.setColor(QPalette::Window, QColor(250, 250, 250));
        QApplication::setPalette(lightAgain);
        QCOMPARE(statusRuns, 0);
        QCOMPARE(m_applicationSheets, sheets);

        // A forced switch through the override.
        m_sheetsBeforeApplicationSheet.clear();
        ColorScheme::setOverride(ColorScheme::Override::Dark);
        QVERIFY(themeIsDark());
        QCOMPARE(statusRuns, 1);
        QCOMPARE(goneRuns, 0);
        QCOMPARE(m_applicationSheets, sheets + 1);
        QCOMPARE(m_sheetsBeforeApplicationSheet, QStringList{QString()});
        // A factor below 100 makes QColor::darker lighten: a gray of 50 divided by 0.7 gives about
        // 71, so the dark panel is brighter than the window.
        QCOMPARE(themePanelColor(), themeWindowColor().darker(70).name());
        QVERIFY(statusBar.styleSheet() != lightStatusSheet);
        QVERIFY(statusBar.styleSheet().contains(themePanelColor()));
        // The tool bar's sheet holds no literal colour: it keeps the light look.
        QCOMPARE(toolBar.styleSheet(), lightToolBarSheet);
        QVERIFY(toolBar.styleSheet().contains(QStringLiteral("rgba(0, 0, 0, 0.04)")));
        // A plain setStyleSheet does not end a registration.
        QCOMPARE(replaced.styleSheet(), splitterStyleSheet());

        // Back through a palette-change event: first a dark palette (no switch), then the
        // override follows the palette again (still dark), then a light palette arrives.
        QApplication::setPalette(darkPalette());
        ColorScheme::setOverride(ColorScheme::Override::Follow);
        QVERIFY(themeIsDark());
        QCOMPARE(statusRuns, 1);
        // The second regeneration: the switch to dark was one run, the return to light is the
        // next, and it must give back the very text of the start.
        QApplication::setPalette(m_lightPalette);
        QVERIFY(!themeIsDark());
        QCOMPARE(statusRuns, 2);
        QCOMPARE(statusBar.styleSheet(), lightStatusSheet);
    }

    // These sheets name palette roles or no colour at all, so one expected text holds for both
    // schemes. QTest turns the char literals into the QString that the column asks for.
    void constantSnippets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("combo popup") << comboPopupStyleSheet()
                                     << "QComboBox QAbstractItemView { background: palette(button); border: 1px solid "
                                        "palette(dark); }QToolTip { padding: 4px; }";
        QTest::newRow("borderless") << borderlessScrollAreaStyleSheet() << "QAbstractScrollArea { border: none }";
        QTest::newRow("framed") << framedScrollAreaStyleSheet()
                                << "QAbstractScrollArea { border: 1px solid palette(dark); }";
        QTest::newRow("framed text") << framedTextEditStyleSheet() << "QTextEdit { border: 1px solid palette(dark); }";
        QTest::newRow("flat hover") << flatHoverButtonStyleSheet()
                                    << "QPushButton:hover, QToolButton:hover { background:palette(light) }"
                                       "QPushButton, QToolButton { border: 0; padding: 0 }"
                                       "QPushButton:pressed, QToolButton:pressed { background:palette(dark) }"
                                       "QPushButton:checked, QToolButton:checked { background:palette(dark) }";
    }

    void constantSnippets()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void schemeSnippets_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void schemeSnippets()
    {
        QFETCH(bool, dark);
        // Forces the scheme, so a row does not depend on the palette that is set.
        ColorScheme::setOverride(dark ? ColorScheme::Override::Dark : ColorScheme::Override::Light);
        QCOMPARE(themeIsDark(), dark);
        // The index is the level given to helpBoxStyleSheet below; index 2 is also the background
        // of an invalid line edit.
        const QStringList severities =
            dark ? QStringList{"#3d7999", "#615200", "#993d3d"} : QStringList{"#daedf6", "#fcf8e4", "#f2dede"};
        QCOMPARE(severityColors(), severities);
        QCOMPARE(linkColor(), dark ? QStringLiteral("#98c3ff") : QStringLiteral("#094fd1"));
        QCOMPARE(invalidLineEditStyleSheet(), QStringLiteral("QLineEdit { background-color: %1; }").arg(severities[2]));
        QCOMPARE(helpBoxStyleSheet(1),
                 QStringLiteral("GHelpBox { background: %1; border-top: 1px solid %2 }")
                     .arg(severities[1], themeBorderColor()));
        // Out-of-range levels are clamped instead of reading past the list.
        QVERIFY(helpBoxStyleSheet(-1).contains(severities[0]));
        // With three colours, -1 ends at index 0 and 7 at index 2.
        QVERIFY(helpBoxStyleSheet(7).contains(severities[2]));
        QCOMPARE(splitterStyleSheet(),
                 QStringLiteral("QSplitter { width: 2px; height: 2px }QSplitter::handle { "
                                "background: %1; }")
                     .arg(themeBorderColor()));
        QCOMPARE(statusBarStyleSheet(),
                 QStringLiteral("QStatusBar::item { border: 0px }QStatusBar { border-top: 1px "
                                "solid %1; background: %2; }")
                     .arg(themeBorderColor(), themePanelColor()));
        const QString toolBar = toolBarStyleSheet();
        // The sheet is checked in three places and not as a whole: the fixed start, the end and
        // the pressed rule. In the last two the overlay is white in the dark scheme and black in
        // the light one.
        QVERIFY(toolBar.startsWith(QStringLiteral("QToolBar { border-bottom: none; }QToolButton { padding: 0px 2px 0px "
                                                  "2px; margin: 0px 0px 1px 0px; border: 1px solid transparent; "
                                                  "border-radius: 4px; }QToolButton:hover { background-color: ")));
        QVERIFY(toolBar.endsWith(dark ? QStringLiteral("border-color: rgba(255, 255, 255, 0.16); }")
                                      : QStringLiteral("border-color: rgba(0, 0, 0, 0.13); }")));
        QVERIFY(toolBar.contains(
            dark ? QStringLiteral("QToolButton:pressed { background-color: rgba(255, 255, 255, 0.11); }")
                 : QStringLiteral("QToolButton:pressed { background-color: rgba(0, 0, 0, 0.07); }")));

        // The border and separator colours compared here are read after the override was set, so
        // they belong to the scheme under test.
        const QString app = applicationStyleSheet();
        QVERIFY(app.startsWith(QStringLiteral("QToolTip { color:palette(tooltip-text); background-color: "
                                              "palette(tooltip-base); border: 1px solid %1; }")
                                   .arg(themeBorderColor())));
        QVERIFY(app.contains(QStringLiteral("QMenu::separator { height: 0px; border-bottom: 1px solid %1; margin: 2px "
                                            "3px 2px 3px; }")
                                 .arg(themeSeparatorColor())));
        QVERIFY(app.endsWith(
            QStringLiteral("QWidget[border-top=true] { border-top: 1px solid %1; }").arg(themeBorderColor())));
        // Hands the scheme back to the palette, which the earlier functions left light.
        ColorScheme::setOverride(ColorScheme::Override::Follow);
    }
};

QTEST_MAIN(tst_Theme)
#include "tst_theme.moc"
