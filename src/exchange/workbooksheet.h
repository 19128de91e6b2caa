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

/// A sheet's reading gives a row per row of its range and, in each row with cells, a value per
/// column of the range: its cost follows the range it declares. Up to kFreeSheetCells that cost
/// is taken whatever the sheet holds; beyond, up to kCellsPerHeldCell times the cells it holds,
/// and never past kMaxSheetCells.
inline constexpr qint64 kFreeSheetCells = qint64(1) << 20;
inline constexpr qint64 kCellsPerHeldCell = 64;
inline constexpr qint64 kMaxSheetCells = qint64(1) << 25;

/// The first sheet of a workbook of the plain form: its shared strings and, per row of its
/// range, the index of each cell's shared string (-1 for a missing cell; a row without cells is
/// empty, but the first row is always full).
struct PlainSheet
{
    QStringList strings;
    QList<QList<int>> rows;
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

/// The range each worksheet part declares (or its cells span) checked against the cells it
/// holds, as above: false with the reason in `error` for a sheet whose reading would cost more.
bool checkSheetRanges(const QList<Part>& parts, QString& error);

} // namespace workbook
