#pragma once

// Free helpers for building dialogs: layout containers, high-resolution pixmaps, help labels,
// label columns, tab order, focus, shortcuts, fonts and size policies. They keep no state.
// `isDarkMode` lives in widgets/colorscheme.h and is included here for convenience.

#include "widgets/colorscheme.h"

#include <QList>
#include <QPixmap>
#include <QString>

class QFont;
class QKeySequence;
class QLabel;
class QLayout;
class QObject;
class QShortcut;
class QWidget;

/// A new child of `parent` holding the given widgets side by side (null ones skipped).
QWidget* createHBoxContainer(QWidget* parent, QWidget* first, QWidget* second = nullptr, QWidget* third = nullptr,
                             int spacing = 0, int margin = 0);
/// The same with the widgets stacked.
QWidget* createVBoxContainer(QWidget* parent, QWidget* first, QWidget* second = nullptr, QWidget* third = nullptr,
                             int spacing = 0, int margin = 0);
/// A new child of `parent` with the widget at its right edge.
QWidget* createRightAlignedContainer(QWidget* parent, QWidget* widget, int margin = 0);
/// A new child of `parent` with the widget at its left edge.
QWidget* createLeftAlignedContainer(QWidget* parent, QWidget* widget, int margin = 0);

/// Loads `path`, or its "@2x" sibling at any ratio other than 1 (or when the plain file is
/// missing), scaled to width × height logical pixels at `devicePixelRatio` (a size below 1
/// keeps the picture's own logical size).
QPixmap loadHiDpiPixmap(const QString& path, int width, int height, double devicePixelRatio);

/// A label showing plain `text` as a table: each line a row, "|" between cells.
QLabel* createHelpLabel(const QString& text, QWidget* parent);

/// Gives every label with a buddy below `widget` the buddy's tool tip.
void copyToolTipsToBuddies(QWidget* widget);
/// Gives the first column of the grid and form layouts one common minimum width.
void alignLabelColumns(const QList<QLayout*>& layouts);
/// True for line edits, text edits, buttons, spin boxes, sliders and combo boxes.
bool isInputWidget(const QWidget* widget);
/// Chains the tab order of the input widgets of the given trees, in order.
void setTabOrderOfInputs(const QList<QWidget*>& widgets);
/// The widget itself if it takes focus, else the nearest one before it in the focus chain
/// that does; null when no widget of the chain takes focus.
QWidget* previousFocusableWidget(QWidget* widget);

/// A shortcut on `receiver` (a widget) with context Qt::WidgetShortcut whose activation calls
/// `slot` (a SLOT() signature) of the receiver; also on ambiguous activation when asked.
QShortcut* addShortcut(QObject* receiver, const QKeySequence& key, const char* slot, bool ambiguousToo);

void scaleFontSize(QWidget* widget, double factor);
/// True when "i", "W", "m", "0" and the space advance by the same width in the font.
bool hasEqualAdvances(const QFont& font);
/// A font for source code, whose characters line up in columns: the system's fixed font when
/// its glyphs have equal advances, else the first family the font database lists as fixed
/// pitch whose glyphs have, else the system's fixed font as it is. Whether Qt calls a font
/// fixed pitch depends on flags in the font file; the advances are what the user sees.
QFont equalAdvanceFont();
/// Expanding with stretch 100 in the directions asked for, Minimum with stretch 0 in the others.
void setExpandingSizePolicy(QWidget* widget, bool horizontal, bool vertical);

/// The title a desktop's title bar shows for the window: its title, then an em dash and the
/// application's display name, as Qt hands titles to the window system.
QString titleBarText(const QWidget* window);
/// The width a desktop's title bar needs to show the window's title whole: `titleBarText` in
/// a bold, slightly larger font than the window's, beside the window menu and the window
/// buttons that title bars put on either side.
int titleBarWidth(const QWidget* window);
/// Keeps the window at least `titleBarWidth` wide, so that the title bar shows its title
/// whole rather than cut in the middle, and at least as wide as its layout's rows need, also
/// after a text changes (a minimum width set by hand would otherwise replace the layout's).
/// Call after setting the title.
void keepTitleWhole(QWidget* window);
/// Makes the window taller, up to the screen's height, whenever its rows need more height at
/// its width than it has (when it shows, and when a label's text grows by lines): a message of
/// several lines then moves the rows below it down instead of squeezing all of them. Call once.
void keepRowsWhole(QWidget* window);
