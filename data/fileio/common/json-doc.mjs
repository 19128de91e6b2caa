// A JSON reader that keeps what a writer needs to give the file back unchanged:
// the order of keys (also integer-like ones), the raw text of every key and
// scalar, the indentation, the text after the colon and around the document.

import { FileSyntaxError, lineAt, lineCounter } from './util.mjs';
import { INDEX_FROM, field } from './tree-merge.mjs';

export { field };

export class JsonSyntaxError extends FileSyntaxError {
}

// Deeper nesting than this is refused: no translation file needs it, and the recursive
// reader and writer would run out of stack on it.
export const MAX_NESTING = 200;

// Read character by character, a text costs the engine a call per character. Runs of
// whitespace are skipped by an expression (sticky: it matches where lastIndex says); the
// end of a string literal is found by indexOf, which makes no garbage, unlike a match.
const SPACES = /[ \t\n\r]*/y;
// A number, true, false or null.
const SCALAR = /-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?|true|false|null/y;
// A backslash or a control character other than a line feed or a tab.
const OTHER_SPECIAL = /[\\\u0000-\u0008\u000b-\u001f]/g;

// Where the string literals of a text end when they are plain (no escapes, no control
// characters): the literal is its value in quotes then. A literal is plain when it ends before
// the next line feed, tab, and backslash or other control character; each is looked for
// again only once the reading has passed it.
class PlainLiterals {
    constructor(text) {
        this.text = text;
        this.lineFeed = -1;
        this.tab = -1;
        this.other = -1;
    }
    /// The closing quote of the literal whose opening quote is at start, or -1 when the
    /// literal is not plain or has no end.
    close(start) {
        const text = this.text;
        const n = text.length;
        const close = text.indexOf('"', start + 1);
        if (close < 0)
            return -1;
        if (this.lineFeed <= start)
            this.lineFeed = orEnd(text.indexOf('\n', start), n);
        if (this.tab <= start)
            this.tab = orEnd(text.indexOf('\t', start), n);
        if (this.other <= start) {
            OTHER_SPECIAL.lastIndex = start;
            this.other = OTHER_SPECIAL.test(text) ? OTHER_SPECIAL.lastIndex - 1 : n;
        }
        return close < this.lineFeed && close < this.tab && close < this.other ? close : -1;
    }
}

function orEnd(i, n) {
    return i < 0 ? n : i;
}

// The place of each key of an object. The engine makes a new layout for every distinct set
// of names an object gets: a small object's keys are searched one by one instead, a large
// one's through an index without prototype (every key an own property, "__proto__" too).
class KeyPlaces {
    constructor() {
        this.keys = [];
        this.places = [];
        this.index = null;
    }
    get(key) {
        if (this.index)
            return this.index[key];
        const i = this.keys.indexOf(key);
        return i < 0 ? undefined : this.places[i];
    }
    add(key, place) {
        if (this.index) {
            this.index[key] = place;
            return;
        }
        this.keys.push(key);
        this.places.push(place);
        if (this.keys.length >= INDEX_FROM) {
            this.index = Object.create(null);
            for (let i = 0; i < this.keys.length; ++i)
                this.index[this.keys[i]] = this.places[i];
        }
    }
}

/// The document of a JSON text, for writing it back: { root, style }. Given `texts`, the
/// reader only checks the text and collects what an import needs, far quicker and in far
/// less memory: the key paths and texts of the string values of objects outside arrays,
/// in document order (texts.paths, texts.values and, where given, texts.lines the line of
/// each key; or to texts.onText(path, value, line) as they are read, when it is given), and
/// the top-level keys whose values are objects
/// (texts.nested); it returns { root: { type, line }, texts } then. Both throw the same
/// JsonSyntaxError for a text that is no JSON.
export function parseJson(text, texts) {
    let pos = 0;
    let depth = 0;
    const n = text.length;
    // While collecting: the keys down to the value being read, and how many arrays it is in.
    const keys = [];
    let inArray = 0;

    function fail(message, at) {
        const where = at === undefined ? pos : at;
        throw new JsonSyntaxError(message, lineAt(text, where));
    }
    const lineOf = lineCounter(text);
    function ws() {
        const c = text.charCodeAt(pos);
        if (c !== 32 && c !== 9 && c !== 10 && c !== 13)
            return;
        // Mostly a single space, after a colon: no match needed.
        if (c === 32) {
            const d = text.charCodeAt(pos + 1);
            if (d !== 32 && d !== 9 && d !== 10 && d !== 13) {
                ++pos;
                return;
            }
        }
        SPACES.lastIndex = pos;
        SPACES.test(text);
        pos = SPACES.lastIndex;
    }
    function describe(at) {
        return at >= n ? 'unexpected end of file' : "unexpected character '" + text.charAt(at) + "'";
    }
    // Whether the last string literal read had escapes: without, it is its value in quotes.
    let escapedLiteral = false;
    const literals = new PlainLiterals(text);
    // The value of the string literal at pos; its raw text is text.slice(start, pos) after.
    function string() {
        const start = pos;
        escapedLiteral = false;
        const close = literals.close(start);
        if (close >= 0) {
            pos = close + 1;
            return text.slice(start + 1, close);
        }
        // Escapes, or a fault to name: character by character.
        let escaped = false;
        ++pos;
        while (pos < n) {
            const c = text.charCodeAt(pos);
            if (c === 34)
                break;
            if (c === 92) {
                escaped = true;
                ++pos;
            } else if (c < 32) {
                fail(c === 10 ? 'line break inside a string' : 'control character inside a string');
            }
            ++pos;
        }
        if (pos >= n)
            fail('unterminated string', start);
        ++pos;
        // Without escapes the literal is its value.
        if (!escaped)
            return text.slice(start + 1, pos - 1);
        escapedLiteral = true;
        try {
            return JSON.parse(text.slice(start, pos));
        } catch (e) {
            fail('invalid escape sequence in string', start);
        }
    }
    // Characters are compared by their codes: a character taken out of the text would be
    // a new string each time. 123 '{', 125 '}', 91 '[', 93 ']', 34 '"', 58 ':', 44 ','.
    function value() {
        ws();
        const start = pos;
        const c = text.charCodeAt(pos);
        if ((c === 123 || c === 91) && depth >= MAX_NESTING)
            fail('values nested deeper than ' + MAX_NESTING + ' levels');
        if (c === 123) {
            ++pos;
            const node = { type: 'object', entries: [], start: start };
            if (texts && inArray === 0 && keys.length === 1)
                texts.nested.push(keys[0]);
            // Where each key was first seen: a second one would be lost on saving. A
            // document's entries tell it themselves (field() keeps an index of a large one).
            const seen = texts ? new KeyPlaces() : null;
            ws();
            if (text.charCodeAt(pos) === 125) {
                if (!texts)
                    node.inner = text.slice(start + 1, pos);
                ++pos;
                return node;
            }
            // Where the blanks before the next key begin: behind the brace or the comma.
            let gapFrom = start + 1;
            for (;;) {
                ws();
                if (text.charCodeAt(pos) !== 34)
                    fail(text.charAt(pos) === '}' ? 'trailing comma before \'}\'' : describe(pos) + ', expected a key in double quotes');
                const keyStart = pos;
                const key = string();
                const keyEnd = pos;
                const keyEscaped = escapedLiteral;
                let seenAt;
                if (seen) {
                    seenAt = seen.get(key);
                    if (seenAt === undefined)
                        seen.add(key, keyStart);
                } else {
                    const first = field(node, key);
                    if (first)
                        seenAt = first.at;
                }
                if (seenAt !== undefined)
                    fail('duplicate key ' + text.slice(keyStart, keyEnd) + ' (first on line ' + lineAt(text, seenAt) + ')', keyStart);
                const colonStart = pos;
                ws();
                if (text.charCodeAt(pos) !== 58)
                    fail(describe(pos) + ", expected ':'");
                ++pos;
                ws();
                ++depth;
                if (texts) {
                    keys.push(key);
                    const v = value();
                    if (typeof v === 'string' && inArray === 0) {
                        if (texts.onText) {
                            texts.onText(keys.slice(), v, lineOf(keyStart));
                        } else {
                            texts.paths.push(keys.slice());
                            texts.values.push(v);
                            if (texts.lines)
                                texts.lines.push(lineOf(keyStart));
                        }
                    }
                    keys.pop();
                } else {
                    // The usual separator is not cut out of the text again for every key.
                    const sep = pos - colonStart === 2 && text.charCodeAt(colonStart) === 58 &&
                        text.charCodeAt(colonStart + 1) === 32 ? ': ' : text.slice(colonStart, pos);
                    const v = value();
                    // A literal without escapes is not kept: the writer quotes its value. The
                    // blanks around the entry are kept as places in the text (gap: before the
                    // key, end: behind the value, delim: the comma or brace after it).
                    node.entries.push({ key: key, rawKey: keyEscaped ? text.slice(keyStart, keyEnd) : undefined,
                                        sep: sep, value: v, at: keyStart, gap: gapFrom, end: pos, delim: -1 });
                }
                --depth;
                const valueEnd = pos;
                ws();
                const d = text.charCodeAt(pos);
                if (!texts)
                    node.entries[node.entries.length - 1].delim = pos;
                if (d === 44) {
                    ++pos;
                    gapFrom = pos;
                    continue;
                }
                if (d === 125) {
                    if (!texts) {
                        node.closeFrom = valueEnd;
                        node.closeTo = pos;
                    }
                    ++pos;
                    return node;
                }
                fail(describe(pos) + ", expected ',' or '}'");
            }
        }
        if (c === 91) {
            ++pos;
            const node = { type: 'array', items: [], start: start };
            ws();
            if (text.charCodeAt(pos) === 93) {
                if (!texts)
                    node.inner = text.slice(start + 1, pos);
                ++pos;
                return node;
            }
            ++inArray;
            for (;;) {
                ++depth;
                const item = value();
                if (!texts)
                    node.items.push(item);
                --depth;
                node.raw = null;
                ws();
                const d = text.charCodeAt(pos);
                if (d === 44) {
                    ++pos;
                    ws();
                    if (text.charCodeAt(pos) === 93)
                        fail("trailing comma before ']'");
                    continue;
                }
                if (d === 93) {
                    ++pos;
                    --inArray;
                    // Lists are no translations: they are written back as they were.
                    if (!texts)
                        node.raw = text.slice(start, pos);
                    return node;
                }
                fail(describe(pos) + ", expected ',' or ']'");
            }
        }
        if (c === 34) {
            const v = string();
            // Collected by the object that holds it.
            if (texts)
                return v;
            return { type: 'string', value: v, raw: escapedLiteral ? text.slice(start, pos) : undefined, start: start };
        }
        SCALAR.lastIndex = pos;
        if (!SCALAR.test(text))
            fail(describe(pos));
        pos = SCALAR.lastIndex;
        return { type: 'scalar', raw: text.slice(start, pos), start: start };
    }

    const root = value();
    if (texts) {
        ws();
        if (pos < n)
            fail(describe(pos) + ' after the end of the document');
        const type = typeof root === 'string' ? 'string' : root.type;
        return { root: { type: type, line: lineAt(text, typeof root === 'string' ? 0 : root.start || 0) }, texts: texts };
    }
    root.line = lineAt(text, root.start || 0);
    const before = text.slice(0, text.length - text.replace(/^[\s\uFEFF]+/, '').length);
    ws();
    if (pos < n)
        fail(describe(pos) + ' after the end of the document');
    return { root: root, style: detectStyle(text, root, before) };
}

function detectStyle(text, root, before) {
    const trimmed = text.replace(/\s+$/, '');
    const style = {
        before: before,
        after: text.slice(trimmed.length),
        indent: '  ',
        sep: ': ',
        compact: false,
        compactComma: ',',
        asciiOnly: false,
        escapeSlash: false,
        eol: '\n',
        // The text read: entries keep the blanks around them as places in it.
        text: text
    };
    layoutOf(text, before.length, trimmed.length, root.type === 'object' && root.entries.length > 0, style);
    const first = firstEntry(root);
    if (first && first.sep.indexOf('\n') < 0)
        style.sep = first.sep;
    return escapesOf(text, style);
}

// The first indentation of a line that holds something.
const INDENT = /\n([ \t]+)\S/g;

// How the document between from and to (its first and past its last visible character) is
// laid out, into style: on one line (compact) with the comma, and space, between a non-empty
// object's entries, or over lines with the first indentation found.
function layoutOf(text, from, to, nonEmptyObject, style) {
    const lineFeed = text.indexOf('\n', from);
    if ((lineFeed < 0 || lineFeed >= to) && nonEmptyObject) {
        style.compact = true;
        const comma = text.indexOf(', ', from);
        style.compactComma = comma >= 0 && comma < to ? ', ' : ',';
    } else {
        INDENT.lastIndex = from;
        const m = INDENT.exec(text);
        if (m && m.index < to)
            style.indent = m[1];
    }
    return style;
}

// The space the writer puts after an opening brace or bracket, between two items and before
// the closing one, at each depth, made once per depth.
class Spacing {
    constructor(style) {
        this.style = style;
        this.opens = [];
        this.betweens = [];
        this.closes = [style.compact ? '' : style.eol];
    }
    /// Makes the spaces of the depth; then opens[depth] and the others hold them.
    at(depth) {
        const style = this.style;
        while (this.opens.length <= depth) {
            const inner = style.compact ? '' : this.closes[this.opens.length] + style.indent;
            this.opens.push(inner);
            this.betweens.push(style.compact ? style.compactComma : ',' + inner);
            this.closes.push(inner);
        }
    }
}

// The escapes the file uses that new texts get too: ASCII escapes, escaped slashes.
function escapesOf(text, style) {
    if (/\\u00[89a-fA-F][0-9a-fA-F]|\\u0[1-9a-fA-F][0-9a-fA-F]{2}|\\u[1-9a-fA-F][0-9a-fA-F]{3}/.test(text) &&
        !/[^\u0000-\u007f\uFEFF]/.test(text))
        style.asciiOnly = true;
    if (text.indexOf('\\/') >= 0)
        style.escapeSlash = true;
    return style;
}

function firstEntry(node) {
    if (node.type !== 'object')
        return null;
    for (let i = 0; i < node.entries.length; ++i)
        return node.entries[i];
    return null;
}

export function defaultStyle(indent) {
    return { before: '', after: '\n', indent: indent || '  ', sep: ': ', compact: false, compactComma: ',',
             asciiOnly: false, escapeSlash: false, eol: '\n' };
}

/// A JSON string literal in the file's style.
export function quote(text, style) {
    let s = JSON.stringify(String(text));
    // The engine leaves these two line separators raw; JavaScript readers choke on them.
    s = s.replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');
    if (/[\uD800-\uDFFF]/.test(s))
        s = escapeLoneSurrogates(s);
    if (style.asciiOnly) {
        s = s.replace(/[^\u0000-\u007f]/g, ch => {
            const hex = ch.charCodeAt(0).toString(16);
            return '\\u' + '0000'.slice(hex.length) + hex;
        });
    }
    if (style.escapeSlash)
        s = s.replace(/\//g, '\\/');
    return s;
}

// A surrogate without its partner is no character: written raw it would become "?" in the
// file's encoding, so it keeps the escape it came in.
function escapeLoneSurrogates(s) {
    let out = '';
    let from = 0;
    for (let i = 0; i < s.length; ++i) {
        const c = s.charCodeAt(i);
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        if (c <= 0xDBFF && i + 1 < s.length) {
            const d = s.charCodeAt(i + 1);
            if (d >= 0xDC00 && d <= 0xDFFF) {
                ++i;
                continue;
            }
        }
        out += s.slice(from, i) + '\\u' + c.toString(16);
        from = i + 1;
    }
    return out + s.slice(from);
}

export function stringNode(text, style) {
    return { type: 'string', value: String(text), raw: quote(text, style) };
}

export function objectNode() {
    return { type: 'object', entries: [] };
}

export function entry(key, value, style) {
    return { key: key, rawKey: quote(key, style), sep: style.sep, value: value };
}

export function serialize(root, style) {
    // The pieces go into one list joined at the end: no text of a group is built twice.
    const out = [style.before];
    write(root, 0, style, out, new Spacing(style));
    out.push(style.after);
    return out.join('');
}

function write(node, depth, style, out, spacing) {
    if (node.type === 'string' && node.raw === undefined) {
        out.push('"', node.value, '"');
        return;
    }
    if (node.type === 'string' || node.type === 'scalar' || (node.type === 'array' && node.raw)) {
        out.push(node.raw);
        return;
    }
    const object = node.type === 'object';
    const open = object ? '{' : '[';
    const close = object ? '}' : ']';
    const items = object ? node.entries : node.items;
    // An empty object or list of the file keeps the blanks inside it; a new one has none.
    if (items.length === 0) {
        out.push(open + (node.inner !== undefined ? node.inner : '') + close);
        return;
    }
    spacing.at(depth);
    const between = spacing.betweens[depth];
    if (!object) {
        out.push(open + spacing.opens[depth]);
        for (let i = 0; i < items.length; ++i) {
            if (i > 0)
                out.push(between);
            write(items[i], depth + 1, style, out, spacing);
        }
        out.push(spacing.closes[depth] + close);
        return;
    }
    // An entry read from the file keeps the blanks before its key and after its value, and
    // an object read keeps those before its closing brace; new ones get the file's layout.
    const text = style.text;
    out.push(open);
    for (let i = 0; i < items.length; ++i) {
        const item = items[i];
        const read = text !== undefined && item.gap !== undefined;
        if (i > 0) {
            const previous = items[i - 1];
            if (text !== undefined && previous.delim !== undefined && previous.delim >= 0 &&
                text.charCodeAt(previous.delim) === 44 && previous.delim > previous.end)
                out.push(text.slice(previous.end, previous.delim));
            out.push(',');
        }
        if (read)
            out.push(text.slice(item.gap, item.at));
        else
            out.push(i === 0 ? spacing.opens[depth] : between.slice(1));
        const sep = read && item.sep !== undefined ? item.sep : style.sep;
        if (item.rawKey === undefined)
            out.push('"', item.key, '"', sep);
        else
            out.push(item.rawKey, sep);
        write(item.value, depth + 1, style, out, spacing);
    }
    if (text !== undefined && node.closeFrom !== undefined)
        out.push(text.slice(node.closeFrom, node.closeTo) + close);
    else
        out.push(spacing.closes[depth] + close);
}
