/*
 * Keeps one process-wide theme state and a registry of widgets whose style sheets depend on it.
 * Installation sets the palette, derives the colours from it, applies the application sheet and
 * connects the scheme notifier. On a later signal reapplyThemeAwareStyleSheets compares the stored
 * dark flag with the current scheme and, if they differ, refreshes the colours before it runs any
 * generator, because generators read them through the accessors at the end. Registry entries leave
 * through dropEntry, whether the widget is destroyed or its sheet is cleared.
 */
#include "widgets/theme.h"

#include "widgets/colorscheme.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

namespace {

struct ThemeState
{
    bool isDark = false;
    QColor windowColor;
    QString panelHoverColor;
    QString panelColor;
    QString separatorColor;
    QString borderColor;
    StyleSheetGenerator applicationGenerator;
    bool installed = false;
};

ThemeState& state()
{
    static ThemeState s;
    return s;
}

struct ThemeAwareStyleEntry
{
    QPointer<QWidget> widget;
    StyleSheetGenerator generator;
    QMetaObject::Connection destroyedConnection;
};

QHash<QWidget*, ThemeAwareStyleEntry>& themeAwareWidgets()
{
    static QHash<QWidget*, ThemeAwareStyleEntry> widgets;
    return widgets;
}

// Uses the pointer only as a key and never dereferences it, so it can run from the destroyed
// signal, when the widget part of the object is already gone.
void dropEntry(QWidget* widget)
{
    auto& registry = themeAwareWidgets();
    const auto it = registry.find(widget);
    if (it == registry.end())
        return;
    // Without this, clearing and registering the same widget repeatedly would add one more
    // connection each round.
    QObject::disconnect(it->destroyedConnection);
    registry.erase(it);
}

// Weighted brightness from 0 (black) to 1 (white). Against the 0.5 limit in darkPalette, a pure
// green highlight (0.7152) gets black text and a pure red one (0.2126) gets white.
double luminance(const QColor& color)
{
    return 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
}

// A factor above 100 darkens, one below 100 lightens: for a window grey of 50, factor 50 doubles
// the brightness and yields "#646464".
QString darkerName(const QColor& color, int factor)
{
    return color.darker(factor).name();
}

} // namespace

QPalette darkPalette()
{
    // Roles not set below, such as Highlight, keep the colours of the default palette.
    QPalette palette;
    auto set = [&palette](QPalette::ColorRole role, const QColor& color) { palette.setBrush(role, QBrush(color)); };
    // The plain setter writes all colour groups, so the disabled grey has to be set after it for
    // the same role or it would be overwritten.
    auto setDisabled = [&palette](QPalette::ColorRole role, const QColor& color) {
        palette.setBrush(QPalette::Disabled, role, QBrush(color));
    };
    const QColor grey(127, 127, 127);
    set(QPalette::Window, QColor(50, 50, 50));
    set(QPalette::WindowText, Qt::white);
    setDisabled(QPalette::WindowText, grey);
    set(QPalette::Base, QColor(20, 20, 20));
    set(QPalette::AlternateBase, QColor(60, 60, 60));
    set(QPalette::ToolTipBase, palette.color(QPalette::Base));
    set(QPalette::ToolTipText, QColor(200, 200, 200));
    set(QPalette::Light, QColor(34, 34, 34));
    set(QPalette::Midlight, QColor(49, 49, 49));
    set(QPalette::Button, QColor(64, 64, 64));
    set(QPalette::Mid, QColor(89, 89, 89));
    set(QPalette::Dark, QColor(114, 114, 114));
    set(QPalette::Shadow, QColor(200, 200, 200));
    set(QPalette::HighlightedText, luminance(palette.color(QPalette::Highlight)) > 0.5 ? Qt::black : Qt::white);
    set(QPalette::Link, QColor(42, 130, 218));
    set(QPalette::Text, Qt::white);
    setDisabled(QPalette::Text, grey);
    set(QPalette::ButtonText, Qt::white);
    setDisabled(QPalette::ButtonText, grey);
    return palette;
}

void refreshThemeColors()
{
    ThemeState& s = state();
    s.isDark = isDarkMode();
    // Reads the application palette, so a new palette must be installed before this runs.
    s.windowColor = QGuiApplication::palette().color(QPalette::Window);
    s.panelHoverColor = darkerName(s.windowColor, s.isDark ? 80 : 102);
    s.panelColor = darkerName(s.windowColor, s.isDark ? 70 : 105);
    s.separatorColor = darkerName(s.windowColor, s.isDark ? 50 : 115);
    s.borderColor = darkerName(s.windowColor, s.isDark ? 40 : 150);
}

void installApplicationPalette(QApplication* application, StyleSheetGenerator generator)
{
    ThemeState& s = state();
    if (s.installed)
        return;
    s.installed = true;

    QPalette palette;
    if (isDarkMode()) {
        palette = darkPalette();
    } else {
        palette = QGuiApplication::palette();
        palette.setBrush(QPalette::ToolTipBase, QBrush(palette.color(QPalette::Base)));
    }
    // The order matters: the colours are derived from the palette just set, and the generator then
    // reads those colours. Run earlier, it would find empty names.
    QApplication::setPalette(palette);
    refreshThemeColors();
    s.applicationGenerator = std::move(generator);
    application->setStyleSheet(s.applicationGenerator());

    // Both: a palette change may flip the scheme, and so may the process-wide override.
    ColorSchemeNotifier* notifier = ColorScheme::notifier();
    QObject::connect(notifier, &ColorSchemeNotifier::paletteChanged, application, &reapplyThemeAwareStyleSheets,
                     Qt::DirectConnection);
    QObject::connect(notifier, &ColorSchemeNotifier::schemeChanged, application, &reapplyThemeAwareStyleSheets,
                     Qt::DirectConnection);
}

void setThemeAwareStyleSheet(QWidget* widget, StyleSheetGenerator generator, bool force)
{
    static const QRegularExpression colorPattern(QStringLiteral("#[0-9a-f]"));
    const QString text = generator();
    widget->setStyleSheet(text);
    // The sheet is already applied here; only the registration for later switches is skipped.
    if (!force && !text.contains(colorPattern))
        return;
    auto& registry = themeAwareWidgets();
    auto it = registry.find(widget);
    if (it == registry.end()) {
        it = registry.insert(widget, ThemeAwareStyleEntry());
        // The entry goes with its widget, so the registry never holds dead widgets and a
        // new widget at the same address starts without one.
        it->destroyedConnection = QObject::connect(widget, &QObject::destroyed, [widget] { dropEntry(widget); });
    }
    // Registering a widget again replaces its generator but keeps the one destroyed connection
    // made with the entry.
    it->widget = widget;
    it->generator = std::move(generator);
}

void clearThemeAwareStyleSheet(QWidget* widget)
{
    widget->setStyleSheet(QString());
    dropEntry(widget);
}

void reapplyThemeAwareStyleSheets()
{
    ThemeState& s = state();
    // One switch may raise both connected signals. The first call stores the new flag, so the
    // second finds it equal and returns.
    if (isDarkMode() == s.isDark)
        return;
    refreshThemeColors();
    if (qApp && s.applicationGenerator) {
        qApp->setStyleSheet(QString());
        qApp->setStyleSheet(s.applicationGenerator());
    }
    auto& registry = themeAwareWidgets();
    // Walks a copy of the keys and looks each one up again, because a generator that registers or
    // clears widgets changes the hash and would invalidate a running iterator.
    const QList<QWidget*> keys = registry.keys();
    for (QWidget* key : keys) {
        const auto it = registry.find(key);
        // An earlier generator in this loop may have removed the entry.
        if (it == registry.end())
            continue;
        if (!it->widget) {
            dropEntry(key);
            continue;
        }
        // A copy: the generator may register or clear widgets.
        const StyleSheetGenerator generator = it->generator;
        const QPointer<QWidget> widget = it->widget;
        widget->setStyleSheet(generator());
    }
}

int themeAwareWidgetCount()
{
    return int(themeAwareWidgets().size());
}

bool themeIsDark()
{
    return state().isDark;
}

QColor themeWindowColor()
{
    return state().windowColor;
}

// This and the three accessors below return references into the shared state: a caller that keeps
// one sees the text change at the next refresh and has to copy it to hold on to the old name.
const QString& themePanelHoverColor()
{
    return state().panelHoverColor;
}

const QString& themePanelColor()
{
    return state().panelColor;
}

const QString& themeSeparatorColor()
{
    return state().separatorColor;
}

const QString& themeBorderColor()
{
    return state().borderColor;
}
