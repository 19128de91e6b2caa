/*
 * Checks the exact text that GLogStream writes for plain items, Qt value types and variants, and
 * how GLogServer::messageHandler turns Qt messages into records. The data functions hold whole log
 * statements as function objects. render() runs one of them on a fresh stream while stderr is
 * captured and hands back the message to compare. The level mask and the facility masks are shared
 * by the whole process, so init() and cleanup() open them again around the tests. main() has a
 * second role: started with a certain environment variable, the same program becomes the child
 * that dies in qFatal().
 */
#include "core/glogserver.h"
#include "core/glogstream.h"
#include "core/glogstreamgui.h"

#include "logcapture.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QLine>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTest>
#include <QTime>
#include <QUrl>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

// Every allocation of the process is counted, to show that a disabled statement makes none.
namespace {
// Atomic because any thread may allocate. It is initialised at compile time, so allocations made
// by static constructors can already use it.
std::atomic<long> allocationCount{0};
}

// Replaces the global operator for the whole program. The standard library's array and nothrow
// forms end up here too unless they are replaced themselves.
void* operator new(std::size_t size)
{
    // Counted before the attempt, so a failing allocation counts as well.
    ++allocationCount;
    // malloc(0) may return null, which would look like a lack of memory, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    // This form of new must not return null: callers use the result without a test.
    throw std::bad_alloc();
}
// Has to be replaced together with new, because the memory comes from malloc and must go back
// through free. A null pointer is fine for both delete and free.
void operator delete(void* p) noexcept
{
    std::free(p);
}
// Compilers may call this sized form instead of the one above, so both must release memory the
// same way.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using Statement = std::function<void(GLogStream)>;
// Lets a Statement be a column of a test table and be read back with QFETCH. The macro has to
// stand at global scope.
Q_DECLARE_METATYPE(Statement)

namespace {

// The message of the one record a statement writes.
QByteArray render(const Statement& statement)
{
    // Must start before the stream exists, so that the record lands in the capture.
    StderrCapture capture;
    // The stream is a temporary passed by value. Its last copy is gone at the end of this line,
    // and that is what writes the record before take() reads it.
    statement(GLogStream("T", WARN));
    const QByteArray out = capture.take();
    // No record, or more than one, gives a text that no row expects, so the comparison fails and
    // prints what was really written.
    if (out.count('\n') != 1)
        return "unexpected output: " + out;
    // Trailing blanks are kept, and the expected texts of the tables count on them.
    return logMessage(out);
}

QByteArray renderVariant(const QVariant& v)
{
    // The variant is captured by value, so the statement does not depend on the caller's object.
    return render([v](GLogStream s) { s << v; });
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. init() and cleanup() run around each such run.
class tst_LogStream : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void plainItems_data();
    void plainItems();
    void values_data();
    void values();
    void variants_data();
    void variants();
    void variantHashAndOtherTypes();
    void formatVariantForLogMatchesTheStream();
    void copiesShareOneRecord();
    void disabledStatementAllocatesNothing();
    void disabledByFacilityMakesNoRecord();

    void qtMessages_data();
    void qtMessages();
    void qtMessageFiledUnderCategoryMask();
    void qtMessageSuppressed();
    void qtMessageKeepsNul();
    void qtMessageOfUnknownTypeIgnored();
    void realQtWarningIsRouted();
    void qtFatalEndsTheProcess();

private:
    QByteArray handle(QtMsgType type, const char* file, const char* category, const QString& text);
};

// The mask is static and outlives the tests, so a test may rely on an open mask whatever ran
// before it.
void tst_LogStream::init()
{
    GLogServer::levelMask = GLogServer::AllLevels;
}

// Runs after a failed test too, which may have returned before undoing its changes. The two
// facilities are the ones narrowed in this class; a test that narrows another one has to add it
// here.
void tst_LogStream::cleanup()
{
    GLogServer::levelMask = GLogServer::AllLevels;
    GLogServer::instance()->setFacilityLevel("T", GLogServer::AllLevels);
    GLogServer::instance()->setFacilityLevel("lx.category", GLogServer::AllLevels);
}

// In the normal spacing mode each item is followed by one blank, the last one included, so most
// expected texts end in a blank.
void tst_LogStream::plainItems_data()
{
    QTest::addColumn<Statement>("statement");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("C string and int") << Statement([](GLogStream s) { s << "text" << 42; }) << QByteArray("text 42 ");
    // The bytes of a C string are taken as UTF-8: the pair c3 a4 comes out as the same pair.
    QTest::newRow("utf-8 C string") << Statement([](GLogStream s) { s << "\xc3\xa4"; }) << QByteArray("\xc3\xa4 ");
    // Quotes are put around the string, but the quote, tab and backslash inside stay as they are.
    // QDebug would escape them by default.
    QTest::newRow("QString quoted, unescaped")
        << Statement([](GLogStream s) { s << QStringLiteral("say \"hi\"\t\\"); }) << QByteArray("\"say \"hi\"\t\\\" ");
    QTest::newRow("QByteArray quoted") << Statement([](GLogStream s) { s << QByteArray("b\xc3\xa4"); })
                                       << QByteArray("\"b\xc3\xa4\" ");
    // A QChar is converted: U+00E4 becomes the two UTF-8 bytes c3 a4. Characters get no quotes,
    // unlike strings.
    QTest::newRow("characters") << Statement([](GLogStream s) { s << 'c' << QChar(0xe4); })
                                << QByteArray("c \xc3\xa4 ");
    // Covers signed and unsigned types of different widths. The last number is 2^64 - 1, which
    // would show up as -1 if it went through a signed type.
    QTest::newRow("integers") << Statement([](GLogStream s) {
        s << short(-3) << 4u << -5L << 6UL << -7LL << 18446744073709551615ULL;
    }) << QByteArray("-3 4 -5 6 -7 18446744073709551615 ");
    // Reals have six significant digits and no trailing zeros: 3.14159265 gives 3.14159, and 100.0
    // gives 100.
    QTest::newRow("reals") << Statement([](GLogStream s) { s << 3.14159265 << 1e20 << 0.5f << 100.0; })
                           << QByteArray("3.14159 1e+20 0.5 100 ");
    // The mode holds for the rest of the statement, so there is no blank at the end either.
    QTest::newRow("nospace") << Statement([](GLogStream s) { s.nospace() << "a" << 1 << "b"; }) << QByteArray("a1b");
    // space() writes a blank itself besides switching the mode. That is the one between a and b,
    // as "a" was written without any.
    QTest::newRow("space") << Statement([](GLogStream s) {
        s.nospace() << "a";
        s.space() << "b";
    }) << QByteArray("a b ");
    // A stream that gets no items still writes a record, with an empty message; render() would
    // otherwise report unexpected output.
    QTest::newRow("no items") << Statement([](GLogStream) {}) << QByteArray("");
    // Text that looks like a QString::arg() placeholder must come through untouched.
    QTest::newRow("percent") << Statement([](GLogStream s) { s << "%1" << QStringLiteral("%2"); })
                             << QByteArray("%1 \"%2\" ");
}

void tst_LogStream::plainItems()
{
    QFETCH(Statement, statement);
    QFETCH(QByteArray, message);
    QCOMPARE(render(statement), message);
}

void tst_LogStream::values_data()
{
    QTest::addColumn<Statement>("statement");
    QTest::addColumn<QByteArray>("message");

    // Taking a Statement as parameter lets the rows below pass bare lambdas, which convert on the
    // call.
    const auto row = [](const char* name, Statement s, const char* message) {
        QTest::newRow(name) << s << QByteArray(message);
    };
    row(
        "QSize", [](GLogStream s) { s << QSize(10, 20); }, "QSize(10, 20) ");
    row(
        "QSizeF", [](GLogStream s) { s << QSizeF(1.5, 2); }, "QSizeF(1.5, 2) ");
    row(
        "QPoint", [](GLogStream s) { s << QPoint(1, -2); }, "QPoint(1, -2) ");
    row(
        "QPointF", [](GLogStream s) { s << QPointF(0.25, 1e7); }, "QPointF(0.25, 1e+07) ");
    // The integer rectangle includes both corners, so x from 1 to 3 is a width of 3 and y from 2
    // to 5 a height of 4. Position and size are printed, not the corners.
    row(
        "QRect", [](GLogStream s) { s << QRect(QPoint(1, 2), QPoint(3, 5)); }, "QRect(1, 2, 3, 4) ");
    row(
        "QRectF", [](GLogStream s) { s << QRectF(0.5, 1, 2, 3); }, "QRectF(0.5, 1, 2, 3) ");
    // A nested value switches spacing on again, so what follows it gets a space.
    row(
        "QLine", [](GLogStream s) { s << QLine(1, 2, 3, 4); }, "QLine(QPoint(1, 2)  -  QPoint(3, 4) )  ");
    // The first point leaves a blank behind it, then " - " comes with its own blanks and one more
    // for being an item. That makes two blanks on either side of the dash.
    row(
        "QLineF", [](GLogStream s) { s << QLineF(0.5, 0, 1, 1); }, "QLineF(QPointF(0.5, 0)  -  QPointF(1, 1) )  ");
    row(
        "QDate", [](GLogStream s) { s << QDate(2024, 1, 2); }, "QDate(\"2024-01-02\") ");
    // The 600 milliseconds are not printed.
    row(
        "QTime", [](GLogStream s) { s << QTime(3, 4, 5, 600); }, "QTime(\"03:04:05\") ");
    // Date and time are separated by a blank, not by the T of the ISO form.
    row(
        "QDateTime", [](GLogStream s) { s << QDateTime(QDate(2024, 1, 2), QTime(13, 4, 5)); },
        "QDateTime(\"2024-01-02 13:04:05\") ");
    // An invalid date keeps its frame and shows empty quotes.
    row(
        "invalid QDate", [](GLogStream s) { s << QDate(); }, "QDate(\"\") ");
    row(
        "QUrl", [](GLogStream s) { s << QUrl(QStringLiteral("https://example.org/p?q=1#f")); },
        "QUrl(\"https://example.org/p?q=1#f\") ");
    row(
        "QEvent", [](GLogStream s) { s << QEvent(QEvent::Resize); }, "QEvent(\"Resize\") ");
    row(
        "QEvent last named", [](GLogStream s) { s << QEvent(QEvent::ApplicationStateChange); },
        "QEvent(\"ApplicationStateChange\") ");
    // Quit is a real Qt event type, yet it is printed as UNKNOWN: only types known to the name
    // lookup get a name.
    row(
        "QEvent not in the list", [](GLogStream s) { s << QEvent(QEvent::Quit); }, "QEvent(\"UNKNOWN\") ");
    row(
        "user QEvent", [](GLogStream s) { s << QEvent(QEvent::Type(QEvent::User + 1)); }, "QEvent(\"UNKNOWN\") ");
    row(
        "value between items", [](GLogStream s) { s << "at" << QPoint(1, 2) << "now"; }, "at QPoint(1, 2) now ");
    // The "a" is glued to the size, but the size switches spacing on again, so "b" is set off by
    // blanks in spite of nospace().
    row(
        "value after nospace", [](GLogStream s) { s.nospace() << "a" << QSize(1, 1) << "b"; }, "aQSize(1, 1) b ");
    row(
        "QVector2D", [](GLogStream s) { s << QVector2D(1, 2.5f); }, "QVector2D(1, 2.5) ");
    row(
        "QVector3D", [](GLogStream s) { s << QVector3D(1, 2, -3); }, "QVector3D(1, 2, -3) ");
    // Polygon coordinates have eight significant digits instead of six, so 1.0 / 3 gives
    // 0.33333333. With an exponent of 9, 3e9 does not fit eight digits and takes the exponent
    // form.
    row(
        "QPolygonF",
        [](GLogStream s) {
            s << QPolygonF({QPointF(1.0 / 3, 1), QPointF(2, 3e9)});
        },
        "[ (0.33333333,1) (2,3e+09) ] ");
    row(
        "QPolygon",
        [](GLogStream s) {
            s << QPolygon({QPoint(1, 2), QPoint(-3, 4)});
        },
        "[ (1,2) (-3,4) ] ");
    // The opening "[ " and the closing " ]" are both written without any points, hence two blanks
    // between the brackets.
    row(
        "empty polygon", [](GLogStream s) { s << QPolygon(); }, "[  ] ");
}

void tst_LogStream::values()
{
    QFETCH(Statement, statement);
    QFETCH(QByteArray, message);
    QCOMPARE(render(statement), message);
}

// The common form is QVariant(type, value) and a blank. Values that are streamed as nested items
// switch spacing on, which explains the extra blanks before the closing brackets. Those blanks are
// part of the expected format.
void tst_LogStream::variants_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("message");

    // A variant without a type has an empty type name, so the text starts with the comma.
    QTest::newRow("no type") << QVariant() << QByteArray("QVariant(, unknown) ");
    QTest::newRow("bool") << QVariant(true) << QByteArray("QVariant(bool, true) ");
    QTest::newRow("int") << QVariant(-5) << QByteArray("QVariant(int, -5) ");
    QTest::newRow("uint") << QVariant(5u) << QByteArray("QVariant(uint, 5) ");
    // Nine thousand million does not fit in 32 bits, so this row and the next would reveal a
    // narrowing to int.
    QTest::newRow("qlonglong") << QVariant(qlonglong(-9000000000LL)) << QByteArray("QVariant(qlonglong, -9000000000) ");
    QTest::newRow("qulonglong") << QVariant(qulonglong(9000000000ULL))
                                << QByteArray("QVariant(qulonglong, 9000000000) ");
    QTest::newRow("double") << QVariant(2.5) << QByteArray("QVariant(double, 2.5) ");
    // fromValue() keeps the type char. The value is in single quotes here, while a char streamed
    // directly has none.
    QTest::newRow("char") << QVariant::fromValue('z') << QByteArray("QVariant(char, 'z') ");
    QTest::newRow("QString") << QVariant(QStringLiteral("s\"")) << QByteArray("QVariant(QString, \"s\"\") ");
    QTest::newRow("QByteArray") << QVariant(QByteArray("b")) << QByteArray("QVariant(QByteArray, \"b\") ");
    // The strings of a string list are written without a QVariant frame around each, so no extra
    // blanks arise.
    QTest::newRow("QStringList") << QVariant(QStringList{"a", "b"})
                                 << QByteArray("QVariant(QStringList, QList(\"a\", \"b\")) ");
    QTest::newRow("empty QStringList") << QVariant(QStringList()) << QByteArray("QVariant(QStringList, QList()) ");
    // Unlike the empty string list above, this one is followed by two blanks before the outer
    // bracket.
    QTest::newRow("empty QVariantList") << QVariant(QVariantList()) << QByteArray("QVariant(QVariantList, QList()  ) ");
    // The first element ends with its own blank, then ", " follows with another one, giving " ,  "
    // between the elements. The bracket that closes the list is followed by three blanks, one more
    // than for an empty list.
    QTest::newRow("QVariantList") << QVariant(QVariantList{1, QStringLiteral("x")})
                                  << QByteArray("QVariant(QVariantList, QList(QVariant(int, 1) ,  "
                                                "QVariant(QString, \"x\") )   ) ");
    // Entries come in key order, so "a" is first although "k" was inserted first. The entry for
    // "a" is compact, but its nested value turns spacing on, so the pieces around "k" are spread
    // out.
    QTest::newRow("QVariantMap") << QVariant(QVariantMap{{"k", 1}, {"a", true}})
                                 << QByteArray("QVariant(QVariantMap, QMap((\"a\", QVariant(bool, true) ) "
                                               "( \"k\" ,  QVariant(int, 1) ) )   ) ");
    QTest::newRow("QSize") << QVariant(QSize(1, 2)) << QByteArray("QVariant(QSize, QSize(1, 2)  ) ");
    QTest::newRow("QDate") << QVariant(QDate(2020, 2, 29)) << QByteArray("QVariant(QDate, QDate(\"2020-02-29\")  ) ");
    QTest::newRow("QUrl") << QVariant(QUrl(QStringLiteral("file:///a")))
                          << QByteArray("QVariant(QUrl, QUrl(\"file:///a\")  ) ");
    QTest::newRow("QLine") << QVariant(QLine(0, 0, 1, 1))
                           << QByteArray("QVariant(QLine, QLine(QPoint(0, 0)  -  QPoint(1, 1) )   ) ");
    // QChar, float and short are printed through their string form, in quotes: the float 1.5 gives
    // "1.5", while the double above gives a bare 2.5.
    QTest::newRow("QChar as string") << QVariant(QChar('q')) << QByteArray("QVariant(QChar, \"q\") ");
    QTest::newRow("float as string") << QVariant(1.5f) << QByteArray("QVariant(float, \"1.5\") ");
    QTest::newRow("short as string") << QVariant::fromValue(short(-2)) << QByteArray("QVariant(short, \"-2\") ");
    // A type that cannot be converted to a string still shows its type name, with empty quotes as
    // the value.
    QTest::newRow("no string form") << QVariant::fromValue(QRegularExpression(QStringLiteral("a+")))
                                    << QByteArray("QVariant(QRegularExpression, \"\") ");
}

void tst_LogStream::variants()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, message);
    QCOMPARE(renderVariant(value), message);
}

void tst_LogStream::variantHashAndOtherTypes()
{
    // One entry only: a hash has no fixed order.
    QCOMPARE(renderVariant(QVariantHash{{"k", 1}}),
             QByteArray("QVariant(QVariantHash, QHash(\"k\"=QVariant(int, 1) )   ) "));
    // Qt seeds its hashes per process, so the order of two entries may change from one run to the
    // next. Both orders are accepted.
    const QByteArray two = renderVariant(QVariantHash{{"a", 1}, {"b", 2}});
    // The entry after a nested value gets spaces around its pieces.
    QVERIFY2(two == "QVariant(QVariantHash, QHash(\"a\"=QVariant(int, 1) , \"b\" = QVariant(int, 2) )   ) "
                 || two == "QVariant(QVariantHash, QHash(\"b\"=QVariant(int, 2) , \"a\" = QVariant(int, 1) )   ) ",
             two.constData());
}

void tst_LogStream::formatVariantForLogMatchesTheStream()
{
    // Mixes a value that switches spacing on with a plain string, so a difference in the blanks
    // would show.
    const QVariant v(QVariantList{QSize(1, 2), QStringLiteral("s")});
    QCOMPARE(formatVariantForLog(v).toUtf8(), renderVariant(v));
    // Works without a server decision: the text is made even when the level is off.
    GLogServer::levelMask = 0;
    // Compared with a fixed text, because with this mask renderVariant() would get no record at
    // all. cleanup() opens the mask again.
    QCOMPARE(formatVariantForLog(QVariant(3)), QStringLiteral("QVariant(int, 3) "));
}

// A record is written when the last stream that shares it is destroyed or assigned another one.
// Copies add to the same text in the order of the calls.
void tst_LogStream::copiesShareOneRecord()
{
    StderrCapture capture;
    {
        GLogStream a("T", WARN);
        a << "x";
        // From here on the end of a or b alone does not write the record.
        GLogStream b = a;
        b << "y";
        GLogStream c("T", CRIT);
        c << "other";
        c = a; // ends the other record, shares this one
        c << "z";
    }
    // Two records with a newline each split into three parts, the last of them empty.
    const QList<QByteArray> lines = capture.take().split('\n');
    QCOMPARE(lines.size(), 3);
    // The CRIT record comes first although its stream was made last: it ended at the assignment,
    // while the shared one lived until the end of the block.
    QVERIFY(lines.at(0).startsWith("CRIT"));
    QCOMPARE(logMessage(lines.at(0)), QByteArray("other "));
    QCOMPARE(logMessage(lines.at(1)), QByteArray("x y z "));
}

void tst_LogStream::disabledStatementAllocatesNothing()
{
    GLogServer::instance(); // made before counting
    // Leaves out the levels of the three statements below, DEBG and INFO.
    GLogServer::levelMask = WARN | CRIT;
    const long before = allocationCount.load();
    {
        GLogStream s("T", DEBG);
        // The arguments are built even though the stream is null, so they must not allocate
        // either. A variant holding an int keeps it inside itself.
        s << "text" << 42 << 2.5 << QSize(1, 2) << QPoint(3, 4) << QDate(2024, 1, 2) << QVariant(7)
          << QLine(1, 2, 3, 4);
        // Lies between the two readings of the counter, so a passing check must not call operator
        // new either.
        QVERIFY(s.isNull());
        gDebug() << "macro" << 1;
        gInfo() << QSizeF(1, 2);
    }
    // Read after the block, so the destructors of the streams are covered too.
    QCOMPARE(allocationCount.load(), before);
}

void tst_LogStream::disabledByFacilityMakesNoRecord()
{
    // The class-wide mask is still open here, so it is the facility's own mask that turns WARN
    // away.
    GLogServer::instance()->setFacilityLevel("T", CRIT);
    StderrCapture capture;
    {
        GLogStream s("T", WARN);
        QVERIFY(s.isNull());
        s << "never";
        // CRIT is let through. This stream writes an empty record, which is the single newline
        // counted below.
        GLogStream t("T", CRIT);
        QVERIFY(!t.isNull());
    }
    const QByteArray out = capture.take();
    QVERIFY(!out.contains("never"));
    QCOMPARE(out.count('\n'), 1);
}

// Calls the handler directly, without installing it, and returns what it wrote. An empty result
// means that the message was dropped.
QByteArray tst_LogStream::handle(QtMsgType type, const char* file, const char* category, const QString& text)
{
    // The context keeps the bare pointers, so file and category must stay alive until the handler
    // has returned. Either may be passed as the caller has it, and a null file is allowed.
    QMessageLogContext context(file, 12, "void f()", category);
    StderrCapture capture;
    GLogServer::messageHandler(type, context, text);
    return capture.take();
}

// The facility of a Qt message is its file name, or its category when the file name is null or
// empty. The level column is the mask bit that the second half of the test switches off.
void tst_LogStream::qtMessages_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("facility");
    QTest::addColumn<int>("level");

    QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("/src/a.cpp") << QByteArray("default") << QByteArray("DEBG")
                           << QByteArray("/src/a.cpp") << int(DEBG);
    QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("/src/a.cpp") << QByteArray("default")
                             << QByteArray("WARN") << QByteArray("/src/a.cpp") << int(WARN);
    QTest::newRow("critical without file") << int(QtCriticalMsg) << QByteArray() << QByteArray("qt.core")
                                           << QByteArray("CRIT") << QByteArray("qt.core") << int(CRIT);
    QTest::newRow("empty file name") << int(QtWarningMsg) << QByteArray("") << QByteArray("qt.core")
                                     << QByteArray("WARN") << QByteArray("qt.core") << int(WARN);
    QTest::newRow("info") << int(QtInfoMsg) << QByteArray() << QByteArray("lx.category") << QByteArray("INFO")
                          << QByteArray("lx.category") << int(INFO);
}

void tst_LogStream::qtMessages()
{
    QFETCH(int, type);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, category);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, facility);

    // A null byte array becomes a null pointer, while the row with the empty name passes a pointer
    // to "". Both cases reach the handler this way.
    const QByteArray out = handle(QtMsgType(type), file.isNull() ? nullptr : file.constData(), category.constData(),
                                  QStringLiteral("said \"so\""));
    // A record begins with the level tag; the facility stands after a later separator and is
    // followed by a blank.
    QVERIFY2(out.startsWith(QByteArray(tag + " | ")), out.constData());
    QVERIFY2(out.contains(QByteArray(" | " + facility + ' ')), out.constData());
    // Unquoted, and the spacing leaves one blank at the end.
    QCOMPARE(logMessage(out), QByteArray("said \"so\" "));

    // Not written when the level is out of the class-wide mask.
    QFETCH(int, level);
    // Clears just the bit of this row's level, so the message can be lost for no other reason.
    GLogServer::levelMask = GLogServer::AllLevels & ~level;
    QCOMPARE(
        handle(QtMsgType(type), file.isNull() ? nullptr : file.constData(), category.constData(), QStringLiteral("x")),
        QByteArray());
}

void tst_LogStream::qtMessageFiledUnderCategoryMask()
{
    // Narrows the category to CRIT: the warning is dropped and the critical message still gets
    // through.
    GLogServer::instance()->setFacilityLevel("lx.category", CRIT);
    QCOMPARE(handle(QtWarningMsg, nullptr, "lx.category", QStringLiteral("w")), QByteArray());
    QVERIFY(!handle(QtCriticalMsg, nullptr, "lx.category", QStringLiteral("c")).isEmpty());
    // With a file name the file is the facility, and the category mask does not apply.
    QVERIFY(!handle(QtWarningMsg, "/src/b.cpp", "lx.category", QStringLiteral("w")).isEmpty());
}

void tst_LogStream::qtMessageSuppressed()
{
    // cleanup() does not take this text back, so other tests must not expect a message with the
    // same text to be written.
    GLogServer::instance()->suppressMessage(QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile"));
    QCOMPARE(handle(QtWarningMsg, nullptr, "qt.gui.imageio",
                    QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile")),
             QByteArray());
}

void tst_LogStream::qtMessageKeepsNul()
{
    const QByteArray out =
        handle(QtWarningMsg, nullptr, "qt.core", QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    // The length is given because the literal would otherwise end at the NUL. The four bytes are
    // a, NUL, b and the blank.
    QCOMPARE(logMessage(out), QByteArray("a\0b ", 4));
    // The newline comes after the NUL, so the record was not cut short there.
    QVERIFY(out.endsWith('\n'));
}

void tst_LogStream::qtMessageOfUnknownTypeIgnored()
{
    // 77 is no message type of Qt. Such a message is dropped and not filed under some default
    // level.
    QCOMPARE(handle(QtMsgType(77), nullptr, "qt.core", QStringLiteral("x")), QByteArray());
}

void tst_LogStream::realQtWarningIsRouted()
{
    StderrCapture capture;
    // Takes the route through Qt itself, unlike handle(), which calls the handler directly.
    const QtMessageHandler previous = qInstallMessageHandler(GLogServer::messageHandler);
    qWarning("routed %d", 7);
    // Put back before the checks, since a failing check returns at once and would leave the
    // handler installed for the following tests.
    qInstallMessageHandler(previous);
    const QByteArray out = capture.take();
    QVERIFY2(out.startsWith("WARN | "), out.constData());
    QCOMPARE(logMessage(out), QByteArray("routed 7 "));
}

// qFatal() aborts the process, so it has to run in a child. The child is this same program, which
// main() sends down another path because of the environment variable.
void tst_LogStream::qtFatalEndsTheProcess()
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LX_LOG_CHILD"), QStringLiteral("qtfatal"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(p.waitForFinished(60000));
    // An abort counts as a crash. Had qFatal() returned, the child would have ended normally with
    // code 0.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.startsWith("FATAL | "), err.constData());
    QCOMPARE(logMessage(err), QByteArray("broken installation "));
    // main() prints this word right after qFatal(), so it must not appear.
    QVERIFY2(!err.contains("survived"), err.constData());
}

// Written out instead of using a QTEST macro, because the child must branch off before Qt Test
// starts and installs a message handler of its own.
int main(int argc, char** argv)
{
    if (qgetenv("LX_LOG_CHILD") == "qtfatal") {
        // Even with every level masked out, a fatal message is written before the end.
        GLogServer::levelMask = 0;
        qInstallMessageHandler(GLogServer::messageHandler);
        qFatal("broken installation");
        // Reached only if qFatal() returns; the parent test looks for this word.
        std::fputs("survived\n", stderr);
        return 0;
    }
    // The test that starts the child needs the application object for the path of the program.
    QCoreApplication app(argc, argv);
    tst_LogStream test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logstream.moc"
