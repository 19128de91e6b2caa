// The lines of a YAML block mapping as the readers see them: where a key line's key, colon
// and comment are, which lines are blank, comments or list items, and the errors a read gives.

import { FileSyntaxError } from './util.mjs';

export class YamlSyntaxError extends FileSyntaxError {
}

// What the scanner cannot follow: line (0-based) and what the line holds there.
class Unsupported {
    constructor(line, what) {
        this.line = line;
        this.what = what;
    }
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

// What the other parts of the reader take from this one.
export { isJsSpace, isSequenceLine, isTrivia, keyColon, MAX_NESTING, NO_LINES, notFirstOfKey, Unsupported };
