// Reading CSV tables (separator, line ends, UTF-8, the apostrophe rule) and the cells of
// workbooks of other writers, mapping their columns, checking their rows against the project,
// and applying them as one undo step.

#include "core/datadirectory.h"
#include "csv/reader.h"
#include "exchange/exportercsv.h"
#include "exchange/importercsv.h"
#include "exchange/importerexcel.h"
#include "exchange/tablefile.h"
#include "exchange/workbooksheet.h"
#include "exchange/workbooktable.h"
#include "exchangefixture.h"
#include "workbookfixture.h"
#include "model/defaultprototypes.h"
#include "project/arbupgrade.h"
#include "project/projectcontroller.h"
#include "project/projectfixture.h"
#include "properties/gundostack.h"
#include "support/foldercopy.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace exchangefixture;
using Rows = QList<QStringList>;

namespace {

/// A CSV text of the rows: ";"-separated, every cell quoted, with a byte-order mark.
QByteArray csv(const Rows& rows)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList& row : rows) {
        QStringList cells;
        // The loop takes each cell by value because QString::replace edits in place and the row is
        // const. A cell a"b is written as "a""b", and an empty cell as a pair of quotes, so
        // separators and line breaks inside a cell stay part of it.
        for (QString cell : row)
            cells << QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        // The line feed follows the last row too, so row n of the list starts on line n of the
        // file as long as no cell holds a line break. Tests that expect a line number in a message
        // count on this.
        bytes += cells.join(QLatin1Char(';')).toUtf8() + '\n';
    }
    return bytes;
}

} // namespace

// Runs the importers from file to project. A typical test builds a project in memory, writes a
// table to a temporary folder, calls read() to map and check it, compares what the importer
// reports, then calls importFile() and compares the project's texts or its undo stack. read()
// changes nothing in the project, so a failed read must leave the contents as they were. Functions
// ending in _data supply the rows for the test of the same name. The tests share the folder and
// its file counter, but each builds its own project.
class tst_Importer : public QObject
{
    Q_OBJECT

private:
    // The folder lives as long as the test object and is removed with it. Files of different tests
    // lie side by side in it, which is why their names carry a number or are unique to one test.
    QTemporaryDir m_dir;
    // Raised before each use and not reset between tests, so the first file gets number 1. Files
    // with other prefixes (fix, cells, merged, cut) draw from the same counter, so their numbers
    // have gaps but no two names collide.
    int m_files = 0;

    /// Writes the bytes to a new file of the temporary folder and reads it for the project.
    LexonError readBytes(ImporterCSV& importer, const QSharedPointer<Project>& project, const QByteArray& bytes,
                         QString* fileOut = nullptr)
    {
        const QString file = m_dir.filePath(QStringLiteral("table%1.csv").arg(++m_files));
        writeBytes(file, bytes);
        // The path is handed out before the read starts, so a caller has it for comparing an error
        // text even when the read fails.
        if (fileOut)
            *fileOut = file;
        return importer.read(project, file);
    }

    /// Project "app" (packages app and lib when twoPackages) with languages de, fr and en,
    /// the IDs app:a (de "A", fr "A-fr") and app:b.
    QSharedPointer<Project> sampleProject(bool twoPackages = false)
    {
        QSharedPointer<Project> project = exchangeProject(QStringLiteral("json"), {"de", "en", "fr"},
                                                          twoPackages ? QStringList{"app", "lib"} : QStringList{"app"});
        // The IDs go to the package app alone. With two packages, lib therefore holds nothing, and
        // a row for lib:a counts as a new ID although app:a is known.
        addId(project.data(), {"app", "a"}, {{"de", "A"}, {"en", "A-en"}, {"fr", "A-fr"}});
        // The texts of app:b exist but are empty, so a test can tell a filled cell from one that
        // was left alone.
        addId(project.data(), {"app", "b"}, {{"de", ""}, {"en", ""}, {"fr", ""}});
        return project;
    }

private slots:
    // Qt Test calls this once before the first test function and runs none of them if it fails.
    // The data directory, the prototypes and the temporary folder are therefore in place for each
    // test below.
    void initTestCase()
    {
        // For messages matched by both rules the later one counts: the first switches the category
        // off, the second lets its critical messages through again. Swapped, the critical messages
        // would be silenced as well.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        QVERIFY(m_dir.isValid());
    }

    // Each row gives a table, two switches for the project, the expected message, and then the
    // languages, known IDs and new IDs the read should report. Where a message is expected, the
    // three lists are empty, since a refused read must report nothing as found.
    void mapping_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<bool>("twoPackages");
        QTest::addColumn<bool>("embeddedSource");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("fresh");
        const QStringList none;
        // Headings are compared without case and without the blanks around them, and the language
        // is reported as the project spells it: the heading DE gives de. The project has app:a but
        // not app:c, so one ID is known and one is new.
        QTest::newRow("headings in any case and padding")
            << Rows{{"Package", " TRANSLATION ID ", "DE"}, {"app", "a", "x"}, {"app", "c", "y"}} << false << false << ""
            << QStringList{"de"} << QStringList{"app:a"} << QStringList{"app:c"};
        // Only the blanks around a heading are forgiven. Two blanks inside it make another
        // heading, and without the ID column the whole table is refused.
        QTest::newRow("two blanks inside a heading")
            << Rows{{"Package", "translation  id", "de"}, {"app", "a", "x"}} << false << false
            << "No column 'Translation ID' found." << none << none << none;
        // The file has fr before de, yet de comes first in the result: the languages are not
        // reported in the order of the file's columns. With a single package in the project, a
        // bare ID a can only mean app:a.
        QTest::newRow("one package needs no Package column")
            << Rows{{"Translation ID", "fr", "de"}, {"a", "x", "y"}} << false << false << "" << QStringList{"de", "fr"}
            << QStringList{"app:a"} << none;
        // With two packages a bare ID could belong to either one, so the Package column becomes a
        // requirement.
        QTest::newRow("two packages do") << Rows{{"Translation ID", "de"}, {"a", "x"}} << true << false
                                         << "No column 'Package' found." << none << none << none;
        // IDs are compared together with their package. The ID a appears twice here without being
        // a duplicate: app:a is known, while lib:a is new because lib starts out empty.
        QTest::newRow("same id under two packages")
            << Rows{{"Package", "Translation ID", "de"}, {"app", "a", "x"}, {"lib", "a", "y"}} << true << false << ""
            << QStringList{"de"} << QStringList{"app:a"} << QStringList{"lib:a"};
        // The project has no language it, and Description and Notes hold no texts of a language,
        // so en is the only column taken. Columns outside the import may stand anywhere between
        // the others.
        QTest::newRow("other columns ignored")
            << Rows{{"Description", "Package", "Translation ID", "it", "Notes", "en"}, {"d", "app", "b", "x", "n", "y"}}
            << false << false << "" << QStringList{"en"} << QStringList{"app:b"} << none;
        // With embedded source texts the source language en cannot be imported. It was the table's
        // only language column, so nothing is left to read, and the message lists the languages
        // that would have been accepted.
        QTest::newRow("embedded source language ignored")
            << Rows{{"Package", "Translation ID", "en"}, {"app", "a", "x"}} << false << true
            << "No project languages (de,fr) found." << none << none << none;
        // Flag columns come for all imported languages or for none. Here de has one and fr does
        // not, so the table is refused instead of importing flags for half of its languages.
        QTest::newRow("approved for some languages only")
            << Rows{{"Package", "Translation ID", "de", "de approved", "fr"}, {"app", "a", "x", "TRUE", "y"}} << false
            << false << "'Approved' column missing for fr" << none << none << none;
        // The first row has a blank ID and the second a blank package; both are dropped without an
        // error. The third keeps the blank in front of its ID, so it is the new ID "app: a" and
        // not the known app:a.
        QTest::newRow("blank ids and packages ignored, ids untrimmed")
            << Rows{{"Package", "Translation ID", "de"}, {"app", "  ", "x"}, {" ", "a", "x"}, {"app", " a", "y"}}
            << false << false << "" << QStringList{"de"} << none << QStringList{"app: a"};
        // The row ends after its ID although the header has four columns. It still counts as
        // app:a, and the row check in mapping() asks for at least three cells, so the importer has
        // to pad what the file left out.
        QTest::newRow("short rows") << Rows{{"Package", "Translation ID", "de", "Comment"}, {"app", "a"}} << false
                                    << false << "" << QStringList{"de"} << QStringList{"app:a"} << none;
        // The ID is new to the project and stands twice in the file. Duplicates are looked for
        // among the file's own rows, so new IDs are covered as well as known ones.
        QTest::newRow("duplicate") << Rows{{"Package", "Translation ID", "de"},
                                           {"app", "new", "x"},
                                           {"app", "new", "y"}}
                                   << false << false << "Duplicate translation IDs found." << none << none << none;
        // New IDs may be created by an import, but packages are not: a name the project does not
        // know refuses the file.
        QTest::newRow("unknown package") << Rows{{"Package", "Translation ID", "de"}, {"web", "a", "x"}} << false
                                         << false << "Unknown package 'web' found in file." << none << none << none;
        // A row with a blank ID is skipped, as in the row on blank IDs above. When skipping leaves
        // no row at all, the read fails instead of succeeding with nothing to import.
        QTest::newRow("no id at all") << Rows{{"Package", "Translation ID", "de"}, {"app", "", "x"}} << false << false
                                      << "File doesn't contain any translation IDs." << none << none << none;
    }
    void mapping()
    {
        QFETCH(Rows, rows);
        QFETCH(bool, twoPackages);
        QFETCH(bool, embeddedSource);
        QFETCH(QString, message);
        QFETCH(QStringList, languages);
        QFETCH(QStringList, known);
        QFETCH(QStringList, fresh);
        const QSharedPointer<Project> project = sampleProject(twoPackages);
        // The settings must be in place before the read, because read() maps the columns against
        // them. Setting them without undo keeps the project's undo stack empty.
        if (embeddedSource) {
            project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
            project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        }
        ImporterCSV importer;
        const LexonError error = readBytes(importer, project, csv(rows));
        // message() is the bare reason; text() would put the file name and line in front of it.
        // The comparison also covers the rows without an expected message, where the error must
        // not be set.
        QCOMPARE(error.isSet() ? error.message() : QString(), message);
        QCOMPARE(error.code(), message.isEmpty() ? LexonErrorCode::None : LexonErrorCode::Other);
        QCOMPARE(importer.languagesFound(), languages);
        QCOMPARE(importer.knownIds(), known);
        QCOMPARE(importer.newIds(), fresh);
        if (!message.isEmpty()) {
            QCOMPARE(importer.rows(), Rows());
        } else {
            // Each row must reach at least the last but one column of the header. For the short
            // row of the data that means three cells where its line in the file has two.
            for (const QStringList& row : importer.rows())
                QVERIFY(row.size() >= importer.rows().first().size() - 1);
        }
    }

    // Both tables are well formed and would fit a complete project. The refusal must therefore
    // come from what the project lacks: first a language, then a package.
    void projectWithoutLanguagesOrPackages()
    {
        QSharedPointer<Project> bare = exchangeProject(QStringLiteral("json"), {}, {"app"});
        ImporterCSV first;
        QCOMPARE(readBytes(first, bare, csv({{"Package", "Translation ID", "de"}, {"app", "a", "x"}})).message(),
                 QStringLiteral("No project languages found."));
        QSharedPointer<Project> noPackage = exchangeProject(QStringLiteral("json"), {"de"}, {});
        ImporterCSV second;
        QCOMPARE(readBytes(second, noPackage, csv({{"Package", "Translation ID", "de"}, {"app", "a", "x"}})).message(),
                 QStringLiteral("No Package defined in project."));
    }

    void errorsNameTheFileAndLine()
    {
        const QSharedPointer<Project> project = sampleProject();
        QString file;
        ImporterCSV duplicate;
        // The second data row starts on line 4: the first holds a line break.
        const LexonError error =
            readBytes(duplicate, project, "Package;Translation ID;de\napp;a;\"two\nlines\"\napp;a;x\n", &file);
        QCOMPARE(error.text(), file + QStringLiteral(":4: Duplicate translation IDs found."));

        ImporterCSV unclosed;
        QCOMPARE(readBytes(unclosed, project, "Package;Translation ID;de\napp;a;x\napp;b;\"open\n", &file).text(),
                 file + QStringLiteral(":3: File does not contain valid CSV."));

        ImporterCSV latin1;
        QCOMPARE(readBytes(latin1, project,
                           "Package;Translation ID;de\napp;a;Gr\xFC\xDF"
                           "e\n",
                           &file)
                     .text(),
                 file
                     + QStringLiteral(":2: File does not contain valid UTF-8 text: it seems to be in a single-byte "
                                      "encoding such as Windows-1252. Save it as UTF-8 (a spreadsheet program offers "
                                      "CSV in UTF-8, or \"Unicode text\") and import it again."));

        // A file without a byte has no line to blame, so the path is followed by the reason alone,
        // with no number between them.
        ImporterCSV empty;
        QCOMPARE(readBytes(empty, project, QByteArray(), &file).text(),
                 file + QStringLiteral(": File does not contain valid CSV."));

        // The file is never created, so loading itself fails. Only the start of the message is
        // compared, which leaves the wording after the path open.
        ImporterCSV missing;
        const QString nowhere = m_dir.filePath(QStringLiteral("nowhere.csv"));
        QVERIFY(missing.read(project, nowhere).message().startsWith(QStringLiteral("Failed to load ") + nowhere));
    }

    // A file is read by what it holds, whatever its name: a CSV file named "table.xlsx" (as an
    // export to that name wrote it) by the CSV reader, which keeps its cells as written; a
    // workbook named ".csv" as a workbook; a spreadsheet of another format is refused saying
    // what it is and what to save it as, not taken for text of another encoding.
    void readerByContent_data()
    {
        using namespace workbookfixture;
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Texts that a reader guessing at types would change: 007 to 7, 1.10 to 1.1, 50% to a
        // fraction, and the last one to a formula because of its equals sign. They hold no quotes
        // or semicolons, so they can be put into the CSV below without escaping.
        const QStringList texts{"007", "1.10", "1,10", "50%", "$5", "== Ergebnis =="};
        QByteArray table = "\xEF\xBB\xBF\"Package\";\"Translation ID\";\"de\"\n";
        for (int i = 0; i < texts.size(); ++i)
            table += QStringLiteral("\"app\";\"t%1\";\"%2\"\n").arg(i).arg(texts.at(i)).toUtf8();
        QTest::newRow("CSV named .xlsx") << "table.xlsx" << table << "";
        QTest::newRow("CSV named .XLS") << "table.XLS" << table << "";
        QString sheet =
            row(1, inlineCell("A1", "Package") + inlineCell("B1", "Translation ID") + inlineCell("C1", "de"));
        for (int i = 0; i < texts.size(); ++i) {
            // Sheet rows count from 1 and the first holds the headings, so text i stands in row i
            // + 2: t0 fills A2 to C2, t5 fills A7 to C7.
            const QString n = QString::number(i + 2);
            sheet += row(i + 2,
                         inlineCell("A" + n, "app") + inlineCell("B" + n, QStringLiteral("t%1").arg(i))
                             + inlineCell("C" + n, texts.at(i)));
        }
        QTest::newRow("workbook named .csv") << "table.csv" << workbookBytes(sheet) << "";
        // Closes the messages for files that a spreadsheet program can open and save again. The
        // zipped CSV goes without it, since there the advice is to unpack the archive.
        const QString saveAs = QStringLiteral(" Save it from the spreadsheet program as a workbook in the .xlsx "
                                              "format (\"Excel 2007-365\"), or as CSV in UTF-8, and import that "
                                              "file.");
        QTest::newRow("OpenDocument spreadsheet")
            << "table.ods" << openDocumentSpreadsheetBytes()
            << "File is an OpenDocument spreadsheet (.ods), which cannot be imported." + saveAs;
        // The same bytes as in the row before, under a name that promises CSV. The message must be
        // the same, because the content decides and not the suffix.
        QTest::newRow("OpenDocument spreadsheet named .csv")
            << "table.csv" << openDocumentSpreadsheetBytes()
            << "File is an OpenDocument spreadsheet (.ods), which cannot be imported." + saveAs;
        QTest::newRow("flat OpenDocument spreadsheet")
            << "table.fods"
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
                          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n")
            << "File is a flat OpenDocument spreadsheet (.fods, one XML file), which cannot be imported." + saveAs;
        QTest::newRow("web page saved as .xls")
            << "table.xls"
            << QByteArray("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><body><table><tr><td>Package"
                          "</td><td>Translation ID</td></tr></table></body></html>\n")
            << "File is a web page (HTML), as a spreadsheet program saves a table under the name .xls, which cannot "
               "be imported."
                + saveAs;
        // A ZIP archive starts with the same bytes as an .xlsx workbook, so the first bytes alone
        // cannot settle this case. The entries have to be looked at, and the text file found among
        // them is named in the message.
        QTest::newRow("zipped CSV") << "table.zip"
                                    << zipped({{"translations.csv", "Package;Translation ID;de\napp;t0;x\n"}})
                                    << "File is a ZIP archive holding the text file \"translations.csv\", not a "
                                       "workbook: unpack it and import that file.";
        QTest::newRow("binary workbook")
            << "table.xls" << compoundDocumentBytes()
            << "File is a workbook of the older binary format (.xls, \"Excel 97-2003\") or another compound "
               "document, which cannot be imported."
                + saveAs;
    }
    // The files that can be read go through the whole import, so the six texts are compared as
    // they arrive in the project and not just as the reader holds them. For the others the test
    // ends at the message.
    void readerByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QSharedPointer<Project> project = exchangeProject();
        // The six IDs start with empty German texts. Whatever is found in them at the end must
        // have come from the file.
        for (int i = 0; i < 6; ++i)
            addId(project.data(), {"app", QStringLiteral("t%1").arg(i)}, {{"de", ""}});
        // A folder of its own for each data row, since the names are part of the test and
        // table.csv occurs more than once.
        QTemporaryDir folder;
        const QString file = folder.filePath(name);
        QVERIFY(writeBytes(file, bytes));
        // The importer is chosen by looking into the file, so the file has to be written before
        // this call.
        const std::unique_ptr<Importer> importer = createImporter(file);
        const LexonError error = importer->read(project, file);
        QCOMPARE(error.isSet() ? error.message() : QString(), message);
        if (error.isSet())
            return;
        // The two switches after the languages stand for creating new IDs and for importing
        // comments; both are off here. The last argument says what happens to the approved flags.
        QVERIFY(!importer->importFile({"de"}, false, false, Importer::KeepApproved).error.isSet());
        QStringList imported;
        for (int i = 0; i < 6; ++i)
            imported << conceptAt(project.data(), {"app", QStringLiteral("t%1").arg(i)})
                            ->translationText(QString(), QStringLiteral("de"));
        QCOMPARE(imported, (QStringList{"007", "1.10", "1,10", "50%", "$5", "== Ergebnis =="}));
    }

    // The kind is told by the file's first bytes.
    void tableFileKinds()
    {
        // The length is given explicitly so that exactly the four bytes of the signature are
        // passed. They are enough to be taken for a workbook here; what the archive really holds
        // is found out later.
        QCOMPARE(tableFileKind(QByteArrayView("PK\x03\x04", 4)), TableFileKind::Workbook);
        // Two letters are not the whole signature: a table may simply begin with the text PK.
        QCOMPARE(tableFileKind(QByteArrayView("PK")), TableFileKind::Text);
        // A tag at the start does not make a web page, since a CSV heading may hold markup of its
        // own.
        QCOMPARE(tableFileKind(QByteArrayView("<b>Package</b>;Translation ID;de\n")), TableFileKind::Text);
        // The byte-order mark and the blanks behind it are passed over before the document type is
        // recognised, and its letter case does not matter.
        QCOMPARE(tableFileKind(QByteArrayView("\xEF\xBB\xBF  <!DOCTYPE HTML>")), TableFileKind::WebPage);
    }

    // Two rules are covered. If the heading Translation ID is followed by a separator, that
    // separator is taken whatever else the line holds; otherwise the most frequent of tab,
    // semicolon and comma wins. The rows named "counted" have no such heading.
    void detectSeparator_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // The line has three commas and two semicolons, so counting would pick the comma. The
        // semicolon behind the ID heading, after its closing quote, decides instead.
        QTest::newRow("quoted heading before ;") << "\"a,b,c\";\"Translation ID\";\"x,y\""
                                                 << ";";
        // Two commas stand against two semicolons, a tie that counting would give to the
        // semicolon. The comma behind the ID heading settles it the other way.
        QTest::newRow("heading before ,") << "Package,Translation ID,x;y;z"
                                          << ",";
        // The stray quote behind the heading does not hide the tab that follows it.
        QTest::newRow("heading before TAB") << "Package\tTranslation ID\"\tde;x"
                                            << "\t";
        QTest::newRow("counted: tabs win") << "a\tb\tc;d,e"
                                           << "\t";
        // One of each: in a tie the semicolon goes before the comma.
        QTest::newRow("counted: tie of ; and ,") << "a;b,c"
                                                 << ";";
        QTest::newRow("counted: commas") << "a,b,c;d"
                                         << ",";
        // A line without any separator, such as the heading of a one-column table, still needs an
        // answer, and that is the semicolon.
        QTest::newRow("nothing") << "abc"
                                 << ";";
    }
    void detectSeparator()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(ImporterCSV::detectSeparator(line), expected);
    }

    // The first line end of the file decides. If it is a lone CR and the file holds LF too, each
    // CR is turned into LF; in the other cases the bytes stay as they are.
    void normalizeLineEnds_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        // The first line ends in CR LF, so the later lone CR is taken for part of a text and kept.
        QTest::newRow("CR LF kept") << QByteArray("a\r\nb\rc\n") << QByteArray("a\r\nb\rc\n");
        // Here a lone CR comes first, so each CR becomes LF. The CR LF in the middle thereby turns
        // into two line feeds, which leaves an empty line between b and c.
        QTest::newRow("CR first") << QByteArray("a\rb\r\nc\n") << QByteArray("a\nb\n\nc\n");
        // With no LF in the file there is nothing to bring into line, and the text is returned
        // unchanged even though a CR comes first.
        QTest::newRow("CR only") << QByteArray("a\rb\r") << QByteArray("a\rb\r");
        QTest::newRow("LF first") << QByteArray("a\nb\rc") << QByteArray("a\nb\rc");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void normalizeLineEnds()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(ImporterCSV::normalizeLineEnds(input), expected);
    }

    // Covers the forms a plain check of the high bits would let through: an overlong sequence and
    // one cut short at the end of the input.
    void isValidUtf8_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("abc") << true;
        // Two-byte sequences for ü and ß and a four-byte one for an emoji. The literal is split so
        // that the "e" is not read as a further digit of the escape before it.
        QTest::newRow("utf-8") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                             "e \xF0\x9F\x98\x80")
                               << true;
        // 0xFC begins no valid UTF-8 sequence, so a single such byte is enough to refuse the text.
        QTest::newRow("latin-1 letter between ascii") << QByteArray("Gr\xFCn") << false;
        // The two bytes would decode to a slash, which has to be written as one byte. UTF-8
        // forbids the longer form. The "b" stands in a literal of its own because it is a
        // hexadecimal digit.
        QTest::newRow("overlong") << QByteArray("a\xC0\xAF"
                                                "b")
                                  << false;
        // 0xE2 announces three bytes and only two are there. The end of the input must count as an
        // error and not as a reason to stop looking.
        QTest::newRow("truncated") << QByteArray("a\xE2\x82") << false;
        QTest::newRow("byte-order mark and utf-8") << QByteArray("\xEF\xBB\xBF\xC3\xBC") << true;
        // The mark at the start claims UTF-8, but the bytes behind it are checked all the same.
        QTest::newRow("byte-order mark and latin-1") << QByteArray("\xEF\xBB\xBFGr\xFC\xDF"
                                                                   "e")
                                                     << false;
        // No bytes are valid UTF-8. An empty file is still refused by read(), but for not being
        // CSV.
        QTest::newRow("empty") << QByteArray() << true;
    }
    void isValidUtf8()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, valid);
        QCOMPARE(ImporterCSV::isValidUtf8(input), valid);
    }

    // The cells are read as the file holds them: the CSV importer takes nothing away itself
    // (the single-quote fix is weighed against the project, below).
    void cellsAsRead_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("tab") << "\t";
        QTest::newRow("semicolon") << ";";
        QTest::newRow("comma") << ",";
    }
    void cellsAsRead()
    {
        QFETCH(QString, separator);
        const QSharedPointer<Project> project = sampleProject();
        ImporterCSV importer;
        // A CR ends the first line (so every CR ends a line).
        const QByteArray bytes = QStringList{"Package", "Translation ID", "de", "fr", "en\r"}.join(separator).toUtf8()
            + QStringList{"app", "a", "''abc", "'=SUM(A1)", "'abc\n"}.join(separator).toUtf8();
        const LexonError error = readBytes(importer, project, bytes);
        QVERIFY2(!error.isSet(), qPrintable(error.text()));
        // rows() keeps the header at index 0, so index 1 is the first data row. The last cell
        // speaks against an export with added apostrophes, which would have written 'abc as ''abc;
        // the two cells before it are therefore left alone too.
        QCOMPARE(importer.rows().value(1), (QStringList{"app", "a", "''abc", "'=SUM(A1)", "'abc"}));
    }

    // The CSV export for online spreadsheets puts a "'" before a cell that begins with "'" or
    // "="; the other export does not. Either file, back as written or through a spreadsheet
    // program that kept its cells (saved as CSV of any separator or as a workbook), changes no
    // text of the project it came from, and a translator's edit arrives as typed.
    void singleQuoteFixTakenBack_data()
    {
        QTest::addColumn<bool>("fix");
        QTest::addColumn<QString>("route");
        for (const bool fix : {false, true}) {
            // The first route keeps the separator of the export, the next three save the table
            // again with another one, and the last turns it into a workbook. With both settings of
            // the export this makes ten data rows.
            for (const char* route : {"as written", ",", ";", "\t", "xlsx"}) {
                // The tab is replaced by a word to keep the row's name readable. The temporary
                // byte array lives until the end of the statement, so the pointer is still good
                // while addRow formats the name.
                QTest::addRow("%s, %s", fix ? "with the fix" : "without", QByteArray(route).replace('\t', "tab").data())
                    << fix << QString::fromLatin1(route);
            }
        }
    }
    void singleQuoteFixTakenBack()
    {
        QFETCH(bool, fix);
        QFETCH(QString, route);
        QSharedPointer<Project> project = exchangeProject(QStringLiteral("json"), {"de", "en", "fr"});
        // The three texts start with two apostrophes, with one, and with an apostrophe before an
        // equals sign. The export adds one more to each of them, and exactly one has to be taken
        // away again.
        addId(project.data(), {"app", "a"},
              {{"de", "''Tis the season"}, {"en", "'quoted"}, {"fr", QStringLiteral("'=' est l'op\u00e9rateur")}});
        // The ID itself begins with an equals sign, so the Translation ID column is affected as
        // well as the texts. The French text is a lone apostrophe, which the export doubles.
        addId(project.data(), {"app", "== Results =="}, {{"de", "Ergebnisse"}, {"en", "=SUM(A1)"}, {"fr", "'"}});
        ConceptNode* edited = addId(project.data(), {"app", "b"}, {{"de", "B"}, {"en", ""}, {"fr", ""}});
        edited->commentProperty()->setValueWithoutUndo(QStringLiteral("'=a comment"));
        const QStringList languages{"de", "en", "fr"};

        ExporterCSV exporter;
        exporter.setProject(project);
        // The two settings go in opposite directions: a comma with the added apostrophes, a
        // semicolon without them. The separator passed to the reader below has to follow the same
        // choice.
        exporter.setSemicolonSeparator(!fix);
        exporter.setSingleQuoteFix(fix);
        exporter.setIncludeComments(true);
        exporter.setIncludeApprovedFlags(true);
        exporter.setConcepts(collectConceptNodes(project->folderNode()));
        QString file = m_dir.filePath(QStringLiteral("fix%1.csv").arg(++m_files));
        QVERIFY(!exporter.exportTranslations(languages, file).isSet());
        // The namespace is spelled out because the class has a readBytes of its own, which hides
        // the fixture's function inside a member function.
        QByteArray bytes = exchangefixture::readBytes(file);
        // The buffer works on the byte array it points to and does not copy it, so the array must
        // outlive the reading.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QtCSV::StringData data;
        QVERIFY(QtCSV::Reader::readToData(buffer, data, fix ? QStringLiteral(",") : QStringLiteral(";")));
        Rows rows = data.rows();
        // Makes sure that the exported file really carries the added apostrophe, or really lacks
        // it. Otherwise the comparison at the end could pass without having tested anything.
        QCOMPARE(rows.value(1).value(1), fix ? QStringLiteral("'== Results ==") : QStringLiteral("== Results =="));
        QCOMPARE(rows.value(0).value(2), QStringLiteral("de"));
        // Each language is followed by its flag column: de is at index 2, en at 4 and fr at 6. The
        // edits below write to these indexes, so the layout is checked first.
        QCOMPARE(rows.value(0).value(6), QStringLiteral("fr"));
        // The translator's edits of app:b, typed with apostrophes of their own.
        QCOMPARE(rows.value(3).value(1), QStringLiteral("b"));
        // An apostrophe before an "s" is something the export with the added apostrophes cannot
        // have written, as it would have doubled it. The importer must recognise the file by its
        // other cells and still take this one as typed.
        rows[3][2] = QStringLiteral("'s Gravenhage");
        rows[3][6] = QStringLiteral("''both");

        // Held through the base class so that the checks after the branch serve both kinds of
        // file. The workbook route replaces the object.
        std::unique_ptr<Importer> importer = std::make_unique<ImporterCSV>();
        if (route == QLatin1String("xlsx")) {
            using namespace workbookfixture;
            QString sheet;
            for (int r = 0; r < rows.size(); ++r) {
                QString cells;
                for (int c = 0; c < rows.at(r).size(); ++c) {
                    // The text is escaped because it becomes XML here; an apostrophe or a quote
                    // could otherwise clash with the markup. Columns are counted from 0 but sheet
                    // rows from 1, hence r + 1.
                    cells +=
                        inlineCell(workbook::columnName(c) + QString::number(r + 1), rows.at(r).at(c).toHtmlEscaped());
                }
                sheet += row(r + 1, cells);
            }
            file = m_dir.filePath(QStringLiteral("fix%1.xlsx").arg(++m_files));
            QVERIFY(writeBytes(file, workbookBytes(sheet)));
            importer = std::make_unique<ImporterExcel>();
        } else {
            const QString separator = route == QLatin1String("as written") ? (fix ? "," : ";") : route;
            // As a spreadsheet program writes CSV: quotes only where a cell needs them, CR LF.
            QByteArray text;
            for (const QStringList& cells : std::as_const(rows)) {
                QStringList quoted;
                for (QString cell : cells) {
                    // Quotes are set only around cells holding the separator, a quote or a line
                    // feed, so the file no longer has the look of the export, where each cell is
                    // quoted. The apostrophes must be recognised without that sign.
                    if (cell.contains(separator) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n')))
                        cell = QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\""))
                            + QLatin1Char('"');
                    quoted << cell;
                }
                text += quoted.join(separator).toUtf8() + "\r\n";
            }
            file = m_dir.filePath(QStringLiteral("fix%1.csv").arg(++m_files));
            QVERIFY(writeBytes(file, text));
        }

        const QStringList before = contents(project.data());
        const LexonError error = importer->read(project, file);
        QVERIFY2(!error.isSet(), qPrintable(error.text()));
        // The ID must be found without the added apostrophe. If that were missed, it would appear
        // among the new IDs and the import would create a second one beside it.
        QCOMPARE(importer->knownIds(), (QStringList{"app:== Results ==", "app:a", "app:b"}));
        QCOMPARE(importer->newIds(), QStringList());
        QCOMPARE(importer->warnings(), QStringList());
        QVERIFY(!importer->importFile(languages, false, true, Importer::ImportApprovedColumn).error.isSet());
        QStringList expected = before;
        // The expected contents are made from the snapshot by changing just the two edited lines,
        // so a change to another text, flag or comment shows up as a difference.
        expected.replaceInStrings(QStringLiteral("de[]=B"), QStringLiteral("de[]='s Gravenhage"));
        // The pattern is anchored at both ends so that it matches an empty French text alone.
        // Among the three IDs only app:b has one.
        expected.replaceInStrings(QRegularExpression(QStringLiteral("^  fr\\[\\]=$")), QStringLiteral("  fr[]=''both"));
        // Fails if neither replacement matched, for example after a change in the format of
        // contents(). The comparison below would then wrongly expect an unchanged project.
        QVERIFY(expected != before);
        QCOMPARE(contents(project.data()), expected);
        // The edits are the import's only step.
        QCOMPARE(project->undoStack()->count(), 1);
    }

    // Where no cell shows that a file holds the fix (no text of the project with it), every
    // cell stays as the file holds it, whatever the separator: "''Tis the season" typed in a
    // spreadsheet and saved as CSV arrives as typed. A file that shows the fix has it taken
    // back from every cell, each named; a file with a cell the fix cannot have written has it
    // taken from none but the project's own texts.
    void singleQuoteFixWithoutTheProjectsTexts_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("takenBack");
        const QStringList none;
        const QString opening = QStringLiteral("'=' est l'op\u00e9rateur");
        // Both cells look as if an apostrophe had been added, but the cells are not quoted and no
        // text of the project confirms it. Without such evidence they stay as they are.
        QTest::newRow("comma, no sign") << ","
                                        << "b" << QStringList{"''Tis the season", opening}
                                        << QStringList{"b", "''Tis the season", opening} << none;
        // The export with the fix marks every cell with quotes, behind a byte-order mark.
        QTest::newRow("comma, as the export writes it")
            << "\"Exported\","
            << "b" << QStringList{"''Tis the season", opening}
            << QStringList{"b", "'Tis the season", "=' est l'op\u00e9rateur"}
            << QStringList{"Cell C2 (app:b, de): \u201c''Tis the season\u201d is read as \u201c'Tis the season\u201d.",
                           "Cell D2 (app:b, fr): \u201c'=' est l'op\u00e9rateur\u201d is read as \u201c=' est "
                           "l'op\u00e9rateur\u201d."};
        // The marker in front of the separator makes the test quote each cell as the export does.
        // Together with a semicolon that is no evidence, since the export writes the apostrophes
        // into its comma-separated file.
        QTest::newRow("semicolon, as the export writes it")
            << "\"Exported\";"
            << "b" << QStringList{"''x", "'=y"} << QStringList{"b", "''x", "'=y"} << none;
        QTest::newRow("semicolon, no sign")
            << ";"
            << "b" << QStringList{"''x", "'=y"} << QStringList{"b", "''x", "'=y"} << none;
        // The project has =a but not '=a. The ID fits only when its first character is taken away,
        // and this shows that the whole file carries the extra apostrophe, so ''x becomes 'x and
        // '=y becomes =y.
        QTest::newRow("semicolon, the fix shown by the ID")
            << ";"
            << "'=a" << QStringList{"''x", "'=y"} << QStringList{"=a", "'x", "=y"}
            << QStringList{"Cell C2 (app:=a, de): \u201c''x\u201d is read as \u201c'x\u201d.",
                           "Cell D2 (app:=a, fr): \u201c'=y\u201d is read as \u201c=y\u201d."};
        // The empty French cell neither confirms nor contradicts and is not listed. Nor is the ID:
        // the list names the cells of texts that were changed.
        QTest::newRow("comma, the fix shown by the ID")
            << ","
            << "'=a" << QStringList{"''Tis the season", ""} << QStringList{"=a", "'Tis the season", ""}
            << QStringList{
                   "Cell C2 (app:=a, de): \u201c''Tis the season\u201d is read as \u201c'Tis the season\u201d."};
        // An export with the added apostrophe would have written '=y. The bare =y proves that this
        // file is not one, so ''x is not touched either.
        QTest::newRow("comma, a cell against it")
            << ","
            << "b" << QStringList{"''x", "=y"} << QStringList{"b", "''x", "=y"} << none;
        // A lone apostrophe would have come out of the export as two. Finding a single one speaks
        // against it just as =y does.
        QTest::newRow("comma, a lone apostrophe against it")
            << ","
            << "b" << QStringList{"''x", "'"} << QStringList{"b", "''x", "'"} << none;
        // The signs contradict each other: the ID speaks for the added apostrophe, 'y against it.
        // The ID is still matched to the project's =a, but the texts that have no counterpart in
        // the project stay as the file holds them.
        QTest::newRow("the fix shown, a cell against it")
            << ","
            << "'=a" << QStringList{"''x", "'y"} << QStringList{"=a", "''x", "'y"} << none;
    }
    void singleQuoteFixWithoutTheProjectsTexts()
    {
        QFETCH(QString, separator);
        QFETCH(QString, id);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, takenBack);
        const QSharedPointer<Project> project = exchangeProject();
        addId(project.data(), {"app", "=a"}, {{"de", "A"}, {"fr", ""}});
        addId(project.data(), {"app", "b"}, {{"de", ""}, {"fr", ""}});
        ImporterCSV importer;
        // As a spreadsheet program saves CSV, quotes only where a cell needs them; as the
        // export writes it, every cell quoted.
        const bool exported = separator.startsWith(QLatin1String("\"Exported\""));
        // The column may hold a marker in front of the separator, so the flag is taken first and
        // the separator is then cut down to its last character.
        separator = separator.right(1);
        const auto line = [&](const QStringList& cells) -> QByteArray {
            QStringList written;
            for (const QString& cell : cells)
                written << (exported || cell.contains(separator) ? QLatin1Char('"') + cell + QLatin1Char('"') : cell);
            return written.join(separator).toUtf8() + "\n";
        };
        // The byte-order mark belongs to the look of an export as much as the quotes do, so both
        // are switched together.
        const QByteArray bytes = (exported ? QByteArray("\xEF\xBB\xBF") : QByteArray())
            + line({"Package", "Translation ID", "de", "fr"}) + line(QStringList{"app", id} + cells);
        const LexonError error = readBytes(importer, project, bytes);
        QVERIFY2(!error.isSet(), qPrintable(error.text()));
        // The slice leaves out the package and compares the ID, the German and the French cell.
        QCOMPARE(importer.rows().value(1).mid(1, 3), expected);
        QCOMPARE(importer.apostrophesTakenBack(), takenBack);
    }

    // Text saved as "Unicode text" (UTF-16 with its byte-order mark, tab-separated) is read;
    // text in another encoding is refused saying what it seems to be and how to save it.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The text has letters beyond ASCII and an emoji, which takes two UTF-16 units. This
        // catches a reader that handles single units or low bytes only.
        const QString text = QStringLiteral("Package\tTranslation ID\tde\r\napp\ta\tGr\u00fc\u00dfe \U0001F600\r\n");
        QByteArray le("\xFF\xFE");
        QByteArray be("\xFE\xFF");
        // Each unit is written as two bytes, the low one first for one array and the high one
        // first for the other. The letter ü (U+00FC) becomes FC 00 and 00 FC.
        for (const QChar c : text) {
            le += char(c.unicode() & 0xFF);
            le += char(c.unicode() >> 8);
            be += char(c.unicode() >> 8);
            be += char(c.unicode() & 0xFF);
        }
        const QString none;
        QTest::newRow("UTF-16LE with mark") << le << none;
        QTest::newRow("UTF-16BE with mark") << be << none;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << none;
        // The first two bytes, the mark, are cut off. What remains has a zero byte beside each
        // Latin letter, and the message names this encoding instead of a single-byte one.
        QTest::newRow("UTF-16 without mark")
            << le.mid(2)
            << "File does not contain valid UTF-8 text: it seems to be UTF-16 without a byte-order mark. Save it as "
               "UTF-8 (a spreadsheet program offers CSV in UTF-8, or \"Unicode text\") and import it again.";
        // The byte 0x80 is the euro sign in Windows-1252. The literal is broken before the "e",
        // which would otherwise extend the escape.
        QTest::newRow("Windows-1252")
            << QByteArray("Package;Translation ID;de\r\napp;a;Gr\xFC\xDF"
                          "e \x80\r\n")
            << "File does not contain valid UTF-8 text: it seems to be in a single-byte encoding such as "
               "Windows-1252. Save it as UTF-8 (a spreadsheet program offers CSV in UTF-8, or \"Unicode text\") "
               "and import it again.";
        // Without its last byte the text ends in half a unit. The mark still decides which
        // encoding is tried, so the message blames the mark and does not guess at a single-byte
        // encoding.
        QTest::newRow("UTF-16 mark over an odd byte") << le.left(le.size() - 1)
                                                      << "File does not contain valid "
                                                         "UTF-16LE text, though its "
                                                         "byte-order mark says so.";
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QSharedPointer<Project> project = sampleProject();
        ImporterCSV importer;
        const LexonError error = readBytes(importer, project, bytes);
        QCOMPARE(error.isSet() ? error.message() : QString(), message);
        if (message.isEmpty())
            QCOMPARE(importer.rows().value(1), (QStringList{"app", "a", QStringLiteral("Gr\u00fc\u00dfe \U0001F600")}));
    }

    // The columns the import does not read are named with the reason; the IDs are read as
    // before.
    void columnsLeftOut()
    {
        const QSharedPointer<Project> project = sampleProject();
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        ImporterCSV importer;
        QVERIFY(!readBytes(importer, project,
                           csv({{"Package", "Translation ID", "Description", "de", "it-IT", "it-IT approved", "en",
                                 "Notes", " DE ", "fr approved", "", "Comment"},
                                {"app", "a", "d", "x", "y", "TRUE", "z", "n", "w", "TRUE", "", "c"}}))
                     .isSet());
        QCOMPARE(importer.languagesFound(), QStringList{"de"});
        QCOMPARE(importer.knownIds(), QStringList{"app:a"});
        QCOMPARE(importer.warnings(),
                 (QStringList{
                     "Column C (\"Description\") is left out: descriptions are not imported.",
                     "Column E (\"it-IT\") is left out: it-IT is no language of the project.",
                     "Column F (\"it-IT approved\") is left out: it-IT is no language of the project.",
                     "Column G (\"en\") is left out: the texts of the source language are not imported.",
                     "Column H (\"Notes\") is left out: Notes is no language of the project.",
                     "Column I (\"DE\") is left out: column D has the same heading.",
                     "Column J (\"fr approved\") is left out: the file has no column of texts in fr.",
                 }));
    }

    // A Description or source-language column that holds what the project holds (as an export
    // of the project writes it) loses nothing: it is not named. A cell that differs, or a text
    // for an ID the import creates, would be lost: the column is named.
    void columnsEchoingTheProject_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("warnings");
        const QStringList header{"Package", "Translation ID", "Description", "de", "en", "en approved"};
        const QString description = QStringLiteral("Column C (\"Description\") is left out: descriptions are not "
                                                   "imported.");
        const QString source = QStringLiteral("Column E (\"en\") is left out: the texts of the source language "
                                              "are not imported.");
        const QString flags = QStringLiteral("Column F (\"en approved\") is left out: the texts of the source "
                                             "language are not imported.");
        // The third row has texts in columns that are not imported, but neither a package nor an
        // ID. Such a row is skipped anyway, so its texts do not count as lost.
        QTest::newRow("as exported") << Rows{header,
                                             {"app", "a", "Title of a", "x", "A-en", "TRUE"},
                                             {"app", "b", "", "y", "", "FALSE"},
                                             {"", "", "blank row", "", "left", "alone"}}
                                     << QStringList();
        // The description differs from the project's only in the case of one letter, and that is
        // enough: the comparison is exact.
        QTest::newRow("description changed")
            << Rows{header, {"app", "a", "Title of A", "x", "A-en", "TRUE"}, {"app", "b", "", "y", "", "FALSE"}}
            << QStringList{description};
        // app:c does not exist yet, so there is nothing in the project that its description could
        // repeat. It would be lost, and the column is named.
        QTest::newRow("description of a new ID")
            << Rows{header, {"app", "a", "Title of a", "x", "A-en", "TRUE"}, {"app", "c", "new", "y", "", ""}}
            << QStringList{description};
        QTest::newRow("source text changed")
            << Rows{header, {"app", "a", "Title of a", "x", "A-en!", "TRUE"}, {"app", "b", "", "y", "", "FALSE"}}
            << QStringList{source};
        QTest::newRow("source text of a new ID")
            << Rows{header, {"app", "a", "Title of a", "x", "A-en", "TRUE"}, {"app", "c", "", "y", "C-en", ""}}
            << QStringList{source};
        // The text of app:b agrees with the project, its flag does not. The texts and the flags of
        // a language are judged separately, so only the flag column is named.
        QTest::newRow("source flag changed")
            << Rows{header, {"app", "a", "Title of a", "x", "A-en", "TRUE"}, {"app", "b", "", "y", "", "TRUE"}}
            << QStringList{flags};
    }
    void columnsEchoingTheProject()
    {
        QFETCH(Rows, rows);
        QFETCH(QStringList, warnings);
        const QSharedPointer<Project> project = sampleProject();
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        // Brings the project to the state the row "as exported" describes: a description for app:a
        // and an approved English text. app:b keeps an empty description and an unapproved text.
        ConceptNode* a = conceptAt(project.data(), {"app", "a"});
        a->descriptionProperty()->setValueWithoutUndo(QStringLiteral("Title of a"));
        a->translationsForLanguage(QStringLiteral("en")).first()->approvedProperty()->setValueWithoutUndo(true);
        ImporterCSV importer;
        QVERIFY(!readBytes(importer, project, csv(rows)).isSet());
        QCOMPARE(importer.warnings(), warnings);
    }

    // A cell whose parts (" | " between plural forms) are not the ID's forms is not imported,
    // with word of it naming the row and the language; the cells that fit are imported.
    void pluralPartsMismatch_data()
    {
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("files");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("warnings");
        // In the file the first cell reads Wahr \| Falsch. The backslash makes the bar part of the
        // text, so the cell holds one text for the one form and arrives without the backslash. The
        // second cell has a bare bar and is split in two.
        QTest::newRow("all fit") << "Wahr \\| Falsch"
                                 << "Datei | Dateien"
                                 << "Neu" << QStringList{"Wahr | Falsch", "Datei", "Dateien", "Neu"} << QStringList();
        QTest::newRow("two parts for one form")
            << "Wahr | Falsch"
            << "Datei | Dateien"
            << "Neu" << QStringList{"ja", "Datei", "Dateien", "Neu"}
            << QStringList{"Line 2, de: the cell holds 2 texts where app:yes has 1 form (a text per form, separated by "
                           "\" | \"); it is not imported. A \"|\" inside a text is written \"\\|\"."};
        // Too few texts instead of too many. Neither form is changed, since the one text could
        // belong to either, and the hint about the backslash is left out because it would not help
        // here.
        QTest::newRow("one part for two forms")
            << "Ja"
            << "Datei"
            << "Neu" << QStringList{"Ja", "eine", "viele", "Neu"}
            << QStringList{"Line 3, de: the cell holds 1 text where app:files has 2 forms (a text per form, separated "
                           "by \" | \"); it is not imported."};
        // The new ID is still created; only its text is refused and stays empty. An ID made by the
        // import starts with a single form, so two texts do not fit.
        QTest::newRow("new ID of one form")
            << "Ja"
            << "Datei | Dateien"
            << "A | B" << QStringList{"Ja", "Datei", "Dateien", ""}
            << QStringList{"Line 4, de: the cell holds 2 texts where app:fresh has 1 form (a text per form, separated "
                           "by \" | \"); it is not imported. A \"|\" inside a text is written \"\\|\"."};
    }
    void pluralPartsMismatch()
    {
        QFETCH(QString, yes);
        QFETCH(QString, files);
        QFETCH(QString, fresh);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, warnings);
        const QSharedPointer<Project> project = exchangeProject(QStringLiteral("gettext"), {"de"});
        Translation* ja = addTranslation(addId(project.data(), {"app", "yes"}), "de", "ja");
        ConceptNode* node = addId(project.data(), {"app", "files"});
        // The two forms belong to one language and differ in the last argument. Their order
        // decides which part of a cell they get: the first part goes to "eine", the second to
        // "viele".
        Translation* one = addTranslation(node, "de", "eine", "");
        Translation* many = addTranslation(node, "de", "viele", "plural");
        ImporterCSV importer;
        QVERIFY(!readBytes(importer, project,
                           csv({{"Package", "Translation ID", "de"},
                                {"app", "yes", yes},
                                {"app", "files", files},
                                {"app", "fresh", fresh}}))
                     .isSet());
        QCOMPARE(importer.warnings(), warnings);
        QVERIFY(!importer.importFile({"de"}, true, false, Importer::KeepApproved).error.isSet());
        const ConceptNode* created = conceptAt(project.data(), {"app", "fresh"});
        QVERIFY(created);
        QCOMPARE((QStringList{ja->text(), one->text(), many->text(),
                              created->translationsForLanguage(QStringLiteral("de")).value(0)->text()}),
                 texts);
    }

    void approvedCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("approved");
        // Accepted are the words in any case, with blanks around them ignored, and whole numbers
        // above zero.
        for (const char* yes : {"TRUE", " yes ", "Approved", "1", "7"})
            QTest::newRow(yes) << yes << true;
        // Anything else counts as not approved, including negative numbers, fractions and unknown
        // words. The empty cell gets a name of its own so that its row can be told apart in the
        // test's output.
        for (const char* no : {"FALSE", "0", "-1", "no", "", "1.5", "other"})
            QTest::newRow(*no ? no : "empty") << no << false;
    }
    void approvedCells()
    {
        QFETCH(QString, cell);
        QFETCH(bool, approved);
        // Each cell is tried on an approved and on an unapproved text. With one starting state
        // only, a cell that changes nothing could pass for one that sets or clears the flag.
        for (const bool before : {false, true}) {
            const QSharedPointer<Project> project = sampleProject();
            Translation* de = conceptAt(project.data(), {"app", "a"})->findTranslation(QStringLiteral("de"), QString());
            de->approvedProperty()->setValueWithoutUndo(before);
            ImporterCSV importer;
            QVERIFY(!readBytes(importer, project,
                               csv({{"Package", "Translation ID", "de", "de approved"}, {"app", "a", "A", cell}}))
                         .isSet());
            QVERIFY(!importer.importFile({"de"}, false, false, Importer::ImportApprovedColumn).error.isSet());
            QCOMPARE(de->isApproved(), approved);
        }
    }

    // The rows put a known ID first, a new one second and another known one last, with filled,
    // empty and unchanged cells. One import has to handle them all, and one undo has to take them
    // all back.
    void importAndUndo()
    {
        const QSharedPointer<Project> project = sampleProject();
        const QStringList before = contents(project.data());
        ImporterCSV importer;
        QVERIFY(!readBytes(importer, project,
                           csv({{"Package", "Translation ID", "de", "fr", "Comment"},
                                {"app", "b", "B", "", "note"},
                                {"app", "menu.open", "Öffnen", "Ouvrir", "new one"},
                                {"app", "a", "", "A-fr", ""}}))
                     .isSet());
        // The known IDs come in the order of the file, app:b before app:a, and not sorted.
        QCOMPARE(importer.knownIds(), (QStringList{"app:b", "app:a"}));
        QCOMPARE(importer.newIds(), QStringList{"app:menu.open"});
        QVERIFY(importer.hasCommentColumn());
        QVERIFY(!importer.hasApprovedColumns());

        GUndoStack* stack = project->undoStack();
        // Both switches are on, so new IDs and comments are imported, and each imported text is
        // marked as approved although the file has no flag columns.
        const ImportResult result = importer.importFile({"de", "fr"}, true, true, Importer::MarkApproved);
        QVERIFY(!result.error.isSet());
        ConceptNode* created = conceptAt(project.data(), {"app", "menu", "open"});
        QVERIFY(created);
        // Known and created nodes are listed together in the order of the rows. The dot in
        // menu.open makes two levels, so the created node lies below a new node menu.
        QCOMPARE(result.nodes,
                 (QList<ConceptNode*>{conceptAt(project.data(), {"app", "b"}), created,
                                      conceptAt(project.data(), {"app", "a"})}));
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->text(0), QStringLiteral("Import translations"));
        const QStringList after = contents(project.data());
        QCOMPARE(after,
                 (QStringList{
                     "app/a comment=",
                     "  de[] approved=", // an empty cell empties the text
                     "  en[]=A-en", // a language not imported stays
                     "  fr[] approved=A-fr",
                     "app/b comment=note",
                     "  de[] approved=B",
                     "  en[]=",
                     "  fr[] approved=",
                     "app/menu/open comment=new one",
                     "  de[] approved=Öffnen",
                     "  en[]=",
                     "  fr[] approved=Ouvrir",
                 }));
        // Row by row: per language the text, then its flag; the comment last.
        QCOMPARE(projectfixture::stepTexts(stack, 0).mid(0, 5),
                 (QStringList{"import translation", "mark as Approved", "mark as Approved", "import comment",
                              "add translation id"}));

        stack->undo();
        QCOMPARE(contents(project.data()), before);
        // The undo has to remove the node menu too, which the import made only as the parent of
        // open.
        QVERIFY(!project->findNode({"app", "menu"}));
        stack->redo();
        QCOMPARE(contents(project.data()), after);
    }

    // The bad ID comes third, after a changed text and a created ID. Both have already been
    // applied when it is met and must be rolled back; the row after it must not be reached.
    void invalidNewIdUndoesEverything()
    {
        const QSharedPointer<Project> project = sampleProject();
        const QStringList before = contents(project.data());
        ImporterCSV importer;
        QVERIFY(!readBytes(importer, project,
                           csv({{"Package", "Translation ID", "de"},
                                {"app", "a", "changed"},
                                {"app", "fine.new", "created"},
                                {"app", "bad..id", "x"},
                                {"app", "b", "never"}}))
                     .isSet());
        // The read accepted the file, so the name of a new ID is judged only when the import tries
        // to create it.
        const ImportResult result = importer.importFile({"de"}, true, false, Importer::KeepApproved);
        QCOMPARE(result.error.code(), LexonErrorCode::Other);
        QCOMPARE(result.error.text(), QStringLiteral("'app:bad..id': ID must not contain '..'"));
        QVERIFY(result.nodes.isEmpty());
        QCOMPARE(contents(project.data()), before);
        QVERIFY(!project->findNode({"app", "fine"}));
        // The refused import must not leave a step to undo, nor one to redo, which could bring the
        // rolled back changes in again.
        QVERIFY(!project->undoStack()->canUndo());
        QVERIFY(!project->undoStack()->canRedo());
    }

    // A new ID is named by the same check as one the user adds: where the files cannot hold
    // its name (ARB keeps its own data under "@" keys), the import is refused with the reason,
    // and nothing of it stays.
    void newIdTheFilesCannotHoldIsRefused()
    {
        QTemporaryDir dir;
        // The test works on a copy because loading upgrades the project, which must not touch the
        // shared test data.
        copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/arb"), dir.path());
        // The fixture is of an older version: its upgrade is accepted.
        struct : IArbUpgradeQuestion
        {
            bool acceptArbUpgrade(const QString&) override { return true; }
        } upgrade;
        // The reporter and the question object are declared before the controller, which is given
        // their addresses, so they are destroyed after it.
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter, &upgrade);
        const QSharedPointer<Project> project = controller.loadProject(dir.filePath(QStringLiteral("project.lexon")));
        QVERIFY2(project, qPrintable(reporter.describe()));
        const QStringList before = contents(project.data());
        ImporterCSV importer;
        QVERIFY(
            !readBytes(
                 importer, project,
                 csv({{"Package", "Translation ID", "de-DE"}, {"main", "hello", "Servus"}, {"main", "@note", "Notiz"}}))
                 .isSet());
        // The first row is valid and changes a text; the second has the name the files cannot
        // hold. After the refusal the first text must be back as well.
        const ImportResult result = importer.importFile({"de-DE"}, true, false, Importer::KeepApproved);
        QVERIFY(result.error.isSet());
        QVERIFY2(result.error.text().contains(QStringLiteral("'main:@note': A name must not start with '@'")),
                 qPrintable(result.error.text()));
        QCOMPARE(contents(project.data()), before);
        QVERIFY(!project->undoStack()->canUndo());
    }

    // No language is chosen, but new IDs, comments and approval are switched on. An import without
    // a language does nothing at all: the comment "c" is not taken over and the undo stack stays
    // empty.
    void nothingToImport()
    {
        const QSharedPointer<Project> project = sampleProject();
        ImporterCSV importer;
        QVERIFY(
            !readBytes(importer, project, csv({{"Package", "Translation ID", "de", "Comment"}, {"app", "a", "x", "c"}}))
                 .isSet());
        const ImportResult result = importer.importFile({}, true, true, Importer::MarkApproved);
        QVERIFY(!result.error.isSet());
        QVERIFY(result.nodes.isEmpty());
        QCOMPARE(project->undoStack()->count(), 0);
        QCOMPARE(conceptAt(project.data(), {"app", "a"})->comment(), QString());
    }

    void skippedRowsAndColumns()
    {
        const QSharedPointer<Project> project = sampleProject();
        ImporterCSV importer;
        QVERIFY(!readBytes(importer, project,
                           csv({{"Package", "Translation ID", "de"}, {"app", "a", "neu"}, {"app", "unknown", "x"}}))
                     .isSet());
        // fr has no column in the file: its text stays, it is not read from another cell. Without
        // a Comment column no comment changes; new IDs are skipped unless asked for.
        conceptAt(project.data(), {"app", "a"})->commentProperty()->setValueWithoutUndo(QStringLiteral("keep"));
        // French is asked for although the file has no such column, and comments are switched on
        // without a Comment column. Both requests must pass without an error and without a change.
        // The ID app:unknown is skipped because the first switch is off.
        const ImportResult result = importer.importFile({"de", "fr"}, false, true, Importer::ClearApproved);
        QVERIFY(!result.error.isSet());
        QCOMPARE(result.nodes, QList<ConceptNode*>{conceptAt(project.data(), {"app", "a"})});
        ConceptNode* a = conceptAt(project.data(), {"app", "a"});
        QCOMPARE(a->findTranslation(QStringLiteral("de"), QString())->text(), QStringLiteral("neu"));
        QCOMPARE(a->findTranslation(QStringLiteral("fr"), QString())->text(), QStringLiteral("A-fr"));
        QCOMPARE(a->comment(), QStringLiteral("keep"));
        QVERIFY(!project->findNode({"app", "unknown"}));
    }

    // A PO file's "#." lines are the comments of a gettext project: a comment imported into
    // the project would be replaced by the file's at the next open. The import leaves the
    // comments alone and says why; the texts are imported, saved and read back.
    void gettextCommentsStayTheFiles()
    {
        QTemporaryDir dir;
        copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/po"), dir.path());
        const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        const QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.describe()));
        const QString fileComment = QStringLiteral("Shown on the start page");
        // The comment has to be there from the PO file before the import. Otherwise the check that
        // it survives would prove nothing.
        QCOMPARE(conceptAt(project.data(), {"main", "Hello"})->comment(), fileComment);

        ImporterCSV importer;
        QVERIFY(!readBytes(importer, project,
                           csv({{"Package", "Translation ID", "de-DE", "Comment"},
                                {"main", "Hello", "Servus", "Imported note"},
                                {"main", "World", "Erde", ""}}))
                     .isSet());
        // The column is reported as found even though it will not be used; the reason for leaving
        // it out comes from commentsNotImported().
        QVERIFY(importer.hasCommentColumn());
        QVERIFY2(importer.commentsNotImported().contains(QStringLiteral("The Comment column is not imported")),
                 qPrintable(importer.commentsNotImported()));
        // Comments are asked for here, so it is the importer that holds them back and not the
        // caller's choice. Both rows count as imported because of their texts.
        const ImportResult result = importer.importFile({"de-DE"}, false, true, Importer::KeepApproved);
        QVERIFY(!result.error.isSet());
        QCOMPARE(result.nodes.size(), 2);
        QCOMPARE(conceptAt(project.data(), {"main", "Hello"})->comment(), fileComment);
        QCOMPARE(conceptAt(project.data(), {"main", "World"})->comment(), QString());
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));

        // A second controller loads the files from disk, so the comparison shows what was saved
        // and not what the first project still holds in memory.
        ProjectController reopened(&reporter);
        const QSharedPointer<Project> again = reopened.loadProject(projectFile);
        QVERIFY2(again, qPrintable(reporter.describe()));
        ConceptNode* hello = conceptAt(again.data(), {"main", "Hello"});
        QCOMPARE(hello->comment(), fileComment);
        QCOMPARE(hello->findTranslation(QStringLiteral("de-DE"), QString())->text(), QStringLiteral("Servus"));
    }

    // Where the files store the comments, the column is imported as ever.
    void commentColumnImportedWhereFilesStoreIt()
    {
        const QSharedPointer<Project> project = sampleProject();
        ImporterCSV importer;
        QVERIFY(
            !readBytes(importer, project, csv({{"Package", "Translation ID", "de", "Comment"}, {"app", "a", "x", "c"}}))
                 .isSet());
        // An empty text means that nothing prevents the comments from being imported. The gettext
        // project above gets a reason at this place.
        QCOMPARE(importer.commentsNotImported(), QString());
        QVERIFY(!importer.importFile({"de"}, false, true, Importer::KeepApproved).error.isSet());
        QCOMPARE(conceptAt(project.data(), {"app", "a"})->comment(), QStringLiteral("c"));
    }

    void gettextPluralForms()
    {
        const QSharedPointer<Project> project = exchangeProject(QStringLiteral("gettext"), {"de"});
        ConceptNode* node = addId(project.data(), {"app", "files"});
        Translation* one = addTranslation(node, "de", "", "");
        Translation* many = addTranslation(node, "de", "", "plural", true);
        many->approvedProperty()->setValueWithoutUndo(false);
        ImporterCSV importer;
        QVERIFY(!readBytes(importer, project,
                           csv({{"Package", "Translation ID", "de"}, {"app", "files", "one\\|1 | a\\\\b"}}))
                     .isSet());
        QVERIFY(!importer.importFile({"de"}, false, false, Importer::MarkApproved).error.isSet());
        QCOMPARE(one->text(), QStringLiteral("one|1"));
        QCOMPARE(many->text(), QStringLiteral("a\\b"));
        QVERIFY(one->isApproved());
        QVERIFY(!many->isApproved()); // only the first translation of a language carries the flag
    }

    // A cell of any kind in a workbook of another writer is imported as the text the
    // spreadsheet shows, or the read is refused naming the cell: never as an empty text in
    // place of the translation. The German cell of app:a (whose text was "A") is C2; D2, the
    // approved column, holds the boolean TRUE.
    void workbookCells_data()
    {
        // The columns are the cells of row 2, the shared strings they refer to, the German text
        // expected at the end, the expected message, and whether the cell counts as a number or
        // boolean in place of a text. Where a message is given, the text is "A" because the
        // project must stay as it was.
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("strings");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("number");
        const QString none;
        // A typed "true" comes back so: named and kept like a number.
        QTest::newRow("boolean TRUE") << "<c r=\"C2\" t=\"b\"><v>1</v></c>" << none << "TRUE" << none << true;
        QTest::newRow("boolean FALSE") << "<c r=\"C2\" t=\"b\"><v>0</v></c>" << none << "FALSE" << none << true;
        QTest::newRow("number") << "<c r=\"C2\"><v>2</v></c>" << none << "2" << none << true;
        QTest::newRow("decimal number") << "<c r=\"C2\"><v>2.5</v></c>" << none << "2.5" << none << true;
        QTest::newRow("exponent, large") << "<c r=\"C2\"><v>1E+21</v></c>" << none << "1E+21" << none << true;
        QTest::newRow("exponent, small") << "<c r=\"C2\"><v>1E-07</v></c>" << none << "1E-07" << none << true;
        // The exponent is written with a small "e" in the file and shown with a capital one, as a
        // spreadsheet shows it.
        QTest::newRow("exponent with digits")
            << "<c r=\"C2\"><v>-1.5e-300</v></c>" << none << "-1.5E-300" << none << true;
        // Of the eighteen digits fifteen are significant and the rest are shown as zeros, so
        // 123456789012345678 appears as 123456789012346000.
        QTest::newRow("large, no exponent shown")
            << "<c r=\"C2\"><v>123456789012345678</v></c>" << none << "123456789012346000" << none << true;
        // The stored result of the formula is not used although it is there. A formula is refused
        // where a text is expected, and the message quotes it with its equals sign.
        QTest::newRow("number of a formula")
            << "<c r=\"C2\"><f>0.1+0.2</f><v>0.30000000000000004</v></c>" << none << "A"
            << "Cell C2 holds the formula =0.1+0.2 instead of a text." << false;
        // The style decides how a number is shown: 0.5 in percentage format is the text 50%. The
        // next two rows do the same with two decimals and with a date, where day number 45366 is
        // the 15th of March 2024.
        QTest::newRow("percentage") << "<c r=\"C2\" s=\"1\"><v>0.5</v></c>" << none << "50%" << none << true;
        QTest::newRow("two decimals") << "<c r=\"C2\" s=\"2\"><v>2.5</v></c>" << none << "2.50" << none << true;
        QTest::newRow("date") << "<c r=\"C2\" s=\"3\"><v>45366</v></c>" << none << "3/15/24" << none << true;
        // As libraries that do not compute formulas write them.
        QTest::newRow("formula without a value") << "<c r=\"C2\"><f>1+1</f><v></v></c>" << none << "A"
                                                 << "Cell C2 holds the formula =1+1 instead of a text." << false;
        QTest::newRow("formula without a value element")
            << "<c r=\"C2\"><f>1+1</f></c>" << none << "A"
            << "Cell C2 holds the formula =1+1 instead of a text." << false;
        // The ID column is needed as much as the language column, so a formula there refuses the
        // file too. workbookCells() notices that B2 is given and adds no ID of its own.
        QTest::newRow("formula without a value in the ID column")
            << "<c r=\"B2\"><f>1+1</f><v></v></c>" << none << "A"
            << "Cell B2 holds the formula =1+1 instead of a text." << false;
        QTest::newRow("text of a formula") << "<c r=\"C2\" t=\"str\"><f>A2</f><v>app</v></c>" << none << "A"
                                           << "Cell C2 holds the formula =A2 instead of a text." << false;
        // Column E is headed Notes and is not imported, so a formula there does no harm and the
        // text in C2 arrives.
        QTest::newRow("formula in a column not imported")
            << "<c r=\"C2\" t=\"inlineStr\"><is><t>neu</t></is></c><c r=\"E2\"><f>2+2</f><v>4</v></c>" << none << "neu"
            << none << false;
        // The CR is written as a character reference, which an XML reader keeps. A plain CR in the
        // markup would be turned into LF.
        QTest::newRow("inline string with CR LF")
            << "<c r=\"C2\" t=\"inlineStr\"><is><t>one&#13;\ntwo</t></is></c>" << none << "one\r\ntwo" << none << false;
        // In shared strings the CR is written as _x000D_, the form workbooks use for control
        // characters. It has to be decoded, or the text would show the code.
        QTest::newRow("shared string with CR LF") << "<c r=\"C2\" t=\"s\"><v>0</v></c>"
                                                  << "<si><t>one_x000D_\ntwo</t></si>"
                                                  << "one\r\ntwo" << none << false;
        // The text is made of two runs with different formatting, which are joined. The blank at
        // the end of the first run must survive, as its xml:space attribute asks.
        QTest::newRow("rich text with CR LF")
            << "<c r=\"C2\" t=\"s\"><v>0</v></c>"
            << "<si><r><t xml:space=\"preserve\">Rich </t></r><r><rPr><b/></rPr><t>bold_x000D_\ntext</t></r></si>"
            << "Rich bold\r\ntext" << none << false;
        // Here CR LF stands as plain characters in the XML. By the rules of XML a reader sees a
        // single LF, so the text has no CR, unlike in the rows above.
        QTest::newRow("line end of the markup") << "<c r=\"C2\" t=\"s\"><v>0</v></c>"
                                                << "<si><t>one\r\ntwo</t></si>"
                                                << "one\ntwo" << none << false;
        QTest::newRow("error") << "<c r=\"C2\" t=\"e\"><v>#N/A</v></c>" << none << "A"
                               << "Cell C2 holds the error #N/A instead of a text." << false;
        QTest::newRow("error in the ID column") << "<c r=\"B2\" t=\"e\"><v>#REF!</v></c>" << none << "A"
                                                << "Cell B2 holds the error #REF! instead of a text." << false;
        QTest::newRow("error in a column not imported")
            << "<c r=\"C2\" t=\"inlineStr\"><is><t>neu</t></is></c><c r=\"E2\" t=\"e\"><v>#DIV/0!</v></c>" << none
            << "neu" << none << false;
    }
    // Builds a sheet of a header and one row around the cells under test, reads it, and imports it
    // where the read succeeds. A cell holding a number or a boolean goes through two imports:
    // first it must be held back, then taken when asked for.
    void workbookCells()
    {
        QFETCH(QString, cells);
        QFETCH(QString, strings);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(bool, number);
        using namespace workbookfixture;
        const QSharedPointer<Project> project = sampleProject();
        const QString header = inlineCell("A1", "Package") + inlineCell("B1", "Translation ID") + inlineCell("C1", "de")
            + inlineCell("D1", "de approved") + inlineCell("E1", "Notes");
        QString second = cells;
        if (!second.contains(QLatin1String("\"B2\"")))
            second.prepend(inlineCell("B2", "a"));
        // Put in front after B2, so that A2 ends up before it and the row starts in the order of
        // its columns.
        second.prepend(inlineCell("A2", "app"));
        second += QStringLiteral("<c r=\"D2\" t=\"b\"><v>1</v></c>");
        const QString file = m_dir.filePath(QStringLiteral("cells%1.xlsx").arg(++m_files));
        QVERIFY(writeBytes(file, workbookBytes(row(1, header) + row(2, second), strings)));

        ImporterExcel importer;
        const LexonError error = importer.read(project, file);
        QCOMPARE(error.isSet() ? error.message() : QString(), message);
        Translation* de = conceptAt(project.data(), {"app", "a"})->findTranslation(QStringLiteral("de"), QString());
        if (error.isSet()) {
            QCOMPARE(error.fileName(), file);
            // The cell names its row.
            QCOMPARE(error.lineNumber(), -1);
        } else {
            // A number or a boolean where the export wrote a text is named, and imported only
            // when asked for.
            QCOMPARE(importer.alteredCellCount(), number ? 1 : 0);
            const QStringList named = importer.warnings().filter(QStringLiteral("Cell C2 (app:a, de) holds the "));
            QCOMPARE(named.size(), number ? 1 : 0);
            if (number) {
                QVERIFY2(named.first().endsWith(QStringLiteral(": it is not imported.")), qPrintable(named.first()));
                // The flag stays unset although D2 says TRUE: a text that is held back does not
                // get its flag either, or the old text "A" would be marked as approved.
                QVERIFY(!importer.importFile({"de"}, false, false, Importer::ImportApprovedColumn).error.isSet());
                QCOMPARE(de->text(), QStringLiteral("A"));
                QVERIFY(!de->isApproved());
                // The switch works on a file already read, so the second import below needs no new
                // read.
                importer.setImportAlteredCells(true);
            }
            QVERIFY(!importer.importFile({"de"}, false, false, Importer::ImportApprovedColumn).error.isSet());
        }
        QCOMPARE(de->text(), text);
        // A boolean approved cell counts as a spreadsheet shows it: TRUE.
        QCOMPARE(de->isApproved(), !error.isSet());
    }

    // A merged range shows its first cell's text across the others, which a spreadsheet
    // program stores empty (or not at all): such a cell is refused where the import would use
    // it, naming the range, and no text changes; elsewhere it does not matter.
    void workbookMergedCells_data()
    {
        // Each range is tried on the same two rows. Refused are those that leave a language or
        // package cell without a text of its own; a merge in the Notes column or in the header is
        // let through.
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("message");
        QTest::newRow("language cells")
            << "C2:C3"
            << "Cell C3 holds no text of its own, being part of the merged cells C2:C3 (unmerge them to give each "
               "cell its text).";
        QTest::newRow("package cells")
            << "A2:A3"
            << "Cell A3 holds no text of its own, being part of the merged cells A2:A3 (unmerge them to give each "
               "cell its text).";
        // B3 is the first cell of the range and keeps its ID. C3 is covered, and since its text
        // would be imported the file is refused.
        QTest::newRow("across a row") << "B3:C3"
                                      << "Cell C3 holds no text of its own, being part of the merged cells B3:C3 "
                                         "(unmerge them to give each cell its text).";
        QTest::newRow("a column not imported") << "D2:D3"
                                               << "";
        // The merge takes the heading away from D1, which is not imported anyway. The heading in
        // C1 is the first cell of the range and stays readable.
        QTest::newRow("the header") << "C1:D1"
                                    << "";
    }
    void workbookMergedCells()
    {
        QFETCH(QString, range);
        QFETCH(QString, message);
        using namespace workbookfixture;
        const QSharedPointer<Project> project = exchangeProject();
        // The texts are the same as in the workbook, so even a successful import leaves the
        // contents equal to the snapshot, and one comparison at the end serves both outcomes.
        addId(project.data(), {"app", "a"}, {{"de", "Eins"}});
        addId(project.data(), {"app", "b"}, {{"de", "Zwei"}});
        const QString header = inlineCell("A1", "Package") + inlineCell("B1", "Translation ID") + inlineCell("C1", "de")
            + inlineCell("D1", "Notes");
        // The cells a merge covers, as a spreadsheet program stores them: empty, with a style.
        const auto cell = [&range](const QString& ref, const QString& text) {
            const QString first = range.section(QLatin1Char(':'), 0, 0);
            const QString last = range.section(QLatin1Char(':'), 1, 1);
            // A cell is covered when it lies inside the range and is not its first cell. For C2:C3
            // that is C3 but not C2. Column and row are compared as characters, which holds for
            // the single letters and single digits used here.
            const bool covered = ref != first && ref.at(0) >= first.at(0) && ref.at(0) <= last.at(0)
                && ref.mid(1) >= first.mid(1) && ref.mid(1) <= last.mid(1);
            return covered ? QStringLiteral("<c r=\"%1\" s=\"0\"/>").arg(ref) : inlineCell(ref, text);
        };
        const QString rows = row(1, header)
            + row(2, cell("A2", "app") + cell("B2", "a") + cell("C2", "Eins") + cell("D2", "n"))
            + row(3, cell("A3", "app") + cell("B3", "b") + cell("C3", "Zwei") + cell("D3", "n"));
        const QString file = m_dir.filePath(QStringLiteral("merged%1.xlsx").arg(++m_files));
        QVERIFY(
            writeBytes(file,
                       zipped(workbookPartsOfSheets({{"Sheet1", rows,
                                                      QStringLiteral("<mergeCells count=\"1\"><mergeCell ref=\"%1\"/>"
                                                                     "</mergeCells>")
                                                          .arg(range)}}))));
        const QStringList before = contents(project.data());
        ImporterExcel importer;
        const LexonError error = importer.read(project, file);
        QCOMPARE(error.isSet() ? error.message() : QString(), message);
        if (!error.isSet()) {
            QCOMPARE(importer.knownIds(), (QStringList{"app:a", "app:b"}));
            QVERIFY(!importer.importFile({"de"}, false, false, Importer::KeepApproved).error.isSet());
        } else {
            QCOMPARE(error.lineNumber(), -1);
        }
        QCOMPARE(contents(project.data()), before);
    }

    // The table is read from the first sheet whose first row holds the heading "Translation
    // ID" (a sheet of notes may come first), and the others are named as left out; a workbook
    // whose sheets hold no such heading is refused naming them.
    void workbookTableOnAnotherSheet()
    {
        using namespace workbookfixture;
        const QSharedPointer<Project> project = sampleProject();
        // The second row of this sheet holds the text Translation ID. It must not be taken for the
        // table, since the heading counts only in the first row.
        const QString notes = row(1, inlineCell("A1", "Read me first")) + row(2, inlineCell("A2", "Translation ID"));
        const QString table =
            row(1, inlineCell("A1", "Package") + inlineCell("B1", "Translation ID") + inlineCell("C1", "de"))
            + row(2, inlineCell("A2", "app") + inlineCell("B2", "a") + inlineCell("C2", "neu"));
        const QString file = m_dir.filePath(QStringLiteral("sheets%1.xlsx").arg(++m_files));
        QVERIFY(writeBytes(
            file,
            zipped(workbookPartsOfSheets({{"Notes", notes, {}}, {"Translations", table, {}}, {"More", notes, {}}}))));
        ImporterExcel importer;
        const LexonError error = importer.read(project, file);
        QVERIFY2(!error.isSet(), qPrintable(error.text()));
        QCOMPARE(importer.knownIds(), QStringList{"app:a"});
        // The sheets before and after the table are named in one warning, in the order of the
        // workbook.
        QCOMPARE(
            importer.warnings(),
            QStringList{"Sheets \"Notes\", \"More\" are left out: the table is read from the sheet \"Translations\"."});
        QVERIFY(!importer.importFile({"de"}, false, false, Importer::KeepApproved).error.isSet());
        QCOMPARE(conceptAt(project.data(), {"app", "a"})->findTranslation(QStringLiteral("de"), QString())->text(),
                 QStringLiteral("neu"));

        // The same sheets without the table between them. The refusal lists what was looked
        // through, so the user can see which sheet was expected to hold the heading.
        const QString none = m_dir.filePath(QStringLiteral("sheets%1.xlsx").arg(++m_files));
        QVERIFY(writeBytes(none, zipped(workbookPartsOfSheets({{"Notes", notes, {}}, {"More", notes, {}}}))));
        ImporterExcel refusing;
        QCOMPARE(
            refusing.read(project, none).message(),
            QStringLiteral("No sheet of the workbook (\"Notes\", \"More\") holds the column 'Translation ID' in its "
                           "first row."));
    }

    // Only the table's sheet is handed to the readers: a sheet beside it is read no further
    // than its first row (here its markup breaks off after it), and is named as left out.
    void workbookSheetsBesideTheTable()
    {
        using namespace workbookfixture;
        QString glossary = textRow(1, {"Term", "Meaning"});
        for (int i = 2; i <= 2000; ++i)
            glossary += textRow(i, {QStringLiteral("term%1").arg(i), QStringLiteral("meaning %1").arg(i)});
        // The markup stops in the middle of a cell. A reader that went through the whole sheet
        // would fail on it, so a successful read shows that this part was left alone.
        glossary += QStringLiteral("<row r=\"2001\"><c r=\"A2001\" t=\"s\"><v>");
        const QString table = textRow(1, {"Package", "Translation ID", "de"}) + textRow(2, {"app", "a", "neu"});
        const Parts sheets =
            workbookPartsOfSheets({{"Glossary", glossary, {}}, {"Translations", table, {}}, {"More", glossary, {}}});

        const QByteArray zip = zipped(sheets);
        workbook::ArchiveReader archive;
        QVERIFY2(archive.open(zip), qPrintable(archive.error()));
        workbook::SheetChoice choice;
        QSet<QString> leftOut;
        QByteArray workbookPart;
        // Calls the choice of the sheet directly, before the importer uses it, to check its
        // results one by one: the names in order, the index of the table counted from 0, the parts
        // to leave out, and a workbook part listing the table's sheet alone.
        QVERIFY(workbook::chooseTableSheet(archive, choice, leftOut, workbookPart));
        QCOMPARE(choice.names, (QStringList{"Glossary", "Translations", "More"}));
        QCOMPARE(choice.table, 1);
        QVERIFY(choice.found);
        QCOMPARE(leftOut, (QSet<QString>{"xl/worksheets/sheet1.xml", "xl/worksheets/sheet3.xml"}));
        QVERIFY(workbookPart.contains("name=\"Translations\""));
        QVERIFY(!workbookPart.contains("name=\"Glossary\""));

        const QSharedPointer<Project> project = sampleProject();
        const QString file = m_dir.filePath(QStringLiteral("beside%1.xlsx").arg(++m_files));
        QVERIFY(writeBytes(file, zipped(sheets)));
        ImporterExcel importer;
        // The counter is shared by the whole program and has already seen the archive opened
        // above. It is emptied right before the read so that it holds this read alone.
        workbook::inflationCount() = {};
        const LexonError read = importer.read(project, file);
        QVERIFY2(!read.isSet(), qPrintable(read.text()));
        QCOMPARE(importer.rows().size(), 2);
        QCOMPARE(importer.warnings(),
                 QStringList{
                     "Sheets \"Glossary\", \"More\" are left out: the table is read from the sheet \"Translations\"."});
        // The sheets beside the table are not inflated: the glossary's head up to its first
        // row and the table's sheet's are, "More" not at all.
        const workbook::InflationCount counted = workbook::inflationCount();
        QVERIFY(counted.whole.contains(QStringLiteral("xl/worksheets/sheet2.xml")));
        QVERIFY(counted.whole.contains(QStringLiteral("xl/workbook.xml")));
        QVERIFY2(!counted.whole.contains(QStringLiteral("xl/worksheets/sheet1.xml")),
                 qPrintable(counted.whole.join(' ')));
        QVERIFY(!counted.whole.contains(QStringLiteral("xl/worksheets/sheet3.xml")));
        QCOMPARE(counted.whole.count(QStringLiteral("xl/worksheets/sheet2.xml")), 1);
        // A condition for the next check: only if the glossary is much longer than a few pieces
        // does the small number of bytes show that it was not inflated in full.
        QVERIFY(glossary.size() > 8 * workbook::kHeadPiece);
        // One piece is allowed for the glossary and one for the table's sheet, where the heading
        // is found. The search ends there, so nothing of the third sheet is added.
        QVERIFY2(counted.headBytes <= 2 * workbook::kHeadPiece, qPrintable(QString::number(counted.headBytes)));
    }

    // A read tells its progress as it goes, and stops where the progress says so: the read
    // then fails as cancelled and leaves nothing behind.
    void readProgressAndCancel()
    {
        using namespace workbookfixture;
        QString rows = textRow(1, {"Package", "Translation ID", "de"});
        for (int i = 2; i <= 9000; ++i)
            rows += textRow(i, {"app", QStringLiteral("id%1").arg(i), QStringLiteral("text %1").arg(i)});
        const QString file = m_dir.filePath(QStringLiteral("progress%1.xlsx").arg(++m_files));
        QVERIFY(writeBytes(file, workbookBytes(rows)));
        const QSharedPointer<Project> project = sampleProject();
        // The value -1 lets the read run to its end, since the number of calls is never negative.
        // With 1 it is stopped at the first call and with 3 at the third.
        for (const int stopAt : {-1, 1, 3}) {
            ImporterExcel importer;
            QList<std::pair<qint64, qint64>> told;
            importer.setReadProgress([&](qint64 done, qint64 total) {
                told.append({done, total});
                return told.size() != stopAt;
            });
            const LexonError error = importer.read(project, file);
            QVERIFY(!told.isEmpty());
            for (qsizetype i = 0; i < told.size(); ++i) {
                // The position must not go beyond the total nor fall back from one call to the
                // next, even where the read passes from one stage to another.
                QVERIFY(told.at(i).first <= told.at(i).second);
                QVERIFY(i == 0 || told.at(i).first >= told.at(i - 1).first);
            }
            if (stopAt < 0) {
                QVERIFY2(!error.isSet(), qPrintable(error.text()));
                QVERIFY(!importer.readCancelled());
                // The rows themselves are told of too, past the archive's share, and the library's
                // parse of the sheet (a workbook of inline strings) before them.
                QVERIFY(told.last().first > 700);
                // At least one call must come from the stage between 400 and 700. Without it the
                // progress would stand still while the sheet is parsed.
                QVERIFY(std::any_of(told.cbegin(), told.cend(),
                                    [](const auto& at) { return at.first >= 400 && at.first < 700; }));
                continue;
            }
            // Exactly as many calls as it took to stop: after the answer false the callback is not
            // asked again.
            QCOMPARE(told.size(), stopAt);
            QVERIFY(error.isSet());
            QVERIFY(importer.readCancelled());
            QVERIFY2(error.message().contains(QStringLiteral("Reading the file was cancelled.")),
                     qPrintable(error.message()));
            QVERIFY(importer.rows().isEmpty());
        }

        // The library's parse of a sheet is told of as it goes: here of rows that hold no cell
        // (formatted rows below the table, their cells empty), which give no rows to take. Stopped there (the
        // library takes what the stop throws for a sheet it cannot read), the read ends as
        // cancelled and is told of no more.
        QString formatted = textRow(1, {"Package", "Translation ID", "de"}) + textRow(2, {"app", "a", "neu"});
        // These rows have a height and one styled cell without a value. They give the parser work
        // but add nothing to the table.
        for (int i = 3; i <= 20000; ++i)
            formatted +=
                QStringLiteral("<row r=\"%1\" ht=\"20\" customHeight=\"1\"><c r=\"A%1\" s=\"0\"/></row>").arg(i);
        const QString formattedFile = m_dir.filePath(QStringLiteral("progress%1.xlsx").arg(++m_files));
        QVERIFY(writeBytes(formattedFile, workbookBytes(formatted)));
        ImporterExcel importer;
        QList<qint64> told;
        importer.setReadProgress([&](qint64 done, qint64) {
            told.append(done);
            // The answer is false from the first call that reaches 400, which places the stop
            // inside the parse of the sheet.
            return done < 400;
        });
        const LexonError error = importer.read(project, formattedFile);
        QVERIFY(!told.isEmpty());
        // The last position told lies in the parsing stage. A later stage reporting after the stop
        // would push it to 700 or beyond.
        QVERIFY2(told.last() >= 400 && told.last() < 700, qPrintable(QString::number(told.last())));
        QVERIFY(importer.readCancelled());
        QCOMPARE(error.message(),
                 QStringLiteral("Excel import/export failed: Failed to import translations.\n"
                                "Reading the file was cancelled."));
        QVERIFY(importer.rows().isEmpty());
    }

    // Messages name cells and rows as the sheet does where its table starts elsewhere than A1.
    void workbookTableAwayFromTheCorner()
    {
        using namespace workbookfixture;
        const QSharedPointer<Project> project = sampleProject();
        // The table starts at C3, so positions inside the table and on the sheet differ by two
        // columns and two rows.
        const QString header =
            inlineCell("C3", "Package") + inlineCell("D3", "Translation ID") + inlineCell("E3", "de");
        const QString first = inlineCell("C4", "app") + inlineCell("D4", "a") + inlineCell("E4", "neu");
        const QString second =
            inlineCell("C5", "app") + inlineCell("D5", "b") + QStringLiteral("<c r=\"E5\" t=\"e\"><v>#VALUE!</v></c>");
        const QString file = m_dir.filePath(QStringLiteral("corner.xlsx"));
        QVERIFY(writeBytes(file, workbookBytes(row(3, header) + row(4, first) + row(5, second))));
        ImporterExcel importer;
        const LexonError error = importer.read(project, file);
        // Counted from the corner of the table, the broken cell would be C3. The message has to
        // say E5, which is what the user sees on the sheet.
        QCOMPARE(error.text(), file + QStringLiteral(": Cell E5 holds the error #VALUE! instead of a text."));
        // A message of a row names it as a row, not as a line of text.
        const QString twice = m_dir.filePath(QStringLiteral("twice.xlsx"));
        // The first data row is repeated one row further down by changing the 4 of its cell
        // references to 5, so that app:a stands in rows 4 and 5.
        QVERIFY(writeBytes(twice,
                           workbookBytes(row(3, header) + row(4, first)
                                         + row(5, QString(first).replace(QLatin1Char('4'), QLatin1Char('5'))))));
        ImporterExcel duplicates;
        const LexonError duplicate = duplicates.read(project, twice);
        QCOMPARE(duplicate.text(), twice + QStringLiteral(": Row 5: Duplicate translation IDs found."));
        // The HTML form of the error must not speak of a line either, as a sheet has rows.
        QVERIFY2(!duplicate.htmlText().contains(QStringLiteral("Line")), qPrintable(duplicate.htmlText()));
    }

    // What a spreadsheet program may have made of an exported cell is named and left alone
    // unless asked for: a number in place of a text (the export writes texts only), a text
    // cut at a spreadsheet's limit of 32,767 characters. A number that is the project's text,
    // or an ID the project has, loses nothing and is not named.
    void workbookAlteredCells()
    {
        using namespace workbookfixture;
        const QSharedPointer<Project> project = exchangeProject();
        addId(project.data(), {"app", "a"}, {{"de", "007"}});
        addId(project.data(), {"app", "b"}, {{"de", "B"}});
        // Both the ID and the text are the digit 2, and the workbook holds numbers in both places.
        // They equal what the project has, so neither cell is named.
        addId(project.data(), {"app", "2"}, {{"de", "2"}});
        // Exactly the most a cell can hold. The length alone makes the cell suspicious, as it
        // cannot be seen whether something was cut off.
        const QString cut(32767, QLatin1Char('x'));
        const QString header =
            inlineCell("A1", "Package") + inlineCell("B1", "Translation ID") + inlineCell("C1", "de");
        const QString rows = row(1, header)
            + row(2, inlineCell("A2", "app") + inlineCell("B2", "a") + QStringLiteral("<c r=\"C2\"><v>7</v></c>"))
            + row(3, inlineCell("A3", "app") + inlineCell("B3", "b") + inlineCell("C3", cut))
            + row(4, inlineCell("A4", "app") + QStringLiteral("<c r=\"B4\"><v>2</v></c><c r=\"C4\"><v>2</v></c>"))
            + row(5, inlineCell("A5", "app") + QStringLiteral("<c r=\"B5\"><v>42</v></c>") + inlineCell("C5", "neu"));
        const QString file = m_dir.filePath(QStringLiteral("altered.xlsx"));
        QVERIFY(writeBytes(file, workbookBytes(rows)));
        const QString number = QStringLiteral("where a text was exported (a spreadsheet program makes numbers of "
                                              "texts such as 007, 1.10 or 3/4)");
        // The pass that holds the cells back comes first and must leave the project as it was, so
        // the second pass starts from the same contents.
        for (const bool knowingly : {false, true}) {
            const QStringList before = contents(project.data());
            ImporterExcel importer;
            const LexonError error = importer.read(project, file);
            QVERIFY2(!error.isSet(), qPrintable(error.text()));
            QCOMPARE(importer.warnings(),
                     (QStringList{"Cell C2 (app:a, de) holds the number 7 " + number + ": it is not imported.",
                                  "Cell C3 (app:b, de) holds 32,767 characters, the most a spreadsheet's cell holds: "
                                  "its text may have been cut there: it is not imported.",
                                  "Cell B5 holds the number 42 " + number + ": the row of app:42 is not imported."}));
            // Three cells are counted: the number 7 in C2, the full cell C3 and the number 42 in
            // B5. The last is an ID, so its whole row is held back together with the text "neu".
            QCOMPARE(importer.alteredCellCount(), 3);
            importer.setImportAlteredCells(knowingly);
            const ImportResult result = importer.importFile({"de"}, true, false, Importer::KeepApproved);
            QVERIFY(!result.error.isSet());
            if (!knowingly) {
                QCOMPARE(contents(project.data()), before);
                QCOMPARE(result.changedTexts, 0);
                QCOMPARE(result.createdIds, 0);
                continue;
            }
            // The changed texts are those of app:a, app:b and the new app:42. The text of app:2 is
            // imported too but equals the old one and is not counted.
            QCOMPARE(result.changedTexts, 3);
            QCOMPARE(result.createdIds, 1);
            QCOMPARE(conceptAt(project.data(), {"app", "a"})->translationText(QString(), QStringLiteral("de")),
                     QStringLiteral("7"));
            QCOMPARE(conceptAt(project.data(), {"app", "b"})->translationText(QString(), QStringLiteral("de")), cut);
            QCOMPARE(conceptAt(project.data(), {"app", "42"})->translationText(QString(), QStringLiteral("de")),
                     QStringLiteral("neu"));
        }
    }

    // A table a spreadsheet program opened in the wrong character set (the export's UTF-8 read
    // as Windows-1252) and saved again, as CSV or as a workbook, holds every character beyond
    // ASCII as two or three, and its byte-order mark as the text "ï»¿" in A1: it is refused
    // saying which character set was used and how to open the file instead; no text changes.
    // A text the project holds so, and a plain accented text, are no sign.
    void wrongCharacterSet_data()
    {
        using namespace workbookfixture;
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cell");
        // Plays the spreadsheet program: each byte of the UTF-8 text becomes a character of its
        // own. The letter é, the bytes C3 A9, turns into the two characters "Ã©".
        const auto misread = [](const QString& text) {
            QString read;
            for (const char byte : text.toUtf8()) {
                // The byte is made unsigned first. Where char is signed, the bytes from 0x80 up
                // would be negative and match none of the comparisons.
                const auto b = quint8(byte);
                // The bytes of these texts that Windows-1252 reads otherwise than Latin-1.
                read += b == 0x80 ? QChar(0x20AC)
                    : b == 0x9C   ? QChar(0x0153)
                    : b == 0x9E   ? QChar(0x017E)
                    : b == 0x9F   ? QChar(0x0178)
                                  : QChar(b);
            }
            return read;
        };
        // The byte-order mark is three bytes long in UTF-8 and so becomes three visible
        // characters. The check after it makes sure that the helper yields them before the rows
        // rely on it.
        const QString mark = misread(QStringLiteral("\uFEFF"));
        QCOMPARE(mark, QStringLiteral("\u00EF\u00BB\u00BF"));
        // As the spreadsheet program saves the ";" CSV it opened so: UTF-8 once more.
        QTest::newRow("CSV saved back, mark in A1") << ".csv"
                                                    << QByteArray("\xEF\xBB\xBF")
                + (mark + QStringLiteral("\"Package\";Translation ID;de\napp;a;")
                   + misread(QStringLiteral("\u00e9t\u00e9")) + QStringLiteral("\n"))
                      .toUtf8() << "Cell A1";
        // In the workbook the mark is glued to the first heading. The file is refused because of
        // it, before a missing Package column could be reported.
        QTest::newRow("workbook saved back, mark in A1")
            << ".xlsx"
            << workbookBytes(textRow(1, {mark + "Package", "Translation ID", "de"})
                             + textRow(2, {"app", "a", misread(QStringLiteral("\u201Ebald\u201C"))}))
            << "Cell A1";
        // Without the mark the texts have to give the mistake away. app:a is harmless, so the
        // message names C3 and shows the text as it is and as it was meant.
        QTest::newRow("texts alone") << ".csv"
                                     << (QStringLiteral("Package;Translation ID;de\napp;a;A\napp;b;")
                                         + misread(QStringLiteral("Gr\u00fc\u00dfe")) + QStringLiteral("\n"))
                                            .toUtf8()
                                     << "Cell C3 (app:b, de) holds \u201CGr\u00c3\u00bc\u00c3\u0178e\u201D, which is "
                                        "\u201CGr\u00fc\u00dfe\u201D";
        // The same word, correctly encoded. Its letters ü and ß alone must not raise the
        // suspicion.
        QTest::newRow("an accented text") << ".csv"
                                          << QByteArray("Package;Translation ID;de\napp;b;Gr\xC3\xBC\xC3\x9F"
                                                        "e\n")
                                          << "";
        // The file holds the odd characters, but so does the project, where the test puts them
        // into app:a. A text that equals the project's own is no damage.
        QTest::newRow("the project's own text")
            << ".csv" << QByteArray("Package;Translation ID;de\napp;a;\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9\n") << "";
    }
    void wrongCharacterSet()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cell);
        const QSharedPointer<Project> project = sampleProject();
        // Set for each data row, though only the last one depends on it. It is the text "été" in
        // its misread form.
        conceptAt(project.data(), {"app", "a"})
            ->findTranslation(QStringLiteral("de"), QString())
            ->textProperty()
            ->setValueWithoutUndo(QStringLiteral("\u00c3\u00a9t\u00c3\u00a9"));
        const QStringList before = contents(project.data());
        const QString file = m_dir.filePath(QStringLiteral("charset%1").arg(++m_files) + suffix);
        QVERIFY(writeBytes(file, bytes));
        const std::unique_ptr<Importer> importer = createImporter(file);
        const LexonError error = importer->read(project, file);
        if (cell.isEmpty()) {
            QVERIFY2(!error.isSet(), qPrintable(error.text()));
            return;
        }
        QVERIFY(error.isSet());
        QCOMPARE(error.fileName(), file);
        QVERIFY2(error.message().startsWith(cell), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("in the character set Windows-1252")),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("choosing the character set \u201CUnicode (UTF-8)\u201D")),
                 qPrintable(error.message()));
        // A refused read leaves no IDs behind. The import that follows therefore has nothing to
        // do: it reports no error and changes nothing.
        QVERIFY(importer->knownIds().isEmpty());
        QVERIFY(!importer->importFile({"de"}, true, true, Importer::KeepApproved).error.isSet());
        QCOMPARE(contents(project.data()), before);
    }

    // A text longer than a spreadsheet's cell comes back cut at 32,767 units; cut inside an
    // emoji, the spreadsheet drops the pair's first half (32,766 units) or keeps it alone. The
    // cell is named and left as the project holds it, wherever the cut falls, in a workbook
    // and in CSV alike.
    void cutTexts_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("cell");
        // With 32,766 letters in front, the emoji takes the units 32,767 and 32,768. The limit of
        // 32,767 falls right between its two halves.
        const QString start(32766, QLatin1Char('x'));
        const QString emoji = QStringLiteral("\U0001F600");
        // The spreadsheet has dropped the half that was left over, so the cell is one unit shorter
        // than the limit. Checking for exactly 32,767 would miss it.
        QTest::newRow("cut inside a pair, its first half dropped") << start + emoji + "tail" << start;
        QTest::newRow("cut inside a pair, its first half kept") << start + emoji + "tail" << start + emoji.at(0);
        // One letter fewer moves the whole emoji inside the limit, and the cell ends at 32,767
        // with the pair complete.
        QTest::newRow("cut after a pair")
            << QString(32765, QLatin1Char('x')) + emoji + "tail" << QString(32765, QLatin1Char('x')) + emoji;
    }
    void cutTexts()
    {
        QFETCH(QString, held);
        QFETCH(QString, cell);
        using namespace workbookfixture;
        // The same cut is tried in both formats, since a table saved as CSV from a spreadsheet
        // carries the same shortened text.
        for (const bool workbook : {true, false}) {
            const QSharedPointer<Project> project = exchangeProject();
            addId(project.data(), {"app", "a"}, {{"de", held}});
            const QString file = m_dir.filePath(QStringLiteral("cut%1").arg(++m_files) + (workbook ? ".xlsx" : ".csv"));
            QVERIFY(writeBytes(file,
                               workbook ? workbookBytes(textRow(1, {"Package", "Translation ID", "de"})
                                                        + textRow(2, {"app", "a", cell}))
                                        : csv({{"Package", "Translation ID", "de"}, {"app", "a", cell}})));
            const std::unique_ptr<Importer> importer = createImporter(file);
            const LexonError error = importer->read(project, file);
            QVERIFY2(!error.isSet(), qPrintable(error.text()));
            // Only the lengths are compared: half a pair has no form in UTF-8 and cannot come back
            // from a CSV file as the character it was.
            QCOMPARE(importer->rows().value(1).value(2).size(), cell.size());
            QCOMPARE(importer->alteredCellCount(), 1);
            QCOMPARE(importer->warnings().size(), 1);
            QVERIFY2(importer->warnings().first().startsWith(QStringLiteral("Cell C2 (app:a, de) holds ")),
                     qPrintable(importer->warnings().first()));
            QVERIFY(!importer->importFile({"de"}, false, false, Importer::KeepApproved).error.isSet());
            QCOMPARE(conceptAt(project.data(), {"app", "a"})->translationText(QString(), QStringLiteral("de")), held);
        }
    }

    // What a spreadsheet program's number guessing and its CR LF saved as LF make of a CSV
    // cell cannot be seen in the cell: where it differs from the project's text exactly so, it
    // is named (by its row in the sheet, not its line in the file) and the project's text kept
    // unless the user asks for the cells as the file holds them. Other edits are imported.
    void csvGuesses()
    {
        // Each pass gets a fresh project, because even the careful import changes app:f and the
        // second pass has to find the original texts.
        const auto guessedProject = [] {
            const QSharedPointer<Project> project = exchangeProject();
            addId(project.data(), {"app", "a"}, {{"de", "two\nlines"}});
            addId(project.data(), {"app", "b"}, {{"de", "007"}});
            addId(project.data(), {"app", "c"}, {{"de", "1.10"}});
            addId(project.data(), {"app", "d"}, {{"de", "1e5"}});
            addId(project.data(), {"app", "e"}, {{"de", "one\r\ntwo"}});
            addId(project.data(), {"app", "f"}, {{"de", "007"}});
            return project;
        };
        // An empty line between the rows is a row of the sheet too.
        const QByteArray bytes = "Package;Translation ID;de\n"
                                 "app;a;\"two\nlines\"\n"
                                 "\n"
                                 "app;b;7\n"
                                 "app;c;1.1\n"
                                 "app;d;100000\n"
                                 "app;e;\"one\ntwo\"\n"
                                 "app;f;8\n";
        // The end shared by three of the warnings. The fourth, on line ends, has wording of its
        // own.
        const QString guessing = QStringLiteral(", as a spreadsheet program's number guessing makes it (007 as 7, 1.10 "
                                                "as 1.1, 1e5 as 100000): it is not imported.");
        // Without consent only app:f changes, since 8 is no form of 007 and must be an edit. With
        // consent the four named cells join it, which makes five. The line break in app:a agrees
        // with the project and counts in neither pass.
        for (const bool knowingly : {false, true}) {
            const QSharedPointer<Project> copy = guessedProject();
            ImporterCSV importer;
            QVERIFY(!readBytes(importer, copy, bytes).isSet());
            QCOMPARE(
                importer.warnings(),
                (QStringList{
                    "Cell C4 (app:b, de) holds \u201C7\u201D where the project holds \u201C007\u201D" + guessing,
                    "Cell C5 (app:c, de) holds \u201C1.1\u201D where the project holds \u201C1.10\u201D" + guessing,
                    "Cell C6 (app:d, de) holds \u201C100000\u201D where the project holds \u201C1e5\u201D" + guessing,
                    "Cell C7 (app:e, de) holds line feeds where the project's text has CR LF line ends, "
                    "as a spreadsheet program saves them: it is not imported."}));
            importer.setImportAlteredCells(knowingly);
            const ImportResult result = importer.importFile({"de"}, false, false, Importer::KeepApproved);
            QVERIFY(!result.error.isSet());
            QCOMPARE(result.changedTexts, knowingly ? 5 : 1);
            QCOMPARE(conceptAt(copy.data(), {"app", "b"})->translationText(QString(), QStringLiteral("de")),
                     knowingly ? QStringLiteral("7") : QStringLiteral("007"));
            QCOMPARE(conceptAt(copy.data(), {"app", "e"})->translationText(QString(), QStringLiteral("de")),
                     knowingly ? QStringLiteral("one\ntwo") : QStringLiteral("one\r\ntwo"));
            QCOMPARE(conceptAt(copy.data(), {"app", "f"})->translationText(QString(), QStringLiteral("de")),
                     QStringLiteral("8"));
        }
    }

    // A workbook part whose markup is not UTF-8, refers to an entity XML does not define, or
    // declares entities in a DOCTYPE is refused naming the part and its line; no text changes.
    // A workbook whose parts expand past all proportion is refused before it is expanded.
    void brokenWorkbookMarkup_data()
    {
        using namespace workbookfixture;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The first two cells carry their texts in the sheet itself, while C2 points to shared
        // string 0. Either part can thus be damaged separately, the sheet through the ID and the
        // strings through the text.
        const QString rows = textRow(1, {"Package", "Translation ID", "de"})
            + textRow(2, {"app", "a"}, QStringLiteral("<c r=\"C2\" t=\"s\"><v>0</v></c>"));
        const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
        const QString strings = QStringLiteral("xl/sharedStrings.xml");
        // Builds a sound workbook, changes one passage in the named part and zips the result. The
        // assertion catches a passage that does not occur, which would otherwise yield an
        // undamaged workbook.
        const auto replaced = [&rows](const QString& name, const QByteArray& from, const QByteArray& to) {
            Parts parts = workbookParts(rows, QStringLiteral("<si><t>neu</t></si>"));
            for (auto& part : parts) {
                if (part.first == name) {
                    Q_ASSERT(part.second.contains(from));
                    part.second.replace(from, to);
                }
            }
            return zipped(parts);
        };
        QTest::newRow("shared strings not UTF-8")
            << replaced(strings, "<t>neu</t>",
                        "\n<t>Gr\xFC\xDF"
                        "e</t>")
            << "The workbook's part xl/sharedStrings.xml is not UTF-8 text: line 3 holds bytes that are no characters.";
        // 0xC3 announces a second byte, but the bracket behind it is plain ASCII and cannot be
        // one.
        QTest::newRow("sheet not UTF-8")
            << replaced(sheet, "<t>a</t>", "<t>\xC3(</t>")
            << "The workbook's part xl/worksheets/sheet1.xml is not UTF-8 text: line 2 holds bytes that are no "
               "characters.";
        QTest::newRow("undefined entity in the shared strings")
            << replaced(strings, "<t>neu</t>", "<t>&x;</t>")
            << "The workbook's part xl/sharedStrings.xml refers to the entity \u201C&x;\u201D, which XML does not "
               "define (line 2).";
        // The entity is known from HTML. XML defines just five names of its own, and this is not
        // one of them.
        QTest::newRow("undefined entity in the sheet")
            << replaced(sheet, "<t>a</t>", "<t>&nbsp;</t>")
            << "The workbook's part xl/worksheets/sheet1.xml refers to the entity \u201C&nbsp;\u201D, which XML does "
               "not define (line 2).";
        QTest::newRow("entities declared in a DOCTYPE")
            << replaced(strings, "<sst ", "<!DOCTYPE sst [<!ENTITY x \"neu\">]>\n<sst ")
            << "The workbook's part xl/sharedStrings.xml declares a document type (<!DOCTYPE ...>), which a workbook "
               "does not hold; its entities are not read (line 2).";
        // A hundred million characters in one cell, from a file of some hundred kilobytes.
        QTest::newRow("a cell out of proportion")
            << replaced(strings, "<t>neu</t>", "<t>" + QByteArray(100'000'000, 'x') + "</t>")
            << "The workbook cannot be read: its ";
        // The counterpart that must be accepted: names XML defines and characters given by number,
        // decimal and hexadecimal. Together they read <AB&.
        QTest::newRow("defined references") << replaced(strings, "<t>neu</t>", "<t>&lt;&#65;&#x42;&amp;</t>") << "";
    }
    void brokenWorkbookMarkup()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QSharedPointer<Project> project = sampleProject();
        const QStringList before = contents(project.data());
        const QString file = m_dir.filePath(QStringLiteral("markup%1.xlsx").arg(++m_files));
        QVERIFY(writeBytes(file, bytes));
        ImporterExcel importer;
        const LexonError error = importer.read(project, file);
        if (reason.isEmpty()) {
            QVERIFY2(!error.isSet(), qPrintable(error.text()));
            QCOMPARE(importer.rows().value(1).value(2), QStringLiteral("<AB&"));
            return;
        }
        QVERIFY2(error.fileName() == file, qPrintable(error.text()));
        // The first line of the message is the same for each refused workbook and the second gives
        // the reason. Only the start of the reason is compared, because the row on proportion
        // leaves its end open.
        const QStringList lines = error.message().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Excel import/export failed: Failed to import translations."));
        QVERIFY2(lines.value(1).startsWith(reason), qPrintable(error.message()));
        // Importing after the refusal must be harmless: no error, and the contents still equal the
        // snapshot.
        QVERIFY(!importer.importFile({"de"}, true, true, Importer::KeepApproved).error.isSet());
        QCOMPARE(contents(project.data()), before);
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. The generated file
// included below it is needed because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_Importer)
#include "tst_importer.moc"
