// What XLIFF and RESX saves write into the units and entries the user edited, saved through
// the controller as the window runs it.

#include "boundfiles.h"
#include "loaders/fileloaderxliff.h"
#include "model/defaultprototypes.h"
#include "support/filecompare.h"

#include <QTest>

using namespace boundfiles;

class tst_XmlTouched : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void emptiedFinishedTarget_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("shortcuts");
        for (const char* state : {"final", "translated", "signed-off"}) {
            for (const char* source : {"de-DE", "en-US"}) {
                for (const bool shortcuts : {true, false})
                    QTest::addRow("%s, source %s, %s", state, source, shortcuts ? "stream" : "document")
                        << QByteArray(state) << QString::fromLatin1(source) << shortcuts;
            }
        }
    }
    // A target the user emptied no longer claims that its translation is done.
    void emptiedFinishedTarget()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, source);
        QFETCH(bool, shortcuts);
        const QByteArray german = fixture(QStringLiteral("xliff/edits/rename.de.xlf"));
        const QByteArray french = fixture(QStringLiteral("xliff/edits/rename.fr.xlf"))
                                      .replace("state=\"final\"", QByteArray("state=\"" + state + '"'));
        BoundFiles files;
        const QString opened = files.open(QStringLiteral("xliff"), {{"de-DE", german}, {"fr-FR", french}}, source,
                                          source == QLatin1String("en-US"), QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        dynamic_cast<FileLoaderXLIFF*>(files.controller.project()->fileLoader().data())->setShortcuts(shortcuts);
        QVERIFY(files.setText("open", "fr-FR", QString()));
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        QVERIFY2(files.reporter.errors.isEmpty(), qPrintable(files.reporter.describe()));
        LX_COMPARE_TEXT(
            files.bytes("fr-FR"),
            QByteArray(french).replace(QByteArray("<target state=\"" + state + "\">Ouvrir  le fichier</target>"),
                                       "<target state=\"needs-translation\"/>"));
        LX_COMPARE_TEXT(files.bytes("de-DE"), german);
    }
};

QTEST_GUILESS_MAIN(tst_XmlTouched)

#include "tst_xmltouched.moc"
