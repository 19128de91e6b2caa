#pragma once

#include "exchange/workbookarchive.h"

#include <QList>
#include <QSet>
#include <QStringList>

/// The sheet of a workbook the table is read from, found without reading the others: a sheet
/// beside the table (a glossary of 200,000 rows, thousands of sheets) costs no more than its
/// first row.
namespace workbook {

/// The workbook's sheets by name, in order, and the one the table is read from.
struct SheetChoice
{
    QStringList names;
    /// The index of the table's sheet among names; -1 before a choice.
    int table = -1;
    /// Whether that sheet's first row that holds cells has the heading "Translation ID" (in
    /// any case, blanks around it); else the table's sheet is the first.
    bool found = false;
};

/// Chooses the table's sheet (the first whose first row holds the heading, else the first),
/// inflating each sheet only up to its first row that holds cells (and the shared strings
/// only when such a row names one). On success `leftOut` names the parts of the other
/// sheets, which need not be inflated at all, and `workbookPart` is the workbook part that
/// lists the table's sheet alone. False for a workbook of a single sheet or of a form not
/// told so, and where a part cannot be inflated (archive.error() then says why).
bool chooseTableSheet(ArchiveReader& archive, SheetChoice& choice, QSet<QString>& leftOut, QByteArray& workbookPart);

} // namespace workbook
