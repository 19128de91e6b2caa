/*
 * Drives line edits that validate their text, show the findings by colour, signals and a popup
 * icon, and keep a property of another object in step. Setting or typing text leads to validation,
 * the findings give a validity, and text that is accepted is written to the bound property, whose
 * notification comes back to the edit. Findings come from findingsFor(), reached by an overridden
 * validate() or by rules plugged in from outside. The list of ignored warnings is one shared
 * object, so it is emptied before each test.
 */
#include "core/gsettings.h"
#include "widgets/gbasevalidatinglineedit.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/ghexlineedit.h"
#include "widgets/glineedit.h"
#include "widgets/gpopupicon.h"
#include "widgets/gvalidatinglineedit.h"
#include "widgets/gvalidatingpopup.h"
#include "widgets/gvalidationstate.h"
#include "widgets/iconpaths.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Findings by text: "bad" is an error, "hint" a warning (id "hint"), "ok" and others nothing.
GValidationStateList findingsFor(const QString& text)
{
    // Errors are looked for first, so a text with both words gives the error alone.
    if (text.contains(QLatin1String("bad")))
        return makeErrorStateList(QStringLiteral("bad text"));
    if (text.contains(QLatin1String("hint")))
        return makeWarningStateList(QStringLiteral("hint"), QStringLiteral("doubtful"));
    return {};
}

// The base edit with findingsFor() as its rules; it has no popup icon, so colour, validity and
// signals can be checked by themselves.
class FindingsEdit : public GBaseValidatingLineEdit
{
public:
    using GBaseValidatingLineEdit::GBaseValidatingLineEdit;
    GValidationStateList validate(const QString& text) override
    {
        ++validations;
        return findingsFor(text);
    }
    int validations = 0;
};

// The same findings on the class that adds the popup icon.
class IconEdit : public GValidatingLineEdit
{
public:
    using GValidatingLineEdit::GValidatingLineEdit;
    GValidationStateList validate(const QString& text) override { return findingsFor(text); }
};

// A bound object whose property notifies on every write, equal or not.
class Chatty : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        ++writes;
        // Past 50 writes the value is neither stored nor announced, which cuts the chain of
        // notifications that would call back here.
        if (writes > 50)
            return; // a runaway loop stops here and fails the test instead of the process
        // There is no test for equality: even an unchanged value is announced. Whatever is bound
        // to this object has to stop the echo itself.
        m_text = text;
        emit textChanged(text);
    }
    int writes = 0;

signals:
    void textChanged(const QString& text);

private:
    // Not empty, so a test can see whether an edit took over the model's value when it was
    // connected.
    QString m_text = QStringLiteral("from the model");
};

// Rules to plug in, recording what they were asked.
class Rules : public QObject
{
public:
    // One entry per call, in call order, whatever number of findings the call gives back.
    QList<QPair<QObject*, QString>> asked;
    // Gives two findings from one call, so calls and findings can be told apart when counted.
    GValidationStateList two(QObject* widget, QString value)
    {
        asked << qMakePair(widget, value);
        return {GValidationState(GValidationState::Info, QStringLiteral("a"), nullptr, QStringLiteral("first")),
                GValidationState(GValidationState::Info, QStringLiteral("b"), nullptr, QStringLiteral("second"))};
    }
    GValidationStateList one(QObject* widget, QString value)
    {
        asked << qMakePair(widget, value);
        return {GValidationState(GValidationState::Warning, QStringLiteral("c"), nullptr, QStringLiteral("third"))};
    }
    GValidationStateList byText(QObject*, QString value) { return findingsFor(value); }
};

// A rule object that counts its deletion and its calls, and may plug in another rule.
class CountedRule : public GPluggableValidatorCallbackBase<QString>
{
public:
    // Keeps bare pointers to the test's counters, which must therefore outlive the rule and the
    // edit that owns it.
    CountedRule(int* deleted, int* called, GPluggableValidator<QString>* host = nullptr)
        : m_deleted(deleted)
        , m_called(called)
        , m_host(host)
    {
    }
    ~CountedRule() override { ++*m_deleted; }
    GValidationStateList validate(QObject*, QString) override
    {
        ++*m_called;
        if (m_host) {
            // Plugs in a second rule while the host is running its rules. Clearing m_host makes
            // this happen once; the new rule gets no host and so adds none itself.
            m_host->addValidator(new CountedRule(m_deleted, m_called));
            m_host = nullptr;
        }
        return {};
    }

private:
    int* m_deleted;
    int* m_called;
    GPluggableValidator<QString>* m_host;
};

// Names the Active group, because many of these edits are not shown and the current group could be
// another one.
QColor textColor(const QLineEdit& edit)
{
    return edit.palette().color(QPalette::Active, QPalette::Text);
}

} // namespace

// Qt Test calls init() before each test function and each data row, the two TestCase slots once
// around the whole run.
class tst_LineEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initWidgetResources();
        // The mode is static and holds for the whole process, so cleanupTestCase() switches it off
        // again.
        GSettingsBase::setInMemoryMode(true);
    }
    void cleanupTestCase() { GSettingsBase::setInMemoryMode(false); }
    // An entry left by an earlier test would silence the "hint" warning on which many of the tests
    // rely.
    void init() { GGlobalIgnoreList::instance()->clear(); }

    // --- validating line edit base

    void validityFollowsEveryTextChange_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("text");
        // The numbers order the states: 0 is invalid, 1 the initial text, 2 warnings and 3 valid.
        QTest::addColumn<int>("validity");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("problem");
        // Tells whether the error colour is expected; warnings are a problem but keep the normal
        // colour.
        QTest::addColumn<bool>("errorColour");

        QTest::newRow("plain") << ""
                               << "ok" << 3 << true << false << false;
        QTest::newRow("error") << ""
                               << "bad" << 0 << false << true << true;
        QTest::newRow("warning") << ""
                                 << "hint" << 2 << true << true << false;
        // While the initial text stands it is neither accepted nor shown as a problem, though its
        // finding is still kept in the list.
        QTest::newRow("initial text, even when bad") << "bad one"
                                                     << "bad one" << 1 << false << false << false;
        // One trailing space makes it another text, so the error counts.
        QTest::newRow("initial text is compared exactly") << "bad one"
                                                          << "bad one " << 0 << false << true << true;
        QTest::newRow("empty initial text never matches") << ""
                                                          << "" << 3 << true << false << false;
    }

    void validityFollowsEveryTextChange()
    {
        QFETCH(QString, initial);
        QFETCH(QString, text);
        QFETCH(int, validity);
        QFETCH(bool, accepted);
        QFETCH(bool, problem);
        QFETCH(bool, errorColour);

        FindingsEdit edit;
        // Taken before any text is set, as the reference for "no special colour".
        const QColor normal = textColor(edit);
        edit.setErrorColor(QColor(Qt::magenta));
        edit.setInitialText(initial);
        // Moves away from the initial text, so that setting the same text next is a real change.
        edit.setText(QStringLiteral("something else"));
        edit.setText(text);
        edit.reValidate(); // the empty text: no change, so validate explicitly
        QCOMPARE(edit.validity(), validity);
        QCOMPARE(edit.isValid(), accepted);
        QCOMPARE(edit.showsProblem(), problem);
        QCOMPARE(textColor(edit), errorColour ? QColor(Qt::magenta) : normal);
        QCOMPARE(edit.validationStates().size(), findingsFor(text).size());
    }

    // Five texts are set but only three change the validity, and each change sends the bool signal
    // before the plain one.
    void validChangedOnlyOnAChangeOfValidity()
    {
        FindingsEdit edit;
        QSignalSpy changedBool(&edit, qOverload<bool>(&GBaseValidatingLineEdit::validChanged));
        QSignalSpy changed(&edit, qOverload<>(&GBaseValidatingLineEdit::validChanged));
        QList<QString> order;
        connect(&edit, qOverload<bool>(&GBaseValidatingLineEdit::validChanged), this,
                [&](bool valid) { order << (valid ? "bool:true" : "bool:false"); });
        connect(&edit, qOverload<>(&GBaseValidatingLineEdit::validChanged), this, [&] { order << "plain"; });
        edit.setText(QStringLiteral("ok")); // Initial -> Valid
        // Valid again: silent, and the palette is not touched (a colour set meanwhile stays).
        QPalette marked = edit.palette();
        // A marker colour: had the edit painted its palette again for the second valid text, the
        // blue would be gone.
        marked.setColor(QPalette::Active, QPalette::Text, Qt::blue);
        edit.setPalette(marked);
        edit.setText(QStringLiteral("ok 2"));
        QCOMPARE(textColor(edit), QColor(Qt::blue));
        edit.setText(QStringLiteral("hint")); // Valid -> Warnings
        edit.setText(QStringLiteral("bad")); // Warnings -> Invalid
        edit.setText(QStringLiteral("bad!")); // Invalid again
        // The bool is true for Valid alone. Going from Valid to Warnings reports false although
        // isValid() still accepts the text, and Warnings to Invalid reports false once more,
        // because the validity behind it changed.
        QCOMPARE(order, (QList<QString>{"bool:true", "plain", "bool:false", "plain", "bool:false", "plain"}));
        QCOMPARE(changedBool.count(), 3);
        QCOMPARE(changed.count(), 3);
    }

    void ignoredWarningsDoNotCount()
    {
        // The list works on the warning's id, which here is the same word as the text that causes
        // it.
        GGlobalIgnoreList::instance()->ignorePermanently(QStringLiteral("hint"));
        FindingsEdit edit;
        edit.setText(QStringLiteral("hint"));
        QCOMPARE(edit.validity(), int(GBaseValidatingLineEdit::Valid));
        QCOMPARE(edit.validationStates().size(), 1); // kept all the same
    }

    void initialTextIsGreyUntilAColourIsApplied()
    {
        FindingsEdit edit;
        const QColor normal = textColor(edit);
        edit.setInitialText(QStringLiteral("start"));
        QCOMPARE(edit.text(), QStringLiteral("start"));
        QCOMPARE(edit.validity(), int(GBaseValidatingLineEdit::Initial));
        QCOMPARE(textColor(edit), QColor(Qt::gray));

        // The same text again does nothing; forced, it is set again and grey again.
        edit.setText(QStringLiteral("okay"));
        edit.setInitialText(QStringLiteral("start"));
        QCOMPARE(edit.text(), QStringLiteral("okay"));
        // The second argument forces the text in, even though this initial text is already set.
        edit.setInitialText(QStringLiteral("start"), true);
        QCOMPARE(edit.text(), QStringLiteral("start"));
        QCOMPARE(textColor(edit), QColor(Qt::gray));

        // Typed back, the initial text is drawn normally.
        edit.setText(QStringLiteral("startx"));
        edit.setText(QStringLiteral("start"));
        QCOMPARE(textColor(edit), normal);

        // Forced while the text already stands: the colour stays pending, so the next
        // validation of any kind paints it, even without a change of validity.
        edit.setInitialText(QStringLiteral("start"), true);
        QCOMPARE(textColor(edit), QColor(Qt::gray));
        // The validity is Initial before and after, so no signal may come although the colour
        // changes.
        QSignalSpy changed(&edit, qOverload<>(&GBaseValidatingLineEdit::validChanged));
        edit.reValidate();
        QCOMPARE(textColor(edit), normal);
        QCOMPARE(changed.count(), 0);
    }

    void returnPressedOnlyForAcceptedText()
    {
        FindingsEdit edit;
        // The slot is connected here by hand; it passes the key on as validReturnPressed only if
        // the text is accepted at that moment.
        connect(&edit, &QLineEdit::returnPressed, &edit, &GBaseValidatingLineEdit::slotReturnPressed);
        QSignalSpy returned(&edit, &GBaseValidatingLineEdit::validReturnPressed);
        edit.setInitialText(QStringLiteral("init"));
        QTest::keyClick(&edit, Qt::Key_Return);
        edit.setText(QStringLiteral("bad"));
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(returned.count(), 0);
        edit.setText(QStringLiteral("hint"));
        QTest::keyClick(&edit, Qt::Key_Return);
        edit.setText(QStringLiteral("ok"));
        QTest::keyClick(&edit, Qt::Key_Return);
        // Of the four texts the warning and the valid one count; the initial text and the error do
        // not.
        QCOMPARE(returned.count(), 2);
    }

    // --- validating line edit with the popup icon

    void iconSitsInsideTheRightEdge()
    {
        QWidget window;
        // An icon that opens its popup when the pointer enters could react to a real pointer
        // resting there.
        window.setGeometry(300, 300, 300, 60); // away from the pointer
        // Declared after the window, so it is destroyed before it and is not deleted a second time
        // as its child.
        IconEdit edit(&window);
        edit.setGeometry(10, 10, 201, 31);
        window.show();
        GPopupIcon* icon = edit.popupIcon();
        QCOMPARE(icon->parentWidget(), &edit);
        QVERIFY(!icon->isVisible());

        edit.setText(QStringLiteral("hint"));
        QVERIFY(icon->isVisible());
        const QSize size = icon->size();
        QCOMPARE(size, validationLevelIcon(GValidationState::Warning).availableSizes().first());
        // The icon stays 10 pixels off the right edge and is centred with each half rounded down
        // by itself. One of 16 × 16 in this 201 × 31 edit would sit at x = 201 - 16 - 10 = 175 and
        // y = 15 - 8 = 7.
        QCOMPARE(icon->geometry(),
                 QRect(201 - size.width() - 10, 31 / 2 - size.height() / 2, size.width(), size.height()));
        // The margin keeps typed text from running under the icon; it must go back to 0 when the
        // icon hides.
        QCOMPARE(edit.textMargins().right(), 30);

        // A resize alone, without a new text, has to move the icon.
        edit.resize(260, 40);
        QCOMPARE(icon->geometry(), QRect(260 - size.width() - 10, 20 - size.height() / 2, size.width(), size.height()));

        edit.setText(QStringLiteral("bad"));
        QVERIFY(icon->isVisible());
        QCOMPARE(edit.textMargins().right(), 30);

        // Nothing found, or back at the initial text: no icon, no room kept.
        edit.setText(QStringLiteral("fine"));
        QVERIFY(!icon->isVisible());
        QCOMPARE(edit.textMargins().right(), 0);
        edit.setInitialText(QStringLiteral("start"));
        // Brings the icon up first, so that returning to the initial text has something to hide.
        edit.setText(QStringLiteral("hint"));
        edit.setText(QStringLiteral("start"));
        QVERIFY(!icon->isVisible());
        QCOMPARE(edit.textMargins().right(), 0);
    }

    void ignoringAnywhereValidatesAgain()
    {
        IconEdit edit;
        edit.setText(QStringLiteral("hint"));
        QCOMPARE(edit.validity(), int(GBaseValidatingLineEdit::Warnings));
        QSignalSpy changed(&edit, qOverload<bool>(&GBaseValidatingLineEdit::validChanged));
        // The edit is not touched: it must hear of the change to the list and validate the text it
        // has, before this call returns.
        GGlobalIgnoreList::instance()->ignorePermanently(QStringLiteral("hint"));
        QCOMPARE(edit.validity(), int(GBaseValidatingLineEdit::Valid));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), true);
        QVERIFY(!edit.popupIcon()->isVisible());
        QCOMPARE(edit.textMargins().right(), 0);

        // Taken off the list again: the warning is back.
        GGlobalIgnoreList::instance()->remove(QStringLiteral("hint"));
        QCOMPARE(edit.validity(), int(GBaseValidatingLineEdit::Warnings));
    }

    void clickingIgnoreAlwaysInTheOpenPopup()
    {
        QWidget window;
        window.setGeometry(300, 300, 300, 60);
        IconEdit edit(&window);
        edit.setGeometry(10, 10, 200, 30);
        window.show();
        // The popup and the click need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit.setText(QStringLiteral("hint"));
        GPopupIcon* icon = edit.popupIcon();

        // The popup opens when the pointer enters the icon; the event is sent by hand so that the
        // real pointer does not matter.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), icon->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(icon, &enter);
        // A guarded pointer, as the popup deletes itself later: it turns null then, which is what
        // the wait below looks for.
        QPointer<GValidatingPopup> popup = icon->popup();
        QVERIFY(popup);
        QPushButton* ignore = popup->findChild<QPushButton*>();
        QVERIFY(ignore);
        QCOMPARE(ignore->text(), QStringLiteral("Ignore always"));
        // Set up before the click, or the signal could be missed.
        QSignalSpy revalidate(icon, &GPopupIcon::revalidate);

        QTest::mouseClick(ignore, Qt::LeftButton);
        // The action runs on the next turn; the popup that relays it goes on the turn after.
        QTRY_VERIFY(!popup);
        QCOMPARE(revalidate.count(), 1);
        QVERIFY(GGlobalIgnoreList::instance()->isIgnored(QStringLiteral("hint")));
        // The click went all the way: the warning's id is on the list, the edit has validated
        // again and the icon is hidden and has let go of its popup.
        QCOMPARE(edit.validity(), int(GBaseValidatingLineEdit::Valid));
        QVERIFY(!icon->isVisible());
        QVERIFY(!icon->popup());
    }

    // --- pluggable validators and the general line edit

    void rulesRunInPluggingOrderAndConcatenate()
    {
        Rules rules;
        GPluggableValidatingLineEdit edit;
        // With no rules plugged in the result is empty, so the text counts as valid.
        QVERIFY(edit.runValidators(&edit, QStringLiteral("x")).isEmpty());
        edit.addValidator(&rules, &Rules::two);
        edit.addValidator(&rules, &Rules::one);
        edit.addValidator(&rules, &Rules::one); // twice: runs twice
        QCOMPARE(edit.validators().size(), 3);

        edit.setText(QStringLiteral("text"));
        QStringList messages;
        for (const GValidationState& state : edit.validationStates())
            messages << state.message();
        // The first rule gives two messages and the second, plugged in twice, gives one each time.
        // Order follows the plugging.
        QCOMPARE(messages, (QStringList{"first", "second", "third", "third"}));
        // Three calls for four findings. Each rule is handed the edit itself and the text.
        QCOMPARE(rules.asked.size(), 3);
        QCOMPARE(rules.asked.first().first, &edit);
        QCOMPARE(rules.asked.first().second, QStringLiteral("text"));
        // The gravest finding decides: two infos and two warnings make Warnings.
        QCOMPARE(edit.validity(), int(GBaseValidatingLineEdit::Warnings));
    }

    void rulesPluggedDuringARunWaitForTheNextOneAndGoWithTheHost()
    {
        // Declared outside the block, since the rules still count their deletion while the edit is
        // being destroyed.
        int deleted = 0;
        int called = 0;
        {
            GPluggableValidatingLineEdit edit;
            // The edit takes ownership of a rule object and deletes it with itself.
            edit.addValidator(new CountedRule(&deleted, &called, &edit));
            // A null rule is ignored, which the count of 2 below confirms: the first rule and the
            // one it plugged in.
            edit.addValidator(nullptr);
            edit.setText(QStringLiteral("a"));
            // The rule added during this run was not called in it.
            QCOMPARE(called, 1);
            QCOMPARE(edit.validators().size(), 2);
            edit.setText(QStringLiteral("b"));
            // Both rules run for the second text: 1 + 2 = 3 calls.
            QCOMPARE(called, 3);
        }
        QCOMPARE(deleted, 2);
        QCOMPARE(called, 3);
    }

    void lineEditWritesAndReportsAcceptedTextOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("written");

        QTest::newRow("no findings") << "plain" << true;
        QTest::newRow("warning") << "hint" << true;
        QTest::newRow("ignored warning") << "hint ignored" << true;
        QTest::newRow("error") << "bad" << false;
    }

    void lineEditWritesAndReportsAcceptedTextOnly()
    {
        QFETCH(QString, typed);
        QFETCH(bool, written);
        // The ignore entry must be there before the typing starts, so that the warning is already
        // silent at the last letter.
        if (typed.endsWith(QLatin1String("ignored")))
            GGlobalIgnoreList::instance()->ignorePermanently(QStringLiteral("hint"));

        Rules rules;
        Chatty model;
        GLineEdit edit;
        edit.addValidator(&rules, &Rules::byText);
        // With false the edit takes on the property's present value, as the next check shows.
        edit.connectToProperty(&model, "text", false);
        QCOMPARE(edit.text(), QStringLiteral("from the model"));
        // Leaves out what connecting may have written, so only the typing is counted.
        model.writes = 0;
        QSignalSpy reported(&edit, &GLineEdit::stringValueChanged);

        // Clearing is an accepted change too and accounts for the one extra write allowed below.
        edit.clear();
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), typed);
        // Each keystroke is judged by itself. For "bad" the texts "b" and "ba" are accepted and
        // written, the full word is not, so the model stays at "ba", one letter short.
        QCOMPARE(model.text(), written ? typed : typed.left(typed.size() - 1));
        QCOMPARE(reported.isEmpty() ? QString() : reported.last().first().toString(),
                 written ? typed : typed.left(typed.size() - 1));
        // One write per accepted keystroke (and the cleared field): the echo of each write ends there.
        QVERIFY2(model.writes <= typed.size() + 1, qPrintable(QString::number(model.writes)));
    }

    void lineEditFollowsItsPropertyWithoutLooping()
    {
        Chatty model;
        GLineEdit edit;
        edit.connectToProperty(&model, "text", false);
        QSignalSpy reported(&edit, &GLineEdit::stringValueChanged);
        model.writes = 0;

        model.setText(QStringLiteral("outside"));
        QCOMPARE(edit.text(), QStringLiteral("outside"));
        // The model announces each write, so the edit and the model could answer each other for
        // ever; a handful of writes shows that the echo dies out.
        QVERIFY2(model.writes < 10, qPrintable(QString::number(model.writes)));
        QVERIFY(!reported.isEmpty());
        QCOMPARE(reported.last().first().toString(), QStringLiteral("outside"));

        // The same text again: nothing changes, but it is validated and reported once.
        reported.clear();
        // Setting an equal text causes no text change in a line edit, so the validation and the
        // report have to be started explicitly here.
        edit.updateText(QStringLiteral("outside"));
        QCOMPARE(reported.count(), 1);
    }

    void lineEditGoesOnWhenTheBoundObjectIsGone()
    {
        auto* model = new Chatty;
        GLineEdit edit;
        edit.connectToProperty(model, "text", true);
        // The bound object goes first: the next text must be reported as usual, with no write to
        // the deleted object.
        delete model;
        QSignalSpy reported(&edit, &GLineEdit::stringValueChanged);
        edit.setText(QStringLiteral("still here"));
        QCOMPARE(reported.count(), 1);
    }

    void widthHelpers()
    {
        GLineEdit edit;
        QCOMPARE(edit.maximumWidth(), 160000);
        // The number limits the length and sets the widths, measured in capital Ms plus 6 pixels:
        // two of them at least, all eight at most. With an M 10 pixels wide that is 26 and 86.
        edit.setWidthForCharacters(8);
        QCOMPARE(edit.maxLength(), 8);
        const QFontMetrics metrics(edit.font());
        QCOMPARE(edit.minimumWidth(), metrics.horizontalAdvance(QStringLiteral("MM")) + 6);
        QCOMPARE(edit.maximumWidth(), metrics.horizontalAdvance(QStringLiteral("MMMMMMMM")) + 6);
        // Ten characters are typed, but the maximum length stops the last two.
        QTest::keyClicks(&edit, QStringLiteral("0123456789"));
        QCOMPARE(edit.text(), QStringLiteral("01234567"));
    }

    // --- hexadecimal line edit

    void hexMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QStringList>("messages");

        // This message does not end the check: the length and the plugged-in rules are still
        // looked at after it.
        const QString chars = QStringLiteral("Not a valid hexadecimal value. Allowed characters are 0-9 a-f.");
        const QString rule = QStringLiteral("rule");
        // An empty field, or one with spaces alone, gives no message at all; not even the
        // plugged-in rule is asked.
        QTest::newRow("empty") << "" << 1 << 100000 << QStringList();
        QTest::newRow("only spaces") << "   " << 1 << 100000 << QStringList();
        QTest::newRow("digits") << "0A1F" << 1 << 100000 << QStringList{rule};
        QTest::newRow("spaces around: characters, then the rules") << " 0a " << 1 << 100000 << QStringList{chars, rule};
        QTest::newRow("wrong character") << "0g" << 1 << 100000 << QStringList{chars, rule};
        // When both limits are equal, one message names the exact length. A wrong length also
        // keeps the plugged-in rules from running, so "rule" is missing here.
        QTest::newRow("equal limits") << "abc" << 8 << 8
                                      << QStringList{"The value must consist of 8 hex characters (currently: 3)"};
        QTest::newRow("equal limits met") << "abcdef01" << 8 << 8 << QStringList{rule};
        // Both faults are reported, the characters before the length.
        QTest::newRow("too short, wrong character")
            << "x" << 2 << 4 << QStringList{chars, "Minimum length: 2 hex characters (currently: 1)"};
        QTest::newRow("too long") << "abcde" << 2 << 4 << QStringList{"Maximum length: 4 hex characters (currently: 5"};
        // One character more than the default maximum of 100000.
        QTest::newRow("default maximum") << QString(100001, QLatin1Char('f')) << 1 << 100000
                                         << QStringList{"Maximum length: 100000 hex characters (currently: 100001"};
    }

    void hexMessages()
    {
        QFETCH(QString, text);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QStringList, messages);

        Rules rules;
        GHexLineEdit edit;
        edit.addValidator(&rules, &Rules::one);
        // Rows with 1 and 100000 leave the setters alone, so they check the defaults the edit
        // starts with.
        if (minimum != 1)
            edit.setMinimumLength(minimum);
        if (maximum != 100000)
            edit.setMaximumLength(maximum);
        QStringList found;
        for (const GValidationState& state : edit.validate(text)) {
            // "third" is the message of the plugged-in rule. It is a warning with an id, so it
            // must skip the checks below, which hold for the edit's own findings.
            if (state.message() == QLatin1String("third")) {
                found << QStringLiteral("rule");
                continue;
            }
            // The edit's own findings are errors without an id and without buttons, so they can't
            // be put on the ignore list.
            QCOMPARE(state.level(), int(GValidationState::Error));
            QVERIFY(state.warningId().isEmpty());
            QVERIFY(!state.hasButtons());
            found << state.message();
        }
        QCOMPARE(found, messages);
    }

    void hexWritesTheTrimmedLowerCaseValue()
    {
        Chatty model;
        GHexLineEdit edit;
        QCOMPARE(edit.minimumWidth(), 200);
        // With true the field does not take the model's value: after the typing it holds the typed
        // digits alone.
        edit.connectToProperty(&model, "text", true);
        QSignalSpy reported(&edit, &GHexLineEdit::stringValueChanged);

        QTest::keyClicks(&edit, QStringLiteral("0A1F"));
        QCOMPARE(edit.text(), QStringLiteral("0A1F")); // the notification did not rewrite the field
        // The field keeps the text as typed, while value() and the property get the lower-case
        // form.
        QCOMPARE(edit.value(), QStringLiteral("0a1f"));
        QCOMPARE(model.text(), QStringLiteral("0a1f"));
        QCOMPARE(reported.last().first().toString(), QStringLiteral("0a1f"));
        // One write for each of the four keys; neither connecting nor the notifications added
        // another.
        QCOMPARE(model.writes, 4);

        // Invalid text is neither written nor reported; the empty field is, as "".
        reported.clear();
        // Makes the text "0A1Fg", which fails on its last character, so the model keeps the value
        // before it.
        QTest::keyClick(&edit, Qt::Key_G);
        QCOMPARE(reported.count(), 0);
        QCOMPARE(model.text(), QStringLiteral("0a1f"));
        edit.clear();
        QCOMPARE(model.text(), QString());
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.first().first().toString(), QString());
    }

    void hexFollowsItsPropertyOutsideItsOwnWrites()
    {
        Chatty model;
        GHexLineEdit edit;
        edit.connectToProperty(&model, "text", false);
        // The property's value is shown as it comes, even where it is no hexadecimal number.
        QCOMPARE(edit.text(), QStringLiteral("from the model"));
        model.writes = 0;
        edit.clear();
        QTest::keyClicks(&edit, QStringLiteral("AB"));
        QCOMPARE(edit.text(), QStringLiteral("AB"));
        // Writing "ab" makes the model announce "ab" while the field shows "AB". That echo comes
        // during the edit's own write and must not replace what the user typed.
        QCOMPARE(model.text(), QStringLiteral("ab"));
        // One write for clearing and one for each of the two keys.
        QVERIFY2(model.writes <= 3, qPrintable(QString::number(model.writes)));

        // The same value from outside, at another time, replaces the text.
        model.setText(QStringLiteral("ab"));
        QCOMPARE(edit.text(), QStringLiteral("ab"));
        // A new value from outside is followed as well.
        model.setText(QStringLiteral("00ff"));
        QCOMPARE(edit.text(), QStringLiteral("00ff"));
    }
};

// Creates the QApplication and runs the slots; the moc file included below covers the Q_OBJECT
// classes defined in this source file.
QTEST_MAIN(tst_LineEdits)
#include "tst_lineedits.moc"
