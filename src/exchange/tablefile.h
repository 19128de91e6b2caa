#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class Importer;

/// What a file chosen for import holds, told by its first bytes: a user may give any file any
/// name, and a table read by the wrong reader changes its texts (a spreadsheet library reading
/// CSV takes "007" for the number 7).
enum class TableFileKind {
    /// Anything that is no archive or compound document: read as delimited text.
    Text,
    /// A ZIP archive (PK 03 04), as an .xlsx workbook is.
    Workbook,
    /// A ZIP archive whose first part "mimetype" names an OpenDocument spreadsheet (.ods).
    OpenDocumentSpreadsheet,
    /// An OLE2 compound document (D0 CF 11 E0 A1 B1 1A E1), as an .xls workbook is.
    CompoundDocument,
};

/// The kind of the file whose first bytes (at least its first 128, where it has them) are given.
TableFileKind tableFileKind(QByteArrayView head);
/// The kind of the file at the path; Text when it cannot be read (the reader then says why).
TableFileKind tableFileKindOf(const QString& filePath);

/// Why a file of the kind is not imported and what to save it as; empty for the kinds the
/// importers read.
QString unreadableTableFileMessage(TableFileKind kind);

/// The reader for what the file holds: an ImporterExcel for a workbook, an ImporterCSV for
/// anything else (which refuses what it cannot read, saying what the file is).
std::unique_ptr<Importer> createImporter(const QString& filePath);
