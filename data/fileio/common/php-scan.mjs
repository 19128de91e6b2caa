// Reading Laravel's PHP array files of the plain kind most files are, without php-parser.

import { INDEX_FROM } from './tree-merge.mjs';
import { detectUnit, splitLeads } from './php-leads.mjs';
import { hexValue, lineCounter } from './util.mjs';

// php-parser spends seconds on a file of some thousand texts building its syntax tree, most
// of them in the engine's garbage collector. The scanner below reads what translation files
// hold and builds the same document directly, with as few objects and strings as it needs:
// the array of "return [...];" or "return array(...);" after "<?php" and "declare(...);"
// statements, with keys and values of string literals (also joined with "."), integer keys,
// the values true, false, null, integers and nested arrays, and comments and white space
// between any of them. It gives up (null) on anything else, and php-parser decides: the
// scanner never reports an error itself.
//
// Every slice is taken as buildArray takes it from php-parser's positions: an item runs from
// its first token to the end of its last one, a value from its first token; what lies
// between items goes to "lead", "suffix" and "closing" as there.

// Arrays nested deeper are left to php-parser, which runs out of stack some hundred levels
// down and reports that as the file's error.
const SCAN_DEPTH = 64;

function isLabelChar(c) {
    return (c >= 97 && c <= 122) || (c >= 65 && c <= 90) || c === 95 || (c >= 48 && c <= 57) || c > 126;
}

// The index of the next token from i on, past white space and comments (the length at the
// end); -1 where the scanner gives up: a comment without end, an attribute ("#[") or a "?>"
// in a line comment, which ends the PHP code there.
function skipSpace(text, i) {
    const n = text.length;
    while (i < n) {
        const c = text.charCodeAt(i);
        if (c === 32 || c === 9 || c === 10 || c === 13) {
            ++i;
        } else if (c === 35 || (c === 47 && text.charCodeAt(i + 1) === 47)) {
            if (c === 35 && text.charCodeAt(i + 1) === 91)
                return -1;
            for (i += c === 35 ? 1 : 2; i < n; ++i) {
                const d = text.charCodeAt(i);
                if (d === 10 || d === 13)
                    break;
                if (d === 63 && text.charCodeAt(i + 1) === 62)
                    return -1;
            }
        } else if (c === 47 && text.charCodeAt(i + 1) === 42) {
            const end = text.indexOf('*/', i + 2);
            if (end < 0)
                return -1;
            i = end + 2;
        } else {
            return i;
        }
    }
    return i;
}

// The end of what buildArray's suffix takes after an item ending at e: blanks, a comma,
// blanks and a comment that ends on the line. Negative (-end - 1) where it takes the comma.
function suffixEnd(text, e) {
    const n = text.length;
    let j = e;
    let c = text.charCodeAt(j);
    while (c === 32 || c === 9)
        c = text.charCodeAt(++j);
    const comma = c === 44;
    if (comma)
        c = text.charCodeAt(++j);
    while (c === 32 || c === 9)
        c = text.charCodeAt(++j);
    if (c === 35 || (c === 47 && text.charCodeAt(j + 1) === 47)) {
        while (j < n && text.charCodeAt(j) !== 10)
            ++j;
    } else if (c === 47 && text.charCodeAt(j + 1) === 42) {
        for (let k = j + 2; k < n; ++k) {
            const d = text.charCodeAt(k);
            if (d === 10)
                break;
            if (d === 42 && text.charCodeAt(k + 1) === 47) {
                j = k + 2;
                break;
            }
        }
    }
    return comma ? -j - 1 : j;
}

// The text of a single-quoted literal's content [a, b) holding a backslash: "\\" and "\'"
// are escapes, any other backslash stays.
function unescapeSingle(text, a, b) {
    let out = '';
    let from = a;
    for (let j = a; j < b; ++j) {
        if (text.charCodeAt(j) !== 92)
            continue;
        const d = text.charCodeAt(j + 1);
        if (d === 92 || d === 39) {
            out += text.slice(from, j);
            from = j + 1;
        }
        ++j;
    }
    return out + text.slice(from, b);
}

// The text of a double-quoted literal's content [a, b), decoded as php-parser does: \" \\
// \n \r \t \f \v \e, \x with one or two hex digits, one to three octal digits and
// \u{hex} give their character; any other backslash stays. Null for a code point beyond
// Unicode, which php-parser fails on.
function unescapeDouble(text, a, b) {
    let out = '';
    let from = a;
    for (let j = a; j < b; ++j) {
        if (text.charCodeAt(j) !== 92)
            continue;
        const d = text.charCodeAt(j + 1);
        let ch = null;
        let end = j + 2;
        switch (d) {
        case 34: ch = '"'; break;
        case 92: ch = '\\'; break;
        case 110: ch = '\n'; break;
        case 114: ch = '\r'; break;
        case 116: ch = '\t'; break;
        case 102: ch = '\f'; break;
        case 118: ch = '\v'; break;
        case 101: ch = '\u001b'; break;
        case 120: case 88: {
            let v = 0;
            while (end < b && end < j + 4 && hexValue(text.charCodeAt(end)) >= 0)
                v = v * 16 + hexValue(text.charCodeAt(end++));
            if (end > j + 2)
                ch = String.fromCharCode(v);
            break;
        }
        case 117: {
            if (text.charCodeAt(j + 2) !== 123)
                break;
            let v = 0;
            let k = j + 3;
            while (k < b && hexValue(text.charCodeAt(k)) >= 0) {
                v = v * 16 + hexValue(text.charCodeAt(k++));
                if (v > 0x10ffff)
                    return null;
            }
            if (k > j + 3 && k < b && text.charCodeAt(k) === 125) {
                ch = String.fromCodePoint(v);
                end = k + 1;
            }
            break;
        }
        default:
            if (d >= 48 && d <= 55) {
                let v = 0;
                end = j + 1;
                while (end < b && end < j + 4 && text.charCodeAt(end) >= 48 && text.charCodeAt(end) <= 55)
                    v = v * 8 + text.charCodeAt(end++) - 48;
                ch = String.fromCharCode(v);
            }
        }
        if (ch === null)
            continue;
        out += text.slice(from, j) + ch;
        from = end;
        j = end - 1;
    }
    return out + text.slice(from, b);
}

const KIND_TEXT = 1;
const KIND_NUMBER = 2;
const KIND_WORD = 3;
const KIND_ARRAY = 4;

/// The document that parseWithPhpParser gives for the file, read without php-parser; null
/// where the file holds anything beyond what the scanner knows. With send it makes none: send(keys, text) gets each text as the walk of the document would (the
/// keys are one list, changed as the scan goes), and the result is true.
export function scanDocument(text, send) {
    const n = text.length;
    // What the last literal or expression read was: its kind, where its last token ends,
    // its text (a string's value, an integer's digits) or its array.
    let literal = '';
    let kind = 0;
    let exprEnd = 0;
    let exprText = '';
    let literalFrom = 0;
    let literalTo = 0;
    let exprFrom = 0;
    let exprTo = 0;
    let exprArray = null;
    let depth = 0;
    // The white space between items ("\n" and an indent) recurs throughout a file: one
    // string for each length serves all its copies.
    const blanks = [];
    // The lines of the keys sent, met in the order of the file.
    const lineOf = send ? lineCounter(text) : null;

    function between(from, to) {
        const length = to - from;
        if (length <= 0)
            return '';
        const known = length < 256 ? blanks[length] : undefined;
        if (known !== undefined && text.startsWith(known, from))
            return known;
        const s = text.slice(from, to);
        if (length < 256)
            blanks[length] = s;
        return s;
    }

    // Where the next backslash and the next "$" are, searched once for many literals: a
    // literal without either is sliced as it is, found by the engine's own search.
    let backslashAt = -1;
    let dollarAt = -1;

    // The end of the string literal at i (a quote), its value in literal; -1 where the
    // scanner gives up: no end, or a "$" in double quotes.
    function readString(i) {
        const quote = text.charCodeAt(i);
        const close = text.indexOf(quote === 39 ? "'" : '"', i + 1);
        if (close < 0)
            return -1;
        if (backslashAt <= i) {
            backslashAt = text.indexOf('\\', i + 1);
            if (backslashAt < 0)
                backslashAt = n;
        }
        if (quote === 34 && dollarAt <= i) {
            dollarAt = text.indexOf('$', i + 1);
            if (dollarAt < 0)
                dollarAt = n;
        }
        if (backslashAt > close && (quote === 39 || dollarAt > close)) {
            literal = text.slice(i + 1, close);
            return close + 1;
        }
        let j = i + 1;
        for (;;) {
            if (j >= n)
                return -1;
            const c = text.charCodeAt(j);
            if (c === quote)
                break;
            if (c === 92) {
                if (quote === 34 && text.charCodeAt(j + 1) === 36)
                    return -1;
                j += 2;
            } else if (c === 36 && quote === 34) {
                return -1;
            } else {
                ++j;
            }
        }
        if (quote === 39)
            literal = unescapeSingle(text, i + 1, j);
        else if ((literal = unescapeDouble(text, i + 1, j)) === null)
            return -1;
        return j + 1;
    }

    // Reads the expression at i (a token); the index of the token after it, or -1.
    function readExpr(i) {
        const c = text.charCodeAt(i);
        if (c === 39 || c === 34) {
            let e = readString(i);
            if (e < 0)
                return -1;
            let value = literal;
            const from = literalFrom;
            const to = literalTo;
            let p = skipSpace(text, e);
            while (p >= 0 && text.charCodeAt(p) === 46) {
                // "." and a string: not ".=", "..." or a number like ".5".
                const d = text.charCodeAt(p + 1);
                if (d === 61 || d === 46 || (d >= 48 && d <= 57))
                    return -1;
                const q = skipSpace(text, p + 1);
                if (q < 0 || (text.charCodeAt(q) !== 39 && text.charCodeAt(q) !== 34))
                    return -1;
                e = readString(q);
                if (e < 0)
                    return -1;
                value += literal;
                p = skipSpace(text, e);
            }
            kind = KIND_TEXT;
            exprText = value;
            exprFrom = from;
            exprTo = to;
            exprEnd = e;
            return p;
        }
        if (c === 91)
            return send ? matchArray(i, i + 1) : readArray(i, i + 1);
        if (c >= 48 && c <= 57) {
            let j = i + 1;
            while (j < n && text.charCodeAt(j) >= 48 && text.charCodeAt(j) <= 57)
                ++j;
            if (j < n && (isLabelChar(text.charCodeAt(j)) || text.charCodeAt(j) === 46))
                return -1;
            kind = KIND_NUMBER;
            exprText = text.slice(i, j);
            exprFrom = i;
            exprTo = j;
            exprEnd = j;
            return skipSpace(text, j);
        }
        if (!isLabelChar(c))
            return -1;
        let j = i + 1;
        while (j < n && isLabelChar(text.charCodeAt(j)))
            ++j;
        if (j - i > 5 || text.charCodeAt(j) === 92)
            return -1;
        const word = text.slice(i, j).toLowerCase();
        if (word === 'array') {
            const p = skipSpace(text, j);
            // buildArray takes the first "(" after "array" for the opening.
            if (p < 0 || text.charCodeAt(p) !== 40 || text.indexOf('(', i) !== p)
                return -1;
            return send ? matchArray(i, p + 1) : readArray(i, p + 1);
        }
        if (word !== 'true' && word !== 'false' && word !== 'null')
            return -1;
        kind = KIND_WORD;
        exprEnd = j;
        return skipSpace(text, j);
    }

    // Whether two entries of an array hold the same key.
    function repeatsKey(entries) {
        const count = entries.length;
        if (count < INDEX_FROM) {
            for (let a = 1; a < count; ++a) {
                for (let b = 0; b < a; ++b) {
                    if (entries[a].key === entries[b].key)
                        return true;
                }
            }
            return false;
        }
        const seen = Object.create(null);
        for (let i = 0; i < count; ++i) {
            if (seen[entries[i].key] !== undefined)
                return true;
            seen[entries[i].key] = 0;
        }
        return false;
    }

    // Reads the array at start, whose items begin at openEnd.
    function readArray(start, openEnd) {
        if (++depth > SCAN_DEPTH)
            return -1;
        const shortForm = text.charCodeAt(start) === 91;
        const closeCode = shortForm ? 93 : 41;
        const obj = { type: 'object', entries: [], open: shortForm ? '[' : text.slice(start, openEnd),
                      close: shortForm ? ']' : ')', closing: '', hadEntries: false, trailingComma: false };
        const entries = obj.entries;
        let cursor = openEnd;
        let comma = false;
        let p = skipSpace(text, openEnd);
        while (p >= 0 && text.charCodeAt(p) !== closeCode) {
            const s = p;
            // An empty item ("[,]", "a, , b") is php-parser's to read.
            if (text.charCodeAt(s) === 44)
                return -1;
            p = readExpr(s);
            if (p < 0)
                return -1;
            let key;
            let head = '';
            let value;
            let e;
            if (text.charCodeAt(p) === 61 && text.charCodeAt(p + 1) === 62) {
                if (kind !== KIND_TEXT && kind !== KIND_NUMBER)
                    return -1;
                key = exprText;
                const vs = skipSpace(text, p + 2);
                p = vs < 0 ? -1 : readExpr(vs);
                if (p < 0)
                    return -1;
                e = exprEnd;
                if (kind === KIND_ARRAY)
                    value = exprArray;
                else if (kind === KIND_TEXT)
                    value = { type: 'string', value: exprText, raw: text.slice(vs, e) };
                else
                    value = { type: 'other', raw: text.slice(vs, e) };
                head = text.slice(s, vs);
            } else {
                // An item without a key is kept as it is.
                e = exprEnd;
                key = '\u0000' + entries.length;
                value = { type: 'other', raw: text.slice(s, e) };
            }
            const lead = between(cursor, s);
            let end = suffixEnd(text, e);
            comma = end < 0;
            if (comma)
                end = -end - 1;
            const suffix = end === e ? '' : (comma && end === e + 1 ? ',' : text.slice(e, end));
            cursor = end;
            entries.push({ lead: lead, suffix: suffix, at: s, key: key, head: head, value: value });
            if (text.charCodeAt(p) === 44)
                p = skipSpace(text, p + 1);
            else if (text.charCodeAt(p) !== closeCode)
                return -1;
        }
        // A key twice is php-parser's to read, which finds where each stands.
        if (p < 0 || repeatsKey(entries))
            return -1;
        obj.closing = between(cursor, p);
        obj.hadEntries = entries.length > 0;
        obj.trailingComma = entries.length > 0 && comma;
        --depth;
        kind = KIND_ARRAY;
        exprArray = obj;
        exprEnd = p + 1;
        return skipSpace(text, p + 1);
    }

    // With send: the keys down to the entry being read (a key is null where it is its range of
    // the text), and while above zero, an item without a key is being read, whose texts the
    // document does not walk.
    let muted = 0;
    const keyPath = [];
    const keyFrom = [];
    const keyTo = [];
    // The keys of the entries of the arrays being read, as keyPath has them, and whether each
    // holds an array (whose key is a string then): the entries of each array on top of those
    // of the arrays around it.
    const entryKeys = [];
    const entryFrom = [];
    const entryTo = [];
    const entryArrays = [];

    function keyIs(key, from, to, s) {
        return key !== null ? key === s : to - from === s.length && text.startsWith(s, from);
    }

    // Whether the key of an entry holding an array (of any entry, with all) is also another
    // entry's key, among the entries from base on: the merge finds only the first of them, and
    // an import must say where each stands.
    function repeatsArrayKey(base, all) {
        const count = entryKeys.length;
        if (count - base < INDEX_FROM) {
            for (let a = base; a < count; ++a) {
                if (!all && !entryArrays[a])
                    continue;
                for (let k = base; k < count; ++k) {
                    if (k !== a && keyIs(entryKeys[k], entryFrom[k], entryTo[k], entryKeys[a]))
                        return true;
                }
            }
            return false;
        }
        // Without a prototype every key is an own property ("__proto__" too).
        const seen = Object.create(null);
        for (let a = base; a < count; ++a) {
            if (all || entryArrays[a])
                seen[entryKeys[a] !== null ? entryKeys[a] : text.slice(entryFrom[a], entryTo[a])] = 0;
        }
        for (let k = base; k < count; ++k) {
            const key = entryKeys[k] !== null ? entryKeys[k] : text.slice(entryFrom[k], entryTo[k]);
            if (seen[key] !== undefined && ++seen[key] > 1)
                return true;
        }
        return false;
    }

    // Reads the array at start as readArray does, without making its document: its texts go to
    // send as they are read; where it holds anything the scanner does not know (an item it
    // cannot read, a key that another entry has too), -1: the document decides.
    function matchArray(start, openEnd) {
        if (++depth > SCAN_DEPTH)
            return -1;
        const closeCode = text.charCodeAt(start) === 91 ? 93 : 41;
        const level = depth - 1;
        const base = entryKeys.length;
        let p = skipSpace(text, openEnd);
        while (p >= 0 && text.charCodeAt(p) !== closeCode) {
            if (text.charCodeAt(p) === 44)
                return -1;
            // A key, or an item without one.
            const keyAt = p;
            ++muted;
            p = readExpr(p);
            --muted;
            if (p < 0)
                return -1;
            if (!(text.charCodeAt(p) === 61 && text.charCodeAt(p + 1) === 62)) {
                if (text.charCodeAt(p) === 44)
                    p = skipSpace(text, p + 1);
                else if (text.charCodeAt(p) !== closeCode)
                    return -1;
                continue;
            }
            if (text.charCodeAt(p) !== 61 || text.charCodeAt(p + 1) !== 62 || (kind !== KIND_TEXT && kind !== KIND_NUMBER))
                return -1;
            const key = exprText;
            const from = exprFrom;
            const to = exprTo;
            keyPath[level] = key;
            keyFrom[level] = from;
            keyTo[level] = to;
            const vs = skipSpace(text, p + 2);
            p = vs < 0 ? -1 : readExpr(vs);
            if (p < 0)
                return -1;
            const isArray = kind === KIND_ARRAY;
            if (kind === KIND_TEXT && muted === 0) {
                keyPath.length = level + 1;
                send(keyPath, exprText, lineOf(keyAt));
            }
            entryKeys.push(key);
            entryFrom.push(from);
            entryTo.push(to);
            entryArrays.push(isArray);
            if (text.charCodeAt(p) === 44)
                p = skipSpace(text, p + 1);
            else if (text.charCodeAt(p) !== closeCode)
                return -1;
        }
        if (p < 0 || repeatsArrayKey(base, true))
            return -1;
        entryKeys.length = base;
        entryFrom.length = base;
        entryTo.length = base;
        entryArrays.length = base;
        --depth;
        kind = KIND_ARRAY;
        exprEnd = p + 1;
        return skipSpace(text, p + 1);
    }

    // Whether the word at i is the keyword word, not the start of a longer name.
    function keywordAt(i, word) {
        const j = i + word.length;
        return text.startsWith(word, i) && !isLabelChar(text.charCodeAt(j)) && text.charCodeAt(j) !== 92;
    }

    // "<?php" and a blank: anything before it would be inline HTML.
    if (n < 6 || !/^<\?php[ \t\n\r]/i.test(text.slice(0, 6)))
        return null;
    let p = skipSpace(text, 5);
    // declare(strict_types=1); and the like, each with a plain integer.
    while (p >= 0 && keywordAt(p, 'declare')) {
        p = skipSpace(text, p + 7);
        if (p < 0 || text.charCodeAt(p) !== 40)
            return null;
        p = skipSpace(text, p + 1);
        const name = p < 0 ? 0 : keywordAt(p, 'strict_types') ? 12 : keywordAt(p, 'ticks') ? 5 : 0;
        if (!name)
            return null;
        p = skipSpace(text, p + name);
        if (p < 0 || text.charCodeAt(p) !== 61 || text.charCodeAt(p + 1) === 61 || text.charCodeAt(p + 1) === 62)
            return null;
        p = skipSpace(text, p + 1);
        if (p < 0 || readExpr(p) < 0 || kind !== KIND_NUMBER)
            return null;
        p = skipSpace(text, exprEnd);
        if (p < 0 || text.charCodeAt(p) !== 41)
            return null;
        p = skipSpace(text, p + 1);
        if (p < 0 || text.charCodeAt(p) !== 59)
            return null;
        p = skipSpace(text, p + 1);
    }
    if (p < 0 || !keywordAt(p, 'return'))
        return null;
    const start = skipSpace(text, p + 6);
    if (start < 0)
        return null;
    // The statement ends with ";" or with the file.
    p = readExpr(start);
    if (p < 0 || kind !== KIND_ARRAY || (p < n && (text.charCodeAt(p) !== 59 || skipSpace(text, p + 1) !== n)))
        return null;
    if (send)
        return true;
    const root = exprArray;
    const doc = { before: text.slice(0, start), root: root, after: text.slice(exprEnd) };
    doc.unit = detectUnit(root);
    splitLeads(root);
    return doc;
}
