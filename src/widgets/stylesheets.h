#pragma once

// Style-sheet texts shared by several windows. Each is built anew on every call from the
// theme state of widgets/theme.h, so pass the function itself (not its text) to
// `setThemeAwareStyleSheet`: after a dark/light switch it is called again.

#include <QString>
#include <QStringList>

QString comboPopupStyleSheet();
QString borderlessScrollAreaStyleSheet();
QString framedScrollAreaStyleSheet();
QString framedTextEditStyleSheet();
QString flatButtonStyleSheet();
/// A hover rule followed by `flatButtonStyleSheet` (pressed and checked win over hover).
QString flatHoverButtonStyleSheet();

/// The error colour behind a line edit.
QString invalidLineEditStyleSheet();
QString splitterStyleSheet();
QString statusBarStyleSheet();
/// Translucent colours only: a tool bar keeps the look of the scheme it was built in.
QString toolBarStyleSheet();
/// The application-wide sheet (tool tips, menus, and a top border for widgets whose
/// dynamic property "border-top" is true).
QString applicationStyleSheet();

/// The link colour of the scheme in force.
QString linkColor();
/// Background colours of the severities 0 information, 1 warning, 2 error.
QStringList severityColors();
/// A help box of severity `level` (0 to 2; other values are clamped to that range).
QString helpBoxStyleSheet(int level);
