/*
 * Feeds typed text to the integer and floating-point validators and checks the state and number
 * that come back. The two _data slots build tables whose rows QTest passes one at a time to the
 * slot of the same name, where a new validator judges the text. State and value are expected
 * separately, so a row can be Invalid and still carry a number. The two range slots instead keep
 * one validator and change its settings between checks, so their statements depend on order.
 */
#include "widgets/gnumbervalidators.h"

#include <QTest>

// Registers the enum with the meta-type system so that it can be a data column, stored by
// addColumn and read back by QFETCH.
Q_DECLARE_METATYPE(QValidator::State)

class tst_NumberValidators : public QObject
{
    Q_OBJECT

private slots:
    // The value column is what valueFromText gives, whatever the state: "1001" is above the
    // maximum yet reads as 1001, and "12a" reads as 0.
    void intStates_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<bool>("powersOfTwo");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QValidator::State>("state");
        QTest::addColumn<int>("value");

        const auto A = QValidator::Acceptable;
        const auto I = QValidator::Intermediate;
        const auto X = QValidator::Invalid;
        QTest::newRow("empty") << false << false << 0 << 1000 << "" << I << 0;
        QTest::newRow("top") << false << false << 0 << 1000 << "1000" << A << 1000;
        // Too large is Intermediate, not Invalid: a validator that answers Invalid makes a line
        // edit refuse the keystroke, while this text can still be corrected by deleting a digit.
        QTest::newRow("above") << false << false << 0 << 1000 << "1001" << I << 1001;
        QTest::newRow("letters") << false << false << 0 << 1000 << "12a" << X << 0;
        QTest::newRow("minus, min 0") << false << false << 0 << 1000 << "-" << X << 0;
        // With a minimum of 0 no further typing can make a negative number fit, so the sign alone
        // already makes the text Invalid.
        QTest::newRow("minus number, min 0") << false << false << 0 << 1000 << "-5" << X << -5;
        QTest::newRow("minus, min -10") << false << false << -10 << 10 << "-" << I << 0;
        QTest::newRow("-5 in -10..10") << false << false << -10 << 10 << "-5" << A << -5;
        QTest::newRow("blank inside") << false << false << 0 << 1000 << "1 2" << X << 0;
        // Digits beyond 32 bits are no number that could be 0: the field waits for less.
        QTest::newRow("overflow, range holds 0") << false << false << 0 << 1000 << "99999999999" << I << 0;
        // The fallback value 0 lies inside this range, so a range check on the value alone would
        // wrongly accept the text. The failed conversion has to decide the state.
        QTest::newRow("overflow, full range") << false << false << INT_MIN << INT_MAX << "-99999999999" << I << 0;
        QTest::newRow("int max") << false << false << INT_MIN << INT_MAX << "2147483647" << A << INT_MAX;

        QTest::newRow("% plain") << true << false << 0 << 100 << "12" << A << 12;
        QTest::newRow("% sign") << true << false << 0 << 100 << "12%" << A << 12;
        QTest::newRow("% suffix") << true << false << 0 << 100 << "12 %" << A << 12;
        QTest::newRow("% blank") << true << false << 0 << 100 << "12 " << A << 12;
        QTest::newRow("% alone") << true << false << 0 << 100 << "%" << I << 0;
        // One percent sign may follow the number; a second makes the text Invalid although 12 is
        // still read from it.
        QTest::newRow("% twice") << true << false << 0 << 100 << "12 %%" << X << 12;
        QTest::newRow("% above") << true << false << 0 << 100 << "120 %" << I << 120;
        QTest::newRow("% overflow") << true << false << 0 << 100 << "99999999999 %" << I << 0;

        // Rounding goes to the nearest power of two, and a tie goes up: 5 is 1 away from 4 and 3
        // away from 8, so it gives 4, while 6 is 2 away from both and gives 8.
        QTest::newRow("pow2 5") << false << true << 1 << 1024 << "5" << A << 4;
        QTest::newRow("pow2 3") << false << true << 1 << 1024 << "3" << A << 4;
        QTest::newRow("pow2 6") << false << true << 1 << 1024 << "6" << A << 8;
        QTest::newRow("pow2 12") << false << true << 1 << 1024 << "12" << A << 16;
        QTest::newRow("pow2 1") << false << true << 1 << 1024 << "1" << A << 1;
        // Zero is not rounded up to 1; it stays 0, which is below the minimum.
        QTest::newRow("pow2 0") << false << true << 1 << 1024 << "0" << I << 0;
        // The range applies to the rounded value, not to the typed one: 1100 exceeds 1024 but
        // rounds down to it and is accepted.
        QTest::newRow("pow2 rounds into range") << false << true << 1 << 1024 << "1100" << A << 1024;
        // The midpoint between 1024 and 2048 is 1536, so 1600 rounds up to 2048 and leaves the
        // range.
        QTest::newRow("pow2 rounds out of range") << false << true << 1 << 1024 << "1600" << I << 2048;
        // The nearest power would be 2^31, which does not fit in an int, so the result stops at
        // 2^30, the largest power that does.
        QTest::newRow("pow2 near 2^31") << false << true << 1 << INT_MAX << "2147483647" << A << (1 << 30);
        QTest::newRow("pow2 just above 2^30") << false << true << 1 << INT_MAX << "1073741825" << A << (1 << 30);
        QTest::newRow("pow2 below 2^30") << false << true << 1 << INT_MAX << "1000000000" << A << (1 << 30);
        // Percent wins over rounding.
        QTest::newRow("percent and pow2") << true << true << 0 << 100 << "5 %" << A << 5;
    }

    void intStates()
    {
        QFETCH(bool, percent);
        QFETCH(bool, powersOfTwo);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, text);
        QFETCH(QValidator::State, state);
        QFETCH(int, value);

        GIntValidator validator(percent, powersOfTwo);
        validator.setRange(minimum, maximum);
        // validate takes both arguments by non-const reference, so they have to be variables.
        int position = 0;
        QString edited = text;
        QCOMPARE(validator.validate(edited, position), state);
        // The integer validator judges the text without rewriting it, unlike the floating-point
        // one, which replaces commas.
        QCOMPARE(edited, text);
        QCOMPARE(validator.valueFromText(text), value);
    }

    void intRangeChangesTheSign()
    {
        GIntValidator validator(false, false);
        // These are the defaults before setRange is called.
        QCOMPARE(validator.minimum(), 0);
        QCOMPARE(validator.maximum(), 1000);
        int position = 0;
        QString text = "-5";
        QCOMPARE(validator.validate(text, position), QValidator::Invalid);
        // The same text is judged again after each range change, so an answer about the minus sign
        // kept from an earlier range would show up here.
        validator.setRange(-10, 10);
        QCOMPARE(validator.validate(text, position), QValidator::Acceptable);
        validator.setRange(0, 10);
        QCOMPARE(validator.validate(text, position), QValidator::Invalid);
    }

    // The shown column is the text after validation, which differs from the input where a comma
    // was typed. No range is set for these rows, so the bounds they meet are the validator's
    // defaults.
    void doubleStates_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QValidator::State>("state");
        QTest::addColumn<double>("value");

        const auto A = QValidator::Acceptable;
        const auto I = QValidator::Intermediate;
        const auto X = QValidator::Invalid;
        QTest::newRow("empty") << false << ""
                               << "" << I << 0.0;
        QTest::newRow("minus") << false << "-"
                               << "-" << I << 0.0;
        QTest::newRow("comma") << false << "1,5"
                               << "1.5" << A << 1.5;
        // A point at either end is unfinished input even though the number it gives is within
        // range.
        QTest::newRow("trailing point") << false << "1."
                                        << "1." << I << 1.0;
        QTest::newRow("leading point") << false << ".5"
                                       << ".5" << I << 0.5;
        QTest::newRow("two points") << false << "1.2.3"
                                    << "1.2.3" << X << 0.0;
        // Commas are replaced even when the result turns out to be Invalid.
        QTest::newRow("two commas") << false << "1,2,3"
                                    << "1.2.3" << X << 0.0;
        // A negative number below the range is Intermediate here, whereas the integer validator
        // calls "-5" Invalid when its minimum is 0.
        QTest::newRow("negative below range") << false << "-2.5"
                                              << "-2.5" << I << -2.5;
        QTest::newRow("top") << false << "1000.0"
                             << "1000.0" << A << 1000.0;
        QTest::newRow("above") << false << "1000.01"
                               << "1000.01" << I << 1000.01;
        // Exponent notation is refused as input, yet valueFromText still converts it, so a caller
        // must look at the state before using the value.
        QTest::newRow("exponent") << false << "1e5"
                                  << "1e5" << X << 100000.0;
        QTest::newRow("percent suffix") << true << "12,5 %"
                                        << "12.5 %" << A << 12.5;
        QTest::newRow("percent, no suffix mode") << false << "12 %"
                                                 << "12 %" << X << 0.0;
        // Too many digits for a double: not a value, whatever the range holds.
        QTest::newRow("overflow") << false << QString(400, QLatin1Char('9')) << QString(400, QLatin1Char('9')) << I
                                  << 0.0;
    }

    void doubleStates()
    {
        QFETCH(bool, percent);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QValidator::State, state);
        QFETCH(double, value);

        GDoubleValidator validator(percent);
        int position = 0;
        QString edited = text;
        QCOMPARE(validator.validate(edited, position), state);
        QCOMPARE(edited, shown);
        // The value is read from the edited text, after validate has turned commas into points.
        QCOMPARE(validator.valueFromText(edited), value);
    }

    void doubleRangeAndPercent()
    {
        GDoubleValidator validator(false);
        validator.setRange(-1.0, 1.0);
        int position = 0;
        QString text = "-0.5";
        QCOMPARE(validator.validate(text, position), QValidator::Acceptable);
        text = "12 %";
        QCOMPARE(validator.validate(text, position), QValidator::Invalid);
        // Switching the percent mode keeps the range of -1 to 1, and the sign does not scale the
        // number: "0.5 %" gives 0.5, not 0.005.
        validator.setPercent(true);
        text = "0.5 %";
        QCOMPARE(validator.validate(text, position), QValidator::Acceptable);
        QCOMPARE(validator.valueFromText(text), 0.5);
    }
};

// Runs the slots without creating an application object, so tests added here cannot use widgets or
// wait for events. The moc output is included below because the Q_OBJECT class is defined in a
// source file.
QTEST_APPLESS_MAIN(tst_NumberValidators)
#include "tst_numbervalidators.moc"
