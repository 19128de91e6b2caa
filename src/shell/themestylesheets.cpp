/*
 * Builds style sheet texts from templates, looking the theme colours up at each call and putting
 * them in for %1, %2 and %3. The generators take no arguments, so a pointer to one can be
 * registered and called again after a theme change, while a stored result would keep the old
 * colours. Colours written as palette(...) are left to Qt, which takes them from the widget's
 * palette. Frames and notes share a helper each, and their public functions differ only in the
 * background they pass.
 */
#include "shell/themestylesheets.h"

#include "shell/themecolors.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QApplication>

// The kit's names for the theme colours: the line colour (borders, hints) is its border
// colour, the third shade its separator colour.
namespace {

const QString& lineColor()
{
    return themeBorderColor();
}

const QString& shadeColor()
{
    return themeSeparatorColor();
}

// The dot in .QFrame matches objects whose class is exactly QFrame. Without it the rule would
// reach subclasses too, among them QLabel, and the labels inside a group would get a background
// and round corners of their own.
QString groupFrame(const QString& background)
{
    return QStringLiteral(
               ".QFrame, .LanguageSelectionWidget, .PackageConfigWidget { background: %1; border-radius: 6px }")
        .arg(background);
}

QString note(const QString& background)
{
    return QStringLiteral("QLabel { font-size: 10px; background-color: %1; padding: 5px; border: 1px solid %2; }")
        .arg(background, lineColor());
}

} // namespace

void installPalette(QApplication* application)
{
    // The generator is passed by address, not its result, so that the sheet can be built anew with
    // other colours.
    installApplicationPalette(application, &applicationStyleSheet);
}

QString clearButtonStyleSheet()
{
    return QStringLiteral("QToolButton { border: none solid palette(shadow);  border-radius: 6px }"
                          "QToolButton:pressed { background:palette(mid) }"
                          "QToolButton:checked { background:palette(dark) }");
}

QString panelTitleLabelStyleSheet()
{
    return QStringLiteral("QLabel { padding:4px }");
}

QString statusBarButtonStyleSheet()
{
    return QStringLiteral("QPushButton { border: 0; padding: 0 }QPushButton:pressed { background:palette(dark) }");
}

QString headerViewStyleSheet()
{
    return QStringLiteral("QHeaderView { background-color:palette(light); color:palette(text); border: 0; "
                          "border-bottom: 1px solid palette(dark); min-height: 24px }");
}

QString smallLinkButtonStyleSheet()
{
    return QStringLiteral("QPushButton { border: 0; padding: 0; font-size: 10px }"
                          "QPushButton:hover { text-decoration:underline }"
                          "QPushButton:pressed { background:palette(dark) }");
}

QString suggestionButtonStyleSheet()
{
    return QStringLiteral("QPushButton { border: 0; padding: 2px }"
                          "QPushButton:hover { background:palette(midlight) }"
                          "QPushButton:pressed { background:palette(dark) }"
                          "QTextEdit { border: 0; background:transparent }");
}

QString errorComboBoxStyleSheet()
{
    return QStringLiteral("QComboBox { color: #ff0000 }");
}

QString boldLabelStyleSheet()
{
    return QStringLiteral("QLabel { font-weight: bold; }");
}

QString plainButtonStyleSheet()
{
    return QStringLiteral("QPushButton { border:0px; margin: 0px; }");
}

QString translationEditorContentStyleSheet()
{
    // The ID selector limits the background to the widget named translationEditorContent.
    return QStringLiteral("#translationEditorContent { background-color: %1; }").arg(QStringLiteral("palette(window)"));
}

QString viewModeButtonStyleSheet()
{
    // The border rule comes after the flat sheet because, of rules that match equally closely, the
    // later one wins. arg() binds to the second literal alone, so nothing in the flat sheet is
    // taken for a marker.
    return flatButtonStyleSheet()
        + QStringLiteral(
              "QPushButton { border-left: 1px solid %1; border-right: 1px solid %1; border-top:0; border-bottom:0 }")
              .arg(lineColor());
}

QString editorTitleButtonsStyleSheet()
{
    // Each button draws the line at its left. The ID rule outranks the general one, so the button
    // named first has no line and a row shows lines only between its buttons. The line colour
    // doubles as the text colour until a button is checked.
    return QStringLiteral("QPushButton { text-align:left; color:%1; border: 0; margin:0px; padding: 1px 4px 1px 5px; "
                          "border-left: 1px solid %1 }"
                          "QPushButton#first { border: 0 }"
                          "QPushButton:checked { color: palette(text) }"
                          "QPushButton:hover { background:palette(light) }")
        .arg(lineColor());
}

QString serviceButtonsStyleSheet()
{
    return QStringLiteral("QPushButton { text-align:left; border: 0; margin:0px; padding: 1px 4px 1px 5px; "
                          "border-left: 1px solid %1 }"
                          "QPushButton#first { border: 0 }"
                          "QPushButton:checked { text-decoration:underline }"
                          "QPushButton:hover { background:palette(light) }")
        .arg(lineColor());
}

QString separatorLineStyleSheet()
{
    // With no selector the declarations apply to the widget the sheet is set on and its children.
    // The shorthand must come first: it sets all four sides, and the three after it take away all
    // but the bottom.
    return QStringLiteral("border: 1 solid %1; border-left: 0; border-right: 0; border-top: 0").arg(lineColor());
}

QString framedLabelStyleSheet()
{
    return QStringLiteral("QLabel,ElidedLabel { border: 1px solid %1; padding: 1px }").arg(shadeColor());
}

QString quickFilterStyleSheet()
{
    return QStringLiteral("QuickFilterWidget,QuickSearchWidget { border: 0; border-bottom: 1px solid %1 }"
                          "QLineEdit { border: 1px solid %1; border-radius: 10px; padding-left: 6px }")
        .arg(lineColor());
}

QString groupFrameStyleSheet()
{
    return groupFrame(themePanelColor());
}

QString groupFrameDragStyleSheet()
{
    return groupFrame(ThemeColors::warningBackground());
}

QString dropAreaStyleSheet()
{
    return QStringLiteral(".QFrame { border: 2px dashed %1; border-radius: 6px }").arg(lineColor());
}

QString dropAreaDragStyleSheet()
{
    // Same border width and radius as in dropAreaStyleSheet, so the content does not move when one
    // sheet replaces the other.
    return QStringLiteral(".QFrame { border: 2px dashed %1; border-radius: 6px; background: %2 }")
        .arg(lineColor(), ThemeColors::warningBackground());
}

QString hintTextStyleSheet()
{
    return QStringLiteral("QWidget { color: %1; }").arg(lineColor());
}

QString highlightedSettingStyleSheet()
{
    return QStringLiteral("QLabel { background-color: %1 }QLineEdit { background-color: %1 }")
        .arg(ThemeColors::highlightBackground());
}

QString pluralPillStyleSheet()
{
    return QStringLiteral("QLabel { background-color: %1; border-radius: 10px; padding: 2px 8px; }")
        .arg(ThemeColors::pill());
}

QString titleBarStyleSheet()
{
    return QStringLiteral("QWidget#title { border-width: 0px 0px 1px 0px; border-color: %1; border-style: solid; "
                          "background-color: %2 }")
        .arg(lineColor(), themePanelColor());
}

QString titleLabelStyleSheet()
{
    // A QLabel is also a QWidget, so a label named title takes the padding from the first rule and
    // the line and background from the second.
    return QStringLiteral("QLabel { padding:4px }") + titleBarStyleSheet();
}

QString wizardPageStyleSheet()
{
    // The type variants are dynamic properties. Qt does not evaluate the sheet again when one
    // changes, so it has to be set before the sheet is applied, or the widget polished again. A
    // rule with an attribute outranks the plain QAbstractButton one, so noBorder wins over the 1px
    // border.
    return QStringLiteral("#wizardpage { background-color: palette(base); }"
                          "QLabel { font-size: 14px; color: %1; }"
                          "QLabel[type='title'] { font-size: 20px; font-weight: bold }"
                          "QAbstractButton { border: 1px solid %1; color: %1; border-radius: 6px; font-size:14px; "
                          "margin:0; padding:5px }"
                          "QAbstractButton[type='frameworkButton'] { padding:10px; }"
                          "QAbstractButton[type='noBorder'] { border:0; margin:0px; padding:3px; }"
                          "QAbstractButton:hover { background-color: %2; }"
                          "QAbstractButton:checked { background-color: %2; }"
                          "QLineEdit { color: %1; font-size:14px; margin:0; padding:5px }")
        .arg(ThemeColors::wizardText(), ThemeColors::wizardHover());
}

QString smallStatusTextStyleSheet()
{
    return QStringLiteral("QWidget { font-size:10px; color: %1; }QWidget[mode='error'] { color: %2; }")
        .arg(lineColor(), ThemeColors::errorText());
}

QString translationTextEditStyleSheet()
{
    // The focused attribute is a property that code must set, not Qt's :focus state. The last two
    // rules rank equally, so their order decides: an edit that is both focused and read-only gets
    // the window background.
    return QStringLiteral("QTextEdit { border: 1px solid %1; background-color: palette(base); } "
                          "QTextEdit[focused=\"true\"] { background-color: %2; } "
                          "QTextEdit:read-only { background-color: %3; }")
        .arg(lineColor(), ThemeColors::highlightBackground(), QStringLiteral("palette(window)"));
}

QString commentTextEditStyleSheet()
{
    return QStringLiteral("QTextEdit { border: none; background-color: %1; } "
                          "QTextEdit[focused=\"true\"] { border: 1px solid %2; background-color: %3; } ")
        .arg(QStringLiteral("palette(window)"), lineColor(), ThemeColors::highlightBackground());
}

QString warningNoteStyleSheet()
{
    return note(ThemeColors::warningBackground());
}

QString errorNoteStyleSheet()
{
    return note(ThemeColors::errorBackground());
}
