/*
 * Checks a pull-style reader for a small text format, then a separate function that guesses a
 * file's format from its first bytes. The reader is driven in a fixed order: the header once, then
 * next() to move to a value, which may be entered, skipped or read, with each container left again
 * before its following sibling is visited. Text that lacks the signature makes the header read
 * return false, while malformed text throws Error. The data-driven tests turn such errors into
 * strings through two helpers, one that strips the location and one that keeps it. Most tests past
 * the header use a fixture that has already entered the root.
 */
#include "properties/io/detectfileformat.h"
#include "properties/io/propertytextsourcebuffer.h"

#include "core/error.h"

#include <QTest>

#include <functional>

namespace {

const QByteArray Header = "!ptf-1 T schema=1\n";

QString bytes(QByteArrayView view)
{
    return QString::fromUtf8(view);
}

// The message of the error that body throws, or "no error".
QString errorOf(const std::function<void()>& body)
{
    // Only Error is caught. Any other exception passes through to the caller.
    try {
        body();
    } catch (const Error& e) {
        QString text = e.text();
        // Keep the tokenizer's own message; the location is checked separately.
        const QString prefix = QStringLiteral("project file error: ");
        if (text.startsWith(prefix))
            text = text.mid(prefix.size());
        // Cuts at the last " (at ", so the message itself may contain parentheses. Without that
        // marker lastIndexOf gives -1, and left(-1) returns the whole text.
        return text.left(text.lastIndexOf(QStringLiteral(" (at ")));
    }
    return QStringLiteral("no error");
}

// Keeps both the prefix and the trailing "(at path line:column)", for tests that check where an
// error is reported.
QString fullErrorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Error& e) {
        return e.text();
    }
    return QStringLiteral("no error");
}

// Reads the header and drops its fields, for tests that need only the outcome: false when the text
// is not in this format, an exception when it is but the header is malformed.
bool header(PropertyTextSourceBuffer& buffer)
{
    QByteArrayView type, app;
    int format = 0, schema = 0;
    return buffer.readHeader(type, format, schema, app);
}

// A buffer over Header + body with the root value read and entered.
struct Body
{
    // The root must be a struct or a list, since enter() refuses a scalar. Values inside it are
    // not read yet, so a test can build a Body over broken content and catch the error from its
    // own first next().
    explicit Body(const QByteArray& body)
        : buffer(Header + body)
    {
        header(buffer);
        buffer.next();
        buffer.enter();
    }
    PropertyTextSourceBuffer buffer;
};

} // namespace

// Qt Test runs the private slots in order of declaration and calls a slot once per row of the slot
// with the same name plus "_data". Each test builds its own buffers, so no reading state passes
// from one to another.
class tst_PtfTokenizer : public QObject
{
    Q_OBJECT

private slots:
    void notPtf_data();
    void notPtf();
    void headerErrors_data();
    void headerErrors();
    void headerFields_data();
    void headerFields();
    void headerColumnsCountFromAfterMark();
    void walkEntries();
    void whitespaceAroundEquals();
    void quotedStrings();
    void quotedStringErrors_data();
    void quotedStringErrors();
    void callersBytesAreNotTouched();
    void listKinds();
    void typeNames();
    void nestingLimit();
    void leaveSkipsWholeContainer();
    void skipLexesBareValuesLikeReading();
    void truncatedContainers_data();
    void truncatedContainers();
    void contentAfterRoot();
    void errorLocation();
    void nulIsData();
    void crlfLineEnds();
    void enteringAScalarIsRefused();
    void detectFormat_data();
    void detectFormat();
};

void tst_PtfTokenizer::notPtf_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("blanks") << QByteArray(" \t\r ");
    // The signature has to stand on the first line: blanks may precede it, a line feed may not.
    // detectFileFormat is looser and still reports such text as Ptf.
    QTest::newRow("leading line feed") << QByteArray("\n!ptf-1 T schema=1\n{}");
    QTest::newRow("xml") << QByteArray("<?xml version=\"1.0\"?>");
    QTest::newRow("other bang") << QByteArray("!foo");
    QTest::newRow("short") << QByteArray("!pt");
}

void tst_PtfTokenizer::notPtf()
{
    QFETCH(QByteArray, text);
    PropertyTextSourceBuffer buffer(text);
    // False and no exception is the expected result here; an Error thrown by header() would fail
    // the test too.
    QVERIFY(!header(buffer));
}

void tst_PtfTokenizer::headerErrors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    const QString signature = "malformed header: signature token must be '!ptf-<format>'";
    // From "!ptf" on, the text counts as this format, so a bad signature throws. "!pt" and "!foo"
    // above merely return false.
    QTest::newRow("ptf") << QByteArray("!ptf T schema=1") << signature;
    QTest::newRow("ptfx") << QByteArray("!ptfx T schema=1") << signature;
    QTest::newRow("bang alone") << QByteArray("! T") << "expected a name";
    QTest::newRow("format empty") << QByteArray("!ptf- T schema=1") << "header field 'format' is empty";
    QTest::newRow("format letters") << QByteArray("!ptf-1a T schema=1") << "header field 'format' is not a number";
    QTest::newRow("format zero") << QByteArray("!ptf-0 T schema=1") << "header field 'format' must be at least 1";
    // One more than the largest 32-bit int, so the number has to be checked for overflow as it is
    // converted.
    QTest::newRow("format range") << QByteArray("!ptf-2147483648 T schema=1")
                                  << "header field 'format' is out of range";
    QTest::newRow("newer") << QByteArray("!ptf-2 T schema=1") << "file uses a newer, unknown text format";
    QTest::newRow("no type") << QByteArray("!ptf-1 \n") << "expected a name";
    QTest::newRow("no schema") << QByteArray("!ptf-1 T\n{}") << "header is missing the schema field";
    QTest::newRow("key alone") << QByteArray("!ptf-1 T schema") << "malformed header metadata (expected key=value)";
    // The root may not share the header's line: "{" is taken as another metadata item and fails
    // for want of "=".
    QTest::newRow("root on header line") << QByteArray("!ptf-1 T schema=1 {")
                                         << "malformed header metadata (expected key=value)";
    // The minus sign is not accepted as part of a number, so -1 fails as text before the lower
    // bound of 1 is considered.
    QTest::newRow("negative schema") << QByteArray("!ptf-1 T schema=-1") << "header field 'schema' is not a number";
    QTest::newRow("schema zero") << QByteArray("!ptf-1 T schema=0") << "header field 'schema' must be at least 1";
    // A value must follow "=" directly. The blank ends it, and x=1 is not taken as the value of
    // schema.
    QTest::newRow("empty value") << QByteArray("!ptf-1 T schema= x=1") << "expected a value";
}

void tst_PtfTokenizer::headerErrors()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    PropertyTextSourceBuffer buffer(text);
    QCOMPARE(errorOf([&] { header(buffer); }), message);
}

void tst_PtfTokenizer::headerFields_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("schema");
    QTest::addColumn<QString>("app");

    QTest::newRow("plain") << QByteArray("!ptf-1 lexonedit_project schema=1\n{}") << "lexonedit_project" << 1 << "";
    QTest::newRow("leading zeros") << QByteArray("!ptf-001 T schema=1") << "T" << 1 << "";
    // Unknown keys such as x are passed over without an error.
    QTest::newRow("app and others") << QByteArray("!ptf-1 T schema=1 app=1.2.3 x=y") << "T" << 1 << "1.2.3";
    QTest::newRow("later schema wins") << QByteArray("!ptf-1 T schema=1 schema=3") << "T" << 3 << "";
    // The header knows no quoting: a quote is an ordinary byte of the type and of the app value.
    QTest::newRow("quote is a byte") << QByteArray("!ptf-1 \"T schema=2 app=\"a") << "\"T" << 2 << "\"a";
    // The carriage return before the line feed must not become part of the last value, or "4\r"
    // would fail as a number.
    QTest::newRow("blanks before") << QByteArray(" \t!ptf-1 T schema=4\r\n{}") << "T" << 4 << "";
}

void tst_PtfTokenizer::headerFields()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, type);
    QFETCH(int, schema);
    QFETCH(QString, app);
    PropertyTextSourceBuffer buffer(text);
    QByteArrayView typeView, appView;
    int format = 0, schemaValue = 0;
    QVERIFY(buffer.readHeader(typeView, format, schemaValue, appView));
    QCOMPARE(format, 1);
    QCOMPARE(bytes(typeView), type);
    QCOMPARE(schemaValue, schema);
    QCOMPARE(bytes(appView), app);
}

void tst_PtfTokenizer::headerColumnsCountFromAfterMark()
{
    PropertyTextSourceBuffer buffer("\xEF\xBB\xBF  !ptf-1 T");
    // The mark takes no column. Two blanks fill columns 1 and 2, "!ptf-1" 3 to 8, a blank 9 and T
    // 10, so the missing field is reported at column 11, the end of the text.
    QCOMPARE(fullErrorOf([&] { header(buffer); }),
             QStringLiteral("project file error: header is missing the schema field (at / 1:11)"));
}

void tst_PtfTokenizer::walkEntries()
{
    PropertyTextSourceBuffer buffer(Header + "{a=1 b c=5 d=\"x y\" e={} f=[]}\n");
    QVERIFY(header(buffer));
    QVERIFY(buffer.next());
    QCOMPARE(buffer.valueKind(), int(PropertyTextSource::Struct));
    QVERIFY(buffer.key().isEmpty());
    buffer.enter();

    QStringList seen;
    while (buffer.next()) {
        // Records key:kind:value for each entry. The expected list also pins the numbers of the
        // kinds: Scalar 0, Struct 1, List 2, NameOnly 3.
        seen << QStringLiteral("%1:%2:%3").arg(bytes(buffer.key())).arg(buffer.valueKind()).arg(bytes(buffer.value()));
        // Called for every kind, so skipping a scalar or a bare name must be harmless as well.
        buffer.skipValue();
    }
    QCOMPARE(seen, QStringList({"a:0:1", "b:3:", "c:0:5", "d:0:x y", "e:1:", "f:2:"}));
    buffer.leave();
    // After the root is left, trailing white space still counts as the end; anything else throws,
    // as contentAfterRoot shows.
    QVERIFY(!buffer.next());
}

// No blank may stand on either side of "=". Before it, the key ends early and becomes an entry
// without a value, and the stray "=" then fails as a name. After it, the value is missing.
void tst_PtfTokenizer::whitespaceAroundEquals()
{
    {
        Body body("{key =1}");
        QVERIFY(body.buffer.next());
        QCOMPARE(body.buffer.valueKind(), int(PropertyTextSource::NameOnly));
        QCOMPARE(errorOf([&] { body.buffer.next(); }), QStringLiteral("expected a name"));
    }
    Body body("{key= 1}");
    QCOMPARE(errorOf([&] { body.buffer.next(); }), QStringLiteral("expected a value"));
}

void tst_PtfTokenizer::quotedStrings()
{
    // Escapes are decoded from left to right, so a doubled backslash followed by n gives a
    // backslash and the letter n, not a line feed. The UTF-8 bytes of the accented letter and the
    // raw line feed in b pass through unchanged.
    Body body("{a=\"q\\\"b\\\\n\\n\\r\\t\xc3\xa9\" b=\"two\nlines\" c=x}");
    QVERIFY(body.buffer.next());
    QCOMPARE(bytes(body.buffer.value()), QString("q\"b\\n\n\r\t\u00e9"));
    QVERIFY(body.buffer.next());
    QCOMPARE(bytes(body.buffer.value()), QStringLiteral("two\nlines"));
    QVERIFY(body.buffer.next());
    // The line feed inside the quotes counts: c stands on line 3 (header, then two).
    QCOMPARE(fullErrorOf([&] { body.buffer.error("x"); }), QStringLiteral("project file error: x (at /c 3:11)"));
}

void tst_PtfTokenizer::quotedStringErrors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown escape") << QByteArray("{a=\"x\\u0041\"}") << "unknown escape sequence";
    QTest::newRow("unterminated") << QByteArray("{a=\"x}") << "unterminated quoted string";
    // The text ends right after the backslash, so the decoder must check for the end before it
    // looks at the escaped character.
    QTest::newRow("backslash at end") << QByteArray("{a=\"x\\") << "unterminated quoted string";
}

void tst_PtfTokenizer::quotedStringErrors()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    Body body(text);
    QCOMPARE(errorOf([&] { body.buffer.next(); }), message);
}

void tst_PtfTokenizer::callersBytesAreNotTouched()
{
    const QByteArray text = Header + "{a=\"x\\ty\"}";
    const QByteArray copy = text;
    PropertyTextSourceBuffer buffer(text);
    header(buffer);
    buffer.next();
    buffer.enter();
    buffer.next();
    // Four source bytes, x, backslash, t and y, decode to three.
    QCOMPARE(bytes(buffer.value()), QStringLiteral("x\ty"));
    QCOMPARE(text, copy);
}

void tst_PtfTokenizer::listKinds()
{
    PropertyTextSourceBuffer buffer(Header + "[1 [2] {x=3} \"\"]");
    header(buffer);
    QVERIFY(buffer.next());
    QCOMPARE(buffer.valueKind(), int(PropertyTextSource::List));
    buffer.enter();
    QVERIFY(buffer.next());
    QCOMPARE(buffer.valueKind(), int(PropertyTextSource::Scalar));
    QCOMPARE(bytes(buffer.value()), QStringLiteral("1"));
    QVERIFY(buffer.next());
    QCOMPARE(buffer.valueKind(), int(PropertyTextSource::List));
    buffer.enter();
    QVERIFY(buffer.next());
    QCOMPARE(bytes(buffer.value()), QStringLiteral("2"));
    QVERIFY(!buffer.next());
    buffer.leave();
    QVERIFY(buffer.next());
    QCOMPARE(buffer.valueKind(), int(PropertyTextSource::Struct));
    QVERIFY(buffer.key().isEmpty());
    buffer.skipValue();
    QVERIFY(buffer.next());
    QCOMPARE(buffer.valueKind(), int(PropertyTextSource::Scalar));
    // A quoted empty string is a real element: next() returns true and only the value is empty.
    QVERIFY(buffer.value().isEmpty());
    QVERIFY(!buffer.next());
    buffer.leave();
    QVERIFY(!buffer.next());
}

// The type name is a lone word at the start of a struct, asked for between next() and enter().
// Once asked for, it is not reported again as an entry. In whitespaceAroundEquals nobody asks, and
// the leading word comes back as a NameOnly entry.
void tst_PtfTokenizer::typeNames()
{
    Body body("{e={T} f={T a=1} g={a=1} h={ } i=x}");
    auto& b = body.buffer;
    QVERIFY(b.next());
    QCOMPARE(bytes(b.typeName()), QStringLiteral("T"));
    QCOMPARE(bytes(b.typeName()), QStringLiteral("T")); // asked twice, read once
    b.enter();
    QVERIFY(!b.next());
    b.leave();

    QVERIFY(b.next());
    QCOMPARE(bytes(b.typeName()), QStringLiteral("T"));
    b.enter();
    QVERIFY(b.next());
    QCOMPARE(bytes(b.key()), QStringLiteral("a"));
    b.leave();

    QVERIFY(b.next());
    // The first word is followed by "=", so it is a key. Looking for a type must leave it unread,
    // and the next() after enter() still finds a=1.
    QVERIFY(b.typeName().isEmpty());
    b.enter();
    QVERIFY(b.next());
    QCOMPARE(bytes(b.key()), QStringLiteral("a"));
    QCOMPARE(bytes(b.value()), QStringLiteral("1"));
    b.leave();

    QVERIFY(b.next());
    QVERIFY(b.typeName().isEmpty());
    b.skipValue();

    QVERIFY(b.next());
    QVERIFY(b.typeName().isEmpty()); // a scalar has none
    QVERIFY(!b.next());
}

void tst_PtfTokenizer::nestingLimit()
{
    const int levels = 63; // the root counts as one
    // Builds 63 times "{a=", chops the last "a=" so that the innermost struct is empty, and closes
    // all 63.
    PropertyTextSourceBuffer ok(Header + QByteArray(levels, 'x').replace('x', "{a=").chopped(2)
                                + QByteArray(levels, '}'));
    header(ok);
    QVERIFY(ok.next());
    for (int i = 0; i < levels - 1; ++i) {
        ok.enter();
        QVERIFY(ok.next());
    }
    ok.enter();
    QVERIFY(!ok.next());

    // One level more, 64 openings. The closing braces can be left out because the reader fails
    // before it would need them.
    PropertyTextSourceBuffer deep(Header + QByteArray(levels + 1, 'x').replace('x', "{a=") + "1");
    header(deep);
    QVERIFY(deep.next());
    for (int i = 0; i < levels - 1; ++i) {
        deep.enter();
        QVERIFY(deep.next());
    }
    deep.enter();
    QVERIFY(deep.next());
    // next() may still stop on the 64th struct; only entering it goes over the limit.
    QCOMPARE(errorOf([&] { deep.enter(); }), QStringLiteral("maximum nesting depth exceeded"));
}

void tst_PtfTokenizer::leaveSkipsWholeContainer()
{
    // The string inside a holds closing brackets, an escaped quote and an opening bracket. None of
    // them may count while leave() looks for the end of a.
    Body body("{a={b=[1 {c=\"]}\\\"[\"}] d={}} e=2}");
    auto& b = body.buffer;
    QVERIFY(b.next());
    b.enter();
    b.leave();
    QVERIFY(b.next());
    QCOMPARE(bytes(b.key()), QStringLiteral("e"));
    QCOMPARE(bytes(b.value()), QStringLiteral("2"));
    QVERIFY(!b.next());
}

void tst_PtfTokenizer::skipLexesBareValuesLikeReading()
{
    // The writer leaves strings bare that hold "{", "[" or a quote after their first
    // character; skipping must not take those for brackets or quotes.
    Body body("{a=x{y b={n=p[q m=r\"s o=t{{ l=[u{ v\"]} c=done}");
    auto& b = body.buffer;
    QVERIFY(b.next());
    QCOMPARE(bytes(b.value()), QStringLiteral("x{y"));
    QVERIFY(b.next());
    QCOMPARE(b.valueKind(), int(PropertyTextSource::Struct));
    // Counting brackets would fail here: b contains six opening ones, its own included, but two
    // closing ones. Only its own "{" and the "[" of l open containers; a bare value runs on to a
    // blank or a closing bracket.
    b.skipValue();
    QVERIFY(b.next());
    QCOMPARE(bytes(b.key()), QStringLiteral("c"));
    QCOMPARE(bytes(b.value()), QStringLiteral("done"));
    QVERIFY(!b.next());

    // The same container left half-read.
    Body again("{b={n=p[q m=r\"s o=t{{} c=done}");
    QVERIFY(again.buffer.next());
    again.buffer.enter();
    QVERIFY(again.buffer.next());
    QCOMPARE(bytes(again.buffer.value()), QStringLiteral("p[q"));
    // leave() has to lex the unread m and o by the same rules. In "t{{}" the value is "t{{" and
    // the brace closes b.
    again.buffer.leave();
    QVERIFY(again.buffer.next());
    QCOMPARE(bytes(again.buffer.value()), QStringLiteral("done"));
}

void tst_PtfTokenizer::truncatedContainers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QString>("message");
    QTest::newRow("skip struct") << QByteArray("{a={b=1") << true << "unbalanced or truncated braces";
    // The open string swallows both closing braces, so the quote is reported rather than the
    // braces.
    QTest::newRow("skip quoted") << QByteArray("{a={b=\"1}}") << true << "unterminated quoted string";
    QTest::newRow("read struct") << QByteArray("{a={b=1") << false << "unexpected end of file inside an object";
    QTest::newRow("read list") << QByteArray("{a=[1 2") << false << "unexpected end of file inside a list";
}

void tst_PtfTokenizer::truncatedContainers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, skip);
    QFETCH(QString, message);
    Body body(text);
    QVERIFY(body.buffer.next());
    // Skipping and reading meet the same missing end by different paths: a skip reports unbalanced
    // braces, while next() names the kind of container it was in.
    QCOMPARE(errorOf([&] {
                 if (skip) {
                     body.buffer.skipValue();
                 } else {
                     body.buffer.enter();
                     while (body.buffer.next())
                         ;
                 }
             }),
             message);
}

void tst_PtfTokenizer::contentAfterRoot()
{
    PropertyTextSourceBuffer buffer(Header + "{}\n{}");
    header(buffer);
    QVERIFY(buffer.next());
    buffer.enter();
    QVERIFY(!buffer.next());
    buffer.leave();
    // The second object is noticed by the next() that follows leave(), so a caller has to make
    // that last call to detect trailing content.
    QCOMPARE(errorOf([&] { buffer.next(); }), QStringLiteral("unexpected content after the root object"));
}

void tst_PtfTokenizer::errorLocation()
{
    const QByteArray text =
        Header + "{\n\ta=1\n\teditor_configuration={\n\t\tb=2\n\t\tc=[\n\t\t]\n\t\tname=\"ab\\q\"\n\t}\n}\n";
    PropertyTextSourceBuffer buffer(text);
    header(buffer);
    buffer.next();
    buffer.enter();
    buffer.next();
    buffer.next();
    buffer.enter();
    buffer.next();
    buffer.next();
    QCOMPARE(fullErrorOf([&] { buffer.next(); }),
             QStringLiteral("project file error: unknown escape sequence (at /editor_configuration/name 8:12)"));
}

void tst_PtfTokenizer::nulIsData()
{
    // The length is passed explicitly because building from a plain C string would stop at the
    // first NUL.
    Body body(QByteArray("{a=x\0y b=[\0] c=\"p\0q\"}", 22));
    auto& b = body.buffer;
    QVERIFY(b.next());
    QCOMPARE(b.value(), QByteArrayView("x\0y", 3));
    QVERIFY(b.next());
    b.enter();
    QVERIFY(b.next());
    QCOMPARE(b.value(), QByteArrayView("\0", 1));
    QVERIFY(!b.next());
    b.leave();
    QVERIFY(b.next());
    QCOMPARE(b.value(), QByteArrayView("p\0q", 3));
    QVERIFY(!b.next());
}

void tst_PtfTokenizer::crlfLineEnds()
{
    PropertyTextSourceBuffer buffer("!ptf-1 T schema=1\r\n{\r\n\ta=1\r\n\tb\r\n}\r\n");
    QVERIFY(header(buffer));
    QVERIFY(buffer.next());
    buffer.enter();
    QVERIFY(buffer.next());
    // A carriage return ends a bare value just as a blank does, so the value is "1" without it.
    QCOMPARE(bytes(buffer.value()), QStringLiteral("1"));
    QVERIFY(buffer.next());
    QCOMPARE(buffer.valueKind(), int(PropertyTextSource::NameOnly));
    QVERIFY(!buffer.next());
    buffer.leave();
    QVERIFY(!buffer.next());
}

void tst_PtfTokenizer::enteringAScalarIsRefused()
{
    Body body("{a=1 b=2}");
    QVERIFY(body.buffer.next());
    QCOMPARE(errorOf([&] { body.buffer.enter(); }), QStringLiteral("expected a struct or a list"));
}

void tst_PtfTokenizer::detectFormat_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("format");
    const int xml = int(DetectedFormat::Xml), ptf = int(DetectedFormat::Ptf), unknown = int(DetectedFormat::Unknown);
    QTest::newRow("xml declaration") << QByteArray("<?xml version=\"1.0\"?>") << xml;
    QTest::newRow("mark and blanks") << QByteArray("\xEF\xBB\xBF\n\t<a/>") << xml;
    // Five bytes of signature are not needed: "!ptf" is enough, so "!ptfx" also counts as Ptf and
    // the header read can then give its precise message.
    QTest::newRow("ptf") << QByteArray("!ptf-1") << ptf;
    QTest::newRow("line feed first") << QByteArray("\n!ptf") << ptf;
    QTest::newRow("vertical tab and form feed") << QByteArray("\v\f !ptf-1") << ptf;
    QTest::newRow("ptfx") << QByteArray("!ptfx") << ptf;
    QTest::newRow("pt") << QByteArray("!pt") << unknown;
    QTest::newRow("brace") << QByteArray("{") << unknown;
    QTest::newRow("empty") << QByteArray() << unknown;
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << unknown;
    QTest::newRow("blanks only") << QByteArray(" \r\n") << unknown;
    // Neither this byte nor the control byte below is white space. A test like c <= ' ' would skip
    // both where char is signed, and wrongly find the "<".
    QTest::newRow("high byte") << QByteArray("\xC3\xA9<a/>") << unknown;
    QTest::newRow("control byte") << QByteArray("\x01<a/>") << unknown;
}

void tst_PtfTokenizer::detectFormat()
{
    QFETCH(QByteArray, text);
    QFETCH(int, format);
    QCOMPARE(int(detectFileFormat(text)), format);
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(tst_PtfTokenizer)
#include "tst_ptftokenizer.moc"
