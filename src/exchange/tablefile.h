#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class Importer;

/// What a file chosen for import holds, told by its first bytes: a user may give any file any
/// name, and a table read by the wrong reader changes its texts (a spreadsheet library reading
/// CSV takes "007" for the number 7).
enum class TableFileKind {
    /// Anything that is none of the kinds below: read as delimited text.
    Text,
    /// A ZIP archive (PK 03 04), as an .xlsx workbook is.
    Workbook,
    /// A ZIP archive whose first part "mimetype" names an OpenDocument spreadsheet (.ods).
    OpenDocumentSpreadsheet,
    /// An OpenDocument document in one XML file (.fods).
    FlatOpenDocument,
    /// A web page, as spreadsheet programs save a table under the name ".xls".
    WebPage,
    /// A ZIP archive whose first part is a text file (a zipped CSV file).
    ZippedText,
    /// An OLE2 compound document (D0 CF 11 E0 A1 B1 1A E1), as an .xls workbook is.
    CompoundDocument,
};

/// The bytes of a file's start that tableFileKind looks at.
inline constexpr qsizetype kTableFileHeadSize = 4096;

/// The kind of the file whose first bytes (its first kTableFileHeadSize, where it has them)
/// are given.
TableFileKind tableFileKind(QByteArrayView head);
/// The kind of the file at the path; Text when it cannot be read (the reader then says why).
TableFileKind tableFileKindOf(const QString& filePath);

/// Why a file of the kind is not imported and what to save it as; empty for the kinds the
/// importers read. `head` names the text file a zipped one holds.
QString unreadableTableFileMessage(TableFileKind kind, QByteArrayView head = {});

/// The one place that decides how a table file is read, by what it holds: an ImporterExcel for
/// a workbook, an ImporterCSV for text, and for any other kind an importer whose read refuses
/// the file, saying what it is and what to save it as.
std::unique_ptr<Importer> createImporter(const QString& filePath);
