// The spreadsheet script: turns the exchange table into an .xlsx workbook and back.
// The program calls exportSheet and importSheet; both pass the workbook as Base64 text,
// since the engine runs this script without typed arrays.
import { read, write, utils } from './vendor/xlsx.mjs';

var SHEET_NAME = 'Translations';

/// table: an array of rows (row 0 the header), each an array of strings. Returns the
/// workbook file in Base64.
export function exportSheet(table) {
    if (!Array.isArray(table))
        throw new Error('exportSheet expects an array of rows');
    var sheet = utils.aoa_to_sheet(table);
    var book = utils.book_new();
    utils.book_append_sheet(book, sheet, SHEET_NAME);
    // Shared strings keep every text as written: inline string cells come back unescaped
    // ("&amp;" read as "&") by readers of this format.
    return write(book, { type: 'base64', bookType: 'xlsx', bookSST: true, compression: true });
}

/// data: a workbook file in Base64. Returns the first sheet as an array of rows, each an
/// array of cell values (strings, numbers, booleans; null for an empty cell). Blank rows
/// stay, so that row numbers in messages are those of the sheet.
export function importSheet(data) {
    var book = read(data, { type: 'base64', cellFormula: false, cellHTML: false, cellStyles: false });
    if (!book.SheetNames || book.SheetNames.length === 0)
        throw new Error('The workbook holds no sheet.');
    var sheet = book.Sheets[book.SheetNames[0]];
    return utils.sheet_to_json(sheet, { header: 1, raw: true, defval: null, blankrows: true });
}
