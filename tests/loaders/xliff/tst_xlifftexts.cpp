// XLIFF texts as translators see and type them: a text is shown as the file spells it, a typed
// character changes nothing but its own bytes, and what the editor shows before a save it shows
// after the next open. A document type whose entities multiply is refused at once.

#include "core/error.h"
#include "model/collectnodesvisitor.h"
#include "support/filecompare.h"
#include "support/typedtexts.h"
#include "xliffproject.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fileWithTarget(const QByteArray& target)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
           "  <file source-language=\"en\" target-language=\"de\" datatype=\"plaintext\" original=\"m\">\n"
           "    <body>\n"
           "      <trans-unit id=\"text\">\n"
           "        <source>Text</source>\n"
           "        <target>"
        + target
        + "</target>\n"
          "      </trans-unit>\n"
          "      <trans-unit id=\"other\">\n"
          "        <source>Other</source>\n"
          "        <target>Anderes &amp; &quot;Weiteres&quot;</target>\n"
          "      </trans-unit>\n"
          "    </body>\n"
          "  </file>\n"
          "</xliff>\n";
}

Translation* germanOf(Project* project, const QString& id)
{
    auto* node = static_cast<ConceptNode*>(project->findNode({QStringLiteral("main"), id}));
    return node ? node->findTranslation(QStringLiteral("de"), QString()) : nullptr;
}

} // namespace

class tst_XliffTexts : public QObject
{
    Q_OBJECT

private slots:
    void typedTextKeepsWhatStandsAround_data();
    void typedTextKeepsWhatStandsAround();
    void multiplyingEntitiesAreRefusedAtOnce_data();
    void multiplyingEntitiesAreRefusedAtOnce();

private:
    QTemporaryDir m_dir;
};

void tst_XliffTexts::typedTextKeepsWhatStandsAround_data()
{
    // Each row: the target as the file spells it, the text the editor shows for it, the text
    // the user makes of it, the target the save writes, and what the next open shows (null:
    // the typed text).
    QTest::addColumn<bool>("shortcuts");
    QTest::addColumn<QByteArray>("spelled");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("reopened");
    for (const bool shortcuts : {true, false}) {
        for (const typedtexts::Row& row : typedtexts::rows()) {
            QTest::addRow("%s, %s", row.name, shortcuts ? "stream" : "document")
                << shortcuts << row.spelled << row.shown << row.typed << row.written
                << (row.reopened.isNull() ? row.typed : row.reopened);
        }
    }
}

void tst_XliffTexts::typedTextKeepsWhatStandsAround()
{
    QFETCH(bool, shortcuts);
    QFETCH(QByteArray, spelled);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);
    QFETCH(QString, reopened);
    const QString path = m_dir.filePath(QStringLiteral("texts.de.xlf"));
    const QByteArray original = fileWithTarget(spelled);
    QVERIFY(writeBytes(path, original));
    const auto open = [&] {
        auto project = makeXliffProject(QStringLiteral("en"));
        static_cast<FileLoaderXLIFF*>(project->fileLoader().data())->setShortcuts(shortcuts);
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
        loadXliff(project.data(), package, QStringLiteral("de"), path, QStringLiteral("xliff-1.2-flat"));
        return std::make_pair(project, package);
    };
    auto [project, package] = open();
    QVERIFY(germanOf(project.data(), QStringLiteral("text")));
    QCOMPARE(germanOf(project.data(), QStringLiteral("text"))->text(), shown);
    QCOMPARE(germanOf(project.data(), QStringLiteral("other"))->text(), QStringLiteral("Anderes & \"Weiteres\""));

    germanOf(project.data(), QStringLiteral("text"))->textProperty()->setValueWithoutUndo(typed);
    project->fileLoader()->saveTranslationFile(project, QStringLiteral("de"), package, nullptr);
    LX_COMPARE_TEXT(readBytes(path), fileWithTarget(written));

    auto [again, unused] = open();
    Q_UNUSED(unused)
    QCOMPARE(germanOf(again.data(), QStringLiteral("text"))->text(), reopened);
}

void tst_XliffTexts::multiplyingEntitiesAreRefusedAtOnce_data()
{
    QTest::addColumn<bool>("shortcuts");
    QTest::newRow("stream") << true;
    QTest::newRow("document") << false;
}

// Each entity ten of the one before: expanded, the unit's id would be 3 * 10^7 characters,
// seconds of work and a hundred megabytes before Qt's reader refuses the file. The scan that
// finds the units refuses it at once, naming the file, the line and why.
void tst_XliffTexts::multiplyingEntitiesAreRefusedAtOnce()
{
    QFETCH(bool, shortcuts);
    const QString path = QStringLiteral(LX_TEST_DATA_DIR "/xliff/entities/laughs.de.xlf");
    QVERIFY(QFileInfo::exists(path));
    auto project = makeXliffProject(QStringLiteral("en"));
    static_cast<FileLoaderXLIFF*>(project->fileLoader().data())->setShortcuts(shortcuts);
    PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{QStringLiteral("de"), path}});
    try {
        loadXliff(project.data(), package, QStringLiteral("de"), path);
        QFAIL("the file was read");
    } catch (const Error& error) {
        QCOMPARE(error.fileName(), path);
        QCOMPARE(error.lineNumber(), 15);
        QVERIFY2(error.message().contains(QLatin1String("entities of its document type")), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(tst_XliffTexts)
#include "tst_xlifftexts.moc"
