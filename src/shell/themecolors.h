#pragma once

#include <QColor>

/// The background of highlighted lines: a dark yellow in dark mode, a pale yellow otherwise.
QColor highlightBackgroundColor();
