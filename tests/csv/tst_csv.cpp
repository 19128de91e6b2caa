// The CSV layer: what the writer puts in the file, what the reader takes out of it, and the
// inputs it refuses.

#include "csv/reader.h"
#include "csv/stringdata.h"
#include "csv/writer.h"

#include <QBuffer>
#include <QTest>

using Rows = QList<QStringList>;

namespace {

// Writes the rows through a memory buffer and returns the resulting bytes, with the double quote
// as text delimiter. Success goes to ok when the caller passes it, so a test can tell an empty
// result from a refused write.
QByteArray written(const Rows& rows, const QString& separator, const QStringList& header, bool* ok = nullptr)
{
    QtCSV::StringData data;
    for (const QStringList& row : rows)
        data.addRow(row);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool result = QtCSV::Writer::write(buffer, data, separator, QStringLiteral("\""), header);
    if (ok)
        *ok = result;
    return bytes;
}

// The bytes come by value because QBuffer needs a modifiable array to point to. The caller's rows
// are replaced on failure too, which lets a test see what the reader left behind.
bool readBack(QByteArray bytes, const QString& separator, Rows& rows, QList<int>* lines = nullptr,
              int* failedLine = nullptr)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QtCSV::StringData data;
    const bool ok = QtCSV::Reader::readToData(buffer, data, separator, QStringLiteral("\""), QStringConverter::Utf8,
                                              lines, failedLine);
    rows = data.rows();
    return ok;
}

} // namespace

// Each test builds its own buffers through the two helpers above, so the tests share no state and
// can run in any order. Writing and reading are pinned separately against literal bytes before the
// round trip joins them; a mistake made alike on both sides would pass the round trip alone.
class tst_Csv : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("header and cells quoted")
            << Rows{{"a", ""}} << ";" << QStringList{"H1", "H2"} << QByteArray("\"H1\";\"H2\"\n\"a\";\"\"\n");
        // A quote inside a cell is written twice: a"b becomes "a""b" with its enclosing quotes.
        QTest::newRow("delimiter doubled") << Rows{{"a\"b"}} << "," << QStringList() << QByteArray("\"a\"\"b\"\n");
        QTest::newRow("separators and line break stay inside")
            << Rows{{"x;y,z", "one\ntwo"}} << ";" << QStringList() << QByteArray("\"x;y,z\";\"one\ntwo\"\n");
        QTest::newRow("utf-8") << Rows{{QString::fromUtf8("Ü😀")}} << "," << QStringList()
                               << QByteArray("\"\xC3\x9C\xF0\x9F\x98\x80\"\n");
        // Short rows are not padded to the width of the longest one.
        QTest::newRow("rows of different length")
            << Rows{{"a"}, {"b", "c"}} << "," << QStringList() << QByteArray("\"a\"\n\"b\",\"c\"\n");
    }
    void write()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, separator);
        QFETCH(QStringList, header);
        QFETCH(QByteArray, expected);
        bool ok = false;
        QCOMPARE(written(rows, separator, header, &ok), expected);
        QVERIFY(ok);
    }

    void writeRefusesTableWithoutRows()
    {
        // Starts as true so that the false checked below can only come from the writer.
        bool ok = true;
        // A header alone is not enough: without rows the write fails and not even the header line
        // reaches the buffer.
        QCOMPARE(written({}, QStringLiteral(";"), {QStringLiteral("H")}, &ok), QByteArray());
        QVERIFY(!ok);
        QtCSV::StringData data;
        data.addRow({QStringLiteral("a")});
        // This buffer is never opened, so the write must report failure although the table itself
        // has a row.
        QBuffer closed;
        QVERIFY(!QtCSV::Writer::write(closed, data));
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<Rows>("expected");
        // The number of the line each row starts on, counted from 1. It differs from the row's
        // index as soon as a cell holds a line break or a line is empty.
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("plain") << QByteArray("a;b\nc;d\n") << ";" << Rows{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
        QTest::newRow("no final line feed") << QByteArray("a,b") << "," << Rows{{"a", "b"}} << QList<int>{1};
        QTest::newRow("quoted separators, line breaks, doubled quotes")
            << QByteArray("\"a;b\";\"x\ny\";\"say \"\"hi\"\"\"\nnext\n") << ";"
            << Rows{{"a;b", "x\ny", "say \"hi\""}, {"next"}} << QList<int>{1, 3};
        QTest::newRow("CR LF line ends, line breaks inside a cell kept as written")
            << QByteArray("a;\"1\r\n2\r3\n4\"\r\nb;c\r\n") << ";" << Rows{{"a", "1\r\n2\r3\n4"}, {"b", "c"}}
            << QList<int>{1, 4};
        QTest::newRow("lone CR stays in the cell")
            << QByteArray("a\rb;c\n") << ";" << Rows{{"a\rb", "c"}} << QList<int>{1};
        // Two separators make three empty cells, and a quoted empty cell alone still makes a row,
        // unlike an empty line.
        QTest::newRow("empty cells and trailing separator")
            << QByteArray(";;\n\"\"\na;\n") << ";" << Rows{{"", "", ""}, {""}, {"a", ""}} << QList<int>{1, 2, 3};
        QTest::newRow("empty lines give no row")
            << QByteArray("a\n\n\nb\n") << ";" << Rows{{"a"}, {"b"}} << QList<int>{1, 4};
        // The mark has to go before cells are split; left in place, it would stand before the
        // quote, and the quote would then be text inside a plain cell.
        QTest::newRow("byte-order mark dropped")
            << QByteArray("\xEF\xBB\xBF\"H\"\tx\n") << "\t" << Rows{{"H", "x"}} << QList<int>{1};
        QTest::newRow("quote inside a plain cell is text")
            << QByteArray("a\"b;c\n") << ";" << Rows{{"a\"b", "c"}} << QList<int>{1};
        QTest::newRow("empty input") << QByteArray() << ";" << Rows{} << QList<int>{};
    }
    void read()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, separator);
        QFETCH(Rows, expected);
        QFETCH(QList<int>, lines);
        Rows rows;
        QList<int> rowLines;
        QVERIFY(readBack(input, separator, rows, &rowLines));
        QCOMPARE(rows, expected);
        QCOMPARE(rowLines, lines);
    }

    void readFailsOnUnclosedCell()
    {
        Rows rows;
        int failedLine = 0;
        QVERIFY(!readBack(QByteArray("a;b\nc;\"open\nstill open\n"), QStringLiteral(";"), rows, nullptr, &failedLine));
        QCOMPARE(rows, Rows());
        QCOMPARE(failedLine, 2);
    }

    void readFailsOnInvalidEncodingAndSeparator()
    {
        Rows rows;
        // The byte FF occurs in no UTF-8 text, so decoding must fail instead of putting a
        // replacement character in the cell.
        QVERIFY(!readBack(QByteArray("a\xFF\n"), QStringLiteral(";"), rows));
        QVERIFY(!readBack(QByteArray("a\n"), QString(), rows));
    }

    void writeThenRead()
    {
        // Cells that begin with an equals sign or apostrophe and cells padded with spaces must
        // come back unchanged. The second row holds each separator as a cell of its own, so in
        // each pass one cell would split if it were not quoted.
        const Rows rows{{"=x", "'y", "a\"\"b", "line\nbreak", " padded "},
                        {"", QString::fromUtf8("😀"), ";", ",", "\t"}};
        for (const QString& separator : {QStringLiteral(";"), QStringLiteral(","), QStringLiteral("\t")}) {
            Rows back;
            QVERIFY(readBack(written(rows, separator, {}), separator, back));
            QCOMPARE(back, rows);
        }
    }
};

QTEST_GUILESS_MAIN(tst_Csv)
#include "tst_csv.moc"
