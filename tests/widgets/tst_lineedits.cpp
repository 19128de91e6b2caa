#include "core/gsettings.h"
#include "widgets/gbasevalidatinglineedit.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/gvalidationstate.h"
#include "widgets/iconpaths.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Findings by text: "bad" is an error, "hint" a warning (id "hint"), "ok" and others nothing.
GValidationStateList findingsFor(const QString& text)
{
    if (text.contains(QLatin1String("bad")))
        return makeErrorStateList(QStringLiteral("bad text"));
    if (text.contains(QLatin1String("hint")))
        return makeWarningStateList(QStringLiteral("hint"), QStringLiteral("doubtful"));
    return {};
}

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

QColor textColor(const QLineEdit& edit)
{
    return edit.palette().color(QPalette::Active, QPalette::Text);
}

} // namespace

class tst_LineEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initWidgetResources();
        GSettingsBase::setInMemoryMode(true);
    }
    void cleanupTestCase() { GSettingsBase::setInMemoryMode(false); }
    void init() { GGlobalIgnoreList::instance()->clear(); }

    // --- validating line edit base

    void validityFollowsEveryTextChange_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("validity");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("problem");
        QTest::addColumn<bool>("errorColour");

        QTest::newRow("plain") << "" << "ok" << 3 << true << false << false;
        QTest::newRow("error") << "" << "bad" << 0 << false << true << true;
        QTest::newRow("warning") << "" << "hint" << 2 << true << true << false;
        QTest::newRow("initial text, even when bad") << "bad one" << "bad one" << 1 << false << false << false;
        QTest::newRow("initial text is compared exactly") << "bad one" << "bad one " << 0 << false << true << true;
        QTest::newRow("empty initial text never matches") << "" << "" << 3 << true << false << false;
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
        const QColor normal = textColor(edit);
        edit.setErrorColor(QColor(Qt::magenta));
        edit.setInitialText(initial);
        edit.setText(QStringLiteral("something else"));
        edit.setText(text);
        edit.reValidate(); // the empty text: no change, so validate explicitly
        QCOMPARE(edit.validity(), validity);
        QCOMPARE(edit.isValid(), accepted);
        QCOMPARE(edit.showsProblem(), problem);
        QCOMPARE(textColor(edit), errorColour ? QColor(Qt::magenta) : normal);
        QCOMPARE(edit.validationStates().size(), findingsFor(text).size());
    }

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
        marked.setColor(QPalette::Active, QPalette::Text, Qt::blue);
        edit.setPalette(marked);
        edit.setText(QStringLiteral("ok 2"));
        QCOMPARE(textColor(edit), QColor(Qt::blue));
        edit.setText(QStringLiteral("hint")); // Valid -> Warnings
        edit.setText(QStringLiteral("bad"));  // Warnings -> Invalid
        edit.setText(QStringLiteral("bad!")); // Invalid again
        QCOMPARE(order, (QList<QString>{"bool:true", "plain", "bool:false", "plain", "bool:false", "plain"}));
        QCOMPARE(changedBool.count(), 3);
        QCOMPARE(changed.count(), 3);
    }

    void ignoredWarningsDoNotCount()
    {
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
        QSignalSpy changed(&edit, qOverload<>(&GBaseValidatingLineEdit::validChanged));
        edit.reValidate();
        QCOMPARE(textColor(edit), normal);
        QCOMPARE(changed.count(), 0);
    }

    void returnPressedOnlyForAcceptedText()
    {
        FindingsEdit edit;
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
        QCOMPARE(returned.count(), 2);
    }
};

QTEST_MAIN(tst_LineEdits)
#include "tst_lineedits.moc"
