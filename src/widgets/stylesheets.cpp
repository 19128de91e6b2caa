/*
 * Builds style-sheet texts from fixed rule strings. Some sheets name only palette roles, which Qt
 * resolves itself; others embed colours picked by themeIsDark or names held in the theme state, so
 * refreshThemeColors has to run before those are built. A literal "#" colour in the text is what
 * makes setThemeAwareStyleSheet generate a sheet again after a switch. helpBoxStyleSheet takes its
 * background from severityColors, and the flat hover sheet extends the plain flat one.
 */
#include "widgets/stylesheets.h"

#include "widgets/theme.h"

QString comboPopupStyleSheet()
{
    return QStringLiteral(
        "QComboBox QAbstractItemView { background: palette(button); border: 1px solid palette(dark); }"
        "QToolTip { padding: 4px; }");
}

QString borderlessScrollAreaStyleSheet()
{
    return QStringLiteral("QAbstractScrollArea { border: none }");
}

QString framedScrollAreaStyleSheet()
{
    return QStringLiteral("QAbstractScrollArea { border: 1px solid palette(dark); }");
}

QString framedTextEditStyleSheet()
{
    return QStringLiteral("QTextEdit { border: 1px solid palette(dark); }");
}

QString flatButtonStyleSheet()
{
    return QStringLiteral("QPushButton, QToolButton { border: 0; padding: 0 }"
                          "QPushButton:pressed, QToolButton:pressed { background:palette(dark) }"
                          "QPushButton:checked, QToolButton:checked { background:palette(dark) }");
}

QString flatHoverButtonStyleSheet()
{
    // The selectors weigh the same, so the later rule wins: swapping the two parts would let hover
    // hide the pressed background.
    return QStringLiteral("QPushButton:hover, QToolButton:hover { background:palette(light) }")
        + flatButtonStyleSheet();
}

QString invalidLineEditStyleSheet()
{
    return themeIsDark() ? QStringLiteral("QLineEdit { background-color: #993d3d; }")
                         : QStringLiteral("QLineEdit { background-color: #f2dede; }");
}

QString splitterStyleSheet()
{
    // The colour name already carries its "#", as QColor::name writes it, so the rule adds none.
    return QStringLiteral("QSplitter { width: 2px; height: 2px }QSplitter::handle { background: %1; }")
        .arg(themeBorderColor());
}

QString statusBarStyleSheet()
{
    return QStringLiteral("QStatusBar::item { border: 0px }QStatusBar { border-top: 1px solid %1; background: %2; }")
        .arg(themeBorderColor(), themePanelColor());
}

QString toolBarStyleSheet()
{
    // The rgba() texts hold no "#", so setThemeAwareStyleSheet registers this sheet only when
    // forced. The marker %2 stands in two rules and arg fills both, which gives pressed and
    // checked one background.
    const bool dark = themeIsDark();
    return QStringLiteral("QToolBar { border-bottom: none; }"
                          "QToolButton { padding: 0px 2px 0px 2px; margin: 0px 0px 1px 0px; "
                          "border: 1px solid transparent; border-radius: 4px; }"
                          "QToolButton:hover { background-color: %1; }"
                          "QToolButton:pressed { background-color: %2; }"
                          "QToolButton:checked { background-color: %2; border-color: %3; }")
        .arg(dark ? QStringLiteral("rgba(255, 255, 255, 0.06)") : QStringLiteral("rgba(0, 0, 0, 0.04)"),
             dark ? QStringLiteral("rgba(255, 255, 255, 0.11)") : QStringLiteral("rgba(0, 0, 0, 0.07)"),
             dark ? QStringLiteral("rgba(255, 255, 255, 0.16)") : QStringLiteral("rgba(0, 0, 0, 0.13)"));
}

QString applicationStyleSheet()
{
    // Markers are filled by number, not by position: %2, the border colour, appears before %1, the
    // separator colour.
    return QStringLiteral(
               "QToolTip { color:palette(tooltip-text); background-color: palette(tooltip-base); border: 1px solid %2; "
               "}"
               "QMenu { background-color: palette(window); border: 1px solid palette(dark); padding: 3px 0px 3px 0px; }"
               "QMenu::item { margin: 0px 3px 0px 3px; padding: 4px 12px 4px 14px; border: none; }"
               "QMenu::item:selected { background-color: palette(highlight); color: palette(highlighted-text) }"
               "QMenu::icon { padding: 8px; }"
               "QMenu::separator { height: 0px; border-bottom: 1px solid %1; margin: 2px 3px 2px 3px; }"
               "QWidget[border-top=true] { border-top: 1px solid %2; }")
        .arg(themeSeparatorColor(), themeBorderColor());
}

QString linkColor()
{
    return themeIsDark() ? QStringLiteral("#98c3ff") : QStringLiteral("#094fd1");
}

QStringList severityColors()
{
    // The position in the list is the severity that helpBoxStyleSheet uses as index, so both lists
    // need the same order and length.
    if (themeIsDark())
        return {QStringLiteral("#3d7999"), QStringLiteral("#615200"), QStringLiteral("#993d3d")};
    return {QStringLiteral("#daedf6"), QStringLiteral("#fcf8e4"), QStringLiteral("#f2dede")};
}

QString helpBoxStyleSheet(int level)
{
    // With three colours the upper bound is 2: level 5 reads index 2 and level -1 reads index 0,
    // so at() stays inside the list.
    const QStringList colors = severityColors();
    return QStringLiteral("GHelpBox { background: %1; border-top: 1px solid %2 }")
        .arg(colors.at(qBound(0, level, int(colors.size()) - 1)), themeBorderColor());
}
