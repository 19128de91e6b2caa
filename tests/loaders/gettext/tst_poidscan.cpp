/*
 * Holds scanPOFileIds, which gives a PO file's message IDs and header language straight from its
 * bytes, against a full parse by POFile::fromBytes. Each row gives bytes and whether the scan is
 * to answer by itself; the parse run beforehand through parsed() supplies the expected values, so
 * rows don't spell them out. Where the scan answers, the IDs, their order, the joined IDs and the
 * language must equal the parse's. Where it returns nothing the test ends there, and where it
 * throws, the parse must have thrown with the same message.
 */
#include "loaders/gettext/poidscan.h"
#include "loaders/gettext/pofile.h"
#include "model/lexonerror.h"
#include "podump.h"

#include <QTest>

namespace {

// Several rows put a keyword straight after it with no line feed of their own, so it has to end
// with one.
const QByteArray header = poHeaderDe;

struct Parsed
{
    QStringList ids;
    QString language;
};

/// What a parse of the bytes gives the finder, or nothing where it refuses them; the message of
/// its error in \a error.
std::optional<Parsed> parsed(const QByteArray& bytes, QString* error)
{
    try {
        POFile::Layout layout;
        // The name is the one the scan is given too, so that error messages can be compared whole.
        const POFile file = POFile::fromBytes(bytes, QStringLiteral("scan.po"), &layout, POFile::Keep::Texts);
        Parsed result;
        for (const POEntry& entry : file.entries())
            result.ids.append(entry.msgid());
        result.language = POFile::headerLanguage(file.header());
        return result;
    } catch (const LexonError& e) {
        *error = e.message();
        // The error is written on this path only; after a successful parse the caller's string is
        // as it was.
        return std::nullopt;
    }
}

} // namespace

class tst_POIdScan : public QObject
{
    Q_OBJECT

private slots:
    void scanAsTheParse_data();
    void scanAsTheParse();
};

void tst_POIdScan::scanAsTheParse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Whether the scan reads the file itself; otherwise it leaves it to the parse, or refuses
    // it as the parse does.
    QTest::addColumn<bool>("scanned");

    // The rows without the final line feed, with carriage returns, with a byte-order mark and with
    // garbage in front are made from these bytes, so a change here changes them too.
    const QByteArray plain = header + "\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n\nmsgid \"Close\"\nmsgstr \"Schließen\"\n";
    QTest::newRow("plain") << plain << true;
    QTest::newRow("no final line feed") << plain.chopped(1) << true;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("no header") << QByteArray("msgid \"a\"\nmsgstr \"b\"\n") << true;
    QTest::newRow("header after an entry") << QByteArray("msgid \"a\"\nmsgstr \"b\"\n\n") + header << true;
    // The two headers name different languages, so taking the language from the wrong one, or
    // counting the second as an entry, shows up against the parse.
    QTest::newRow("second header dropped")
        << header + "\nmsgid \"\"\nmsgstr \"Language: fr\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n"
        << true;
    QTest::newRow("header without a text") << QByteArray("msgid \"\"\n\nmsgid \"a\"\nmsgstr \"\"\n") + header << true;
    QTest::newRow("text without an ID is a header")
        << QByteArray("msgstr \"Language: pt\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n") << true;
    QTest::newRow("header without language") << QByteArray("msgid \"\"\nmsgstr \"Project-Id-Version: x\\n\"\n") << true;
    // The blanks around both the field's name and its value have to be dropped as the parse drops
    // them, and the field is found on a later string line.
    QTest::newRow("header language not first field")
        << QByteArray("msgid \"\"\nmsgstr \"\"\n\"X: 1\\n\"\n\" Language :  sv \\n\"\n\"Last-Translator: Jörg Ü\\n\"\n")
        << true;
    QTest::newRow("untranslated entries") << header + "\nmsgid \"a\"\n\nmsgid \"b\"\nmsgstr \"B\"\nmsgid \"c\"\n"
                                          << true;
    QTest::newRow("untranslated before a comment") << header + "msgid \"a\"\n# note\nmsgid \"b\"\nmsgstr \"B\"\n"
                                                   << true;
    QTest::newRow("plural") << header
            + "\nmsgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"Datei\"\nmsgstr[1] \"Dateien\"\n\nmsgid "
              "\"x\"\nmsgstr \"y\"\n"
                            << true;
    QTest::newRow("plural untranslated") << header
            + "msgid \"one\"\nmsgid_plural \"many\"\nmsgid \"next\"\nmsgstr \"n\"\n"
                                         << true;
    // The second entry has an empty ID but also a context, though an empty one, which is what sets
    // it apart from a header.
    QTest::newRow("contexts") << header
            + "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Ö\"\n\nmsgctxt \"\"\nmsgid \"\"\nmsgstr \"not a header\"\n"
                              << true;
    QTest::newRow("context twice") << header + "msgctxt \"a\"\nmsgctxt \"b\"\nmsgid \"c\"\nmsgstr \"d\"\n" << true;
    QTest::newRow("context without an ID")
        << header + "msgctxt \"a\"\nmsgstr \"d\"\n\nmsgctxt \"lone\"\n\nmsgid \"e\"\nmsgstr \"f\"\n"
        << true;
    QTest::newRow("obsolete entries") << header
            + "msgid \"kept\"\n#~ msgid \"old\"\n#~ msgstr \"alt\"\n\n#, fuzzy\n#~ msgid \"\"\n#~ msgstr \"Language: "
              "it\\n\"\nmsgid \"after\"\nmsgstr \"danach\"\n#~msgid \"x\"\n"
                                      << true;
    QTest::newRow("comments and flags") << header
            + "# translator\n#. extracted\n#: file.c:12\n#, fuzzy, c-format\n#| msgid \"was\"\n#\n#x\nmsgid "
              "\"a\"\nmsgstr \"b\"\n" << true;
    QTest::newRow("escapes") << header + "msgid \"a\\n\\t\\\"q\\\"\\\\ \\a\\b\\f\\r\\v\\? \\' \\z\"\nmsgstr \"b\\\\\"\n"
                             << true;
    QTest::newRow("strings on several lines")
        << header + "msgid \"\"\n\"first \"\n  \"second\\n\"  \n\"\"\nmsgstr \"\"\n\"x\\\\\"\n\"y\"\n"
        << true;
    // In the file the value reads "abc\" and the line's last quote follows a backslash, so it can
    // be taken for an escaped quote or for the closing one; the scan must choose as the parse
    // does.
    QTest::newRow("backslash before the closing quote") << header + "msgid \"abc\\\"\nmsgstr \"d\\\"\n" << true;
    // The file has two backslashes before the 0 and before the x1. They pair up as an escaped
    // backslash, so looking merely for a backslash followed by a digit would wrongly give the file
    // up to the parse.
    QTest::newRow("escaped backslash before a digit") << header + "msgid \"a\\\\0 \\\\x1\"\nmsgstr \"b\"\n" << true;
    QTest::newRow("numeric escape in a comment only") << header + "# see \\101\nmsgid \"a\"\nmsgstr \"b\"\n" << true;
    QTest::newRow("empty ID among others") << header
            + "msgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"c\"\nmsgid \"\"\nmsgstr \"d\"\n\nmsgid \"e\"\nmsgstr \"f\"\n"
                                           << true;
    QTest::newRow("inner quote") << header + "msgid \"a\"b\"\nmsgstr \"c\"\n" << true;
    QTest::newRow("blanks around values")
        << header + "msgid\t\"a\"  \nmsgstr  \"b\"\t\n \t \nmsgid \"c\"\nmsgstr \"d\"\n"
        << true;
    QTest::newRow("no-break space after the keyword") << header + "msgid\u00a0\"a\"\nmsgstr \"b\"\n" << true;
    // U+2028 separates lines in Unicode, but here it must stay inside the string rather than end
    // the line.
    QTest::newRow("wide characters and a line separator") << header + "msgid \"日本語 \u2028 😀\"\nmsgstr \"x\"\n"
                                                          << true;
    QTest::newRow("charset in small letters") << QByteArray(
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=utf-8\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n")
                                              << true;
    QTest::newRow("entry ends at the next msgstr line only")
        << header + "msgid \"a\"\nmsgstr \"b\"\n\"c\"\nmsgid \"d\"\nmsgstr \"e\"\n"
        << true;

    // Left to the parse.
    QTest::newRow("octal escape") << header + "msgid \"caf\\303\\251\"\nmsgstr \"x\"\n" << false;
    QTest::newRow("octal escape in a text") << header + "msgid \"a\"\nmsgstr \"\\101\"\n" << false;
    QTest::newRow("hexadecimal escape") << header + "msgid \"a\"\nmsgstr \"\"\n\"\\x41\"\n" << false;
    // Octal 777 is 511, more than a byte holds.
    QTest::newRow("octal escape out of range") << header + "msgid \"a\\777\"\nmsgstr \"x\"\n" << false;
    // replace() works in place, so it is given a copy; plain is const and used again below.
    QTest::newRow("carriage returns") << QByteArray(plain).replace("\n", "\r\n") << false;
    QTest::newRow("lone carriage return") << header + "msgid \"a\r\"\nmsgstr \"b\"\n" << false;
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + plain << false;
    // The size is passed because the text holds null bytes: without it the array would end after
    // the "m".
    QTest::newRow("UTF-16") << QByteArray("m\0s\0g\0", 6) << false;
    QTest::newRow("latin-1") << QByteArray(
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\nmsgid \"a\"\nmsgstr \"\xE9\"\n")
                             << false;
    // C3 opens a two-byte UTF-8 character, and "(" cannot continue one.
    QTest::newRow("charset in other letters, invalid bytes") << QByteArray(
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=Utf-8\\n\"\n\nmsgid \"a\"\nmsgstr \"\xC3(\"\n")
                                                             << false;
    QTest::newRow("invalid UTF-8") << header + "msgid \"a\"\nmsgstr \"\xC3(\"\n" << false;
    // E2 82 are the first two bytes of a three-byte character, and the file ends before the third.
    QTest::newRow("character cut off at the end") << header + "msgid \"a\"\nmsgstr \"b\"\n#\xE2\x82" << false;
    // ED A0 80 would be U+D800, a surrogate, which UTF-8 does not allow.
    QTest::newRow("encoded surrogate") << header + "msgid \"\xED\xA0\x80\"\nmsgstr \"b\"\n" << false;
    QTest::newRow("two texts") << header + "msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n" << false;
    QTest::newRow("plural text without a plural") << header + "msgid \"a\"\nmsgstr[0] \"b\"\n" << false;
    QTest::newRow("singular text with a plural") << header + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"c\"\n" << false;
    QTest::newRow("unknown keyword") << header + "msgid \"a\"\nmsgstr \"b\"\nmsgfoo \"c\"\n" << false;
    QTest::newRow("bad index") << header + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[x] \"c\"\n" << false;
    QTest::newRow("string after a comment") << header + "# c\n\"lost\"\nmsgid \"a\"\nmsgstr \"b\"\n" << false;
    QTest::newRow("blank before a keyword") << header + " msgid \"a\"\nmsgstr \"b\"\n" << false;
    QTest::newRow("unquoted value") << header + "msgid a\nmsgstr \"b\"\n" << false;
    QTest::newRow("garbage before the header") << "garbage\n" + plain << false;
    // The same line after the header is scanned, as a row above shows; ahead of the header it is
    // left to the parse.
    QTest::newRow("no-break space before the header") << "msgid\u00a0\"a\"\nmsgstr \"b\"\n" + header << false;
}

void tst_POIdScan::scanAsTheParse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, scanned);

    QString parseError;
    // Parsed before the scan, because the handler below needs both the result and the message.
    const std::optional<Parsed> expected = parsed(bytes, &parseError);
    std::optional<POFileIds> scan;
    try {
        scan = scanPOFileIds(bytes, QStringLiteral("scan.po"));
    } catch (const LexonError& e) {
        // Refused by the same lines as the parse.
        QVERIFY(!expected);
        QCOMPARE(e.message(), parseError);
        // A scan that throws counts as not scanned, so rows of broken files say false whether the
        // scan throws or returns nothing.
        QVERIFY(!scanned);
        return;
    }
    QCOMPARE(scan.has_value(), scanned);
    if (!scan)
        return;
    // The scan must not accept a file that the parse refuses.
    QVERIFY2(expected, qPrintable(parseError));
    QStringList ids;
    for (const QStringView id : scan->ids())
        ids.append(id.toString());
    QCOMPARE(ids, expected->ids);
    // For the plain row this is "Open Close": one blank between IDs, none at the ends.
    QCOMPARE(scan->joinedIds, expected->ids.join(u' '));
    // QString's == takes a null and an empty string as equal, so a language that is not given and
    // one given as empty are told apart here.
    QCOMPARE(scan->language.isNull(), expected->language.isNull());
    QCOMPARE(scan->language, expected->language);
}

QTEST_GUILESS_MAIN(tst_POIdScan)
#include "tst_poidscan.moc"
