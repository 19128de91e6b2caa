/*
 * Renders SVG icons and keeps them in step with the colour scheme and accent colour. An engine
 * reads its files once, picks its variant from the path and the files present, and loads the
 * fitting bytes into its own renderer. It then enters a shared list and listens for scheme
 * changes; a scheme signal or `setAccentColor` leads to `reload`, which loads the renderer anew
 * from the stored bytes. `GSvgPixmap` bypasses all this and renders a file directly.
 */
#include "widgets/gsvgiconengine.h"

#include "widgets/colorscheme.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <limits>

namespace {

// Holds plain pointers without owning them: an engine adds itself in `registerEngine` and leaves
// in its destructor. Being a local static, the list exists as soon as the first engine needs it.
QList<GSvgIconEngine*>& liveIconEngines()
{
    static QList<GSvgIconEngine*> engines;
    return engines;
}

QByteArray& iconAccentColor()
{
    static QByteArray color(iconAccentMarkerColor);
    return color;
}

// A file that can't be opened gives empty data, not an error.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Replaces `from` by `to` wherever `from` is a whole colour: a longer colour that begins
// with it ("#ffffff" for "#fff") is a different colour and stays.
void replaceColor(QByteArray& data, const QByteArray& from, const QByteArray& to)
{
    qsizetype pos = 0;
    while ((pos = data.indexOf(from, pos)) >= 0) {
        const qsizetype end = pos + from.size();
        if (end < data.size() && isHexDigit(data.at(end))) {
            pos = end;
            continue;
        }
        data.replace(pos, from.size(), to);
        // The search goes on behind the inserted text, so a replacement that contains `from` is
        // not matched again.
        pos += to.size();
    }
}

// The closing bracket keeps "<1>" from matching inside "<12>". No XML tag name starts with a
// digit, so well-formed markup can't contain such a token.
QByteArray placeholder(int index)
{
    return '<' + QByteArray::number(index) + '>';
}

int roundedPixels(double value)
{
    const double rounded = std::round(value); // halves away from zero
    // Bounded first, because converting a double outside the int range is undefined.
    return int(qBound(double(std::numeric_limits<int>::min()), rounded, double(std::numeric_limits<int>::max())));
}

QPixmap renderSvgPixmap(const QString& path, const QSize* size)
{
    QSvgRenderer renderer(path);
    const QSize logical = size ? *size : renderer.defaultSize();
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The pixmap is sized in device pixels: 36 logical pixels at a ratio of 1.5 give 54.
    QPixmap pixmap(roundedPixels(logical.width() * ratio), roundedPixels(logical.height() * ratio));
    pixmap.fill(Qt::transparent);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    }
    // Set after painting. Set earlier, it would make the painter work in logical units and scale
    // the device-pixel rectangle a second time.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

const QStringList& iconSourceColors()
{
    // Matched byte for byte, so a drawing that writes a colour in capitals keeps it. An entry's
    // index is also its placeholder number and its place in the target lists, so the lists must
    // change together.
    static const QStringList colors = {
        QStringLiteral("#301466"), QStringLiteral("#154628"), QStringLiteral("#217142"), QStringLiteral("#3b9544"),
        QStringLiteral("#6da961"), QStringLiteral("#a2d076"), QStringLiteral("#b62b2f"), QStringLiteral("#e44142"),
        QStringLiteral("#07395b"), QStringLiteral("#3e6989"), QStringLiteral("#c1e8f5"), QStringLiteral("#806848"),
        QStringLiteral("#f3d77d"), QStringLiteral("#f9f67d"), QStringLiteral("#0f0f0f"), QStringLiteral("#444"),
        QStringLiteral("#58595b"), QStringLiteral("#797979"), QStringLiteral("#bcbec0"), QStringLiteral("#f7f7f7"),
        QStringLiteral("#fff"),    QStringLiteral("#8b8bf7"), QStringLiteral("#cd9686"), QStringLiteral("#e6cbc3"),
        QStringLiteral("#38237d"), QStringLiteral("#5333b5"), QStringLiteral("#5333b6"), QStringLiteral("#a798d9"),
    };
    return colors;
}

const QStringList& iconLightColors()
{
    return iconSourceColors();
}

const QStringList& iconDarkColors()
{
    static const QStringList colors = {
        QStringLiteral("#e0e0e0"), QStringLiteral("#154628"), QStringLiteral("#217142"), QStringLiteral("#3b9544"),
        QStringLiteral("#6da961"), QStringLiteral("#a2d076"), QStringLiteral("#b62b2f"), QStringLiteral("#e44142"),
        QStringLiteral("#07395b"), QStringLiteral("#e0e0e0"), QStringLiteral("#65b7d7"), QStringLiteral("#e0e0e0"),
        QStringLiteral("#cc9813"), QStringLiteral("#f9f67d"), QStringLiteral("#f7f7f7"), QStringLiteral("#58595b"),
        QStringLiteral("#bcbec0"), QStringLiteral("#797979"), QStringLiteral("#58595b"), QStringLiteral("#0f0f0f"),
        QStringLiteral("#494949"), QStringLiteral("#8b8bf7"), QStringLiteral("#cd9686"), QStringLiteral("#e6cbc3"),
        QStringLiteral("#4c4c4c"), QStringLiteral("#beb2df"), QStringLiteral("#7762b8"), QStringLiteral("#beb2df"),
    };
    return colors;
}

QByteArray recolorSvg(const QByteArray& svg, bool dark, const QByteArray& accentColor)
{
    // Two passes through numbered placeholders, so that swapped pairs (#0f0f0f and #f7f7f7
    // in the dark scheme) are not rewritten twice.
    static const QByteArray accentPlaceholder("<ACCENT-COLOR>");
    const QStringList& source = iconSourceColors();
    const QStringList& target = dark ? iconDarkColors() : iconLightColors();
    QByteArray data = svg;
    // The marker is also the first source colour, so it has to be taken out before the loop;
    // otherwise it would come back as itself and not as the accent. In the dark scheme it stays
    // in, becomes #e0e0e0 and the accent is not used.
    if (!dark)
        replaceColor(data, iconAccentMarkerColor, accentPlaceholder);
    // In the dark scheme #0f0f0f becomes "<14>" and then #f7f7f7. Replaced directly, it would be
    // turned back by entry 19, which maps #f7f7f7 to #0f0f0f.
    for (int i = 0; i < source.size(); ++i)
        replaceColor(data, source.at(i).toLatin1(), placeholder(i));
    if (!dark)
        data.replace(accentPlaceholder, accentColor);
    for (int i = 0; i < target.size(); ++i)
        data.replace(placeholder(i), target.at(i).toLatin1());
    return data;
}

GSvgIconEngine::GSvgIconEngine(const QString& path)
    : m_lightData(readFile(path))
    , m_renderer(std::make_unique<QSvgRenderer>())
{
    QString darkPath = path;
    darkPath.replace(QLatin1String(".svg"), QLatin1String("-dark.svg"));
    // Tested first, so a "-colored" file stays `Fixed` even if it has a dark sibling.
    if (path.contains(QLatin1String("-colored"))) {
        m_variant = Fixed;
    } else if (QFile::exists(darkPath)) {
        m_darkData = readFile(darkPath);
        m_variant = LightDarkPair;
    }
    reload();
    // `reload` leaves a `Fixed` engine alone, so its one drawing is loaded here.
    if (m_variant == Fixed)
        load(m_lightData);
    registerEngine();
}

// A QObject can't be copied, so that base starts fresh and the copy gets its own renderer, list
// entry and scheme connection. The file bytes are taken over without reading the files again.
GSvgIconEngine::GSvgIconEngine(const GSvgIconEngine& other)
    : QIconEngine(other)
    , QObject()
    , m_variant(other.m_variant)
    , m_lightData(other.m_lightData)
    , m_darkData(other.m_darkData)
    , m_renderer(std::make_unique<QSvgRenderer>())
{
    if (m_variant == Fixed)
        load(m_lightData);
    else
        reload();
    registerEngine();
}

GSvgIconEngine::~GSvgIconEngine()
{
    liveIconEngines().removeOne(this);
}

void GSvgIconEngine::registerEngine()
{
    liveIconEngines().append(this);
    // With `this` as context, the connection ends when the engine is destroyed.
    QObject::connect(ColorScheme::notifier(), &ColorSchemeNotifier::schemeChanged, this, [this] { reload(); });
}

void GSvgIconEngine::load(const QByteArray& data)
{
    m_renderer->load(data);
    // Repeated after each load, because the renderer keeps this mode with the loaded drawing.
    m_renderer->setAspectRatioMode(Qt::KeepAspectRatio);
}

void GSvgIconEngine::recolor()
{
    // Starts from the bytes as read from the file, so repeated scheme changes don't build on
    // colours already replaced.
    load(recolorSvg(m_lightData, isDarkMode(), iconAccentColor()));
}

void GSvgIconEngine::reload()
{
    switch (m_variant) {
    case Fixed:
        break;
    case LightDarkPair:
        load(isDarkMode() ? m_darkData : m_lightData);
        break;
    case Recolored:
        recolor();
        break;
    }
}

// Mode and state are ignored here; the disabled look is made in `pixmap`.
void GSvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    m_renderer->render(painter, QRectF(rect));
}

QPixmap GSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    if (mode != QIcon::Disabled)
        return pixmap;
    // Fading the finished picture as a whole keeps overlapping shapes from showing through each
    // other, as they could if each were drawn at half opacity.
    QPixmap faded(size);
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.5);
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    return faded;
}

QIconEngine* GSvgIconEngine::clone() const
{
    return new GSvgIconEngine(*this);
}

QList<QSize> GSvgIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {m_renderer->defaultSize()};
}

void GSvgIconEngine::setAccentColor(const char* color)
{
    // Stored before the loop, since `recolor` reads it from there.
    iconAccentColor() = QByteArray(color);
    // A copy: reloading never adds or removes engines, but the list must not move under us.
    const QList<GSvgIconEngine*> engines = liveIconEngines();
    for (GSvgIconEngine* engine : engines)
        engine->reload();
}

QByteArray GSvgIconEngine::accentColor()
{
    return iconAccentColor();
}

QIcon createSvgIcon(const QString& path)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new GSvgIconEngine(path));
}

QPixmap iconPixmap(const QIcon& icon)
{
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty())
        return {};
    return icon.pixmap(sizes.first(), QIcon::Normal, QIcon::Off);
}

GSvgPixmap::GSvgPixmap(const QString& path)
    : QPixmap(renderSvgPixmap(path, nullptr))
{
}

// The pointer is used only during the call; the other constructor passes null to ask for the
// drawing's own size.
GSvgPixmap::GSvgPixmap(const QString& path, const QSize& size)
    : QPixmap(renderSvgPixmap(path, &size))
{
}
