/*
 * Drives GBitEditor as a user would, by clicks and keys, and compares the three views of a
 * column's value: the hexadecimal text, the check boxes and the valueChanged signals. The table in
 * actions_data() covers single-column input, with actions() playing its steps. The remaining tests
 * cover values set by the program, added columns and the bit names. Each test makes its own
 * editor, so no state passes between them.
 */
#include "widgets/gbiteditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class tst_BitEditor : public QObject
{
    Q_OBJECT

    static uint boxes(GBitEditor& editor, int column)
    {
        // Rebuilds the value from the boxes and not from the text, so the two can be checked
        // against each other. Bit 4 alone gives 1 << 4 = 16. The unsigned 1u keeps the shift valid
        // for bit 31.
        uint value = 0;
        for (int bit = 0; bit < editor.bitCount(); ++bit)
            if (editor.checkBox(column, bit)->isChecked())
                value |= 1u << bit;
        return value;
    }

private slots:
    void defaults()
    {
        GBitEditor editor;
        QCOMPARE(editor.columnCount(), 1);
        QCOMPARE(editor.bitCount(), 32);
        QCOMPARE(editor.bitLabels().size(), 32);
        QCOMPARE(editor.bitLabels().first(), QString("bit_0"));
        QCOMPARE(editor.bitLabels().last(), QString("bit_31"));
        QCOMPARE(editor.valueEdit(0)->text(), QString());
        // One hexadecimal digit holds four bits, so 32 bits need 8 digits.
        QCOMPARE(editor.valueEdit(0)->maxLength(), 8);
        QCOMPARE(editor.allButton(0)->text(), QString("All"));
        QCOMPARE(editor.inverseButton(0)->text(), QString("Inv."));
        // Bit 0 sits above bit 1.
        editor.show();
        QVERIFY(editor.checkBox(0, 0)->y() < editor.checkBox(0, 1)->y());
    }

    // Each row: bits, a sequence of user actions on column 0 from a clear column, then the
    // text, the boxes and the values emitted by the last action.
    void actions_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QList<uint>>("emitted");

        // 1 << 4 is 16, hexadecimal 10, padded to the eight digits of a 32-bit column.
        QTest::newRow("click bit 4") << 32 << QStringList{"click 4"} << "00000010" << 16u << QList<uint>{16};
        QTest::newRow("all, 16 bits") << 16 << QStringList{"all"} << "ffff" << 65535u << QList<uint>{65535};
        QTest::newRow("all, 32 bits") << 32 << QStringList{"all"} << "ffffffff" << 0xffffffffu
                                      << QList<uint>{0xffffffffu};
        // The text is "0000" here, whereas a column never touched has an empty text.
        QTest::newRow("all then inverse") << 16 << QStringList{"all", "inv"} << "0000" << 0u << QList<uint>{0};
        QTest::newRow("inverse of bit 0")
            << 16 << QStringList{"click 0", "inv"} << "fffe" << 0xfffeu << QList<uint>{0xfffe};
        // Nothing changes, so there is no signal and the text stays empty.
        QTest::newRow("none on clear") << 16 << QStringList{"none"} << "" << 0u << QList<uint>{};
        // Each key reports on its own: "1" gives 1, then "1f" gives 16 + 15 = 31. Typed text is
        // not padded.
        QTest::newRow("type 1f") << 32 << QStringList{"type 1f"} << "1f" << 31u << QList<uint>{1, 31};
        // Text that is no hexadecimal number stays as typed while all boxes are cleared. Zero is
        // expected twice, so a repeated value is still reported here, unlike with setValue().
        QTest::newRow("type zz") << 32 << QStringList{"all", "type zz"} << "zz" << 0u << QList<uint>{0, 0};
    }

    void actions()
    {
        QFETCH(int, bits);
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        QFETCH(uint, value);
        QFETCH(QList<uint>, emitted);

        GBitEditor editor(nullptr, 1, bits);
        editor.show();
        QSignalSpy changed(&editor, &GBitEditor::valueChanged);
        for (const QString& step : steps) {
            // Drops the signals of the earlier steps, so got holds those of the last step alone.
            changed.clear();
            const QStringList words = step.split(' ');
            if (words[0] == "click") {
                QTest::mouseClick(editor.checkBox(0, words[1].toInt()), Qt::LeftButton);
            } else if (words[0] == "all") {
                editor.allButton(0)->click();
            } else if (words[0] == "none") {
                editor.noneButton(0)->click();
            } else if (words[0] == "inv") {
                editor.inverseButton(0)->click();
            } else if (words[0] == "type") {
                // Typing inserts at the cursor, so the old text has to go first.
                editor.valueEdit(0)->clear();
                QTest::keyClicks(editor.valueEdit(0), words[1]);
            }
        }
        QCOMPARE(editor.valueEdit(0)->text(), text);
        QCOMPARE(boxes(editor, 0), value);
        QList<uint> got;
        for (const auto& args : changed) {
            QCOMPARE(args.at(0).toInt(), 0);
            got << args.at(1).toUInt();
        }
        QCOMPARE(got, emitted);
    }

    void setValueAndColumns()
    {
        GBitEditor editor(nullptr, 2, 16);
        QCOMPARE(editor.columnCount(), 2);
        QSignalSpy changed(&editor, &GBitEditor::valueChanged);

        editor.allButton(1)->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        // The button of column 1 must leave column 0 alone.
        QCOMPARE(boxes(editor, 0), 0u);
        QCOMPARE(boxes(editor, 1), 0xffffu);

        // A value set by the program is signalled too, and is padded to four digits for 16 bits.
        editor.setValue(0, 5);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(editor.valueEdit(0)->text(), QString("0005"));
        // Setting the same value again is silent: the count stays at 2.
        editor.setValue(0, 5);
        QCOMPARE(changed.count(), 2);

        editor.addColumn();
        QCOMPARE(editor.columnCount(), 3);
        editor.setColumnLabel(2, "third");
        QCOMPARE(editor.columnLabel(2)->text(), QString("third"));
        // The added column has index 2 and the editor's 16 bits; 0x8001 ticks bits 0 and 15.
        editor.setValue(2, 0x8001);
        QCOMPARE(boxes(editor, 2), 0x8001u);
        QCOMPARE(changed.last().at(0).toInt(), 2);
    }

    void labels()
    {
        GBitEditor editor(nullptr, 1, 16);
        editor.show();
        QSignalSpy labels(&editor, &GBitEditor::labelsChanged);
        // Names set by the program raise no labelsChanged, and bits beyond the list get their
        // default names.
        editor.setBitLabels({"ready", "busy"});
        QCOMPARE(labels.count(), 0);
        QCOMPARE(editor.bitLabels().mid(0, 3), QStringList({"ready", "busy", "bit_2"}));

        // The key lands after the existing "bit_3". The signal then carries the names of all 16
        // bits, not just the edited one.
        QTest::keyClicks(editor.bitNameEdit(3), "x");
        QCOMPARE(labels.count(), 1);
        const QStringList names = labels.at(0).at(0).toStringList();
        QCOMPARE(names.size(), 16);
        QCOMPARE(names.at(3), QString("bit_3x"));

        // A shorter list resets the rest: "busy" and the typed "bit_3x" both return to their
        // defaults.
        editor.setBitLabels({"only"});
        QCOMPARE(editor.bitLabels().mid(0, 4), QStringList({"only", "bit_1", "bit_2", "bit_3"}));
    }
};

QTEST_MAIN(tst_BitEditor)
#include "tst_biteditor.moc"
