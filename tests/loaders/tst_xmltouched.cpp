// What XLIFF and RESX saves write into the units and entries the user edited, saved through
// the controller as the window runs it.

#include "boundfiles.h"
#include "loaders/xliff/fileloaderxliff.h"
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

    void untranslatableUnit_data()
    {
        QTest::addColumn<bool>("withTarget");
        QTest::addColumn<bool>("shortcuts");
        for (const bool withTarget : {false, true}) {
            for (const bool shortcuts : {true, false})
                QTest::addRow("%s, %s", withTarget ? "with a target" : "without a target",
                              shortcuts ? "stream" : "document")
                    << withTarget << shortcuts;
        }
    }
    // A unit marked translate="no" takes no translation: an edit of it is not written, the
    // save says so and why, and does not count it as saved; the file keeps its bytes.
    void untranslatableUnit()
    {
        QFETCH(bool, withTarget);
        QFETCH(bool, shortcuts);
        QByteArray french = fixture(QStringLiteral("xliff/edits/untouched.fr.xlf"));
        if (withTarget)
            french.replace("<source>LexonEdit</source>",
                           "<source>LexonEdit</source>\n        <target>LexonEdit</target>");
        BoundFiles files;
        const QString opened =
            files.open(QStringLiteral("xliff"), {{"fr-FR", french}}, "en-US", true, QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        dynamic_cast<FileLoaderXLIFF*>(files.controller.project()->fileLoader().data())->setShortcuts(shortcuts);
        QVERIFY(files.setText("brand", "fr-FR", QStringLiteral("LexonÉdition")));
        QVERIFY(files.setText("hello", "fr-FR", QStringLiteral("Salut")));
        QVERIFY(!files.save());
        QCOMPARE(files.reporter.errorTexts(),
                 QStringList{files.paths.value("fr-FR")
                             + QStringLiteral(":6: The translation of 'brand' was not written: its unit is marked "
                                              "translate=\"no\", a text not to be translated. Remove that mark in "
                                              "the file to translate it.")});
        LX_COMPARE_TEXT(files.bytes("fr-FR"), french);
    }

    void declarationKept_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("declaration");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("text");
        const QList<QByteArray> declarations{
            // As the IDE writes it.
            R"(<?xml version="1.0" encoding="utf-8"?>)",
            R"(<?xml version='1.0' encoding='UTF-8' standalone='yes'?>)",
            R"(<?xml version="1.0"?>)",
        };
        // Laid out as the IDE writes resource files: a byte-order mark, CR LF lines, a schema
        // whose empty elements end in " />". An edit changes the edited value alone.
        QTest::newRow("resx, as the IDE writes it")
            << "resx"
            << "resx/edits/ide-layout.fr.resx" << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>")
            << "Quit" << QByteArray("Quitter");
        for (const QByteArray& declaration : declarations) {
            QTest::addRow("resx, %s", declaration.constData())
                << "resx"
                << "resx/edits/rename.fr.resx" << declaration << "Quit" << QByteArray("Quitter");
            QTest::addRow("xliff, %s", declaration.constData())
                << "xliff"
                << "xliff/edits/rename.fr.xlf" << declaration << "close" << QByteArray("Fermer");
        }
    }
    // A file's XML declaration stays as another program spelled it: a save that changes
    // nothing the file stores leaves the file as it is (the binding's first save checks it),
    // and one that edits it keeps the declaration.
    void declarationKept()
    {
        QFETCH(QString, framework);
        QFETCH(QString, fixture);
        QFETCH(QByteArray, declaration);
        QFETCH(QString, id);
        QFETCH(QByteArray, text);
        const QByteArray standard = R"(<?xml version="1.0" encoding="UTF-8"?>)";
        const QByteArray french = boundfiles::fixture(fixture).replace(standard, declaration);
        QVERIFY(french.startsWith(declaration));
        const bool resx = framework == QLatin1String("resx");
        BoundFiles files;
        const QString opened = files.open(framework, {{"fr-FR", french}}, resx ? "fr-FR" : "en-US", !resx,
                                          resx ? QStringLiteral("resx") : QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        {
            // Opened again and saved without an edit.
            RecordingErrorReporter again;
            ProjectController next(&again);
            QVERIFY2(next.loadProject(files.projectFile()), qPrintable(again.describe()));
            QVERIFY2(next.saveProject(files.projectFile()), qPrintable(again.describe()));
            LX_COMPARE_TEXT(files.bytes("fr-FR"), french);
        }
        QVERIFY(files.setText(id, "fr-FR", QStringLiteral("Sortir")));
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        QVERIFY2(files.reporter.errors.isEmpty(), qPrintable(files.reporter.describe()));
        const QByteArray written = files.bytes("fr-FR");
        LX_COMPARE_TEXT(written, QByteArray(french).replace(QByteArray('>' + text + '<'), ">Sortir<"));
    }
};

QTEST_GUILESS_MAIN(tst_XmlTouched)

#include "tst_xmltouched.moc"
