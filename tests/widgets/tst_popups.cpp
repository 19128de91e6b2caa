/*
 * Drives the popup widgets with synthetic events and checks where they appear, what they contain
 * and when they go away. The tests climb from the bare bubble through the message box and link
 * handling to the icon, which turns a list of validation states into a popup on hover. Actions and
 * closing are deferred to the event loop, so many checks come in pairs, one before the loop runs
 * and one after. The ignore list is shared by the whole process, so tests that depend on its
 * contents clear it first.
 */
#include "core/gsettings.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gfancypopup.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/glinkdispatcher.h"
#include "widgets/gpopupicon.h"
#include "widgets/gpopupiconvalidationbox.h"
#include "widgets/gseparatorwidget.h"
#include "widgets/gstyleablewidget.h"
#include "widgets/gvalidatingpopup.h"
#include "widgets/gvalidationstate.h"
#include "widgets/iconpaths.h"
#include "widgets/linkopening.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Stands in for the desktop through the kit's opener seam: records the links it is asked to
// open, and whether the popup under test was still visible at that moment.
class DesktopStub : public QObject
{
    Q_OBJECT
public:
    // The call that installs the new opener returns the old one, which is kept for the destructor.
    // The lists and the watched pointer are declared before m_previous, so they already exist when
    // the opener goes live. Returning true reports the link as opened.
    DesktopStub()
        : m_previous(setDesktopOpener([this](const QUrl& url) {
            open(url);
            return true;
        }))
    {
    }
    // The installed lambda captures this object, so it must be replaced before the object goes
    // away.
    ~DesktopStub() override { setDesktopOpener(m_previous); }
    QStringList opened;
    // Runs parallel to opened: entry n tells whether the watched widget was visible when link n
    // arrived.
    QList<bool> watchedVisible;
    QPointer<QWidget> watched;

private:
    DesktopOpener m_previous;

public slots:
    void open(const QUrl& url)
    {
        opened << url.toString();
        // Without a watched widget, or after it has been destroyed, this records false, so a test
        // must set and show one for the entry to mean anything.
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

// Delivers the event synchronously and leaves the real pointer where it is, so whatever the widget
// does directly in its handler is done when this returns.
void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// QIcon has no equality operator, so icons are compared as images rendered at one fixed size.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

// The id is part of the message, so a box can be traced to its state: id "i" gives "message i",
// and an empty id gives "message " with the trailing blank.
GValidationState plainState(int level, const QString& id)
{
    return GValidationState(level, id, nullptr, QStringLiteral("message ") + id);
}

// The filler is 20 pixels lower than popupSize because the popup adds margins of 10 above and
// below: 40 + 20 = 60. The popup belongs to the owner and is deleted with it.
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
    // Runs once before the first test; the memory mode set here stays on for all of them until
    // cleanupTestCase turns it off.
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
        // Within this test the two local events hide the helper functions of the same names.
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
        // The edge anchors lie so close to the border that a centred bubble 200 wide would cross
        // it. At left + 2, for example, it would start at left + 2 + 8 - 100 = left - 90.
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
        // The anchor is 16 wide, so its centre is 8 to the right of its left edge.
        const int centred = anchor.x() + 8 - width / 2;

        QCOMPARE(popup->y(), anchor.y() + 16 + 3);
        if (where == QLatin1String("middle")) {
            QCOMPARE(popup->x(), centred);
            QCOMPARE(popup->arrowOffset(), 0);
        } else if (where == QLatin1String("right")) {
            QCOMPARE(popup->x() + width, area.right() - 10);
            // The arrow offset is the distance the bubble was pushed, with its sign. For a width
            // of 200 the centred position is right - 112 and the real one right - 210, so the
            // caret moves 98 to the right.
            QCOMPARE(popup->arrowOffset(), centred - popup->x());
            QVERIFY(popup->arrowOffset() > 0);
        } else {
            QCOMPARE(popup->x(), area.left() + 10);
            QCOMPARE(popup->arrowOffset(), centred - popup->x());
            QVERIFY(popup->arrowOffset() < 0);
        }
        // Whatever the shift, the caret's tip is right above the anchor's centre.
        const int tipX = int(popup->arrowOffset() + 0.5 * width);
        // On the left edge the offset is -100 for a width of 200, so the tip is at 0 in the popup
        // and at left + 10 on the screen, which is the anchor's centre.
        QCOMPARE(popup->x() + tipX, anchor.x() + 8);

        const QImage image = popup->grab().toImage();
        // The grabbed image is in device pixels, so widget coordinates must be multiplied by the
        // ratio or the samples would miss the caret on a scaled display.
        const qreal dpr = image.devicePixelRatio();
        const QColor caret = QPalette().color(QPalette::Dark);
        QCOMPARE(image.pixelColor(int(tipX * dpr), int(3 * dpr)).rgb(), caret.rgb());
        // A shifted bubble must not also have a caret at its middle, where an unshifted one has
        // it.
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
        // Guards the premise: if some screen did contain the point, the owner's screen would not
        // be needed as the fallback.
        QVERIFY(!QGuiApplication::screenAt(nowhere));
        popup->showAt(nowhere, QSize(16, 16));
        QCOMPARE(popup->x() + popup->width(), area.right() - 10);
    }

    void boxWithoutButtonsShowsIconAndMessage()
    {
        RelayPopup popup(nullptr);
        const GValidationState state(GValidationState::Warning, QStringLiteral("w"), nullptr,
                                     QStringLiteral("Check <b>this</b>"));
        GPopupIconValidationBox box(state, &popup);
        QCOMPARE(box.parentWidget(), &popup);
        QVERIFY(box.findChildren<QPushButton*>().isEmpty());
        const QList<QLabel*> labels = box.findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), state.message());
        // AutoText lets the label detect markup, so the bold tag in the message is rendered rather
        // than shown as typed.
        QCOMPARE(labels.first()->textFormat(), Qt::AutoText);
        auto* icon = dynamic_cast<GIconWidget*>(box.layout()->itemAt(0)->widget());
        QVERIFY(icon);
        QCOMPARE(icon->size(), QSize(16, 16));
        QVERIFY(!icon->icon().isNull());
        QCOMPARE(box.layout()->itemAt(0)->alignment(), Qt::AlignTop);
        // A default-constructed state has no level icon.
        QVERIFY(GPopupIconValidationBox::levelIcon(&box, GValidationState()).isNull());
    }

    void boxButtonRunsItsActionLaterAndRelaysRevalidate()
    {
        GGlobalIgnoreList::instance()->clear();
        RelayPopup popup(nullptr);
        // The list builder supplies the "Ignore always" button and the call on its first state
        // appends "Ignore in file", hence the order checked below.
        const GValidationState state =
            makeWarningStateList(QStringLiteral("box-w"), QStringLiteral("m")).first().withIgnoreFileButton(&popup);
        GPopupIconValidationBox box(state, &popup);
        const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->text(), QStringLiteral("Ignore always"));
        QCOMPARE(buttons.at(1)->text(), QStringLiteral("Ignore in file"));

        QSignalSpy relayed(&popup, &RelayPopup::revalidate);
        buttons.at(0)->click();
        // The click alone must change nothing: the action waits for the event loop, so the
        // button's click handling is over before the action can cause the popup to be released.
        QCOMPARE(relayed.count(), 0);
        QVERIFY(!GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("box-w")));
        // Runs the event loop until the relay arrives. The ignore list is checked afterwards
        // because whoever handles revalidate must already find the id ignored.
        QVERIFY(relayed.wait(1000));
        QVERIFY(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("box-w")));
        QCOMPARE(relayed.count(), 1);
    }

    void linkInABoxHidesThePopupFirst()
    {
        DesktopStub desktop;
        RelayPopup popup(nullptr);
        // Shown first, so that the false recorded by the stub means the popup was hidden, not that
        // it never appeared.
        popup.show();
        desktop.watched = &popup;
        const GValidationState state(GValidationState::Info, QString(), nullptr,
                                     QStringLiteral("See <a href=\"https://example.org/x\">here</a>"));
        GPopupIconValidationBox box(state, &popup);
        QLabel* label = box.findChild<QLabel*>();
        // Emitting the label's own signal also tests its connection to the box; the refused links
        // below call the box directly.
        emit label->linkActivated(QStringLiteral("https://example.org/x"));
        QCOMPARE(desktop.opened, QStringList{"https://example.org/x"});
        QCOMPARE(desktop.watchedVisible, QList<bool>{false});

        // Schemes outside the kit's link rule are refused, and the user is told.
        popup.show();
        // Created before the refused links so that it collects the message each of them raises.
        ScriptedDialogAnswerer answers;
        box.linkActivated(QStringLiteral("javascript:alert(1)"));
        box.linkActivated(QStringLiteral("ftp://example.org/f"));
        QCOMPARE(desktop.opened.size(), 1);
        QCOMPARE(answers.messages().size(), 2);
        // The popup is hidden for a refused link too, so it does not stay open beside the message.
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
        // Registering the same link again replaces its action, so the first one must stay silent.
        dispatcher.addLink(QStringLiteral("lexonedit://show-language-dialog"), &languages);

        dispatcher.linkActivated(QStringLiteral("lexonedit://show-language-dialog"));
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(replacedTriggered.count(), 0);
        QVERIFY(desktop.opened.isEmpty());

        ScriptedDialogAnswerer answers;
        // A link that is not registered falls through to the desktop opener, under the same scheme
        // rule as in the box: https is opened, ftp raises a message.
        dispatcher.linkActivated(QStringLiteral("https://example.org/page"));
        dispatcher.linkActivated(QStringLiteral("ftp://example.org/page"));
        QCOMPARE(desktop.opened, QStringList{"https://example.org/page"});
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(triggered.count(), 1);

        // Exact text only: another letter case is not the registered link.
        dispatcher.linkActivated(QStringLiteral("LexonEdit://show-language-dialog"));
        QCOMPARE(triggered.count(), 1);

        // A destroyed action is not called.
        {
            QAction gone;
            // An https address is used so that the fallback can be observed: once the action is
            // gone, the link goes to the desktop like an unregistered one.
            dispatcher.addLink(QStringLiteral("https://example.org/gone"), &gone);
        }
        dispatcher.linkActivated(QStringLiteral("https://example.org/gone"));
        QCOMPARE(desktop.opened.last(), QStringLiteral("https://example.org/gone"));
    }

    // --- the popup icon

    void iconShowsTheWorstLevelAndEveryStateInOrder()
    {
        GGlobalIgnoreList::instance()->clear();
        QWidget input;
        input.setGeometry(300, 300, 200, 30); // away from the pointer
        input.show();
        GPopupIcon icon(&input);
        QVERIFY(!icon.isVisible());
        QCOMPARE(icon.focusPolicy(), Qt::NoFocus);

        const GValidationStateList states{plainState(GValidationState::Info, QStringLiteral("i")),
                                          plainState(GValidationState::Error, QString())};
        icon.setValidationList(states);
        QVERIFY(icon.isVisible());
        // The error icon is shown although the info state comes first in the list.
        QCOMPARE(iconImage(icon.icon()), iconImage(validationLevelIcon(GValidationState::Error)));
        QCOMPARE(icon.size(), validationLevelIcon(GValidationState::Error).availableSizes().first());

        enter(&icon);
        GValidatingPopup* popup = icon.popup();
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        const QList<QWidget*> entries = popup->entryWidgets();
        // Two states give two boxes with a separator between them, in list order and not sorted by
        // level.
        QCOMPARE(entries.size(), 3);
        QVERIFY(qobject_cast<GPopupIconValidationBox*>(entries.at(0)));
        QVERIFY(dynamic_cast<GSeparatorWidget*>(entries.at(1)));
        QCOMPARE(entries.at(0)->findChild<QLabel*>()->text(), QStringLiteral("message i"));
        QCOMPARE(entries.at(2)->findChild<QLabel*>()->text(), QStringLiteral("message "));
        // Right below the icon.
        QCOMPARE(popup->y(), icon.mapToGlobal(QPoint(0, 0)).y() + icon.height() + 3);

        // Entering again keeps the one popup.
        enter(&icon);
        QCOMPARE(icon.popup(), popup);

        // A new list closes the popup; hovering again shows the new list.
        QPointer<GValidatingPopup> old = popup;
        icon.setWarning(QStringLiteral("w"), QStringLiteral("new"));
        // The icon lets go of the popup and hides it at once, but the object lives on until its
        // deferred deletion is processed.
        QVERIFY(!icon.popup());
        QVERIFY(!old->isVisible());
        QCOMPARE(iconImage(icon.icon()), iconImage(validationLevelIcon(GValidationState::Warning)));
        // Deferred deletions are not handled by an ordinary processEvents call at this level, so
        // they are delivered explicitly before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old);
        enter(&icon);
        QVERIFY(icon.popup());
        QCOMPARE(icon.popup()->entryWidgets().size(), 1);
        QCOMPARE(icon.popup()->entryWidgets().first()->findChild<QLabel*>()->text(), QStringLiteral("new"));

        // An empty message clears the states rather than adding an error without text, and an icon
        // without states opens no popup on hover.
        icon.setError(QString());
        QVERIFY(!icon.isVisible());
        QVERIFY(!icon.hasStates());
        enter(&icon);
        QVERIFY(!icon.popup());
    }

    void ignoredStatesAreDroppedForGood()
    {
        GGlobalIgnoreList* list = GGlobalIgnoreList::instance();
        list->clear();
        // The id is ignored before the states are set, so both are dropped whatever their level.
        list->ignorePermanently(QStringLiteral("gone"));
        QWidget input;
        GPopupIcon icon(&input);
        icon.setValidationList({plainState(GValidationState::Warning, QStringLiteral("gone")),
                                plainState(GValidationState::Info, QStringLiteral("gone"))});
        QVERIFY(!icon.isVisible());
        QVERIFY(!icon.hasStates());

        list->clear();
        // Called by name through the meta-object system, so renaming the slot would still compile
        // and fail only here. Dropped states are not kept aside: clearing the ignore list does not
        // bring them back.
        QVERIFY(QMetaObject::invokeMethod(&icon, "refilterValidationList"));
        QVERIFY(!icon.hasStates());

        // A state shown before its id was ignored stays when the list is filtered again.
        icon.setValidationList({plainState(GValidationState::Warning, QStringLiteral("late"))});
        list->ignorePermanently(QStringLiteral("late"));
        QVERIFY(QMetaObject::invokeMethod(&icon, "refilterValidationList"));
        QVERIFY(icon.hasStates());
    }

    void popupClosesAfterLeavingLaterWhenItOffersActions()
    {
        GGlobalIgnoreList::instance()->clear();
        QWidget input;
        input.setGeometry(300, 300, 200, 30); // away from the pointer
        input.show();
        GPopupIcon icon(&input);

        // No actions: closed on the next turn of the event loop.
        icon.setValidationList({plainState(GValidationState::Warning, QStringLiteral("plain"))});
        enter(&icon);
        QPointer<GValidatingPopup> popup = icon.popup();
        QVERIFY(popup);
        leave(&icon);
        // Leaving only schedules the closing, so the popup must still be there right after the
        // event.
        QVERIFY(icon.popup());
        // Keeps running the event loop until the guarded pointer turns null, which proves deletion
        // and not just hiding.
        QTRY_VERIFY(!popup);
        QVERIFY(!icon.popup());

        // An action: the pointer has 400 ms to reach the popup, where it may stay.
        icon.setWarning(QStringLiteral("act"), QStringLiteral("with a button"));
        enter(&icon);
        popup = icon.popup();
        leave(&icon);
        // One pass of the event loop would be enough to start closing a popup without actions;
        // this one has to survive it.
        QCoreApplication::processEvents();
        QVERIFY(popup);
        enter(popup);
        // Waits 100 ms past the hide delay, so the popup can still exist only if entering it
        // cancelled the pending close.
        QTest::qWait(GPopupIcon::hideDelayWithActionsMs + 100);
        QVERIFY(popup);
        leave(popup);
        QTRY_VERIFY(!popup);
    }

    void ignoreInFileFromThePopupRelaysToTheInput()
    {
        // The popup that relays the action's request is the one the icon releases while
        // handling it: the relay must still reach the input, and nothing is freed under it.
        QWidget input;
        input.setGeometry(300, 300, 200, 30);
        input.show();
        // Plays the part of the document that remembers ignored ids. It is declared before the
        // icon so that it outlives the states that refer to it.
        QObject file;
        GPopupIcon icon(&input);
        icon.setValidationList(
            {GValidationState(GValidationState::Warning, QStringLiteral("f"), &file, QStringLiteral("m"))
                 .withIgnoreFileButton(&file)});
        enter(&icon);
        QPointer<GValidatingPopup> popup = icon.popup();
        QVERIFY(popup);
        QSignalSpy revalidate(&icon, &GPopupIcon::revalidate);
        QPushButton* button = popup->findChild<QPushButton*>();
        QCOMPARE(button->text(), QStringLiteral("Ignore in file"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The action runs after the click has returned, so the signal has to be waited for. By
        // then the icon has already dropped its popup, while the object itself is freed a little
        // later.
        QTRY_COMPARE(revalidate.count(), 1);
        QVERIFY(!icon.popup());
        QTRY_VERIFY(!popup);
        // The ignored id is kept as a dynamic property on the file object, not in the global list,
        // so it applies to that file alone.
        QCOMPARE(file.property("ignoredWarnings").toStringList(), QStringList{"f"});
        // The state shown keeps its first answer; a fresh one is ignored.
        QVERIFY(icon.hasStates());
        // Whether a state is ignored is settled when it is created, so this new one sees the
        // property that the displayed one predates.
        QVERIFY(GValidationState(GValidationState::Warning, QStringLiteral("f"), &file, QString()).isIgnored());
    }

    void iconNeverShowsAToolTip()
    {
        QWidget input;
        input.setGeometry(300, 300, 200, 30); // away from the pointer
        input.show();
        // Waits for the window to be on screen, so that a missing tool tip cannot be put down to
        // the widget not being shown yet.
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        GPopupIcon icon(&input);
        icon.setToolTip(QStringLiteral("should not appear"));
        icon.setError(QStringLiteral("bad"));
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), icon.mapToGlobal(QPoint(2, 2)));
        // The event must be both handled and accepted: Qt passes an ignored help event on to the
        // parent widget, which could then show a tip of its own.
        QVERIFY(QCoreApplication::sendEvent(&icon, &help));
        QVERIFY(help.isAccepted());
        QVERIFY(!QToolTip::isVisible());
    }
};

// Creates the full application object that widgets, screens and the event loop need, unlike the
// variant without an application used for the validators.
QTEST_MAIN(tst_Popups)
#include "tst_popups.moc"
