// The restart that gives the allocator huge pages, and the launcher that spares it: arguments
// kept, no loop, and the environment that the program hands on to what it starts as it was.

#include "core/freedmemory.h"
#include "core/hugepagesstart.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

/// Whether the running image was started with the variable (what setenv does later is not
/// in the environment it was started with).
bool startedWith(const QByteArray& name)
{
    // The kernel gives the starting environment here as NAME=value entries separated by zero
    // bytes.
    QFile file(QStringLiteral("/proc/self/environ"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> variables = file.readAll().split('\0');
    // The equals sign keeps a longer name with the same beginning from matching.
    return std::any_of(variables.cbegin(), variables.cend(),
                       [&](const QByteArray& variable) { return variable.startsWith(QByteArray(name + "=")); });
}

QString launcherPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tst_core_hugepages_start");
}

// The kernel puts the active mode in brackets, as in "always [madvise] never". Only [never], or a
// file that cannot be read and leaves the string empty, counts as no.
bool systemOffersHugePages()
{
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    return !mode.empty() && mode.find("[never]") == std::string::npos;
}

// The child's side of restart(), which compares these lines in this order. It runs before any
// QCoreApplication exists, so it must not call launcherPath().
int probe(int argc, char** argv)
{
    // Each image of the program notes itself before it may start again.
    if (const char* images = std::getenv("LX_PROBE_IMAGES")) {
        // Append mode lets a second image add its line to the first one's, so the number of lines
        // is the number of starts.
        if (std::FILE* file = std::fopen(images, "a")) {
            std::fputs("image\n", file);
            // Closing writes the buffered line out; exec would discard it with the old image.
            std::fclose(file);
        }
    }
    // When a restart happens, this call does not return in the first image. The new one comes
    // through main again with the same arguments, so only the last image prints.
    startWithHugePages(argv);
    for (int i = 2; i < argc; ++i)
        std::printf("arg=%s\n", argv[i]);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("tunables=%s\n", tunables ? tunables : "<unset>");
    std::printf("marker=%s\n", std::getenv("LEXONEDIT_TUNABLES_BEFORE") ? "set" : "<unset>");
    // Set only for the restarted image, which clears it at once.
    std::printf("restarted=%s\n", startedWith("LEXONEDIT_TUNABLES_BEFORE") ? "yes" : "no");
    // The name that lists of processes show stays the program's.
    QFile comm(QStringLiteral("/proc/self/comm"));
    // The kernel keeps at most 15 characters of the name and ends the file with a newline, which
    // is trimmed off.
    std::printf("name=%s\n", comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed().constData() : "?");
    return 0;
}

} // namespace

// The restart test starts this same binary again with --probe, directly or through the launcher,
// and judges it by its output and by the file where each image notes itself.
class tst_HugePages : public QObject
{
    Q_OBJECT

private slots:
    void restart_data()
    {
        QTest::addColumn<bool>("launched");
        QTest::addColumn<QString>("tunables");
        QTest::addColumn<bool>("restarts");
        for (const bool launched : {false, true}) {
            const char* how = launched ? "launched, " : "alone, ";
            // A null string means that the variable is left out of the child's environment, not
            // that it is set to nothing.
            QTest::addRow("%sno setting", how) << launched << QString() << true;
            QTest::addRow("%sother settings", how) << launched << QStringLiteral("glibc.malloc.arena_max=2") << true;
            // The user's own choice stands.
            QTest::addRow("%shuge pages chosen", how) << launched << QStringLiteral("glibc.malloc.hugetlb=0") << false;
        }
    }

    void restart()
    {
        QFETCH(bool, launched);
        QFETCH(QString, tunables);
        QFETCH(bool, restarts);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString images = folder.filePath(QStringLiteral("images"));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test may itself have been started with these variables, so they are removed to give
        // each row a known start.
        environment.remove(QStringLiteral("GLIBC_TUNABLES"));
        environment.remove(QStringLiteral("LEXONEDIT_TUNABLES_BEFORE"));
        environment.insert(QStringLiteral("LX_PROBE_IMAGES"), images);
        if (!tunables.isNull())
            environment.insert(QStringLiteral("GLIBC_TUNABLES"), tunables);
        process.setProcessEnvironment(environment);
        const QString program = launched ? launcherPath() : QCoreApplication::applicationFilePath();
        // The argument with a space and the empty one show that arguments are neither split nor
        // dropped on the way.
        process.start(program, {QStringLiteral("--probe"), QStringLiteral("two words"), QString()});
        // A program that kept restarting itself would never finish and would fail here after 20
        // seconds.
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // On a system without huge pages no restart is expected, even in the rows that would allow
        // one.
        const bool withHugePages = restarts && systemOffersHugePages();
        // The tunables must read as they were given, although the restarted image began with
        // others. The name is cut as the kernel cuts it: tst_core_hugepages becomes
        // tst_core_hugepa.
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("arg=two words"), QStringLiteral("arg="),
                              QStringLiteral("tunables=") + (tunables.isNull() ? QStringLiteral("<unset>") : tunables),
                              QStringLiteral("marker=<unset>"),
                              withHugePages ? QStringLiteral("restarted=yes") : QStringLiteral("restarted=no"),
                              QStringLiteral("name=")
                                  + QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15)}));
        // Launched, the program starts once: the launcher set it up.
        QFile noted(images);
        QVERIFY(noted.open(QIODevice::ReadOnly));
        QCOMPARE(noted.readAll().count("image"), withHugePages && !launched ? 2 : 1);
    }

    void launcherWithoutItsProgram()
    {
        // A launcher away from its program says so and fails.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString copy = folder.filePath(QStringLiteral("start"));
        // QFile::copy carries the permissions over, so the copy can be executed.
        QVERIFY(QFile::copy(launcherPath(), copy));
        QProcess process;
        process.start(copy, {QStringLiteral("--probe")});
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // 127 is also what shells return for a command that was not found.
        QCOMPARE(process.exitCode(), 127);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        const QString error = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(
            error.contains(QStringLiteral("cannot start ") + folder.filePath(QStringLiteral("tst_core_hugepages"))),
            qPrintable(error));
    }

    void prefaultKeepsWhatTheBlockHolds_data()
    {
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("whole block") << qsizetype(0) << qsizetype(2 * 1024 * 1024 + 3);
        // Counted from the start of the block, this covers the last byte of one page, 100 whole
        // pages and the first byte of the next: 4095 + 409602 = 101 * 4096 + 1.
        QTest::newRow("inside pages") << qsizetype(4095) << qsizetype(100 * 4096 + 2);
        QTest::newRow("less than a page") << qsizetype(17) << qsizetype(100);
        QTest::newRow("nothing") << qsizetype(5) << qsizetype(0);
    }

    void prefaultKeepsWhatTheBlockHolds()
    {
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, size);
        QByteArray block(2 * 1024 * 1024 + 3, Qt::Uninitialized);
        // The values run from 1 to 253, so zeroed memory would show. As 253 does not divide 4096,
        // neighbouring pages differ: the first starts with 1, the second with 49.
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char(i % 253 + 1);
        // Built from pointer and length, the copy owns its bytes. Plain assignment would share
        // them, and block.data() would then detach to a new buffer just before the call under
        // test.
        const QByteArray before = QByteArray(block.constData(), block.size());
        prefaultForWriting(block.data() + from, std::size_t(size));
        QVERIFY(block == before);
        // Memory mapped ahead takes what is written to it.
        QByteArray fresh(3 * 1024 * 1024, Qt::Uninitialized);
        prefaultForWriting(fresh.data(), std::size_t(fresh.size()));
        std::memset(fresh.data(), 'x', std::size_t(fresh.size()));
        QCOMPARE(fresh.count('x'), fresh.size());
    }
};

int main(int argc, char** argv)
{
    // This comes before QTest sees the arguments, as it would reject --probe as an unknown option.
    if (argc > 1 && std::strcmp(argv[1], "--probe") == 0)
        return probe(argc, argv);
    QCoreApplication app(argc, argv);
    tst_HugePages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hugepages.moc"
