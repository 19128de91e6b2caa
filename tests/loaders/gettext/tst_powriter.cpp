#include "core/error.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/linebreaking.h"
#include "loaders/gettext/poparser.h"
#include "loaders/gettext/powriter.h"
#include "podump.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class tst_POWriter : public QObject
{
    Q_OBJECT

private slots:
    void newModelText();
    void keyword_data();
    void keyword();
    void marks_data();
    void marks();
    void wrappedEntries_data();
    void wrappedEntries();
    void shortPlainSegmentsAreCutAsTheAnalysisCuts();
    void readAndSaveUnchanged_data();
    void readAndSaveUnchanged();
    void copiedEntriesAsWritten_data();
    void copiedEntriesAsWritten();
    void linesTellWhatTheParseTells_data();
    void linesTellWhatTheParseTells();
    void entrySources();
    void entryWithoutTranslationSurvives();
    void encodesInHeaderCharset();
    void encoderFailureKeepsOldFile_data();
    void encoderFailureKeepsOldFile();
    void unwritablePath();

private:
    QTemporaryDir m_dir;
};

void tst_POWriter::newModelText()
{
    POFile file;
    file.appendEntry(POEntry(QStringLiteral("Hello"), QString(), QString(), {QStringLiteral("Hallo")},
                             {"fuzzy", "c-format"}, {"main.c:10", "main.c:20 x.c:3"}, {"translator", ""}, {"extracted"},
                             {"msgid \"Helo\""}));
    file.appendEntry(POEntry(QStringLiteral("File"), QString(), QStringLiteral("menu"), {QStringLiteral("Datei")}));
    file.appendEntry(POEntry(QStringLiteral(""), QString(), QStringLiteral(""), {QStringLiteral("empty id")}));
    file.appendEntry(POEntry(QStringLiteral("%d file"), QStringLiteral("%d files"), QString(),
                             {QStringLiteral("%d Datei"), QStringLiteral("%d Dateien")}));
    file.appendEntry(POEntry(QStringLiteral("line one\nline two\nend"), QString(), QString(),
                             {QStringLiteral("only trailing feed\n")}));
    file.appendEntry(POEntry(QStringLiteral("tab\tquote\"back\\slash\r"), QString(), QString(), {QString()}));
    file.appendEntry(
        POEntry(QStringLiteral("a rather long string that would be wrapped in a wrapped file but this model is new"),
                QString(), QString(), {QStringLiteral("")}));
    file.appendObsoleteEntry({"#~ msgid \"gone\"", "#~ msgstr \"weg\""});

    const QString path = m_dir.filePath(QStringLiteral("new.po"));
    file.save(path);
    const QByteArray expected = "# translator\n"
                                "#\n"
                                "#. extracted\n"
                                "#: main.c:10\n"
                                "#: main.c:20 x.c:3\n"
                                "#, fuzzy, c-format\n"
                                "#| msgid \"Helo\"\n"
                                "msgid \"Hello\"\n"
                                "msgstr \"Hallo\"\n"
                                "\n"
                                "msgctxt \"menu\"\n"
                                "msgid \"File\"\n"
                                "msgstr \"Datei\"\n"
                                "\n"
                                "msgctxt \"\"\n"
                                "msgid \"\"\n"
                                "msgstr \"empty id\"\n"
                                "\n"
                                "msgid \"%d file\"\n"
                                "msgid_plural \"%d files\"\n"
                                "msgstr[0] \"%d Datei\"\n"
                                "msgstr[1] \"%d Dateien\"\n"
                                "\n"
                                "msgid \"\"\n"
                                "\"line one\\n\"\n"
                                "\"line two\\n\"\n"
                                "\"end\"\n"
                                "msgstr \"only trailing feed\\n\"\n"
                                "\n"
                                "msgid \"tab\\tquote\\\"back\\\\slash\\r\"\n"
                                "msgstr \"\"\n"
                                "\n"
                                "msgid \"a rather long string that would be wrapped in a wrapped file but this "
                                "model is new\"\n"
                                "msgstr \"\"\n"
                                "\n"
                                "#~ msgid \"gone\"\n"
                                "#~ msgstr \"weg\"\n";
    QCOMPARE(readBytes(path), expected);
    // The model is not changed by saving and reads back the same.
    QCOMPARE(poDump(POFile::load(path)), poDump(file).replace(QStringLiteral("str=-"), QStringLiteral("str=\"\"")));
}

void tst_POWriter::keyword_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty, wrapped") << 79 << QStringList() << "" << QStringList{"msgid \"\""};
    QTest::newRow("empty, unwrapped") << -1 << QStringList() << "" << QStringList{"msgid \"\""};
    // 71 columns fit beside 'msgid "' and the closing quote at width 79.
    const QString fits = QStringLiteral("aaaa ").repeated(14) + QStringLiteral("b");
    QTest::newRow("fits the first line") << 79 << QStringList() << fits << QStringList{"msgid \"" + fits + "\""};
    const QString tooLong = fits + QStringLiteral("c");
    QTest::newRow("one column too many") << 79 << QStringList() << tooLong
                                         << QStringList{"msgid \"\"",
                                                        "\"" + QStringLiteral("aaaa ").repeated(14) + "bc\""};
    const QString words = QStringLiteral("word ").repeated(20).trimmed();
    QTest::newRow("cut at 77") << 79 << QStringList() << words
                               << QStringList{"msgid \"\"", "\"" + QStringLiteral("word ").repeated(15) + "\"",
                                              "\"" + QStringLiteral("word ").repeated(4) + "word\""};
    QTest::newRow("no-wrap") << 79 << QStringList{"no-wrap"} << words << QStringList{"msgid \"" + words + "\""};
    QTest::newRow("line feeds, unwrapped")
        << -1 << QStringList() << "a\nb\n\nc" << QStringList{"msgid \"\"", "\"a\\n\"", "\"b\\n\"", "\"\\n\"", "\"c\""};
    QTest::newRow("line feeds, wrapped short") << 79 << QStringList() << "a\nb\n"
                                               << QStringList{"msgid \"\"", "\"a\\n\"", "\"b\\n\""};
    QTest::newRow("only final line feed") << 79 << QStringList() << "a b\n" << QStringList{"msgid \"a b\\n\""};
    QTest::newRow("narrow width") << 4 << QStringList() << "aa bb cc dd ee"
                                  << QStringList{"msgid \"\"", "\"aa bb \"", "\"cc dd ee\""};
    // Without a break opportunity the string stays on the keyword line, however long.
    QTest::newRow("unbreakable word") << 20 << QStringList() << "abcdefghijklmnopqrstuvwxyz"
                                      << QStringList{"msgid \"abcdefghijklmnopqrstuvwxyz\""};
}

void tst_POWriter::keyword()
{
    QFETCH(int, width);
    QFETCH(QStringList, flags);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    POWriter writer(QStringLiteral("UTF-8"));
    writer.setFlags(flags);
    writer.writeKeyword(QStringLiteral("msgid "), text, width);
    QCOMPARE(writer.lines().join(u'\n'), lines.join(u'\n'));
}

void tst_POWriter::marks_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("marks");

    QTest::newRow("escapes always") << QStringList() << "a\\\"b\\\\c\\q"
                                    << "  x  x   ";
    QTest::newRow("percent ignored without format flag") << QStringList() << "%-10.3ld"
                                                         << "        ";
    QTest::newRow("c directive") << QStringList{"c-format"} << "x%-10.3ld y"
                                 << "  xxxxxxx  ";
    QTest::newRow("c blank flag") << QStringList{"c-format"} << "% d"
                                  << " xx";
    QTest::newRow("doubled percent") << QStringList{"c-format"} << "%%d"
                                     << " x ";
    QTest::newRow("c star width") << QStringList{"c-format"} << "%*s"
                                  << " xx";
    QTest::newRow("braces only for c++") << QStringList{"c-format"} << "{0:>10}"
                                         << "       ";
    QTest::newRow("c++ brace") << QStringList{"c++-format"} << "a {0:*>10} b"
                               << "   xxxxxxx  ";
    QTest::newRow("c++ brace index") << QStringList{"c++-format"} << "{12}"
                                     << " xxx";
    QTest::newRow("c++ keeps percent") << QStringList{"c++-format"} << "%5s"
                                       << " xx";
    QTest::newRow("php positional") << QStringList{"php-format"} << "%1$'.10d"
                                    << " xxxxxxx";
    QTest::newRow("other named") << QStringList{"python-format"} << "%(count)s"
                                 << " xxxxxxx ";
    QTest::newRow("other width") << QStringList{"python-format"} << "%5.2f"
                                 << " xxxx";
    QTest::newRow("negated format flag counts") << QStringList{"no-python-format"} << "%(a)s"
                                                << " xxx ";
    QTest::newRow("format flag case-sensitive") << QStringList{"Python-Format"} << "%(a)s"
                                                << "     ";
    QTest::newRow("escaped line feed at end") << QStringList() << "ab\\n"
                                              << "  xx";
    QTest::newRow("escaped backslash then n") << QStringList() << "ab\\\\n"
                                              << "   x ";
}

void tst_POWriter::marks()
{
    QFETCH(QStringList, flags);
    QFETCH(QString, segment);
    QFETCH(QString, marks);
    POWriter writer(QStringLiteral("UTF-8"));
    writer.setFlags(flags);
    QByteArray result(segment.size(), ' ');
    writer.markUnbreakable(segment, result);
    QCOMPARE(QString::fromLatin1(result), marks);
}

void tst_POWriter::wrappedEntries_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mustStayTogether");

    // Without the format flag the line would be cut at the blank inside the directive.
    const QString filler = QStringLiteral("x").repeated(60);
    QTest::newRow("c directive with blank flag")
        << QStringList{"c-format"} << filler + QStringLiteral(" abcdefghijkl % d end") << "% d";
    QTest::newRow("brace with blank sign")
        << QStringList{"c++-format"} << filler + QStringLiteral(" abcdefghij {0: d} end") << "{0: d}";
}

void tst_POWriter::wrappedEntries()
{
    QFETCH(QStringList, flags);
    QFETCH(QString, text);
    QFETCH(QString, mustStayTogether);
    POWriter writer(QStringLiteral("UTF-8"));
    writer.setFlags(flags);
    writer.writeKeyword(QStringLiteral("msgstr "), text, 79);
    bool found = false;
    for (const QString& line : writer.lines())
        found = found || line.contains(mustStayTogether);
    QVERIFY2(found, qPrintable(writer.lines().join(u'\n')));

    // And the same text without the flag is cut inside it, so the test shows something.
    POWriter plain(QStringLiteral("UTF-8"));
    plain.writeKeyword(QStringLiteral("msgstr "), text, 79);
    bool plainFound = false;
    for (const QString& line : plain.lines())
        plainFound = plainFound || line.contains(mustStayTogether);
    QVERIFY(!plainFound);
}

void tst_POWriter::shortPlainSegmentsAreCutAsTheAnalysisCuts()
{
    // Plain segments up to the width skip the line-break analysis; around that width the
    // result must be the analysis' own, whatever the flags mark.
    const QString pieces[] = {QStringLiteral("word"), QStringLiteral(" "),   QStringLiteral("%d"),
                              QStringLiteral("\\n"),  QStringLiteral("{0}"), QStringLiteral("-"),
                              QStringLiteral("  "),   QStringLiteral("\\\"")};
    for (const QStringList& flags : {QStringList(), QStringList{"c-format"}, QStringList{"c++-format", "no-wrap"}}) {
        POWriter writer(QStringLiteral("UTF-8"));
        writer.setFlags(flags);
        for (int width : {1, 2, 5, 10, 33, 77}) {
            for (int seed = 0; seed < 200; ++seed) {
                QString segment;
                uint state = uint(seed * 7919 + width);
                while (segment.size() < width + 2) {
                    state = state * 1103515245u + 12345u;
                    segment += pieces[(state >> 16) % 8];
                }
                for (qsizetype length = std::max(1, width - 3); length <= width + 2; ++length) {
                    const QString part = segment.left(length);
                    QByteArray marks(part.size(), ' ');
                    writer.markUnbreakable(part, marks);
                    QCOMPARE(writer.wrapSegment(part, width), lineBreakPieces(part, width, 0, 0, marks, false));
                }
            }
        }
    }
}

void tst_POWriter::readAndSaveUnchanged_data()
{
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("header and entries") << QByteArray(
        "# Title line\n"
        "#, fuzzy\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Project-Id-Version: demo 1.0\\n\"\n"
        "\"Language: de\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
        "\n"
        "#: src/main.c:12\n"
        "#, c-format\n"
        "msgid \"\"\n"
        "\"A long message that is long enough to be wrapped by the writer when %s is \"\n"
        "\"shown to the user\"\n"
        "msgstr \"\"\n"
        "\"Eine lange Meldung, die lang genug ist, um vom Schreiber umbrochen zu \"\n"
        "\"werden, wenn %s angezeigt wird\"\n"
        "\n"
        "msgctxt \"menu\"\n"
        "msgid \"One file\"\n"
        "msgid_plural \"%d files\"\n"
        "msgstr[0] \"Eine Datei\"\n"
        "msgstr[1] \"%d Dateien\"\n"
        "\n"
        "#~ msgid \"old\"\n"
        "#~ msgstr \"alt\"\n");
    QTest::newRow("unwrapped long lines")
        << QByteArray("msgid \"A long message that is long enough to be wrapped by the writer when it is shown\"\n"
                      "msgstr \"\"\n"
                      "\"Zeile eins\\n\"\n"
                      "\"Zeile zwei\"\n");
    // Written in UTF-8 a piece of lines at a time: more text than one piece, characters of
    // two to four bytes, line ends of two characters, and a byte-order mark.
    QByteArray large("\xEF\xBB\xBFmsgid \"\"\r\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r\n");
    for (int i = 0; i < 3000; ++i)
        large += "\r\nmsgid \"id " + QByteArray::number(i)
            + "\"\r\nmsgstr \"Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC \xF0\x9F\x98\x80 " + QByteArray::number(i) + "\"\r\n";
    QTest::newRow("UTF-8 in pieces") << large;
}

void tst_POWriter::readAndSaveUnchanged()
{
    QFETCH(QByteArray, input);
    const QString in = m_dir.filePath(QStringLiteral("in.po"));
    const QString out = m_dir.filePath(QStringLiteral("out.po"));
    writeBytes(in, input);
    POFile::load(in).save(out);
    QCOMPARE(QString::fromUtf8(readBytes(out)), QString::fromUtf8(input));
}

void tst_POWriter::copiedEntriesAsWritten_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("copied");

    // The first entry is read whole, as the header may come after it; the others leave out
    // what can be read again from their bytes.
    const QByteArray header("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                            "#: first\nmsgid \"first\"\nmsgstr \"erste\"\n\n");
    // Strings cut by a wrapping writer make the file wrapped, at the width of its widest line.
    const QByteArray wrapped = header
        + "msgid \"\"\n"
          "\"A long message that is long enough to be wrapped by the writer when it is \"\n"
          "\"shown\"\nmsgstr \"Lang\"\n\n";
    const QByteArray plain("msgid \"a\"\nmsgstr \"b\"\n");
    const QByteArray longText("msgstr \"Ein Satz mit vielen Worten, der breiter ist als die Zeilen, nach denen diese "
                              "Datei umbrochen wurde\"\n");

    QTest::newRow("a reference") << header + "#: src/a.c:1\n" + plain << 1 << "" << true;
    // An entry the project does not hold: its texts are read again from its bytes.
    QTest::newRow("untouched") << header + "#: src/a.c:1\n" + plain << 1 << "untouched" << false;
    QTest::newRow("untouched, written otherwise") << header + "#:src/a.c:1\n" + plain << 1 << "untouched" << false;
    QTest::newRow("every comment kind in order") << header
            + "# translator\n#\n#. extracted\n#: ref\n#, c-format, fuzzy\n#| msgid \"old\"\n"
              "msgctxt \"menu\"\nmsgid \"a %s\"\nmsgstr \"b %s\"\n"
                                                 << 1 << "" << true;
    QTest::newRow("empty context") << header + "msgctxt \"\"\n" + plain << 1 << "" << true;
    QTest::newRow("plural forms") << header
            + "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"eins\"\nmsgstr[1] \"viele\"\n"
                                  << 1 << "" << true;
    QTest::newRow("no blank line after it") << header + plain + "msgid \"c\"\nmsgstr \"d\"\n" << 1 << "" << true;
    QTest::newRow("blank lines after it") << header + plain + "\n\n\nmsgid \"c\"\nmsgstr \"d\"\n" << 1 << "" << true;
    QTest::newRow("no line feed at the end") << header + "msgid \"a\"\nmsgstr \"b\"" << 1 << "" << true;
    QTest::newRow("no header") << "msgid \"first\"\nmsgstr \"erste\"\n\n" + plain << 1 << "" << true;
    QTest::newRow("header after the first entry")
        << "#: first\nmsgid \"first\"\nmsgstr \"erste\"\n\n# header comment\n"
           "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n#: r\n"
            + plain
        << 1 << "" << true;
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + header + plain << 1 << "" << true;
    QTest::newRow("characters of several bytes")
        << header + "# Kommentar \xC3\xBC\nmsgid \"a\"\nmsgstr \"Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC \xF0\x9F\x98\x80\"\n"
        << 1 << "" << true;
    QTest::newRow("a control character no escape stands for") << header + "msgid \"a\"\nmsgstr \"x\x01y\"\n"
                                                              << 1 << "" << true;
    // Strings are scanned eight bytes at a time until a byte that is not plain.
    QTest::newRow("other characters after eight plain bytes") << header
            + "msgid \"a\"\nmsgstr \"abcdefghijklmnop \xC3\xBC"
              "abcdefgh\"\n" << 1 << "" << true;
    QTest::newRow("a control character after eight plain bytes")
        << header + "msgid \"a\"\nmsgstr \"abcdefghijklmnop\x01qrstuvwx\"\n"
        << 1 << "" << true;
    QTest::newRow("DEL after eight plain bytes") << header + "msgid \"a\"\nmsgstr \"abcdefghijklmnop\x7Fqrstuvwx\"\n"
                                                 << 1 << "" << true;
    QTest::newRow("after an obsolete entry with comments")
        << header + "# old\n#~ msgid \"o\"\n#~ msgstr \"p\"\n\n#: r\n" + plain << 1 << "" << true;
    QTest::newRow("after an entry without msgstr") << header + "msgid \"u\"\n\n#: r\n" + plain << 2 << "" << true;

    // Written otherwise than it stands: the writer's bytes, not these, are the file's.
    QTest::newRow("comment without a blank") << header + "#comment\n" + plain << 1 << "" << false;
    QTest::newRow("comment with a trailing blank") << header + "# \n" + plain << 1 << "" << false;
    QTest::newRow("tab after a marker") << header + "#:\tref\n" + plain << 1 << "" << false;
    QTest::newRow("comments out of order") << header + "#: ref\n# translator\n" + plain << 1 << "" << false;
    QTest::newRow("two flag lines") << header + "#, fuzzy\n#, c-format\n" + plain << 1 << "" << false;
    QTest::newRow("flags without blanks") << header + "#, fuzzy,c-format\n" + plain << 1 << "" << false;
    QTest::newRow("a flag twice") << header + "#, fuzzy, fuzzy\n" + plain << 1 << "" << false;
    QTest::newRow("two blanks after a keyword") << header + "msgid  \"a\"\nmsgstr \"b\"\n" << 1 << "" << false;
    QTest::newRow("blank after a string") << header + "msgid \"a\"\nmsgstr \"b\" \n" << 1 << "" << false;
    QTest::newRow("escape sequence") << header + "msgid \"a\"\nmsgstr \"b\\tc\"\n" << 1 << "" << false;
    QTest::newRow("quote inside a string") << header + "msgid \"a\"\nmsgstr \"b\"c\"\n" << 1 << "" << false;
    QTest::newRow("escape sequence after eight plain bytes")
        << header + "msgid \"a\"\nmsgstr \"abcdefghijklmnop\\tqrstuvwx\"\n"
        << 1 << "" << false;
    QTest::newRow("a tab after eight plain bytes") << header + "msgid \"a\"\nmsgstr \"abcdefghijklmnop\tqrstuvwx\"\n"
                                                   << 1 << "" << false;
    QTest::newRow("quote after eight plain bytes") << header + "msgid \"a\"\nmsgstr \"abcdefghijklmnop\"qrstuvwx\"\n"
                                                   << 1 << "" << false;
    QTest::newRow("string on several lines") << header + "msgid \"a\"\nmsgstr \"\"\n\"b\\n\"\n\"c\"\n"
                                             << 1 << "" << false;
    QTest::newRow("no msgstr") << header + "msgid \"u\"\n\n" + plain << 1 << "" << false;
    QTest::newRow("plural forms out of order")
        << header + "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[1] \"viele\"\nmsgstr[0] \"eins\"\n"
        << 1 << "" << false;
    QTest::newRow("text changed") << header + "#: r\n" + plain << 1 << "text" << false;
    QTest::newRow("fuzzy added") << header + "#: r\n" + plain << 1 << "fuzzy" << false;
    QTest::newRow("fuzzy removed") << header + "#, fuzzy\n" + plain << 1 << "unfuzzy" << false;
    QTest::newRow("CRLF line ends") << QByteArray(header + plain).replace("\n", "\r\n") << 1 << "" << false;
    QTest::newRow("ISO-8859-1") << QByteArray(
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
        "msgid \"first\"\nmsgstr \"erste\"\n\nmsgid \"a\"\nmsgstr \"caf\xE9\"\n")
                                << 1 << "" << false;

    QTest::newRow("wrapped: strings cut") << wrapped + plain << 1 << "" << false;
    QTest::newRow("wrapped: a short plain string") << wrapped + plain << 2 << "" << true;
    QTest::newRow("wrapped: a short string of other characters")
        << wrapped + "msgid \"a\"\nmsgstr \"Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC\"\n"
        << 2 << "" << true;
    QTest::newRow("wrapped: a short format string of characters of four bytes")
        << wrapped + "#, c-format\nmsgid \"a %s\"\nmsgstr \"\xF0\x9F\x98\x80 %s \xC3\xBC\"\n"
        << 2 << "" << true;
    // A line no wider than the file's widest is never cut: the writer does not look for places
    // to break it.
    QTest::newRow("wrapped: a string of other characters as wide as the widest line") << wrapped
            + "msgid \"a\"\nmsgstr \""
            + QByteArray("Gr\xC3\xB6\xC3\x9F"
                         "e ")
                  .repeated(11)
            + "\xC3\xBC\"\n" << 2 << "" << true;
    QTest::newRow("wrapped: ideographs as wide as the widest line") << wrapped + "msgid \"a\"\nmsgstr \""
            + QByteArray("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E ").repeated(9)
            + "\xE6\x97\xA5\xE6\x9C\xAC\"\n" << 2 << "" << true;
    QTest::newRow("wrapped: a long string of other characters read as no-wrap") << wrapped + "#, no-wrap\n" + plain
            + "\nmsgid \"c\"\nmsgstr \"\xC3\x9C"
              "ber eine Zeile, die breiter ist als die Zeilen, nach denen "
              "diese Datei umbrochen wurde\"\n" << 3 << "" << false;
    QTest::newRow("wrapped: a text changed to other characters")
        << wrapped + "msgid \"a\"\nmsgstr \"\xC3\xBC\xC3\xBC\"\n"
        << 2 << "text" << false;
    QTest::newRow("a text of other characters made longer") << header + "msgid \"a\"\nmsgstr \"\xC3\xBC\xC3\xBC\"\n"
                                                            << 1 << "longer" << false;
    QTest::newRow("a plain text made longer") << header + plain << 1 << "longer" << false;
    QTest::newRow("wrapped: a long string with no-wrap")
        << wrapped + "#, no-wrap\nmsgid \"a\"\n" + longText << 2 << "" << true;
    // The reader does not measure the lines of an entry without flags after a no-wrap one;
    // the writer wraps them all the same.
    QTest::newRow("wrapped: a long string read as no-wrap")
        << wrapped + "#, no-wrap\n" + plain + "\nmsgid \"c\"\n" + longText << 3 << "" << false;
}

void tst_POWriter::copiedEntriesAsWritten()
{
    QFETCH(QByteArray, input);
    QFETCH(int, entry);
    QFETCH(QString, change);
    QFETCH(bool, copied);
    const QString path = QStringLiteral("in.po");
    POFile withSources = POFile::fromBytes(input, path, nullptr, POFile::Keep::SavedEntries);
    POFile written = POFile::fromBytes(input, path, nullptr, POFile::Keep::All);
    // As a save's merge gives the texts of each entry the project holds (the same ones for an
    // unchanged text), unless the row leaves the entry untouched.
    const QStringList texts = written.entryAt(entry).msgstr();
    for (POFile* file : {&withSources, &written}) {
        POEntry& changed = file->entryAt(entry);
        if (change != QLatin1String("untouched")) {
            if (change == QLatin1String("text"))
                changed.setMsgstr({QStringLiteral("changed")});
            else if (change == QLatin1String("longer"))
                changed.setMsgstr({texts.value(0) + u'x'});
            else
                changed.setMsgstr(texts);
            file->setTextsGiven(entry);
        }
        if (change == QLatin1String("fuzzy"))
            changed.addFlag(POEntry::fuzzyFlag());
        if (change == QLatin1String("unfuzzy"))
            changed.removeFlag(POEntry::fuzzyFlag());
    }
    // Entries copied from their bytes or written anew: the same file.
    QCOMPARE(QString::fromUtf8(withSources.encoded(path)), QString::fromUtf8(written.encoded(path)));
    QCOMPARE(withSources.encoded(path), written.encoded(path));
    QVERIFY(written.entrySource(entry).isEmpty());

    const QByteArrayView source = withSources.entrySource(entry);
    POWriter writer(withSources.charset());
    const quint8 omitted = withSources.entryOmitted(entry);
    QCOMPARE(!source.isEmpty() && !(omitted & POFile::OmittedTexts)
                 && writer.writesAsIs(withSources.entryAt(entry), source, withSources.wrapWidth(),
                                      omitted & POFile::OmittedComments),
             copied);
    // What was left out reads again as a whole parse gives it.
    QCOMPARE(poDump(withSources.completedEntry(entry)), poDump(written.entryAt(entry)));
    QCOMPARE(withSources.completedEntry(entry).references(), written.entryAt(entry).references());
}

void tst_POWriter::linesTellWhatTheParseTells_data()
{
    QTest::addColumn<QByteArray>("lines");
    // Whether the lines alone must tell (the common layouts), rather than leave it to the parse.
    QTest::addColumn<bool>("told");

    const QByteArray plain("msgid \"a\"\nmsgstr \"b\"");
    const auto row = [](const char* name, const QByteArray& lines, bool told) { QTest::newRow(name) << lines << told; };
    row("plain", plain, true);
    row("empty strings", "msgid \"a\"\nmsgstr \"\"", true);
    row("context", "msgctxt \"menu\"\n" + plain, true);
    row("empty context", "msgctxt \"\"\n" + plain, true);
    row("plural forms", "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"eins\"\nmsgstr[1] \"viele\"", true);
    row("plural forms out of order", "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[1] \"viele\"\nmsgstr[0] \"eins\"",
        false);
    row("eleven plural forms",
        "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\nmsgstr[2] \"c\"\nmsgstr[3] "
        "\"d\"\nmsgstr[4] \"e\"\nmsgstr[5] \"f\"\nmsgstr[6] \"g\"\nmsgstr[7] \"h\"\nmsgstr[8] \"i\"\nmsgstr[9] "
        "\"j\"\nmsgstr[10] \"k\"",
        true);
    row("no msgstr", "msgid \"u\"", false);
    row("context, no msgstr", "msgctxt \"c\"\nmsgid \"u\"", false);

    // Comments.
    row("every comment kind in order",
        "# translator\n#\n#. extracted\n#.\n#: ref\n#:\n#, c-format, fuzzy\n#| msgid \"old\"\n#|\n" + plain, true);
    row("translator comment without a blank", "#comment\n" + plain, true);
    row("translator comment with a trailing blank", "# \n" + plain, true);
    row("reference with a trailing blank", "#: \n" + plain, true);
    row("reference without a blank", "#:ref\n" + plain, true);
    row("tab after a marker", "#:\tref\n" + plain, true);
    row("comments out of order", "#: ref\n# translator\n" + plain, true);
    row("extracted comment without a blank", "#.extracted\n" + plain, false);
    row("extracted comment after a tab", "#.\textracted\n" + plain, false);
    row("extracted comment with blanks", "#.  two  blanks \n" + plain, true);
    row("extracted comment with a trailing blank", "#. \n" + plain, false);
    row("extracted comment of other characters", "#. Gr\xC3\xBC\xC3\x9F\xE2\x80\xA8 \xEF\xBB\xBF\n" + plain, true);
    row("extracted comment with a tab", "#. a\tb\n" + plain, false);
    row("two flag lines", "#, fuzzy\n#, c-format\n" + plain, true);
    row("flags without blanks", "#, fuzzy,c-format\n" + plain, false);
    row("flags with two blanks", "#, fuzzy,  c-format\n" + plain, false);
    row("flags after a tab", "#,\tfuzzy\n" + plain, false);
    row("flags marker alone", "#,\n" + plain, false);
    row("a flag twice", "#, fuzzy, fuzzy\n" + plain, false);
    row("an empty flag", "#, fuzzy, \n" + plain, false);
    row("flags of other characters", "#, fuzzy, \xC3\xBC-format\n" + plain, false);
    row("obsolete previous string", "#| msgid \"old\"\n#~ x\n" + plain, true);

    // Keyword lines.
    row("two blanks after a keyword", "msgid  \"a\"\nmsgstr \"b\"", false);
    row("tab after a keyword", "msgid\t\"a\"\nmsgstr \"b\"", false);
    row("blank after a string", "msgid \"a\"\nmsgstr \"b\" ", true);
    row("escape sequence", "msgid \"a\"\nmsgstr \"b\\tc\"", true);
    row("escaped line feed at the end", "msgid \"a\"\nmsgstr \"b\\n\"", true);
    row("quote inside a string", "msgid \"a\"\nmsgstr \"b\\\"c\"", true);
    row("a tab", "msgid \"a\"\nmsgstr \"b\tc\"", true);
    row("a tab after sixteen plain bytes", "msgid \"a\"\nmsgstr \"abcdefghijklmnopq\tr\"", true);
    row("a control character no escape stands for", "msgid \"a\"\nmsgstr \"x\x01y\"", false);
    row("DEL", "msgid \"a\"\nmsgstr \"x\x7Fy\"", false);
    row("a control character after sixteen bytes of other characters",
        "msgid \"a\"\nmsgstr \"" + QByteArray("\xC3\xBC").repeated(8) + "\x01" + "\"", false);
    row("characters of several bytes", "msgid \"a\"\nmsgstr \"Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC \xF0\x9F\x98\x80\"", true);
    row("next line", "msgid \"a\"\nmsgstr \"a\xC2\x85z\"", false);
    row("line separator", "msgid \"a\"\nmsgstr \"a\xE2\x80\xA8z\"", false);
    row("paragraph separator", "msgid \"a\"\nmsgstr \"a\xE2\x80\xA9z\"", false);
    row("U+FEFF first", "msgid \"a\"\nmsgstr \"\xEF\xBB\xBFz\"", false);
    row("other characters after U+00C2 and U+2026",
        "msgid \"a\"\nmsgstr \"\xC3\x82\xC2\xA0\xE2\x80\xA6\xE2\x80\x93\xEF\xBC\x81\"", true);
    row("string on several lines", "msgid \"a\"\nmsgstr \"\"\n\"b\\n\"\n\"c\"", true);
    row("msgid on several lines", "msgid \"\"\n\"a\"\nmsgstr \"b\"", true);
    row("plural form on several lines",
        "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"\"\n\"eins\"\nmsgstr[1] \"v\"", true);
    row("msgid on several lines, no msgstr", "msgctxt \"c\"\nmsgid \"\"\n\"\"", false);

    // Widths: the rows are asked at several widths, where long strings may be cut.
    const QByteArray longAscii("Ein Satz mit vielen Worten, der breiter ist als die Zeilen, nach denen diese Datei "
                               "umbrochen wurde");
    row("a long plain string", "msgid \"a\"\nmsgstr \"" + longAscii + "\"", true);
    row("a long string without a place to break", "msgid \"a\"\nmsgstr \"" + QByteArray("x").repeated(100) + "\"",
        true);
    row("a long format string", "#, c-format\nmsgid \"a\"\nmsgstr \"" + QByteArray("%1$s%2$d").repeated(12) + "\"",
        true);
    row("a long string of other characters",
        "msgid \"a\"\nmsgstr \""
            + QByteArray("Gr\xC3\xB6\xC3\x9F"
                         "e ")
                  .repeated(14)
            + "\"",
        true);
    row("ideographs", "msgid \"a\"\nmsgstr \"" + QByteArray("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E").repeated(12) + "\"",
        true);
    row("ideographs with blanks",
        "msgid \"a\"\nmsgstr \"" + QByteArray("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E ").repeated(9) + "\"", true);
    row("a long context", "msgctxt \"" + longAscii + "\"\n" + plain, true);
    row("a long plural msgid", "msgid \"a\"\nmsgid_plural \"" + longAscii + "\"\nmsgstr[0] \"b\"", true);
    row("combining marks", "msgid \"a\"\nmsgstr \"" + QByteArray("a\xCC\x81 ").repeated(30) + "\"", true);
}

void tst_POWriter::linesTellWhatTheParseTells()
{
    // Told from the lines alone, an entry's verdict is the one writesAsIs gives the entry a
    // parse of them makes, with the comments a parse for a save leaves out left out.
    QFETCH(QByteArray, lines);
    QFETCH(bool, told);
    POParser parser(QString{});
    parser.parse(lines, QStringLiteral("UTF-8"));
    const POFile file = parser.takeFile();
    QCOMPARE(file.entryCount(), 1);
    for (const int width : {-1, 79, 50, 30, 12}) {
        POWriter fromLines(QStringLiteral("UTF-8"));
        POWriter fromParse(QStringLiteral("UTF-8"));
        const std::optional<bool> fromBytes = fromLines.linesWriteAsIs(lines, width);
        const bool parsed = fromParse.writesAsIs(file.entryAt(0), lines, width, true);
        if (told)
            QVERIFY2(fromBytes.has_value(), qPrintable(QStringLiteral("width %1").arg(width)));
        if (fromBytes)
            QVERIFY2(*fromBytes == parsed, qPrintable(QStringLiteral("width %1").arg(width)));
    }
}

void tst_POWriter::entrySources()
{
    // Each live entry's lines, from its first comment to its last string line.
    const QByteArray input("# header comment\nmsgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                           "#: a\nmsgid \"a\"\nmsgstr \"\"\n\"b\"\n\n\n"
                           "# old\n#~ msgid \"o\"\n#~ msgstr \"p\"\n"
                           "msgid \"u\"\n"
                           "#. c\nmsgid \"c\"\nmsgstr \"d\"\n"
                           "msgid \"e\"\nmsgid_plural \"f\"\nmsgstr[0] \"g\"\nmsgstr[1] \"h\"");
    const POFile file = POFile::fromBytes(input, QStringLiteral("in.po"), nullptr, POFile::Keep::SavedEntries);
    QCOMPARE(file.entryCount(), 4);
    // The file keeps obsolete entries, whose comments are written from the parse: nothing
    // is left out.
    for (int i = 0; i < file.entryCount(); ++i)
        QCOMPARE(file.entryOmitted(i), quint8(0));
    QCOMPARE(file.entrySource(0).toByteArray(), QByteArray("#: a\nmsgid \"a\"\nmsgstr \"\"\n\"b\""));
    QCOMPARE(file.entrySource(1).toByteArray(), QByteArray("msgid \"u\""));
    QCOMPARE(file.entrySource(2).toByteArray(), QByteArray("#. c\nmsgid \"c\"\nmsgstr \"d\""));
    QCOMPARE(file.entrySource(3).toByteArray(),
             QByteArray("msgid \"e\"\nmsgid_plural \"f\"\nmsgstr[0] \"g\"\nmsgstr[1] \"h\""));
    QVERIFY(file.entrySource(4).isEmpty());
    // Without obsolete entries, what entries after the first leave out: comments, and texts
    // of one line without escapes.
    const QByteArray live("# first\nmsgid \"a\"\nmsgstr \"b\"\n\n"
                          "# comment\n#. extracted\n#: ref\n#| msgid \"old\"\nmsgid \"c\"\nmsgstr \"d\"\n\n"
                          "msgid \"e\"\nmsgstr \"f\\tg\"\n\n"
                          "msgid \"h\"\nmsgid_plural \"i\"\nmsgstr[0] \"\"\n\"j\"\nmsgstr[1] \"k\"\n");
    const POFile omitting = POFile::fromBytes(live, QStringLiteral("in.po"), nullptr, POFile::Keep::SavedEntries);
    QCOMPARE(omitting.entryCount(), 4);
    QCOMPARE(omitting.entryOmitted(0), quint8(0));
    QCOMPARE(omitting.entryAt(0).translatorComments(), QStringList{"first"});
    QCOMPARE(omitting.entryOmitted(1), quint8(POFile::OmittedComments | POFile::OmittedTexts));
    QVERIFY(omitting.entryAt(1).translatorComments().isEmpty());
    QCOMPARE(omitting.entryAt(1).extractedComments(), QStringList{"extracted"});
    QVERIFY(omitting.entryAt(1).msgstr().value(0).isNull());
    const POEntry completed = omitting.completedEntry(1);
    QCOMPARE(completed.translatorComments(), QStringList{"comment"});
    QCOMPARE(completed.references(), QStringList{"ref"});
    QCOMPARE(completed.previous(), QStringList{"msgid \"old\""});
    QCOMPARE(completed.msgstr(), QStringList{"d"});
    QCOMPARE(omitting.entryOmitted(2), quint8(0));
    QCOMPARE(omitting.entryAt(2).msgstr(), QStringList{"f\tg"});
    // A text on several lines is read; one of one line is left out.
    QCOMPARE(omitting.entryOmitted(3), quint8(POFile::OmittedTexts));
    QCOMPARE(omitting.entryAt(3).msgstr().value(0), QStringLiteral("j"));
    QVERIFY(omitting.entryAt(3).msgstr().value(1).isNull());
    QCOMPARE(omitting.completedEntry(3).msgstr(), (QStringList{"j", "k"}));
    // Other parses keep none.
    QVERIFY(POFile::fromBytes(input, QStringLiteral("in.po")).entrySource(0).isEmpty());
}

void tst_POWriter::entryWithoutTranslationSurvives()
{
    POFile file;
    file.appendEntry(POEntry(QStringLiteral("single"), QString(), QString(), {}));
    file.appendEntry(POEntry(QStringLiteral("one"), QStringLiteral("many"), QString(), {}));
    const QString path = m_dir.filePath(QStringLiteral("nomsgstr.po"));
    file.save(path);
    QCOMPARE(readBytes(path),
             QByteArray("msgid \"single\"\nmsgstr \"\"\n\n"
                        "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"\"\n"));
    const POFile reloaded = POFile::load(path);
    QCOMPARE(poDump(reloaded), QStringLiteral("id=\"single\" str=\"\"\nid=\"one\" plural=\"many\" str=\"\""));
}

void tst_POWriter::encodesInHeaderCharset()
{
    POFile file;
    file.setCharset(QStringLiteral("ISO-8859-1"));
    file.appendEntry(POEntry(QStringLiteral("a"), QString(), QString(), {QString::fromUtf8("café")}));
    const QString path = m_dir.filePath(QStringLiteral("latin1.po"));
    file.save(path);
    QCOMPARE(readBytes(path),
             QByteArray("msgid \"\"\n"
                        "msgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                        "msgid \"a\"\nmsgstr \"caf\xE9\"\n"));
    QCOMPARE(POFile::load(path).entryAt(0).msgstr(), QStringList{QString::fromUtf8("café")});
}

void tst_POWriter::encoderFailureKeepsOldFile_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("text");
    const QString japanese = QString::fromUtf8("日本");
    QTest::newRow("character outside the charset") << "ISO-8859-1" << japanese;
    QTest::newRow("unknown charset") << "NO-SUCH-SET" << japanese;
    QTest::newRow("unpaired surrogate in UTF-8") << "UTF-8" << (QChar(0xD800) + QStringLiteral("x"));
}

void tst_POWriter::encoderFailureKeepsOldFile()
{
    QFETCH(QString, charset);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.po"));
    writeBytes(path, "old content\n");
    POFile file;
    file.setCharset(charset);
    file.appendEntry(POEntry(QStringLiteral("a"), QString(), QString(), {text}));
    try {
        file.save(path);
        QFAIL("no error raised");
    } catch (const EncoderError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Failed to save file '%1' with encoding '%2': Unsupported character "
                                "in translation data.")
                     .arg(path, charset));
        QVERIFY(e.fileName().isNull());
        QCOMPARE(e.lineNumber(), -1);
    }
    QCOMPARE(readBytes(path), QByteArray("old content\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.po"});

    // What the gettext loader does next: switch to UTF-8 and save again (which cannot help
    // a text UTF-8 itself refuses).
    if (charset == QLatin1String("UTF-8"))
        return;
    file.setCharset(QStringLiteral("UTF-8"));
    file.save(path);
    QCOMPARE(POFile::load(path).entryAt(0).msgstr(), QStringList{QString::fromUtf8("日本")});
}

void tst_POWriter::unwritablePath()
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    writeBytes(blocker, "x");
    POFile file;
    file.appendEntry(POEntry(QStringLiteral("a"), QString(), QString(), {QStringLiteral("b")}));
    // A folder that cannot exist because a file has its name.
    QVERIFY_THROWS_EXCEPTION(Error, file.save(blocker + QStringLiteral("/sub/x.po")));
}

QTEST_GUILESS_MAIN(tst_POWriter)
#include "tst_powriter.moc"
