/*
 * Checks how GCheckBox ties together a check state, validation rules, a bound property and a popup
 * icon. A state change first asks the rules; an error holds back the write to the property, a
 * warning lets it through, and both show the icon. Settings records the writes and Rule records
 * the questions, so the tests can check their number as well as the outcome. The list of ignored
 * warnings is shared by the whole process and is cleared before each test.
 */
#include "core/gsettings.h"
#include "widgets/gcheckbox.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/gpopupicon.h"
#include "widgets/iconpaths.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// A bound object that logs each call of its setter, including those that change nothing, so a test
// can see repeated writes that the value alone would hide.
class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled)
    {
        // Logged before the comparison below, which would otherwise hide a write of the same
        // value.
        ++writes;
        written << enabled;
        // Signalling real changes only ends the loop between box and property: the box's write
        // back of an equal value raises no further signal.
        if (m_enabled == enabled)
            return;
        m_enabled = enabled;
        emit enabledChanged(enabled);
    }
    int writes = 0;
    QList<bool> written;

signals:
    void enabledChanged(bool enabled);

private:
    bool m_enabled = false;
};

// Rules by name: "error when checked", "warning always" (id "box-w"), or none.
class Rule : public QObject
{
public:
    QString kind;
    // The states passed in, in order, which also shows how often the box validated.
    QList<int> asked;
    GValidationStateList check(QObject*, int state)
    {
        asked << state;
        // Partly checked (1) is not Qt::Checked (2) and passes this rule.
        if (kind == QLatin1String("error when checked") && state == Qt::Checked)
            return makeErrorStateList(QStringLiteral("may not be on"));
        // The id is what the ignore list stores, so ignoring "box-w" silences this warning.
        if (kind == QLatin1String("warning always"))
            return makeWarningStateList(QStringLiteral("box-w"), QStringLiteral("think twice"));
        return {};
    }
};

} // namespace

class tst_CheckBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initWidgetResources();
        GSettingsBase::setInMemoryMode(true);
    }
    void cleanupTestCase() { GSettingsBase::setInMemoryMode(false); }
    // Without this, the "box-w" ignored in one test would hide the icon that the warning rows
    // expect in another.
    void init() { GGlobalIgnoreList::instance()->clear(); }

    void writeRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("objectAlive");
        QTest::addColumn<QList<bool>>("written");
        QTest::addColumn<bool>("iconShown");

        using B = QList<bool>;
        // The states are Qt::CheckState numbers: 0 unchecked, 1 partly checked, 2 checked.
        QTest::newRow("no rules, checked") << "" << 2 << true << true << B{true} << false;
        // A bool property has no third value, so partly checked is written as true.
        QTest::newRow("partly checked writes true") << "" << 1 << true << true << B{true} << false;
        QTest::newRow("error holds the write back") << "error when checked" << 2 << true << true << B{} << true;
        QTest::newRow("warning does not") << "warning always" << 2 << true << true << B{true} << true;
        // A disabled box still validates and shows its icon, but writes nothing.
        QTest::newRow("disabled box") << "warning always" << 2 << false << true << B{} << true;
        QTest::newRow("bound object gone") << "" << 2 << true << false << B{} << false;
    }

    void writeRules()
    {
        QFETCH(QString, rule);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(bool, objectAlive);
        QFETCH(QList<bool>, written);
        QFETCH(bool, iconShown);

        QWidget window;
        auto* box = new GCheckBox(&window);
        box->setTristate(true);
        window.show();
        Rule validator;
        validator.kind = rule;
        box->addValidator(&validator, &Rule::check);
        // On the heap, so that a row can delete it while the box is still bound to it.
        auto* settings = new Settings;
        box->connectToProperty(settings, "enabled", true);
        box->setEnabled(enabled);
        // Deleted before the state changes: the box has to notice that its target is gone and not
        // write to it.
        if (!objectAlive)
            delete settings;

        box->setCheckState(Qt::CheckState(state));
        // Exactly one question, so adding the rule, binding and enabling did not validate by
        // themselves.
        QCOMPARE(validator.asked, QList<int>{state});
        // When the row deleted the object, the pointer dangles and must not be read.
        if (objectAlive)
            QCOMPARE(settings->written, written);
        QCOMPARE(box->popupIcon()->isVisible(), iconShown);
        if (objectAlive)
            delete settings;
    }

    void uncheckingAfterAnErrorWritesFalseAndHidesTheIcon()
    {
        QWidget window;
        auto* box = new GCheckBox(&window);
        window.show();
        Rule validator;
        validator.kind = QStringLiteral("error when checked");
        box->addValidator(&validator, &Rule::check);
        Settings settings;
        box->connectToProperty(&settings, "enabled", true);
        box->click();
        QVERIFY(box->popupIcon()->isVisible());
        QVERIFY(settings.written.isEmpty());
        // The second click unchecks the box, which the rule accepts. false is written although the
        // property was false all along, because the held-back true never reached it.
        box->click();
        QVERIFY(!box->popupIcon()->isVisible());
        QCOMPARE(settings.written, QList<bool>{false});
    }

    void ignoringTheWarningHidesTheIcon()
    {
        QWidget window;
        auto* box = new GCheckBox(&window);
        window.show();
        Rule validator;
        validator.kind = QStringLiteral("warning always");
        box->addValidator(&validator, &Rule::check);
        box->click();
        QVERIFY(box->popupIcon()->isVisible());
        GGlobalIgnoreList::instance()->ignorePermanently(QStringLiteral("box-w"));
        // One question came from the click and one from the changed list; no further click was
        // needed.
        QCOMPARE(validator.asked.size(), 2); // validated again on the change of the list
        QVERIFY(!box->popupIcon()->isVisible());
    }

    void setValueFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        // The rows expect an exact "true" to check the box; other case, spaces or "1" uncheck it.
        QTest::newRow("true") << "true" << true;
        QTest::newRow("capitalised") << "True" << false;
        QTest::newRow("with spaces") << " true " << false;
        QTest::newRow("digit one") << "1" << false;
        QTest::newRow("empty") << "" << false;
    }

    void setValueFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, checked);
        GCheckBox box;
        // Starts from the opposite state, so the test passes only if setValue() really changes the
        // box.
        box.setChecked(!checked);
        box.setValue(text);
        QCOMPARE(box.isChecked(), checked);
    }

    void followsItsPropertyAndWritesTheValueBackOnce()
    {
        Settings settings;
        GCheckBox box;
        box.connectToProperty(&settings, "enabled", false);
        QVERIFY(!box.isChecked());
        // Forgets whatever binding the box may have written, so the log below starts with the
        // test's own call.
        settings.writes = 0;
        settings.written.clear();
        settings.setEnabled(true);
        QVERIFY(box.isChecked());
        // The first true is the test's own call, the second the box writing back what it has just
        // taken over. That second write changes nothing, so it ends there.
        QCOMPARE(settings.written, (QList<bool>{true, true}));
        // The cast works only if the box's meta-object declares the GPropertyWidget interface.
        QCOMPARE(qobject_cast<GPropertyWidget*>(&box), static_cast<GPropertyWidget*>(&box));
    }

    void externalErrorsAreShownOnly()
    {
        QWidget window;
        auto* box = new GCheckBox(&window);
        window.show();
        Settings settings;
        box->connectToProperty(&settings, "enabled", true);
        QSignalSpy valueSignal(&settings, &Settings::enabledChanged);
        box->setError(makeErrorStateList(QStringLiteral("from outside")));
        QVERIFY(box->popupIcon()->isVisible());
        QVERIFY(settings.written.isEmpty());
        // They do not hold a write back.
        box->click();
        // An error from a rule would have held this write back; one set from outside is display
        // only.
        QCOMPARE(settings.written, QList<bool>{true});
        QVERIFY(box->popupIcon()->isVisible());
        // Called by name and without an argument, the slot removes the external error and with it
        // the icon.
        QVERIFY(QMetaObject::invokeMethod(box, "setError"));
        QVERIFY(!box->popupIcon()->isVisible());
    }

    void iconSitsBesideTheBox()
    {
        QWidget window;
        auto* box = new GCheckBox(&window);
        box->setGeometry(20, 30, 100, 25);
        window.show();
        GPopupIcon* icon = box->popupIcon();
        // The icon is a child of the window, not of the box, so its position is in window
        // coordinates and has to be updated when the box moves or changes size.
        QCOMPARE(icon->parentWidget(), &window);
        box->setError(makeErrorStateList(QStringLiteral("e")));
        // Five pixels right of the box and centred on its height: x is 20 + 100 + 5 = 125, and the
        // centre is at 30 + 12 = 42, as 25 / 2 rounds down.
        QCOMPARE(icon->pos(), QPoint(20 + 100 + 5, 30 + 25 / 2 - icon->height() / 2));
        box->move(40, 50);
        QCOMPARE(icon->pos(), QPoint(40 + 100 + 5, 50 + 25 / 2 - icon->height() / 2));
        // Resizing moves the icon too: x becomes 40 + 80 + 5 = 125 and the centre 50 + 20 = 70.
        box->resize(80, 41);
        QCOMPARE(icon->pos(), QPoint(40 + 80 + 5, 50 + 41 / 2 - icon->height() / 2));
    }

    void iconGoesWithTheBoxAndIsNeverAWindow()
    {
        QWidget window;
        auto* box = new GCheckBox(&window);
        // As the window's child the icon would outlive the box unless the box takes it along; the
        // QPointer turns null when it is deleted.
        QPointer<GPopupIcon> icon = box->popupIcon();
        delete box;
        QVERIFY(!icon);

        // Made without a parent and put into a window later: the icon follows.
        auto* loose = new GCheckBox;
        icon = loose->popupIcon();
        loose->setError(makeErrorStateList(QStringLiteral("e")));
        // With no parent to sit in, a shown icon would open as a window of its own, so it has to
        // stay hidden even though there is an error.
        QVERIFY(!icon->isWindow());
        QVERIFY(!icon->isVisible());
        // Once the box has a parent, the icon moves there as well, and the error set earlier
        // appears when the window is shown.
        loose->setParent(&window);
        window.show();
        QCOMPARE(icon->parentWidget(), &window);
        QVERIFY(icon->isVisible());
        delete loose;
        QVERIFY(!icon);
    }

    void wheelNeverChangesTheBox()
    {
        GCheckBox box;
        // An angle of 120 is one notch of an ordinary wheel.
        QWheelEvent wheel(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&box, &wheel);
        // Left unaccepted, the event can pass on to a parent, such as a scroll area around the
        // box.
        QVERIFY(!wheel.isAccepted());
        QVERIFY(!box.isChecked());
    }
};

QTEST_MAIN(tst_CheckBox)
#include "tst_checkbox.moc"
