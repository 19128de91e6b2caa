// Reading YAML translation files: js-yaml gives the values (and the syntax errors), a
// line scanner of the block mappings gives what the writer (yaml-write.mjs) needs to hand
// the file back as it was: comments and blank lines before each key, the raw text of
// every key line and of every value, and of each entry of a mapping on one line ("{a: x}").
// Files the scanner does not understand (flow collections of texts over several lines, '?'
// keys) are read from the values, and their document says where (unsplicable): the writer
// puts no document of values in place of the file's lines. A file of the
// simple kind most are (mappings of one-line texts) has its values read by the
// simple reader (yaml-simple.mjs) instead of js-yaml, which gives the same values faster.

import { repeat } from './util.mjs';
import { indentOf, Unsupported, YamlSyntaxError } from './yaml-lines.mjs';
import { attachValues, disagreement, holdsText, isPlainObject, loadValues, scan } from './yaml-scan.mjs';
import { fromValue } from './yaml-aliases.mjs';

// The reader's parts, as the modules that read YAML take them from here.
export { aliasComment, indentOf, keyHead, keyLineComment, YamlSyntaxError } from './yaml-lines.mjs';
export { isNumberLike, readSimpleYaml, SPECIAL_VALUES } from './yaml-simple.mjs';
export { isPlainObject } from './yaml-scan.mjs';
export { danglingAliases, inheritedValue, lineOnTheWay, sharedSite, unshareAliases } from './yaml-aliases.mjs';

// How often a colon, spaces or tabs and the quote follow one another (as many times as
// /:[ \t]+"/g matches, for a double quote).
function countQuotedAfterColon(text, quote) {
    let count = 0;
    for (let at = text.indexOf(':'); at >= 0; at = text.indexOf(':', at)) {
        let i = at + 1;
        for (let c = text.charCodeAt(i); c === 32 || c === 9; c = text.charCodeAt(i))
            ++i;
        if (i > at + 1 && text.charCodeAt(i) === quote) {
            ++count;
            at = i + 1;
        } else {
            at = at + 1;
        }
    }
    return count;
}

function detectStyle(text, doc) {
    let nested = null;
    (function find(obj, parentIndent) {
        for (let i = 0; i < obj.entries.length && nested === null; ++i) {
            const e = obj.entries[i];
            const own = e.head ? indentOf(e.head) : 0;
            if (parentIndent !== null && e.head) {
                nested = own - parentIndent;
                return;
            }
            if (e.value.type === 'object')
                find(e.value, own);
        }
    })(doc.root, null);
    return styleOf(text, nested);
}

// The layout of a file whose first nested key lies `nested` spaces deeper than its parent
// (null without nesting).
function styleOf(text, nested) {
    const style = { indent: '  ', quote: '"', literal: false };
    const m = /\n( +)[^\s#]/.exec('\n' + text);
    if (nested && nested > 0)
        style.indent = repeat(' ', nested);
    else if (m && m[1].length > 0 && m[1].length <= 8)
        style.indent = m[1];
    const doubles = countQuotedAfterColon(text, 34);
    const singles = countQuotedAfterColon(text, 39);
    if (singles > doubles)
        style.quote = "'";
    style.literal = /:[ \t]+[|][+-]?[ \t]*(#.*)?\n/.test(text);
    return style;
}

/// Reads a YAML text; throws YamlSyntaxError.
export function parseYaml(text) {
    const value = loadValues(text);
    if (value === undefined || value === null) {
        const empty = { root: { type: 'object', entries: [] }, header: [], trailer: [], finalNewline: true, exact: false };
        empty.style = detectStyle(text, empty);
        return empty;
    }
    if (!isPlainObject(value))
        throw new YamlSyntaxError('the file must hold a mapping of keys to texts', 1);
    let doc = null;
    // Where the scanner cannot follow the file: the document of its values, which the reader
    // reads, but which no writer may put in place of the file's lines.
    let unsplicable = null;
    try {
        doc = scan(text);
        if (!attachValues(doc.root, value)) {
            doc = null;
            unsplicable = { line: disagreement(), what: 'a value the writer cannot place' };
        }
    } catch (e) {
        if (!(e instanceof Unsupported))
            throw e;
        doc = null;
        unsplicable = { line: e.line, what: e.what };
    }
    if (!doc)
        doc = { root: fromValue(value), header: [], trailer: [], finalNewline: true, exact: false,
                unsplicable: unsplicable };
    doc.style = detectStyle(text, doc);
    return doc;
}

/// The values of a YAML text for reading its texts without the document: null for an empty
/// file; throws YamlSyntaxError as parseYaml does.
export function parseValues(text) {
    const value = loadValues(text);
    if (value === undefined || value === null)
        return null;
    if (!isPlainObject(value))
        throw new YamlSyntaxError('the file must hold a mapping of keys to texts', 1);
    return value;
}

// Where a text may hold a merge key ("<<:"), in a block or a flow mapping; a text that merely
// looks so is read through the document, which gives the same texts.
const MERGE_KEY = /(^|[\s{,])<<[ \t]*:/;

// A key an object puts before all others, whatever the file's order.
const ARRAY_INDEX = /^(?:0|[1-9][0-9]{0,9})$/;

/// Whether an object puts the key before all others, whatever the order it was given in.
export function isArrayIndexKey(key) {
    const c = key.charCodeAt(0);
    return c >= 48 && c <= 57 && ARRAY_INDEX.test(key) && Number(key) < 4294967295;
}

function keysInFileOrder(obj) {
    const keys = Object.keys(obj);
    for (let i = 0; i < keys.length; ++i) {
        if (isArrayIndexKey(keys[i]))
            return false;
        const v = obj[keys[i]];
        if (isPlainObject(v) && !keysInFileOrder(v))
            return false;
    }
    return true;
}

/// The texts of a mapping of values as the document gives them, in its order: fn(keys, text)
/// for each string, keys the path down to it (one list that the walk goes on to change: fn
/// copies what it keeps). The document's order is the file's, and so is
/// that of the values' keys unless a key looks like an array index: false then, before fn
/// is called at all. A mapping without texts is false too (the document may tell it from one
/// that has some; nothing is to be read from it anyway), and so is what is no mapping. So is
/// the mapping of a text (the values' file) with merge keys: its values put a key that
/// overrides a merged one where the merged one stands, the document where the file has it.
export function walkValueTexts(map, fn, text) {
    if (!isPlainObject(map) || !holdsText(map) || !keysInFileOrder(map) || MERGE_KEY.test(text || ''))
        return false;
    eachValueText(map, fn);
    return true;
}

/// fn(keys, text) for each text of a mapping of values (nothing for anything else), keys the
/// path down to it (one list, changed as the walk goes).
export function eachValueText(map, fn) {
    if (!isPlainObject(map))
        return;
    const keys = [];
    (function walk(obj) {
        const names = Object.keys(obj);
        for (let i = 0; i < names.length; ++i) {
            const v = obj[names[i]];
            if (typeof v === 'string') {
                keys.push(names[i]);
                fn(keys, v);
                keys.pop();
            } else if (isPlainObject(v)) {
                keys.push(names[i]);
                walk(v);
                keys.pop();
            }
        }
    })(map);
}
