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

/// table: an array of rows (row 0 the header), each an array of strings. Returns the
/// workbook file in Base64.
export function exportSheet(table) {
    if (!Array.isArray(table))
        throw new Error('exportSheet expects an array of rows');
    // The program writes a table of texts alone as the library would, without a script
    // object per cell; any other table the library makes into a sheet itself.
    var prepared = typeof NativeBytes != 'undefined' ? NativeBytes.sheetData(table) : null;
    var sheet = prepared ? { '!data': [], '!ref': prepared.ref, '!prepared': prepared }
                         : utils.aoa_to_sheet(table, { dense: true });
    var book = utils.book_new();
    utils.book_append_sheet(book, sheet, SHEET_NAME);
    // Shared strings keep every text as written: inline string cells come back unescaped
    // ("&amp;" read as "&") by readers of this format.
    var bytes = write(book, { type: 'binary', bookType: 'xlsx', bookSST: true, compression: true });
    return typeof NativeBytes != 'undefined' ? NativeBytes.toBase64(bytes) : toBase64(bytes);
}

/// What a spreadsheet shows of a cell as the library read it: a text as it is; a number of the
/// General format as the number, to the 15 significant digits spreadsheets show, and of any
/// other format (dates, percentages, decimals) as the text that format gives; a boolean as it
/// is (shown TRUE or FALSE); an error as { error: its text, such as "#N/A" }; null for an
/// empty cell; any other value as an object without text, which the program refuses.
function cellValue(cell) {
    if (cell == null)
        return null;
    switch (cell.t) {
    case 's':
        return cell.v == null ? '' : String(cell.v);
    case 'b':
        return cell.v === true;
    case 'n':
        if (typeof cell.v != 'number')
            return { kind: 'n' };
        if (cell.z != null && cell.z !== 'General' && typeof cell.w == 'string')
            return cell.w;
        return isFinite(cell.v) ? Number(cell.v.toPrecision(15)) : cell.v;
    case 'd':
        return typeof cell.w == 'string' ? cell.w : { kind: 'd' };
    case 'e':
        return { error: typeof cell.w == 'string' ? cell.w : '#' + cell.v };
    case 'z':
        return null;
    }
    return { kind: String(cell.t) };
}

/// The rows of a sheet of the library's dense reading, from the first row and column of its
/// range: a row that holds cells as wide as the range, an empty one as no cells (the first
/// excepted). The array's firstRow and firstColumn tell where the range starts (from 0).
function sheetRows(sheet) {
    var rows = [];
    rows.firstRow = 0;
    rows.firstColumn = 0;
    if (sheet['!ref'] == null)
        return rows;
    var range = utils.decode_range(sheet['!ref']);
    var data = sheet['!data'] || [];
    rows.firstRow = range.s.r;
    rows.firstColumn = range.s.c;
    for (var r = range.s.r; r <= range.e.r; ++r) {
        var cells = data[r];
        var row = [];
        if (cells || r == range.s.r) {
            for (var c = range.s.c; c <= range.e.c; ++c)
                row.push(cellValue(cells ? cells[c] : null));
        }
        rows.push(row);
    }
    return rows;
}

/// data: a workbook file in Base64. Returns the first sheet as an array of rows, each an
/// array of cell values (see cellValue). Blank rows stay, so that row numbers in messages
/// are those of the sheet.
export function importSheet(data) {
    // A workbook of the plain form this program writes is read by the program, with the
    // values the library reads; any other the library reads itself.
    if (typeof NativeBytes != 'undefined') {
        var rows = NativeBytes.readSheet(data);
        if (rows)
            return rows;
    }
    var options = { dense: true, cellFormula: false, cellHTML: false, cellStyles: false, cellNF: true };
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
    return sheetRows(sheet);
}
