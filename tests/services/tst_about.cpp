/*
 * Checks the about window: its fixed layout and texts, its picture at different pixel densities,
 * and what happens to a clicked link. The tests build the window without a parent and find its
 * widgets by object name. Name and version of the application are global and are read while the
 * window is built, so they have to be set first.
 */
#include "services/about.h"
#include "services/startupenvironment.h"
#include "support/desktopstandin.h"
#include "support/linkcatcher.h"
#include "support/linkclicking.h"
#include "widgets/dialoganswerer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>

class tst_About : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs before the tests because the pictures are read from resource paths.
        initFrameworkResources();
        QCoreApplication::setApplicationName(QStringLiteral("LexonEdit"));
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0 beta2"));
    }

    void windowShowsVersionAndCredits()
    {
        About about(nullptr);
        QCOMPARE(about.objectName(), QStringLiteral("About"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About LexonEdit"));
        // Equal minimum and maximum sizes mean that the window cannot be resized, which is why
        // fixed positions can be compared below.
        QCOMPARE(about.minimumSize(), QSize(600, 370));
        QCOMPARE(about.maximumSize(), QSize(600, 370));
        QVERIFY(!about.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(!about.isModal());

        auto* label = about.findChild<QLabel*>("label");
        QCOMPARE(label->text(), QStringLiteral("5.7.0 beta2"));
        QCOMPARE(label->geometry(), QRect(380, 57, 120, 30));

        auto* browser = about.findChild<QTextBrowser*>("textBrowser");
        QCOMPARE(browser->geometry(), QRect(200, 145, 381, 144));
        const QString credits = browser->toPlainText();
        QVERIFY2(
            credits.startsWith("LexonEdit contains code licensed from the following individuals and organizations:"),
            qPrintable(credits));
        QVERIFY(credits.contains("libsodium (update signatures)"));
        QVERIFY(credits.contains("Code used indirectly through these components is listed in \"Acknowledgements\"."));

        // Sharp on every screen: the picture has as many pixels as the window has device pixels.
        QCOMPARE(about.picture().devicePixelRatio(), about.devicePixelRatioF());
        // With a ratio of 1.5, for example, the 600 x 370 window needs a picture of 900 x 555
        // pixels.
        QCOMPARE(about.picture().size(), QSize(600, 370) * about.devicePixelRatioF());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QImage shot = about.grab().toImage();
        // The picture fills the window: its mark shows left of the credits.
        const qreal ratio = shot.devicePixelRatio();
        // pixelColor() counts device pixels, so the point (60, 200) is scaled first; at a ratio of
        // 2 it is (120, 400). Its x lies left of the browser, which starts at 200, so the picture
        // itself is sampled.
        QCOMPARE(shot.pixelColor(int(60 * ratio), int(200 * ratio)), QColor(51, 74, 90));
    }

    void doubleResolutionPictureExists()
    {
        // Twice the window size in each direction, matching the @2x suffix by which Qt picks
        // pictures for dense screens.
        QCOMPARE(QImage(":/AboutBox@2x.png").size(), QSize(1200, 740));
        QCOMPARE(QImage(":/AboutBox.png").size(), QSize(600, 370));
    }

    void otherProductKeepsTheDesignedPlace()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Other"));
        About about(nullptr);
        // Put back as soon as the window exists and before the comparison, since a failing
        // QCOMPARE leaves the function and the later tests need the usual name.
        QCoreApplication::setApplicationName(QStringLiteral("LexonEdit"));
        QCOMPARE(about.findChild<QLabel*>("label")->pos(), QPoint(470, 57));
    }

    void linksOpenOutside()
    {
        LinkCatcher catcher({"https"});
        About about(nullptr);
        auto* browser = about.findChild<QTextBrowser*>("textBrowser");
        // Emitting the signal stands in for a mouse click. The text is compared afterwards because
        // the browser must keep showing the credits and not load the link itself.
        emit browser->anchorClicked(QUrl("https://libsodium.org/"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl("https://libsodium.org/")});
        QVERIFY(browser->toPlainText().startsWith("LexonEdit contains"));
    }

    // Without a browser the click is not lost: a box shows the address to open by hand, also
    // where the desktop's opener starts and then finds no program for it.
    void linkTheDesktopRefusesIsShown_data()
    {
        QTest::addColumn<RefusingDesktop::Kind>("desktop");
        QTest::newRow("no opener") << RefusingDesktop::NoOpener;
        QTest::newRow("opener ends with 3") << RefusingDesktop::OpenerFails;
    }

    void linkTheDesktopRefusesIsShown()
    {
        QFETCH(RefusingDesktop::Kind, desktop);
        // The answerer and the refusing desktop have to be in place before the click, as the box
        // can appear as soon as the link is refused.
        ScriptedDialogAnswerer answers;
        RefusingDesktop refusing(desktop);
        About about(nullptr);
        QVERIFY(linkclicking::clickLink(about.findChild<QTextBrowser*>("textBrowser"), QStringLiteral("qt.io")));
        // Waits, because an opener that starts and then fails reports this only after the click
        // has been handled.
        QTRY_COMPARE(answers.messages().size(), 1);
        QCOMPARE(refusing.offered(), QList<QUrl>{QUrl(QStringLiteral("https://www.qt.io/"))});
        QVERIFY2(answers.messages().first().contains(QStringLiteral("https://www.qt.io/")),
                 qPrintable(answers.messages().first()));
    }
};

QTEST_MAIN(tst_About)
#include "tst_about.moc"
