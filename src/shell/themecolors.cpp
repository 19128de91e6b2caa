/*
 * Looks up the application's colours in the shade for the dark or light mode at the time of the
 * call. Nothing is stored here, so a caller that keeps a colour has to ask again after a switch.
 */
#include "shell/themecolors.h"

#include "widgets/colorscheme.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

namespace {

QString pick(const char* light, const char* dark)
{
    return QString::fromLatin1(themeIsDark() ? dark : light);
}

} // namespace

QColor highlightBackgroundColor()
{
    return isDarkMode() ? QColor(0x40, 0x40, 0x20) : QColor(0xff, 0xff, 0xe0);
}

QColor hintColor()
{
    return QColor(themeBorderColor());
}

QColor treeHighlightColor()
{
    return QColor(ThemeColors::pill());
}

namespace ThemeColors {

QString highlightBackground()
{
    return pick("#ffffe0", "#404020");
}

QString pill()
{
    return pick("#cce2ca", "#598056");
}

QString errorText()
{
    return pick("#f00000", "#d03030");
}

QString wizardText()
{
    return pick("#5333b5", "#beb2df");
}

QString wizardHover()
{
    return pick("#dfd9ff", "#45386a");
}

QString warningBackground()
{
    // Entry 1 of the severity colours serves warnings, entry 2 errors.
    return severityColors().value(1);
}

QString errorBackground()
{
    return severityColors().value(2);
}

} // namespace ThemeColors
