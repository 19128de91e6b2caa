/*
 * Checks how createFileLoader turns a framework id into a loader, and that the registry agrees
 * with the scripts in the source tree. The loader tests run against a temporary data directory
 * that initTestCase sets up before the other slots, while the registry test reads data/fileio
 * under LX_SOURCE_DIR instead. Ids without a registry match must throw an Error, but the empty id
 * is a valid case that gives a loader with nothing to parse or write.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "core/datadirectory.h"
#include "core/error.h"
#include "loaders/createfileloader.h"
#include "loaders/frameworkregistry.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"

class tst_CreateFileLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unknownFrameworks_data();
    void unknownFrameworks();
    void emptyIdGivesALoaderWithoutScript();
    void everyCallMakesANewLoader();
    void registryMatchesShippedScripts();

private:
    QTemporaryDir m_dataDir;
};

void tst_CreateFileLoader::initTestCase()
{
    QVERIFY(m_dataDir.isValid());
    setDataDirectory(m_dataDir.path());
    // A script beside the loader folder: no framework id may reach it.
    QVERIFY(QDir(m_dataDir.path()).mkpath(QStringLiteral("fileio")));
    QFile planted(m_dataDir.filePath(QStringLiteral("planted.mjs")));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.write("export const info = {};\n");
}

void tst_CreateFileLoader::unknownFrameworks_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("letter case of a built-in id") << "RESX";
    QTest::newRow("gettext variant") << "Gettext";
    QTest::newRow("upper-case xliff") << "XLIFF";
    QTest::newRow("laravel names the id, not the script") << "laravel";
    QTest::newRow("no script") << "i18next";
    // Taken as a path from fileio with .mjs added, this id would lead to the planted.mjs that
    // initTestCase wrote, so a missing file cannot be what makes this row pass.
    QTest::newRow("a path out of the loader folder") << "../planted";
}

void tst_CreateFileLoader::unknownFrameworks()
{
    QFETCH(QString, id);
    try {
        createFileLoader(id);
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.message(), QStringLiteral("Unknown framework '%1'").arg(id));
        // The error belongs to no place in a file: null file name, line -1.
        QVERIFY(error.fileName().isNull());
        QCOMPARE(error.lineNumber(), -1);
    }
}

void tst_CreateFileLoader::emptyIdGivesALoaderWithoutScript()
{
    const QSharedPointer<IFileLoader> loader = createFileLoader(QString());
    QVERIFY(loader);
    IFrameworkInfo* info = loader->frameworkInfo();
    QVERIFY(info);
    QCOMPARE(info->name(), QString());
    QVERIFY(info->fileFormat(QStringLiteral("default")));

    const QString file = m_dataDir.filePath(QStringLiteral("de.json"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(R"({"a": "b"})");
    out.close();

    // Every output starts with a value the call must overwrite, so one left untouched fails the
    // checks below.
    QString source = QStringLiteral("x"), target = QStringLiteral("y"), format = QStringLiteral("z");
    bool textIds = true;
    QVERIFY(loader->inspectTranslationFile(file, QString(), source, target, format, textIds));
    QVERIFY(source.isEmpty() && target.isEmpty() && format.isEmpty());
    QVERIFY(!textIds);
    loader->loadTranslationFile(file, QString(), nullptr, QString());
    loader->saveTranslationFile({}, QStringLiteral("de"), nullptr, nullptr);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), QByteArray(R"({"a": "b"})"));

    // Even with no script to parse the content, loading a file that does not exist is an error.
    QVERIFY_THROWS_EXCEPTION(
        Error,
        loader->loadTranslationFile(m_dataDir.filePath(QStringLiteral("missing.json")), QString(), nullptr, QString()));
}

void tst_CreateFileLoader::everyCallMakesANewLoader()
{
    // Both temporaries live until the end of the full expression, so the second loader cannot
    // reuse the address of a freed first one.
    QVERIFY(createFileLoader(QString()) != createFileLoader(QString()));
}

void tst_CreateFileLoader::registryMatchesShippedScripts()
{
    // A script shipped without its line in the registry could not be chosen; a line whose
    // script is missing would fail every project of that framework.
    const QDir fileio(QStringLiteral(LX_SOURCE_DIR "/data/fileio"));
    QSet<QString> shipped;
    for (const QString& name : fileio.entryList({QStringLiteral("*.mjs")}, QDir::Files))
        shipped.insert(QFileInfo(name).completeBaseName());
    QSet<QString> listed;
    for (const FrameworkEntry& entry : frameworkRegistry()) {
        // Comparing addresses also catches duplicate ids: the lookup returns one entry per id, so
        // the other would fail here.
        QVERIFY2(findFrameworkEntry(entry.id) == &entry, qPrintable(entry.id));
        if (entry.loader == LoaderKind::Script)
            listed.insert(entry.script);
    }
    // Sets let several entries share one script, and equality reports a difference in either
    // direction.
    QCOMPARE(listed, shipped);
}

QTEST_GUILESS_MAIN(tst_CreateFileLoader)
#include "tst_createfileloader.moc"
