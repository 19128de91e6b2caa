#pragma once

#include "exchange/workbookarchive.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

/// A workbook's sheet markup: the spreadsheet library's escapes and names when a sheet is
/// written, and on reading the first sheet of the plain form this program writes (one sheet of
/// shared-string cells, each shared string one text), with the values the library reads.
namespace workbook {

/// The script engine's white space (its regular expressions' \s).
bool isScriptSpace(char16_t c);
/// The library's escape of a text in markup: the five characters with their entities, the
/// underscore of "_xHHHH_" as "_x005F_", control characters (but tab and line feed) and
/// U+FFFE/U+FFFF as "_xHHHH_".
void appendEscaped(QString& out, const QString& text);
/// The name of a column (0 is "A").
QString columnName(int column);
/// Whether a part is markup (.xml, .rels, .vml).
bool isMarkup(const QString& name);

/// A sheet is read by the cells it holds, whatever range it declares: a row per row that holds
/// cells, each from the first column any cell of the sheet is in to its own last cell. Its cost
/// (the rows and their cells, missing ones included) is taken up to kFreeSheetCells whatever
/// the sheet holds; beyond, up to kCellsPerHeldCell times the cells it holds, and never past
/// kMaxSheetCells. The spreadsheet script reads other workbooks by the same rule.
inline constexpr qint64 kFreeSheetCells = qint64(1) << 20;
inline constexpr qint64 kCellsPerHeldCell = 64;
inline constexpr qint64 kMaxSheetCells = qint64(1) << 25;
/// The rows and columns a sheet has.
inline constexpr int kSheetRows = 1048576;
inline constexpr int kSheetColumns = 16384;

/// The first sheet of a workbook of the plain form: its shared strings and, per row that holds
/// cells, the index of each cell's shared string (-1 for a missing cell), from firstColumn to
/// the row's last cell; lines holds each row's number in the sheet (from 1).
struct PlainSheet
{
    QStringList strings;
    QList<QList<int>> rows;
    QList<int> lines;
    int firstColumn = 0;
};

enum class SheetReading {
    Read,
    /// Not of the plain form: the library reads it.
    NotPlain,
    /// Refused, with the reason in the error text.
    Refused,
};

/// The first sheet of the parts of a workbook, when it has the plain form.
SheetReading readPlainSheet(const QList<Part>& parts, PlainSheet& sheet, QString& error);

/// Whether reading rows of `cost` cells in all (their cells, missing ones included, and one per
/// row) for `cells` cells held stays within the limits above; else the reason in `error`.
bool readingWithinLimits(qint64 cost, qint64 cells, QString& error);

} // namespace workbook
