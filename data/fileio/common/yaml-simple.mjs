// The simple reader of YAML translation files: the values of a block mapping of one-line
// texts, read by a scan without js-yaml, or null where js-yaml is to read the file.

import { load } from '../vendor/js-yaml.mjs';
import { hexValue } from './util.mjs';
import { isJsSpace, keyColon, MAX_NESTING, notFirstOfKey } from './yaml-lines.mjs';
import { INDEX_FROM } from './tree-merge.mjs';

// The simple reader: most translation files are block mappings of one-line texts, which a
// scan reads without js-yaml's objects and garbage. It gives exactly the value js-yaml gives,
// or null where the file holds anything else or where it cannot be sure, and then js-yaml
// reads the file (and finds its faults: the scan reports none). What it reads:
//   - mappings nested by indentation with spaces, blank lines, comment lines, comments after
//     a value, and one '---' line before the first key;
//   - keys plain (found as keyHead finds them) or quoted on one line;
//   - values: a mapping on the deeper lines after the key, a text quoted on the key's line
//     with its escapes, a plain text on the key's line that reads as itself (as the writer
//     tells it, or stricter), or nothing (null).
// Everything else is refused: lists, flow collections, anchors, aliases, tags, block scalars,
// values over several lines, '?' keys, a key twice, '<<' and '__proto__' keys, directives,
// documents, tabs outside quotes, a byte-order mark, carriage returns, null characters.

// The escapes of double-quoted texts and what js-yaml makes of them ('\x', '\u' and '\U' aside).
const SIMPLE_ESCAPES = (function () {
    const escapes = [];
    const pairs = ['0', '\0', 'a', '\x07', 'b', '\b', 't', '\t', '\t', '\t', 'n', '\n', 'v', '\v', 'f', '\f',
                   'r', '\r', 'e', '\x1b', ' ', ' ', '"', '"', '/', '/', '\\', '\\', 'N', '\x85', '_', '\xa0',
                   'L', '\u2028', 'P', '\u2029'];
    for (let c = 0; c < 128; ++c)
        escapes.push(null);
    for (let k = 0; k < pairs.length; k += 2)
        escapes[pairs[k].charCodeAt(0)] = pairs[k + 1];
    return escapes;
})();

// The characters of the plain texts js-yaml reads as numbers, dates or infinities: a plain
// text that starts with a digit, '+' or '.' and holds none but these is left to js-yaml.
const NUMBER_LIKE = (function () {
    const marks = [];
    const chars = '0123456789+-_.: \tabcdefABCDEFxoinINTtZ';
    for (let c = 0; c < 128; ++c)
        marks.push(chars.indexOf(String.fromCharCode(c)) >= 0);
    return marks;
})();

// Whether js-yaml might read the plain scalar s[from, end) as a number, a date or an
// infinity: it starts with a digit, '+' or '.' and holds nothing but NUMBER_LIKE.
export function isNumberLike(s, from, end) {
    const first = s.charCodeAt(from);
    if (!((first >= 48 && first <= 57) || first === 43 || first === 46))
        return false;
    for (let i = from; i < end; ++i) {
        const c = s.charCodeAt(i);
        if (c >= 128 || !NUMBER_LIKE[c])
            return false;
    }
    return true;
}

function words(list) {
    const set = Object.create(null);
    for (let i = 0; i < list.length; ++i)
        set[list[i]] = true;
    return set;
}

// Plain values the writer quotes, whatever a reader makes of them (js-yaml reads "yes" as a
// text, others as true), and keys js-yaml reads as something else (null, a boolean, a merge)
// or stores in its own way.
export const SPECIAL_VALUES = words(['~', 'null', 'Null', 'NULL', 'true', 'True', 'TRUE', 'false', 'False', 'FALSE',
                              'y', 'Y', 'yes', 'Yes', 'YES', 'n', 'N', 'no', 'No', 'NO', 'on', 'On', 'ON',
                              'off', 'Off', 'OFF', '<<', '=']);
const SPECIAL_KEYS = words(['~', 'null', 'Null', 'NULL', 'true', 'True', 'TRUE', 'false', 'False', 'FALSE',
                            '<<', '__proto__']);

// Set by the quoted readers: the index after the closing quote.
let quotedEnd = 0;

// The text of the double-quoted scalar that opens at s[from] and closes before the line's end
// n, decoded as js-yaml decodes it; null for an escape it would not take or that this does not
// decode, a control character, no closing quote on the line.
function readDoubleQuoted(s, from, n) {
    let out = '';
    let start = from + 1;
    for (let i = start; i < n; ++i) {
        const c = s.charCodeAt(i);
        if (c === 34) {
            quotedEnd = i + 1;
            return start === i ? out : out + s.slice(start, i);
        }
        if (c === 92) {
            if (i + 1 >= n)
                return null;
            const e = s.charCodeAt(i + 1);
            let piece = e < 128 ? SIMPLE_ESCAPES[e] : null;
            let after = i + 2;
            if (piece === null) {
                const digits = e === 120 ? 2 : e === 117 ? 4 : e === 85 ? 8 : 0;
                after += digits;
                if (digits === 0 || after > n)
                    return null;
                let code = 0;
                for (let k = i + 2; k < after; ++k) {
                    const h = hexValue(s.charCodeAt(k));
                    if (h < 0)
                        return null;
                    code = (code << 4) + h;
                }
                if (code < 0 || code > 0x10ffff)
                    return null;
                piece = code <= 0xffff ? String.fromCharCode(code)
                                       : String.fromCharCode(((code - 0x10000) >> 10) + 0xd800,
                                                             ((code - 0x10000) & 0x3ff) + 0xdc00);
            }
            out += s.slice(start, i) + piece;
            start = after;
            i = after - 1;
        } else if (c < 32 && c !== 9) {
            return null;
        }
    }
    return null;
}

// The text of the single-quoted scalar that opens at s[from] and closes before n ('' is a
// quote); null for a control character or no closing quote on the line.
function readSingleQuoted(s, from, n) {
    let out = '';
    let start = from + 1;
    for (let i = start; i < n; ++i) {
        const c = s.charCodeAt(i);
        if (c === 39) {
            if (i + 1 < n && s.charCodeAt(i + 1) === 39) {
                out += s.slice(start, i + 1);
                start = i + 2;
                ++i;
                continue;
            }
            quotedEnd = i + 1;
            return start === i ? out : out + s.slice(start, i);
        }
        if (c < 32 && c !== 9)
            return null;
    }
    return null;
}

// A key as the scanner found it (keyHead), decoded.
function decodeKey(raw) {
    const c = raw.charAt(0);
    if (c === '"' || c === "'") {
        const key = c === '"' ? readDoubleQuoted(raw, 0, raw.length) : readSingleQuoted(raw, 0, raw.length);
        return key !== null && quotedEnd === raw.length ? key : String(load(raw));
    }
    // Mostly the key ends in a visible character already.
    const last = raw.charCodeAt(raw.length - 1);
    if (last > 32 && last < 127)
        return raw;
    return raw.replace(/\s+$/, '');
}

// The end of the plain scalar that starts at s[from] on the line that ends at n: where a
// comment starts or the line ends, without the spaces before; -1 where js-yaml would read it
// as anything but its text (a number, a date, an indicator), fail on it or go on with it, and
// where the writer would not write the text as it is (isPlainSafe). The words are the caller's.
function plainEnd(s, from, n) {
    const first = s.charCodeAt(from);
    if (first <= 32 || first === 45 || first === 63 || first === 58 || notFirstOfKey(first) || isJsSpace(first))
        return -1;
    let end = from;
    for (let i = from; i < n; ++i) {
        const c = s.charCodeAt(i);
        if (c === 32) {
            if (s.charCodeAt(i + 1) === 35)
                break;
            continue;
        }
        if (c < 128) {
            if (c < 32 || c === 127)
                return -1;
            if (c === 58 && (i + 1 >= n || s.charCodeAt(i + 1) === 32))
                return -1;
        } else {
            if (c <= 0x9f || c === 0x2028 || c === 0x2029 || c === 0xfeff || c === 0xfffe || c === 0xffff)
                return -1;
            if (c >= 0xd800 && c <= 0xdfff) {
                // a pair of surrogates, not one alone
                const d = s.charCodeAt(i + 1);
                if (c >= 0xdc00 || i + 1 >= n || d < 0xdc00 || d > 0xdfff)
                    return -1;
                ++i;
            }
        }
        end = i + 1;
    }
    return isNumberLike(s, from, end) || isJsSpace(s.charCodeAt(end - 1)) ? -1 : end;
}

// The plain key s[from, to) as js-yaml stores it, or null. js-yaml stores a key that reads as
// a number as that number written out ("1.0" as "1", "0x1F" as "31"): only integers written
// that way already (no sign, no leading zero, at most 15 digits) are taken, as they are.
function plainKey(s, from, to) {
    const first = s.charCodeAt(from);
    if (first >= 48 && first <= 57 && to - from <= 15 && (first !== 48 || to - from === 1)) {
        let i = from + 1;
        while (i < to && s.charCodeAt(i) >= 48 && s.charCodeAt(i) <= 57)
            ++i;
        if (i === to)
            return s.slice(from, to);
    }
    if (plainEnd(s, from, to) !== to)
        return null;
    const key = s.slice(from, to);
    return key.length <= 9 && SPECIAL_KEYS[key] === true ? null : key;
}

const hasOwn = Object.prototype.hasOwnProperty;

// Characters that make the reader look at a scalar character by character: controls (a tab
// too), DEL and C1 controls, line and paragraph separators, surrogates, U+FEFF, U+FFFE, U+FFFF.
// A class without repeated groups: the engine runs it compiled.
const ODD_CHARACTER = /[\u0000-\u0009\u000b-\u001f\u007f-\u009f\u2028\u2029\ud800-\udfff\ufeff\ufffe\uffff]/g;

// Whether a plain scalar starting with c may be taken without a closer look: no indicator,
// nothing a number or a date starts with, no white space.
function ordinaryFirst(c) {
    return c > 32 && c !== 45 && c !== 63 && c !== 58 && c !== 43 && c !== 46 && !(c >= 48 && c <= 57) &&
        c !== 127 && !notFirstOfKey(c) && (c < 128 || !isJsSpace(c));
}

// Whether a plain scalar ending with c may be taken without a closer look.
function ordinaryLast(c) {
    return c !== 58 && (c < 128 || !isJsSpace(c));
}

/// The values of a YAML text as js-yaml's load gives them, read by the simple reader: null
/// where the text is no block mapping of the simple kind above, or where the reader is unsure.
/// It reports no faults: a file it refuses is js-yaml's to read. onEntry, when given, learns
/// each entry as it is read: onEntry(depth, key, value, lineStart, lineEnd, colon, indent),
/// with value null for a key without one (a mapping may follow on the lines below) and colon
/// the index of the colon after the key; when it returns false, reading stops with null. With
/// keysOnly the reader makes no values: the entries go to onEntry alone, and it gives true
/// where it would give the values.
export function readSimpleYaml(text, onEntry, keysOnly) {
    const n = text.length;
    if (n === 0 || text.charCodeAt(0) === 0xfeff || text.indexOf('\r') >= 0 || text.indexOf('\0') >= 0)
        return null;
    // Where the next of some characters lies, searched for once over the text: scalars without
    // any are taken as they are, the others are scanned.
    let odd = -1;
    function nextOdd(from) {
        if (odd < from) {
            ODD_CHARACTER.lastIndex = from;
            const m = ODD_CHARACTER.exec(text);
            odd = m === null ? n : m.index;
        }
        return odd;
    }
    function finder(ch) {
        let at = -1;
        return from => {
            if (at < from) {
                at = text.indexOf(ch, from);
                if (at < 0)
                    at = n;
            }
            return at;
        };
    }
    const nextColon = finder(':');
    const nextHash = finder('#');
    const nextBackslash = finder('\\');
    // The quoted scalar at text[from] on the line that ends at le, or null.
    function quoted(from, le) {
        if (text.charCodeAt(from) === 34) {
            const close = text.indexOf('"', from + 1);
            if (close < 0 || close >= le)
                return null;
            if (nextBackslash(from) < close || nextOdd(from) < close)
                return readDoubleQuoted(text, from, le);
            quotedEnd = close + 1;
            return text.slice(from + 1, close);
        }
        const close = text.indexOf("'", from + 1);
        if (close < 0 || close >= le)
            return null;
        if (text.charCodeAt(close + 1) === 39 || nextOdd(from) < close)
            return readSingleQuoted(text, from, le);
        quotedEnd = close + 1;
        return text.slice(from + 1, close);
    }
    // The plain key text[from, to), or null.
    function plain(from, to) {
        if (!ordinaryFirst(text.charCodeAt(from)) || nextHash(from) < to || nextOdd(from) < to ||
            !ordinaryLast(text.charCodeAt(to - 1)))
            return plainKey(text, from, to);
        const key = text.slice(from, to);
        return key.length <= 9 && SPECIAL_KEYS[key] === true ? null : key;
    }
    // The plain value that starts at text[from] on the line that ends at le, or null.
    function plainValue(from, le) {
        let end;
        if (!ordinaryFirst(text.charCodeAt(from)) || nextColon(from) < le || nextHash(from) < le ||
            nextOdd(from) < le) {
            end = plainEnd(text, from, le);
            if (end < 0)
                return null;
        } else {
            end = le;
            while (text.charCodeAt(end - 1) === 32)
                --end;
            if (!ordinaryLast(text.charCodeAt(end - 1)))
                return null;
        }
        const value = text.slice(from, end);
        return value.length <= 5 && SPECIAL_VALUES[value] === true ? null : value;
    }

    let root = null;
    // The open mappings, outermost first, and their indentations. With keysOnly a mapping is
    // where its keys start in keyStack, which holds the keys of each open mapping on top of
    // those of the mappings around it; a mapping of many keys has an index of them too.
    const objs = [];
    const indents = [];
    let obj = null;
    let indent = -1;
    const keyStack = [];
    const indexes = [];
    function repeats(key) {
        if (keyStack.length - obj < INDEX_FROM)
            return keyStack.indexOf(key, obj) >= 0;
        let index = indexes[indexes.length - 1];
        if (index === null) {
            // Without a prototype every key is an own property.
            index = Object.create(null);
            for (let k = obj; k < keyStack.length; ++k)
                index[keyStack[k]] = true;
            indexes[indexes.length - 1] = index;
        }
        return index[key] === true;
    }
    // The key of the entry before whose value is still open (null so far).
    let openKey = null;
    let started = false;
    for (let ls = 0; ls < n;) {
        let le = text.indexOf('\n', ls);
        if (le < 0)
            le = n;
        let i = ls;
        while (text.charCodeAt(i) === 32)
            ++i;
        const c = text.charCodeAt(i);
        if (i === le || c === 35) {
            ls = le + 1;
            continue;
        }
        const ind = i - ls;
        if (ind === 0 && (c === 45 || c === 46) && text.charCodeAt(i + 1) === c && text.charCodeAt(i + 2) === c &&
            (i + 3 === le || text.charCodeAt(i + 3) === 32 || text.charCodeAt(i + 3) === 9)) {
            // The start or the end of a document: one start before everything is the same
            // document, with at most a comment after it.
            if (c !== 45 || started)
                return null;
            let j = i + 3;
            while (j < le && text.charCodeAt(j) === 32)
                ++j;
            if (j < le && (text.charCodeAt(j) !== 35 || j === i + 3))
                return null;
            started = true;
            ls = le + 1;
            continue;
        }
        started = true;
        if (obj === null) {
            root = keysOnly ? true : {};
            obj = keysOnly ? 0 : root;
            indent = ind;
            objs.push(obj);
            indents.push(ind);
            indexes.push(null);
        } else if (ind > indent) {
            // Deeper lines after a scalar continue it (or are a fault).
            if (openKey === null || objs.length >= MAX_NESTING)
                return null;
            const child = keysOnly ? keyStack.length : {};
            if (!keysOnly)
                obj[openKey] = child;
            obj = child;
            indent = ind;
            objs.push(obj);
            indents.push(ind);
            indexes.push(null);
        } else if (ind < indent) {
            do {
                const closed = objs.pop();
                indents.pop();
                indexes.pop();
                if (keysOnly)
                    keyStack.length = closed;
                if (objs.length === 0)
                    return null;
                indent = indents[indents.length - 1];
            } while (ind < indent);
            if (ind !== indent)
                return null;
            obj = objs[objs.length - 1];
        }
        openKey = null;

        // A tab or other white space after the indentation starts no key either.
        const at = keyColon(text, i, le);
        if (at < 0)
            return null;
        let key;
        if (c === 34 || c === 39) {
            key = quoted(i, le);
            if (key === null || quotedEnd > at || key === '__proto__' || key === '<<')
                return null;
            for (let j = quotedEnd; j < at; ++j) {
                if (text.charCodeAt(j) !== 32)
                    return null;
            }
        } else {
            let keyEnd = at;
            for (let d = text.charCodeAt(keyEnd - 1); d === 32 || d === 9; d = text.charCodeAt(keyEnd - 1)) {
                if (d === 9)
                    return null;
                --keyEnd;
            }
            key = plain(i, keyEnd);
            if (key === null)
                return null;
        }
        if (keysOnly ? repeats(key) : hasOwn.call(obj, key))
            return null;

        let p = at + 1;
        while (text.charCodeAt(p) === 32)
            ++p;
        const v = text.charCodeAt(p);
        let value;
        if (p >= le || v === 35) {
            // Nothing, or a comment after a space: null, or the mapping on the lines below.
            value = null;
            openKey = key;
        } else if (v === 34 || v === 39) {
            value = quoted(p, le);
            if (value === null)
                return null;
            let j = quotedEnd;
            while (text.charCodeAt(j) === 32)
                ++j;
            if (j < le && (text.charCodeAt(j) !== 35 || j === quotedEnd))
                return null;
        } else {
            value = plainValue(p, le);
            if (value === null)
                return null;
        }
        if (keysOnly) {
            keyStack.push(key);
            const index = indexes[indexes.length - 1];
            if (index !== null)
                index[key] = true;
        } else {
            obj[key] = value;
        }
        if (onEntry !== undefined && !onEntry(objs.length - 1, key, value, ls, le, at, ind))
            return null;
        ls = le + 1;
    }
    return root;
}

// What the other parts of the reader take from this one.
export { decodeKey };
