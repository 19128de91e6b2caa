#pragma once

#include <QString>

/// What a spreadsheet program does to the cells of a table it opens and saves again, told from
/// the cell and the text the project holds for it: the rules by which an import names such
/// cells instead of taking them for a translator's edits.
namespace spreadsheetchanges {

/// The most UTF-16 units a cell of the common spreadsheet programs holds: a longer text is cut
/// there without a word.
inline constexpr qsizetype kCellLimit = 32767;

/// Whether the cell holds a text a spreadsheet cut at its cell limit: one of exactly that many
/// units or characters, or one unit fewer (a cut inside a surrogate pair drops its first half);
/// or, where the project's text is known (`held` not null), its start up to the limit.
bool looksCut(const QString& cell, const QString* held);

/// Whether the cell is what a spreadsheet's number guessing makes of the project's text: both
/// read as the same number in another spelling ("007" as 7, "1.10" as 1.1, "1e5" as 100000).
bool isNumberGuess(const QString& cell, const QString& held);

/// Whether the cell is the project's text with each CR LF saved as LF.
bool lostCarriageReturns(const QString& cell, const QString& held);

/// The UTF-8 byte-order mark read as Windows-1252: "ï»¿".
QString misDecodedByteOrderMark();

/// What the cell holds when its text is UTF-8 read as Windows-1252 (each character beyond
/// ASCII two or three, "é" as "Ã©"): the text the UTF-8 stood for; a null string when the
/// cell is no such text.
QString misDecodedUtf8(const QString& cell);

} // namespace spreadsheetchanges
