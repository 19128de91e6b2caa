#include "exchange/tablefile.h"

#include "exchange/importercsv.h"
#include "exchange/importerexcel.h"

#include <QFile>

namespace {

// The bytes read to tell a file's kind: an archive's first local header with the name and
// contents of the part "mimetype".
constexpr qsizetype kHeadSize = 256;

quint16 le16(QByteArrayView bytes, qsizetype at)
{
    return quint16(quint8(bytes.at(at)) | quint8(bytes.at(at + 1)) << 8);
}

/// The contents of the archive's first part when it is stored (not compressed) under the
/// name "mimetype", as OpenDocument files begin; empty otherwise.
QByteArrayView storedMimeType(QByteArrayView head)
{
    // Local header: signature, version, flags, method (offset 8), ..., compressed size (18),
    // ..., name length (26), extra length (28), name (30).
    if (head.size() < 30 || le16(head, 8) != 0)
        return {};
    const qsizetype nameLength = le16(head, 26);
    const qsizetype extraLength = le16(head, 28);
    const qsizetype size = qsizetype(le16(head, 18)) | qsizetype(le16(head, 20)) << 16;
    const qsizetype data = 30 + nameLength + extraLength;
    if (size > 128 || data + size > head.size() || head.sliced(30, nameLength) != QByteArrayView("mimetype"))
        return {};
    return head.sliced(data, size);
}

} // namespace

TableFileKind tableFileKind(QByteArrayView head)
{
    if (head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return TableFileKind::CompoundDocument;
    if (!head.startsWith(QByteArrayView("PK\x03\x04", 4)))
        return TableFileKind::Text;
    if (storedMimeType(head).startsWith(QByteArrayView("application/vnd.oasis.opendocument.spreadsheet")))
        return TableFileKind::OpenDocumentSpreadsheet;
    return TableFileKind::Workbook;
}

TableFileKind tableFileKindOf(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return TableFileKind::Text;
    return tableFileKind(file.read(kHeadSize));
}

QString unreadableTableFileMessage(TableFileKind kind)
{
    const QString saveAs = QStringLiteral("Save it from the spreadsheet program as a workbook in the .xlsx format "
                                          "(\"Excel 2007-365\"), or as CSV in UTF-8, and import that file.");
    switch (kind) {
    case TableFileKind::OpenDocumentSpreadsheet:
        return QStringLiteral("File is an OpenDocument spreadsheet (.ods), which cannot be imported. ") + saveAs;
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
    if (tableFileKindOf(filePath) == TableFileKind::Workbook)
        return std::make_unique<ImporterExcel>();
    return std::make_unique<ImporterCSV>();
}
