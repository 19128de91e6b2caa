/*
 * Checks how PO files are read: from bytes through line splitting, decoding and parsing to a
 * POFile, and which error comes out when the input is refused. Most tests write a row's bytes to a
 * temporary file or pass them directly to the parser, then compare a text dump, the measured wrap
 * width, the charset or the error's message and line. Other tests parse the same bytes in two
 * ways, with a known layout, with fewer parts kept or in small pieces, and require equal results.
 * The lowest ones call the line splitter and the line reader on their own.
 */
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/polinereader.h"
#include "loaders/gettext/poparser.h"
#include "model/lexonerror.h"
#include "podump.h"

#include <QTemporaryDir>
#include <QTest>

// Qt Test runs the private slots, each paired with a _data slot that fills its table where it has
// one. The helper stands outside the slots section so that it is not run as a test.
class tst_POReader : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void errors_data();
    void errors();
    void wrapWidth_data();
    void wrapWidth();
    void charsets_data();
    void charsets();
    void headerFarDown_data();
    void headerFarDown();
    void knownLayout_data();
    void knownLayout();
    void keepingTexts_data();
    void keepingTexts();
    void missingFile();
    void splitLine_data();
    void splitLine();
    void escapeAtEveryPlace();
    void linesInPieces_data();
    void linesInPieces();
    void errorsInPieces_data();
    void errorsInPieces();
    void lineEnds_data();
    void lineEnds();
    void lineEndErrors_data();
    void lineEndErrors();

private:
    QString write(const QByteArray& bytes);
    // The directory and the files in it live as long as the test object and are removed with it,
    // so tests need not delete what they write.
    QTemporaryDir m_dir;
    // Counts up over all tests and rows, so no file overwrites an earlier one.
    int m_count = 0;
};

// Writes the bytes unchanged under a fresh name, f1.po first because the counter goes up before it
// is used. The path is returned since error tests compare it with the one in the error.
QString tst_POReader::write(const QByteArray& bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("f%1.po").arg(++m_count));
    writeBytes(path, bytes);
    return path;
}

void tst_POReader::read_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("simple") << QByteArray("msgid \"a\"\nmsgstr \"b\"\n") << "id=\"a\" str=\"b\"";
    QTest::newRow("no blank lines between entries")
        << QByteArray("msgid \"a\"\nmsgstr \"b\"\nmsgid \"c\"\nmsgstr \"d\"")
        << "id=\"a\" str=\"b\"\nid=\"c\" str=\"d\"";
    QTest::newRow("header") << QByteArray(
        "# title\nmsgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n")
                            << "header id=\"\" str=\"Language: de\n\" #=title\nid=\"a\" str=\"b\"";
    // The header is the first entry with an empty msgid and no context, wherever it stands. It is
    // kept apart from the entries, so the dump shows it first, and a second one disappears.
    QTest::newRow("header not first, second one dropped")
        << QByteArray("msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"\"\nmsgstr \"X: 1\\n\"\n\nmsgid \"\"\nmsgstr \"Y: 2\\n\"\n")
        << "header id=\"\" str=\"X: 1\n\"\nid=\"a\" str=\"b\"";
    // A context that is present but empty is enough to make this an ordinary entry, so the dump
    // does not mark it as a header.
    QTest::newRow("empty context is an entry")
        << QByteArray("msgctxt \"\"\nmsgid \"\"\nmsgstr \"x\"\n") << "ctxt=\"\" id=\"\" str=\"x\"";
    // Each reference line stays one string: "a.c:1 b.c:2" is not split at its blank, and the dump
    // puts a bar between lines. Flags, by contrast, are split into single names.
    QTest::newRow("comments of every kind")
        << QByteArray("# tc\n#. ec\n#: a.c:1 b.c:2\n#: c.c:3\n#, fuzzy, c-format\n#| msgid \"old\"\nmsgid \"a\"\n"
                      "msgstr \"b\"\n")
        << "id=\"a\" str=\"b\" flags=fuzzy,c-format #=tc #.=ec #:=a.c:1 b.c:2|c.c:3 #|=msgid \"old\"";
    // Exactly one blank after the marker is taken off. Of the three blanks here two are left, and
    // the two at the end of the line stay.
    QTest::newRow("comment values not trimmed")
        << QByteArray("#   spaced  \nmsgid \"a\"\nmsgstr \"b\"\n") << "id=\"a\" str=\"b\" #=  spaced  ";
    // gettext reads a marker the same with or without a blank after it.
    QTest::newRow("markers without blank")
        << QByteArray("#text\n#,fuzzy\n#\n#.note\n#:src/a.c:12\n#|msgid \"old \"\n#|\"continued\"\nmsgid \"a\"\n"
                      "msgstr \"b\"\n")
        << "id=\"a\" str=\"b\" flags=fuzzy #=text| #.=note #:=src/a.c:12 #|=msgid \"old \"|\"continued\"";
    QTest::newRow("flags with trailing comma")
        << QByteArray("#, fuzzy, no-wrap,\nmsgid \"a\"\nmsgstr \"b\"\n") << "id=\"a\" str=\"b\" flags=fuzzy,no-wrap,";
    QTest::newRow("continuation lines, indented")
        << QByteArray("msgid \"\"\n  \"one \"\n\t\"two\"\nmsgstr \"x\"\n") << "id=\"one two\" str=\"x\"";
    // The forms are stored as their lines come, and the number in brackets does not sort them:
    // indexes 1, 0, 2 give B, A, C.
    QTest::newRow("plural forms in line order")
        << QByteArray("msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[1] \"B\"\nmsgstr[0] \"A\"\nmsgstr[2] \"C\"\n")
        << "id=\"one\" plural=\"many\" str=\"B\",\"A\",\"C\"";
    QTest::newRow("empty translation kept") << QByteArray("msgid \"a\"\nmsgstr \"\"\n") << "id=\"a\" str=\"\"";
    // Known escapes are resolved once from left to right, so an escaped backslash followed by t
    // stays a backslash and a t. The \x at the end has no digits after it and is kept as written.
    QTest::newRow("escapes") << QByteArray("msgid \"q\\\"b\\\\t\\tn\\n\\x\"\nmsgstr \"\\'\\?\"\n")
                             << "id=\"q\"b\\t\tn\n\\x\" str=\"'?\"";
    // Octal and hexadecimal escapes are bytes of the file's charset, two of them one character here.
    QTest::newRow("numeric escapes") << QByteArray("msgid \"\\x41\\102\\\\x41\"\nmsgstr \"\\303\\251\\x4a!\\1010\"\n")
                                     << "id=\"AB\\x41\" str=\"\u00e9J!A0\"";
    // A comment line after a msgstr closes the entry, so "next" is attached to c and not to a.
    QTest::newRow("comments after msgstr belong to the next entry")
        << QByteArray("msgid \"a\"\nmsgstr \"b\"\n# next\nmsgid \"c\"\nmsgstr \"d\"\n")
        << "id=\"a\" str=\"b\"\nid=\"c\" str=\"d\" #=next";
    QTest::newRow("same id twice kept") << QByteArray("msgid \"a\"\nmsgstr \"1\"\n\nmsgid \"a\"\nmsgstr \"2\"\n")
                                        << "id=\"a\" str=\"1\"\nid=\"a\" str=\"2\"";
    // A msgid without a msgstr still becomes an entry, with one empty translation. The comment "#
    // two" closes it, so that comment goes to the entry after it.
    QTest::newRow("entry without translation kept as untranslated")
        << QByteArray("# one\nmsgid \"kept\"\n\n# two\nmsgid \"a\"\nmsgstr \"b\"\n")
        << "id=\"kept\" str=\"\" #=one\nid=\"a\" str=\"b\" #=two";
    // The second msgid closes the first entry and the end of the file closes the second. The
    // context stays with x alone, and y gets a single empty string even though it has a plural.
    QTest::newRow("ids without translation in a row")
        << QByteArray("msgctxt \"c\"\nmsgid \"x\"\nmsgid \"y\"\nmsgid_plural \"ys\"\n")
        << "ctxt=\"c\" id=\"x\" str=\"\"\nid=\"y\" plural=\"ys\" str=\"\"";
    QTest::newRow("untranslated before obsolete")
        << QByteArray("msgid \"kept\"\n#~ msgid \"old\"\n") << "id=\"kept\" str=\"\"\nobsolete #~ msgid \"old\"";
    // Comments and flags gathered before a "#~" line go with the obsolete entry as raw lines,
    // which the dump joins with slashes. The blank line separates the two obsolete entries, and
    // "#~msgid" keeps its spelling. They are dumped after the live entry although they come first
    // in the input.
    QTest::newRow("obsolete entries")
        << QByteArray("# tc\n#. ec\n#: ref\n#, fuzzy\n#~ msgid \"old\"\n#~ msgstr \"alt\"\n\n#~msgid \"x\"\n"
                      "#~ msgstr \"y\"\nmsgid \"a\"\nmsgstr \"b\"\n")
        << "id=\"a\" str=\"b\"\nobsolete # tc/#. ec/#: ref/#, fuzzy/#~ msgid \"old\"/#~ msgstr \"alt\"\n"
           "obsolete #~msgid \"x\"/#~ msgstr \"y\"";
    // The CR before each line feed belongs to the line end; left in the line, it would stand after
    // the closing quote.
    QTest::newRow("crlf line ends") << QByteArray("msgid \"a\"\r\nmsgstr \"b\"\r\n") << "id=\"a\" str=\"b\"";
    // Keywords are told by their characters where they stand; blanks around the string are not part of it.
    QTest::newRow("tab after keyword, blanks around the string")
        << QByteArray("msgctxt\t\"c\"\t\nmsgid  \"a\" \nmsgid_plural\t \"as\"\nmsgstr[0]  \"b\"\nmsgstr[10] \"bs\"\n")
        << "ctxt=\"c\" id=\"a\" plural=\"as\" str=\"b\",\"bs\"";
    QTest::newRow("continuation lines with blanks, escapes on later lines")
        << QByteArray("msgid \"\"\n \"one \" \n\"tw\\\"o\"\t\nmsgstr \"\"\n\"x\\n\"\n\"y\"\n")
        << "id=\"one tw\"o\" str=\"x\ny\"";
    // Lines are found eight characters at a time: lines of every length up to two blocks and more.
    QByteArray lengths;
    QString comments;
    // Line i is "# " and i letters, so the lengths run from 2 to 21 characters and pass both 8 and
    // 16. For i = 0 the comment is empty and shows up as nothing before the first bar.
    for (int i = 0; i < 20; ++i) {
        lengths += "# " + QByteArray(i, 'x') + '\n';
        comments += u'|' + QString(i, u'x');
    }
    // mid(1) takes off the bar that the loop put before the first comment. The last line has no
    // line feed, so the search must also stop at the end of the text.
    QTest::newRow("lines of every length")
        << QByteArray(lengths + "msgid \"a\"\nmsgstr \"b\"\n# " + QByteArray(7, 'y') + "\nmsgid \"c\"\nmsgstr \"d\"")
        << "id=\"a\" str=\"b\" #=" + comments.mid(1) + "\nid=\"c\" str=\"d\" #=yyyyyyy";
}

// The dump puts header, entries and obsolete entries into one string, so a single comparison also
// catches entries that are missing, surplus or out of order.
void tst_POReader::read()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    const QString path = write(input);
    const POFile file = POFile::load(path);
    QCOMPARE(poDump(file), expected);
}

void tst_POReader::errors_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    // Lines count from 1. -1 marks an error that concerns the file as a whole and has no line.
    QTest::addColumn<int>("line");

    QTest::newRow("indented keyword") << QByteArray("msgid \"a\"\nmsgstr \"b\"\n\n msgid \"c\"\nmsgstr \"d\"\n")
                                      << "Unexpected token: ' msgid \"c\"'" << 4;
    QTest::newRow("unquoted string") << QByteArray("msgid a\nmsgstr \"b\"\n") << "Unexpected token: 'msgid a'" << 1;
    QTest::newRow("quote only at one end")
        << QByteArray("msgid \"a\nmsgstr \"b\"\n") << "Unexpected token: 'msgid \"a'" << 1;
    // After the blank line the string has nothing left to continue, so it is refused just like a
    // string at the very start of a file.
    QTest::newRow("blank line ends a string")
        << QByteArray("msgid \"a\"\n\n\"b\"\nmsgstr \"c\"\n") << "Unexpected token: '\"b\"'" << 3;
    QTest::newRow("stray string") << QByteArray("\"abc\"\n") << "Unexpected token: '\"abc\"'" << 1;
    QTest::newRow("unknown keyword") << QByteArray("msgid \"a\"\nmsgstr \"b\"\nmsgfoo \"c\"\n")
                                     << "Unexpected token: 'msgfoo \"c\"'" << 3;
    QTest::newRow("keyword case") << QByteArray("MSGID \"a\"\n") << "Unexpected token: 'MSGID \"a\"'" << 1;
    // The clash shows only once the msgstr is read, so the error carries its line, 4, and not that
    // of the msgid_plural before it.
    QTest::newRow("singular with plural") << QByteArray("# c\nmsgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"c\"\n")
                                          << "Singular form msgstr used together with msgid_plural" << 4;
    QTest::newRow("plural without plural id")
        << QByteArray("msgid \"a\"\nmsgstr[0] \"c\"\n") << "Plural form msgstr used without msgid_plural" << 2;
    // A file whose bytes are not all valid in its charset, or that holds an entry gettext
    // refuses, fails as a whole: loading part of it would lose the rest on the next save.
    QTest::newRow("two singular msgstr") << QByteArray("msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n")
                                         << "Entry has more than one msgstr" << 3;
    // The literal is cut before the e because a C++ hexadecimal escape takes in every hexadecimal
    // digit that follows; in one piece, \xFE and e would be read as one number.
    QTest::newRow("invalid UTF-8") << QByteArray("msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr \"d\xFF\xFE"
                                                 "e\"\n")
                                   << "invalid UTF-8 (bytes that are not valid in the file's charset)" << 5;
    QTest::newRow("invalid in ASCII") << QByteArray(
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ASCII\\n\"\n\nmsgid \"a\"\n"
        "msgstr \"b\xE9"
        "c\"\n") << "invalid ASCII (bytes that are not valid in the file's charset)"
                                      << 5;
    // The file's own bytes are plain ASCII here. The error arises only when the escape is turned
    // into byte FF, which never occurs in UTF-8, so the message differs from the one for raw
    // bytes.
    QTest::newRow("invalid bytes in an octal escape")
        << QByteArray("msgid \"a\"\nmsgstr \"\\377\"\n") << "invalid UTF-8 in a numeric escape sequence" << 2;
    // The length is given because the text holds zero bytes; without it QByteArray would stop at
    // the first one. Two bytes of mark and five letters of two bytes make 12.
    QTest::newRow("UTF-16 with byte-order mark")
        << QByteArray("\xFF\xFEm\0s\0g\0i\0d\0", 12)
        << "The file is encoded in UTF-16LE. A PO file must use a charset that is compatible with ASCII, such as "
           "UTF-8; convert it and load it again."
        << -1;
    // With no mark, the byte order has to come from where the zero bytes stand: one before each
    // letter means the high byte comes first. The literal begins with a zero byte, so without the
    // length 6 the input would be empty.
    QTest::newRow("UTF-16 without byte-order mark")
        << QByteArray("\0m\0s\0g", 6)
        << "The file is encoded in UTF-16BE. A PO file must use a charset that is compatible with ASCII, such as "
           "UTF-8; convert it and load it again."
        << -1;
    // This row and the two after it hold keywords that miss a real one by a single letter, so a
    // comparison of only a prefix would let one of them through.
    QTest::newRow("keyword longer by one")
        << QByteArray("msgid \"a\"\nmsgstrs \"b\"\n") << "Unexpected token: 'msgstrs \"b\"'" << 2;
    QTest::newRow("keyword shorter by one")
        << QByteArray("msgid \"a\"\nmsgst \"b\"\n") << "Unexpected token: 'msgst \"b\"'" << 2;
    QTest::newRow("plural keyword cut") << QByteArray("msgid \"a\"\nmsgid_plura \"b\"\n")
                                        << "Unexpected token: 'msgid_plura \"b\"'" << 2;
    // A plural index must be digits between two brackets; this row and the next two leave out the
    // digits, replace them with a letter and leave out the closing bracket.
    QTest::newRow("plural index empty") << QByteArray("msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[] \"c\"\n")
                                        << "Unexpected token: 'msgstr[] \"c\"'" << 3;
    QTest::newRow("plural index not a number") << QByteArray("msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[x] \"c\"\n")
                                               << "Unexpected token: 'msgstr[x] \"c\"'" << 3;
    QTest::newRow("plural index not closed")
        << QByteArray("msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[1 \"c\"\n") << "Unexpected token: 'msgstr[1 \"c\"'" << 3;
    QTest::newRow("string closed before blanks only")
        << QByteArray("msgid \"a\" x\nmsgstr \"b\"\n") << "Unexpected token: 'msgid \"a\" x'" << 1;
    QTest::newRow("crlf, line counted") << QByteArray("msgid \"a\"\r\nmsgstr \"b\"\r\n\r\nbad\r\n")
                                        << "Unexpected token: 'bad'" << 4;
    QByteArray longLines;
    for (int i = 0; i < 40; ++i)
        longLines += "#. " + QByteArray(i * 3, 'x') + "\n";
    QTest::newRow("line counted past lines of many lengths")
        << QByteArray(longLines + "msgid \"a\"\nmsgstr \"b\"\nmsgfoo\n") << "Unexpected token: 'msgfoo'" << 43;
    // A line the parse refuses before the header is found by the header pass, which reads every
    // file as ISO-8859-1 first and looks further down a part at a time.
    for (const int before : {100, 9 * 1024, 70 * 1024}) {
        // The three sizes put the bad line within the first 8 KiB, past them, and past the first
        // 64 KiB, so each stage of the header pass meets it once.
        QByteArray input;
        // The current size serves as the msgid. It grows with each entry, so no id comes twice.
        while (input.size() < before)
            input += "msgid \"f" + QByteArray::number(input.size()) + "\"\nmsgstr \"x\"\n\n";
        // The filler ends with a line feed, so the next line's number is the count of line feeds
        // plus one.
        const int line = int(input.count('\n')) + 1;
        input += "b\xC3\xA4"
                 "d\nmsgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
        // The message shows two characters for the bytes C3 A4, not one, because the header pass
        // meets the line as ISO-8859-1 before it has seen the UTF-8 declared below.
        QTest::addRow("bad line %d bytes down, before the header", before)
            << input << QStringLiteral("Unexpected token: 'b") + QString::fromLatin1("\xC3\xA4") + QStringLiteral("d'")
            << line;
    }
    QTest::newRow("unknown charset") << QByteArray(
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=NO-SUCH-SET\\n\"\n")
                                     << "Unsupported encoding: NO-SUCH-SET" << -1;
}

// Each row is parsed twice, from a file with everything kept and from the bytes with only the
// texts kept, and both must give the same message and line.
void tst_POReader::errors()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    QFETCH(int, line);
    const QString path = write(input);
    // QFAIL is reached only if load() returns, so a file that is wrongly accepted fails the row
    // instead of passing unnoticed.
    try {
        POFile::load(path);
        QFAIL("no error raised");
    } catch (const LexonError& e) {
        QCOMPARE(e.code(), LexonErrorCode::UnreadableFile);
        QCOMPARE(e.message(), message);
        QCOMPARE(e.fileName(), path);
        QCOMPARE(e.lineNumber(), line);
        // The expected text is path, colon, line, colon and message. Without a line, the number
        // and its colon are left out, so -1 never shows.
        const QString where = line > 0 ? path + u':' + QString::number(line) : path;
        QCOMPARE(e.text(), where + QStringLiteral(": ") + message);
    }
    // A parse that keeps only what loading needs checks the file alike.
    try {
        POFile::fromBytes(input, path, nullptr, POFile::Keep::Texts);
        QFAIL("no error raised when keeping the texts only");
    } catch (const LexonError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.lineNumber(), line);
    }
}

void tst_POReader::wrapWidth_data()
{
    QTest::addColumn<QByteArray>("input");
    // The width counts columns of a line as written, with quotes and escapes. -1 means that
    // nothing in the file shows that a writer wrapped it.
    QTest::addColumn<int>("width");

    QTest::newRow("single lines") << QByteArray("msgid \"a b\"\nmsgstr \"c d\"\n") << -1;
    QTest::newRow("all lines end with line feeds")
        << QByteArray("msgid \"\"\n\"one two\\n\"\n\"three four\\n\"\nmsgstr \"x\"\n") << -1;
    // Beside its keyword 'msgstr "aaa bbb "' (17 columns) fits the widest line, 'msgid "one two
    // three four"' (26): a wrapping writer would have left it there.
    QTest::newRow("short text without line feed below an empty first string")
        << QByteArray("msgid \"one two three four\"\nmsgstr \"\"\n\"aaa bbb \"\nmsgid \"z\"\nmsgstr \"y\"\n") << -1;
    // Beside its keyword 'msgstr "one two three"' is 22 columns, wider than every line (15).
    QTest::newRow("text without line feed too wide beside its keyword")
        << QByteArray("msgid \"a b\"\nmsgstr \"\"\n\"one two three\"\n\nmsgid \"c\"\nmsgstr \"d\"\n") << 15;
    QTest::newRow("unbreakable text without line feed below its keyword")
        << QByteArray("msgid \"a\"\nmsgstr \"\"\n\"abcdefghijklmnop\"\n") << -1;
    // The break after "bbbb " comes without a line feed in the text, so it can only be a wrap. The
    // widest line has ten characters and two quotes, which gives 12.
    QTest::newRow("two continuation lines") << QByteArray("msgid \"x\"\nmsgstr \"q\"\n\"aaaa bbbb \"\n\"cc\"\n") << 12;
    // The long msgid has no blank at which it could be broken, so its width says nothing about the
    // limit. The widest line that counts is "a b " with its quotes, 6 columns.
    QTest::newRow("unbreakable line not measured")
        << QByteArray("msgid \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"\nmsgstr \"\"\n\"a b \"\n\"c\"\n") << 6;
    // An entry flagged no-wrap is left out of the measure, even though its msgstr is cut in two
    // like the wrapped ones above.
    QTest::newRow("no-wrap entry not measured")
        << QByteArray("#, no-wrap\nmsgid \"a very long line with blanks\"\nmsgstr \"\"\n\"x y \"\n\"z\"\n") << -1;
    // The next flags line has no no-wrap, so measuring starts again and "u v " gives 4 characters
    // plus 2 quotes. The long msgid of the first entry must not count.
    QTest::newRow("measuring resumes after next flags line")
        << QByteArray("#, no-wrap\nmsgid \"a very long line with blanks\"\nmsgstr \"b\"\n\n#, c-format\n"
                      "msgid \"\"\n\"u v \"\n\"w\"\nmsgstr \"z\"\n")
        << 6;

    // Layouts that writers use whatever their width: none shows that the file was wrapped.
    const QByteArray oneField = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    // A header of two fields, one to a line. Each line ends with a line feed of the text itself,
    // so these breaks do not point to wrapping either.
    const QByteArray fields = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n"
                              "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    QTest::newRow("header of one field") << QByteArray(oneField + "msgid \"a b\"\nmsgstr \"c d\"\n") << -1;
    QTest::newRow("header of one field without line feed")
        << QByteArray("msgid \"\"\nmsgstr \"\"\n\"Language: de\"\n\nmsgid \"a b\"\nmsgstr \"c d\"\n") << -1;
    // 'msgstr "c d\n"' (14 columns) fits the widest line, 'msgid "Open the file"' (21).
    QTest::newRow("short texts below empty first strings")
        << QByteArray("msgid \"Open the file\"\nmsgstr \"\"\n\"c d\\n\"\n\nmsgid \"\"\n\"e f\\n\"\nmsgstr \"g h\"\n")
        << -1;
    QTest::newRow("unbreakable text below its keyword")
        << QByteArray("msgid \"a\"\nmsgstr \"\"\n\"abcdefghijklmnop\\n\"\n") << -1;
    QTest::newRow("header and a text with line feeds")
        << QByteArray(fields + "msgid \"a b\"\nmsgstr \"\"\n\"one two\\n\"\n\"three\"\n") << -1;
    QTest::newRow("header and texts with line feeds, no entries")
        << QByteArray(fields + "msgid \"\"\n\"x y\\n\"\n\"z\\n\"\nmsgstr \"\"\n\"u v\\n\"\n") << -1;
    // Beside its keyword 'msgstr "one two three\n"' is 24 columns, wider than every line: only
    // a writer wrapping at 17 to 23 columns puts it below.
    QTest::newRow("text too wide beside its keyword")
        << QByteArray("msgid \"a b\"\nmsgstr \"\"\n\"one two three\\n\"\n\nmsgid \"c\"\nmsgstr \"d\"\n") << 17;
    // The text line is 41 columns and would be 48 beside 'msgstr ', wider than any line of the
    // file, so it was moved down by wrapping. The result, 43, is the width of the Content-Type
    // line.
    QTest::newRow("one-field header and a text too wide beside its keyword")
        << QByteArray(oneField + "msgid \"a b\"\nmsgstr \"\"\n\"Kurz gesagt: das ist ein Text, fertig\\n\"\n") << 43;
    // The shorter text is 32 columns and 39 beside its keyword. That fits within the header's 43,
    // so its place below an empty string proves nothing.
    QTest::newRow("one-field header and a text that fits beside its keyword")
        << QByteArray(oneField + "msgid \"a b\"\nmsgstr \"\"\n\"Kurz gesagt: das ist, fertig\\n\"\n") << -1;
    // Once a string shows a cut, the header's lines are as wide as the file may be.
    QTest::newRow("header counts for the width of a wrapped file")
        << QByteArray(oneField + "msgid \"a b\"\nmsgstr \"\"\n\"c d \"\n\"e\"\n") << 43;
    // A field cut before the next line is wrapping, in the header as anywhere.
    QTest::newRow("header field cut over two lines")
        << QByteArray("msgid \"\"\nmsgstr \"\"\n\"Plural-Forms: nplurals=2; \"\n\"plural=(n != 1);\\n\"\n\n"
                      "msgid \"a b\"\nmsgstr \"c d\"\n")
        << 28;
}

void tst_POReader::wrapWidth()
{
    QFETCH(QByteArray, input);
    QFETCH(int, width);
    QCOMPARE(POFile::load(write(input)).wrapWidth(), width);
}

void tst_POReader::charsets_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("translation");

    // Byte E9 followed by a quote is not valid UTF-8, so the row passes only if the charset from
    // the header is used for the entries below it.
    QTest::newRow("latin1") << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                                          "msgid \"a\"\nmsgstr \"caf\xE9\"\n")
                            << "ISO-8859-1" << QString::fromUtf8("café");
    QTest::newRow("placeholder is UTF-8")
        << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CHARSET\\n\"\n\nmsgid \"a\"\n"
                      "msgstr \"caf\xC3\xA9\"\n")
        << "UTF-8" << QString::fromUtf8("café");
    QTest::newRow("no header is UTF-8") << QByteArray("msgid \"a\"\nmsgstr \"caf\xC3\xA9\"\n") << "UTF-8"
                                        << QString::fromUtf8("café");
    // A charset of more than one byte per character: C7 D1 must come out as one character, not
    // two.
    QTest::newRow("euc-kr") << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=EUC-KR\\n\"\n\n"
                                          "msgid \"a\"\nmsgstr \"\xC7\xD1\"\n")
                            << "EUC-KR" << QString::fromUtf8("한");
    // The mark has to be taken off before parsing, or the first line would not begin with its
    // keyword.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFmsgid \"a\"\nmsgstr \"b\"\n") << "UTF-8"
                                     << "b";
}

void tst_POReader::charsets()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, charset);
    QFETCH(QString, translation);
    const POFile file = POFile::load(write(input));
    QCOMPARE(file.charset(), charset);
    // The header is not counted as an entry, so rows with and without one both give 1.
    QCOMPARE(file.entryCount(), 1);
    QCOMPARE(file.entryAt(0).msgstr(), QStringList{translation});
}

void tst_POReader::headerFarDown_data()
{
    QTest::addColumn<int>("before");

    // Entries of that many bytes come before the header, which has twenty lines; the header
    // pass looks at the first 64 KiB before the whole file.
    QTest::newRow("header near the top") << 100;
    // The header begins about 100 bytes before the limit and its charset line comes more than 400
    // bytes after its start. The first part therefore holds the start of the header but not the
    // charset.
    QTest::newRow("header across the first 64 KiB") << 64 * 1024 - 100;
    QTest::newRow("header below the first 64 KiB") << 70 * 1024;
    // Before that, it looks at the first 8 KiB.
    QTest::newRow("header across the first 8 KiB") << 8 * 1024 - 100;
    QTest::newRow("header just below the first 8 KiB") << 8 * 1024 + 10;
    QTest::newRow("header below the first 8 KiB") << 10 * 1024;
}

void tst_POReader::headerFarDown()
{
    QFETCH(int, before);
    QByteArray input;
    // The filler stops at the first entry that reaches the size, so the header starts at that
    // offset or a few bytes later.
    for (int i = 0; input.size() < before; ++i)
        input += "msgid \"f" + QByteArray::number(i) + "\"\nmsgstr \"x\"\n\n";
    // Each filler entry holds "msgid" once, so the count gives the number of entries, which is
    // also the index of the real one added after them.
    const int entries = int(input.count("msgid"));
    input += "msgid \"\"\nmsgstr \"\"\n";
    // These fields push Content-Type to the end of the header, so finding where the header begins
    // is not enough to know the charset.
    for (int i = 0; i < 18; ++i)
        input += "\"X-Field-" + QByteArray::number(i) + ": some value\\n\"\n";
    input += "\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\nmsgid \"a\"\nmsgstr \"caf\xE9\"\n";
    const POFile file = POFile::load(write(input));
    QCOMPARE(file.charset(), QStringLiteral("ISO-8859-1"));
    QCOMPARE(file.entryCount(), entries + 1);
    // Had the charset been missed and UTF-8 assumed, byte E9 would have made loading fail. The
    // right text shows that the header was read to its end.
    QCOMPARE(file.entryAt(entries).msgstr(), QStringList{QString::fromUtf8("café")});
}

void tst_POReader::knownLayout_data()
{
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no header") << QByteArray("msgid \"a\"\nmsgstr \"caf\xC3\xA9\"\n");
    QTest::newRow("latin1") << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                                          "msgid \"a\"\nmsgstr \"caf\xE9\"\n");
    // The repeated character and the blank between two of them give a cut string whose columns are
    // measured on decoded text, not on bytes.
    QTest::newRow("euc-kr") << QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=EUC-KR\\n\"\n\n"
                                          "msgid \"a\"\nmsgstr \"\xC7\xD1 \xC7\xD1\"\n\"\xC7\xD1\"\n");
    QTest::newRow("wrapped") << QByteArray(
        "msgid \"one two three four\"\nmsgstr \"\"\n\"aaa bbb \"\nmsgid \"z\"\nmsgstr \"y\"\n");
    QTest::newRow("no-wrap, then measured")
        << QByteArray("#, no-wrap\nmsgid \"a very long line with blanks\"\nmsgstr \"b\"\n\n#, c-format\n"
                      "msgid \"\"\n\"u v \"\n\"w\"\nmsgstr \"z\"\n");
    QTest::newRow("byte-order mark, crlf, obsolete")
        << QByteArray("\xEF\xBB\xBF# c\r\nmsgid \"a\"\r\nmsgstr \"b\"\r\n\r\n#~ msgid \"old\"\r\n");
}

// The first parse fills in the layout and the second takes it as given. Both must agree in
// content, width, charset, line end, byte-order mark and line numbers, so a caller who keeps a
// layout with its bytes gets the same file again.
void tst_POReader::knownLayout()
{
    QFETCH(QByteArray, input);
    const QString path = write(input);
    POFile::Layout layout;
    const POFile full = POFile::fromBytes(input, path, &layout);
    // The layout must come from these same bytes; here it is the one just filled in by the full
    // parse.
    const POFile again = POFile::fromKnownBytes(input, path, layout);
    QCOMPARE(poDump(again), poDump(full));
    QCOMPARE(again.wrapWidth(), full.wrapWidth());
    QCOMPARE(again.charset(), full.charset());
    QCOMPARE(again.lineEnd(), full.lineEnd());
    QCOMPARE(again.hasByteOrderMark(), full.hasByteOrderMark());
    // Line numbers are compared on their own, as the dump does not show them.
    for (int i = 0; i < full.entryCount(); ++i)
        QCOMPARE(again.entryAt(i).line(), full.entryAt(i).line());
}

void tst_POReader::keepingTexts_data()
{
    // Takes the inputs of the reading test. The column with the expected dump comes along but is
    // not fetched, since the full parse is the yardstick here.
    read_data();
}

// What loading takes from a file is parsed alike when references and comments are not kept.
void tst_POReader::keepingTexts()
{
    QFETCH(QByteArray, input);
    const QString path = write(input);
    POFile::Layout fullLayout;
    POFile::Layout textsLayout;
    const POFile full = POFile::fromBytes(input, path, &fullLayout);
    const POFile texts = POFile::fromBytes(input, path, &textsLayout, POFile::Keep::Texts);
    QCOMPARE(texts.entryCount(), full.entryCount());
    for (int i = 0; i < full.entryCount(); ++i) {
        const POEntry& a = full.entryAt(i);
        const POEntry& b = texts.entryAt(i);
        // Builds what the reduced parse should hold from the full one: references and translator
        // comments are passed empty and the previous strings are left out, while flags and
        // extracted comments stay.
        const POEntry kept(a.msgid(), a.msgidPlural(), a.msgctxt(), a.msgstr(), a.flags(), {}, {},
                           a.extractedComments());
        QCOMPARE(poDump(b), poDump(kept));
        // The line is read from the parsed entries, because the rebuilt one was never given a
        // line.
        QCOMPARE(b.line(), a.line());
    }
    // For obsolete entries only the number is compared, not their lines.
    QCOMPARE(texts.obsoleteEntryCount(), full.obsoleteEntryCount());
    // The layout has to be equal too, so leaving out comments must not disturb the measuring or
    // the search for the charset.
    QCOMPARE(textsLayout.charset, fullLayout.charset);
    QCOMPARE(textsLayout.wrapWidth, fullLayout.wrapWidth);
    QCOMPARE(POFile::headerLanguage(texts.header()), POFile::headerLanguage(full.header()));
}

// A file that cannot be opened must give an Error naming the path. The LexonError handler comes
// first so that a syntax error lands there and fails the test instead of being taken for the
// wanted error.
void tst_POReader::missingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("missing.po"));
    try {
        POFile::load(path);
        QFAIL("no error raised");
    } catch (const LexonError&) {
        QFAIL("a missing file is not a syntax error");
    } catch (const Error& e) {
        QVERIFY(e.message().contains(path));
    }
}

void tst_POReader::splitLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");

    // The value begins after the opening quote but still ends with the closing one, so a" is right
    // here. Blanks after the string are dropped.
    QTest::newRow("msgid") << "msgid  \"a\"  "
                           << "msgid"
                           << "a\"" << true;
    QTest::newRow("indexed") << "msgstr[12] \"a\""
                             << "msgstr[12]"
                             << "a\"" << true;
    // A refused line still reports its keyword, up to the first blank; only ok tells that the line
    // cannot be used.
    QTest::newRow("bad index") << "msgstr[x] \"a\""
                               << "msgstr[x]"
                               << "" << false;
    QTest::newRow("tab separates") << "msgid\t\"a\""
                                   << "msgid"
                                   << "a\"" << true;
    // The two bytes C2 A0 are the no-break space U+00A0, which separates keyword and string just
    // as a blank or a tab does.
    QTest::newRow("no-break space separates") << QString::fromUtf8("msgid\xC2\xA0\"a\"") << "msgid"
                                              << "a\"" << true;
    // For comment lines the marker is the keyword and the rest is the value, without any quotes
    // being required. The rows after this one show that the blank after the marker is optional.
    QTest::newRow("flags") << "#, fuzzy"
                           << "#,"
                           << "fuzzy" << true;
    QTest::newRow("obsolete without blank") << "#~msgid"
                                            << "#~"
                                            << "msgid" << true;
    QTest::newRow("reference without blank") << "#:x"
                                             << "#:"
                                             << "x" << true;
    QTest::newRow("flags without blank") << "#,fuzzy"
                                         << "#,"
                                         << "fuzzy" << true;
    QTest::newRow("translator comment without blank") << "#x"
                                                      << "#"
                                                      << "x" << true;
    // The keywords of most lines, told where they stand, and lines that only look like them.
    const auto row = [](const char* name, const QString& line, const QString& keyword, const QString& value, bool ok) {
        QTest::newRow(name) << line << keyword << value << ok;
    };
    row("plain msgid", "msgid \"a\"", "msgid", "a\"", true);
    row("empty msgid", "msgid \"\"", "msgid", "\"", true);
    row("empty msgstr", "msgstr \"\"", "msgstr", "\"", true);
    row("msgctxt", "msgctxt \"c\"", "msgctxt", "c\"", true);
    // Escapes are left alone at this stage: the value still holds the backslash, the quote it
    // protects and the closing quote.
    row("escaped quote", "msgstr \"\\\"\"", "msgstr", "\\\"\"", true);
    // Only the first and the last quote are looked at, so the two quotes between them remain in
    // the value and the line is accepted.
    row("two strings", "msgid \"a\" \"b\"", "msgid", "a\" \"b\"", true);
    row("blank after", "msgid \"a\" ", "msgid", "a\"", true);
    row("two blanks", "msgctxt  \"c\"", "msgctxt", "c\"", true);
    row("plural msgid", "msgid_plural \"p\"", "msgid_plural", "p\"", true);
    row("first form", "msgstr[0] \"f\"", "msgstr[0]", "f\"", true);
    // One quote cannot both open and close a string, so the line is refused.
    row("one quote", "msgid \"", "msgid", QString(), false);
    row("unclosed", "msgid \"a", "msgid", QString(), false);
    row("longer keyword", "msgidx \"a\"", "msgidx", QString(), false);
    row("longer msgstr", "msgstrs \"a\"", "msgstrs", QString(), false);
    row("shorter msgctxt", "msgctx \"c\"", "msgctx", QString(), false);
    // Without a blank the keyword runs to the end of the line, quotes included, and matches
    // nothing known.
    row("no blank", "msgstr\"a\"", "msgstr\"a\"", QString(), false);
    row("letter for the blank", "msgidx\"a\"", "msgidx\"a\"", QString(), false);
    row("msgstr, one quote", "msgstr \"", "msgstr", QString(), false);
    row("text before the quote", "msgid x\"a\"", "msgid", QString(), false);
}

void tst_POReader::splitLine()
{
    QFETCH(QString, line);
    QFETCH(QString, keyword);
    QFETCH(QString, value);
    QFETCH(bool, ok);
    const POParser::SplitLine split = POParser::splitLine(line);
    QCOMPARE(split.ok, ok);
    QCOMPARE(split.keyword, keyword);
    // The value is compared for accepted lines only; for a refused one the test asks nothing of
    // it.
    if (ok)
        QCOMPARE(split.value, value);
}

// Strings are searched for escapes in blocks: an escape at any place of a string of any length
// up to a few blocks is resolved, and a string without one is taken as it stands.
void tst_POReader::escapeAtEveryPlace()
{
    // Lengths 0 to 40 are each tried without an escape and with one at every place, the end
    // included: length 40 alone gives 42 cases, and all lengths together 902.
    for (int length = 0; length <= 40; ++length) {
        const QByteArray plain(length, 'a');
        QList<std::pair<QByteArray, QString>> cases{{plain, QString::fromLatin1(plain)}};
        for (int at = 0; at <= length; ++at) {
            QByteArray escaped = plain;
            // The input gains two characters, a backslash and a t, where the expected text gains a
            // single tab. For length 3 and place 1 that is a\taa in the file.
            escaped.insert(at, "\\t");
            QString text = QString::fromLatin1(plain);
            text.insert(at, u'\t');
            cases.append({escaped, text});
        }
        for (const auto& [string, text] : cases) {
            const QByteArray input = "msgid \"id\"\nmsgstr \"" + string + "\"\n";
            const POFile file = POFile::fromBytes(input, QStringLiteral("f.po"), nullptr, POFile::Keep::Texts);
            QCOMPARE(file.entryCount(), 1);
            QCOMPARE(file.entryAt(0).msgstr(), QStringList{text});
        }
    }
}

void tst_POReader::linesInPieces_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("charset");
    // The text the whole bytes decode to.
    QTest::addColumn<QString>("text");

    const QString utf8 = QStringLiteral("UTF-8");
    // Splitting an empty text still gives one empty line, so the reader has to hand out one line
    // before it reports the end.
    QTest::newRow("empty") << QByteArray() << utf8 << QString();
    QTest::newRow("one line without a line feed") << QByteArray("msgid") << utf8 << QStringLiteral("msgid");
    // A line feed at the end opens one more, empty line: this text has three lines, not two.
    QTest::newRow("ends at a line feed") << QByteArray("a\nb\n") << utf8 << QStringLiteral("a\nb\n");
    QTest::newRow("blank lines only") << QByteArray("\n\n\n") << utf8 << QStringLiteral("\n\n\n");
    // The characters take two, three and four bytes, and the last one ends the input, so a small
    // piece may end in the middle of any of them.
    QTest::newRow("multibyte characters")
        << QByteArray("caf\xC3\xA9\n\xED\x95\x9C\xEA\xB8\x80\n\xF0\x9F\x98\x80x\n\xC3\xA9") << utf8
        << QString::fromUtf8("café\n한글\n😀x\né");
    // A byte-order mark left in the text (the file's own is taken off before) is a character.
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF"
                                                        "a\nb")
                                          << utf8 << QStringLiteral(u"\uFEFFa\nb");
    QTest::newRow("ISO-8859-1") << QByteArray("caf\xE9\n\xFF\n") << QStringLiteral("ISO-8859-1")
                                << QString::fromUtf8("café\nÿ\n");
    QTest::newRow("EUC-KR") << QByteArray("a\n\xC7\xD1\nb") << QStringLiteral("EUC-KR")
                            << QString::fromUtf8("a\n한\nb");

    // Lines longer than a piece among short ones, and wrapped strings whose measure looks at
    // the line before and the one after each line.
    QByteArray mixed;
    // The first strings have 0 to 85 letters in mixed order, and every fourth entry adds a comment
    // of 300, longer than a piece of 64. Each string is cut before "end", which gives the measure
    // something to find.
    for (int i = 0; i < 30; ++i) {
        mixed += "msgid \"\"\n\"" + QByteArray(i * 7 % 90, 'w') + " \"\n\"end\"\nmsgstr \"\xC3\xA9" + QByteArray(i, 'v')
            + " x\"\n";
        if (i % 4 == 0)
            mixed += "\n#. " + QByteArray(300, 'c') + "\n";
    }
    QTest::newRow("wrapped strings and long lines") << mixed << utf8 << QString::fromUtf8(mixed);
    QTest::newRow("wrapped strings, no last line feed")
        << mixed.chopped(1) << utf8 << QString::fromUtf8(mixed.chopped(1));
}

void tst_POReader::linesInPieces()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, charset);
    QFETCH(QString, text);
    const QStringList expected = text.split(u'\n');

    // The measure of the text decoded in one piece, as the whole text was decoded before.
    POLineReader whole;
    // A piece larger than the whole input keeps the text undivided. The size is set before
    // decode(), and all lines are read, since the result of measure() is compared over the whole
    // text.
    whole.setPieceSize(input.size() + 1);
    whole.decode(input, charset, QString());
    while (!whole.atEnd())
        whole.readLine(false);

    // The smallest sizes put limits inside characters and between a line and its line feed, 64
    // falls among the longer lines, and 16 KiB takes the short inputs whole.
    for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(5), qsizetype(64), qsizetype(16 * 1024)}) {
        POLineReader reader;
        reader.setPieceSize(piece);
        reader.decode(input, charset, QString());
        // A view does not own its text. It points to what the reader handed out one step earlier,
        // which is why it can show whether that text was overwritten.
        QStringView before;
        qsizetype read = 0;
        while (!reader.atEnd()) {
            // Peeking must not move on: the read below has to give the same line. value() returns
            // an empty string past the end of the list, so surplus lines cannot read out of range
            // and are caught by the count after the loop.
            QCOMPARE(reader.peekLine(), expected.value(read));
            const QStringView line = reader.readLine(false);
            QCOMPARE(line, expected.value(read));
            QCOMPARE(reader.lineNumber(), read + 1);
            // The line before stays as it was while this one is read and the next peeked.
            reader.peekLine();
            if (read > 0)
                QCOMPARE(before, expected.at(read - 1));
            before = line;
            ++read;
        }
        QCOMPARE(read, expected.size());
        // After the last line both calls give a null view, which a caller can tell from a blank
        // line, since that is empty but not null.
        QVERIFY(reader.readLine(false).isNull());
        QVERIFY(reader.peekLine().isNull());
        QCOMPARE(reader.measure(), whole.measure());
    }
}

void tst_POReader::errorsInPieces_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");

    // Entries enough to fill several of the pieces the text is decoded in, after a header: the
    // header pass then stops at it and leaves the rest to the pass in the file's charset.
    const QByteArray header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    QByteArray entries;
    for (int i = 0; entries.size() < 40 * 1024; ++i)
        entries += "msgid \"e" + QByteArray::number(i) + "\"\nmsgstr \"caf\xC3\xA9\"\n\n";
    // The header takes three lines, so the first line after header and entries is the count of
    // line feeds plus 4. The rows below add their own offset to it.
    const int after = int(entries.count('\n')) + 4;
    const QString invalid = QStringLiteral("invalid UTF-8 (bytes that are not valid in the file's charset)");
    const QByteArray bad = "msgid \"z\"\nmsgstr \"\xFF\"\n";

    // Bytes not valid in the charset fail the file before anything the parse would find above
    // them, as when the whole text was decoded first.
    QTest::newRow("invalid bytes far down") << header + entries + bad << invalid << after + 1;
    // The bad keyword comes first in the file, yet the invalid byte is reported. The three lines
    // added above the entries move it from after + 1 to after + 4.
    QTest::newRow("invalid bytes below a bad line")
        << header + "msgid \"a\"\nmsgstr \"b\"\nmsgfoo \"c\"\n" + entries + bad << invalid << after + 4;
    QTest::newRow("invalid bytes below a bad escape")
        << header + "msgid \"a\"\nmsgstr \"\\377\"\n" + entries + bad << invalid << after + 3;
    QTest::newRow("invalid bytes below an entry gettext refuses")
        << header + "msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n" + entries + bad << invalid << after + 4;
    QTest::newRow("invalid bytes above a bad line") << header + bad + entries + "msgfoo \"c\"\n" << invalid << 5;
    // A character cut off by the file's end would be lost by the next save as well.
    QTest::newRow("a character cut off at the end")
        << header + "msgid \"a\"\nmsgstr \"b\"\n# x\xE2\x82" << invalid << 6;
    // E2 82 are the first two bytes of a character of three. Nothing follows them, so the error
    // can only be found once the end of the input is known.
    QTest::newRow("a character cut off at the end, far down") << header + entries + "# x\xE2\x82" << invalid << after;
    QTest::newRow("bad line far down") << header + entries + "msgfoo \"c\"\n"
                                       << "Unexpected token: 'msgfoo \"c\"'" << after;
    // The escape is written in plain ASCII, so the whole text decodes without error and the parse
    // gets to report it, one line below the msgid.
    QTest::newRow("bad escape far down") << header + entries + "msgid \"z\"\nmsgstr \"\\377\"\n"
                                         << "invalid UTF-8 in a numeric escape sequence" << after + 1;
}

void tst_POReader::errorsInPieces()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    QFETCH(int, line);
    // The name is passed along with bytes held in memory, and no file is written. Both ways of
    // parsing must choose the same error when an input has two.
    for (const POFile::Keep keep : {POFile::Keep::All, POFile::Keep::Texts}) {
        try {
            POFile::fromBytes(input, QStringLiteral("f.po"), nullptr, keep);
            QFAIL("no error raised");
        } catch (const LexonError& e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.lineNumber(), line);
        }
    }
}

namespace {

/// A file with a line of every kind: comments, flags, references, a context, continuation
/// lines, plural forms, an obsolete entry.
const QByteArray everyKindOfLine =
    "# Translation of the test\n#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
    "#. extracted\n#: src/a.c:1\n#, c-format\n#| msgid \"old\"\nmsgctxt \"menu\"\n"
    "msgid \"Open\"\nmsgstr \"\xC3\x96\x66\x66nen\"\n\n"
    "msgid \"\"\n\"one\\n\"\n\"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"eine Datei\"\n"
    "msgstr[1] \"Dateien\"\n\n#~ msgid \"gone\"\n#~ msgstr \"weg\"\n";

} // namespace

// A CR alone ends a line as gettext ends it: each line of a file with classic Mac line ends,
// and, in a file with line feeds, a CR outside a quoted string. A CR within a string is a
// character of it. A file read and written again keeps its line ends.
void tst_POReader::lineEnds_data()
{
    QTest::addColumn<QByteArray>("input");
    // Bytes that must give the same content as the input, with line feeds as line ends. Where a CR
    // belongs to a string, they spell it as an escape.
    QTest::addColumn<QByteArray>("sameAs");
    QTest::addColumn<int>("lineEnds");
    // True where writing the file must give back the input byte for byte; where it is false, the
    // written bytes are not checked.
    QTest::addColumn<bool>("writtenAsRead");

    const QByteArray lf = everyKindOfLine;
    QTest::newRow("LF") << lf << lf << int(LineEnds::Lf) << true;
    QTest::newRow("CR LF") << QByteArray(lf).replace("\n", "\r\n") << lf << int(LineEnds::CrLf) << true;
    QTest::newRow("CR alone") << QByteArray(lf).replace("\n", "\r") << lf << int(LineEnds::Cr) << true;
    // Taking off the last CR changes neither the content nor the kind of line end.
    QTest::newRow("CR alone, no line end at the end")
        << QByteArray(lf).replace("\n", "\r").chopped(1) << lf << int(LineEnds::Cr) << false;
    QTest::newRow("no line") << QByteArray() << QByteArray() << int(LineEnds::None) << true;
    QTest::newRow("a CR between entries of a file with line feeds")
        << QByteArray("msgid \"a\"\nmsgstr \"A\"\rmsgid \"b\"\nmsgstr \"B\"\n")
        << QByteArray("msgid \"a\"\nmsgstr \"A\"\nmsgid \"b\"\nmsgstr \"B\"\n") << int(LineEnds::Mixed) << false;
    // gettext ends a comment line at a line feed alone: the CR is a character of the comment.
    QTest::newRow("a CR within a comment line is a character of it")
        << QByteArray("# note\r#, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n")
        << QByteArray("# note\r#, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n") << int(LineEnds::Lf) << true;
    QTest::newRow("a CR within a reference line")
        << QByteArray("msgid \"\"\nmsgstr \"X: y\\n\"\n\n#: foo.c:124\r bar.c:124\nmsgid \"a\"\nmsgstr \"A\"\n")
        << QByteArray("msgid \"\"\nmsgstr \"X: y\\n\"\n\n#: foo.c:124\r bar.c:124\nmsgid \"a\"\nmsgstr \"A\"\n")
        << int(LineEnds::Lf) << true;
    QTest::newRow("CR LF and a CR alone")
        << QByteArray("msgid \"a\"\r\nmsgstr \"A\"\r\rmsgid \"b\"\r\nmsgstr \"B\"\r\n")
        << QByteArray("msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n") << int(LineEnds::Mixed) << false;
    QTest::newRow("a CR within a string is a character of it")
        << QByteArray("msgid \"a\"\nmsgstr \"x\ry\"\n") << QByteArray("msgid \"a\"\nmsgstr \"x\\ry\"\n")
        << int(LineEnds::Lf) << false;
    // The escaped quote does not close the string, so the CR after it is still text. In the
    // obsolete line the CR also lies between quotes and stays as it is. Neither counts as a line
    // end, so the file is CR LF and not mixed.
    QTest::newRow("after an escaped quote the string goes on")
        << QByteArray("msgid \"a\"\r\nmsgstr \"x\\\"\ry\"\r\n#~ msgid \"q\r\"\r\n")
        << QByteArray("msgid \"a\"\nmsgstr \"x\\\"\\ry\"\n#~ msgid \"q\r\"\n") << int(LineEnds::CrLf) << false;
}

void tst_POReader::lineEnds()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, sameAs);
    QFETCH(int, lineEnds);
    QFETCH(bool, writtenAsRead);
    const QString path = write(input);
    const POFile file = POFile::load(path);
    const POFile expected = POFile::fromBytes(sameAs, path);
    QCOMPARE(poDump(file), poDump(expected));
    // Equal line numbers show that each CR was counted as a line end, or not, just as in the text
    // with line feeds.
    for (int i = 0; i < file.entryCount(); ++i)
        QCOMPARE(file.entryAt(i).line(), expected.entryAt(i).line());
    QCOMPARE(int(file.lineEnds()), lineEnds);
    // Every way of parsing reads the lines alike.
    const POFile texts = POFile::fromBytes(input, path, nullptr, POFile::Keep::Texts);
    QCOMPARE(texts.entryCount(), file.entryCount());
    QCOMPARE(int(texts.lineEnds()), lineEnds);
    // encoded() builds the bytes to be written, so the comparison covers the line ends without a
    // second file.
    if (writtenAsRead)
        QCOMPARE(file.encoded(path), input);
}

void tst_POReader::lineEndErrors_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");
    QTest::newRow("CR alone") << QByteArray("msgid \"a\"\rmsgstr \"b\"\r\rbad\r") << "Unexpected token: 'bad'" << 4;
    QTest::newRow("a CR alone among line feeds")
        << QByteArray("msgid \"a\"\nmsgstr \"b\"\r\rbad\n") << "Unexpected token: 'bad'" << 4;
    // In a file without line feeds a string does not go on past a CR.
    QTest::newRow("a string cut by a CR alone")
        << QByteArray("msgid \"a\"\rmsgstr \"b\rc\"\r") << "Unexpected token: 'msgstr \"b'" << 2;
}

// The line in the error must be right for lone CRs too, since it is what leads a reader to the
// place in the file.
void tst_POReader::lineEndErrors()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    QFETCH(int, line);
    const QString path = write(input);
    try {
        POFile::load(path);
        QFAIL("no error raised");
    } catch (const LexonError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.lineNumber(), line);
    }
}

// Runs the tests with a QCoreApplication and no GUI. The moc output is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_POReader)
#include "tst_poreader.moc"
