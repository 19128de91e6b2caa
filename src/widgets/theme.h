#pragma once

// The kit's theme layer: the application palette, the application-wide style sheet, the
// colour names derived from the window colour, and style sheets that are generated again
// when the desktop switches between dark and light (see widgets/colorscheme.h for how the
// scheme is decided). The named style texts live in widgets/stylesheets.h. GUI thread only.

#include <QColor>
#include <QPalette>
#include <QString>

#include <functional>
#include <type_traits>

class QApplication;
class QWidget;

/// Makes a style sheet for the current theme. Takes only callables that return a QString
/// itself: a lambda whose deduced result is a string-builder expression (`a + b.arg(c)`)
/// would hand out references to its own temporaries, gone once it returns, and the sheet
/// would be read from freed memory.
class StyleSheetGenerator : public std::function<QString()>
{
public:
    StyleSheetGenerator() = default;
    /// A lambda that does not convert here wants `-> QString`.
    template<
        typename F,
        typename = std::enable_if_t<
            !std::is_same_v<std::decay_t<F>,
                            StyleSheetGenerator> && std::is_same_v<std::invoke_result_t<std::decay_t<F>&>, QString>>>
    StyleSheetGenerator(F&& generator)
        : std::function<QString()>(std::forward<F>(generator))
    {
    }
};

/// Once per process: installs the palette (the dark one when the scheme is dark), the colour
/// names and the application style sheet from `generator`, and starts following scheme
/// switches. A second call does nothing.
void installApplicationPalette(QApplication* application, StyleSheetGenerator generator);

/// The palette installed when the process starts in the dark scheme.
QPalette darkPalette();

/// Recomputes the dark flag, the window colour and the four colour names.
void refreshThemeColors();

/// Sets the widget's style sheet from `generator` and, when the text holds a literal colour
/// ("#" and a lowercase hexadecimal digit) or `force` is set, generates it again after every
/// switch between dark and light. The registration ends with the widget or with
/// `clearThemeAwareStyleSheet`; a plain setStyleSheet does not end it.
void setThemeAwareStyleSheet(QWidget* widget, StyleSheetGenerator generator, bool force = false);
/// Clears the widget's style sheet and drops its registration.
void clearThemeAwareStyleSheet(QWidget* widget);
/// After a switch between dark and light: new colour names, application style sheet and
/// registered style sheets. Within one scheme it does nothing. Connected by
/// `installApplicationPalette`.
void reapplyThemeAwareStyleSheets();

/// How many widgets hold a theme-aware registration.
int themeAwareWidgetCount();

/// The state found at the last refresh (empty names before the first one).
bool themeIsDark();
QColor themeWindowColor();
/// Background of a hovered section title (the weakest contrast to the window).
const QString& themePanelHoverColor();
/// Status bar, section titles, framed panels.
const QString& themePanelColor();
/// Menu separators, thin label borders.
const QString& themeSeparatorColor();
/// Borders, splitter handles (the strongest contrast).
const QString& themeBorderColor();
