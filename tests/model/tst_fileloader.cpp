/*
 * Checks two loaders that handle no real translation data: a minimal one that relies on the
 * interface's inherited inspection, and a null one whose inspect, load and save calls throw while
 * its framework info stays available.
 */
#include <QTemporaryDir>
#include <QTest>

#include "core/error.h"
#include "model/nullfileloader.h"

class tst_FileLoader : public QObject
{
    Q_OBJECT

private slots:
    void defaultInspection();
    void nullLoaderRefusesFiles();
};

// The plain interface's inspection, as a loader without its own gets it.
class PlainLoader : public IFileLoader
{
public:
    // The info is a member, so the returned pointer is valid only while the loader lives.
    IFrameworkInfo* frameworkInfo() override { return &m_info; }
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
    FrameworkInfo m_info;
};

void tst_FileLoader::defaultInspection()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("de.xlf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("<xliff/>");
    out.close();

    PlainLoader loader;
    // The outputs start with values the call must overwrite; otherwise the null and false checks
    // below would pass even if it left them untouched.
    QString source = QStringLiteral("x"), target = QStringLiteral("y"), format = QStringLiteral("z");
    bool textIds = true;
    QVERIFY(loader.inspectTranslationFile(file, QString(), source, target, format, textIds));
    QVERIFY(source.isNull() && target.isNull() && format.isNull());
    QVERIFY(!textIds);
    // Inspection needs an existing regular file: a directory fails just as a missing path does.
    QVERIFY(!loader.inspectTranslationFile(dir.path(), QString(), source, target, format, textIds));
    QVERIFY(!loader.inspectTranslationFile(dir.filePath(QStringLiteral("missing.xlf")), QString(), source, target,
                                           format, textIds));
}

// Each refused call has its own try block, because the throw skips the rest of the block it
// happens in.
void tst_FileLoader::nullLoaderRefusesFiles()
{
    NullFileLoader loader;
    QVERIFY(loader.frameworkInfo());
    QCOMPARE(loader.frameworkInfo()->name(), QString());
    QString a, b, c;
    bool d = false;
    const QString tail =
        QStringLiteral(" called \u2014 the prototype project must never load or save translation files");
    try {
        loader.inspectTranslationFile(QStringLiteral("/tmp/x"), QString(), a, b, c, d);
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.message(), QStringLiteral("NullFileLoader::inspectTranslationFile") + tail);
        // The error concerns the call and not a place in a file, so it carries a null file name
        // and line -1.
        QVERIFY(error.fileName().isNull());
        QCOMPARE(error.lineNumber(), -1);
    }
    try {
        loader.loadTranslationFile(QStringLiteral("/tmp/x"), QString(), nullptr, QString());
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.message(), QStringLiteral("NullFileLoader::loadTranslationFile") + tail);
    }
    try {
        // Null arguments suffice here, since the call must throw without using them.
        loader.saveTranslationFile({}, QStringLiteral("de"), nullptr, nullptr);
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.message(), QStringLiteral("NullFileLoader::saveTranslationFile") + tail);
    }
}

QTEST_GUILESS_MAIN(tst_FileLoader)
#include "tst_fileloader.moc"
