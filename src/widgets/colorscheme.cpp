/*
 * Answers whether the interface is dark, from a forced mode or else from the application palette,
 * and signals when that answer flips. A palette change on the application object and a call to
 * `setOverride` both end in `reevaluate`, which compares `isDarkMode()` with the last answer.
 */
#include "widgets/colorscheme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

namespace {

ColorScheme::Override& overrideMode()
{
    static ColorScheme::Override mode = ColorScheme::Override::Follow;
    return mode;
}

bool paletteIsDark()
{
    // Without a GUI application there is no palette to read, and the answer is light.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QPalette palette = QGuiApplication::palette();
    // Equal lightness counts as light; a window at 40 with text at 220 is dark.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace

ColorSchemeNotifier::ColorSchemeNotifier(QObject* parent)
    : QObject(parent)
    , m_lastDark(isDarkMode())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ColorSchemeNotifier::~ColorSchemeNotifier() = default;

void ColorSchemeNotifier::reevaluate()
{
    const bool dark = isDarkMode();
    if (dark == m_lastDark)
        return;
    // Stored before the signal, so that a slot calling `reevaluate` again finds no difference.
    m_lastDark = dark;
    emit schemeChanged(dark);
}

bool ColorSchemeNotifier::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object also sees events bound for other objects, hence the check
    // of the receiver.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        emit paletteChanged();
        reevaluate();
    }
    return QObject::eventFilter(watched, event);
}

namespace ColorScheme {

void setOverride(Override mode)
{
    // Written before the notifier is fetched: one created by this very call starts from the new
    // answer and emits nothing.
    overrideMode() = mode;
    notifier()->reevaluate();
}

Override currentOverride()
{
    return overrideMode();
}

ColorSchemeNotifier* notifier()
{
    // Parented to the application, so it goes with it; a later application gets a new one.
    // One made before the application starts watching it once it exists.
    static QPointer<ColorSchemeNotifier> instance;
    QCoreApplication* app = QCoreApplication::instance();
    if (!instance) {
        instance = new ColorSchemeNotifier(app);
    } else if (app && !instance->parent()) {
        instance->setParent(app);
        app->installEventFilter(instance);
    }
    return instance;
}

} // namespace ColorScheme

bool isDarkMode()
{
    switch (overrideMode()) {
    case ColorScheme::Override::Light:
        return false;
    case ColorScheme::Override::Dark:
        return true;
    case ColorScheme::Override::Follow:
        break;
    }
    return paletteIsDark();
}
