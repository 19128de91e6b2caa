// What XLIFF and RESX saves write into units and entries the user did not touch, edited and
// saved through the controller as the window runs it: they stay as the files had them.

#include "boundfiles.h"
#include "loaders/xliff/fileloaderxliff.h"
#include "model/defaultprototypes.h"
#include "support/filecompare.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace boundfiles;

class tst_XmlUntouched : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void xliffUnitsNobodyTouched_data()
    {
        QTest::addColumn<bool>("shortcuts");
        QTest::addColumn<bool>("saveEmpty");
        for (const bool shortcuts : {true, false}) {
            for (const bool saveEmpty : {false, true})
                QTest::addRow("%s, %s", shortcuts ? "stream" : "document",
                              saveEmpty ? "empty texts saved" : "empty texts left out")
                    << shortcuts << saveEmpty;
        }
    }
    // An edit of one unit leaves the others as the file had them: no target added to a unit
    // without one ("translate" no or not), line and paragraph separators as read (raw or as
    // references), processing instructions between and inside units.
    void xliffUnitsNobodyTouched()
    {
        QFETCH(bool, shortcuts);
        QFETCH(bool, saveEmpty);
        const QByteArray french = fixture(QStringLiteral("xliff/edits/untouched.fr.xlf"));
        BoundFiles files;
        const QString opened =
            files.open(QStringLiteral("xliff"), {{"fr-FR", french}}, "en-US", true, QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        dynamic_cast<FileLoaderXLIFF*>(files.controller.project()->fileLoader().data())->setShortcuts(shortcuts);
        files.controller.project()->editorConfiguration()->saveEmptyTranslationsProperty()->setValue(saveEmpty,
                                                                                                     QString());
        QVERIFY(files.setText("hello", "fr-FR", QStringLiteral("Salut")));
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        QVERIFY2(files.reporter.errors.isEmpty(), qPrintable(files.reporter.describe()));
        LX_COMPARE_TEXT(files.bytes("fr-FR"), QByteArray(french).replace(">Bonjour<", ">Salut<"));
    }

    void resxValueNobodyTouched_data()
    {
        QTest::addColumn<QByteArray>("german");
        const QByteArray raw = fixture(QStringLiteral("resx/edits/lines.de.resx"));
        QTest::newRow("separators raw") << raw;
        // As the IDE writes them: character references, which a save keeps as they are.
        QByteArray references = raw;
        references.replace(references.indexOf("\xE2\x80\xA9"), 3, "&#x2028;").replace("\xE2\x80\xA9", "&#x2029;");
        QTest::newRow("separators as references") << references;
    }
    // The same for a RESX value with line and paragraph separators, raw or as references.
    void resxValueNobodyTouched()
    {
        QFETCH(QByteArray, german);
        BoundFiles files;
        const QString opened =
            files.open(QStringLiteral("resx"), {{"de-DE", german}}, "de-DE", false, QStringLiteral("resx"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QVERIFY(files.setText("Hello", "de-DE", QStringLiteral("Servus")));
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        LX_COMPARE_TEXT(files.bytes("de-DE"), QByteArray(german).replace(">Hallo<", ">Servus<"));
    }

    void prefixOfAKeptUnit_data()
    {
        QTest::addColumn<QString>("french");
        QTest::newRow("declared on the root") << "xliff/edits/prefix-root.fr.xlf";
        QTest::newRow("declared on the file element") << "xliff/edits/prefix-file.fr.xlf";
    }
    // A unit the French file keeps as it was, written into a file made from the German one,
    // keeps the namespace of its prefixed attribute: the file is well-formed with namespaces.
    void prefixOfAKeptUnit()
    {
        QFETCH(QString, french);
        BoundFiles files;
        const QString opened =
            files.open(QStringLiteral("xliff"),
                       {{"de-DE", fixture(QStringLiteral("xliff/edits/prefix.de.xlf"))}, {"fr-FR", fixture(french)}},
                       "de-DE", false, QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QVERIFY(files.setText("hello", "fr-FR", QStringLiteral("Salut")));
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        const QByteArray written = files.bytes("fr-FR");
        QXmlStreamReader reader(written);
        QString mark;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("trans-unit")
                && reader.attributes().value(QStringLiteral("id")) == QLatin1String("later"))
                mark =
                    reader.attributes().value(QStringLiteral("urn:example:review"), QStringLiteral("mark")).toString();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString() + u'\n' + QString::fromUtf8(written)));
        QCOMPARE(mark, QStringLiteral("later"));
        QVERIFY(written.contains("<target>Salut</target>"));
    }

    void crlfLines_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("shortcuts");
        for (const char* source : {"de-DE", "en-US"}) {
            for (const bool shortcuts : {true, false})
                QTest::addRow("source %s, %s", source, shortcuts ? "stream" : "document") << source << shortcuts;
        }
    }
    // XLIFF files of CR LF lines keep them.
    void crlfLines()
    {
        QFETCH(QString, source);
        QFETCH(bool, shortcuts);
        const auto crlf = [](QByteArray bytes) { return bytes.replace("\n", "\r\n"); };
        const QByteArray german = crlf(fixture(QStringLiteral("xliff/edits/rename.de.xlf")));
        const QByteArray french = crlf(fixture(QStringLiteral("xliff/edits/rename.fr.xlf")));
        BoundFiles files;
        const QString opened = files.open(QStringLiteral("xliff"), {{"de-DE", german}, {"fr-FR", french}}, source,
                                          source == QLatin1String("en-US"), QStringLiteral("xlf"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        dynamic_cast<FileLoaderXLIFF*>(files.controller.project()->fileLoader().data())->setShortcuts(shortcuts);
        QVERIFY(files.setText("close", "fr-FR", QStringLiteral("Clore")));
        QVERIFY2(files.save(), qPrintable(files.reporter.describe()));
        LX_COMPARE_TEXT(files.bytes("fr-FR"), QByteArray(french).replace(">Fermer<", ">Clore<"));
        LX_COMPARE_TEXT(files.bytes("de-DE"), german);
    }
};

QTEST_GUILESS_MAIN(tst_XmlUntouched)

#include "tst_xmluntouched.moc"
