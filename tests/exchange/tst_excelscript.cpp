// The bridge to the spreadsheet script, with stand-in scripts for its failures, and the
// workbook exporter and importer over the shipped script and a workbook of another writer.

#include "core/datadirectory.h"
#include "core/logcapture.h"
#include "exchange/exporterexcel.h"
#include "exchange/importerexcel.h"
#include "exchange/scriptbytes.h"
#include "exchange/workbookarchive.h"
#include "exchange/workbookdeflate.h"
#include "exchangefixture.h"
#include "model/defaultprototypes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

using namespace exchangefixture;
using Rows = QList<QStringList>;

namespace {

// Runs table rows through a spreadsheet script in both directions and compares what comes out with
// fixed bytes, with zlib's own decoding, or with a second reading. Helpers build the inputs:
// tables of texts, script arrays, raw deflate streams and whole ZIP archives put together byte by
// byte. Tests that need a script first point the data directory at a temporary folder or at the
// built data, and only then create the script, exporter or importer. Several tests do the work
// twice, the second time after deleting the global object the program lends to the script, so that
// the script's library has to do it alone.
const QString kImportSheet = QStringLiteral("export function importSheet(data) { return []; }\n");
// These two stubs fill in the function that a test is not about, so that a test script lacks a
// function only where a case means it to. The text 'eA==' is base64 for the single byte "x", hence
// a successful export of one byte.
const QString kExportSheet = QStringLiteral("export function exportSheet(table) { return 'eA=='; }\n");

/// A table with what makes workbooks differ: texts that name properties of script objects,
/// markup, line breaks, characters beyond the Basic Multilingual Plane, repeated texts (shared
/// strings) and enough rows that the sheet and its strings fill several compressed blocks.
Rows sampleTable()
{
    // The first row is the header, and each following row has its six cells too. With the seven
    // rows of special texts and the 600 made below, the table has 608 rows. Changing any text here
    // changes the workbook that sameWorkbookAsBefore compares with a stored file.
    Rows rows{{"Package", "Translation ID", "de", "de approved", "fr", "Comment"},
              {"main", "__proto__", "__proto__", "yes", "constructor", ""},
              {"main", "hasOwnProperty", "hasOwnProperty", "", "toString", "valueOf"},
              {"main", "markup", "Tom &amp; Jerry <b>", "", "'quoted", "=1+2"},
              {"main", "lines", "line one\nline two", "", "a\r\nb", "tab\there"},
              {"main", "wide",
               QString::fromUtf8("\xf0\x9f\x98\x80 Gr\xc3\xb6\xc3\x9f"
                                 "e \xe6\x97\xa5\xe6\x9c\xac"),
               "yes", QString::fromUtf8("\xd0\xbe\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0"), " padded "},
              {"main", "empty", "", "", "", ""},
              {"main", "number.like", "2.50", "", "007", ""}};
    // The text is 18 characters repeated 20 times, so 360 characters that a compressor can encode
    // almost wholly as matches.
    const QString longText = QStringLiteral("lorem ipsum dolor ").repeated(20);
    for (int i = 0; i < 600; ++i) {
        // The moduli decide which texts repeat. Every fifth row has the long text with its own
        // number at the end, so these differ only in their last characters. "Text 1 auf Deutsch"
        // comes in row 1 and again in row 401, because of i % 400. The French numbers do not
        // repeat: 7919 shares no factor with 1000, so 600 successive values of i give 600
        // different remainders.
        rows.append({QStringLiteral("group%1").arg(i % 3), QStringLiteral("section.id%1").arg(i),
                     i % 5 == 0 ? longText + QString::number(i) : QStringLiteral("Text %1 auf Deutsch").arg(i % 400),
                     i % 2 ? QStringLiteral("yes") : QString(),
                     QStringLiteral("Texte %1 en fran\u00e7ais").arg(i * 7919 % 1000), i % 11 ? QString() : longText});
    }
    return rows;
}

/// A larger table of seeded random texts: words of several scripts, long runs of one
/// character (matches longer than the compressor takes), repeats far apart, a lone half of a
/// surrogate pair, control characters and the white space that markup has to keep.
Rows randomTable()
{
    // The fixed seed gives the same table in each run, so a failure can be repeated. The values
    // depend on the order of the draws as well: an added or moved call to the generator changes
    // every text after it.
    QRandomGenerator random(20261216);
    // Besides plain words, the list has texts that a writer of markup has to escape or keep
    // exactly: an ampersand, angle brackets, quotes, a lone carriage return, a control character,
    // a byte order mark, a noncharacter and wide spaces. "_x0041_" looks like an escaped character
    // but is plain text here, and has to come back as these seven characters.
    const QStringList words{"the",
                            "Datei",
                            "fichier",
                            QString::fromUtf8("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb"),
                            QString::fromUtf8("\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab"),
                            QString::fromUtf8("\xf0\x9f\x93\x81"),
                            "&amp;",
                            "<x/>",
                            "%1",
                            "\n",
                            "\t\x01",
                            "\r",
                            "'\"",
                            "_x0041_",
                            QStringLiteral("\u00a0"),
                            QStringLiteral("\u3000"),
                            QStringLiteral("\u2028"),
                            QStringLiteral("\ufeff"),
                            QStringLiteral("\uffff")};
    Rows rows{{"Package", "Translation ID", "de", "fr", "ja", "Comment"}};
    for (int i = 0; i < 1500; ++i) {
        // The number of the ID is drawn from 100000 values, so two rows can by chance have the
        // same ID. That does no harm, since the tests using this table compare rows by position.
        QStringList row{QStringLiteral("p%1").arg(i % 7), QStringLiteral("id.%1").arg(random.bounded(100000))};
        for (int column = 0; column < 4; ++column) {
            QString text;
            // Of 20 equally likely kinds, 0 gives a run of one letter, 1 a lone surrogate, 2 and 3
            // an empty cell, and the other 16 between 1 and 13 words. The upper bounds of
            // bounded() are exclusive, so a run has 200 to 899 characters. Deflate's longest match
            // is 258 bytes, so the longer runs need several matches.
            const int kind = random.bounded(20);
            if (kind == 0)
                text = QString(int(random.bounded(200, 900)), QChar(u'a' + column));
            else if (kind == 1)
                text = QString(QChar(0xD83D)) + QStringLiteral("lone");
            else if (kind < 4)
                text.clear();
            else
                for (int n = int(random.bounded(1, 14)); n > 0; --n)
                    text += (text.isEmpty() ? QString() : QStringLiteral(" "))
                        + words.at(int(random.bounded(words.size())));
            row.append(text);
        }
        rows.append(row);
    }
    return rows;
}

/// A raw deflate stream of the bytes made by zlib: the level and strategy, and when `pieces` is
/// above one, that many pieces each ended by a sync flush; `storedStretches` switches every
/// other piece to no compression (stored blocks after compressed ones).
QByteArray zlibDeflate(const QByteArray& data, int level, int strategy = Z_DEFAULT_STRATEGY, int pieces = 1,
                       bool storedStretches = false)
{
    // Negative window bits tell zlib to write a raw stream without its header and checksum, which
    // is the form a ZIP archive holds.
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, strategy) != Z_OK)
        return {};
    // deflateBound() covers a stream finished in a single call. Flushes and changes of level add
    // blocks of their own, so the buffer is doubled and gets another 1024 bytes for each piece.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) * 2 + 1024 * pieces, Qt::Uninitialized);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    // The step is rounded up so that the pieces together reach the end of the data. Ten bytes in
    // three pieces give a step of 4 and the pieces 0 to 4, 4 to 8 and 8 to 10. With little or no
    // data, the limits below turn the later pieces into empty ones instead of letting them start
    // past the end.
    const qsizetype step = data.size() / pieces + 1;
    for (int piece = 0; piece < pieces; ++piece) {
        // The level is switched before the new input is set. At this point zlib has no input
        // waiting, so the bytes of the piece before are not written at the new level. Pieces 0, 2,
        // 4 and so on use the given level, the odd ones no compression.
        if (storedStretches)
            deflateParams(&z, piece % 2 ? Z_NO_COMPRESSION : level, strategy);
        const qsizetype from = std::min(data.size(), piece * step);
        const qsizetype to = std::min(data.size(), from + step);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData() + from));
        z.avail_in = uInt(to - from);
        // A sync flush ends the piece with an empty stored block and aligns the stream to a whole
        // byte, but leaves the stream open. Only the last piece uses Z_FINISH, which writes the
        // block marked as the last.
        deflate(&z, piece + 1 < pieces ? Z_SYNC_FLUSH : Z_FINISH);
    }
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

/// The raw deflate stream inflated by zlib; null when zlib finds it broken or unfinished.
QByteArray zlibInflate(const QByteArray& stream, qsizetype size)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    // One byte more than expected is offered, so that a stream giving too much is noticed: one
    // extra byte makes the result longer than the input, and more than that keeps zlib from
    // reaching the end of the stream, which gives a null result.
    QByteArray out(size + 1, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int status = inflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    inflateEnd(&z);
    // Z_STREAM_END means that zlib met the block marked as last. Output that looks complete but
    // lacks this end is turned into null, so a stream without its last block does not pass.
    return status == Z_STREAM_END ? out : QByteArray();
}

/// A part of a ZIP archive as the test writes it: deflated by zlib with the given pieces (or
/// stored), and what its directory entry may say wrongly.
struct ZipPart
{
    // The fields are filled by position in workbookParts() and in damagedWorkbooks(), so their
    // order matters to both. The first two are enough for a deflated part with a correct directory
    // entry.
    QByteArray name;
    QByteArray content;
    bool stored = false;
    // This and the next field count only for a deflated part; zipOf() copies a stored part's
    // content as it is and ignores them.
    int pieces = 1;
    bool storedStretches = false;
    /// A ZIP64 field giving this offset instead of the real one.
    std::optional<quint64> zip64Offset = {};
};

// Writes each part's local header and data to the archive while collecting the directory entries
// aside. The directory is then appended behind the last part, followed by the end record that says
// where the directory starts. The offsets are 32-bit values taken from the growing archive, so the
// order of the appends is what makes them right.
QByteArray zipOf(const QList<ZipPart>& parts)
{
    // ZIP stores numbers with the lowest byte first. The signature 0x04034b50 thus comes out as
    // the bytes 50 4B 03 04, which begin with "PK". put32 writes the lower 16 bits and then the
    // upper ones for the same reason.
    const auto put16 = [](QByteArray& out, quint32 v) { out.append(char(v & 255)).append(char(v >> 8 & 255)); };
    const auto put32 = [&](QByteArray& out, quint32 v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    QByteArray zip;
    QByteArray directory;
    for (const ZipPart& part : parts) {
        const QByteArray data = part.stored
            ? part.content
            : zlibDeflate(part.content, Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY, part.pieces, part.storedStretches);
        // The checksum is taken over the content before compression, as ZIP wants it, for stored
        // and deflated parts alike.
        const quint32 crc =
            quint32(::crc32(0, reinterpret_cast<const Bytef*>(part.content.constData()), uInt(part.content.size())));
        // Taken before anything of this part is appended, so it is the position of the part's
        // local header, which the directory entry has to give.
        const quint32 offset = quint32(zip.size());
        // These 24 bytes, from the version needed to the length of the name, are the same in the
        // local header and in the directory entry. They are built once so that the two cannot
        // disagree. The method is 0 for stored and 8 for deflated; the flags and the time are left
        // at zero.
        QByteArray common;
        put16(common, 20);
        put16(common, 0);
        put16(common, part.stored ? 0 : 8);
        put32(common, 0);
        put32(common, crc);
        put32(common, quint32(data.size()));
        put32(common, quint32(part.content.size()));
        put16(common, quint32(part.name.size()));
        put32(zip, 0x04034b50);
        zip.append(common);
        put16(zip, 0);
        zip.append(part.name).append(data);
        // The extra field has the ID 1 for ZIP64, a length of 8 and then the 64-bit offset in two
        // halves, lower half first. It goes into the directory entry only: the local header above
        // declares an extra length of 0.
        QByteArray extra;
        if (part.zip64Offset) {
            put16(extra, 1);
            put16(extra, 8);
            put32(extra, quint32(*part.zip64Offset));
            put32(extra, quint32(*part.zip64Offset >> 32));
        }
        put32(directory, 0x02014b50);
        put16(directory, 20);
        directory.append(common);
        put16(directory, quint32(extra.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        // An offset of all ones tells a reader to take the real value from the ZIP64 field.
        // Without this mark the field would not be consulted, and the offset it gives would have
        // no effect.
        put32(directory, part.zip64Offset ? 0xFFFFFFFFu : offset);
        directory.append(part.name).append(extra);
    }
    // The start of the directory has to be noted before the directory is appended, since the end
    // record below refers to it.
    const quint32 directoryAt = quint32(zip.size());
    zip.append(directory);
    put32(zip, 0x06054b50);
    // The end record has two 16-bit disk numbers, written here as one 32-bit zero. The number of
    // entries follows twice, once for this disk and once for the whole archive, and both are the
    // same in an archive of one file.
    put32(zip, 0);
    put16(zip, quint32(parts.size()));
    put16(zip, quint32(parts.size()));
    put32(zip, quint32(directory.size()));
    put32(zip, directoryAt);
    put16(zip, 0);
    return zip;
}

/// The parts of a workbook of one sheet whose range is `range` and whose rows' markup is
/// `rows`, over the shared strings; `before` comes before the range's element.
QList<ZipPart> workbookParts(const QByteArray& range, const QByteArray& rows, const QList<QByteArray>& strings,
                             const QByteArray& before = {})
{
    // The namespaces other programs write: the library reads no part without them.
    const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray kPackage = "http://schemas.openxmlformats.org/package/2006/relationships";
    // The texts go into the markup as they are, without escaping, so a caller must pass texts that
    // are already valid there. A text's position in the list is the index by which rowsMarkup()
    // refers to it; equal texts are not merged.
    QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" + kMain
        + "\" count=\"" + QByteArray::number(strings.size()) + "\">";
    for (const QByteArray& text : strings)
        sst += "<si><t>" + text + "</t></si>";
    sst += "</sst>";
    // The parts lead to one another: the package's relations name the workbook, the workbook names
    // its sheet by the ID rId1, and the workbook's relations resolve rId1 to sheet1.xml and give
    // the shared strings. Targets are relative to the folder of the part they belong to, so
    // "worksheets/sheet1.xml" means the one below "xl". A renamed part or ID has to be changed at
    // every place in this chain.
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"" + kPackage
             + "\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
               "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"" + kMain
             + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
               "name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + kPackage
             + "\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
               "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
               "Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + kMain + "\">" + before + "<dimension ref=\"" + range + "\"/><sheetData>" + rows
             + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", sst},
    };
}

/// The rows' markup of a table of shared-string indexes (row r, columns from A).
QByteArray rowsMarkup(const QList<QList<int>>& rows, const QByteArray& cellAttributes = {})
{
    // Rows are numbered from 1 and columns lettered from A, so the second index of the first row
    // becomes cell B1. One letter is used for a column, which limits a row to 26 cells. The type
    // "s" marks the value as an index into the shared strings. Extra attributes are put straight
    // after the cell's reference and must therefore begin with a space.
    QByteArray markup;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QByteArray number = QByteArray::number(r + 1);
        markup += "<row r=\"" + number + "\">";
        for (qsizetype c = 0; c < rows.at(r).size(); ++c)
            markup += "<c r=\"" + QByteArray(1, char('A' + c)) + number + "\"" + cellAttributes + " t=\"s\"><v>"
                + QByteArray::number(rows.at(r).at(c)) + "</v></c>";
        markup += "</row>";
    }
    return markup;
}

// Makes the array of row arrays that a script's exportSheet takes. The values belong to the engine
// given, so the result may be passed only to the script that owns this engine. The indexes are set
// one by one, and a row of no cells becomes an empty array, not a gap.
QJSValue tableIn(QJSEngine& engine, const Rows& rows)
{
    QJSValue table = engine.newArray(uint(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJSValue row = engine.newArray(uint(rows.at(i).size()));
        for (qsizetype j = 0; j < rows.at(i).size(); ++j)
            row.setProperty(quint32(j), rows.at(i).at(j));
        table.setProperty(quint32(i), row);
    }
    return table;
}

} // namespace

// The data directory is a setting of the whole process that outlasts a test, so a test that needs
// a script sets its own before creating anything that uses one. Functions ending in _data supply
// the rows for the test of the same name, which QtTest then runs once for each row.
class tst_ExcelScript : public QObject
{
    Q_OBJECT

private:
    // Owns the folder of the current test script. It is a member because the folder has to exist
    // as long as the data directory points at it; a new script replaces the folder, and the old
    // one is removed with its object.
    std::unique_ptr<QTemporaryDir> m_data;

    /// A data folder whose spreadsheet script is the text (none when it is null).
    void useScript(const QString& script)
    {
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_data->path()).mkpath(QStringLiteral("scripts")));
        // A null text writes no file, while the folder for scripts exists in both cases. The
        // "missing" case of unusableScripts relies on this. An empty text that is not null would
        // still write an empty file.
        if (!script.isNull())
            QVERIFY(writeBytes(m_data->filePath(QStringLiteral("scripts/excel-exporter.mjs")), script.toUtf8()));
        setDataDirectory(m_data->path());
    }
    void useShippedScript() { setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR)); }

    // Creates two IDs: main:a with both languages and main:b with German only, so exports also
    // meet a missing translation. The pointers handed out through ids refer to nodes of the
    // returned project and are in the order a, b, which is the order of the rows in an exported
    // table.
    QSharedPointer<Project> sampleProject(QList<ConceptNode*>* ids = nullptr)
    {
        QSharedPointer<Project> project = exchangeProject(QStringLiteral("json"), {"de", "fr"}, {"main"});
        ConceptNode* a = addId(project.data(), {"main", "a"}, {{"de", "A"}, {"fr", "A-fr"}});
        ConceptNode* b = addId(project.data(), {"main", "b"}, {{"de", "B"}});
        if (ids)
            *ids = {a, b};
        return project;
    }

    // Exports both sample IDs in German and French and hands back the exporter's error, which is
    // unset on success. The script thus receives three rows, the header and one for each ID, a
    // number that workbookBytesAreWrittenAsReturned checks inside its script.
    LexonError exportWith(ExporterExcel& exporter, const QString& file)
    {
        QList<ConceptNode*> ids;
        exporter.setProject(sampleProject(&ids));
        exporter.setConcepts(ids);
        return exporter.exportTranslations({"de", "fr"}, file);
    }

private slots:
    void initTestCase()
    {
        // The first rule turns the whole category off and the second turns its critical messages
        // on again; the later rule wins, so the order matters. This keeps other messages of that
        // category out of the standard error output that several tests capture and search.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        createDefaultPrototypes();
    }

    void tableForTheScript()
    {
        useShippedScript();
        ExporterExcel exporter;
        QList<ConceptNode*> ids;
        exporter.setProject(sampleProject(&ids));
        exporter.setIncludeDescription(true);
        exporter.setIncludeApprovedFlags(true);
        exporter.setIncludeComments(true);
        exporter.setConcepts(ids);
        // The header has to match the options set above, since it is handed to buildTable
        // separately: description, approved flags and comment each add their columns, two of them
        // for the flags of the two languages.
        const QStringList header{"Package", "Translation ID", "Description", "de", "de approved",
                                 "fr",      "fr approved",    "Comment"};
        const QJSValue table = exporter.buildTable(header, {"de", "fr"});
        QCOMPARE(table.property(QStringLiteral("length")).toInt(), 3);
        QCOMPARE(table.property(0).toVariant().toStringList(), header);
        // Row 2 is main:b. Its German text is there but not approved, which gives "FALSE", while
        // the missing French translation leaves both its text and its flag empty. An absent
        // translation is thus kept apart from one that is not approved.
        QCOMPARE(table.property(2).toVariant().toStringList(),
                 (QStringList{"main", "b", "", "B", "FALSE", "", "", ""}));
        // Script arrays, as the script's library takes them.
        const QJSValue isArray = exporter.engine().evaluate(QStringLiteral("Array.isArray"));
        QVERIFY(isArray.call({table}).toBool());
        for (quint32 i = 0; i < 3; ++i) {
            QVERIFY(isArray.call({table.property(i)}).toBool());
            QVERIFY(table.property(i).property(1).isString());
        }
    }

    void workbookBytesAreWrittenAsReturned()
    {
        // "eWVz" is "yes": the script sees no Uint8Array.
        useScript(kImportSheet
                  + QStringLiteral("export function exportSheet(table) {\n"
                                   "    return typeof Uint8Array === 'undefined' && table.length === 3\n"
                                   "        ? 'eWVz' : 'bm8=';\n"
                                   "}\n"));
        QTemporaryDir target;
        const QString existing = target.filePath(QStringLiteral("old.xlsx"));
        // The old file is longer than the new content. Reading back exactly "yes" shows that the
        // file was replaced as a whole and no old bytes remain behind the first three.
        QVERIFY(writeBytes(existing, QByteArray(100, 'o')));
        ExporterExcel first;
        QVERIFY(!exportWith(first, existing).isSet());
        QCOMPARE(readBytes(existing), QByteArray("yes"));
        // Neither "new" nor "folder" exists yet, so the export has to create both before it can
        // write the file.
        const QString nested = target.filePath(QStringLiteral("new/folder/book.xlsx"));
        ExporterExcel second;
        QVERIFY(!exportWith(second, nested).isSet());
        QCOMPARE(readBytes(nested), QByteArray("yes"));
    }

    void failedExports_data()
    {
        // Each script fails in its own way, and the second column is what the log must contain
        // about it. A returned Error counts as a failure like a thrown one, and so does any result
        // that is no text. In the last case the result is a text, but '!!' has no base64 character
        // in it, so no byte of a workbook comes out.
        QTest::addColumn<QString>("exportSheet");
        QTest::addColumn<QString>("logged");
        QTest::newRow("throws an Error") << "function exportSheet(t) { throw new Error('boom'); }"
                                         << "Error: boom";
        QTest::newRow("returns an Error") << "function exportSheet(t) { return new TypeError('bad'); }"
                                          << "TypeError: bad";
        QTest::newRow("throws a text") << "function exportSheet(t) { throw 'just text'; }"
                                       << "just text";
        QTest::newRow("returns a number") << "function exportSheet(t) { return 42; }"
                                          << "42";
        QTest::newRow("returns nothing") << "function exportSheet(t) { }"
                                         << "undefined";
        QTest::newRow("returns no bytes") << "function exportSheet(t) { return '!!'; }"
                                          << "empty workbook";
    }
    void failedExports()
    {
        QFETCH(QString, exportSheet);
        QFETCH(QString, logged);
        // The data rows give the bare function; the word "export" is put in front here to make it
        // a function of the module. The import stub comes first so that only the export is at
        // fault.
        useScript(kImportSheet + QStringLiteral("export ") + exportSheet + QLatin1Char('\n'));
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("book.xlsx"));
        QVERIFY(writeBytes(file, "old"));
        StderrCapture capture;
        ExporterExcel exporter;
        const LexonError error = exportWith(exporter, file);
        const QByteArray log = capture.take();
        QVERIFY2(error.text().startsWith(QStringLiteral("Excel import/export failed: Failed to export translations")),
                 qPrintable(error.text()));
        QVERIFY2(log.contains("ExcelScript") && log.contains(logged.toUtf8()), log.constData());
        // A failed export must leave the user's existing file as it was, so the target may not be
        // opened for writing before the script has delivered usable bytes.
        QCOMPARE(readBytes(file), QByteArray("old"));
    }

    void unusableScripts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("logged");
        // The first two scripts cannot be loaded at all. The third loads well but has only the
        // import stub, so the failure comes later, when the export function is looked up, and is
        // logged with another text.
        QTest::newRow("missing") << QString() << "Failed to initialize excel-exporter script";
        QTest::newRow("syntax error") << "export function ("
                                      << "Failed to initialize excel-exporter script";
        QTest::newRow("no exportSheet") << kImportSheet << "Exporter function not found in script";
    }
    void unusableScripts()
    {
        QFETCH(QString, script);
        QFETCH(QString, logged);
        useScript(script);
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("book.xlsx"));
        StderrCapture capture;
        ExporterExcel exporter;
        const LexonError error = exportWith(exporter, file);
        const QByteArray log = capture.take();
        QVERIFY2(
            error.message().startsWith(QStringLiteral("Excel import/export failed: Failed to export translations\n")),
            qPrintable(error.text()));
        QVERIFY2(log.contains("CRIT") && log.contains(logged.toUtf8()), log.constData());
        // There was no file before, and a failed export must not leave an empty or partial one
        // behind.
        QVERIFY(!QFileInfo::exists(file));
    }

    void failedImports_data()
    {
        QTest::addColumn<QString>("importSheet");
        QTest::addColumn<QString>("message");
        // The same general message stands for a script that throws, lacks the function or returns
        // something that is no array; an object with a length does not pass for one. An empty
        // array is a valid result, so it gets further and fails on the absent header row instead.
        const QString failed = QStringLiteral("Excel import/export failed: Failed to import translations.");
        QTest::newRow("throws") << "function importSheet(d) { throw new Error('no zip'); }" << failed;
        QTest::newRow("returns an object") << "function importSheet(d) { return { length: 1 }; }" << failed;
        QTest::newRow("returns no rows") << "function importSheet(d) { return []; }"
                                         << "File does not contain a header row.";
        // Together with the "export" put in front, this still makes a valid module, so loading
        // succeeds and only the lookup of importSheet can fail.
        QTest::newRow("missing function") << "var nothing = 0;" << failed;
    }
    void failedImports()
    {
        QFETCH(QString, importSheet);
        QFETCH(QString, message);
        useScript(kExportSheet + QStringLiteral("export ") + importSheet + QLatin1Char('\n'));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("book.xlsx"));
        QVERIFY(writeBytes(file, QByteArray("PK\x03\x04", 4)));
        StderrCapture capture;
        ImporterExcel importer;
        const LexonError error = importer.read(sampleProject(), file);
        capture.take();
        QCOMPARE(error.fileName(), file);
        QVERIFY2(error.message().startsWith(message), qPrintable(error.text()));
        // After a failure the importer holds no rows, so nothing of a half-read workbook can be
        // imported.
        QCOMPARE(importer.rows(), Rows());
    }

    void scriptCellsAsText()
    {
        // The script first checks its argument: 'UEsDBA==' is base64 for the four bytes written to
        // the file below, so the workbook must arrive as base64 text. The doubled backslashes
        // leave escapes for the script to read, which makes real line breaks in the cells.
        useScript(kExportSheet
                  + QStringLiteral("export function importSheet(data) {\n"
                                   "    if (data !== 'UEsDBA==') throw new Error('unexpected data ' + data);\n"
                                   "    return [['Package', 'Translation ID', 'de', 'fr', 'Comment'],\n"
                                   "            ['main', 'a', 2, 2.5, true],\n"
                                   "            ['main', 'b', 'x\\r\\ny', 'p\\rq', \"'keep\"],\n"
                                   "            ['main', 'c', null, undefined, '', { text: 'object' }],\n"
                                   "            ['main']];\n"
                                   "}\n"));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("book.xlsx"));
        QVERIFY(writeBytes(file, QByteArray("PK\x03\x04", 4)));
        ImporterExcel importer;
        const LexonError error = importer.read(sampleProject(), file);
        QVERIFY2(!error.isSet(), qPrintable(error.text()));
        // Numbers become their plain text and true becomes "TRUE". Null, undefined and objects
        // become empty cells. The row with only a package is filled up to the five columns of the
        // header, while the row of main:c keeps its sixth cell: short rows are extended, long ones
        // are not cut.
        QCOMPARE(importer.rows(),
                 (Rows{{"Package", "Translation ID", "de", "fr", "Comment"},
                       {"main", "a", "2", "2.5", "TRUE"},
                       {"main", "b", "x\r\ny", "p\rq", "'keep"},
                       {"main", "c", "", "", "", ""},
                       {"main", "", "", "", ""}}));
        // IDs are sorted by whether the sample project has them. The last row has an empty ID and
        // appears in neither list.
        QCOMPARE(importer.knownIds(), (QStringList{"main:a", "main:b"}));
        QCOMPARE(importer.newIds(), QStringList{"main:c"});
    }

    void cellsAreTextFormatted()
    {
        // Every cell of a written workbook carries the text format ("@", number 49), so that a
        // spreadsheet keeps what a translator types into it ("=2+2", "0042") as text; the
        // program writes it as the library does.
        useShippedScript();
        // The first round lets the program's object do the byte work, the second removes it so
        // that the library works alone. Each round has its own script, because a deleted object
        // does not come back.
        for (const bool program : {true, false}) {
            ExcelScript script;
            if (!program)
                QVERIFY(script.engine().globalObject().deleteProperty(ScriptBytes::globalName()));
            const QByteArray bytes = script.exportSheet(tableIn(script.engine(), sampleTable()));
            QList<workbook::Part> parts;
            QString error;
            QVERIFY2(workbook::readArchive(bytes, parts, error), qPrintable(error));
            QByteArray sheet;
            QByteArray styles;
            for (const workbook::Part& part : parts) {
                if (part.name == QLatin1String("xl/worksheets/sheet1.xml"))
                    sheet = part.content;
                else if (part.name == QLatin1String("xl/styles.xml"))
                    styles = part.content;
            }
            QVERIFY2(
                styles.contains(
                    "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                    "xfId=\"0\" applyNumberFormat=\"1\"/><xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                    "xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"),
                styles.constData());
            // The space after the letter keeps longer element names that begin with the same
            // letter from being counted. The lower limit makes sure there is something to compare,
            // as zero cells would equal zero styled cells.
            const qsizetype cells = sheet.count("<c ");
            QVERIFY(cells > 10);
            // The attribute s="1" selects the second of the two formats checked above, the one
            // with number 49. Equal counts mean that no cell was left with the default format.
            QCOMPARE(sheet.count(" s=\"1\" t=\"s\">"), cells);
        }
    }

    void sameWorkbookAsBefore()
    {
        // The shipped script's workbooks, byte for byte as an earlier version of the program
        // wrote them, and read back as written.
        useShippedScript();
        const Rows rows = sampleTable();
        ExcelScript script;
        const QByteArray bytes = script.exportSheet(tableIn(script.engine(), rows));
        const QByteArray before = readBytes(QStringLiteral(LX_TEST_DATA_DIR "/exchange/workbook/written-before.xlsx"));
        // The workbook just made is kept in the current folder when it differs, so that it can be
        // examined beside the stored one. This has to come before the comparisons, because the
        // first one that fails ends the test.
        if (bytes != before)
            writeBytes(QDir::current().filePath(QStringLiteral("written-now.xlsx")), bytes);
        // The sizes are compared first because QCOMPARE prints both numbers. The bytes are then
        // compared as a plain truth value, which keeps two binary files out of the test's output.
        QCOMPARE(bytes.size(), before.size());
        QVERIFY(bytes == before);

        const QJSValue sheet = script.importSheet(bytes);
        ImporterExcel importer;
        importer.setRows(sheet);
        QCOMPARE(importer.rows().size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(importer.rows().at(i), rows.at(i));
        }
    }

    void programsByteWorkIsTheLibrarys()
    {
        // The program does the script library's byte work (UTF-8, checksums, compression, the
        // archive): the workbook must be the one the library writes by itself, and read back
        // alike either way.
        useShippedScript();
        const Rows rows = randomTable();
        ExcelScript script;
        // Everything the program's object takes part in has to run before the object is deleted
        // from this engine below. From there on the same script falls back to the library.
        const QByteArray native = script.exportSheet(tableIn(script.engine(), rows));
        // The same when the program offers the table's texts with it.
        const ScriptBytes::TableTexts texts = ScriptBytes::indexTexts(rows);
        // Offering the texts must change nothing in the result; the bytes have to be those of the
        // export without them.
        QVERIFY(script.exportSheet(tableIn(script.engine(), rows), &texts) == native);
        const QJSValue nativeRows = script.importSheet(native);
        QVERIFY(script.engine().globalObject().deleteProperty(ScriptBytes::globalName()));
        const QByteArray library = script.exportSheet(tableIn(script.engine(), rows));
        if (native != library)
            writeBytes(QDir::current().filePath(QStringLiteral("written-by-the-library.xlsx")), library);
        QCOMPARE(native.size(), library.size());
        QVERIFY(native == library);
        // The library reads the program's bytes here. Both readings thus start from the same
        // workbook, and a difference between them can come only from the reading.
        const QJSValue libraryRows = script.importSheet(native);
        QCOMPARE(nativeRows.toVariant(), libraryRows.toVariant());
        QCOMPARE(nativeRows.property(QStringLiteral("length")).toInt(), rows.size());
    }

    void programReadsItsWorkbooksAsTheLibrary_data()
    {
        QTest::addColumn<int>("table");
        QTest::newRow("sample") << 0;
        QTest::newRow("random") << 1;
        QTest::newRow("ragged rows") << 2;
    }

    void programReadsItsWorkbooksAsTheLibrary()
    {
        // The program reads a workbook of the form it writes; the rows must be the ones the
        // library reads from it, and a workbook of another form is left to the library.
        QFETCH(int, table);
        useShippedScript();
        Rows rows = table == 0 ? sampleTable() : randomTable();
        // Shortens row i to its first i % 7 cells: row 8 keeps one cell, row 13 all six, and rows
        // 7, 14, 21, 28 and 35 none. The header at index 0 is spared. With the empty row inserted
        // at index 5 there are 41 rows, six of them empty, so 35 are read back, and the last still
        // has line number 41.
        if (table == 2) {
            rows.resize(40);
            for (qsizetype i = 1; i < rows.size(); ++i)
                rows[i] = rows.at(i).mid(0, i % 7);
            rows.insert(5, QStringList());
        }
        ExcelScript script;
        const QByteArray workbook = script.exportSheet(tableIn(script.engine(), rows));
        // This handle is taken while the global object is still there. It keeps the object alive
        // after the property is deleted below, so readSheet can be called on it once more at the
        // end of the test.
        const QJSValue bytes = script.engine().globalObject().property(ScriptBytes::globalName());
        const QString base64 = QString::fromLatin1(workbook.toBase64());
        // readSheet answers null for a workbook it leaves to the library. Without this check, the
        // comparison below could pass with the library doing both readings.
        QVERIFY(!bytes.property(QStringLiteral("readSheet")).callWithInstance(bytes, {base64}).isNull());
        const QJSValue programSheet = script.importSheet(workbook);
        const QVariant program = programSheet.toVariant();
        QVERIFY(script.engine().globalObject().deleteProperty(ScriptBytes::globalName()));
        const QJSValue librarySheet = script.importSheet(workbook);
        const QVariant library = librarySheet.toVariant();
        QCOMPARE(program, library);
        // The importer takes the program's reading as it takes the library's rows.
        QList<QStringList> programRows;
        // Rows can be taken over directly only from a sheet the program has read; the library's
        // sheet is refused. The refused call gets the same list, which must keep the program's
        // rows for the comparison that follows.
        QVERIFY(script.takeRowsRead(programSheet, programRows));
        QVERIFY(!script.takeRowsRead(librarySheet, programRows));
        ImporterExcel fromLibrary;
        fromLibrary.setRows(librarySheet);
        QCOMPARE(programRows, fromLibrary.rows());
        // The texts come back, a half of a surrogate pair alone as U+FFFD (it took the next
        // character with it once, and the workbook could not be read); the rows without cells
        // are left out, and the others keep their numbers.
        const QVariantList read = program.toList();
        QList<int> lines;
        qsizetype next = 0;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (rows.at(r).isEmpty())
                continue;
            QStringList expected = rows.at(r);
            // The expected text is adapted for the lone half of a surrogate pair only: U+FFFD
            // takes its place and "lone" has to remain whole. All other texts must come back
            // unchanged.
            expected.replaceInStrings(QString(QChar(0xD83D)) + QStringLiteral("lone"), QStringLiteral("\ufffdlone"));
            QVERIFY(next < read.size());
            QCOMPARE(read.at(next++).toStringList(), expected);
            lines << int(r) + 1;
        }
        // The loop checked that no expected row is missing; this checks that no row was read
        // beyond them.
        QCOMPARE(read.size(), next);
        QCOMPARE(programSheet.property(QStringLiteral("lines")).toVariant(),
                 librarySheet.property(QStringLiteral("lines")).toVariant());
        QCOMPARE(programSheet.property(QStringLiteral("lines")).toVariant().toList().size(), lines.size());
        QCOMPARE(programSheet.property(QStringLiteral("lines")).property(quint32(lines.size() - 1)).toInt(),
                 lines.last());

        // A workbook not written by this program has to be declined with null instead of being
        // read in part.
        const QByteArray other = readBytes(QStringLiteral(LX_TEST_DATA_DIR "/exchange/workbook/other-writer.xlsx"));
        QVERIFY(bytes.property(QStringLiteral("readSheet"))
                    .callWithInstance(bytes, {QString::fromLatin1(other.toBase64())})
                    .isNull());
    }

    void compressionRoundTrip()
    {
        // The program's port of the spreadsheet library's own compressor (workbookdeflate.h:
        // its output is part of the written workbook's bytes) makes streams that zlib decodes
        // to their input, over inputs of every shape the compressor treats apart: short
        // (stored), a tail under ten bytes, more than one block, long runs, repeats at the
        // greatest distance. Each stream ends with its last block (the library's own code leaves
        // it out where a match runs from one block to the end of the data, as in the run of
        // 65540 bytes).
        QRandomGenerator random(7);
        // Random bytes offer a compressor next to nothing to match, and 200000 of them go beyond
        // one block of 65535 bytes. The fixed seed keeps the inputs the same in each run.
        QByteArray noise(200000, Qt::Uninitialized);
        for (char& c : noise)
            c = char(random.bounded(256));
        QByteArray text;
        while (text.size() < 150000)
            text += "Translation " + QByteArray::number(random.bounded(5000)) + " of the file\n";
        // Most sizes lie at a limit: 7 and 8 bytes, and runs that leave 5 or 12 bytes after 65535.
        // In the doubled noise the copy starts 40000 bytes after the original, farther back than
        // the 32768 bytes a deflate match can reach. The last input puts noise between two equal
        // texts, so compressible and random stretches follow each other in one stream.
        const QList<QByteArray> inputs{QByteArray(),
                                       "a",
                                       "1234567",
                                       "12345678",
                                       QByteArray(65535 + 5, 'x'),
                                       QByteArray(65535 + 12, 'y'),
                                       noise,
                                       text,
                                       noise.left(40000) + noise.left(40000),
                                       text + noise.left(70000) + text};
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            const QByteArray& input = inputs.at(i);
            const QByteArray packed = workbook::libraryDeflate(input);
            // zlib decodes the stream, not the program's own reader, so an error shared by writer
            // and reader cannot cancel itself out.
            const QByteArray unpacked = zlibInflate(packed, input.size());
            QVERIFY2(
                unpacked.size() == input.size() && unpacked == input,
                qPrintable(QStringLiteral("input %1: %2 of %3 bytes").arg(i).arg(unpacked.size()).arg(input.size())));
        }
    }

    void zlibStreamsAreRead_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("stream");
        QRandomGenerator random(11);
        QByteArray input;
        while (input.size() < 120000) {
            // Entries like those of a shared strings part give many matches. After about one entry
            // in 20 come 300 random bytes, which have to be coded mostly as single bytes, so the
            // dynamic codes have both kinds to deal with.
            input += "<si><t>Text " + QByteArray::number(random.bounded(3000)) + " of the sheet</t></si>";
            if (random.bounded(20) == 0)
                for (int n = 0; n < 300; ++n)
                    input += char(random.bounded(256));
        }
        // These three rows take up the three kinds of blocks deflate knows: stored, with fixed
        // codes and with dynamic codes.
        QTest::newRow("stored") << input << zlibDeflate(input, Z_NO_COMPRESSION);
        QTest::newRow("fixed codes") << input << zlibDeflate(input, 6, Z_FIXED);
        QTest::newRow("dynamic codes") << input << zlibDeflate(input, 9);
        // Streams whose stored blocks (a sync flush ends with an empty one) come where the
        // reader holds bytes it read ahead.
        const QByteArray flushed = input.left(21150);
        // The length and the number of pieces belong together, since they decide where the flushes
        // fall: 21150 bytes in 23 pieces give a step of 920, with 910 bytes left for the last
        // piece. Changing either one moves the stored blocks to other positions in the stream.
        QTest::newRow("sync flushes") << flushed << zlibDeflate(flushed, 6, Z_DEFAULT_STRATEGY, 23);
        const QByteArray stretched = input.left(21500);
        QTest::newRow("stored stretches") << stretched << zlibDeflate(stretched, 1, Z_DEFAULT_STRATEGY, 30, true);
        QTest::newRow("many sync flushes") << input << zlibDeflate(input, 6, Z_DEFAULT_STRATEGY, 60);
        QTest::newRow("fixed, stored stretches") << input << zlibDeflate(input, 1, Z_FIXED, 25, true);
        QTest::newRow("empty") << QByteArray() << zlibDeflate(QByteArray(), 6);
        QTest::newRow("empty, sync flushed") << QByteArray() << zlibDeflate(QByteArray(), 6, Z_DEFAULT_STRATEGY, 3);
    }

    void zlibStreamsAreRead()
    {
        // Streams of other writers, made here by zlib, read by the workbook reader; a stream
        // that gives more or fewer bytes than its part declares is refused.
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, stream);
        QVERIFY(!stream.isEmpty());
        QByteArray out;
        QString error;
        QVERIFY2(workbook::inflateRaw(stream, input.size(), out, error), qPrintable(error));
        QVERIFY(out == input);
        // The stream itself is intact here; only the declared size is one too large. The reader
        // must therefore compare the declared size with what came out, and not only look for the
        // end of the stream.
        QVERIFY(!workbook::inflateRaw(stream, input.size() + 1, out, error));
        QVERIFY2(error.contains(QStringLiteral("not the %1 declared").arg(input.size() + 1)), qPrintable(error));
        // An empty input allows neither a size one smaller nor a meaningful half of its data, so
        // these checks are left out for it.
        if (!input.isEmpty()) {
            QVERIFY(!workbook::inflateRaw(stream, input.size() - 1, out, error));
            QVERIFY2(error.contains(QStringLiteral("longer than")), qPrintable(error));
            // With half the stream the declared size is right but the data stops early. This has
            // to be told apart from a complete stream of the wrong length, hence the different
            // message.
            QVERIFY(!workbook::inflateRaw(stream.left(stream.size() / 2), input.size(), out, error));
            QVERIFY2(error.contains(QStringLiteral("cut short")), qPrintable(error));
        }
    }

    void zlibWrittenWorkbooksAreRead_data()
    {
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("storedStretches");
        QTest::addColumn<bool>("stored");
        QTest::newRow("sync flushes") << 40 << false << false;
        QTest::newRow("stored stretches") << 40 << true << false;
        QTest::newRow("stored parts") << 1 << false << true;
    }

    void zlibWrittenWorkbooksAreRead()
    {
        // A workbook whose parts were deflated by another writer (zlib, with sync flushes or
        // stretches left uncompressed) is read as any other.
        QFETCH(int, pieces);
        QFETCH(bool, storedStretches);
        QFETCH(bool, stored);
        useShippedScript();
        Rows expected{{"Package", "Translation ID", "de"}};
        QList<QByteArray> strings{"Package", "Translation ID", "de"};
        // The header uses the strings 0 to 2. Each further row adds three strings of its own, even
        // for the repeated "main", and points to them from the end of the list: after the first
        // row the list has six entries, and the row gets 3, 4 and 5.
        QList<QList<int>> indexes{{0, 1, 2}};
        for (int i = 0; i < 400; ++i) {
            expected.append({"main", QStringLiteral("id%1").arg(i), QStringLiteral("Text %1 auf Deutsch").arg(i * 37)});
            strings << "main" << expected.last().at(1).toUtf8() << expected.last().at(2).toUtf8();
            indexes.append({int(strings.size()) - 3, int(strings.size()) - 2, int(strings.size()) - 1});
        }
        QList<ZipPart> parts = workbookParts("A1:C401", rowsMarkup(indexes), strings);
        // The way of writing applies to every part, the short ones for the package's structure
        // included. A reader that copes only with the sheet written in this way would fail before
        // it got there.
        for (ZipPart& part : parts) {
            part.pieces = pieces;
            part.storedStretches = storedStretches;
            part.stored = stored;
        }
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("zlib.xlsx"));
        QVERIFY(writeBytes(file, zipOf(parts)));
        ImporterExcel importer;
        const LexonError error = importer.read(sampleProject(), file);
        QVERIFY2(!error.isSet(), qPrintable(error.text()));
        QCOMPARE(importer.rows(), expected);
    }

    void sheetRanges_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("reason");
        const QByteArray styled = " s=\"0\"";
        // The name of the sheet's data element appears here as an attribute's value ahead of the
        // declared range. A reader that merely searches for the name would stop too early and miss
        // the range after it.
        const QByteArray decoy = "<sheetPr codeName=\"sheetData\"/>";
        QList<int> thousand;
        for (int line = 1; line <= 1000; ++line)
            thousand << line;
        // One cell in each of 1000 rows, while the declared range reaches column XFD, the 16384th.
        // Going by the range would mean more than 16 million cells instead of 1000.
        const QList<QList<int>> oneCellRows(1000, QList<int>{0});
        QTest::newRow("plain cells, range far past them")
            << QByteArray() << QByteArray("A1:XFD1000") << rowsMarkup(oneCellRows) << thousand << 1 << QString();
        // The style attribute makes the cells differ from the form the program reads itself, so
        // the library has to handle the same misleading range.
        QTest::newRow("styled cells (read by the library), range far past them")
            << QByteArray() << QByteArray("A1:XFD1000") << rowsMarkup(oneCellRows, styled) << thousand << 1
            << QString();
        QTest::newRow("rows far past the cells") << QByteArray() << QByteArray("A1:B1048576")
                                                 << rowsMarkup({{0, 0}, {0, 0}}) << QList<int>{1, 2} << 2 << QString();
        QTest::newRow("the whole grid over three cells") << QByteArray() << QByteArray("A1:XFD1048576")
                                                         << rowsMarkup({{0, 0, 0}}) << QList<int>{1} << 3 << QString();
        QTest::newRow("decoy of the data's name before the whole grid, styled cells")
            << decoy << QByteArray("A1:XFD1048576") << rowsMarkup({{0, 0, 0}, {0, 0, 0}}, styled) << QList<int>{1, 2}
            << 3 << QString();
        QTest::newRow("decoy of the data's name before the whole grid, plain cells")
            << decoy << QByteArray("A1:XFD1048576") << rowsMarkup({{0, 0, 0}, {0, 0, 0}}) << QList<int>{1, 2} << 3
            << QString();
        // The width is that of the last row read. Row 7 has a cell in column C only, but the sheet
        // starts at column A because of A1, so two empty cells come before it and the width is 3.
        // Rows 2 to 6 are missing from the result, and 7 stays as the line number.
        QTest::newRow("blank rows between, range short of the cells")
            << QByteArray() << QByteArray("A1:A1")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                          "<row r=\"7\"><c r=\"C7\" t=\"s\"><v>0</v></c></row>")
            << QList<int>{1, 7} << 3 << QString();
        // Both cells lie in column XFD, so the sheet starts there and each row is one cell wide,
        // not 16384. The rows between the first and the last possible one must not cost anything
        // either.
        QTest::newRow("the last cell of the grid")
            << QByteArray() << QByteArray("A1:A1")
            << QByteArray("<row r=\"1\"><c r=\"XFD1\" t=\"s\"><v>0</v></c></row>"
                          "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"s\"><v>0</v></c></row>")
            << QList<int>{1, 1048576} << 1 << QString();
        for (const QByteArray& number : {QByteArray("-2147483648"), QByteArray("2147483648"), QByteArray("0")}) {
            // The row's number is out of bounds; its cells say where they are.
            QTest::addRow("row number %s", number.constData())
                << QByteArray() << QByteArray("A1:B2")
                << "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"" + number
                    + "\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"s\"><v>0</v></c></row>"
                << QList<int>{1, 2} << 2 << QString();
        }
        QByteArray farApart;
        for (int r = 1; r <= 100; ++r) {
            const QByteArray number = QByteArray::number(r);
            farApart += "<row r=\"" + number + "\"><c r=\"A" + number + "\" t=\"s\"><v>0</v></c><c r=\"XFD" + number
                + "\" t=\"s\"><v>0</v></c></row>";
        }
        // There are two cells in each of 100 rows, one in the first and one in the last column.
        // The count in the message is 16385 for each row, one more than the 16384 columns from A
        // to XFD, and 100 times that is 1638500. This exceeds the limit of 1048576, although the
        // sheet holds just 200 cells.
        const QString spread = QStringLiteral("The workbook cannot be read: the 200 cells of its sheet lie in rows of "
                                              "1638500 cells in all, more than the 1048576 it may take.");
        QTest::newRow("cells far apart, plain")
            << QByteArray() << QByteArray("A1:XFD100") << farApart << QList<int>() << 0 << spread;
        // Adding the style to a copy of the same markup sends the sheet to the library, which has
        // to refuse it with the same words.
        QTest::newRow("cells far apart, styled")
            << QByteArray() << QByteArray("A1:XFD100")
            << QByteArray(farApart).replace(" t=", QByteArray(styled + " t=")) << QList<int>() << 0 << spread;
    }

    void sheetRanges()
    {
        // A sheet is read by the cells it holds: the range it declares, wherever the markup puts
        // it, neither refuses it nor drives the cost; rows without cells are left out and the
        // others keep their numbers. Cells spread far over rows are refused, saying why, before
        // they cost time or memory. The program's reading and the library's agree.
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, range);
        QFETCH(QByteArray, rows);
        QFETCH(QList<int>, lines);
        QFETCH(int, width);
        QFETCH(QString, reason);
        useShippedScript();
        const QByteArray workbook = zipOf(workbookParts(range, rows, {"x"}, before));
        QVariant first;
        // The program's reading has to come first, because its result is kept and compared with
        // the library's in the second round. For a sheet that is refused nothing is kept, and each
        // round checks the message for itself.
        for (const bool program : {true, false}) {
            ExcelScript script;
            if (!program)
                QVERIFY(script.engine().globalObject().deleteProperty(ScriptBytes::globalName()));
            StderrCapture capture;
            QString message;
            QJSValue sheet;
            // An unreadable workbook comes out of importSheet as an exception. The captured log is
            // added to its text, so the reason is found whichever of the two carries it.
            try {
                sheet = script.importSheet(workbook);
            } catch (const Error& error) {
                message = error.text();
            }
            message += QString::fromUtf8(capture.take());
            if (!reason.isEmpty()) {
                QVERIFY2(message.contains(reason), qPrintable(message));
                continue;
            }
            QVERIFY2(sheet.isArray(), qPrintable(message));
            QCOMPARE(sheet.property(QStringLiteral("lines")).toVariant().toList().size(), lines.size());
            QList<int> read;
            for (const QVariant& line : sheet.property(QStringLiteral("lines")).toVariant().toList())
                read << line.toInt();
            QCOMPARE(read, lines);
            QCOMPARE(sheet.property(QStringLiteral("length")).toInt(), lines.size());
            QCOMPARE(sheet.property(quint32(lines.size() - 1)).property(QStringLiteral("length")).toInt(), width);
            if (program)
                first = sheet.toVariant();
            else
                QCOMPARE(sheet.toVariant(), first);
        }
    }

    void damagedWorkbooks_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut in half") << 0 << "its directory is missing";
        QTest::newRow("data and a local header changed") << 1 << "the local header of xl/theme/theme1.xml is missing";
        QTest::newRow("no directory") << 2 << "its directory is missing";
        QTest::newRow("sizes wrong")
            << 3
            << "[Content_Types].xml cannot be decompressed: its data gives 2205 bytes, not the "
               "2206 declared";
        QTest::newRow("data longer than said")
            << 4
            << "[Content_Types].xml cannot be decompressed: its data is longer than its declared size of 2204 bytes";
        QTest::newRow("a part too large")
            << 5 << "too large to read: its part [Content_Types].xml declares 2130708637 bytes";
        QTest::newRow("wrong CRC") << 6 << "CRC mismatch in [Content_Types].xml";
        QTest::newRow("ZIP64 offset near 2^63") << 7 << "the entry offset of xl/workbook.xml lies outside the archive";
    }

    void damagedWorkbooks()
    {
        // A damaged workbook fails the import with an error that says what is wrong with it
        // (in the error, or in the log until the importer passes it on).
        QFETCH(int, damage);
        QFETCH(QString, reason);
        useShippedScript();
        QByteArray bytes = readBytes(QStringLiteral(LX_TEST_DATA_DIR "/exchange/workbook/written-before.xlsx"));
        // The last directory entry is the one the cases below change, and the expected messages
        // show that it belongs to [Content_Types].xml. Within an entry the checksum starts at byte
        // 16 and the uncompressed size at byte 24, each with its lowest byte first.
        const qsizetype directory = bytes.lastIndexOf("PK\x01\x02");
        QVERIFY(directory > 0);
        switch (damage) {
        case 0:
            // The directory lies at the end of a ZIP archive, so cutting off the second half
            // removes it together with the end record.
            bytes.truncate(bytes.size() / 2);
            break;
        case 1:
            // Inverts every third byte from 200 to 599. This range runs over compressed data and
            // over a local header behind it, and the header is what the reader reports.
            for (qsizetype i = 200; i < 600; i += 3)
                bytes[i] = char(~bytes.at(i));
            break;
        case 2:
            // Cuts just before the first directory entry: the data of all parts is complete, but
            // the directory and the end record are gone.
            bytes.truncate(bytes.indexOf("PK\x01\x02"));
            break;
        case 3:
            bytes[directory + 24] = char(bytes.at(directory + 24) + 1);
            break;
        case 4:
            bytes[directory + 24] = char(bytes.at(directory + 24) - 1);
            break;
        case 5:
            // Byte 27 is the highest of the declared size, so the size becomes 0x7F000000 plus the
            // real 2205, which is the 2130708637 of the message. It has to be refused from the
            // declaration, before memory of that size is asked for.
            bytes[directory + 27] = char(0x7F);
            break;
        case 6:
            bytes[directory + 16] = char(~bytes.at(directory + 16));
            break;
        case 7:
            // A new archive with one stored part replaces the stored workbook. Its ZIP64 offset
            // lies 16 below 2^63, so adding the 30 bytes of a local header would leave the range
            // of a signed 64-bit number. A bounds check has to reject the offset without computing
            // that sum.
            bytes = zipOf({{"xl/workbook.xml", "<workbook/>", true, 1, false, (quint64(1) << 63) - 16}});
            break;
        }
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("damaged.xlsx"));
        QVERIFY(writeBytes(file, bytes));
        StderrCapture capture;
        ImporterExcel importer;
        const LexonError error = importer.read(sampleProject(), file);
        const QString told = error.text() + QString::fromUtf8(capture.take());
        // The reason may stand in the log alone, but the error itself must be set: a message in
        // the log does not make up for an import that reports success.
        QVERIFY(error.isSet());
        QCOMPARE(error.fileName(), file);
        QVERIFY2(told.contains(reason), qPrintable(told));
    }

    void workbookOfAnotherWriter()
    {
        useShippedScript();
        const QSharedPointer<Project> project = sampleProject();
        ImporterExcel importer;
        const LexonError error =
            importer.read(project, QStringLiteral(LX_TEST_DATA_DIR "/exchange/workbook/other-writer.xlsx"));
        QVERIFY2(!error.isSet(), qPrintable(error.text()));
        QCOMPARE(importer.rows().value(1), (QStringList{"main", "count", "a number", "2", "TRUE", "2.5", "FALSE", ""}));
        QCOMPARE(importer.rows().value(2),
                 (QStringList{"main", "markup", "", QString::fromUtf8("Tom &amp; Jerry 😀"), "yes", "'quoted", "0",
                              "line one\r\nline two"}));
        QCOMPARE(importer.rows().value(3), (QStringList{"main", "lone.cr", "", "a\rb", "", "=not a formula", "", ""}));
        QCOMPARE(importer.languagesFound(), (QStringList{"de", "fr"}));
        QVERIFY(importer.hasApprovedColumns());
        QCOMPARE(importer.newIds(), (QStringList{"main:count", "main:markup", "main:lone.cr"}));
        // Its numbers are named as what a spreadsheet program may have made of texts.
        QCOMPARE(importer.alteredCellCount(), 2);
        // Set before importFile, which works on the rows that read() has already stored. The
        // German cell of main:count is the number 2, and the last check of this test needs its
        // translation to exist.
        importer.setImportAlteredCells(true);

        const ImportResult result = importer.importFile({"de", "fr"}, true, true, Importer::ImportApprovedColumn);
        QVERIFY2(!result.error.isSet(), qPrintable(result.error.text()));
        ConceptNode* markup = conceptAt(project.data(), {"main", "markup"});
        QVERIFY(markup);
        // Approved here by the word "yes", and for main:count below by "TRUE"; both spellings
        // count as approved.
        QVERIFY(markup->findTranslation(QStringLiteral("de"), QString())->isApproved());
        QCOMPARE(markup->comment(), QStringLiteral("line one\r\nline two"));
        // A boolean cell reads as a spreadsheet shows it: TRUE, approved.
        QVERIFY(conceptAt(project.data(), {"main", "count"})
                    ->findTranslation(QStringLiteral("de"), QString())
                    ->isApproved());
    }
};

// The main function made here uses an application object without a graphical interface, so the
// tests run without a display. The included moc file is needed because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_ExcelScript)
#include "tst_excelscript.moc"
