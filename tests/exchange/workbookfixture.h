#pragma once

// Workbooks as another spreadsheet program writes them, made from the markup of their parts:
// cells of every kind (shared, inline and rich-text strings, numbers with and without a
// format, booleans, errors), and parts left out or damaged on purpose.

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <QtGui/private/qzipwriter_p.h>

namespace workbookfixture {

using Parts = QList<QPair<QString, QByteArray>>;

/// A sheet of a workbook: its name, the markup of its row elements, and markup after its
/// sheetData (such as mergeCells).
struct Sheet
{
    QString name;
    QString rows;
    QString after;
};

/// The parts of a workbook of the sheets, in order, with the shared strings `strings` (the
/// markup of their items) and a styles part whose cell formats are 0 General, 1 "0%", 2 "0.00"
/// and 3 "m/d/yy".
inline Parts workbookPartsOfSheets(const QList<Sheet>& sheets, const QString& strings = QString())
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray package = "http://schemas.openxmlformats.org/package/2006/relationships";
    QByteArray sheetTypes;
    QByteArray sheetElements;
    QByteArray sheetRelationships;
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        sheetTypes += "<Override PartName=\"/xl/worksheets/sheet" + n
            + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        sheetElements +=
            "<sheet name=\"" + sheets.at(i).name.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        sheetRelationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + relationships
            + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    const QByteArray types = head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        + "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        + "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        + "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        + sheetTypes
        + "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        + "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>";
    const QByteArray rootRelationships = head + "<Relationships xmlns=\"" + package
        + "\"><Relationship Id=\"rId1\" Type=\"" + relationships
        + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray workbook = head + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relationships + "\"><sheets>"
        + sheetElements + "</sheets></workbook>";
    const QByteArray workbookRelationships = head + "<Relationships xmlns=\"" + package + "\">" + sheetRelationships
        + "<Relationship Id=\"rIdS\" Type=\"" + relationships
        + "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rIdY\" Type=\"" + relationships
        + "/styles\" Target=\"styles.xml\"/></Relationships>";
    const QByteArray styles = head + "<styleSheet xmlns=\"" + main
        + "\"><cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"9\" applyNumberFormat=\"1\"/>"
          "<xf numFmtId=\"2\" applyNumberFormat=\"1\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs>"
          "</styleSheet>";
    const QByteArray sharedStrings = head + "<sst xmlns=\"" + main + "\">" + strings.toUtf8() + "</sst>";
    Parts parts{{"[Content_Types].xml", types},
                {"_rels/.rels", rootRelationships},
                {"xl/workbook.xml", workbook},
                {"xl/_rels/workbook.xml.rels", workbookRelationships},
                {"xl/styles.xml", styles}};
    for (int i = 0; i < sheets.size(); ++i) {
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                      head + "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheets.at(i).rows.toUtf8()
                          + "</sheetData>" + sheets.at(i).after.toUtf8() + "</worksheet>"});
    }
    parts.append({"xl/sharedStrings.xml", sharedStrings});
    return parts;
}

/// The parts of a workbook of one sheet "Sheet1" whose sheetData holds `rows` (the markup of
/// its row elements), with the shared strings `strings`; see workbookPartsOfSheets.
inline Parts workbookParts(const QString& rows, const QString& strings = QString())
{
    return workbookPartsOfSheets({{QStringLiteral("Sheet1"), rows, QString()}}, strings);
}

/// The parts as a ZIP archive, compressed.
inline QByteArray zipped(const Parts& parts)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter writer(&buffer);
    writer.setCompressionPolicy(QZipWriter::AlwaysCompress);
    for (const auto& [name, content] : parts)
        writer.addFile(name, content);
    writer.close();
    return buffer.data();
}

inline QByteArray workbookBytes(const QString& rows, const QString& strings = QString())
{
    return zipped(workbookParts(rows, strings));
}

/// An OpenDocument spreadsheet as such files begin: the part "mimetype" first, stored, then
/// the content.
inline QByteArray openDocumentSpreadsheetBytes()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QZipWriter writer(&buffer);
    writer.setCompressionPolicy(QZipWriter::NeverCompress);
    writer.addFile(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
    writer.setCompressionPolicy(QZipWriter::AlwaysCompress);
    writer.addFile(QStringLiteral("content.xml"),
                   "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>");
    writer.close();
    return buffer.data();
}

/// The start of a compound document, as a workbook of the older binary format (.xls) is one.
inline QByteArray compoundDocumentBytes()
{
    QByteArray bytes(512, '\0');
    bytes.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    return bytes;
}

/// A cell holding a text of its own (an inline string).
inline QString inlineCell(const QString& ref, const QString& text)
{
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, text);
}

/// A row element of the cells' markup.
inline QString row(int number, const QString& cells)
{
    return QStringLiteral("<row r=\"%1\">%2</row>").arg(number).arg(cells);
}

/// A row of inline-string cells from column A, one per text, then the markup `more`.
inline QString textRow(int number, const QStringList& texts, const QString& more = QString())
{
    QString cells;
    for (int i = 0; i < texts.size(); ++i)
        cells += inlineCell(QChar(u'A' + i) + QString::number(number), texts.at(i));
    return row(number, cells + more);
}

} // namespace workbookfixture
