// A JSON reader that keeps what a writer needs to give the file back unchanged:
// the order of keys (also integer-like ones), the raw text of every key and
// scalar, the indentation, the text after the colon and around the document.

import { FileSyntaxError, lineAt, lineCounter } from './util.mjs';
import { INDEX_FROM, field, heldText } from './tree-merge.mjs';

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
    if (items.length === 0) {
        out.push(open + (node.inner !== undefined && node.inner.indexOf('\n') < 0 ? node.inner : '') + close);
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

// Leading space as the writer keeps it (a byte order mark too).
const LEADING = /[\s\uFEFF]*/y;

// Reads string literals of a text as the document's reader takes them, without failing:
// read(at) tells whether the literal whose opening quote is at `at` is one; then `end` is the
// index past its closing quote and `value` its value where it has escapes (undefined where
// it is plain, its characters between the quotes then).
class LiteralReader {
    constructor(text) {
        this.text = text;
        this.literals = new PlainLiterals(text);
        this.end = -1;
        this.value = undefined;
    }
    read(at) {
        const text = this.text;
        const close = this.literals.close(at);
        this.value = undefined;
        if (close >= 0) {
            this.end = close + 1;
            return true;
        }
        const n = text.length;
        let i = at + 1;
        for (;;) {
            if (i >= n)
                return false;
            const c = text.charCodeAt(i);
            if (c === 34)
                break;
            if (c < 32)
                return false;
            i += c === 92 ? 2 : 1;
        }
        this.end = i + 1;
        try {
            this.value = JSON.parse(text.slice(at, this.end));
        } catch (e) {
            return false;
        }
        return true;
    }
}

// The separator between a key and its value at pos (space, a colon, space), as the reader
// takes the first one for the writer's; null where there is none or it breaks the line.
function separatorAt(text, pos) {
    SPACES.lastIndex = pos;
    SPACES.test(text);
    if (text.charCodeAt(SPACES.lastIndex) !== 58)
        return null;
    SPACES.lastIndex += 1;
    SPACES.test(text);
    const sep = text.slice(pos, SPACES.lastIndex);
    return sep.indexOf('\n') >= 0 ? null : sep;
}

// Where the root object of a file the writer could have written starts and ends, and the
// writer's spacing as the document's reader tells it (see detectStyle); null where the text
// has anything but JSON space around an object.
function rootBounds(text) {
    SPACES.lastIndex = 0;
    SPACES.test(text);
    const start = SPACES.lastIndex;
    LEADING.lastIndex = 0;
    LEADING.test(text);
    if (LEADING.lastIndex !== start || text.charCodeAt(start) !== 123)
        return null;
    // The document ends with the root object; only space follows it.
    let end = text.length;
    for (let c = text.charCodeAt(end - 1); c === 32 || c === 9 || c === 10 || c === 13; c = text.charCodeAt(end - 1))
        --end;
    if (text.charCodeAt(end - 1) !== 125)
        return null;
    SPACES.lastIndex = start + 1;
    SPACES.test(text);
    const emptyRoot = text.charCodeAt(SPACES.lastIndex) === 125;
    const spacing = new Spacing(
        layoutOf(text, start, end, !emptyRoot, { compact: false, compactComma: ',', indent: '  ', eol: '\n' }));
    return { start: start, end: end, spacing: spacing };
}

/// The JSON text of a file with the saved texts put in, made without its document, where
/// that is what merging the texts into the document and writing it gives: the file holds
/// the saved texts and nothing a save would drop or move (each text a string at the keys of
/// its segments one by one, in the order saved, no lists), laid out as the writer lays out
/// the file's style. Only the texts that changed are written anew then; the text itself
/// comes back when none did. null where this does not hold, also for a file the document
/// refuses: the document decides then. The texts come as flat lists: texts[i] has the next
/// counts.charCodeAt(i) entries of segments.
export function rewriteTexts(text, segments, counts, texts) {
    const bounds = rootBounds(text);
    if (!bounds)
        return null;
    const start = bounds.start;
    const end = bounds.end;
    const spacing = bounds.spacing;
    // Set by the root's first entry, as the reader takes it.
    let sep = null;
    let quoteStyle = null;

    // The literal read last: the index past its closing quote, and its value when it has
    // escapes (undefined when it is plain).
    const reader = new LiteralReader(text);
    let literalEnd = -1;
    let literalValue;
    function literal(at) {
        const read = reader.read(at);
        literalEnd = reader.end;
        literalValue = reader.value;
        return read;
    }

    // The key literals down to the value being read, and the values of those with escapes.
    const keyStarts = [];
    const keyEnds = [];
    const keyValues = [];
    function keyText(level) {
        const value = keyValues[level];
        return value !== undefined ? value : text.slice(keyStarts[level] + 1, keyEnds[level] - 1);
    }
    function sameKey(level, segment) {
        const value = keyValues[level];
        if (value !== undefined)
            return value === segment;
        const from = keyStarts[level] + 1;
        return keyEnds[level] - 1 - from === segment.length && text.startsWith(segment, from);
    }

    let pos = start;
    const out = [];
    let copied = 0;
    // Whether the text at pos is the space the writer puts there, followed by the character.
    function gap(space, code) {
        if (!text.startsWith(space, pos) || text.charCodeAt(pos + space.length) !== code)
            return false;
        pos += space.length;
        return true;
    }
    // The next text, and where its segments start.
    let next = 0;
    let first = 0;
    function leaf(depth) {
        if (next >= texts.length || counts.charCodeAt(next) !== depth + 1)
            return false;
        for (let i = 0; i <= depth; ++i) {
            if (!sameKey(i, segments[first + i]))
                return false;
        }
        const start = pos;
        if (!literal(start))
            return false;
        const t = texts[next];
        const same = literalValue === undefined
            ? (literalEnd - start - 2 === t.length && text.startsWith(t, start + 1)) ||
                heldText(text.slice(start + 1, literalEnd - 1), t)
            : heldText(literalValue, t);
        if (!same) {
            if (!quoteStyle)
                quoteStyle = escapesOf(text, { asciiOnly: false, escapeSlash: false });
            out.push(text.slice(copied, start), quote(t, quoteStyle));
            copied = literalEnd;
        }
        pos = literalEnd;
        first += depth + 1;
        ++next;
        return true;
    }
    // The object at pos, at depth.
    function object(depth) {
        if (depth >= MAX_NESTING)
            return false;
        ++pos;
        spacing.at(depth);
        if (!gap(spacing.opens[depth], 34)) {
            // An empty object is written as it is, unless the space inside breaks the line.
            // (A match of an expression would make garbage for every object.)
            let c = text.charCodeAt(pos);
            while (c === 32 || c === 9 || c === 13)
                c = text.charCodeAt(++pos);
            if (c !== 125)
                return false;
            ++pos;
            return true;
        }
        const between = spacing.betweens[depth];
        // The keys of objects: a second one would make the document refuse the file. The
        // keys of texts cannot repeat unnoticed, since every item names another ID.
        let firstObjectKey = null;
        let objectKeys = null;
        for (;;) {
            keyStarts[depth] = pos;
            if (!literal(pos))
                return false;
            keyEnds[depth] = literalEnd;
            keyValues[depth] = literalValue;
            pos = literalEnd;
            if (sep === null) {
                sep = separatorAt(text, pos);
                if (sep === null)
                    return false;
            }
            if (!text.startsWith(sep, pos))
                return false;
            pos += sep.length;
            const c = text.charCodeAt(pos);
            if (c === 34) {
                if (!leaf(depth))
                    return false;
            } else if (c === 123) {
                // Mostly the next text lies in the object, and its segment is the key.
                const key = next < texts.length && counts.charCodeAt(next) > depth &&
                    sameKey(depth, segments[first + depth]) ? segments[first + depth] : keyText(depth);
                if (firstObjectKey === null) {
                    firstObjectKey = key;
                } else {
                    if (!objectKeys) {
                        objectKeys = new KeyPlaces();
                        objectKeys.add(firstObjectKey, 0);
                    }
                    if (objectKeys.get(key) !== undefined)
                        return false;
                    objectKeys.add(key, 0);
                }
                if (!object(depth + 1))
                    return false;
            } else {
                // Lists hold no texts, but what the writer makes of them is the document's.
                if (c === 91)
                    return false;
                SCALAR.lastIndex = pos;
                if (!SCALAR.test(text))
                    return false;
                pos = SCALAR.lastIndex;
            }
            if (gap(between, 34))
                continue;
            if (!gap(spacing.closes[depth], 125))
                return false;
            ++pos;
            return true;
        }
    }

    if (!object(0) || pos !== end || next !== texts.length)
        return null;
    if (out.length === 0)
        return text;
    out.push(text.slice(copied));
    return out.join('');
}

/// The JSON text of a file that holds just the saved texts, each a string at the keys of its
/// segments one by one, laid out as the writer lays out the file's style, but in another order
/// than the one saved (a file from another tool, or saved in another order before): what
/// merging the texts into the document and writing it gives, made without the document. Each
/// object's entries go in the order of the first text saved below them, each keeping its key
/// and, where the text stayed, its value as the file spells them. null where this does not
/// hold: the document decides then. The lists as rewriteTexts takes them.
export function reorderTexts(text, segments, counts, texts) {
    const bounds = rootBounds(text);
    if (!bounds)
        return null;
    const spacing = bounds.spacing;
    const reader = new LiteralReader(text);
    let sep = null;
    // The file's entries, numbered from 1 in file order (0 is the root): where the key literal
    // and the value literal of a text start and end, and the value where it has escapes. An
    // object's entries are found by their keys (null for a text).
    const keyFrom = [0];
    const keyTo = [0];
    const valueFrom = [0];
    const valueTo = [0];
    const values = [undefined];
    const keys = [new KeyPlaces()];
    let leaves = 0;
    let pos = bounds.start;
    function gap(space, code) {
        if (!text.startsWith(space, pos) || text.charCodeAt(pos + space.length) !== code)
            return false;
        pos += space.length;
        return true;
    }
    // The object at pos, the entry `node`, at depth. Only strings and objects that hold them,
    // each key once, every entry after the same blanks: a moved entry then keeps its own.
    function object(node, depth) {
        if (depth >= MAX_NESTING)
            return false;
        ++pos;
        spacing.at(depth);
        const between = spacing.betweens[depth];
        if (between.slice(1) !== spacing.opens[depth] || !gap(spacing.opens[depth], 34))
            return false;
        const places = keys[node];
        for (;;) {
            const from = pos;
            if (!reader.read(pos))
                return false;
            pos = reader.end;
            const key = reader.value !== undefined ? reader.value : text.slice(from + 1, pos - 1);
            if (sep === null)
                sep = separatorAt(text, pos);
            if (sep === null || !text.startsWith(sep, pos) || places.get(key) !== undefined)
                return false;
            pos += sep.length;
            const entry = keyFrom.length;
            places.add(key, entry);
            keyFrom.push(from);
            keyTo.push(pos - sep.length);
            const c = text.charCodeAt(pos);
            if (c === 34) {
                if (!reader.read(pos))
                    return false;
                valueFrom.push(pos);
                valueTo.push(reader.end);
                values.push(reader.value);
                keys.push(null);
                pos = reader.end;
                ++leaves;
            } else if (c === 123) {
                valueFrom.push(-1);
                valueTo.push(-1);
                values.push(undefined);
                keys.push(new KeyPlaces());
                if (!object(entry, depth + 1))
                    return false;
            } else {
                return false;
            }
            if (gap(between, 34))
                continue;
            if (!gap(spacing.closes[depth], 125))
                return false;
            ++pos;
            return true;
        }
    }
    if (!object(0, 0) || pos !== bounds.end || texts.length !== leaves)
        return null;

    // Each object's entries as a list in the order of the first text saved below them, and
    // the saved text of each text entry.
    const count = keyFrom.length;
    const firstChild = new Array(count).fill(0);
    const lastChild = new Array(count).fill(0);
    const nextSibling = new Array(count).fill(0);
    const savedAs = new Array(count).fill(-1);
    let first = 0;
    for (let i = 0; i < texts.length; ++i) {
        const depth = counts.charCodeAt(i);
        let node = 0;
        for (let j = 0; j < depth; ++j) {
            const places = keys[node];
            const child = places ? places.get(segments[first + j]) : undefined;
            if (child === undefined)
                return null;
            if (child !== firstChild[node] && nextSibling[child] === 0 && lastChild[node] !== child) {
                if (firstChild[node] === 0)
                    firstChild[node] = child;
                else
                    nextSibling[lastChild[node]] = child;
                lastChild[node] = child;
            }
            node = child;
        }
        // A text saved twice, or where the file holds a group of texts.
        if (depth === 0 || keys[node] !== null || savedAs[node] >= 0)
            return null;
        savedAs[node] = i;
        first += depth;
    }

    let quoteStyle = null;
    const out = [text.slice(0, bounds.start)];
    function write(node, depth) {
        out.push('{');
        for (let entry = firstChild[node]; entry !== 0; entry = nextSibling[entry]) {
            out.push(entry === firstChild[node] ? spacing.opens[depth] : spacing.betweens[depth],
                     text.slice(keyFrom[entry], keyTo[entry]), sep);
            if (keys[entry] !== null) {
                write(entry, depth + 1);
                continue;
            }
            const t = texts[savedAs[entry]];
            const from = valueFrom[entry];
            const to = valueTo[entry];
            const same = values[entry] === undefined
                ? (to - from - 2 === t.length && text.startsWith(t, from + 1)) || heldText(text.slice(from + 1, to - 1), t)
                : heldText(values[entry], t);
            if (same) {
                out.push(text.slice(from, to));
            } else {
                if (!quoteStyle)
                    quoteStyle = escapesOf(text, { asciiOnly: false, escapeSlash: false });
                out.push(quote(t, quoteStyle));
            }
        }
        out.push(spacing.closes[depth], '}');
    }
    write(0, 0);
    out.push(text.slice(bounds.end));
    return out.join('');
}
