#include "core/gsettings.h"
#include "widgets/gfancypopup.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/glinkdispatcher.h"
#include "widgets/gpopupiconvalidationbox.h"
#include "widgets/gstyleablewidget.h"
#include "widgets/gvalidationstate.h"
#include "widgets/iconpaths.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Stands in for the desktop: records the links it is asked to open, and whether the popup
// under test was still visible at that moment.
class DesktopStub : public QObject
{
    Q_OBJECT
public:
    DesktopStub()
    {
        for (const char* scheme : {"http", "https", "ftp", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DesktopStub() override
    {
        for (const char* scheme : {"http", "https", "ftp", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList opened;
    QList<bool> watchedVisible;
    QPointer<QWidget> watched;

public slots:
    void open(const QUrl& url)
    {
        opened << url.toString();
        watchedVisible << (watched && watched->isVisible());
    }
};

// A popup with the relay signal the validation popup has.
class RelayPopup : public GFancyPopup
{
    Q_OBJECT
public:
    using GFancyPopup::GFancyPopup;
signals:
    void revalidate();
};

QSize popupSize(200, 60);

GFancyPopup* makePopup(QWidget* owner)
{
    auto* popup = new GFancyPopup(owner);
    auto* layout = new QVBoxLayout;
    popup->setContentLayout(layout);
    auto* filler = new QWidget;
    filler->setFixedSize(popupSize.width(), popupSize.height() - 20);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filler);
    return popup;
}

} // namespace

class tst_Popups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initWidgetResources();
        GSettingsBase::setInMemoryMode(true);
    }
    void cleanupTestCase() { GSettingsBase::setInMemoryMode(false); }

    void popupIsAToolTipWindowWithTheContentLayout()
    {
        QWidget owner;
        GFancyPopup* popup = makePopup(&owner);
        QCOMPARE(popup->windowType(), Qt::ToolTip);
        QVERIFY(popup->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(popup->contentsMargins(), QMargins(0, 10, 0, 10));
        QCOMPARE(popup->contentWidget()->parentWidget(), popup);
        QVERIFY(popup->contentWidget()->layout());
        QSignalSpy entered(popup, &GFancyPopup::enterWidget);
        QSignalSpy left(popup, &GFancyPopup::leaveWidget);
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(popup, &enter);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(popup, &leave);
        QCOMPARE(entered.count(), 1);
        QCOMPARE(left.count(), 1);
    }

    void showAtPlacesTheBubbleBelowTheAnchor_data()
    {
        QTest::addColumn<int>("anchorX");
        QTest::addColumn<QString>("where");
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("middle") << area.center().x() << "middle";
        QTest::newRow("right edge") << area.right() - 20 << "right";
        QTest::newRow("left edge") << area.left() + 2 << "left";
    }

    void showAtPlacesTheBubbleBelowTheAnchor()
    {
        QFETCH(int, anchorX);
        QFETCH(QString, where);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        GFancyPopup* popup = makePopup(&owner);
        const QPoint anchor(anchorX, area.top() + 100);
        const QSize anchorSize(16, 16);
        popup->showAt(anchor, anchorSize);
        QVERIFY(popup->isVisible());
        const int width = popup->width();
        const int centred = anchor.x() + 8 - width / 2;

        QCOMPARE(popup->y(), anchor.y() + 16 + 3);
        if (where == QLatin1String("middle")) {
            QCOMPARE(popup->x(), centred);
            QCOMPARE(popup->arrowOffset(), 0);
        } else if (where == QLatin1String("right")) {
            QCOMPARE(popup->x() + width, area.right() - 10);
            QCOMPARE(popup->arrowOffset(), centred - popup->x());
            QVERIFY(popup->arrowOffset() > 0);
        } else {
            QCOMPARE(popup->x(), area.left() + 10);
            QCOMPARE(popup->arrowOffset(), centred - popup->x());
            QVERIFY(popup->arrowOffset() < 0);
        }
        // Whatever the shift, the caret's tip is right above the anchor's centre.
        const int tipX = int(popup->arrowOffset() + 0.5 * width);
        QCOMPARE(popup->x() + tipX, anchor.x() + 8);

        const QImage image = popup->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        const QColor caret = QPalette().color(QPalette::Dark);
        QCOMPARE(image.pixelColor(int(tipX * dpr), int(3 * dpr)).rgb(), caret.rgb());
        if (where != QLatin1String("middle"))
            QVERIFY(image.pixelColor(int((width / 2) * dpr), int(3 * dpr)).rgb() != caret.rgb());
    }

    void showAtOffEveryScreenUsesTheOwnersScreen()
    {
        QWidget owner;
        GFancyPopup* popup = makePopup(&owner);
        const QRect area = owner.screen()->availableGeometry();
        // A point on no screen at all: kept inside the owner's screen all the same.
        const QPoint nowhere(area.right() + 5000, area.top() + 50);
        QVERIFY(!QGuiApplication::screenAt(nowhere));
        popup->showAt(nowhere, QSize(16, 16));
        QCOMPARE(popup->x() + popup->width(), area.right() - 10);
    }

    void boxWithoutButtonsShowsIconAndMessage()
    {
        RelayPopup popup(nullptr);
        const GValidationState state(GValidationState::Warning, QStringLiteral("w"), nullptr, QStringLiteral("Check <b>this</b>"));
        GPopupIconValidationBox box(state, &popup);
        QCOMPARE(box.parentWidget(), &popup);
        QVERIFY(box.findChildren<QPushButton*>().isEmpty());
        const QList<QLabel*> labels = box.findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), state.message());
        QCOMPARE(labels.first()->textFormat(), Qt::AutoText);
        auto* icon = dynamic_cast<GIconWidget*>(box.layout()->itemAt(0)->widget());
        QVERIFY(icon);
        QCOMPARE(icon->size(), QSize(16, 16));
        QVERIFY(!icon->icon().isNull());
        QCOMPARE(box.layout()->itemAt(0)->alignment(), Qt::AlignTop);
        QVERIFY(GPopupIconValidationBox::levelIcon(&box, GValidationState()).isNull());
    }

    void boxButtonRunsItsActionLaterAndRelaysRevalidate()
    {
        GGlobalIgnoreList::instance()->clear();
        RelayPopup popup(nullptr);
        const GValidationState state =
            makeWarningStateList(QStringLiteral("box-w"), QStringLiteral("m")).first().withIgnoreFileButton(&popup);
        GPopupIconValidationBox box(state, &popup);
        const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->text(), QStringLiteral("Ignore always"));
        QCOMPARE(buttons.at(1)->text(), QStringLiteral("Ignore in file"));

        QSignalSpy relayed(&popup, &RelayPopup::revalidate);
        buttons.at(0)->click();
        QCOMPARE(relayed.count(), 0);
        QVERIFY(!GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("box-w")));
        QVERIFY(relayed.wait(1000));
        QVERIFY(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("box-w")));
        QCOMPARE(relayed.count(), 1);
    }

    void linkInABoxHidesThePopupFirst()
    {
        DesktopStub desktop;
        RelayPopup popup(nullptr);
        popup.show();
        desktop.watched = &popup;
        const GValidationState state(GValidationState::Info, QString(), nullptr,
                                     QStringLiteral("See <a href=\"https://example.org/x\">here</a>"));
        GPopupIconValidationBox box(state, &popup);
        QLabel* label = box.findChild<QLabel*>();
        emit label->linkActivated(QStringLiteral("https://example.org/x"));
        QCOMPARE(desktop.opened, QStringList{"https://example.org/x"});
        QCOMPARE(desktop.watchedVisible, QList<bool>{false});

        // Schemes outside the kit's link rule are refused.
        popup.show();
        box.linkActivated(QStringLiteral("javascript:alert(1)"));
        box.linkActivated(QStringLiteral("ftp://example.org/f"));
        QCOMPARE(desktop.opened.size(), 1);
        QVERIFY(!popup.isVisible());
    }

    void dispatcherTriggersRegisteredLinksOnly()
    {
        DesktopStub desktop;
        GLinkDispatcher dispatcher;
        QAction languages;
        QAction replaced;
        QSignalSpy triggered(&languages, &QAction::triggered);
        QSignalSpy replacedTriggered(&replaced, &QAction::triggered);
        dispatcher.addLink(QStringLiteral("lexonedit://show-language-dialog"), &replaced);
        dispatcher.addLink(QStringLiteral("lexonedit://show-language-dialog"), &languages);

        dispatcher.linkActivated(QStringLiteral("lexonedit://show-language-dialog"));
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(replacedTriggered.count(), 0);
        QVERIFY(desktop.opened.isEmpty());

        dispatcher.linkActivated(QStringLiteral("https://example.org/page"));
        dispatcher.linkActivated(QStringLiteral("ftp://example.org/page"));
        QCOMPARE(desktop.opened, QStringList{"https://example.org/page"});
        QCOMPARE(triggered.count(), 1);

        // Exact text only: another letter case is not the registered link.
        dispatcher.linkActivated(QStringLiteral("LexonEdit://show-language-dialog"));
        QCOMPARE(triggered.count(), 1);

        // A destroyed action is not called.
        {
            QAction gone;
            dispatcher.addLink(QStringLiteral("https://example.org/gone"), &gone);
        }
        dispatcher.linkActivated(QStringLiteral("https://example.org/gone"));
        QCOMPARE(desktop.opened.last(), QStringLiteral("https://example.org/gone"));
    }
};

QTEST_MAIN(tst_Popups)
#include "tst_popups.moc"
