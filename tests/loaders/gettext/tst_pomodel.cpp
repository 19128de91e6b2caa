/*
 * Checks the in-memory side of PO files: how a header, an entry and a whole file behave when they
 * are built and changed without any file being read. Most tests build a POEntry or POHeader, apply
 * one change and compare the text or lists that come back. The difference between a null and an
 * empty string runs through several of them, because a null string stands for a part that is
 * absent and an empty one for a part that is there. Tests share no state, so they can run alone
 * and in any order.
 */
#include "loaders/gettext/pofile.h"

#include <QTest>

// Qt Test runs the private slots as test functions; one with a partner ending in _data runs once
// for each row that the partner adds.
class tst_POModel : public QObject
{
    Q_OBJECT

private slots:
    void headerCharset_data();
    void headerCharset();
    void headerFields();
    void setCharsetRegeneratesText();
    void setCharsetOnEmptyModel();
    void headerLanguage();
    void flags();
    void emptiness();
    void pluralPresence();
    void comments_data();
    void comments();
};

// Wraps the text as the single msgstr of an entry with an empty, non-null msgid. The plural and
// the context are null, so the entry has neither.
static POHeader headerWithText(const QString& text)
{
    return POHeader(POEntry(QStringLiteral(""), QString(), QString(), QStringList{text}));
}

void tst_POModel::headerCharset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("charset");
    // The empty text makes the test use a default-built POHeader instead of a header whose text is
    // empty.
    QTest::newRow("no header") << ""
                               << "UTF-8";
    QTest::newRow("no content type") << "Language: de\n"
                                     << "UTF-8";
    QTest::newRow("placeholder") << "Content-Type: text/plain; charset=CHARSET\n"
                                 << "UTF-8";
    QTest::newRow("latin1") << "Content-Type: text/plain; charset=ISO-8859-1\n"
                            << "ISO-8859-1";
    QTest::newRow("blanks around") << "Content-Type: text/plain; charset=  KOI8-R  \n"
                                   << "KOI8-R";
    // Only the exact spelling is matched here: without the blank after the semicolon, or with a
    // capital C as in the next row, the declared ISO-8859-1 is passed over and the default UTF-8
    // comes back.
    QTest::newRow("no blank after semicolon") << "Content-Type: text/plain;charset=ISO-8859-1\n"
                                              << "UTF-8";
    QTest::newRow("capital C") << "Content-Type: text/plain; Charset=ISO-8859-1\n"
                               << "UTF-8";
    // A charset that is present but blank comes back as an empty string. The fallback to UTF-8
    // covers a missing charset and the placeholder, not this case.
    QTest::newRow("empty charset") << "Content-Type: text/plain; charset=\n"
                                   << "";
    QTest::newRow("first of two") << "Content-Type: text/plain; charset=EUC-KR\n"
                                     "Content-Type: text/plain; charset=UTF-8\n"
                                  << "EUC-KR";
    QTest::newRow("lower case name kept") << "Content-Type: text/plain; charset=utf-8\n"
                                          << "utf-8";
}

void tst_POModel::headerCharset()
{
    QFETCH(QString, text);
    QFETCH(QString, charset);
    const POHeader header = text.isEmpty() ? POHeader() : headerWithText(text);
    QCOMPARE(POFile::headerCharset(header), charset);
}

void tst_POModel::headerFields()
{
    POHeader header = headerWithText(QStringLiteral("POT-Creation-Date: 2024-01-02 10:11+0100\n"
                                                    "no colon here\n"
                                                    "  Language :  de  \n"
                                                    "Content-Type: a\n"
                                                    "Content-Type: b\n"));
    // A field name ends at the first colon, so the time 10:11 stays whole in its value. The line
    // without a colon yields no field, blanks around name and value are dropped, and a repeated
    // name is listed twice.
    QCOMPARE(header.fieldNames(), (QStringList{"POT-Creation-Date", "Language", "Content-Type", "Content-Type"}));
    QCOMPARE(header.field(QStringLiteral("POT-Creation-Date")), QStringLiteral("2024-01-02 10:11+0100"));
    QCOMPARE(header.field(QStringLiteral("Language")), QStringLiteral("de"));
    // Names are compared with their case, so "language" is not found and the second argument is
    // returned.
    QCOMPARE(header.field(QStringLiteral("language"), QStringLiteral("fallback")), QStringLiteral("fallback"));
    // The text stays as read until a field is set.
    QVERIFY(header.msgstr().first().contains(QLatin1String("no colon here")));

    // Setting a field rebuilds the whole text from the parsed fields. That drops the line without
    // a colon and evens out the blanks; of the two Content-Type fields only the first changes.
    header.setHeaderField(QStringLiteral("Content-Type"), QStringLiteral("c"));
    QCOMPARE(header.msgstr(),
             QStringList{"POT-Creation-Date: 2024-01-02 10:11+0100\n"
                         "Language: de\n"
                         "Content-Type: c\n"
                         "Content-Type: b\n"});
    // A name that the header lacks is added after the last field.
    header.setHeaderField(QStringLiteral("X-New"), QStringLiteral("v"));
    QVERIFY(header.msgstr().first().endsWith(QLatin1String("Content-Type: b\nX-New: v\n")));
}

void tst_POModel::setCharsetRegeneratesText()
{
    POFile file;
    file.header() = headerWithText(QStringLiteral("Content-Type:text/plain; charset=ISO-8859-1\n"
                                                  "a line without colon\n"
                                                  "Language:  de\n"));
    file.setCharset(QStringLiteral("UTF-8"));
    // The charset is replaced within its own field, which keeps its place before Language; the
    // rest of the text is rebuilt as "name: value" lines.
    QCOMPARE(file.header().msgstr(), QStringList{"Content-Type: text/plain; charset=UTF-8\nLanguage: de\n"});
    QCOMPARE(file.charset(), QStringLiteral("UTF-8"));
}

void tst_POModel::setCharsetOnEmptyModel()
{
    POFile file;
    QVERIFY(file.header().isEmpty());
    file.setCharset(QStringLiteral("UTF-8"));
    QVERIFY(!file.header().isEmpty());
    QCOMPARE(file.header().fieldNames(), QStringList{"Content-Type"});
    QCOMPARE(file.header().msgstr(), QStringList{"Content-Type: text/plain; charset=UTF-8\n"});
}

void tst_POModel::headerLanguage()
{
    // A missing field gives a null string and a blank one gives an empty, non-null string. Code
    // that must tell the two apart has to use isNull(), since isEmpty() is true for both.
    QVERIFY(POFile::headerLanguage(headerWithText(QStringLiteral("Project-Id-Version: x\n"))).isNull());
    const QString empty = POFile::headerLanguage(headerWithText(QStringLiteral("Language: \n")));
    QVERIFY(!empty.isNull());
    QVERIFY(empty.isEmpty());
    QCOMPARE(POFile::headerLanguage(headerWithText(QStringLiteral("Language: pt_BR\n"))), QStringLiteral("pt_BR"));
}

void tst_POModel::flags()
{
    POEntry entry(QStringLiteral("id"), QString(), QString(), {QString()}, {"fuzzy", "c-format", "fuzzy"});
    // Adding a flag that is already there changes nothing, although the constructor keeps
    // duplicates as given. Removing takes only the first match, so one "fuzzy" is left and
    // hasFlag() still finds it.
    entry.addFlag(QStringLiteral("c-format"));
    QCOMPARE(entry.flags(), (QStringList{"fuzzy", "c-format", "fuzzy"}));
    entry.removeFlag(QStringLiteral("fuzzy"));
    QCOMPARE(entry.flags(), (QStringList{"c-format", "fuzzy"}));
    QVERIFY(entry.hasFlag(QStringLiteral("fuzzy")));
    QVERIFY(!entry.hasFlag(QStringLiteral("Fuzzy")));
    entry.removeFlag(QStringLiteral("no-wrap"));
    QCOMPARE(entry.flags().size(), 2);
}

void tst_POModel::emptiness()
{
    POEntry entry;
    QVERIFY(entry.isEmpty());
    // An empty but non-null context or msgid already makes an entry non-empty; clear() brings back
    // the null state.
    entry.setMsgctxt(QStringLiteral(""));
    QVERIFY(!entry.msgctxt().isNull());
    QVERIFY(!entry.isEmpty());
    entry.clear();
    QVERIFY(entry.isEmpty());
    entry.setMsgid(QStringLiteral(""));
    QVERIFY(!entry.isEmpty());

    POFile file;
    file.appendEntry(entry);
    file.appendObsoleteEntry({"#~ msgid \"x\""});
    file.setWrapWidth(79);
    file.clear();
    QCOMPARE(file.entryCount(), 0);
    QCOMPARE(file.obsoleteEntryCount(), 0);
    // -1 stands for no wrap width, so clear() must reset the 79 along with both lists of entries.
    QCOMPARE(file.wrapWidth(), -1);
}

void tst_POModel::pluralPresence()
{
    POEntry entry(QStringLiteral("one"), QString(), QString(), {"x"});
    QVERIFY(!entry.hasPlural());
    // The setter turns even a null string into a present, empty plural, whereas the constructor
    // above takes null as no plural.
    entry.setMsgidPlural(QString());
    QVERIFY(entry.hasPlural());
    QVERIFY(!entry.msgidPlural().isNull());
    const POEntry plural(QStringLiteral("one"), QStringLiteral("many"), QString(), {"a", "b"});
    QVERIFY(plural.hasPlural());
}

void tst_POModel::comments_data()
{
    // The kind is an index that must follow one order throughout: the table of adders, the lists
    // gathered by the lambda and the constructor's last four arguments.
    QTest::addColumn<int>("kind");
    QTest::newRow("reference") << 0;
    QTest::newRow("translator comment") << 1;
    QTest::newRow("extracted comment") << 2;
    QTest::newRow("previous string") << 3;
}

void tst_POModel::comments()
{
    QFETCH(int, kind);
    using Adder = void (POEntry::*)(const QString&);
    static constexpr Adder adders[] = {&POEntry::addReference, &POEntry::addTranslatorComment,
                                       &POEntry::addExtractedComment, &POEntry::addPrevious};
    const auto add = [kind](POEntry& entry, const QString& line) { (entry.*adders[kind])(line); };
    const auto lines = [](const POEntry& entry) {
        return QList<QStringList>{entry.references(), entry.translatorComments(), entry.extractedComments(),
                                  entry.previous()};
    };
    QList<QStringList> expected(4);
    expected[kind] = QStringList{QStringLiteral("one")};

    POEntry entry;
    // Four empty lists are expected from a new entry; later just the list at index kind may
    // differ, which shows that a line does not land in a neighbouring list.
    QCOMPARE(lines(entry), QList<QStringList>(4));
    add(entry, QStringLiteral("one"));
    QVERIFY(!entry.isEmpty());
    QCOMPARE(lines(entry), expected);
    QList<QStringList> given(4);
    given[kind] = QStringList{QStringLiteral("one")};
    QCOMPARE(lines(POEntry(QString(), QString(), QString(), {}, {}, given[0], given[1], given[2], given[3])), expected);

    // A copy shares the lines until one of the two gains one.
    POEntry copy = entry;
    add(copy, QStringLiteral("two"));
    QCOMPARE(lines(entry), expected);
    QCOMPARE(lines(copy)[kind], (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // The original is changed after its copy as well, so the separation is checked in both
    // directions.
    add(entry, QStringLiteral("three"));
    QCOMPARE(lines(copy)[kind], (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    copy.clear();
    QVERIFY(copy.isEmpty());
    QCOMPARE(lines(entry)[kind], (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
}

QTEST_GUILESS_MAIN(tst_POModel)
#include "tst_pomodel.moc"
