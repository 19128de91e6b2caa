/*
 * Paints icons into small pixmaps and reads one pixel to tell which colour, scheme or file was
 * used. The scheme override and the accent colour are static and reach engines that already exist,
 * so cleanup() puts both back after each test. A hand-written main sets the scale factor before
 * the application starts and loads the icon resources before any test asks for them. Recolouring
 * is also checked on bare SVG text, without painting.
 */
#include "widgets/colorscheme.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"

#include <QApplication>
#include <QTest>

namespace {

// The macro is a string literal, joined to the rest of the path at compile time.
QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/widgets/icons/") + name;
}

// The colour an icon paints in the middle of an 8 × 8 pixmap.
QColor paintedColor(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(8, 8), mode).toImage().pixelColor(4, 4);
}

// Asks the engine itself, so nothing that QIcon does in between can affect the colour.
QColor engineColor(GSvgIconEngine& engine, QIcon::Mode mode = QIcon::Normal)
{
    return engine.pixmap(QSize(8, 8), mode, QIcon::Off).toImage().pixelColor(4, 4);
}

} // namespace

class tst_Icons : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also after a failure. Without
    // it a dark scheme or a red accent would leak into the next test.
    void cleanup()
    {
        ColorScheme::setOverride(ColorScheme::Override::Light);
        GSvgIconEngine::setAccentColor(iconAccentMarkerColor);
    }

    // The tables belong together by position: the colour at an index of the source table becomes
    // the one at the same index of the dark table. A colour added to one must be added to the
    // others at the same place, and the accent marker has to stay first.
    void colourTablesAreAligned()
    {
        QCOMPARE(iconSourceColors().size(), 28);
        QCOMPARE(iconDarkColors().size(), 28);
        QCOMPARE(iconLightColors(), iconSourceColors());
        QCOMPARE(iconSourceColors().first(), QString::fromLatin1(iconAccentMarkerColor));
    }

    void recolor_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QByteArray>("accent");
        QTest::addColumn<QByteArray>("expected");

        // Passing the marker as the accent replaces it with itself, which stands for no accent of
        // one's own.
        const QByteArray marker(iconAccentMarkerColor);
        QTest::newRow("light keeps the table")
            << QByteArray("#301466 #fff #444") << false << marker << QByteArray("#301466 #fff #444");
        QTest::newRow("light accent") << QByteArray("fill=\"#301466\" stroke=\"#fff\"") << false
                                      << QByteArray("#ff0000") << QByteArray("fill=\"#ff0000\" stroke=\"#fff\"");
        // In the dark scheme the marker takes its dark partner #e0e0e0 even though the accent is
        // red.
        QTest::newRow("dark ignores the accent")
            << QByteArray("fill=\"#301466\" stroke=\"#fff\"") << true << QByteArray("#ff0000")
            << QByteArray("fill=\"#e0e0e0\" stroke=\"#494949\"");
        // Some colours are each other's partner, so the text may be gone through only once:
        // #0f0f0f becomes #f7f7f7, and a second pass for #f7f7f7 would turn it back.
        QTest::newRow("dark swaps pairs once") << QByteArray("#0f0f0f #f7f7f7 #58595b #bcbec0 #444") << true << marker
                                               << QByteArray("#f7f7f7 #0f0f0f #bcbec0 #58595b #58595b");
        // "#4444ff" begins with the table colour "#444" and "#ffffff" with "#fff". Replacing by
        // plain search would damage both; only a whole colour may match.
        QTest::newRow("a longer colour is another colour")
            << QByteArray("#ffffff #4444ff #fff") << true << marker << QByteArray("#ffffff #4444ff #494949");
        QTest::newRow("colour outside the table") << QByteArray("#123456") << true << marker << QByteArray("#123456");
        QTest::newRow("accent that is itself a table colour")
            << QByteArray("#301466") << false << QByteArray("#fff") << QByteArray("#fff");
    }

    void recolor()
    {
        QFETCH(QByteArray, svg);
        QFETCH(bool, dark);
        QFETCH(QByteArray, accent);
        QFETCH(QByteArray, expected);
        QCOMPARE(recolorSvg(svg, dark, accent), expected);
    }

    // The folder decides: "small-colored" is drawn as it is, "small" with a light and a dark file,
    // and a drawing outside them is recoloured.
    void variantsFollowThePath()
    {
        QCOMPARE(GSvgIconEngine(fixture(QStringLiteral("accent.svg"))).variant(), GSvgIconEngine::Recolored);
        QCOMPARE(GSvgIconEngine(fixture(QStringLiteral("small-colored/accent.svg"))).variant(), GSvgIconEngine::Fixed);
        QCOMPARE(GSvgIconEngine(fixture(QStringLiteral("small/state.svg"))).variant(), GSvgIconEngine::LightDarkPair);
        // Without ".svg" the dark path is the path itself: the file is its own sibling.
        QCOMPARE(GSvgIconEngine(fixture(QStringLiteral("noextension"))).variant(), GSvgIconEngine::LightDarkPair);
        // The shipped review-state icons come in pairs, the validation icons are fixed.
        QCOMPARE(GSvgIconEngine(IconPaths::SmallApproved).variant(), GSvgIconEngine::LightDarkPair);
        QCOMPARE(GSvgIconEngine(IconPaths::SmallColoredError).variant(), GSvgIconEngine::Fixed);
    }

    void recoloredIconFollowsSchemeAndAccent()
    {
        ColorScheme::setOverride(ColorScheme::Override::Light);
        // Both engines are built before the accent and scheme change, so the later checks show
        // that they look these up when painting.
        GSvgIconEngine existing(fixture(QStringLiteral("accent.svg")));
        GSvgIconEngine white(fixture(QStringLiteral("white.svg")));
        QCOMPARE(engineColor(existing), QColor(QStringLiteral("#301466")));
        QCOMPARE(engineColor(white), QColor(Qt::white));

        GSvgIconEngine::setAccentColor("#ff0000");
        QCOMPARE(engineColor(existing), QColor(Qt::red));
        GSvgIconEngine later(fixture(QStringLiteral("accent.svg")));
        QCOMPARE(engineColor(later), QColor(Qt::red));

        // The switch reaches engines without rebuilding them; the accent stays light-only.
        ColorScheme::setOverride(ColorScheme::Override::Dark);
        QCOMPARE(engineColor(existing), QColor(QStringLiteral("#e0e0e0")));
        QCOMPARE(engineColor(white), QColor(QStringLiteral("#494949")));
        // clone() hands over a new engine that the caller owns, hence the smart pointer. The copy
        // has to follow scheme and accent by itself.
        std::unique_ptr<QIconEngine> copy(later.clone());
        QCOMPARE(engineColor(static_cast<GSvgIconEngine&>(*copy)), QColor(QStringLiteral("#e0e0e0")));

        ColorScheme::setOverride(ColorScheme::Override::Light);
        QCOMPARE(engineColor(static_cast<GSvgIconEngine&>(*copy)), QColor(Qt::red));
    }

    // Stays white in the dark scheme, where the drawing white.svg above turns to #494949.
    void longerColourIsLeftAlone()
    {
        ColorScheme::setOverride(ColorScheme::Override::Dark);
        GSvgIconEngine engine(fixture(QStringLiteral("longer-white.svg")));
        QCOMPARE(engineColor(engine), QColor(Qt::white));
    }

    void fixedIconIgnoresSchemeAndAccent()
    {
        GSvgIconEngine engine(fixture(QStringLiteral("small-colored/accent.svg")));
        // Accent and scheme both change after the engine is built, and neither may show.
        GSvgIconEngine::setAccentColor("#ff0000");
        ColorScheme::setOverride(ColorScheme::Override::Dark);
        QCOMPARE(engineColor(engine), QColor(QStringLiteral("#301466")));
    }

    void pairSwitchesFiles()
    {
        // One QIcon is used throughout: each switch must show the other file at once, without a
        // stale pixmap from the scheme before.
        const QIcon icon = createSvgIcon(fixture(QStringLiteral("small/state.svg")));
        QCOMPARE(paintedColor(icon), QColor(QStringLiteral("#a2d076")));
        ColorScheme::setOverride(ColorScheme::Override::Dark);
        QCOMPARE(paintedColor(icon), QColor(QStringLiteral("#217142")));
        ColorScheme::setOverride(ColorScheme::Override::Light);
        QCOMPARE(paintedColor(icon), QColor(QStringLiteral("#a2d076")));
    }

    void disabledIsHalfOpaque()
    {
        GSvgIconEngine engine(fixture(QStringLiteral("accent.svg")));
        QCOMPARE(engineColor(engine, QIcon::Active), engineColor(engine, QIcon::Normal));
        QCOMPARE(engineColor(engine, QIcon::Selected), engineColor(engine, QIcon::Normal));
        // Half of 255 is 127.5, so with rounding an alpha from 127 to 129 passes. The Active and
        // Selected modes look just like Normal.
        const QColor disabled = engineColor(engine, QIcon::Disabled);
        QVERIFY2(qAbs(disabled.alpha() - 128) <= 1, qPrintable(QString::number(disabled.alpha())));
    }

    void availableSizesIsTheDrawingsOwn()
    {
        GSvgIconEngine engine(fixture(QStringLiteral("accent.svg")));
        // One size is offered, the drawing's own 24 × 24, although the engine can paint at other
        // sizes.
        QCOMPARE(engine.availableSizes(), QList<QSize>{QSize(24, 24)});
        QVERIFY(!iconPixmap(createSvgIcon(fixture(QStringLiteral("accent.svg")))).isNull());
    }

    void missingFileDrawsNothing()
    {
        GSvgIconEngine engine(fixture(QStringLiteral("missing.svg")));
        // A missing file gives a transparent picture, both from the engine and from the pixmap
        // class.
        const QImage image = engine.pixmap(QSize(8, 8), QIcon::Normal, QIcon::Off).toImage();
        QCOMPARE(image.pixelColor(4, 4).alpha(), 0);
        QCOMPARE(GSvgPixmap(fixture(QStringLiteral("missing.svg")), QSize(4, 4)).toImage().pixelColor(1, 1).alpha(), 0);
    }

    void svgPixmapRendersAtTheDevicePixelRatio()
    {
        // This test runs at a scale factor of 1.5 (see main below).
        QCOMPARE(qApp->devicePixelRatio(), 1.5);
        const GSvgPixmap sized(fixture(QStringLiteral("accent.svg")), QSize(16, 16));
        // 16 logical pixels × 1.5 = 24 device pixels, with the ratio stored in the pixmap. In the
        // same way the 48 × 48 icon further down measures 72 × 72.
        QCOMPARE(sized.size(), QSize(24, 24));
        QCOMPARE(sized.devicePixelRatio(), 1.5);
        // As drawn: no recolouring even in the dark scheme.
        ColorScheme::setOverride(ColorScheme::Override::Dark);
        QCOMPARE(sized.toImage().pixelColor(12, 12), QColor(QStringLiteral("#301466")));
        // The resource bundle: the message-box icons are 48 × 48.
        QCOMPARE(GSvgPixmap(IconPaths::MessageBoxQuestion).size(), QSize(72, 72));
    }
};

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is being created, so setting it later
    // would have no effect.
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    // The IconPaths drawings come from the resources, so these are set up before the tests run.
    initWidgetResources();
    ColorScheme::setOverride(ColorScheme::Override::Light);
    tst_Icons test;
    // Gives back the number of failed tests, so the process ends with 0 only when all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_icons.moc"
