#pragma once

#include <QColor>
#include <QString>

/// The background of highlighted lines: a dark yellow in dark mode, a pale yellow otherwise.
QColor highlightBackgroundColor();
/// The colour of usage hints painted into empty views: the theme's line colour.
QColor hintColor();
/// The plural label pill and highlighted tree items.
QColor treeHighlightColor();

/// The application's fixed colour pairs, chosen by the theme's cached dark flag, as names.
namespace ThemeColors {
QString highlightBackground();
QString pill();
QString errorText();
QString wizardText();
QString wizardHover();
/// The warning and error backgrounds of the severity colours.
QString warningBackground();
QString errorBackground();
} // namespace ThemeColors
