// The test kit itself: a wrong diff would mislead every failing comparison, a wrong builder
// would make the tests that use it check another project than they claim.

#include "support/filecompare.h"
#include "support/projectbuilder.h"
#include "support/recordingreporter.h"

#include "model/translationurl.h"
#include "properties/gundostack.h"

#include <QTest>

class tst_Kit : public QObject
{
    Q_OBJECT

private slots:
    void unifiedDiff_data()
    {
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("diff");
        QTest::newRow("equal") << QByteArray("a\nb\n") << QByteArray("a\nb\n") << QByteArray();
        QTest::newRow("one line changed")
            << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n") << QByteArray("1\n2\n3\n4\nV\n6\n7\n8\n")
            << QByteArray("--- expected\n+++ actual\n@@ from line 2 @@\n 2\n 3\n 4\n-5\n+V\n 6\n 7\n 8\n");
        QTest::newRow("line added at the end")
            << QByteArray("a\nb") << QByteArray("a\nb\nc")
            << QByteArray("--- expected\n+++ actual\n@@ from line 1 @@\n a\n b\n+c\n");
        QTest::newRow("line removed at the start")
            << QByteArray("x\na\nb") << QByteArray("a\nb")
            << QByteArray("--- expected\n+++ actual\n@@ from line 1 @@\n-x\n a\n b\n");
    }
    void unifiedDiff()
    {
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, diff);
        QCOMPARE(testsupport::unifiedDiff(expected, actual), diff);
    }

    void builderBuildsWhatItSays()
    {
        const QSharedPointer<Project> project =
            ProjectBuilder(QStringLiteral("json"))
                .languages({QStringLiteral("en"), QStringLiteral("de")})
                .package(QStringLiteral("app"), {{QStringLiteral("de"), QStringLiteral("/tmp/de.json")}})
                .id({QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("open")},
                    {{QStringLiteral("en"), QStringLiteral("Open")}})
                .build();
        QCOMPARE(project->languageCodes(LanguageSet::All), (QStringList{QStringLiteral("de"), QStringLiteral("en")}));
        QVERIFY(project->isPrimaryLanguage(QStringLiteral("en")));
        QCOMPARE(treefixture::dump(project.data()),
                 (QStringList{QStringLiteral("app/"), QStringLiteral("app/menu/"), QStringLiteral("app/menu/open")}));
        const TranslationUrl* url = project->findTranslationUrl(QStringLiteral("app"), QStringLiteral("de"));
        QVERIFY(url);
        QCOMPARE(url->path(), QStringLiteral("/tmp/de.json"));
        auto* open = dynamic_cast<ConceptNode*>(
            project->findNode({QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("open")}));
        QVERIFY(open);
        QCOMPARE(open->translations()->count(), 1);
        QCOMPARE(open->translations()->at(0)->text(), QStringLiteral("Open"));
        QCOMPARE(project->undoStack()->count(), 0);
    }

    void reporterCountsBatches()
    {
        RecordingErrorReporter reporter;
        reporter.reportWarning(Warning(QStringLiteral("before")));
        {
            ErrorBatch outer(&reporter);
            ErrorBatch inner(&reporter);
            reporter.reportError(Error(QStringLiteral("inside"), QStringLiteral("f.po"), 2));
        }
        QCOMPARE(reporter.errorTexts(), QStringList{QStringLiteral("f.po:2: inside")});
        QCOMPARE(reporter.warningTexts(), QStringList{QStringLiteral("before")});
        QCOMPARE(reporter.errorCodes(), QList<LexonErrorCode>{LexonErrorCode::Other});
        QCOMPARE(reporter.batches, 1);
        QCOMPARE(reporter.maxDepth, 2);
        QCOMPARE(reporter.depth, 0);
        QCOMPARE(reporter.outsideBatch, 1);
    }
};

QTEST_GUILESS_MAIN(tst_Kit)
#include "tst_kit.moc"
