// The spreadsheet script: turns the exchange table into an .xlsx workbook and back.
// The program calls exportSheet and importSheet; both pass the workbook as Base64 text,
// since the engine runs this script without typed arrays. Where the program gives the global
// NativeBytes, the byte work (Base64, the archive's parts) is done by it.
import { read, write, utils } from './vendor/xlsx.mjs';

var SHEET_NAME = 'Translations';
var BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
// Texts are made a piece at a time: the engine builds a long text of many small additions
// slowly and with much memory, but joins a list of pieces at once.
var PIECE = 3 * 4096;

/// The Base64 text of a byte string (one character per byte).
function toBase64(bytes) {
    var pieces = [];
    var codes = [];
    for (var start = 0; start < bytes.length; start += PIECE) {
        var end = Math.min(start + PIECE, bytes.length);
        codes.length = 0;
        for (var i = start; i + 2 < end; i += 3) {
            var n = bytes.charCodeAt(i) << 16 | bytes.charCodeAt(i + 1) << 8 | bytes.charCodeAt(i + 2);
            codes.push(BASE64.charCodeAt(n >> 18 & 63), BASE64.charCodeAt(n >> 12 & 63),
                       BASE64.charCodeAt(n >> 6 & 63), BASE64.charCodeAt(n & 63));
        }
        var left = end - i;
        if (left > 0) {
            var m = bytes.charCodeAt(i) << 16 | (left > 1 ? bytes.charCodeAt(i + 1) << 8 : 0);
            codes.push(BASE64.charCodeAt(m >> 18 & 63), BASE64.charCodeAt(m >> 12 & 63),
                       left > 1 ? BASE64.charCodeAt(m >> 6 & 63) : 61, 61);
        }
        pieces.push(String.fromCharCode.apply(null, codes));
    }
    return pieces.join('');
}

var BASE64_VALUES = (function () {
    var values = [];
    for (var c = 0; c < 128; ++c)
        values.push(-1);
    for (var k = 0; k < BASE64.length; ++k)
        values[BASE64.charCodeAt(k)] = k;
    return values;
})();

/// The bytes of a Base64 text, as an array of numbers; characters outside the alphabet are
/// skipped.
function fromBase64(text) {
    var bytes = [];
    var bits = 0;
    var count = 0;
    for (var i = 0; i < text.length; ++i) {
        var c = text.charCodeAt(i);
        var v = c < 128 ? BASE64_VALUES[c] : -1;
        if (v < 0)
            continue;
        bits = (bits << 6 | v) & 0xFFFFFF;
        if (++count === 4) {
            bytes.push(bits >> 16, bits >> 8 & 255, bits & 255);
            count = 0;
        }
    }
    if (count === 2)
        bytes.push(bits >> 4 & 255);
    else if (count === 3)
        bytes.push(bits >> 10 & 255, bits >> 2 & 255);
    return bytes;
}

/// The sheet with every cell text-formatted ("@"), so that a spreadsheet keeps what is typed
/// into a cell as text: "=2+2" and "0042" stay as typed (the program's sheetData does the same).
function textFormatted(sheet) {
    var data = sheet['!data'] || [];
    for (var r = 0; r < data.length; ++r) {
        var row = data[r];
        if (!row)
            continue;
        for (var c = 0; c < row.length; ++c) {
            if (row[c])
                row[c].z = '@';
        }
    }
    return sheet;
}

/// table: an array of rows (row 0 the header), each an array of strings. Returns the
/// workbook file in Base64.
export function exportSheet(table) {
    if (!Array.isArray(table))
        throw new Error('exportSheet expects an array of rows');
    // The program writes a table of texts alone as the library would, without a script
    // object per cell; any other table the library makes into a sheet itself.
    var prepared = typeof NativeBytes != 'undefined' ? NativeBytes.sheetData(table) : null;
    var sheet = prepared ? { '!data': [], '!ref': prepared.ref, '!prepared': prepared }
                         : textFormatted(utils.aoa_to_sheet(table, { dense: true }));
    var book = utils.book_new();
    utils.book_append_sheet(book, sheet, SHEET_NAME);
    // Shared strings keep every text as written: inline string cells come back unescaped
    // ("&amp;" read as "&") by readers of this format.
    var bytes = write(book, { type: 'binary', bookType: 'xlsx', bookSST: true, compression: true });
    return typeof NativeBytes != 'undefined' ? NativeBytes.toBase64(bytes) : toBase64(bytes);
}

/// What a spreadsheet shows of a cell as the library read it: a text as it is; a number of the
/// General format as the number, to the 15 significant digits spreadsheets show, and of any
/// other format (dates, percentages, decimals) as { number: the text that format gives }, so
/// that the program knows it for a number all the same; a boolean as it
/// is (shown TRUE or FALSE); an error as { error: its text, such as "#N/A" }; a formula as
/// { formula: its text, such as "=2+2" } (what it gave is no text the translator typed); null
/// for an empty cell; any other value as an object without text, which the program refuses.
function cellValue(cell) {
    if (cell == null)
        return null;
    if (cell.t != 'e' && (cell.f != null || cell.F != null))
        return { formula: '=' + (cell.f != null ? cell.f : cell.F) };
    switch (cell.t) {
    case 's':
        return cell.v == null ? '' : String(cell.v);
    case 'b':
        return cell.v === true;
    case 'n':
        if (typeof cell.v != 'number')
            return { kind: 'n' };
        if (cell.z != null && cell.z !== 'General' && typeof cell.w == 'string')
            return { number: cell.w };
        return isFinite(cell.v) ? Number(cell.v.toPrecision(15)) : cell.v;
    case 'd':
        return typeof cell.w == 'string' ? { number: cell.w } : { kind: 'd' };
    case 'e':
        return { error: typeof cell.w == 'string' ? cell.w : '#' + cell.v };
    case 'z':
        return null;
    }
    return { kind: String(cell.t) };
}

// The limits of reading a sheet, as the program reads the workbooks it writes
// (src/exchange/workbooksheet.h): the rows' cells, missing ones included, and one per row, up
// to FREE_CELLS whatever the sheet holds, beyond up to CELLS_PER_HELD_CELL per cell held,
// never past MAX_CELLS.
var FREE_CELLS = 1048576;
var CELLS_PER_HELD_CELL = 64;
var MAX_CELLS = 33554432;

/// The indexes of an array's elements that are not null, in order (a sheet's rows and cells
/// are sparse: a cell of the last row or column must not cost every row or column before it).
/// Of a row's cells, an empty one (a stub the library keeps for a formula without a value)
/// counts only when it holds a formula.
function heldIndexes(array, cells) {
    var indexes = [];
    var keys = Object.keys(array);
    for (var k = 0; k < keys.length; ++k) {
        var n = +keys[k];
        if (n >= 0 && n % 1 === 0 && String(n) === keys[k] && array[n] != null
            && !(cells && array[n].t == 'z' && array[n].f == null && array[n].F == null))
            indexes.push(n);
    }
    return indexes.sort(function (a, b) { return a - b; });
}

/// The rows of a sheet of the library's dense reading, read by the cells they hold (the range
/// the sheet declares is not looked at): each row that holds a cell, from the first column any
/// cell is in to the row's own last cell. The array's lines tell each row's number in the
/// sheet (from 1), firstRow and firstColumn where the rows start (from 0), merges the merged
/// ranges (each [first row, first column, last row, last column], from 0): the sheet shows
/// the first cell's text across a range, whose other cells hold none.
function sheetRows(sheet) {
    var rows = [];
    rows.lines = [];
    rows.firstRow = 0;
    rows.firstColumn = 0;
    rows.merges = [];
    var merges = sheet['!merges'] || [];
    for (var m = 0; m < merges.length; ++m) {
        var range = merges[m];
        if (range && range.s && range.e)
            rows.merges.push([range.s.r, range.s.c, range.e.r, range.e.c]);
    }
    var data = sheet['!data'] || [];
    var rowIndexes = heldIndexes(data);
    var held = [];
    var first = -1;
    var cells = 0;
    for (var i = 0; i < rowIndexes.length; ++i) {
        var columns = heldIndexes(data[rowIndexes[i]], true);
        if (columns.length === 0)
            continue;
        held.push([rowIndexes[i], columns]);
        cells += columns.length;
        if (first < 0 || columns[0] < first)
            first = columns[0];
    }
    var cost = 0;
    for (var h = 0; h < held.length; ++h)
        cost += 1 + held[h][1][held[h][1].length - 1] - first + 1;
    var allowed = Math.min(Math.max(FREE_CELLS, cells * CELLS_PER_HELD_CELL), MAX_CELLS);
    if (cost > allowed)
        throw new Error('The workbook cannot be read: the ' + cells + ' cells of its sheet lie in rows of ' + cost
                        + ' cells in all, more than the ' + allowed + ' it may take.');
    var report = typeof NativeBytes != 'undefined' && typeof NativeBytes.progress == 'function';
    for (var r = 0; r < held.length; ++r) {
        // The program shows how far the read has come, and may stop it here.
        if (report && r % 4096 === 4095)
            NativeBytes.progress(r, held.length);
        var rowCells = data[held[r][0]];
        var last = held[r][1][held[r][1].length - 1];
        var row = [];
        for (var c = first; c <= last; ++c)
            row.push(cellValue(rowCells[c]));
        rows.push(row);
        rows.lines.push(held[r][0] + 1);
    }
    if (held.length > 0) {
        rows.firstRow = held[0][0];
        rows.firstColumn = first;
    }
    return rows;
}

/// Whether the first row of a sheet that holds cells has the heading "Translation ID" (in any
/// case, blanks around it), as the program looks for the table's header.
function holdsHeader(sheet) {
    var data = sheet['!data'] || [];
    var rowIndexes = heldIndexes(data);
    for (var i = 0; i < rowIndexes.length; ++i) {
        var cells = data[rowIndexes[i]];
        var columns = heldIndexes(cells, true);
        if (columns.length === 0)
            continue;
        for (var c = 0; c < columns.length; ++c) {
            var value = cellValue(cells[columns[c]]);
            if (typeof value == 'string' && value.trim().toLowerCase() === 'translation id')
                return true;
        }
        return false;
    }
    return false;
}

/// data: a workbook file in Base64. Returns the table's sheet as an array of rows, each an
/// array of cell values (see cellValue): the rows that hold cells, with their numbers in the
/// sheet (see sheetRows), so that messages name rows as the sheet does. The table's sheet is
/// the first whose first row holds the heading "Translation ID", else the first; the array's
/// sheet names it (when the workbook has several, sheets names them all, and tableFound
/// tells whether one holds the heading).
export function importSheet(data) {
    // A workbook of the plain form this program writes is read by the program, with the
    // values the library reads; any other the library reads itself.
    // Where the program reads the archive, it hands on the table's sheet alone and names the
    // others (NativeBytes.sheetChoice).
    if (typeof NativeBytes != 'undefined') {
        var rows = NativeBytes.readSheet(data);
        if (rows)
            return withSheetChoice(rows, NativeBytes.sheetChoice());
    }
    // Stubs keep a formula without a value (as libraries that do not compute write them),
    // which would otherwise be no cell at all.
    var options = { dense: true, cellFormula: true, cellHTML: false, cellStyles: false, cellNF: true,
                    sheetStubs: true };
    if (typeof NativeBytes != 'undefined')
        options.type = 'base64';
    else {
        options.type = 'array';
        data = fromBase64(data);
    }
    var book = read(data, options);
    if (!book.SheetNames || book.SheetNames.length === 0)
        throw new Error('The workbook holds no sheet.');
    var name = book.SheetNames[0];
    var found = false;
    for (var n = 0; n < book.SheetNames.length && !found; ++n) {
        var candidate = book.Sheets[book.SheetNames[n]];
        if (candidate && holdsHeader(candidate)) {
            name = book.SheetNames[n];
            found = true;
        }
    }
    var sheet = book.Sheets[name];
    if (!sheet) {
        // The library leaves out a sheet it cannot read: read again, stopping where it fails,
        // to tell why.
        options.WTF = true;
        try {
            read(data, options);
        } catch (e) {
            throw new Error('The sheet "' + name + '" cannot be read: ' + (e && e.message ? e.message : String(e)));
        }
        throw new Error('The sheet "' + name + '" cannot be read.');
    }
    var table = sheetRows(sheet);
    table.sheet = name;
    table.tableFound = found;
    if (book.SheetNames.length > 1)
        table.sheets = book.SheetNames.slice();
    return typeof NativeBytes != 'undefined' ? withSheetChoice(table, NativeBytes.sheetChoice()) : table;
}

/// The table with the workbook's sheets as the program chose among them, where it did.
function withSheetChoice(table, choice) {
    if (!choice)
        return table;
    table.sheets = choice.names;
    table.sheet = choice.table;
    table.tableFound = choice.found;
    return table;
}
