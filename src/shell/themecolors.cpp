#include "shell/themecolors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Dark mode as the application's palette shows it: text lighter than the window behind it.
bool paletteIsDark()
{
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace

QColor highlightBackgroundColor()
{
    return paletteIsDark() ? QColor(0x40, 0x40, 0x20) : QColor(0xff, 0xff, 0xe0);
}
