/*
 * Loads a copied fixture project in a process where no default prototypes were created, then runs
 * the PTF writer on it and expects an error instead of output. The bytes read from the copy before
 * the attempt are compared with those read after it, so a writer that truncated the file before
 * failing would be caught too.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/error.h"
#include "model/project.h"
#include "project/datamodelreader.h"
#include "project/projectptfwriter.h"
#include "properties/gfilename.h"
#include "properties/propertyfilename.h"

// Without the default prototypes (never created in this process) the PTF writer could
// not leave out default values: a PTF save must fail before the file is touched.
class tst_PtfWithoutPrototypes : public QObject
{
    Q_OBJECT

private slots:
    void saveFailsBeforeWriting();
};

void tst_PtfWithoutPrototypes::saveFailsBeforeWriting()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("project.lexon"));
    QVERIFY(QFile::copy(QStringLiteral(LX_TEST_DATA_DIR "/project/roundtrip.lexon"), path));
    DataModelReader reader;
    const QSharedPointer<Project> project = readProjectFile(reader, path);
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    ProjectPtfWriter writer(project.get());
    try {
        writeProjectPtf(writer);
        QFAIL("no error");
    } catch (const Error& error) {
        // The exact text is compared, so the failure has to name 'folder_node' as the type lacking
        // a prototype; another Error fails the test.
        QCOMPARE(error.message(),
                 QStringLiteral("Cannot save the project: no default prototype is registered for "
                                "'folder_node' (internal error)."));
    }
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
}

QTEST_GUILESS_MAIN(tst_PtfWithoutPrototypes)
#include "tst_ptfwithoutprototypes.moc"
