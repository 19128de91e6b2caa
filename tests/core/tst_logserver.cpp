/*
 * Tests which log records GLogServer lets through, how it lays them out and where they end up.
 * Most tests call the one server instance directly or capture standard error, so init() and
 * cleanup() put its tables and the static level mask back between them. The log file, the abort on
 * FATAL and logging during shutdown need a process of their own: runChild() starts this program
 * again with a scenario name in the environment, main() hands that name to runScenario(), and the
 * test examines the child's output and exit state.
 */
#include "core/glogserver.h"
#include "core/glogstream.h"

#include "logcapture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

class tst_LogServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void facilityName_data();
    void facilityName();
    void facilityNameOfThisCompiler();
    void isEnabled_data();
    void isEnabled();
    void fatalIsAlwaysEnabled();
    void facilityLevelIsTheOwnEntryOnly();
    void knownFacilities();
    void facilityColumn_data();
    void facilityColumn();
    void header();
    void continuationLines();
    void percentIsLiteral();
    void unknownLevelHasNoTag();
    void suppressedTexts();
    void nulCharacterKeepsTheLine();

    void logFileGetsEveryRecordUnbuffered();
    void fatalWritesBothThenAborts();
    void nothingAfterExit();

private:
    // The process is returned without a parent, so the caller owns it; the tests put it in a
    // unique_ptr. A null logFile runs the child with no log file set.
    static QProcess* runChild(const QByteArray& scenario, const QString& logFile = QString());
    GLogServer* server() { return GLogServer::instance(); }
    // Returns the finished text of a record, so layout can be checked without capturing standard
    // error.
    QString record(const char* source, int level, const QString& message)
    {
        return server()->formatRecord(source, level, message);
    }
};

// QtTest calls this before each test function and, in data-driven ones, before each row. Without
// it a mask such as "A=0" from one row would still block "A" in the next.
void tst_LogServer::init()
{
    GLogServer* s = server();
    // Held across all four resets, so that no other user of the mutex finds the tables half
    // cleared.
    QMutexLocker lock(&s->m_mutex);
    s->m_facilityLevels.clear();
    s->m_knownFacilities.clear();
    s->m_suppressed.clear();
    s->m_facilityWidth = 32;
}

void tst_LogServer::cleanup()
{
    // The mask is static and init() does not touch it. Left at 0 by fatalIsAlwaysEnabled(), it
    // would silence the tests that follow.
    GLogServer::levelMask = GLogServer::AllLevels;
}

void tst_LogServer::facilityName_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain name") << QByteArray("ChangeManager") << "ChangeManager";
    // Without a parenthesis the source is taken as a plain name and kept whole, spaces included.
    QTest::newRow("no paren keeps spaces") << QByteArray("a b::c d") << "a b::c d";
    QTest::newRow("dotted category") << QByteArray("qt.qml.compiler") << "qt.qml.compiler";
    QTest::newRow("path") << QByteArray("/src/core/x.cpp") << "/src/core/x.cpp";
    QTest::newRow("method") << QByteArray("void ChangeManager::notifyChanged(Observable*)")
                            << "ChangeManager::notifyChanged";
    // The return type, qualifiers and arguments go, and of ns::Outer::Inner::name the last two
    // parts stay.
    QTest::newRow("qualifiers and namespaces")
        << QByteArray("static virtual const QString& ns::Outer::Inner::name(int, const char*) const") << "Inner::name";
    QTest::newRow("free function") << QByteArray("int main(int, char**)") << "main";
    QTest::newRow("no return type") << QByteArray("Foo::Foo(int)") << "Foo::Foo";
    // A lambda is filed under the function around it, so both share one facility.
    QTest::newRow("anonymous namespace lambda")
        << QByteArray("{anonymous}::formatSlot()::<lambda(int)>") << "{anonymous}::formatSlot";
    // The empty part before "::" counts as a part, which keeps the leading colons.
    QTest::newRow("empty parts kept") << QByteArray("::f()") << "::f";
    QTest::newRow("empty") << QByteArray("") << "";
}

void tst_LogServer::facilityNameOfThisCompiler()
{
    // What the logging macros hand over, as this compiler spells it.
    QCOMPARE(GLogServer::facilityName(Q_FUNC_INFO), QStringLiteral("tst_LogServer::facilityNameOfThisCompiler"));
    // Inside a lambda Q_FUNC_INFO describes the lambda's own call operator, whose spelling depends
    // on the compiler. It must still reduce to the enclosing method.
    const auto inLambda = [] { return GLogServer::facilityName(Q_FUNC_INFO); };
    QCOMPARE(inLambda(), QStringLiteral("tst_LogServer::facilityNameOfThisCompiler"));
}

void tst_LogServer::facilityName()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, name);
    QCOMPARE(GLogServer::facilityName(source.constData()), name);
}

void tst_LogServer::isEnabled_data()
{
    QTest::addColumn<QStringList>("masks"); // "name=mask"
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("empty table") << QStringList() << QByteArray("A::b") << int(DEBG) << true;
    // A mask is a set of level bits: 2 lets WARN through and, in the next row, blocks DEBG.
    QTest::newRow("own mask set") << QStringList{"A=2"} << QByteArray("A") << int(WARN) << true;
    QTest::newRow("own mask unset") << QStringList{"A=2"} << QByteArray("A") << int(DEBG) << false;
    // The signature reduces to A::b, which has no entry, so the mask of A decides.
    QTest::newRow("class governs method") << QStringList{"A=0"} << QByteArray("void A::b(int)") << int(CRIT) << false;
    // Parents are tried one step at a time: A/B/C, then A/B, then A, whose mask 0 blocks the
    // record.
    QTest::newRow("walk over slash") << QStringList{"A=0"} << QByteArray("A/B/C") << int(INFO) << false;
    QTest::newRow("walk over both") << QStringList{"A=0"} << QByteArray("A/B::C") << int(WARN) << false;
    // The search stops at the first entry found. A::b=2 lets WARN through and A=0 is not
    // consulted.
    QTest::newRow("nearer mask wins") << QStringList{"A=0", "A::b=2"} << QByteArray("void A::b()") << int(WARN) << true;
    QTest::newRow("nearer mask wins below")
        << QStringList{"A=63", "A/B=0"} << QByteArray("A/B::C") << int(WARN) << false;
    // The entry "/" serves names for which neither they nor a parent have one.
    QTest::newRow("root default") << QStringList{"/=2"} << QByteArray("X::y") << int(DEBG) << false;
    QTest::newRow("root default set bit") << QStringList{"/=2"} << QByteArray("X::y") << int(WARN) << true;
    QTest::newRow("entry beats root") << QStringList{"/=0", "X=1"} << QByteArray("X::y") << int(DEBG) << true;
    QTest::newRow("unrelated entry") << QStringList{"B=0"} << QByteArray("A") << int(DEBG) << true;
    QTest::newRow("leading slash is no parent") << QStringList{"/=0", "a=0"} << QByteArray("/a") << int(WARN) << false;
    QTest::newRow("fatal beats mask 0") << QStringList{"A=0", "/=0"} << QByteArray("A") << int(FATAL) << true;
}

void tst_LogServer::isEnabled()
{
    QFETCH(QStringList, masks);
    QFETCH(QByteArray, source);
    QFETCH(int, level);
    QFETCH(bool, enabled);

    for (const QString& m : masks) {
        // Splits at the last equals sign: "A::b=2" becomes the name "A::b" and the mask 2.
        const qsizetype eq = m.lastIndexOf(QLatin1Char('='));
        server()->setFacilityLevel(m.left(eq).toUtf8().constData(), m.mid(eq + 1).toInt());
    }
    QCOMPARE(server()->isEnabled(source.constData(), level), enabled);
}

void tst_LogServer::fatalIsAlwaysEnabled()
{
    server()->setFacilityLevel("F", 0);
    GLogServer::levelMask = 0;
    // With both the facility's mask and the global mask at 0, CRIT gets a null stream, while FATAL
    // below still counts as enabled.
    QVERIFY(GLogStream("F", CRIT).isNull());
    QVERIFY(server()->isEnabled("F", FATAL));
    // No FATAL stream here: its record would end the test (see fatalWritesBothThenAborts).
}

void tst_LogServer::facilityLevelIsTheOwnEntryOnly()
{
    server()->setFacilityLevel("A", 4);
    server()->setFacilityLevel("/", 0);
    QCOMPARE(server()->facilityLevel(QStringLiteral("A")), 4);
    // Unlike isEnabled(), facilityLevel() does not look at parents: A's 4 does not show here, nor
    // does the 0 of "/" for B below. A name without an entry reports AllLevels.
    QCOMPARE(server()->facilityLevel(QStringLiteral("A::b")), GLogServer::AllLevels);
    QCOMPARE(server()->facilityLevel(QStringLiteral("B")), GLogServer::AllLevels);
    // Stored unreduced.
    server()->setFacilityLevel("void C::d()", 1);
    QCOMPARE(server()->facilityLevel(QStringLiteral("void C::d()")), 1);
    QCOMPARE(server()->facilityLevel(QStringLiteral("C::d")), GLogServer::AllLevels);
    // A second call replaces the mask and does not add to it: after 4 and then 8 the result is 8,
    // not 12.
    server()->setFacilityLevel("A", 8);
    QCOMPARE(server()->facilityLevel(QStringLiteral("A")), 8);
}

void tst_LogServer::knownFacilities()
{
    server()->setFacilityLevel("K", 0);
    server()->isEnabled("void K::m(int)", DEBG); // disabled, but known now
    server()->isEnabled("Plain", WARN);
    server()->isEnabled("Plain", CRIT);
    // Asking isEnabled() is what makes a facility known, under its reduced name. "Plain" is asked
    // twice and listed once; "K" has a level set but was never asked about, so it is missing.
    QStringList known = server()->knownFacilities();
    known.sort();
    QCOMPARE(known, (QStringList{"K::m", "Plain"}));
}

void tst_LogServer::facilityColumn_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("column");

    QTest::newRow("padded") << 8 << QByteArray("abc") << "abc     ";
    QTest::newRow("exact width") << 8 << QByteArray("abcdefgh") << "abcdefgh";
    // Width 8 leaves five characters after the three dots, so nine letters become "...efghi". The
    // end is kept because it holds the method name.
    QTest::newRow("one longer keeps the end") << 8 << QByteArray("abcdefghi") << "...efghi";
    // Reduced to Klass::method first, 13 characters; width 12 then leaves room for the last nine,
    // "s::method".
    QTest::newRow("signature reduced first") << 12 << QByteArray("void Outer::Klass::method(int)") << "...s::method";
    QTest::newRow("width 3") << 3 << QByteArray("abcd") << "...";
    // Subtracting the dots from 2 gives -1. The whole name is then kept behind them and the column
    // grows wider than asked.
    QTest::newRow("width below 3 keeps all") << 2 << QByteArray("abcd") << "...abcd";
    QTest::newRow("default width") << 32 << QByteArray("X") << QString("X").leftJustified(32);
}

void tst_LogServer::facilityColumn()
{
    QFETCH(int, width);
    QFETCH(QByteArray, source);
    QFETCH(QString, column);

    server()->setFacilityWidth(width);
    const QString line = record(source.constData(), WARN, QStringLiteral("m"));
    // Skips what precedes the column: a tag of 4, a separator of 3, a time of 7 and another
    // separator of 3, together 17 characters.
    QCOMPARE(line.mid(17), column + QStringLiteral(" | m\n"));
}

void tst_LogServer::header()
{
    const QString line = record("Fac", CRIT, QStringLiteral("hello"));
    // The time takes seven characters: three places padded with spaces, a point and three
    // decimals. "Fac" and 29 spaces fill the default width of 32.
    static const QRegularExpression shape(QStringLiteral("^CRIT \\| [ \\d]{2}\\d\\.\\d{3} \\| Fac {29} \\| hello\\n$"));
    QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));

    const QString fatal = record("Fac", FATAL, QStringLiteral("x"));
    QVERIFY2(fatal.startsWith(QLatin1String("FATAL | ")), qPrintable(fatal));
    // "x" is four characters shorter than "hello" and the FATAL tag one longer than CRIT, so the
    // rest of the header must have the same length.
    QCOMPARE(fatal.size(), line.size() - 4 + 1);
}

void tst_LogServer::continuationLines()
{
    server()->setFacilityWidth(4);
    // The text's own final newline is not swallowed: it opens a third, empty continuation line.
    const QString line = record("F", INFO, QStringLiteral("one\ntwo\n"));
    const QStringList lines = line.split(QLatin1Char('\n'));
    // Three lines of the record, and the empty piece after its closing newline.
    QCOMPARE(lines.size(), 4);
    const QString header = lines.at(0).left(lines.at(0).indexOf(QLatin1String(" | one")));
    // Tag, separator, time, separator and a column of width 4: 21 characters, repeated at the
    // start of all three lines.
    QCOMPARE(header.size(), 4 + 3 + 7 + 3 + 4);
    QCOMPARE(lines.at(0), header + QStringLiteral(" | one"));
    QCOMPARE(lines.at(1), header + QStringLiteral(" + two"));
    QCOMPARE(lines.at(2), header + QStringLiteral(" + "));
    QCOMPARE(lines.at(3), QString());
}

void tst_LogServer::percentIsLiteral()
{
    // Building the record with chained arg() calls could replace the %1 and %2 inside the message;
    // they have to come out as written.
    const QString line = record("F", WARN, QStringLiteral("100% %1 %2 done"));
    QVERIFY2(line.endsWith(QLatin1String(" | 100% %1 %2 done\n")), qPrintable(line));
}

void tst_LogServer::unknownLevelHasNoTag()
{
    // No tag belongs to 64, so the tag is left empty and the line starts with the separator.
    const QString line = record("F", 64, QStringLiteral("x"));
    QVERIFY2(line.startsWith(QLatin1String(" | ")), qPrintable(line));
}

void tst_LogServer::suppressedTexts()
{
    server()->suppressMessage(QStringLiteral("libpng warning: iCCP: known incorrect sRGB profile"));
    StderrCapture capture;
    // Spaces and the newline around the text are ignored when it is compared with the suppressed
    // one, so this record is dropped. The next differs in case and is written.
    server()->log("F", WARN, QStringLiteral("  libpng warning: iCCP: known incorrect sRGB profile \n"));
    server()->log("F", WARN, QStringLiteral("libpng warning: iCCP: known incorrect sRGB PROFILE"));
    // Trimming serves the comparison alone; the text is written with its spaces.
    server()->log("F", WARN, QStringLiteral("  kept  "));
    const QList<QByteArray> lines = capture.take().split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(logMessage(lines.at(0)), QByteArray("libpng warning: iCCP: known incorrect sRGB PROFILE"));
    QCOMPARE(logMessage(lines.at(1)), QByteArray("  kept  "));
}

void tst_LogServer::nulCharacterKeepsTheLine()
{
    StderrCapture capture;
    server()->log("F", WARN, QStringLiteral("before") + QChar(0) + QStringLiteral("after"));
    server()->log("F", WARN, QStringLiteral("next"));
    const QByteArray out = capture.take();
    // The length is given because a plain C string would end at the NUL: 6 + 1 + 5 characters and
    // the newline make 13.
    QVERIFY2(out.contains(QByteArray("before\0after\n", 13)), out.constData());
    QCOMPARE(out.count('\n'), 2);
}

// The log file and the end of the process can only be seen from outside: these run
// this very program again with a scenario in LX_LOG_CHILD.
QProcess* tst_LogServer::runChild(const QByteArray& scenario, const QString& logFile)
{
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LX_LOG_CHILD"), QString::fromLatin1(scenario));
    // Removes a value inherited from the environment the tests run in, which would otherwise make
    // the child write there.
    if (logFile.isNull())
        env.remove(QStringLiteral("FNB_LOG_FILE"));
    else
        env.insert(QStringLiteral("FNB_LOG_FILE"), logFile);
    p->setProcessEnvironment(env);
    // No arguments are passed; the environment variable alone sends the child to its scenario.
    p->start(QCoreApplication::applicationFilePath(), QStringList());
    // Waits for up to a minute. Running out of time gives a warning, and the caller still gets the
    // process.
    if (!p->waitForFinished(60000))
        qWarning("child did not finish");
    return p;
}

void tst_LogServer::logFileGetsEveryRecordUnbuffered()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Must be gone afterwards: the file has to equal the child's standard error byte for byte, so
    // a log that was appended to would fail.
    old.write("old content that must go\n");
    old.close();

    std::unique_ptr<QProcess> p(runChild("records", path));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    const QByteArray err = p->readAllStandardError();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray logged = file.readAll();
    QCOMPARE(logged, err);
    const QList<QByteArray> lines = logged.split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(logMessage(lines.at(0)), QByteArray("first"));
    // The length carries the text past its NUL: 2 bytes for the first letter, 8 for " second ", 1
    // for the NUL and 4 for " nul" make 15.
    QCOMPARE(logMessage(lines.at(1)), QByteArray("\xc3\xa4 second \0 nul", 15));
    QCOMPARE(logMessage(lines.at(2)), QByteArray("third"));
    // The variable is read once: the child changed it before its third record.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("other.txt"))));
}

void tst_LogServer::fatalWritesBothThenAborts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    std::unique_ptr<QProcess> p(runChild("fatal", path));
    // An abort ends the process by a signal, which QProcess reports as a crash and not as an exit
    // code.
    QCOMPARE(p->exitStatus(), QProcess::CrashExit);
    const QByteArray err = p->readAllStandardError();
    QVERIFY2(!err.contains("survived"), err.constData());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // abort() runs no destructors, so a record found here had reached the file before the process
    // died.
    const QByteArray logged = file.readAll();
    for (const QByteArray& out : {err, logged}) {
        QVERIFY2(out.startsWith("FATAL | "), out.constData());
        // The stream puts a space after a streamed value, hence the one at the end.
        QCOMPARE(logMessage(out), QByteArray("the installation is broken "));
    }
}

void tst_LogServer::nothingAfterExit()
{
    std::unique_ptr<QProcess> p(runChild("exit"));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    // The child also streams a FATAL record after the server is gone. An exit code of 0 shows that
    // this no longer aborts.
    QCOMPARE(p->exitCode(), 0);
    const QByteArray err = p->readAllStandardError();
    QVERIFY2(err.contains("| during run "), err.constData());
    QVERIFY2(!err.contains("| after exit"), err.constData());
    QVERIFY2(!err.contains("fatal after exit"), err.constData());
    // Qt's default handler is back: the message appears without a log header.
    QVERIFY2(err.contains("qt after exit"), err.constData());
    QVERIFY2(!err.contains("| qt after exit"), err.constData());
}

namespace {

// Logs from its destructor. As a static object it gets there during the shutdown of the process,
// when the server has already been destroyed.
struct LateLogger
{
    ~LateLogger()
    {
        GLogStream("Late", WARN) << "after exit";
        GLogStream("Late", FATAL) << "fatal after exit";
        qWarning("qt after exit");
    }
};

// Runs in the child, before any QCoreApplication exists. The result becomes the exit code, 2 for a
// name it does not know.
int runScenario(const QByteArray& scenario)
{
    if (scenario == "records") {
        GLogServer::instance()->log("S", WARN, QStringLiteral("first"));
        GLogServer::instance()->log("S", INFO,
                                    QString::fromUtf8("\xc3\xa4 second ") + QChar(0) + QStringLiteral(" nul"));
        // Points the variable at a sibling file between two records. The third must still go to
        // log.txt, and the parent checks that other.txt was not made.
        qputenv("FNB_LOG_FILE", qgetenv("FNB_LOG_FILE").replace("log.txt", "other.txt"));
        GLogServer::instance()->log("S", CRIT, QStringLiteral("third"));
        return 0;
    }
    if (scenario == "fatal") {
        // Turns off the facility, and the next line all levels, so the FATAL record has to get
        // past both.
        GLogServer::instance()->setFacilityLevel("Installation", 0);
        GLogServer::levelMask = 0;
        GLogStream("Installation", FATAL) << "the installation is broken";
        std::fputs("survived\n", stderr);
        return 0;
    }
    if (scenario == "exit") {
        // Made before the server, so it is destroyed after it.
        static LateLogger late;
        // Routes Qt's own messages into the log, so that the parent can tell whether the default
        // handler is back after the server's end.
        qInstallMessageHandler(GLogServer::messageHandler);
        GLogStream("Run", WARN) << "during run";
        return 0;
    }
    return 2;
}

} // namespace

// Written out instead of using a QtTest macro because a child has to branch off before the
// application object and the tests are set up.
int main(int argc, char** argv)
{
    const QByteArray scenario = qgetenv("LX_LOG_CHILD");
    if (!scenario.isEmpty())
        return runScenario(scenario);
    QCoreApplication app(argc, argv);
    tst_LogServer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logserver.moc"
