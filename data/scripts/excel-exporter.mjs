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

/// data: a workbook file in Base64. Returns the first sheet as an array of rows, each an
/// array of cell values (strings, numbers, booleans; null for an empty cell). Blank rows
/// stay, so that row numbers in messages are those of the sheet.
export function importSheet(data) {
    // A workbook of the plain form this program writes is read by the program, with the
    // values the library reads; any other the library reads itself.
    if (typeof NativeBytes != 'undefined') {
        var rows = NativeBytes.readSheet(data);
        if (rows)
            return rows;
    }
    var options = { dense: true, cellFormula: false, cellHTML: false, cellStyles: false };
    if (typeof NativeBytes != 'undefined')
        options.type = 'base64';
    else {
        options.type = 'array';
        data = fromBase64(data);
    }
    var book = read(data, options);
    if (!book.SheetNames || book.SheetNames.length === 0)
        throw new Error('The workbook holds no sheet.');
    var sheet = book.Sheets[book.SheetNames[0]];
    return utils.sheet_to_json(sheet, { header: 1, raw: true, defval: null, blankrows: true });
}
