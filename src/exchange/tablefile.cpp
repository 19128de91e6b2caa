/*
 * Picks the importer for a table file from its first bytes, whatever its extension says.
 * createImporter reads the head through tableFileKindOf, and tableFileKind sorts it by signature:
 * compound document, then ZIP, then markup, with plain text as the fallback. ZIP heads are told
 * apart by the first part's local header alone, so nothing is unpacked. Kinds without a reader get
 * a RefusingImporter, which reads the head again when it runs and fails with the message for that
 * kind.
 */
#include "exchange/tablefile.h"

#include "core/filetools.h"
#include "exchange/importercsv.h"
#include "exchange/importerexcel.h"

#include <QFile>

namespace {

// Reads a little-endian 16-bit number: the bytes 34 12 give 0x1234. The caller must have checked
// that at + 1 lies within the view. The quint8 casts keep a byte of 0x80 or more from being
// sign-extended over the other half.
quint16 le16(QByteArrayView bytes, qsizetype at)
{
    return quint16(quint8(bytes.at(at)) | quint8(bytes.at(at + 1)) << 8);
}

/// The name of the archive's first part, from its local header; empty when the head does not
/// hold it.
QByteArrayView firstPartName(QByteArrayView head)
{
    // Local header: signature, version, flags, method (offset 8), ..., name length (26),
    // extra length (28), name (30).
    if (head.size() < 30)
        return {};
    const qsizetype nameLength = le16(head, 26);
    // The length comes from the file, so it is checked before slicing: a name of 8 bytes needs a
    // head of at least 38.
    if (30 + nameLength > head.size())
        return {};
    return head.sliced(30, nameLength);
}

/// The contents of the archive's first part when it is stored (not compressed) under the
/// name "mimetype", as OpenDocument files begin; empty otherwise.
QByteArrayView storedMimeType(QByteArrayView head)
{
    // ..., compressed size (18), ...
    if (head.size() < 30 || le16(head, 8) != 0 || firstPartName(head) != QByteArrayView("mimetype"))
        return {};
    const qsizetype nameLength = le16(head, 26);
    const qsizetype extraLength = le16(head, 28);
    // The size is a 32-bit field, put together from two halves with the low one first.
    const qsizetype size = qsizetype(le16(head, 18)) | qsizetype(le16(head, 20)) << 16;
    // The contents follow the name and the extra field: for "mimetype" without an extra field they
    // start at 30 + 8 + 0 = 38, so a type of 46 bytes ends at 84.
    const qsizetype data = 30 + nameLength + extraLength;
    if (size > 128 || data + size > head.size())
        return {};
    return head.sliced(data, size);
}

bool namesTextFile(QByteArrayView name)
{
    // Lower-cased so that "TABLE.CSV" counts too; an empty name matches none of the endings.
    const QByteArray lower = name.toByteArray().toLower();
    return lower.endsWith(".csv") || lower.endsWith(".txt") || lower.endsWith(".tsv");
}

/// The markup a text starts with, lower-cased, after a byte-order mark and blanks.
QByteArray markupStart(QByteArrayView head)
{
    if (head.startsWith(QByteArrayView("\xEF\xBB\xBF", 3)))
        head = head.sliced(3);
    qsizetype at = 0;
    while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n'))
        ++at;
    // Lower-casing lets the caller compare with lower-case tags only; a head of nothing but blanks
    // gives an empty array.
    return head.sliced(at).toByteArray().toLower();
}

/// Refuses every file it is given: the reader of a kind no importer reads.
class RefusingImporter : public Importer
{
public:
    LexonError read(const QSharedPointer<Project>& project, const QString& filePath) override
    {
        return readWith(project, filePath, [this, &filePath]() {
            const QByteArray head = FileTools::readFile(filePath, false).left(kTableFileHeadSize);
            failIf(true, unreadableTableFileMessage(tableFileKind(head), head));
        });
    }
};

} // namespace

TableFileKind tableFileKind(QByteArrayView head)
{
    if (head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return TableFileKind::CompoundDocument;
    if (head.startsWith(QByteArrayView("PK\x03\x04", 4))) {
        // Compared by its start, so a longer type such as the one ending in "spreadsheet-template"
        // is recognised as well.
        if (storedMimeType(head).startsWith(QByteArrayView("application/vnd.oasis.opendocument.spreadsheet")))
            return TableFileKind::OpenDocumentSpreadsheet;
        if (namesTextFile(firstPartName(head)))
            return TableFileKind::ZippedText;
        // Any other ZIP archive counts as a workbook, also one whose first name does not fit in
        // the head; its contents are not looked at here.
        return TableFileKind::Workbook;
    }
    // Markup is no table of delimited text: its first cell would be "<?xml ...".
    const QByteArray start = markupStart(head);
    // An empty file ends here too and counts as text.
    if (!start.startsWith('<'))
        return TableFileKind::Text;
    if (start.startsWith("<!doctype html") || start.startsWith("<html") || start.startsWith("<table")
        || (start.startsWith("<?xml") && start.contains("<html")))
        return TableFileKind::WebPage;
    if (start.startsWith("<?xml") && start.contains("<office:document"))
        return TableFileKind::FlatOpenDocument;
    return TableFileKind::Text;
}

TableFileKind tableFileKindOf(const QString& filePath)
{
    QFile file(filePath);
    // A file that cannot be opened counts as text, so createImporter hands it to ImporterCSV.
    if (!file.open(QIODevice::ReadOnly))
        return TableFileKind::Text;
    return tableFileKind(file.read(kTableFileHeadSize));
}

// The head must be the one the kind was told from, since the ZippedText message takes the part's
// name from it. Kinds that have an importer give a null string.
QString unreadableTableFileMessage(TableFileKind kind, QByteArrayView head)
{
    const QString saveAs = QStringLiteral("Save it from the spreadsheet program as a workbook in the .xlsx format "
                                          "(\"Excel 2007-365\"), or as CSV in UTF-8, and import that file.");
    switch (kind) {
    case TableFileKind::OpenDocumentSpreadsheet:
        return QStringLiteral("File is an OpenDocument spreadsheet (.ods), which cannot be imported. ") + saveAs;
    case TableFileKind::FlatOpenDocument:
        return QStringLiteral("File is a flat OpenDocument spreadsheet (.fods, one XML file), which cannot be "
                              "imported. ")
            + saveAs;
    case TableFileKind::WebPage:
        return QStringLiteral("File is a web page (HTML), as a spreadsheet program saves a table under the name "
                              ".xls, which cannot be imported. ")
            + saveAs;
    case TableFileKind::ZippedText:
        return QStringLiteral("File is a ZIP archive holding the text file \"%1\", not a workbook: unpack it and "
                              "import that file.")
            .arg(QString::fromUtf8(firstPartName(head)));
    case TableFileKind::CompoundDocument:
        return QStringLiteral("File is a workbook of the older binary format (.xls, \"Excel 97-2003\") or another "
                              "compound document, which cannot be imported. ")
            + saveAs;
    case TableFileKind::Text:
    case TableFileKind::Workbook:
        break;
    }
    return QString();
}

std::unique_ptr<Importer> createImporter(const QString& filePath)
{
    switch (tableFileKindOf(filePath)) {
    case TableFileKind::Workbook:
        return std::make_unique<ImporterExcel>();
    case TableFileKind::Text:
        return std::make_unique<ImporterCSV>();
    default:
        return std::make_unique<RefusingImporter>();
    }
}
