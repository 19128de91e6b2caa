#pragma once

// The one place that decides whether the desktop runs a dark or a light colour scheme.
//
// Qt 6.4 has no colour-scheme query or change signal in its style hints, so the kit reads
// the application palette instead: the scheme is dark when the palette's Window colour is
// darker (HSL lightness) than its WindowText colour. Icons, the theme layer, text buttons
// and every other piece of code that needs the answer call `isDarkMode()`, never the palette
// or the style hints directly, and listen to `ColorScheme::notifier()->schemeChanged` instead
// of a style-hints signal.
//
//   bool dark = isDarkMode();
//   QObject::connect(ColorScheme::notifier(), &ColorSchemeNotifier::schemeChanged, ctx, [] (bool dark) {...});
//   ColorScheme::setOverride(ColorScheme::Override::Dark);   // tests: force a scheme
//
// The notifier watches the application object's palette-change events
// (`QEvent::ApplicationPaletteChange`) and emits `schemeChanged` once each time the answer
// flips; a palette change within one scheme emits nothing. Changing the override re-evaluates
// at once and emits when the answer flips. GUI thread only.

#include <QObject>

class ColorSchemeNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ColorSchemeNotifier(QObject* parent = nullptr);
    ~ColorSchemeNotifier() override;

    /// Re-reads the scheme and emits `schemeChanged` when it differs from the last answer.
    void reevaluate();

signals:
    /// The scheme switched between light and dark; `dark` is the new answer.
    void schemeChanged(bool dark);
    /// The application received a palette-change event (also one within the same scheme);
    /// emitted before `schemeChanged`.
    void paletteChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_lastDark = false;
};

namespace ColorScheme {

enum class Override {
    Follow, ///< follow the application palette (the default)
    Light, ///< always light
    Dark, ///< always dark
};

/// Forces a scheme for the whole process (tests) or goes back to following the palette.
void setOverride(Override mode);
Override currentOverride();

/// The process-wide notifier, created on first use; it starts watching the application
/// object as soon as one exists.
ColorSchemeNotifier* notifier();

} // namespace ColorScheme

/// True when the colour scheme in force is dark (see the top of this header); no side effects.
bool isDarkMode();
