#include "shell/themecolors.h"

#include "widgets/colorscheme.h"

QColor highlightBackgroundColor()
{
    return isDarkMode() ? QColor(0x40, 0x40, 0x20) : QColor(0xff, 0xff, 0xe0);
}
