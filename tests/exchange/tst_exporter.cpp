// The exchange table and its CSV form: header, cells, order, preconditions, the bytes of the
// file and the single-quote fix.

#include "csv/reader.h"
#include "support/filecompare.h"
#include "csv/stringdata.h"
#include "exchange/exportercsv.h"
#include "exchangefixture.h"
#include "model/defaultprototypes.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace exchangefixture;
using Rows = QList<QStringList>;

namespace {

/// The table of a CSV file the exporter wrote, parsed back.
Rows parsed(const QString& path, const QString& separator = QStringLiteral(";"))
{
    // The buffer reads from this array without owning it, so the array has to stay alive until
    // parsing is done.
    QByteArray bytes = readBytes(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QtCSV::StringData data;
    // A failed parse yields one marker row instead of an empty table, so a comparison that follows
    // fails and prints a recognisable text.
    if (!QtCSV::Reader::readToData(buffer, data, separator))
        return {{"<unparsable>"}};
    return data.rows();
}

} // namespace

// Most test functions build a project with a few ids, export it into a file in the temporary
// folder, and compare either the table parsed back or the raw bytes. The parsed form suits checks
// of cells and columns; the raw form is needed where byte order mark, quoting and line ends
// matter. Sorting and the single-quote rule are checked directly on the exporter, without a file.
// Functions with a matching _data() partner run once per row of that partner.
class tst_Exporter : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run and is removed with the test object. Files therefore outlive
    // the function that wrote them, which is why the functions use different file names; data rows
    // of one function overwrite the same file.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Qt Test runs this once, before the first test function.
    void initTestCase() { createDefaultPrototypes(); }

    // Approved columns follow their own language rather than being grouped at the end, and the
    // comment column comes last: de, de approved, fr, fr approved, Comment.
    void header_data()
    {
        QTest::addColumn<bool>("description");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all switches") << true << true << true
                                      << QStringList{"Package", "Translation ID", "Description", "de", "de approved",
                                                     "fr",      "fr approved",    "Comment"};
        QTest::newRow("no switch") << false << false << false << QStringList{"Package", "Translation ID", "de", "fr"};
        QTest::newRow("comments only") << false << false << true
                                       << QStringList{"Package", "Translation ID", "de", "fr", "Comment"};
    }
    void header()
    {
        // QFETCH finds a column by the name and type of the variable, so both have to match the
        // addColumn() calls in header_data().
        QFETCH(bool, description);
        QFETCH(bool, approved);
        QFETCH(bool, comments);
        QFETCH(QStringList, expected);
        const QSharedPointer<Project> project = exchangeProject();
        ConceptNode* node = addId(project.data(), {"app", "x"}, {{"de", "a"}, {"fr", "b"}});
        ExporterCSV exporter;
        exporter.setProject(project);
        exporter.setIncludeDescription(description);
        exporter.setIncludeComments(comments);
        exporter.setIncludeApprovedFlags(approved);
        exporter.setConcepts({node});
        const LexonError error = exporter.exportTranslations({"de", "fr"}, path("header.csv"));
        QVERIFY2(!error.isSet(), qPrintable(error.text()));
        const Rows rows = parsed(path("header.csv"));
        // value() gives an empty list for a missing row, so an export with too few rows ends in a
        // failed comparison and not in an out-of-range access.
        QCOMPARE(rows.value(0), expected);
        // The switches must act on header and data rows alike; a cell left out of only one of them
        // would shift the columns after it.
        QCOMPARE(rows.value(1).size(), expected.size());
    }

    void cells()
    {
        const QSharedPointer<Project> project = exchangeProject();
        ConceptNode* node = addId(project.data(), {"app", "menu", "open"});
        // The leading space and the trailing line break show that the description is written
        // untrimmed.
        node->descriptionProperty()->setValueWithoutUndo(QStringLiteral(" the menu entry\n"));
        node->commentProperty()->setValueWithoutUndo(QStringLiteral("check it"));
        addTranslation(node, "de", QString(), QString(), true); // empty text, approved
        ConceptNode* other = addId(project.data(), {"app", "pipe"}, {{"de", "a | b"}});
        ExporterCSV exporter;
        exporter.setProject(project);
        exporter.setIncludeDescription(true);
        exporter.setIncludeComments(true);
        exporter.setIncludeApprovedFlags(true);
        // The nodes go in reversed, yet menu.open is expected before pipe, so the rows follow the
        // exporter's sorting and not the order of this list.
        exporter.setConcepts({other, node});
        QVERIFY(!exporter.exportTranslations({"de", "fr"}, path("cells.csv")).isSet());
        const Rows rows = parsed(path("cells.csv"));
        // One header row plus one row per id. The first path element fills the package cell and
        // the rest is joined with dots: app, menu, open becomes "app" and "menu.open".
        QCOMPARE(rows.size(), 3);
        // No French translation: the text and the flag cells are empty, the comment stays in place.
        QCOMPARE(rows.at(1), (QStringList{"app", "menu.open", " the menu entry\n", "", "TRUE", "", "", "check it"}));
        // Outside gettext a " | " is plain text.
        QCOMPARE(rows.at(2), (QStringList{"app", "pipe", "", "a | b", "FALSE", "", "", ""}));
    }

    // In a gettext project the singular and plural texts share one cell, joined by " | ". Bars and
    // backslashes inside a text get a backslash in front, so a bar in the text can't be taken for
    // the separator: one|1 and a\b become one\|1 | a\\b.
    void gettextPluralCell()
    {
        const QSharedPointer<Project> project = exchangeProject(QStringLiteral("gettext"));
        ConceptNode* node = addId(project.data(), {"app", "files"});
        addTranslation(node, "de", "one|1");
        addTranslation(node, "de", "a\\b", "plural");
        ExporterCSV exporter;
        exporter.setProject(project);
        exporter.setConcepts({node});
        QVERIFY(!exporter.exportTranslations({"de"}, path("plural.csv")).isSet());
        QCOMPARE(parsed(path("plural.csv")).value(1), (QStringList{"app", "files", "one\\|1 | a\\\\b"}));
    }

    // Sorting happens in setConcepts() and needs no project. Numbers inside names compare by
    // value, so item2 comes before item10, and an id comes before the ids below it, so x precedes
    // x.y.
    void order()
    {
        const QSharedPointer<Project> project = exchangeProject();
        ConceptNode* item10 = addId(project.data(), {"app", "item10"});
        ConceptNode* item2 = addId(project.data(), {"app", "item2"});
        ConceptNode* deep = addId(project.data(), {"app", "x", "y"});
        ConceptNode* x = addId(project.data(), {"app", "x"});
        ExporterCSV exporter;
        exporter.setConcepts({deep, item10, x, item2});
        // The extra parentheses keep the preprocessor from splitting the braced list at its
        // commas.
        QCOMPARE(exporter.concepts(), (QList<ConceptNode*>{item2, item10, x, deep}));
    }

    // The rows also fix the order of the checks: project, then ids, then languages. The first row
    // lacks all three and must report the project; the second lacks ids and languages and must
    // report the ids.
    void preconditions_data()
    {
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<bool>("withIds");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("message");
        QTest::newRow("no project") << false << false << QStringList() << "Export failed: no project set";
        QTest::newRow("no ids, no languages")
            << true << false << QStringList() << "Export failed: no translation ids found";
        QTest::newRow("no languages") << true << true << QStringList() << "Export failed: no languages selected";
    }
    void preconditions()
    {
        QFETCH(bool, withProject);
        QFETCH(bool, withIds);
        QFETCH(QStringList, languages);
        QFETCH(QString, message);
        const QSharedPointer<Project> project = exchangeProject();
        ConceptNode* node = addId(project.data(), {"app", "x"}, {{"de", "a"}});
        const QString existing = path("existing.csv");
        // Old content is put in place so that a file truncated before the checks would be noticed.
        QVERIFY(writeBytes(existing, "old"));
        ExporterCSV exporter;
        if (withProject)
            exporter.setProject(project);
        if (withIds)
            exporter.setConcepts({node});
        const LexonError error = exporter.exportTranslations(languages, existing);
        QCOMPARE(error.code(), LexonErrorCode::Other);
        QCOMPARE(error.text(), message);
        QCOMPARE(readBytes(existing), QByteArray("old"));
        // The same failing call on a fresh path must not leave a new, empty file behind.
        QVERIFY(exporter.exportTranslations(languages, path("new.csv")).isSet());
        QVERIFY(!QFileInfo::exists(path("new.csv")));
    }

    // Both rows expect a UTF-8 byte order mark, quotes around every cell including empty ones,
    // doubled inner quotes, and a line feed after every row including the last. A line break
    // inside a text stays as it is within the quotes. Besides the separator, only the formula cell
    // differs: =SUM(A1) gains a leading single quote when the fix is on.
    void fileBytes_data()
    {
        QTest::addColumn<bool>("semicolon");
        QTest::addColumn<bool>("fix");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("office suites") << true << false
                                       << QByteArray("\xEF\xBB\xBF\"Package\";\"Translation ID\";\"de\";\"fr\"\n"
                                                     "\"app\";\"x\";\"=SUM(A1)\";\"a\"\"b\"\n"
                                                     "\"app\";\"y\";\"two\nlines\";\"\"\n");
        QTest::newRow("online spreadsheets") << false << true
                                             << QByteArray("\xEF\xBB\xBF\"Package\",\"Translation ID\",\"de\",\"fr\"\n"
                                                           "\"app\",\"x\",\"'=SUM(A1)\",\"a\"\"b\"\n"
                                                           "\"app\",\"y\",\"two\nlines\",\"\"\n");
    }
    void fileBytes()
    {
        QFETCH(bool, semicolon);
        QFETCH(bool, fix);
        QFETCH(QByteArray, expected);
        const QSharedPointer<Project> project = exchangeProject();
        ConceptNode* x = addId(project.data(), {"app", "x"}, {{"de", "=SUM(A1)"}, {"fr", "a\"b"}});
        ConceptNode* y = addId(project.data(), {"app", "y"}, {{"de", "two\nlines"}, {"fr", ""}});
        ExporterCSV exporter;
        exporter.setProject(project);
        exporter.setSemicolonSeparator(semicolon);
        exporter.setSingleQuoteFix(fix);
        exporter.setConcepts({y, x});
        const QString file = path("bytes.csv");
        QVERIFY(writeBytes(file, QByteArray(4096, 'z'))); // a longer old file is replaced whole
        QVERIFY(!exporter.exportTranslations({"de", "fr"}, file).isSet());
        // Raw bytes are compared because parsing would hide the mark, the quoting and the line
        // ends.
        LX_COMPARE_TEXT(readBytes(file), expected);
    }

    // Only the first character decides: a leading = or ' gets one more single quote in front,
    // while a leading + or - and a quote further inside change nothing. Prefixing an existing
    // quote as well keeps results distinct; otherwise the texts =x and '=x would both come out as
    // '=x.
    void singleQuoteFix_data()
    {
        QTest::addColumn<bool>("fix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("formula") << true << "=SUM(A1)"
                                 << "'=SUM(A1)";
        QTest::newRow("quote") << true << "'abc"
                               << "''abc";
        QTest::newRow("plus") << true << "+1"
                              << "+1";
        QTest::newRow("minus") << true << "-1"
                               << "-1";
        QTest::newRow("inner quote") << true << "a'b"
                                     << "a'b";
        QTest::newRow("empty") << true << ""
                               << "";
        QTest::newRow("fix off") << false << "=SUM(A1)"
                                 << "=SUM(A1)";
    }
    void singleQuoteFix()
    {
        QFETCH(bool, fix);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        ExporterCSV exporter;
        exporter.setSingleQuoteFix(fix);
        QCOMPARE(exporter.applySingleQuoteFix(text), expected);
    }

    void headerAndApprovedCellsEscapeTheFix()
    {
        // A language code that starts with "=" is no realistic code, but shows which cells the fix skips.
        const QSharedPointer<Project> project = exchangeProject(QStringLiteral("json"), {"=x"});
        // The id and the text both begin with a character the fix acts on, so both cells must gain
        // a quote, while the header keeps "=x" and "=x approved" unchanged.
        ConceptNode* node = addId(project.data(), {"app", "'id"}, {{"=x", "=t"}});
        ExporterCSV exporter;
        exporter.setProject(project);
        exporter.setSemicolonSeparator(false);
        exporter.setSingleQuoteFix(true);
        exporter.setIncludeApprovedFlags(true);
        exporter.setConcepts({node});
        QVERIFY(!exporter.exportTranslations({"=x"}, path("fix.csv")).isSet());
        // The semicolon separator was switched off above, so the file has to be parsed with a
        // comma.
        const Rows rows = parsed(path("fix.csv"), QStringLiteral(","));
        QCOMPARE(rows.value(0), (QStringList{"Package", "Translation ID", "=x", "=x approved"}));
        QCOMPARE(rows.value(1), (QStringList{"app", "''id", "'=t", "FALSE"}));
    }

    void unwritablePath()
    {
        const QSharedPointer<Project> project = exchangeProject();
        ConceptNode* node = addId(project.data(), {"app", "x"}, {{"de", "a"}});
        ExporterCSV exporter;
        exporter.setProject(project);
        exporter.setConcepts({node});
        // The parent folder doesn't exist and the exporter is expected not to create it; the
        // message must carry the full path as it was passed in.
        const QString file = path("missing-folder/out.csv");
        const LexonError error = exporter.exportTranslations({"de"}, file);
        QCOMPARE(error.text(), QStringLiteral("Export failed: cannot write file '%1'").arg(file));
        QVERIFY(!QFileInfo::exists(file));
        // A folder in the way of the file: the export fails and the folder stays.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("taken")));
        QVERIFY(exporter.exportTranslations({"de"}, path("taken")).isSet());
        QVERIFY(QFileInfo(path("taken")).isDir());
    }
};

// The test runs with a QCoreApplication and needs no display. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_Exporter)
#include "tst_exporter.moc"
