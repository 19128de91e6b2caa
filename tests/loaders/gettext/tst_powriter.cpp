/*
 * Checks how gettext models become PO text, from a single wrapped string up to a whole file on
 * disk. Some tests drive a POWriter directly: they set the flags first, because flags decide where
 * a string may be cut, then write a keyword, mark a segment or wrap one. Others build a POFile or
 * load one from bytes, save it to a temporary folder and compare the bytes, the reloaded entries
 * or both. The tests on failing saves expect an exception, and one of them also checks what is
 * left on disk. Tests with several cases take their rows from the slot of the same name ending in
 * _data.
 */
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
    void entryWithoutTranslationSurvives();
    void encodesInHeaderCharset();
    void encoderFailureKeepsOldFile_data();
    void encoderFailureKeepsOldFile();
    void unwritablePath();

private:
    // Files here outlive a single test or data row, so the tests that share the folder use
    // different file names, and a test's next row overwrites what the last one saved. A test that
    // lists a folder's content needs a folder of its own.
    QTemporaryDir m_dir;
};

void tst_POWriter::newModelText()
{
    POFile file;
    // After the translations come flags, references, translator comments, extracted comments and
    // previous-text lines, but the file gets them in another order: translator, extracted,
    // references, flags, previous text. An empty translator comment must become a bare # without a
    // trailing blank, and a reference string that names two places stays on one line.
    file.appendEntry(POEntry(QStringLiteral("Hello"), QString(), QString(), {QStringLiteral("Hallo")},
                             {"fuzzy", "c-format"}, {"main.c:10", "main.c:20 x.c:3"}, {"translator", ""}, {"extracted"},
                             {"msgid \"Helo\""}));
    file.appendEntry(POEntry(QStringLiteral("File"), QString(), QStringLiteral("menu"), {QStringLiteral("Datei")}));
    // A null context, as in the first entry, writes no msgctxt line, while an empty one writes
    // msgctxt "". The distinction matters because an empty ID without a context is how PO files
    // mark their header.
    file.appendEntry(POEntry(QStringLiteral(""), QString(), QStringLiteral(""), {QStringLiteral("empty id")}));
    file.appendEntry(POEntry(QStringLiteral("%d file"), QStringLiteral("%d files"), QString(),
                             {QStringLiteral("%d Datei"), QStringLiteral("%d Dateien")}));
    // Line feeds inside the ID put an empty string on the keyword line and one line of text under
    // it per feed. A feed only at the end, as in the translation, does not count as multi-line and
    // stays beside the keyword.
    file.appendEntry(POEntry(QStringLiteral("line one\nline two\nend"), QString(), QString(),
                             {QStringLiteral("only trailing feed\n")}));
    file.appendEntry(POEntry(QStringLiteral("tab\tquote\"back\\slash\r"), QString(), QString(), {QString()}));
    // 82 characters make a line of 90 columns with the keyword and quotes. It is still expected in
    // one piece, since a model that was not read from a wrapped file has no width to wrap to.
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
    // The bytes also fix the separators: one blank line between entries and none after the last.
    // In the dump, a translation that was null before saving shows as str=-, but the file can only
    // say msgstr "", so the expected dump is adjusted before the two are compared.
    QCOMPARE(readBytes(path), expected);
    // The model is not changed by saving and reads back the same.
    QCOMPARE(poDump(POFile::load(path)), poDump(file).replace(QStringLiteral("str=-"), QStringLiteral("str=\"\"")));
}

// The width counts whole output columns, including the keyword and both quotes, and -1 turns
// wrapping off. Rows list the expected lines one by one, so a missing or additional empty first
// line shows up as a difference.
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
    // 14 times "aaaa " plus "b" is 71 characters; 7 for the keyword with its opening quote and 1
    // for the closing quote make exactly 79, so the limit itself is still allowed.
    QTest::newRow("fits the first line") << 79 << QStringList() << fits << QStringList{"msgid \"" + fits + "\""};
    const QString tooLong = fits + QStringLiteral("c");
    // With 72 characters the line would be 80 columns. The text then moves as a whole under an
    // empty first string, where it needs only 74, instead of being cut beside the keyword.
    QTest::newRow("one column too many") << 79 << QStringList() << tooLong
                                         << QStringList{"msgid \"\"",
                                                        "\"" + QStringLiteral("aaaa ").repeated(14) + "bc\""};
    const QString words = QStringLiteral("word ").repeated(20).trimmed();
    // Continuation lines have 77 columns between their quotes. Fifteen times "word " is 75, and
    // another word would reach 79, so the cut comes there; the blank stays at the end of the upper
    // line, so that joining the strings gives back the text.
    QTest::newRow("cut at 77") << 79 << QStringList() << words
                               << QStringList{"msgid \"\"", "\"" + QStringLiteral("word ").repeated(15) + "\"",
                                              "\"" + QStringLiteral("word ").repeated(4) + "word\""};
    // The flag wins over the width: the 99 characters stay on the keyword line although 79 is
    // passed.
    QTest::newRow("no-wrap") << 79 << QStringList{"no-wrap"} << words << QStringList{"msgid \"" + words + "\""};
    // Line feeds split the text even with wrapping off. The empty line in the middle keeps a
    // string of its own holding just the escaped feed.
    QTest::newRow("line feeds, unwrapped")
        << -1 << QStringList() << "a\nb\n\nc" << QStringList{"msgid \"\"", "\"a\\n\"", "\"b\\n\"", "\"\\n\"", "\"c\""};
    QTest::newRow("line feeds, wrapped short") << 79 << QStringList() << "a\nb\n"
                                               << QStringList{"msgid \"\"", "\"a\\n\"", "\"b\\n\""};
    QTest::newRow("only final line feed") << 79 << QStringList() << "a b\n" << QStringList{"msgid \"a b\\n\""};
    // The width is not a hard limit when it is very small: at width 4 the pieces are 6 and 8
    // characters long, not single words.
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

// The marks string lies under the segment character by character. An x means that no line may
// begin at that character, so the first character of an escape or directive stays blank: a cut
// before it is fine, a cut inside it is not.
void tst_POWriter::marks_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("marks");

    QTest::newRow("escapes always") << QStringList() << "a\\\"b\\\\c\\q"
                                    << "  x  x   ";
    QTest::newRow("percent ignored without format flag") << QStringList() << "%-10.3ld"
                                                         << "        ";
    // The directive fills positions 1 to 8. Positions 2 to 8 are marked, which leaves the break
    // before the percent sign open.
    QTest::newRow("c directive") << QStringList{"c-format"} << "x%-10.3ld y"
                                 << "  xxxxxxx  ";
    QTest::newRow("c blank flag") << QStringList{"c-format"} << "% d"
                                  << " xx";
    // The two percent signs belong together, but the d after them is plain text, so just the
    // second sign is marked.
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
    // The marks end at the closing parenthesis, position 7, so the conversion letter s after a
    // named argument is left unmarked, unlike the letter in "%5.2f" below.
    QTest::newRow("other named") << QStringList{"python-format"} << "%(count)s"
                                 << " xxxxxxx ";
    QTest::newRow("other width") << QStringList{"python-format"} << "%5.2f"
                                 << " xxxx";
    QTest::newRow("negated format flag counts") << QStringList{"no-python-format"} << "%(a)s"
                                                << " xxx ";
    QTest::newRow("format flag case-sensitive") << QStringList{"Python-Format"} << "%(a)s"
                                                << "     ";
    // Both characters of a final \n are marked, not just the second, so the escape cannot be
    // pushed onto a line by itself, away from the text it ends.
    QTest::newRow("escaped line feed at end") << QStringList() << "ab\\n"
                                              << "  xx";
    // Here the two backslashes form one escape and the n is an ordinary letter. Looking only at
    // the last two characters would mistake them for a line feed.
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
    // The array must have the segment's length and start out blank: markUnbreakable gets it by
    // reference and the comparison expects blanks wherever nothing was marked.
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
    // 60 x, a blank, twelve letters and a blank are 74 characters. "% " brings that to 76, and "d
    // " would make 78, over the 77 of a continuation line. A plain cut thus falls right after the
    // blank in "% d"; with the flag it has to move in front of the percent sign.
    QTest::newRow("c directive with blank flag")
        << QStringList{"c-format"} << filler + QStringLiteral(" abcdefghijkl % d end") << "% d";
    // The same arithmetic with braces: the text up to and including "{0: " is 76 characters and
    // "d} " no longer fits. Changing the filler or the letters moves the cut and makes the row
    // useless.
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
                // The seed and width fix the sequence, so a failing case can be repeated exactly.
                // Unsigned arithmetic wraps on overflow by definition, and the choice of piece
                // uses bits from 16 up because the low bits of such a generator repeat after a few
                // steps.
                uint state = uint(seed * 7919 + width);
                while (segment.size() < width + 2) {
                    state = state * 1103515245u + 12345u;
                    segment += pieces[(state >> 16) % 8];
                }
                // The segment has at least width + 2 characters, so left() really returns each
                // length. For width 10 the lengths run from 7 to 12, on both sides of the limit,
                // and cutting there can also leave half an escape or half a directive at the end.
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

    // The long message is cut after 74 characters, since "shown " would bring the line to 80 where
    // 77 fit. Saving has to come to the same cut from the joined text.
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
    // The first line is 87 columns wide, so this file must be recognised as unwrapped. Wrapping it
    // at 79 on saving would change lines the user never touched.
    QTest::newRow("unwrapped long lines")
        << QByteArray("msgid \"A long message that is long enough to be wrapped by the writer when it is shown\"\n"
                      "msgstr \"\"\n"
                      "\"Zeile eins\\n\"\n"
                      "\"Zeile zwei\"\n");
    // Written in UTF-8 a piece of lines at a time: more text than one piece, characters of
    // two to four bytes, line ends of two characters, and a byte-order mark.
    QByteArray large("\xEF\xBB\xBFmsgid \"\"\r\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r\n");
    // The leading line end gives the blank line between entries. 3000 rounds add about 145 KB, and
    // because the numbers grow from one to four digits the multi-byte characters fall at shifting
    // offsets.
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

void tst_POWriter::entryWithoutTranslationSurvives()
{
    POFile file;
    // An empty translation list still has to produce a msgstr line, or msgstr[0] when there is a
    // plural ID, because an entry that ends after its ID is not valid PO. Reading it back gives
    // one empty translation in place of none.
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
    // Setting a charset alone makes the file start with a header entry that names it. Without that
    // header a reader could not know that the single byte E9 stands for é.
    QCOMPARE(readBytes(path),
             QByteArray("msgid \"\"\n"
                        "msgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                        "msgid \"a\"\nmsgstr \"caf\xE9\"\n"));
    // The header is not counted among the entries, so index 0 is the entry appended above.
    QCOMPARE(POFile::load(path).entryAt(0).msgstr(), QStringList{QString::fromUtf8("café")});
}

void tst_POWriter::encoderFailureKeepsOldFile_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("text");
    const QString japanese = QString::fromUtf8("日本");
    QTest::newRow("character outside the charset") << "ISO-8859-1" << japanese;
    QTest::newRow("unknown charset") << "NO-SUCH-SET" << japanese;
    // A high surrogate followed by an ordinary letter is no valid UTF-16, so even UTF-8, which can
    // encode any real character, has to refuse this text.
    QTest::newRow("unpaired surrogate in UTF-8") << "UTF-8" << (QChar(0xD800) + QStringLiteral("x"));
}

void tst_POWriter::encoderFailureKeepsOldFile()
{
    QFETCH(QString, charset);
    QFETCH(QString, text);
    // A folder per row, not the shared one, because the listing further down must contain old.po
    // and nothing else.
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
        // The path appears in the message text only. The separate file name and line number stay
        // unset, as they would point to a place in a file that was being read.
        QVERIFY(e.fileName().isNull());
        QCOMPARE(e.lineNumber(), -1);
    }
    QCOMPARE(readBytes(path), QByteArray("old content\n"));
    // The failed save may not leave a half-written or temporary file behind either. Hidden files
    // are listed too, since such a file could have a name starting with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.po"});

    // What the gettext loader does next: switch to UTF-8 and save again (which cannot help
    // a text UTF-8 itself refuses).
    if (charset == QLatin1String("UTF-8"))
        return;
    // The failed save must leave the model usable: only the charset is changed and the same object
    // is saved over the old file. The two rows that get here both use the Japanese text.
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
    // The entry is plain ASCII, so the exception can come only from the path and not from
    // encoding.
    file.appendEntry(POEntry(QStringLiteral("a"), QString(), QString(), {QStringLiteral("b")}));
    // A folder that cannot exist because a file has its name.
    QVERIFY_THROWS_EXCEPTION(Error, file.save(blocker + QStringLiteral("/sub/x.po")));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_POWriter)
#include "tst_powriter.moc"
