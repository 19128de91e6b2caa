// Reading YAML translation files: js-yaml gives the values (and the syntax errors), a
// line scanner of the block mappings gives what the writer (yaml-write.mjs) needs to hand
// the file back as it was: comments and blank lines before each key, the raw text of
// every key line and of every value, and of each entry of a mapping on one line ("{a: x}").
// Files the scanner does not understand (other flow collections holding texts, several
// documents) are written afresh from the values, without their comments. A file of the
// simple kind most are (mappings of one-line texts) has its values read by the
// simple reader below instead of js-yaml, which gives the same values faster.

import { load } from '../vendor/js-yaml.mjs';
import { FileSyntaxError, hexValue, isBlankLine, lineAt, repeat } from './util.mjs';
import { INDEX_FROM, detachLead, handOnTrail, ownLinesFrom } from './tree-merge.mjs';

export class YamlSyntaxError extends FileSyntaxError {
}

class Unsupported {
}

// The scanner looks at every line a few times: these answer mostly from the first characters,
// where a match of an expression would make garbage for each line.

export function indentOf(line) {
    let i = 0;
    while (line.charCodeAt(i) === 32)
        ++i;
    return i;
}

const TRIVIA = /^\s*(#.*)?$/;

/// The comment that ends the line of a key whose value is no text on that line (a mapping below
/// it, an alias of one): the tail after the colon from the blank before the first "#" on, or ''.
export function keyLineComment(tail) {
    const m = /[ \t]+#.*$/.exec(tail || '');
    return m ? m[0] : '';
}

/// The comment after the alias of a text ("key: *name  # comment"): from the blank before the
/// "#" on, or ''.
export function aliasComment(tail) {
    const m = /^[ \t]+\*[^\s,\[\]{}]+([ \t]+#.*)$/.exec(tail || '');
    return m ? m[1] : '';
}

// Blank or a comment.
function isTrivia(line) {
    const c = line.charCodeAt(indentOf(line));
    if (c !== c)
        return true;
    // A visible character other than '#' is no space and no comment.
    if (c > 32 && c < 127 && c !== 35)
        return false;
    return TRIVIA.test(line);
}

function isSequenceLine(line) {
    return /^\s*-(\s|$)/.test(line);
}

// White space as regular expressions see it (\s).
function isJsSpace(c) {
    return c === 32 || (c >= 9 && c <= 13) || c === 0xa0 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
        c === 0x2028 || c === 0x2029 || c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff;
}

// Characters a plain key cannot start with (beside white space): '#\'"[]{}&*!|>%@`,'. '-', '?'
// and ':' may start one when something other than white space or ':' follows.
function notFirstOfKey(c) {
    switch (c) {
    case 35: case 39: case 34: case 91: case 93: case 123: case 125: case 38: case 42: case 33: case 124: case 62:
    case 37: case 64: case 96: case 44:
        return true;
    }
    return false;
}

// Where the colon after a key starts its value: followed by space, a tab or the line's end n.
function endsKey(s, at, n) {
    return at + 1 >= n || s.charCodeAt(at + 1) === 32 || s.charCodeAt(at + 1) === 9;
}

// The colon after the key that starts at s[i] (after the indentation) on the line that ends at
// n, or -1 when the line starts no entry of a mapping: a quoted key, or a plain one that runs
// to the first colon followed by space, a tab or the line's end.
function keyColon(s, i, n) {
    if (i >= n)
        return -1;
    const c = s.charCodeAt(i);
    if (c === 34 || c === 39) {
        // "..." with backslash escapes, '...' with '' for a quote
        for (++i;; ++i) {
            if (i >= n)
                return -1;
            const d = s.charCodeAt(i);
            if (d === c) {
                if (c === 39 && i + 1 < n && s.charCodeAt(i + 1) === 39) {
                    ++i;
                    continue;
                }
                break;
            }
            if (c === 34 && d === 92) {
                const e = s.charCodeAt(++i);
                if (i >= n || e === 10 || e === 13 || e === 0x2028 || e === 0x2029)
                    return -1;
            }
        }
        ++i;
        while (i < n && (s.charCodeAt(i) === 32 || s.charCodeAt(i) === 9))
            ++i;
        return i < n && s.charCodeAt(i) === 58 && endsKey(s, i, n) ? i : -1;
    }
    if (isJsSpace(c) || notFirstOfKey(c))
        return -1;
    ++i;
    if (c === 45 || c === 63 || c === 58) {
        if (i >= n || isJsSpace(s.charCodeAt(i)) || s.charCodeAt(i) === 58)
            return -1;
        ++i;
    }
    // From colon to colon: a key that runs over a line break is none.
    const bodyStart = i;
    for (;;) {
        const at = s.indexOf(':', i);
        if (at < 0 || at >= n)
            return -1;
        if (endsKey(s, at, n))
            return s.lastIndexOf('\n', at) < bodyStart ? at : -1;
        // A colon before other white space neither ends the key nor belongs to it.
        if (isJsSpace(s.charCodeAt(at + 1)))
            return -1;
        i = at + 1;
    }
}

/// The line's head up to the colon after its key and the key as written ([head, key]), or
/// null when the line starts no entry of a mapping: a quoted key, or a plain one that runs
/// to the first colon followed by space, a tab or the line's end, without the spaces before
/// that colon. Written out as a scan: a regular expression that repeats a group runs in the
/// script engine's interpreter, which maps and unmaps memory for each long key.
export function keyHead(line) {
    const keyStart = indentOf(line);
    const colon = keyColon(line, keyStart, line.length);
    if (colon < 0)
        return null;
    // The key's first character is no space, nor is the second of a plain key that starts
    // with '-', '?' or ':'.
    let keyEnd = colon;
    while (line.charCodeAt(keyEnd - 1) === 32 || line.charCodeAt(keyEnd - 1) === 9)
        --keyEnd;
    return [line.slice(0, colon + 1), line.slice(keyStart, keyEnd)];
}

// What most entries have before them and most values on the lines after theirs: nothing.
// Shared, never changed.
const NO_LINES = Object.freeze([]);

// Deeper nesting than this is refused: no translation file needs it, and the recursive
// scanner and writer would run out of stack on it.
const MAX_NESTING = 200;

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

// Parses the values; throws YamlSyntaxError.
function loadValues(text) {
    // Values of the simple reader need no check for aliases and nesting: it reads no aliases,
    // and nothing as deeply nested as the check refuses.
    const simple = readSimpleYaml(text);
    if (simple !== null)
        return simple;
    let value;
    try {
        value = load(text);
    } catch (e) {
        if (e && e.name === 'YAMLException') {
            const line = e.mark && typeof e.mark.line === 'number' ? e.mark.line + 1 : -1;
            throw new YamlSyntaxError(String(e.reason || e.message), line);
        }
        if (e instanceof RangeError)
            throw new YamlSyntaxError('values nested too deeply to be read', -1);
        throw e;
    }
    checkExpansion(value, text);
    return value;
}

// The parser shares the value of an anchor between its aliases; everything after it
// walks the values as a tree, where a few hundred bytes of nested aliases stand for
// billions of values. A file without aliases has fewer values than characters, so the
// walk stops at a bound that grows with the file, long before such a blow-up.
function checkExpansion(value, text) {
    const limit = 4 * text.length + 100000;
    let count = 0;
    const stack = [value, 0];
    while (stack.length > 0) {
        const depth = stack.pop();
        const v = stack.pop();
        if (++count > limit) {
            const alias = /(^|[\s\[{,:-])\*[^\s,\[\]{}]/.exec(text);
            throw new YamlSyntaxError('aliases expand to more than ' + limit + ' values',
                                      alias ? lineAt(text, alias.index + alias[1].length) : -1);
        }
        if (v === null || typeof v !== 'object' || v instanceof Date)
            continue;
        if (depth >= MAX_NESTING)
            throw new YamlSyntaxError('values nested deeper than ' + MAX_NESTING + ' levels', -1);
        const keys = Object.keys(v);
        for (let i = 0; i < keys.length; ++i)
            stack.push(v[keys[i]], depth + 1);
    }
}

// The index of the line that closes the flow collection opening at lines[start][column]:
// brackets are counted outside quotes and comments.
function flowEnd(lines, start, column) {
    let depth = 0;
    // The last character outside quotes that was no white space: a quote opens a quoted
    // scalar only where a scalar starts (in "[it's]" it is part of a plain one).
    let previous = '[';
    for (let k = start; k < lines.length; ++k) {
        const line = lines[k];
        let quote = '';
        for (let j = k === start ? column : 0; j < line.length; ++j) {
            const c = line.charAt(j);
            if (quote === '"') {
                if (c === '\\')
                    ++j;
                else if (c === '"')
                    quote = '';
                continue;
            }
            if (quote === "'") {
                if (c === "'")
                    quote = '';
                continue;
            }
            if (c === ' ' || c === '\t')
                continue;
            const opensScalar = previous === '[' || previous === '{' || previous === ',' || previous === ':';
            previous = c;
            if ((c === '"' || c === "'") && opensScalar) {
                quote = c;
            } else if (c === '#' && (j === 0 || /\s/.test(line.charAt(j - 1)))) {
                break;
            } else if (c === '[' || c === '{') {
                ++depth;
            } else if (c === ']' || c === '}') {
                if (--depth === 0) {
                    if (!/^\s*(#.*)?$/.test(line.slice(j + 1)))
                        throw new Unsupported();
                    return k;
                }
            }
        }
        // A quoted scalar inside a flow collection may go on over lines; the scanner does not follow it.
        if (quote !== '')
            throw new Unsupported();
    }
    throw new Unsupported();
}

// The entries of the flow mapping of scalars that opens at s[from] ("{a: x, 'b': "y"}") and
// closes on the same line: for each its key and the raw text of the key up to its colon and of
// its value, and the mapping's spacing; null for anything else (a nested collection, an
// anchor, an alias, a tag, a key without a value, a comment inside), which stays a value
// of its own.
function flowEntries(s, from) {
    const n = s.length;
    const isSpace = c => c === 32 || c === 9;
    // The end of the quoted scalar that opens at s[at], or -1.
    const quoted = at => {
        const q = s.charCodeAt(at);
        for (let j = at + 1; j < n; ++j) {
            const c = s.charCodeAt(j);
            if (q === 34 && c === 92)
                ++j;
            else if (c === q && q === 39 && s.charCodeAt(j + 1) === 39)
                ++j;
            else if (c === q)
                return j + 1;
        }
        return -1;
    };
    // The end of the key (isKey) or value at s[at]: after a quoted one's closing quote, at
    // the last character of a plain one; -1 where the mapping holds something else there.
    const scalarEnd = (at, isKey) => {
        const c = s.charCodeAt(at);
        if (c === 34 || c === 39)
            return quoted(at);
        if (at >= n || notFirstOfKey(c) || isSpace(c) || (isKey && (c === 45 || c === 63 || c === 58)))
            return -1;
        let j = at;
        for (; j < n; ++j) {
            const d = s.charAt(j);
            if (d === ',' || d === '}' || (isKey && d === ':'))
                break;
            if (d === '[' || d === ']' || d === '{' || (d === '#' && (isKey || isSpace(s.charCodeAt(j - 1)))))
                return -1;
        }
        while (j > at && isSpace(s.charCodeAt(j - 1)))
            --j;
        return j;
    };
    let i = from + 1;
    while (isSpace(s.charCodeAt(i)))
        ++i;
    const flow = { before: s.slice(0, from), open: s.slice(from + 1, i), separator: null, close: '', after: '',
                   entries: [] };
    if (s.charCodeAt(i) === 125)
        return null;
    for (;;) {
        const keyStart = i;
        const keyEnd = scalarEnd(i, true);
        if (keyEnd < 0)
            return null;
        i = keyEnd;
        while (isSpace(s.charCodeAt(i)))
            ++i;
        if (s.charCodeAt(i) !== 58)
            return null;
        const colon = ++i;
        while (isSpace(s.charCodeAt(i)))
            ++i;
        const valueStart = i;
        const valueEnd = scalarEnd(i, false);
        if (valueEnd < 0)
            return null;
        i = valueEnd;
        const rawKey = s.slice(keyStart, keyEnd);
        flow.entries.push({ key: decodeKey(rawKey), head: s.slice(keyStart, colon), value: s.slice(valueStart, valueEnd),
                            gap: s.slice(colon, valueStart) });
        const spaceAt = i;
        while (isSpace(s.charCodeAt(i)))
            ++i;
        const c = s.charCodeAt(i);
        if (c === 125) {
            flow.close = s.slice(spaceAt, i);
            flow.after = s.slice(i + 1);
            return flow;
        }
        if (c !== 44 || spaceAt !== i)
            return null;
        ++i;
        while (isSpace(s.charCodeAt(i)))
            ++i;
        if (flow.separator === null)
            flow.separator = s.slice(spaceAt, i);
        if (s.charCodeAt(i) === 125)
            return null;
    }
}

function scan(text) {
    const lines = text.split('\n');
    let finalNewline = false;
    if (lines.length > 0 && lines[lines.length - 1] === '') {
        lines.pop();
        finalNewline = true;
    }
    const n = lines.length;
    let i = 0;
    let directives = 0;
    while (i < n && (isTrivia(lines[i]) || /^(---\s*(#.*)?|%.*)$/.test(lines[i]))) {
        if (!isTrivia(lines[i]))
            directives = i + 1;
        ++i;
    }
    // The comments right above the first key are its own; what a blank line sets off from it
    // is the file's.
    const firstKey = i;
    if (i < n)
        i = directives + ownLinesFrom(lines.slice(directives, i), isBlankLine);
    const header = lines.slice(0, i);
    const root = { type: 'object', entries: [] };
    // Whether the file has anchors, aliases or merges: its texts are then not all where their
    // lines are, and only the writer's check after merging tells what a changed text reaches.
    let aliases = false;

    function block(keyIndent) {
        // Lines that belong to the value of a key at keyIndent.
        const start = i;
        while (i < n && (isBlankLine(lines[i]) || indentOf(lines[i]) > keyIndent))
            ++i;
        let end = i;
        while (end > start && isBlankLine(lines[end - 1]))
            --end;
        i = end;
        return end > start ? lines.slice(start, end) : NO_LINES;
    }

    function mapping(obj, indent) {
        let lead = NO_LINES;
        while (i < n) {
            const line = lines[i];
            if (isTrivia(line)) {
                if (lead === NO_LINES)
                    lead = [];
                lead.push(line);
                ++i;
                continue;
            }
            const ind = indentOf(line);
            if (ind < indent)
                break;
            if (ind > indent || line.charCodeAt(ind) === 9)
                throw new Unsupported();
            const m = keyHead(line);
            if (!m)
                throw new Unsupported();
            const head = m[0];
            const tail = line.slice(head.length);
            const entry = { key: decodeKey(m[1]), head: head, lead: lead, value: null, line: i };
            obj.entries.push(entry);
            detachLead(obj, obj.entries.length - 1, isBlankLine);
            lead = NO_LINES;
            ++i;
            let restAt = 0;
            for (let c = tail.charCodeAt(0); c === 32 || c === 9; c = tail.charCodeAt(restAt))
                ++restAt;
            let first = tail.charAt(restAt);
            // An anchor names the value that follows it; the tail keeps it for the writer.
            let anchor;
            if (first === '&') {
                let end = restAt + 1;
                while (end < tail.length && !/[\s,\[\]{}]/.test(tail.charAt(end)))
                    ++end;
                anchor = tail.slice(restAt + 1, end);
                if (anchor === '' || (end < tail.length && !/[ \t]/.test(tail.charAt(end))))
                    throw new Unsupported();
                restAt = end;
                for (let c = tail.charCodeAt(restAt); c === 32 || c === 9; c = tail.charCodeAt(restAt))
                    ++restAt;
                first = tail.charAt(restAt);
                aliases = true;
            }
            if (first === '*' && anchor === undefined) {
                // An alias: the value of the anchor it names, written as it is while that stays so.
                const m = /^\*([^\s,\[\]{}]+)[ \t]*(#.*)?$/.exec(tail.slice(restAt));
                if (!m)
                    throw new Unsupported();
                entry.value = { type: 'other', tail: tail, more: NO_LINES, alias: m[1] };
                aliases = true;
                continue;
            }
            if (entry.key === '<<')
                aliases = true;
            if (first === '' || first === '#') {
                let j = i;
                while (j < n && isTrivia(lines[j]))
                    ++j;
                if (j < n && indentOf(lines[j]) > indent && !isSequenceLine(lines[j])) {
                    const child = { type: 'object', entries: [], tail: tail, anchor: anchor };
                    mapping(child, indentOf(lines[j]));
                    entry.value = child;
                } else if (j < n && isSequenceLine(lines[j]) && indentOf(lines[j]) >= indent) {
                    const start = i;
                    let end = i;
                    for (let k = i; k < n; ++k) {
                        const l = lines[k];
                        if (isTrivia(l))
                            continue;
                        if (indentOf(l) > indent || (indentOf(l) === indent && isSequenceLine(l)))
                            end = k + 1;
                        else
                            break;
                    }
                    i = end;
                    entry.value = { type: 'other', tail: tail, more: lines.slice(start, end) };
                } else {
                    entry.value = { type: 'other', tail: tail, more: [] };
                }
            } else if (first === '&' || first === '*' || first === '!') {
                throw new Unsupported();
            } else if (first === '[' || first === '{') {
                // A flow collection may close on a later line, at any indentation.
                const last = flowEnd(lines, i - 1, head.length + restAt);
                entry.value = { type: 'other', tail: tail, more: lines.slice(i, last + 1) };
                // A mapping of texts on the key's line: its entries are the file's (flowEntries).
                if (first === '{' && last === i - 1 && anchor === undefined)
                    entry.value.flow = flowEntries(tail, restAt);
                i = last + 1;
            } else {
                entry.value = { type: 'other', tail: tail, more: block(indent) };
            }
            if (anchor !== undefined)
                entry.value.anchor = anchor;
        }
        i -= lead.length;
    }

    if (i < n)
        mapping(root, indentOf(lines[firstKey]));
    const trailer = [];
    while (i < n && isTrivia(lines[i]))
        trailer.push(lines[i++]);
    if (i < n)
        throw new Unsupported();
    return { root: root, header: header, trailer: trailer, finalNewline: finalNewline, exact: true, lines: lines,
             aliases: aliases };
}

export function isPlainObject(v) {
    return v !== null && typeof v === 'object' && !Array.isArray(v) && !(v instanceof Date);
}

function holdsText(value) {
    const keys = Object.keys(value);
    for (let i = 0; i < keys.length; ++i) {
        const v = value[keys[i]];
        if (typeof v === 'string' || (isPlainObject(v) && holdsText(v)))
            return true;
    }
    return false;
}

// Gives the scanned leaves their values; false when scanner and parser disagree. A mapping
// with merge keys ('<<') keeps the values it takes from them as `inherited`, by key.
function attachValues(obj, value) {
    if (!isPlainObject(value))
        return false;
    let merges = 0;
    for (let i = 0; i < obj.entries.length; ++i) {
        if (obj.entries[i].key === '<<')
            ++merges;
    }
    if (merges === 0 && Object.keys(value).length !== obj.entries.length)
        return false;
    const own = merges > 0 ? Object.create(null) : null;
    for (let i = 0; i < obj.entries.length; ++i) {
        const e = obj.entries[i];
        if (merges > 0 && e.key === '<<')
            continue;
        if (own)
            own[e.key] = true;
        if (!Object.prototype.hasOwnProperty.call(value, e.key))
            return false;
        const v = value[e.key];
        if (e.value.type === 'object') {
            if (!attachValues(e.value, v))
                return false;
        } else if (typeof v === 'string') {
            e.value.type = 'string';
            e.value.value = v;
        } else if (isPlainObject(v) && e.value.alias !== undefined) {
            // The alias of a mapping: every text below it is the anchor's.
            e.value = { type: 'object', entries: [], tail: e.value.tail, aliasOf: e.value.alias, inherited: v };
        } else if (isPlainObject(v) && holdsText(v)) {
            // A flow mapping: its texts are placed where its entries are read, else not at all.
            const child = e.value.flow ? flowMapping(e.value, v, e.line) : null;
            if (!child)
                return false;
            e.value = child;
        } else {
            e.value.value = v;
        }
    }
    if (own) {
        obj.inherited = Object.create(null);
        const keys = Object.keys(value);
        for (let i = 0; i < keys.length; ++i) {
            if (own[keys[i]] !== true)
                obj.inherited[keys[i]] = value[keys[i]];
        }
    }
    return true;
}

// The mapping of the value of a one-line flow mapping (node, as scanned) that holds texts,
// with an entry for each entry of the line (read, the values js-yaml gives them, placed at
// the line of its key), or null where they are not the same keys. Each entry keeps its raw
// text (flowHead, flowGap, flowValue) and its value node (flowNode): the writer copies the
// line where nothing changed, and every entry it still holds as read (yaml-write.mjs).
function flowMapping(node, value, line) {
    const read = node.flow.entries;
    if (Object.keys(value).length !== read.length)
        return null;
    const obj = { type: 'object', entries: [], tail: node.tail, flow: node.flow, flowCount: read.length };
    for (let k = 0; k < read.length; ++k) {
        const r = read[k];
        if (!Object.prototype.hasOwnProperty.call(value, r.key) || obj.entries.some(e => e.key === r.key))
            return null;
        const v = value[r.key];
        if (isPlainObject(v) || Array.isArray(v))
            return null;
        const valueNode = typeof v === 'string' ? { type: 'string', value: v, tail: ' ' + r.value }
                                                : { type: 'other', value: v, tail: ' ' + r.value, more: NO_LINES };
        obj.entries.push({ key: r.key, head: null, lead: NO_LINES, value: valueNode, line: line,
                           flowKey: r.key, flowHead: r.head, flowGap: r.gap, flowNode: valueNode, flowIndex: k });
    }
    return obj;
}

// What inheritedFrom answers for a key the document holds itself: no inherited one.
const HELD = {};

/// The value that a mapping of the document takes from a merge or an alias at the keys of
/// segments, or undefined. With a delimiter, a key may also stand for several segments joined
/// by it ("form.errors: *errors"), as the merge finds keys.
export function inheritedValue(map, segments, delimiter) {
    const value = inheritedFrom(map, segments, 0, delimiter);
    return value === HELD ? undefined : value;
}

function inheritedFrom(obj, segments, k, delimiter) {
    if (!obj || obj.type !== 'object' || k >= segments.length)
        return undefined;
    let ownFirst = false;
    const own = eachJoinedKey(segments, k, delimiter, (key, end) => {
        const found = ownEntry(obj, key);
        if (!found)
            return undefined;
        if (end === k)
            ownFirst = true;
        return end === segments.length - 1 ? HELD : inheritedFrom(found.value, segments, end + 1, delimiter);
    });
    if (own !== undefined || ownFirst || !obj.inherited)
        return own;
    return plainValueAt(obj.inherited, segments, k, delimiter);
}

// The first entry of the mapping with the key, other than a merge.
function ownEntry(obj, key) {
    if (key === '<<')
        return null;
    for (let i = 0; i < obj.entries.length; ++i) {
        if (obj.entries[i].key === key)
            return obj.entries[i];
    }
    return null;
}

// Calls visit(key, end) for each key that may stand for the segments from k on: segments[k],
// then, with a delimiter, it joined with the ones after it up to segments[end]; the first
// answer other than undefined.
function eachJoinedKey(segments, k, delimiter, visit) {
    let key = segments[k];
    for (let end = k; end < segments.length; ++end) {
        if (end > k) {
            if (!delimiter)
                break;
            key += delimiter + segments[end];
        }
        const answer = visit(key, end);
        if (answer !== undefined)
            return answer;
    }
    return undefined;
}

/// The line (1-based) of the deepest entry of the document on the way to the keys of segments
/// (each key one segment or several joined by the delimiter), or -1: where a text that the
/// file gives through an alias or a merge stands.
export function lineOnTheWay(map, segments, delimiter) {
    let line = -1;
    ownWay(map, segments, delimiter, found => {
        if (found && typeof found.line === 'number')
            line = found.line + 1;
        return undefined;
    });
    return line;
}

// Walks the document's own entries on the way to the keys of segments (each key one segment
// or several joined by the delimiter): visit(entry, obj, k, next) for each, entry the one of
// obj at the keys segments[k] to segments[next - 1], and visit(null, obj, k) where obj holds
// none; the first answer other than undefined.
function ownWay(map, segments, delimiter, visit) {
    let obj = map;
    let k = 0;
    while (obj && obj.type === 'object' && k < segments.length) {
        let next = k;
        const found = eachJoinedKey(segments, k, delimiter, (key, end) => {
            next = end + 1;
            return ownEntry(obj, key) || undefined;
        });
        const answer = visit(found || null, obj, k, next);
        if (answer !== undefined || !found)
            return answer;
        obj = found.value;
        k = next;
    }
    return undefined;
}

// The plain value at the keys of segments from k on, each key one segment or several joined
// by the delimiter.
function plainValueAt(values, segments, k, delimiter) {
    return eachJoinedKey(segments, k, delimiter, (key, end) => {
        if (!Object.prototype.hasOwnProperty.call(values, key))
            return undefined;
        const v = values[key];
        if (end === segments.length - 1)
            return v;
        return isPlainObject(v) ? plainValueAt(v, segments, end + 1, delimiter) : undefined;
    });
}

/// Where the document shares texts at the keys of segments (each key one segment or several
/// joined by the delimiter) with an anchor: { line, anchor, keys, text, inAnchor } of the alias
/// of a mapping or a text on the way there (line: its entry's), or of the first merge ('<<') of the mapping that
/// gives the last of them; null where the document holds them itself. keys: the segments down
/// to the alias, or to the mapping of the merge; text: the alias is one of a text; inAnchor:
/// it lies in an anchor's mapping.
export function sharedSite(map, segments, delimiter) {
    // Whether a mapping on the way is an anchor's: other aliases may give what lies below.
    let inAnchor = false;
    const site = ownWay(map, segments, delimiter, (found, obj, k, next) => {
        if (!found) {
            for (let i = 0; i < obj.entries.length; ++i) {
                const e = obj.entries[i];
                if (e.key === '<<' && typeof e.line === 'number')
                    return { line: e.line, anchor: e.value.alias || '', keys: segments.slice(0, k), text: false,
                             inAnchor: inAnchor };
            }
            return null;
        }
        const v = found.value;
        if (typeof found.line === 'number' && (v.aliasOf !== undefined || (v.alias !== undefined && v.type === 'string')))
            return { line: found.line, anchor: v.aliasOf !== undefined ? v.aliasOf : v.alias,
                     keys: segments.slice(0, next), text: v.aliasOf === undefined, inAnchor: inAnchor };
        if (v.anchor !== undefined)
            inAnchor = true;
        return undefined;
    });
    return site || null;
}

/// The aliases and merges of the document whose anchor is not written before them (gone with
/// its entry, moved after them, or around them): { line, anchor, keys } each, as sharedSite
/// gives them.
export function danglingAliases(map) {
    const defined = Object.create(null);
    const found = [];
    (function walk(obj, keys) {
        for (let i = 0; i < obj.entries.length; ++i) {
            const e = obj.entries[i];
            const v = e.value;
            const alias = e.key === '<<' ? v.alias : v.aliasOf !== undefined ? v.aliasOf : v.alias;
            if (alias !== undefined && defined[alias] !== true && typeof e.line === 'number')
                found.push({ line: e.line, anchor: alias, keys: e.key === '<<' ? keys : keys.concat([e.key]),
                             text: e.key !== '<<' && v.aliasOf === undefined });
            if (v.type === 'object')
                walk(v, keys.concat([e.key]));
            // An alias inside its own anchor would make the values endless.
            if (v.anchor !== undefined)
                defined[v.anchor] = true;
        }
    })(map, []);
    return found;
}

/// Writes the aliases and merges of the document at the lines (each an own property set to
/// true) as what they give: an alias of a mapping as the mapping, the merges of a mapping as
/// the entries they give it, an alias of a text as the text. The writer then writes them as
/// entries of their own.
export function unshareAliases(map, lines) {
    (function walk(obj) {
        let merged = false;
        for (let i = 0; i < obj.entries.length; ++i) {
            const e = obj.entries[i];
            if (typeof e.line !== 'number' || lines[e.line] !== true) {
                if (e.value.type === 'object')
                    walk(e.value);
                continue;
            }
            const v = e.value;
            if (e.key === '<<') {
                merged = true;
            } else if (v.aliasOf !== undefined) {
                const copy = fromValue(v.inherited || {});
                copy.tail = keyLineComment(v.tail);
                e.value = copy;
            } else if (v.alias !== undefined && v.type === 'string') {
                e.value = { type: 'string', value: v.value, tail: null, comment: aliasComment(v.tail) };
            }
        }
        if (!merged)
            return;
        // The merged entries take the place of the first merge.
        const entries = [];
        let placed = false;
        for (let i = 0; i < obj.entries.length; ++i) {
            const e = obj.entries[i];
            if (e.key !== '<<') {
                entries.push(e);
                continue;
            }
            handOnTrail(obj, e, entries[entries.length - 1]);
            if (!placed) {
                placed = true;
                const copy = fromValue(obj.inherited || {});
                for (let k = 0; k < copy.entries.length; ++k)
                    entries.push(copy.entries[k]);
            }
        }
        obj.entries = entries;
        obj.inherited = undefined;
    })(map);
}

function fromValue(value) {
    const obj = { type: 'object', entries: [] };
    const keys = Object.keys(value);
    for (let i = 0; i < keys.length; ++i) {
        const v = value[keys[i]];
        let node;
        if (isPlainObject(v))
            node = fromValue(v);
        else if (typeof v === 'string')
            node = { type: 'string', value: v, tail: null };
        else
            node = { type: 'other', value: v, tail: null };
        obj.entries.push({ key: keys[i], head: null, lead: [], value: node });
    }
    return obj;
}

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
    try {
        doc = scan(text);
        if (!attachValues(doc.root, value))
            doc = null;
    } catch (e) {
        if (!(e instanceof Unsupported))
            throw e;
        doc = null;
    }
    if (!doc)
        doc = { root: fromValue(value), header: [], trailer: [], finalNewline: true, exact: false };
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
/// that has some; nothing is to be read from it anyway), and so is what is no mapping.
export function walkValueTexts(map, fn) {
    if (!isPlainObject(map) || !holdsText(map) || !keysInFileOrder(map))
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
