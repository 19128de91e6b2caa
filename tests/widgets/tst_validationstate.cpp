/*
 * Tests validation records: when one counts as ignored, and how its buttons add an id to an ignore
 * list. A record has a level, an id, a message and an optional owner object; the id is looked up
 * in the process-wide list and in the owner's ignoredWarnings property. The answer is worked out
 * at the first question and then kept, and copies share both this answer and the buttons. A button
 * writes to its list and emits revalidate, after which a fresh record of the same id sees the
 * change.
 */
#include "core/gsettings.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/gvalidationstate.h"
#include "widgets/iconpaths.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// An object standing for a file, with the per-file list as a declared property.
class FileOwner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList ignoredWarnings READ ignoredWarnings WRITE setIgnoredWarnings)
public:
    QStringList ignoredWarnings() const { return m_ids; }
    void setIgnoredWarnings(const QStringList& ids)
    {
        m_ids = ids;
        ++writes;
    }
    int writes = 0;

private:
    QStringList m_ids;
};

// A deleteLater request waits for control to return to the event loop, which does not happen
// inside these functions, so the pending deletions are sent by hand.
void deliverDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_ValidationState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initWidgetResources(); }
    void init()
    {
        // The mode is set before the list is cleared, so that the clearing already runs under it.
        // The list is one object for the whole process; ids left by one test would otherwise
        // answer in the next.
        GSettingsBase::setInMemoryMode(true);
        GGlobalIgnoreList::instance()->clear();
    }
    void cleanup() { GSettingsBase::setInMemoryMode(false); }

    void isIgnored_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("withOwner");
        QTest::addColumn<bool>("ignored");

        // The global list holds "global", the owner's list holds "file".
        QTest::newRow("error on both lists") << 3 << "global" << true << false;
        // An error is not ignored even though its id is listed.
        QTest::newRow("error on the file list") << 3 << "file" << true << false;
        QTest::newRow("info on the file list") << 1 << "file" << true << true;
        QTest::newRow("warning on the file list") << 2 << "file" << true << true;
        QTest::newRow("warning on the global list") << 2 << "global" << true << true;
        // Without an owner only the global list can give the answer.
        QTest::newRow("warning, no owner, global") << 2 << "global" << false << true;
        QTest::newRow("file id without that owner") << 2 << "file" << false << false;
        QTest::newRow("unknown id") << 1 << "other" << true << false;
        // Ids are compared exactly, so Global does not match the stored global.
        QTest::newRow("letter case differs") << 2 << "Global" << true << false;
        QTest::newRow("empty id") << 2 << "" << true << false;
    }

    void isIgnored()
    {
        QFETCH(int, level);
        QFETCH(QString, id);
        QFETCH(bool, withOwner);
        QFETCH(bool, ignored);

        GGlobalIgnoreList::instance()->ignorePermanently(QStringLiteral("global"));
        FileOwner owner;
        // Holds global as well, which gives the first row an id that is on both lists. The row
        // without an owner is the one that tests the global list alone.
        owner.setIgnoredWarnings({QStringLiteral("file"), QStringLiteral("global")});
        const GValidationState state(level, id, withOwner ? &owner : nullptr, QStringLiteral("m"));
        QCOMPARE(state.isIgnored(), ignored);
    }

    void answerIsCachedPerRecord()
    {
        GGlobalIgnoreList* list = GGlobalIgnoreList::instance();
        FileOwner owner;
        const GValidationState early(GValidationState::Warning, QStringLiteral("w"), &owner, QStringLiteral("m"));
        const GValidationState copy = early;
        // This first question fixes the answer for early and also for copy, which was made before
        // it.
        QVERIFY(!early.isIgnored());

        // Ignored afterwards: the record keeps its answer, through every copy; a fresh
        // record of the same id sees the new list.
        list->ignorePermanently(QStringLiteral("w"));
        QVERIFY(!early.isIgnored());
        QVERIFY(!copy.isIgnored());
        QVERIFY(GValidationState(GValidationState::Warning, QStringLiteral("w"), &owner, QString()).isIgnored());

        // A true answer is kept as well, and is not re-asked when the lists change.
        const GValidationState fileIgnored(GValidationState::Info, QStringLiteral("f"), &owner, QString());
        // The list changes after the record was built but before it is asked, and the answer is
        // true: the lookup happens at the question and not in the constructor.
        owner.setIgnoredWarnings({QStringLiteral("f")});
        QVERIFY(fileIgnored.isIgnored());
        owner.setIgnoredWarnings({});
        QVERIFY(fileIgnored.isIgnored());

        // An answer taken before the first call of a copy is shared, also when taken through the copy.
        const GValidationState fresh(GValidationState::Info, QStringLiteral("g"), nullptr, QString());
        const GValidationState freshCopy = fresh;
        QVERIFY(!freshCopy.isIgnored());
        list->ignorePermanently(QStringLiteral("g"));
        QVERIFY(!fresh.isIgnored());
    }

    void destroyedOwnerCountsAsNone()
    {
        auto* owner = new FileOwner;
        owner->setIgnoredWarnings({QStringLiteral("f")});
        const GValidationState state(GValidationState::Warning, QStringLiteral("f"), owner, QString());
        // A second record, so that the button can be tried apart from the answer of state.
        const GValidationState button =
            GValidationState(GValidationState::Warning, QStringLiteral("f"), owner, QString())
                .withIgnoreFileButton(owner);
        // Neither record has been asked yet, so the answer below cannot be one kept from the
        // owner's lifetime.
        delete owner;
        QCOMPARE(state.ignoreListOwner(), nullptr);
        QVERIFY(!state.isIgnored());

        // The button of a gone owner does nothing and says nothing.
        GValidateButton* ignoreInFile = button.buttons().first();
        QSignalSpy revalidate(ignoreInFile, &GValidateButton::revalidate);
        // invokeMethod runs exec by name at once, without the delay of triggerExecution. Its
        // result says only that the method was found and called, so the spy has to show that
        // nothing was announced.
        QVERIFY(QMetaObject::invokeMethod(ignoreInFile, "exec"));
        QCOMPARE(revalidate.count(), 0);
    }

    void buttonsAreSharedByEveryCopy()
    {
        const GValidationState a(GValidationState::Warning, QStringLiteral("w"), nullptr, QStringLiteral("msg"));
        const GValidationState b = a;
        QVERIFY(!b.hasButtons());
        // The method is const yet adds to the shared record, so the button appears in a and b too
        // and not only in the returned copy.
        const GValidationState c = a.withIgnoreGlobalButton();
        QCOMPARE(b.buttons().size(), 1);
        QCOMPARE(c.buttons(), a.buttons());
        QCOMPARE(a.buttons().first()->text(), QStringLiteral("Ignore always"));
        QCOMPARE(a.message(), QStringLiteral("msg"));

        FileOwner owner;
        // The returned copy can be dropped, because a itself has gained the button. New buttons go
        // to the end, which puts this one at index 1.
        a.withIgnoreFileButton(&owner);
        QCOMPARE(b.buttons().size(), 2);
        QCOMPARE(b.buttons().at(1)->text(), QStringLiteral("Ignore in file"));
        // No owner: no button.
        a.withIgnoreFileButton(nullptr);
        QCOMPARE(b.buttons().size(), 2);
    }

    void lastCopyHandsTheButtonsToDeleteLater()
    {
        // A QPointer turns null when its object is destroyed, so the button's end can be seen
        // without touching freed memory.
        QPointer<GValidateButton> button;
        {
            const GValidationState state = makeWarningStateList(QStringLiteral("w"), QString()).first();
            button = state.buttons().first();
            {
                // This copy dies with its block while state still holds the record, so no deletion
                // may have been requested yet.
                const GValidationState copy = state;
            }
            deliverDeferredDeletes();
            QVERIFY(button); // another copy still holds the record
        }
        QVERIFY(button); // not at once: the click that may be running finishes first
        // The last copy went with the outer block; the deletion it asked for is carried out here.
        deliverDeferredDeletes();
        QVERIFY(!button);
    }

    void ignoreAlwaysGoesToTheGlobalListOnTheNextTurn()
    {
        GGlobalIgnoreList* list = GGlobalIgnoreList::instance();
        const GValidationState state = makeInfoStateList(QStringLiteral("hint"), QStringLiteral("m")).first();
        GValidateButton* button = state.buttons().first();
        QSignalSpy revalidate(button, &GValidateButton::revalidate);
        QSignalSpy changed(list, &GGlobalIgnoreList::ignoredWarningsChanged);

        // Only queues the work. The wait below runs the event loop, in which the list is changed
        // and revalidate is emitted.
        button->triggerExecution();
        QCOMPARE(revalidate.count(), 0); // never inside the click
        QVERIFY(revalidate.wait(1000));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list->storedIgnoredWarnings(), QStringList{"hint"});
    }

    void ignoreInFileAppendsWithoutLooking()
    {
        FileOwner owner;
        owner.setIgnoredWarnings({QStringLiteral("old")});
        const GValidationState state =
            GValidationState(GValidationState::Warning, QStringLiteral("dup"), &owner, QString())
                .withIgnoreFileButton(&owner);
        GValidateButton* button = state.buttons().first();
        QSignalSpy revalidate(button, &GValidateButton::revalidate);
        // Run twice on purpose: the id is added again without a search, so dup stands in the list
        // twice, after old.
        QVERIFY(QMetaObject::invokeMethod(button, "exec"));
        QVERIFY(QMetaObject::invokeMethod(button, "exec"));
        QCOMPARE(revalidate.count(), 2);
        QCOMPARE(owner.ignoredWarnings(), (QStringList{"old", "dup", "dup"}));
        QVERIFY(GGlobalIgnoreList::instance()->storedIgnoredWarnings().isEmpty());

        // An owner without a declared property gets a dynamic one, which is read back.
        QObject plain;
        const GValidationState onPlain =
            GValidationState(GValidationState::Warning, QStringLiteral("p"), &plain, QString())
                .withIgnoreFileButton(&plain);
        QVERIFY(QMetaObject::invokeMethod(onPlain.buttons().first(), "exec"));
        // A fresh record has to be asked, and its answer shows that the value is found again by
        // the property's name.
        QVERIFY(GValidationState(GValidationState::Warning, QStringLiteral("p"), &plain, QString()).isIgnored());
    }

    // QTest calls this once, ahead of init and of the test function, so the records exist before
    // gone is on the list. That works because no record is asked for its answer here.
    void listFunctions_data()
    {
        QTest::addColumn<GValidationStateList>("states");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("unignoredWarnings");
        QTest::addColumn<bool>("unignoredButtons");
        QTest::addColumn<bool>("noIgnored");

        // "gone" is on the global list.
        const auto plain = [](int level, const char* id) {
            return GValidationState(level, QString::fromLatin1(id), nullptr, QStringLiteral("m"));
        };
        // An empty list is valid, yet it fails hasNoIgnoredStates.
        QTest::newRow("empty") << GValidationStateList() << true << false << false << false;
        QTest::newRow("error") << makeErrorStateList(QStringLiteral("e")) << false << false << false << true;
        QTest::newRow("warning with button")
            << makeWarningStateList(QStringLiteral("w"), QStringLiteral("m")) << true << true << true << true;
        // An info counts among the unignored warnings too, and needs no button for that.
        QTest::newRow("info without button") << GValidationStateList{plain(1, "i")} << true << true << false << true;
        QTest::newRow("ignored warning with button")
            << makeWarningStateList(QStringLiteral("gone"), QStringLiteral("m")) << true << false << false << false;
        // Both have the listed id but only the info is ignored; the error makes the list invalid
        // and does not count as a warning.
        QTest::newRow("error beside ignored info")
            << GValidationStateList{plain(3, "gone"), plain(1, "gone")} << false << false << false << false;
        // The error is not ignored despite its listed id, so its button counts.
        QTest::newRow("error with a button")
            << GValidationStateList{plain(3, "gone").withIgnoreGlobalButton()} << false << false << true << true;
    }

    void listFunctions()
    {
        // Has to come before the checks: the first question fixes a record's answer, and a later
        // entry would be missed.
        GGlobalIgnoreList::instance()->ignorePermanently(QStringLiteral("gone"));
        QFETCH(GValidationStateList, states);
        QFETCH(bool, valid);
        QFETCH(bool, unignoredWarnings);
        QFETCH(bool, unignoredButtons);
        QFETCH(bool, noIgnored);
        QCOMPARE(isValidationListValid(states), valid);
        QCOMPARE(hasUnignoredWarnings(states), unignoredWarnings);
        QCOMPARE(hasUnignoredButtons(states), unignoredButtons);
        QCOMPARE(hasNoIgnoredStates(states), noIgnored);
    }

    void readyMadeLists()
    {
        const GValidationState error = makeErrorStateList(QStringLiteral("bad")).first();
        QCOMPARE(error.level(), int(GValidationState::Error));
        QVERIFY(error.warningId().isEmpty());
        QVERIFY(!error.hasButtons());

        const GValidationStateList info = makeInfoStateList(QStringLiteral("i"), QStringLiteral("hint"));
        QCOMPARE(info.size(), 1);
        QCOMPARE(info.first().level(), int(GValidationState::Info));
        QCOMPARE(info.first().warningId(), QStringLiteral("i"));
        QCOMPARE(info.first().message(), QStringLiteral("hint"));
        QCOMPARE(info.first().ignoreListOwner(), nullptr);
        // value(0) gives a null pointer for an empty list instead of reading past it, so a missing
        // button shows up in the next check.
        auto* button = qobject_cast<GValidateButtonIgnoreGlobal*>(info.first().buttons().value(0));
        QVERIFY(button);
        QCOMPARE(button->warningId(), QStringLiteral("i"));
        // Without a parent, the button's life is bound to the records that share it and not to an
        // object tree.
        QCOMPARE(button->parent(), nullptr);
        QCOMPARE(makeWarningStateList(QStringLiteral("w"), QString()).first().level(), int(GValidationState::Warning));
    }

    void levelIconsAndMetaType()
    {
        QVERIFY(validationLevelIcon(GValidationState::Ok).isNull());
        QVERIFY(validationLevelIcon(4).isNull());
        // An icon made from a missing file need not be null, so the sizes are asked for instead:
        // they are the stronger sign that there is an image.
        for (int level : {1, 2, 3})
            QVERIFY(!validationLevelIcon(level).availableSizes().isEmpty());
        // The lookup by name finds a type only once that name is registered, and it must lead to
        // the same type the compiler knows.
        QVERIFY(QMetaType::fromName("GValidationStateList").isValid());
        QCOMPARE(QMetaType::fromName("GValidationStateList"), QMetaType::fromType<GValidationStateList>());
    }
};

QTEST_MAIN(tst_ValidationState)
#include "tst_validationstate.moc"
