#pragma once

#include <QByteArray>
#include <QIconEngine>
#include <QObject>
#include <QPixmap>
#include <QStringList>

#include <memory>

class QSvgRenderer;

/// The colours icon drawings use, what each becomes in the light scheme (the same) and in
/// the dark scheme; index-aligned, 28 entries each.
const QStringList& iconSourceColors();
const QStringList& iconLightColors();
const QStringList& iconDarkColors();
/// The colour with which drawings mark their accent-coloured parts.
inline constexpr char iconAccentMarkerColor[] = "#301466";

/// Rewrites the colours of an icon drawing for the light or the dark scheme. Only whole
/// colour tokens are rewritten: "#fff" in "#ffffff" is left alone.
QByteArray recolorSvg(const QByteArray& svg, bool dark, const QByteArray& accentColor);

/// Draws one SVG file, following the colour scheme (see widgets/colorscheme.h) and the
/// application's accent colour. Files whose path holds "-colored" keep their colours
/// (`Fixed`); files with a "-dark.svg" sibling switch between the two (`LightDarkPair`);
/// all others are recoloured (`Recolored`). Nothing is cached: every paint renders again.
class GSvgIconEngine : public QIconEngine, public QObject
{
public:
    enum Variant { Fixed = 0, LightDarkPair = 1, Recolored = 2 };

    explicit GSvgIconEngine(const QString& path);
    GSvgIconEngine(const GSvgIconEngine& other);
    ~GSvgIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off) override;

    Variant variant() const { return m_variant; }

    /// Sets the colour that accent parts take in the light scheme (the marker colour at
    /// start-up) and reloads every live engine.
    static void setAccentColor(const char* color);
    static QByteArray accentColor();

    /// Loads the drawing that fits the scheme in force.
    void reload();

private:
    void load(const QByteArray& data);
    void recolor();
    void registerEngine();

    Variant m_variant = Recolored;
    QByteArray m_lightData;
    QByteArray m_darkData;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

/// A QIcon drawn by a new GSvgIconEngine.
QIcon createSvgIcon(const QString& path);

/// The icon's normal, off pixmap at the first size it lists; null when it lists none.
QPixmap iconPixmap(const QIcon& icon);

/// A pixmap rendered once from an SVG file at the device pixel ratio of the application,
/// as drawn in the file (no recolouring).
class GSvgPixmap : public QPixmap
{
public:
    /// At the drawing's own size.
    explicit GSvgPixmap(const QString& path);
    /// At `size` logical pixels.
    GSvgPixmap(const QString& path, const QSize& size);
};
