/*
 * Checks every style sheet generator listed here against a literal copy of its text, in the light
 * and in the dark scheme, and then checks that widgets follow a switch of scheme. The scheme
 * override is state of the whole process: a test sets it first, and the expected colours are then
 * worked out from the palette that is in force at that moment. The expected sheets are built anew
 * for each comparison, so none carries colours over from another scheme. Each test starts and ends
 * in the light scheme.
 */
#include "shell/themecolors.h"
#include "shell/themestylesheets.h"
#include "widgets/colorscheme.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

using Generator = QString (*)();

// The expected sheets, with the colours of the scheme in force filled in.
struct Colors
{
    // Colour names as "#rrggbb", ready to be put into a sheet. The first three are derived from
    // the window colour; the others are fixed pairs, one value for each scheme.
    QString line, panel, shade, warning, error, highlight, pill, errorText, wizardText, wizardHover;
};

// The flag picks factors and literals but does not switch anything. The palette is read at the
// time of the call, so the matching scheme must already be in force, or the first three colours
// come out wrong.
Colors expectedColors(bool dark)
{
    const QColor window = QApplication::palette().color(QPalette::Window);
    Colors c;
    // QColor::darker() divides the brightness by factor/100, so a factor below 100 brightens. A
    // light window of #f0f0f0 (240) gives 240 / 1.5 = 160, #a0a0a0; a dark one of #202020 (32)
    // gives 32 / 0.4 = 80, #505050. Lines thus stand out against the window in both schemes.
    c.line = window.darker(dark ? 40 : 150).name();
    c.panel = window.darker(dark ? 70 : 105).name();
    c.shade = window.darker(dark ? 50 : 115).name();
    // From here on the values do not depend on the palette.
    c.warning = QString::fromLatin1(dark ? "#615200" : "#fcf8e4");
    c.error = QString::fromLatin1(dark ? "#993d3d" : "#f2dede");
    c.highlight = QString::fromLatin1(dark ? "#404020" : "#ffffe0");
    c.pill = QString::fromLatin1(dark ? "#598056" : "#cce2ca");
    c.errorText = QString::fromLatin1(dark ? "#d03030" : "#f00000");
    c.wizardText = QString::fromLatin1(dark ? "#beb2df" : "#5333b5");
    c.wizardHover = QString::fromLatin1(dark ? "#45386a" : "#dfd9ff");
    return c;
}

// Pairs each generator with the text it must return. The generators are stored as pointers and not
// called here, so building the list says nothing about them yet. A row's place in the list is the
// number shown when it fails.
QList<QPair<Generator, QString>> expectedSheets(const Colors& c)
{
    // Used by two rows: alone for the title bar, and after a padding rule for the title label.
    const QString titleBar = QStringLiteral("QWidget#title { border-width: 0px 0px 1px 0px; border-color: ") + c.line
        + QStringLiteral("; border-style: solid; background-color: ") + c.panel + QStringLiteral(" }");
    // The line colour is joined in directly, which leaves %1 as the one open place. The warning
    // and the error note therefore differ in their background alone.
    const QString note =
        QStringLiteral("QLabel { font-size: 10px; background-color: %1; padding: 5px; border: 1px solid ") + c.line
        + QStringLiteral("; }");
    // arg() returns a new string and leaves the template as it is, so the same one serves the
    // resting and the drag state.
    const QString groupFrame = QStringLiteral(
        ".QFrame, .LanguageSelectionWidget, .PackageConfigWidget { background: %1; border-radius: 6px }");
    // The texts are compared character by character, so a missing space between two rules or a
    // trailing space counts. The first ten rows take nothing from the colours passed in: they use
    // palette() roles, a fixed colour or none, and read the same in both schemes. Where a sheet
    // needs two colours, one arg() call fills both places, %1 and %2, in a single pass.
    return {
        {&clearButtonStyleSheet,
         QStringLiteral("QToolButton { border: none solid palette(shadow);  border-radius: 6px }QToolButton:pressed { "
                        "background:palette(mid) }QToolButton:checked { background:palette(dark) }")},
        {&panelTitleLabelStyleSheet, QStringLiteral("QLabel { padding:4px }")},
        {&statusBarButtonStyleSheet,
         QStringLiteral("QPushButton { border: 0; padding: 0 }QPushButton:pressed { background:palette(dark) }")},
        {&headerViewStyleSheet,
         QStringLiteral("QHeaderView { background-color:palette(light); color:palette(text); border: 0; border-bottom: "
                        "1px solid palette(dark); min-height: 24px }")},
        {&smallLinkButtonStyleSheet,
         QStringLiteral("QPushButton { border: 0; padding: 0; font-size: 10px }QPushButton:hover { "
                        "text-decoration:underline }QPushButton:pressed { background:palette(dark) }")},
        {&suggestionButtonStyleSheet,
         QStringLiteral(
             "QPushButton { border: 0; padding: 2px }QPushButton:hover { background:palette(midlight) "
             "}QPushButton:pressed { background:palette(dark) }QTextEdit { border: 0; background:transparent }")},
        {&errorComboBoxStyleSheet, QStringLiteral("QComboBox { color: #ff0000 }")},
        {&boldLabelStyleSheet, QStringLiteral("QLabel { font-weight: bold; }")},
        {&plainButtonStyleSheet, QStringLiteral("QPushButton { border:0px; margin: 0px; }")},
        {&translationEditorContentStyleSheet,
         QStringLiteral("#translationEditorContent { background-color: palette(window); }")},
        {&viewModeButtonStyleSheet,
         QStringLiteral(
             "QPushButton, QToolButton { border: 0; padding: 0 }QPushButton:pressed, QToolButton:pressed { "
             "background:palette(dark) }QPushButton:checked, QToolButton:checked { background:palette(dark) "
             "}QPushButton { border-left: 1px solid %1; border-right: 1px solid %1; border-top:0; border-bottom:0 }")
             .arg(c.line)},
        {&editorTitleButtonsStyleSheet,
         QStringLiteral("QPushButton { text-align:left; color:%1; border: 0; margin:0px; padding: 1px 4px 1px 5px; "
                        "border-left: 1px solid %1 }QPushButton#first { border: 0 }QPushButton:checked { color: "
                        "palette(text) }QPushButton:hover { background:palette(light) }")
             .arg(c.line)},
        {&serviceButtonsStyleSheet,
         QStringLiteral("QPushButton { text-align:left; border: 0; margin:0px; padding: 1px 4px 1px 5px; border-left: "
                        "1px solid %1 }QPushButton#first { border: 0 }QPushButton:checked { text-decoration:underline "
                        "}QPushButton:hover { background:palette(light) }")
             .arg(c.line)},
        {&separatorLineStyleSheet,
         QStringLiteral("border: 1 solid %1; border-left: 0; border-right: 0; border-top: 0").arg(c.line)},
        {&framedLabelStyleSheet,
         QStringLiteral("QLabel,ElidedLabel { border: 1px solid %1; padding: 1px }").arg(c.shade)},
        {&quickFilterStyleSheet,
         QStringLiteral("QuickFilterWidget,QuickSearchWidget { border: 0; border-bottom: 1px solid %1 }QLineEdit { "
                        "border: 1px solid %1; border-radius: 10px; padding-left: 6px }")
             .arg(c.line)},
        {&groupFrameStyleSheet, groupFrame.arg(c.panel)},
        {&groupFrameDragStyleSheet, groupFrame.arg(c.warning)},
        {&dropAreaStyleSheet, QStringLiteral(".QFrame { border: 2px dashed %1; border-radius: 6px }").arg(c.line)},
        {&dropAreaDragStyleSheet,
         QStringLiteral(".QFrame { border: 2px dashed %1; border-radius: 6px; background: %2 }")
             .arg(c.line, c.warning)},
        {&hintTextStyleSheet, QStringLiteral("QWidget { color: %1; }").arg(c.line)},
        {&highlightedSettingStyleSheet,
         QStringLiteral("QLabel { background-color: %1 }QLineEdit { background-color: %1 }").arg(c.highlight)},
        {&pluralPillStyleSheet,
         QStringLiteral("QLabel { background-color: %1; border-radius: 10px; padding: 2px 8px; }").arg(c.pill)},
        {&titleBarStyleSheet, titleBar},
        {&titleLabelStyleSheet, QStringLiteral("QLabel { padding:4px }") + titleBar},
        {&wizardPageStyleSheet,
         QStringLiteral(
             "#wizardpage { background-color: palette(base); }QLabel { font-size: 14px; color: %1; "
             "}QLabel[type='title'] { font-size: 20px; font-weight: bold }QAbstractButton { border: 1px solid %1; "
             "color: %1; border-radius: 6px; font-size:14px; margin:0; padding:5px "
             "}QAbstractButton[type='frameworkButton'] { padding:10px; }QAbstractButton[type='noBorder'] { border:0; "
             "margin:0px; padding:3px; }QAbstractButton:hover { background-color: %2; }QAbstractButton:checked { "
             "background-color: %2; }QLineEdit { color: %1; font-size:14px; margin:0; padding:5px }")
             .arg(c.wizardText, c.wizardHover)},
        {&smallStatusTextStyleSheet,
         QStringLiteral("QWidget { font-size:10px; color: %1; }QWidget[mode='error'] { color: %2; }")
             .arg(c.line, c.errorText)},
        {&translationTextEditStyleSheet,
         QStringLiteral(
             "QTextEdit { border: 1px solid %1; background-color: palette(base); } QTextEdit[focused=\"true\"] { "
             "background-color: %2; } QTextEdit:read-only { background-color: palette(window); }")
             .arg(c.line, c.highlight)},
        {&commentTextEditStyleSheet,
         QStringLiteral("QTextEdit { border: none; background-color: palette(window); } QTextEdit[focused=\"true\"] { "
                        "border: 1px solid %1; background-color: %2; } ")
             .arg(c.line, c.highlight)},
        {&warningNoteStyleSheet, note.arg(c.warning)},
        {&errorNoteStyleSheet, note.arg(c.error)},
    };
}

// The caller switches the scheme beforehand; the argument only states which one is expected. A
// failed check returns from this function, not from the test that called it.
void compareAll(bool dark)
{
    // Comes first because the expected colours mix the flag with the live palette: with the two at
    // odds, the sheets below would differ for a reason that has nothing to do with their text.
    QCOMPARE(themeIsDark(), dark);
    const auto sheets = expectedSheets(expectedColors(dark));
    // Stops at the first difference and prints its index, then the actual and the expected text.
    // Counting starts at 0, so "sheet 0" is clearButtonStyleSheet.
    for (int i = 0; i < sheets.size(); ++i)
        QVERIFY2(sheets.at(i).first() == sheets.at(i).second,
                 qPrintable(QStringLiteral("sheet %1:\n%2\n%3").arg(i).arg(sheets.at(i).first(), sheets.at(i).second)));
}

} // namespace

// The slots run in the order they are declared and share one application object, with its palette
// and its style sheet.
class tst_StyleSheets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Pins the scheme before the palette is installed, so the results do not depend on the
        // desktop the tests run on.
        ColorScheme::setOverride(ColorScheme::Override::Light);
        installPalette(qApp);
        // Kept for two uses: being non-empty shows that the first call set a sheet, and it is put
        // back at the end.
        const QString sheet = qApp->styleSheet();
        QVERIFY(!sheet.isEmpty());
        // Once per process: a second call changes nothing.
        qApp->setStyleSheet(QStringLiteral("QLabel {}"));
        // The marker sheet set above would be overwritten if this call installed the sheet again.
        installPalette(qApp);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel {}"));
        // The later tests run with the real application sheet, not the marker.
        qApp->setStyleSheet(sheet);
    }

    // Lifts the pin on the scheme once the last test is done.
    void cleanupTestCase() { ColorScheme::setOverride(ColorScheme::Override::Follow); }

    // Goes light, dark and light again. The third pass would fail if a generator kept a text or
    // colour from the dark one.
    void generatorsInBothSchemes()
    {
        compareAll(false);
        ColorScheme::setOverride(ColorScheme::Override::Dark);
        compareAll(true);
        // Has to run while dark is in force, since the expected line colour is computed from the
        // current palette.
        QCOMPARE(hintColor(), QColor(expectedColors(true).line));
        // The same literal as the pill colour of the dark scheme; the light one is checked after
        // the switch back.
        QCOMPARE(treeHighlightColor(), QColor(QStringLiteral("#598056")));
        ColorScheme::setOverride(ColorScheme::Override::Light);
        compareAll(false);
        QCOMPARE(treeHighlightColor(), QColor(QStringLiteral("#cce2ca")));
    }

    // Sheets with a literal colour follow a switch; fixed ones are set once and left alone.
    void aSwitchRegeneratesColouredSheetsOnly()
    {
        // Labels serve merely as carriers of a sheet's text, so it does not matter that one of
        // them gets a sheet written for combo boxes.
        QLabel titled;
        QLabel bold;
        QLabel combo;
        setThemeAwareStyleSheet(&titled, &titleBarStyleSheet);
        setThemeAwareStyleSheet(&bold, &boldLabelStyleSheet);
        setThemeAwareStyleSheet(&combo, &errorComboBoxStyleSheet);
        const QString lightTitle = titled.styleSheet();
        // A marker shows whether a sheet was set again: it survives if the switch leaves the
        // widget alone and is lost if the sheet is regenerated.
        bold.setStyleSheet(QStringLiteral("marker"));
        combo.setStyleSheet(QStringLiteral("marker"));

        // No event loop runs between this call and the checks, so the widgets must be up to date
        // by the time it returns.
        ColorScheme::setOverride(ColorScheme::Override::Dark);
        QCOMPARE(titled.styleSheet(), titleBarStyleSheet());
        // The comparison above would also pass if the generator gave the same text in both
        // schemes; this rules that out.
        QVERIFY(titled.styleSheet() != lightTitle);
        QVERIFY(titled.styleSheet().contains(expectedColors(true).line));
        QCOMPARE(bold.styleSheet(), QStringLiteral("marker"));
        // This sheet holds a literal #ff0000, so it is regenerated although its text is the same
        // in both schemes. What counts is a literal colour, not a changed text.
        QCOMPARE(combo.styleSheet(), errorComboBoxStyleSheet());

        ColorScheme::setOverride(ColorScheme::Override::Light);
        // Switching back must restore the very same text, and it leaves the light scheme for
        // whatever runs next.
        QCOMPARE(titled.styleSheet(), lightTitle);
    }
};

QTEST_MAIN(tst_StyleSheets)
#include "tst_stylesheets.moc"
