// Real projects out and back in: a gettext project with plural forms and a JSON project, both
// opened by the controller, exported as CSV (both set-ups) and as a workbook, imported into a
// second copy whose texts were emptied; the copy must end up as the original, and the import
// has nothing to leave out.

#include "core/datadirectory.h"
#include "exchange/exportercsv.h"
#include "exchange/exporterexcel.h"
#include "exchange/importercsv.h"
#include "exchange/importerexcel.h"
#include "exchangefixture.h"
#include "model/defaultprototypes.h"
#include "project/projectcontroller.h"
#include "project/projectfixture.h"
#include "properties/gundostack.h"

#include <QDir>
#include <QTemporaryDir>
#include <QLoggingCategory>
#include <QTest>

using namespace exchangefixture;

namespace {

enum Kind { SemicolonCsv, CommaCsvWithFix, Workbook };

} // namespace

class tst_RoundTrip : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    /// A fresh copy of the fixture folder; returns its project file.
    QString copyFixture(const QString& name, const QString& copy)
    {
        const QDir source(QStringLiteral(LX_TEST_DATA_DIR "/exchange/") + name);
        const QString target = m_dir.filePath(copy);
        QDir().mkpath(target);
        for (const QString& file : source.entryList(QDir::Files))
            QFile::copy(source.filePath(file), target + QLatin1Char('/') + file);
        return target + QStringLiteral("/project.lexon");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("kind");
        for (const char* fixture : {"po", "json"}) {
            QTest::addRow("%s, csv ;", fixture) << fixture << int(SemicolonCsv);
            QTest::addRow("%s, csv , with fix", fixture) << fixture << int(CommaCsvWithFix);
            QTest::addRow("%s, xlsx", fixture) << fixture << int(Workbook);
        }
    }
    void roundTrip()
    {
        QFETCH(QString, fixture);
        QFETCH(int, kind);
        const QString tag = QString::fromLatin1(QTest::currentDataTag())
                                .replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("-"));
        RecordingErrorReporter reporter;
        ProjectController original(&reporter);
        const QSharedPointer<Project> source = original.loadProject(copyFixture(fixture, tag + QStringLiteral("-a")));
        QVERIFY2(source, qPrintable(reporter.errors.value(0).text()));
        // Flags and comments travel too.
        const QList<ConceptNode*> ids = collectConceptNodes(source->folderNode());
        QVERIFY(ids.size() >= 5);
        // (A gettext project's comments are its files' own: an import leaves them alone.)
        if (fixture != QLatin1String("po"))
            ids.at(1)->commentProperty()->setValueWithoutUndo(QStringLiteral("a \"comment\"\nover two lines"));
        ids.at(2)->translations()->at(0)->approvedProperty()->setValueWithoutUndo(true);
        // Texts from Windows-style files keep their line ends through a CSV file and a
        // workbook alike.
        ids.at(3)->translations()->at(0)->textProperty()->setValueWithoutUndo(QStringLiteral("CR LF\r\nCR\rLF\nend"));
        // Texts that begin as the single-quote fix does come back as they are, whichever kind
        // of CSV file writes it.
        ids.at(4)->translations()->at(0)->textProperty()->setValueWithoutUndo(QStringLiteral("''Tis the season"));
        ids.at(0)->translations()->at(0)->textProperty()->setValueWithoutUndo(
            QStringLiteral("'=' est l'op\u00e9rateur"));
        const QStringList languages = source->languageCodes(LanguageSet::WithFiles);

        std::unique_ptr<Exporter> exporter;
        std::unique_ptr<Importer> importer;
        QString file = m_dir.filePath(tag + (kind == Workbook ? QStringLiteral(".xlsx") : QStringLiteral(".csv")));
        if (kind == Workbook) {
            exporter = std::make_unique<ExporterExcel>();
            importer = std::make_unique<ImporterExcel>();
        } else {
            auto csv = std::make_unique<ExporterCSV>();
            csv->setSemicolonSeparator(kind == SemicolonCsv);
            csv->setSingleQuoteFix(kind == CommaCsvWithFix);
            exporter = std::move(csv);
            importer = std::make_unique<ImporterCSV>();
        }
        exporter->setProject(source);
        exporter->setIncludeDescription(true);
        exporter->setIncludeComments(true);
        exporter->setIncludeApprovedFlags(true);
        exporter->setConcepts(ids);
        const LexonError exported = exporter->exportTranslations(languages, file);
        QVERIFY2(!exported.isSet(), qPrintable(exported.text()));

        // Imported back into the project it came from, the file changes nothing: no step to
        // undo, nothing to save.
        {
            std::unique_ptr<Importer> same = kind == Workbook ? std::unique_ptr<Importer>(new ImporterExcel)
                                                              : std::unique_ptr<Importer>(new ImporterCSV);
            const QStringList unchanged = contents(source.data());
            QVERIFY(!same->read(source, file).isSet());
            QVERIFY(!same->importFile(languages, false, true, Importer::ImportApprovedColumn).error.isSet());
            QCOMPARE(contents(source.data()), unchanged);
            QCOMPARE(source->undoStack()->count(), 0);
            QVERIFY(!original.isModified());
        }

        // The copy: same files, every text, flag and comment emptied, nothing to undo.
        ProjectController second(&reporter);
        const QSharedPointer<Project> target = second.loadProject(copyFixture(fixture, tag + QStringLiteral("-b")));
        QVERIFY(target);
        for (ConceptNode* node : collectConceptNodes(target->folderNode())) {
            if (fixture != QLatin1String("po"))
                node->commentProperty()->setValueWithoutUndo(QString());
            for (int i = 0; i < node->translations()->count(); ++i) {
                Translation* t = node->translations()->at(i);
                if (languages.contains(t->languageProperty()->value())) {
                    t->textProperty()->setValueWithoutUndo(QString());
                    t->approvedProperty()->setValueWithoutUndo(false);
                }
            }
        }
        const QStringList emptied = contents(target.data());
        QVERIFY(emptied != contents(source.data()));

        const LexonError read = importer->read(target, file);
        QVERIFY2(!read.isSet(), qPrintable(read.text()));
        QCOMPARE(importer->languagesFound(), languages);
        QCOMPARE(importer->newIds(), QStringList());
        QCOMPARE(importer->knownIds().size(), ids.size());
        // The descriptions come back as they went: nothing is left out worth a word.
        QCOMPARE(importer->warnings(), QStringList());
        const ImportResult result = importer->importFile(languages, false, true, Importer::ImportApprovedColumn);
        QVERIFY2(!result.error.isSet(), qPrintable(result.error.text()));
        QCOMPARE(result.nodes.size(), ids.size());
        QCOMPARE(contents(target.data()), contents(source.data()));

        // One step takes the whole import back.
        QCOMPARE(target->undoStack()->count(), 1);
        target->undoStack()->undo();
        QCOMPARE(contents(target.data()), emptied);
    }
};

QTEST_GUILESS_MAIN(tst_RoundTrip)
#include "tst_roundtrip.moc"
