/*
 * Checks that a PO file rewritten from what is kept of its entries has the same bytes as one
 * written whole, and that what is kept afterwards is right too. The tests make a POKeptEntries
 * from a finished parse, or entry by entry through a sink, have it write changed or appended
 * entries, and compare with POFile's own encoding or with a second rewrite. Entries have to be
 * checked against the writer before a rewrite, or it is refused. The tests of appended entries
 * pass one POAppendedEntries from file to file, so the order of their rewrites matters.
 */
#include "core/compacttext.h"
#include "loaders/gettext/poentry.h"
#include "loaders/gettext/poappendedentries.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/pokeptentries.h"
#include "podump.h"

#include <QTest>

#include <optional>

// Lets an entry be the type of a data column. The macro has to stand outside any namespace and
// ahead of the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(POEntry)

namespace {

// Tests join entries directly to it and count on its naming charset=UTF-8, which the Latin-1 row
// replaces.
const QByteArray header = poHeaderDe;

// What an open keeps of the bytes, with the copies already checked. The result is null for a file
// whose layout cannot be kept, so callers verify it before use.
std::shared_ptr<const POKeptEntries> keptOf(const QByteArray& bytes)
{
    POFile::Layout layout;
    // The parse fills the layout, whose measure the next line needs.
    const POFile file = POFile::fromBytes(bytes, QStringLiteral("kept.po"), &layout, POFile::Keep::TextsAndSpans);
    return POKeptEntries::fromParse(file, layout.measure, true);
}

/// A change that writes again each entry the writer does not give back as it stands.
QList<POKeptEntries::Change> uncopied(const POKeptEntries& kept)
{
    // The indexes come out in file order. Each change sets nothing but the entry, so with a
    // callback that does nothing the entry is written again with the texts it has.
    QList<POKeptEntries::Change> written;
    for (qsizetype i = 0; i < kept.entryCount(); ++i) {
        if (!kept.copiedAt(i)) {
            POKeptEntries::Change change;
            change.entry = i;
            written.append(change);
        }
    }
    return written;
}

/// An entry a test appends: blank (its texts empty, or null where nulls has the bit of its
/// index), or, given a text, an entry whose first text it is.
struct AppendedSpec
{
    QString msgid;
    QString plural;
    QString context;
    int texts = 1;
    // Bit i stands for text i: 2 makes the second text null, and 0x402, with bits 1 and 10 set,
    // the second and the eleventh. It has no effect on a first text replaced by a given one.
    quint64 nulls = 0;
    bool fuzzy = false;
    QString text;

    POEntry entry() const
    {
        QStringList made;
        // QString() is null while QString(QLatin1String("")) is empty but not null. The two
        // compare equal, so the difference has to be made here on purpose.
        for (int i = 0; i < texts; ++i)
            made.append((nulls >> i) & 1 ? QString() : QString(QLatin1String("")));
        // Writes to the first text, so a spec with a text needs at least one form.
        if (!text.isEmpty())
            made[0] = text;
        return POEntry(msgid, plural, context, made, fuzzy ? QStringList{POEntry::fuzzyFlag()} : QStringList());
    }
    POAppendedEntry appended() const
    {
        // An entry with a text is not blank, so it is handed over whole instead of by its message.
        if (!text.isEmpty())
            return POAppendedEntry(entry());
        // The hash must be that of the same message. Mind the order: blank() takes the ID first,
        // messageHash() the context first.
        return POAppendedEntry::blank(msgid, plural, context, texts, nulls, fuzzy,
                                      POKeptEntries::messageHash(context, msgid));
    }
};

// The defaults describe a singular entry without context, flag or text, so a row names just what
// sets it apart.
AppendedSpec appendedSpec(const QString& msgid, const QString& plural = QString(), const QString& context = QString(),
                          int texts = 1, quint64 nulls = 0, bool fuzzy = false, const QString& text = QString())
{
    return AppendedSpec{msgid, plural, context, texts, nulls, fuzzy, text};
}

/// Holds a rewrite that shared what other files appended to one that worked every entry out:
/// the bytes, the counts and what is kept of each entry.
void compareRewrites(const std::optional<POKeptEntries::Rewritten>& shared,
                     const std::optional<POKeptEntries::Rewritten>& alone)
{
    // A failed check returns from this helper only, not from the test that called it; callers with
    // more to do look at QTest::currentTestFailed().
    QVERIFY(alone && shared);
    // Compared as strings so that a failure shows readable text instead of bytes.
    QCOMPARE(QString::fromUtf8(shared->bytes), QString::fromUtf8(alone->bytes));
    // The widest line, the number of lines that wide and the number of wrapped lines are what a
    // later rewrite tells the wrap width from, so a slip here would show only at the next save.
    QCOMPARE(shared->kept->measure().widest, alone->kept->measure().widest);
    QCOMPARE(shared->kept->measure().atWidest, alone->kept->measure().atWidest);
    QCOMPARE(shared->kept->measure().wrappedLines, alone->kept->measure().wrappedLines);
    QCOMPARE(shared->kept->entryCount(), alone->kept->entryCount());
    for (qsizetype i = 0; i < alone->kept->entryCount(); ++i) {
        QCOMPARE(shared->kept->copiedAt(i), alone->kept->copiedAt(i));
        QCOMPARE(shared->kept->messageHashAt(i), alone->kept->messageHashAt(i));
        QCOMPARE(shared->kept->textsHashAt(i), alone->kept->textsHashAt(i));
        QCOMPARE(shared->kept->formsAt(i), alone->kept->formsAt(i));
        QCOMPARE(shared->kept->hasPluralAt(i), alone->kept->hasPluralAt(i));
        QCOMPARE(shared->kept->fuzzyAt(i), alone->kept->fuzzyAt(i));
    }
}

/// The file of the tests of appended entries shared between files.
QByteArray sharedEntries()
{
    // At 50 columns the short entry stays on one line and the long one is cut. Its first piece, up
    // to the blank after "Zeile", has 45 characters and with its two quotes takes 47 columns;
    // "geht," would bring it to 52.
    return header + "\nmsgid \"Short\"\nmsgstr \"Kurz\"\n"
        + "\nmsgid \"Long\"\nmsgstr \"Ein langer Text, der auf mehr als eine Zeile geht, weil er so lang ist\"\n";
}

/// Kept entries made an entry at a time as a parse hands them on.
class KeptAsRead : public POFile::EntrySink
{
public:
    // The builder is made from the source, so it cannot exist before this call; a second call
    // would replace it and drop the entries taken so far.
    void takeSource(const QByteArray& source) override { builder.emplace(source); }
    void takeEntry(const POFile& parsed, POEntry& entry, int firstLine, int lastLine) override
    {
        // Counted even when no source was handed over, so that the test can check that each entry
        // of the file arrives whether or not it is kept.
        ++entries;
        if (builder)
            builder->addLines(parsed, entry, firstLine, lastLine,
                              POKeptEntries::messageHash(entry.msgctxt(), entry.msgid()));
    }

    // Stays empty until a source arrives; the test takes an empty builder to mean that nothing is
    // kept.
    std::optional<POKeptEntries::Builder> builder;
    int entries = 0;
};

} // namespace

// Placed after the unnamed namespace is closed, because the macro cannot be used inside it, and
// before the test class that fetches the type.
Q_DECLARE_METATYPE(AppendedSpec)

class tst_POKeptEntries : public QObject
{
    Q_OBJECT

private slots:
    void rewriteAsTheWriter_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("text");
        // Four entries, which the rows address as 0 to 3; the header is not counted. The third has
        // the longest text, the fourth has line feeds of its own.
        const QByteArray entries = header
            + "\nmsgid \"Short\"\nmsgstr \"Kurz\"\n"
              "\n#: main.c:3\nmsgid \"Long\"\nmsgstr \"Ein langer Text, der auf mehr als eine Zeile geht, weil er so "
              "lang ist\"\n"
              "\n#, c-format\nmsgid \"Wide %d\"\nmsgstr \"Noch ein langer Text mit %d, der auf mehr als eine Zeile "
              "geht und weiter und immer weiter\"\n"
              "\nmsgid \"Lines\"\nmsgstr \"Eins\\nZwei\\n\"\n";
        // Both versions come from the writer itself, so an entry that differs after a rewrite
        // differs because of the rewrite and not because of how the file was laid out before.
        const QByteArray wrapped = writtenAt(entries, 50);
        const QByteArray unwrapped = writtenAt(entries, -1);
        for (const auto& [name, file] : {std::pair{"wrapped", wrapped}, std::pair{"not wrapped", unwrapped}}) {
            const auto row = [&](const char* what, int entry, const QString& text) {
                QTest::addRow("%s, %s", name, what) << file << entry << text;
            };
            // With 56 characters the text no longer fits in 50 columns, so an entry of one msgstr
            // line turns into several and the count of wrapped lines must grow.
            row("short made long", 0, QStringLiteral("Ein Text, der nun länger ist als fünfzig Spalten, gewiss"));
            row("short made longer", 0, QStringLiteral("Kürzer"));
            row("long made short", 1, QStringLiteral("Kurz"));
            // In the wrapped file this takes away the lines that showed the width. It is the one
            // row for which the test accepts that the rewrite gives nothing.
            row("the widest made short", 2, QStringLiteral("Kurz %d"));
            row("the widest made longer", 2,
                QStringLiteral("Noch ein langer Text mit %d, der auf mehr als eine Zeile geht und weiter und immer "
                               "weiter, bis zum Schluss"));
            row("lines made one", 3, QStringLiteral("Eins"));
            // Line feeds split a text over lines even where it is short, so this row changes the
            // number of lines without reaching the width.
            row("one made lines", 0, QStringLiteral("Eins\nZwei\nDrei"));
            // Ideographs take two columns each: these 33 characters need 66 columns, so counting
            // characters would leave the text on one line.
            row("ideographs", 0, QStringLiteral("漢字の長い文章で、五十の桁を越えるもの。漢字の長い文章で、五十の桁"));
            row("emptied", 1, QString());
        }
    }

    void rewriteAsTheWriter()
    {
        // A changed entry is written where its bytes stood, as the writer writes the whole
        // file; the counts the lines measure follow, as a parse of the new bytes finds them.
        QFETCH(QByteArray, original);
        QFETCH(int, entry);
        QFETCH(QString, text);
        const std::shared_ptr<const POKeptEntries> kept = keptOf(original);
        QVERIFY(kept);
        QCOMPARE(kept->entryCount(), 4);

        // Parsed apart from the kept entries: the same edit is made here and the whole file
        // encoded, which gives the bytes to expect.
        POFile whole = POFile::fromBytes(original, QStringLiteral("whole.po"));
        POKeptEntries::Change change;
        change.entry = entry;
        change.kind = POKeptEntries::Change::Texts;
        change.msgid = whole.entryAt(entry).msgid();
        change.texts = {text};
        // The callback gets the entry as parsed from its bytes and puts the new text into the
        // first form, leaving any others; the edit of the whole file below must stay the same as
        // this one.
        const auto rewritten = kept->rewrite(original, {change}, [](POEntry& target, const POKeptEntries::Change& c) {
            QStringList texts = target.msgstr();
            texts[0] = c.texts.at(0);
            target.setMsgstr(texts);
        });
        // Where the width cannot be told (the only lines as wide as the widest are gone), the
        // file is left to the whole way.
        if (!rewritten) {
            // Naming the one row allowed to end here keeps a rewrite that gives up elsewhere from
            // passing unnoticed.
            QVERIFY(QByteArray(QTest::currentDataTag()) == "wrapped, the widest made short");
            return;
        }
        QStringList texts = whole.entryAt(entry).msgstr();
        texts[0] = text;
        whole.entryAt(entry).setMsgstr(texts);
        const QByteArray expected = whole.encoded(QStringLiteral("whole.po"));
        QCOMPARE(QString::fromUtf8(rewritten->bytes), QString::fromUtf8(expected));

        POFile::Layout layout;
        // The parsed file is dropped; the call is made for the layout it fills in.
        POFile::fromBytes(expected, QStringLiteral("again.po"), &layout);
        const POLineReader::Measure measure = rewritten->kept->measure();
        QCOMPARE(measure.wrapWidth(), layout.measure.wrapWidth());
        QCOMPARE(measure.wrappedLines, layout.measure.wrappedLines);
        // A negative widest means that the width of the widest line is not known, so only the wrap
        // width and the number of wrapped lines can be compared then.
        if (measure.widest >= 0) {
            QCOMPARE(measure.widest, layout.measure.widest);
            QCOMPARE(measure.atWidest, layout.measure.atWidest);
        }
        // What is kept of the new bytes is what an open of them keeps.
        const std::shared_ptr<const POKeptEntries> reopened = keptOf(expected);
        QVERIFY(reopened);
        // Entries can be compared by index, since a changed entry keeps its place.
        for (qsizetype i = 0; i < kept->entryCount(); ++i) {
            QCOMPARE(rewritten->kept->messageHashAt(i), reopened->messageHashAt(i));
            QCOMPARE(rewritten->kept->textsHashAt(i), reopened->textsHashAt(i));
            QCOMPARE(rewritten->kept->formsAt(i), reopened->formsAt(i));
            // Holds one way only: what an open finds to be the writer's must be known as such
            // here, while the rewrite may know it of more entries than the open does.
            if (reopened->copiedAt(i))
                QVERIFY(rewritten->kept->copiedAt(i));
        }
        // A second change from what the first kept gives what the writer gives.
        POKeptEntries::Change again;
        // Entry 0 is written again with nothing changed, so the bytes must stay as they are. The
        // source passed now is the rewritten one, because that is what the new kept entries
        // describe.
        again.entry = 0;
        const auto twice =
            rewritten->kept->rewrite(rewritten->bytes, {again}, [](POEntry&, const POKeptEntries::Change&) {});
        QVERIFY(twice);
        QCOMPARE(twice->bytes, expected);
    }

    void keptAsTheParseReadsThem_data()
    {
        // Files the open reads entry by entry: what is kept of them is what is kept of the
        // whole parse, and where that is nothing, nothing is.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("kept");
        // Most rows are built on these two entries with one blank line between them, and each row
        // without anything kept departs from that layout or content in one way.
        const QByteArray two = "msgid \"A\"\nmsgstr \"a\"\n\nmsgid \"B\"\nmsgstr \"b\"\n";
        // Brings together comments, a reference, flags, a context, a plural and a text on two
        // lines, so that the builder's reading of where an entry begins and ends is tried with
        // each kind of line.
        const QByteArray rich = "#. Extracted\n#: file.c:1\n#, fuzzy, c-format\nmsgctxt \"menu\"\nmsgid \"%d file\"\n"
                                "msgid_plural \"%d files\"\nmsgstr[0] \"\"\n\"%d Datei, auf zwei Zeilen geschrieben, "
                                "weil der Text so lang ist\"\nmsgstr[1] \"%d Dateien\"\n";
        QTest::newRow("header and entries") << header + "\n" + two << true;
        QTest::newRow("without a header") << two << true;
        QTest::newRow("comments, context, plural, lines") << header + "\n" + two + "\n" + rich << true;
        QTest::newRow("a msgid without msgstr") << header + "\nmsgid \"U\"\n\n" + two << true;
        QTest::newRow("escapes and wide characters")
            << header + "\nmsgid \"Tab\\there\"\nmsgstr \"Tab\\tda \u00fc\u4e2d\"\n\n" + two << true;
        QTest::newRow("header after an entry") << two + "\n" + header << false;
        QTest::newRow("the last line without its line feed") << QByteArray(header + "\n" + two).chopped(1) << false;
        QTest::newRow("two blank lines between")
            << header + "\nmsgid \"A\"\nmsgstr \"a\"\n\n\nmsgid \"B\"\nmsgstr \"b\"\n"
            << false;
        QTest::newRow("no blank line between") << header + "\nmsgid \"A\"\nmsgstr \"a\"\nmsgid \"B\"\nmsgstr \"b\"\n"
                                               << false;
        QTest::newRow("a blank line at the end") << header + "\n" + two + "\n" << false;
        QTest::newRow("a blank line before the first, no header") << "\n" + two << false;
        QTest::newRow("a comment after the last") << header + "\n" + two + "\n# end\n" << false;
        QTest::newRow("obsolete entry") << header + "\n" + two + "\n#~ msgid \"O\"\n#~ msgstr \"o\"\n" << false;
        // The repeated message has another text but the same ID and, like the first, no context.
        QTest::newRow("a message twice") << header + "\n" + two + "\nmsgid \"A\"\nmsgstr \"again\"\n" << false;
        QTest::newRow("not wrapped") << header + "\n#, no-wrap\n" + two << false;
        QTest::newRow("header alone") << header << false;
        QTest::newRow("line feeds and returns") << QByteArray(header + "\n" + two).replace("\n", "\r\n") << false;
        // But for the charset's name the bytes are those of the first row, which is kept, so it is
        // the name alone that decides here.
        QTest::newRow("Latin-1") << QByteArray(header + "\n" + two).replace("charset=UTF-8", "charset=ISO-8859-1")
                                 << false;
    }

    void keptAsTheParseReadsThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, kept);
        POFile::Layout layout;
        const POFile file = POFile::fromBytes(bytes, QStringLiteral("kept.po"), &layout, POFile::Keep::TextsAndSpans);
        // The last argument leaves the comparison with the writer for later, since the builder's
        // entries come unchecked too; both are checked further down.
        const auto whole = POKeptEntries::fromParse(file, layout.measure, true, false);
        KeptAsRead sink;
        POFile::Layout readLayout;
        // With a sink the entries go to it one by one and the returned file holds none, which is
        // why the count below is 0. The header and the wrap width still come from that file.
        const POFile rest =
            POFile::fromBytes(bytes, QStringLiteral("kept.po"), &readLayout, POFile::Keep::TextsAndSpans, &sink);
        QCOMPARE(rest.entryCount(), 0);
        QCOMPARE(sink.entries, file.entryCount());
        QVERIFY(readLayout.measure == layout.measure);
        QCOMPARE(rest.wrapWidth(), file.wrapWidth());
        // Finished only after the parse has returned, because the measure takes in every line of
        // the file.
        const auto read = sink.builder ? sink.builder->finish(rest, readLayout.measure) : nullptr;
        QCOMPARE(bool(whole), kept);
        QCOMPARE(bool(read), kept);
        // Both are null from here on in such rows, so there is nothing more to compare.
        if (!kept)
            return;
        QCOMPARE(read->entryCount(), whole->entryCount());
        QCOMPARE(read->pluralCount(), whole->pluralCount());
        QCOMPARE(read->wrapWidth(), whole->wrapWidth());
        QVERIFY(read->measure() == whole->measure());
        // Every entry given new texts: each is parsed from the bytes where it was kept to begin.
        QList<POKeptEntries::Change> changes;
        for (int i = 0; i < file.entryCount(); ++i) {
            const POEntry& entry = file.entryAt(i);
            QCOMPARE(read->textsHashAt(i), whole->textsHashAt(i));
            POKeptEntries::Change change;
            change.entry = i;
            change.kind = POKeptEntries::Change::Texts;
            change.context = entry.msgctxt();
            change.msgid = entry.msgid();
            change.plural = entry.hasPlural();
            // One text for each form the entry has, since the callback replaces the whole list.
            // The texts name entry and form, such as "Neu 3.1", so a text written to the wrong
            // place shows in the bytes.
            for (qsizetype form = 0; form < entry.msgstr().size(); ++form)
                change.texts.append(QStringLiteral("Neu %1.%2").arg(i).arg(form));
            changes.append(change);
        }
        const auto apply = [](POEntry& entry, const POKeptEntries::Change& change) { entry.setMsgstr(change.texts); };
        // Gives a new object instead of changing this one, and needs the very bytes that were
        // parsed.
        const auto readChecked = read->withCopiesChecked(bytes);
        const auto wholeChecked = whole->withCopiesChecked(bytes);
        QVERIFY(readChecked && wholeChecked);
        const auto fromRead = readChecked->rewrite(bytes, changes, apply);
        compareRewrites(fromRead, wholeChecked->rewrite(bytes, changes, apply));
        // Two equal rewrites could both have left the texts alone; this shows that the changes
        // were made.
        QVERIFY(fromRead->bytes.contains("Neu 0.0"));
    }

    void copiesCheckedAtTheSaveAsAtTheOpen_data()
    {
        QTest::addColumn<QByteArray>("original");
        // The entries cover flags, a context, line feeds, a plural and characters of two and three
        // bytes. The last text has U+2028 between its letters, which must not be taken for the end
        // of a line.
        const QByteArray entries = header
            + "\n#. extracted\n#: main.c:3\n#, c-format, fuzzy\nmsgid \"Short %d\"\nmsgstr \"Kurz %d\"\n"
              "\nmsgctxt \"menu\"\nmsgid \"Long\"\nmsgstr \"Ein langer Text, der auf mehr als eine Zeile geht, "
              "weil er so lang ist\"\n"
              "\nmsgid \"Lines\"\nmsgstr \"Eins\\nZwei\\n\"\n"
              "\nmsgid \"One\"\nmsgid_plural \"Many\"\nmsgstr[0] \"Gr\xC3\xBC\xC3\x9F\xE2\x80\xA6\"\n"
              "msgstr[1] \"\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xAE\xE9\x95\xB7\xE3\x81\x84\xE6\x96\x87\xE7\xAB\xA0\xE3"
              "\x81\xA7\xE3\x80\x81\xE4\xBA\x94\xE5\x8D\x81\xE3\x81\xAE\xE6\xA1\x81\xE3\x82\x92\xE8\xB6\x8A\xE3\x81"
              "\x88\xE3\x82\x8B\xE3\x82\x82\xE3\x81\xAE\xE3\x80\x82\"\n"
              "\nmsgid \"Separator\"\nmsgstr \"a\xE2\x80\xA8z\"\n";
        // Entries the writer lays out otherwise follow the writer's own.
        const QByteArray otherwise = "\n#.extracted\nmsgid \"a\"\nmsgstr \"b\"\n"
                                     "\n#, fuzzy,c-format\nmsgid \"c\"\nmsgstr \"d\"\n"
                                     "\nmsgid \"e\"\nmsgstr \"\"\n\"f\"\n"
                                     "\nmsgid \"g\"\nmsgstr \"h\\ti\"\n"
                                     "\nmsgid \"j\"\nmsgstr \"x\x01y\"\n";
        // In the second row the extra entries are joined to the bytes after writing. Passed
        // through the writer along with the rest they would lose the very layouts the row is
        // about.
        for (const int width : {50, -1}) {
            const QByteArray written = writtenAt(entries, width);
            QTest::addRow("written at %d", width) << written;
            QTest::addRow("written at %d, then laid out otherwise", width) << written + otherwise;
        }
    }

    void copiesCheckedAtTheSaveAsAtTheOpen()
    {
        // The open leaves asking the writer to the first save; the answers are the same, and
        // a save from them writes what the whole way writes.
        QFETCH(QByteArray, original);
        POFile::Layout layout;
        const POFile file =
            POFile::fromBytes(original, QStringLiteral("kept.po"), &layout, POFile::Keep::TextsAndSpans);
        const auto atOpen = POKeptEntries::fromParse(file, layout.measure, true);
        // Differs from the call above only in the last argument, which puts off asking the writer.
        const auto later = POKeptEntries::fromParse(file, layout.measure, true, false);
        QVERIFY(atOpen && later);
        QVERIFY(atOpen->copiesChecked());
        QVERIFY(!later->copiesChecked());
        // Bytes even one line feed longer than those parsed are turned down, because places in the
        // file would no longer be sure to match.
        QVERIFY(!later->withCopiesChecked(original + "\n"));
        const auto checked = later->withCopiesChecked(original);
        QVERIFY(checked && checked->copiesChecked());
        QCOMPARE(checked->entryCount(), atOpen->entryCount());
        QList<POKeptEntries::Change> written;
        for (qsizetype i = 0; i < atOpen->entryCount(); ++i) {
            // The index is given as the message, since the comparison alone would not tell which
            // entry differs.
            QVERIFY2(checked->copiedAt(i) == atOpen->copiedAt(i), qPrintable(QString::number(i)));
            QCOMPARE(checked->textsHashAt(i), atOpen->textsHashAt(i));
            // Entries that are not the writer's have to be written again for the result to match a
            // file encoded whole; the others are copied from the bytes.
            if (!checked->copiedAt(i)) {
                POKeptEntries::Change change;
                change.entry = i;
                written.append(change);
            }
        }
        // Unchecked entries are not written from.
        QVERIFY(!later->rewrite(original, written, [](POEntry&, const POKeptEntries::Change&) {}));
        // The same call as the one refused above, now on the checked entries.
        const auto rewritten = checked->rewrite(original, written, [](POEntry&, const POKeptEntries::Change&) {});
        QVERIFY(rewritten);
        const QByteArray expected =
            POFile::fromBytes(original, QStringLiteral("whole.po")).encoded(QStringLiteral("whole.po"));
        QCOMPARE(QString::fromUtf8(rewritten->bytes), QString::fromUtf8(expected));
        // Entries written as they stood are kept as the writer's, with the counts of their lines.
        POFile::Layout again;
        POFile::fromBytes(expected, QStringLiteral("again.po"), &again);
        QCOMPARE(rewritten->kept->measure().wrappedLines, again.measure.wrappedLines);
        QCOMPARE(rewritten->kept->measure().wrapWidth(), again.measure.wrapWidth());
        for (const POKeptEntries::Change& change : written) {
            // An entry whose bytes turn up unchanged in the writer's output is by that the
            // writer's own, so the next save may copy it.
            if (expected.contains(file.entrySource(int(change.entry))))
                QVERIFY(rewritten->kept->copiedAt(change.entry));
        }
    }

    void escapedEntriesWrittenAgainAsTheWriterWrites_data()
    {
        QTest::addColumn<QByteArray>("original");
        // Strings of one line with escapes, which the check leaves to the writer: the save that
        // writes them again keeps those the writer gives back as they stand, without parsing them.
        const QByteArray words("Ein Satz mit vielen Worten, der breiter ist als die Zeilen");
        // These stand between the quotes as they are, so they are escaped already: the fourth,
        // b\\nc in the file, is a backslash and an n, not a line feed. Several of the last are
        // repeated until they pass the widest width used; the tab one has 12 times 10 characters,
        // 120 in all.
        QList<QByteArray> strings{"b\\tc",
                                  "\\\"b\\\" c",
                                  "b\\\\c",
                                  "b\\\\nc",
                                  "bc\\\\",
                                  "\\a\\b\\t\\v\\f\\r",
                                  "b c\\n",
                                  "\\n",
                                  "b\\nc",
                                  "b\\nc\\n",
                                  "b\\'c",
                                  "b\\?c",
                                  "b\\101c",
                                  "b\\x41 c",
                                  "abcdefghijklmnopq\\tr",
                                  QByteArray("\xC3\xBC").repeated(8) + "\\\"x\\\"",
                                  "Gr\xC3\xBC\xC3\x9F \\\"\xE2\x82\xAC\\\" \\t\xF0\x9F\x98\x80",
                                  "\\\"" + words + "\\\" und \\\"" + words + "\\\"",
                                  words + " " + words + "\\n",
                                  QByteArray("abcdefgh\\t").repeated(12),
                                  QByteArray("C:\\\\Programme\\\\Ordner ").repeated(6),
                                  QByteArray("\\\"").repeated(60),
                                  QByteArray("\xE6\x97\xA5\\\"\xE6\x9C\xAC\\\"\xE8\xAA\x9E").repeated(10)};
        QByteArray entries = header;
        // The number in the ID is also the entry's index, so a failure that reports 3 is about m3.
        for (qsizetype i = 0; i < strings.size(); ++i)
            entries += "\nmsgid \"m" + QByteArray::number(i) + "\"\nmsgstr \"" + strings.at(i) + "\"\n";
        // Puts escapes into the other strings as well: the context, the ID, the plural and its
        // forms, and a text under a format flag.
        entries += "\n#, c-format\nmsgid \"f\"\nmsgstr \"" + QByteArray("%s \\\"%d\\\" ").repeated(10)
            + "\"\n"
              "\nmsgctxt \"\\\"menu\\\"\"\nmsgid \"\\tOpen\\n\"\nmsgstr \"b\"\n"
              "\nmsgid \"\\\"one\\\"\"\nmsgid_plural \"\\\"many\\\"\"\nmsgstr[0] \"\\\"eins\\\"\"\n"
              "msgstr[1] \"viele\\n\"\n";
        // As the writer writes them at each width, and each string on one line as above.
        for (const int width : {-1, 79, 50, 30})
            QTest::addRow("written at %d", width) << writtenAt(entries, width);
        // Not passed through the writer, so strings wider than a wrapped line, and escapes the
        // writer may spell in another way, reach the check as typed above.
        QTest::newRow("one line each") << entries;
    }

    void escapedEntriesWrittenAgainAsTheWriterWrites()
    {
        QFETCH(QByteArray, original);
        POFile::Layout layout;
        const POFile file =
            POFile::fromBytes(original, QStringLiteral("kept.po"), &layout, POFile::Keep::TextsAndSpans);
        const auto kept = POKeptEntries::fromParse(file, layout.measure, true);
        QVERIFY(kept);
        // Writes again exactly the entries the check did not recognise, with a callback that
        // changes nothing.
        const auto rewritten = kept->rewrite(original, uncopied(*kept), [](POEntry&, const POKeptEntries::Change&) {});
        const QByteArray expected =
            POFile::fromBytes(original, QStringLiteral("whole.po")).encoded(QStringLiteral("whole.po"));
        // The widest lines stay: the width is told.
        QVERIFY(rewritten);
        QCOMPARE(QString::fromUtf8(rewritten->bytes), QString::fromUtf8(expected));
        // What is kept is what a parse and a write of each entry would keep: texts, forms, the
        // counts of the lines, and the entries written as they stood are the writer's.
        POFile::Layout again;
        // Parsed with the spans kept, because entrySource() is compared between the two files
        // below.
        const POFile reread =
            POFile::fromBytes(expected, QStringLiteral("again.po"), &again, POFile::Keep::TextsAndSpans);
        const auto reopened = POKeptEntries::fromParse(reread, again.measure, true);
        QVERIFY(reopened);
        QCOMPARE(rewritten->kept->measure().wrappedLines, again.measure.wrappedLines);
        QCOMPARE(rewritten->kept->measure().wrapWidth(), again.measure.wrapWidth());
        // The lines written again count as they did: the widest stays known.
        QCOMPARE(rewritten->kept->measure().widest, again.measure.widest);
        QCOMPARE(rewritten->kept->measure().atWidest, again.measure.atWidest);
        for (qsizetype i = 0; i < kept->entryCount(); ++i) {
            QCOMPARE(rewritten->kept->textsHashAt(i), reopened->textsHashAt(i));
            QCOMPARE(rewritten->kept->formsAt(i), reopened->formsAt(i));
            QCOMPARE(rewritten->kept->hasPluralAt(i), reopened->hasPluralAt(i));
            // Compares the bytes of the entry before and after the save.
            const bool asTheyStood = reread.entrySource(int(i)) == file.entrySource(int(i));
            // Holds both ways: an entry is kept as the writer's if an open finds it so or if its
            // bytes came through the save unchanged, and not otherwise.
            QVERIFY2(rewritten->kept->copiedAt(i) == (reopened->copiedAt(i) || asTheyStood),
                     qPrintable(QString::number(i)));
        }
        // A save after it copies what this one kept as the writer's and gives the same bytes.
        const auto twice = rewritten->kept->rewrite(rewritten->bytes, uncopied(*rewritten->kept),
                                                    [](POEntry&, const POKeptEntries::Change&) {});
        QVERIFY(twice);
        QCOMPARE(twice->bytes, expected);
    }

    void textsHashOfStringsAndCompactTexts()
    {
        // The project's texts are hashed as they are kept; the file's as strings.
        const QStringList texts = {QStringLiteral("Äpfel"), QStringLiteral("漢字"), QString(QLatin1String("")),
                                   QString()};
        // The number of texts goes in first, then each text in order; the hash of the whole list
        // must come out the same.
        POKeptEntries::TextsHash compact(texts.size());
        for (const QString& text : texts)
            compact.add(CompactText(text));
        QCOMPARE(compact.result(true), POKeptEntries::textsHash(texts, true));
        // The second argument takes part in the hash, so equal texts under the other value count
        // as changed.
        QVERIFY(POKeptEntries::textsHash(texts, true) != POKeptEntries::textsHash(texts, false));
        // Written alike, a null and an empty text hash alike.
        QCOMPARE(POKeptEntries::textsHash({QString()}, false), POKeptEntries::textsHash({QLatin1String("")}, false));
        // One text and two must differ even though neither list has a single character.
        QVERIFY(POKeptEntries::textsHash({QString()}, false)
                != POKeptEntries::textsHash({QString(), QString()}, false));
        // Both lists join to "abc", so the hash has to take in where one text ends and the next
        // begins.
        QVERIFY(POKeptEntries::textsHash({QStringLiteral("ab"), QStringLiteral("c")}, false)
                != POKeptEntries::textsHash({QStringLiteral("a"), QStringLiteral("bc")}, false));
    }

    void appendedEntriesSharedBetweenFiles_data()
    {
        QTest::addColumn<int>("otherWidth");
        QTest::addColumn<POEntry>("first");
        QTest::addColumn<POEntry>("second");
        // 62 characters, too many for one line at 50 columns.
        const QString longId = QStringLiteral("A message long enough to be wrapped at fifty columns, and more");
        const POEntry plain(QStringLiteral("Open"), QString(), QString(), {QString(QLatin1String(""))});
        const POEntry wide(longId, QString(), QString(), {QString(QLatin1String(""))});
        const QString empty(QLatin1String(""));
        // The entry the first file appended, and the one the second appends: what was worked
        // out for the first serves the second only where the writer writes both alike.
        QTest::newRow("the same entry") << 50 << plain << plain;
        // Lines cut for the first file must not be handed to the second, which is not wrapped.
        QTest::newRow("the same entry at another width") << -1 << wide << wide;
        // The contexts are null and empty, which QString's == takes as equal; a lookup that relied
        // on it would give the second file the first one's entry.
        QTest::newRow("no context and an empty one")
            << 50 << plain << POEntry(QStringLiteral("Open"), QString(), empty, {empty});
        QTest::newRow("two plural forms and three")
            << 50 << POEntry(QStringLiteral("One"), QStringLiteral("Many"), QString(), {empty, empty})
            << POEntry(QStringLiteral("One"), QStringLiteral("Many"), QString(), {empty, empty, empty});
        // Here too null and empty must be told apart, this time in the plural.
        QTest::newRow("no plural and an empty one")
            << 50 << plain << POEntry(QStringLiteral("Open"), empty, QString(), {empty});
        QTest::newRow("a flag") << 50 << plain
                                << POEntry(QStringLiteral("Open"), QString(), QString(), {empty},
                                           {POEntry::fuzzyFlag()});
        QTest::newRow("a reference") << 50 << plain
                                     << POEntry(QStringLiteral("Open"), QString(), QString(), {empty}, {},
                                                {QStringLiteral("main.c:3")});
        // Fills the three kinds of comment, so that each of the next three rows can differ from
        // the common entry in just one of them.
        const auto commented = [&](const QString& translator, const QString& extracted, const QString& previous) {
            return POEntry(QStringLiteral("Open"), QString(), QString(), {empty}, {}, {}, {translator}, {extracted},
                           {previous});
        };
        const POEntry comments =
            commented(QStringLiteral("note"), QStringLiteral("extracted"), QStringLiteral("msgid \"Opens\""));
        QTest::newRow("a translator comment")
            << 50 << comments
            << commented(QStringLiteral("other"), QStringLiteral("extracted"), QStringLiteral("msgid \"Opens\""));
        QTest::newRow("an extracted comment")
            << 50 << comments
            << commented(QStringLiteral("note"), QStringLiteral("other"), QStringLiteral("msgid \"Opens\""));
        QTest::newRow("a previous string")
            << 50 << comments
            << commented(QStringLiteral("note"), QStringLiteral("extracted"), QStringLiteral("msgid \"Opened\""));
        // The second entry has the same message but a text, so what is known of the blank one must
        // not serve it.
        QTest::newRow("a text") << 50 << wide << POEntry(longId, QString(), QString(), {QStringLiteral("Offen")});
    }

    void appendedEntriesSharedAcrossWidths_data()
    {
        QTest::addColumn<int>("otherWidth");
        QTest::addColumn<POEntry>("first");
        QTest::addColumn<POEntry>("second");
        // The first file is written at 50 columns, and its lines measure to 47. An entry the
        // writer writes alike at 47 and at the other file's width is shared; at the limits and
        // past them each width works it out.
        const int width = keptOf(writtenAt(sharedEntries(), 50))->wrapWidth();
        // The limits below are worked out from this width; should the shared file's text change,
        // the check stops the rows here before they miss their limits.
        QCOMPARE(width, 47);
        // Takes off the two quotes and the keyword with its blank: 47 - 2 - 6 leaves 39 for a
        // msgid, 37 for a msgctxt (8), 38 for a msgstr (7), 32 for a msgid_plural (13) and 35 for
        // a msgstr with a one-digit index (10).
        const auto limit = [width](qsizetype keyword) { return width - 2 - int(keyword); };
        const QString empty(QLatin1String(""));
        // The context comes second and the plural third here, the other way round from POEntry's
        // constructor. Without texts given, the entry has one null text.
        const auto entry = [&](const QString& msgid, const QString& context = QString(),
                               const QString& plural = QString(), const QStringList& texts = {QString()}) {
            return POEntry(msgid, plural, context, texts);
        };
        // Each entry is tried against a file without wrapping and two narrower than 47, always as
        // the same entry in both files.
        const auto rows = [&](const char* name, const POEntry& e) {
            for (const int other : {-1, 30, 12})
                QTest::addRow("%s, and at %d", name, other) << other << e << e;
        };
        // Words, so that a string past the limit is cut.
        const auto words = [](int size) { return QStringLiteral("word ").repeated(size / 5 + 1).left(size); };
        rows("a short message", entry(QStringLiteral("Open")));
        rows("a message at the limit", entry(words(limit(6))));
        rows("a message past the limit", entry(words(limit(6) + 1)));
        rows("a context at the limit", entry(QStringLiteral("Open"), words(limit(8))));
        rows("a context past the limit", entry(QStringLiteral("Open"), words(limit(8) + 1)));
        rows("an empty context", entry(QStringLiteral("Open"), empty));
        rows("a text at the limit", entry(QStringLiteral("Open"), QString(), QString(), {words(limit(7))}));
        rows("a text past the limit", entry(QStringLiteral("Open"), QString(), QString(), {words(limit(7) + 1)}));
        rows("a plural at the limit", entry(QStringLiteral("One"), QString(), words(limit(13)), {empty, empty}));
        rows("a plural past the limit", entry(QStringLiteral("One"), QString(), words(limit(13) + 1), {empty, empty}));
        rows("a second plural form at the limit",
             entry(QStringLiteral("One"), QString(), QStringLiteral("Many"), {empty, words(limit(10))}));
        rows("a second plural form past the limit",
             entry(QStringLiteral("One"), QString(), QStringLiteral("Many"), {empty, words(limit(10) + 1)}));
        // The eleventh form is msgstr[10]; its index has two digits, so the keyword takes 11
        // columns and leaves 34.
        rows("an eleventh plural form at the limit",
             entry(QStringLiteral("One"), QString(), QStringLiteral("Many"),
                   QStringList(10, empty) << words(limit(11))));
        rows("an eleventh plural form past the limit",
             entry(QStringLiteral("One"), QString(), QStringLiteral("Many"),
                   QStringList(10, empty) << words(limit(11) + 1)));
        rows("no plural forms", entry(QStringLiteral("One"), QString(), QStringLiteral("Many"), {}));
        rows("a quote", entry(QStringLiteral("Say \"hi\" ") + words(limit(6) - 10)));
        // The backslash is doubled in the file: the first part has 7 characters but takes 8, and
        // with the 31 that follow it comes to 39, just the limit.
        rows("a backslash", entry(QStringLiteral("C:\\dir ") + words(limit(6) - 8)));
        rows("a tab", entry(QStringLiteral("a\tb ") + words(limit(6) - 5)));
        rows("a line feed at the end", entry(words(limit(6) - 1) + QStringLiteral("\n")));
        // 39 columns but 41 bytes, since two of the letters take two bytes each; counting bytes
        // would put it past the limit.
        rows("other characters", entry(QStringLiteral("Gr\u00fc\u00dfe ") + words(limit(6) - 6)));
        // 39 characters but 41 columns, since the two ideographs take two each; counting
        // characters would put it within the limit.
        rows("wide characters", entry(QStringLiteral("\u6f22\u5b57 ") + words(limit(6) - 3)));
        rows("a fuzzy flag and comments",
             POEntry(words(limit(6)), QString(), QString(), {empty}, {POEntry::fuzzyFlag()},
                     {QStringLiteral("main.c:3")}, {QStringLiteral("note")}, {QStringLiteral("extracted")},
                     {QStringLiteral("msgid \"Opens\"")}));
    }

    // Qt Test finds rows by the name of the slot, so the same check needs a slot of its own to run
    // over the other rows.
    void appendedEntriesSharedAcrossWidths() { appendedEntriesSharedBetweenFiles(); }

    void blankEntriesAsTheirEntries_data()
    {
        QTest::addColumn<int>("otherWidth");
        QTest::addColumn<AppendedSpec>("first");
        QTest::addColumn<AppendedSpec>("second");
        const QString empty(QLatin1String(""));
        const QString longId = QStringLiteral("A message long enough to be wrapped at fifty columns, and more");
        const AppendedSpec open = appendedSpec(QStringLiteral("Open"));
        const AppendedSpec wide = appendedSpec(longId);
        const AppendedSpec plural = appendedSpec(QStringLiteral("One"), QStringLiteral("Many"), QString(), 2);
        // The first file (at 50 columns, its lines measuring 47) appends the first entry, the
        // second file (at the other width) the second: a blank entry given by its message comes
        // to what its entry comes to, whatever the other file appended before.
        QTest::newRow("the same message") << 50 << open << open;
        QTest::newRow("the same message unwrapped") << -1 << open << open;
        QTest::newRow("a message cut at one width, not at the other") << -1 << wide << wide;
        QTest::newRow("a message cut at two widths") << 30 << wide << wide;
        // At 47 columns a msgid of 39 characters stays on its keyword's line, one of 40 does not.
        const AppendedSpec atLimit = appendedSpec(QStringLiteral("word ").repeated(8).left(39));
        const AppendedSpec pastLimit = appendedSpec(QStringLiteral("word ").repeated(8).left(40));
        QTest::newRow("a message at the limit, unwrapped") << -1 << atLimit << atLimit;
        QTest::newRow("a message at the limit, cut at 30") << 30 << atLimit << atLimit;
        QTest::newRow("a message past the limit, unwrapped") << -1 << pastLimit << pastLimit;
        QTest::newRow("at the limit and past it") << 50 << atLimit << pastLimit;
        // The last argument sets bit 0, which makes the only text null.
        QTest::newRow("a null text and an empty one")
            << 50 << open << appendedSpec(QStringLiteral("Open"), QString(), QString(), 1, 1);
        // 2 sets bit 1 alone: the first form is empty, the second null.
        QTest::newRow("plural forms null in part")
            << 50 << plural << appendedSpec(QStringLiteral("One"), QStringLiteral("Many"), QString(), 2, 2);
        QTest::newRow("two plural forms and three")
            << 50 << plural << appendedSpec(QStringLiteral("One"), QStringLiteral("Many"), QString(), 3);
        QTest::newRow("no plural and an empty one") << 50 << open << appendedSpec(QStringLiteral("Open"), empty);
        QTest::newRow("no context and an empty one")
            << 50 << open << appendedSpec(QStringLiteral("Open"), QString(), empty);
        QTest::newRow("a context") << 50 << open
                                   << appendedSpec(QStringLiteral("Open"), QString(), QStringLiteral("menu"));
        QTest::newRow("fuzzy and not") << 50 << open
                                       << appendedSpec(QStringLiteral("Open"), QString(), QString(), 1, 0, true);
        QTest::newRow("escapes") << 12 << appendedSpec(QStringLiteral("Say \"hi\"\t"))
                                 << appendedSpec(QStringLiteral("Say \"hi\"\t"));
        QTest::newRow("wide characters") << -1 << appendedSpec(QStringLiteral("\u6f22\u5b57"))
                                         << appendedSpec(QStringLiteral("\u6f22\u5b57"));
        // The next two rows take both orders, because what is found depends on which entry was
        // worked out first.
        QTest::newRow("blank, then with a text")
            << 50 << wide << appendedSpec(longId, QString(), QString(), 1, 0, false, QStringLiteral("Offen"));
        QTest::newRow("with a text, then blank")
            << 50 << appendedSpec(longId, QString(), QString(), 1, 0, false, QStringLiteral("Offen")) << wide;
        // 0x402 has bits 1 and 10 set, 0x400 only bit 10, so the two entries differ in nothing but
        // the second form being null or empty, and the highest bit is that of the eleventh.
        QTest::newRow("eleven plural forms")
            << 50 << appendedSpec(QStringLiteral("One"), QStringLiteral("Many"), QString(), 11, 0x402)
            << appendedSpec(QStringLiteral("One"), QStringLiteral("Many"), QString(), 11, 0x400);
    }

    void blankEntriesAsTheirEntries()
    {
        QFETCH(int, otherWidth);
        QFETCH(AppendedSpec, first);
        QFETCH(AppendedSpec, second);
        const QByteArray firstFile = writtenAt(sharedEntries(), 50);
        const QByteArray secondFile = writtenAt(sharedEntries(), otherWidth);
        const auto nothing = [](POEntry&, const POKeptEntries::Change&) {};
        // Lives through all the rewrites below; sharing between files happens only through it.
        POAppendedEntries known;
        const auto compare = [&](const QByteArray& file, const AppendedSpec& spec) {
            const std::shared_ptr<const POKeptEntries> kept = keptOf(file);
            QVERIFY(kept);
            // The whole entry worked out alone, and the blank one through what the save kept.
            compareRewrites(kept->rewriteAppending(file, {}, nothing, {spec.appended()}, &known),
                            kept->rewrite(file, {}, nothing, {spec.entry()}));
        };
        // In the first round the second file meets only what the first left; in the second round
        // both files meet what each other left.
        for (int round = 0; round < 2 && !QTest::currentTestFailed(); ++round) {
            compare(firstFile, first);
            if (!QTest::currentTestFailed())
                compare(secondFile, second);
        }
        if (QTest::currentTestFailed())
            return;
        // Several at once, each looked up in what the others kept, one of them twice.
        for (const QByteArray& file : {firstFile, secondFile}) {
            const std::shared_ptr<const POKeptEntries> kept = keptOf(file);
            QVERIFY(kept);
            // The repeated entry has to be written twice, although one lookup result may serve
            // both places.
            compareRewrites(kept->rewriteAppending(file, {}, nothing,
                                                   {second.appended(), first.appended(), second.appended()}, &known),
                            kept->rewrite(file, {}, nothing, {second.entry(), first.entry(), second.entry()}));
            if (QTest::currentTestFailed())
                return;
        }
        known.clear();
        // find() gives a result for each entry asked for; after clear() the one for this entry
        // must be null.
        QVERIFY(!known.find(QList<POAppendedEntry>{first.appended()}, 50).constFirst());
    }

    void appendedEntriesSharedBetweenFiles()
    {
        // A save's files share what their appended entries came to: each file's bytes and
        // what is kept of them are those of a rewrite that works every entry out anew.
        QFETCH(int, otherWidth);
        QFETCH(POEntry, first);
        QFETCH(POEntry, second);
        const QByteArray firstFile = writtenAt(sharedEntries(), 50);
        const QByteArray secondFile = writtenAt(sharedEntries(), otherWidth);
        const auto nothing = [](POEntry&, const POKeptEntries::Change&) {};
        POAppendedEntries known;
        const auto compare = [&](const QByteArray& file, const POEntry& entry) {
            const std::shared_ptr<const POKeptEntries> kept = keptOf(file);
            QVERIFY(kept);
            // Rewritten without the shared object first, as the measure for the rewrite that uses
            // it.
            const auto alone = kept->rewrite(file, {}, nothing, {entry});
            compareRewrites(kept->rewrite(file, {}, nothing, {entry}, &known), alone);
        };
        // Leaves the first entry in the shared object, so the next call on the other file can be
        // misled by it if the two are wrongly taken as alike. After each call the failure is
        // looked up, since the lambda's checks return only from the lambda.
        compare(firstFile, first);
        if (QTest::currentTestFailed())
            return;
        compare(secondFile, second);
        if (QTest::currentTestFailed())
            return;
        // And again, each from what the other kept.
        compare(firstFile, first);
        if (QTest::currentTestFailed())
            return;
        compare(secondFile, second);
        // Emptied once the save's preparations end.
        known.clear();
        QVERIFY(!known.find(QList<POAppendedEntry>{first}, 50).constFirst());
    }
};

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(tst_POKeptEntries)
#include "tst_pokeptentries.moc"
