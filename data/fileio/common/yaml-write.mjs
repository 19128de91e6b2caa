// Writing YAML translation files from the document yaml-read.mjs gives: every key line and
// value the scanner kept is written back as it was; new and changed entries are written in
// the file's style.

import { load, dump } from '../vendor/js-yaml.mjs';
import { pushLines, repeat } from './util.mjs';
import { SPECIAL_VALUES, aliasComment, indentOf, isNumberLike, isPlainObject, keyLineComment } from './yaml-read.mjs';

export function emptyDocument(indent) {
    return { root: { type: 'object', entries: [] }, header: [], trailer: [], finalNewline: true, exact: false,
             style: { indent: indent || '  ', quote: '"', literal: false } };
}


// Characters a YAML file cannot hold as they are, or that a reader would not give back: control
// characters (line breaks and tabs too), DEL and the C1 controls, the line and paragraph
// separators, U+FEFF and the noncharacters U+FFFE and U+FFFF. A text with any is written in
// double quotes, where they are escaped.
const NOT_RAW = /[\u0000-\u001f\u007f-\u009f\u2028\u2029\ufeff\ufffe\uffff]/;

function isPlainSafe(text) {
    // Words a reader takes for null, a boolean or a merge, and anything that might read back
    // as a number or a date ("+0x1F", "2001-12-14 21:59:43"), are quoted, or the text would
    // come back as another value. (A leading '-' is refused below.)
    if (text === '' || SPECIAL_VALUES[text] === true || isNumberLike(text, 0, text.length))
        return false;
    if (/^[\s\-?:,\[\]{}#&*!|>'"%@`]/.test(text) || /\s$/.test(text))
        return false;
    if (/: |:$| #/.test(text) || NOT_RAW.test(text))
        return false;
    return true;
}

const hex = (code, digits) => ('0000' + code.toString(16).toUpperCase()).slice(-digits);

function doubleQuoted(text) {
    return JSON.stringify(text).replace(/[\u007f-\u009f\u2028\u2029\ufeff\ufffe\uffff]/g, c => {
        const code = c.charCodeAt(0);
        if (code === 0x85)
            return '\\N';
        if (code === 0x2028)
            return '\\L';
        if (code === 0x2029)
            return '\\P';
        return code <= 0xff ? '\\x' + hex(code, 2) : '\\u' + hex(code, 4);
    });
}

/// The key as it is written.
export function formatKey(key) {
    if (isPlainSafe(key) && !/[:#]/.test(key))
        return key;
    return doubleQuoted(key);
}

/// A text as the value of a key whose line is indented by `indent`: the rest of
/// the key line and the lines after it.
export function formatText(text, indent, style) {
    if (isPlainSafe(text))
        return { tail: ' ' + text, more: [] };
    if (text.indexOf('\n') >= 0 && style.literal && literalSafe(text)) {
        const body = text.replace(/\n+$/, '');
        const trailing = text.length - body.length;
        const chomp = trailing === 0 ? '-' : trailing === 1 ? '' : '+';
        const lines = body.split('\n').map(l => (l === '' ? '' : indent + style.indent + l));
        for (let k = 1; k < trailing; ++k)
            lines.push('');
        return { tail: ' |' + chomp, more: lines };
    }
    if (style.quote === "'" && !NOT_RAW.test(text))
        return { tail: " '" + text.replace(/'/g, "''") + "'", more: [] };
    return { tail: ' ' + doubleQuoted(text), more: [] };
}

function literalSafe(text) {
    return !/^[ \t]/.test(text) && !NOT_RAW.test(text.replace(/\n/g, '')) &&
        !/[ ]\n|[ ]$/.test(text) && text.replace(/\n+$/, '') !== '';
}

function formatOther(value, indent, style) {
    if (value === null || value === undefined)
        return { tail: '', more: [] };
    if (Array.isArray(value) || isPlainObject(value) || value instanceof Uint8Array) {
        const text = dump(value, { indent: style.indent.length, lineWidth: -1 }).replace(/\n$/, '');
        return { tail: '', more: text.split('\n').map(l => indent + style.indent + l) };
    }
    if (value instanceof Date)
        return { tail: ' ' + value.toISOString(), more: [] };
    return { tail: ' ' + String(value), more: [] };
}

/// The comment after a one-line value, kept when the value is replaced.
export function trailingComment(node) {
    if (!node || typeof node.tail !== 'string' || (node.more && node.more.length > 0))
        return '';
    if (node.alias !== undefined)
        return aliasComment(node.tail);
    const m = /^([ \t]+)("(?:[^"\\]|\\.)*"|'(?:[^']|'')*'|[^"'#\s].*?)([ \t]+#.*)$/.exec(node.tail);
    if (!m)
        return '';
    try {
        if (load(m[2]) !== node.value)
            return '';
    } catch (e) {
        return '';
    }
    return m[3];
}

export function serializeYaml(doc) {
    const out = doc.header.slice();
    const style = doc.style;
    // Each entry's own comments come above its key, below the heading it stands under (comments
    // blank lines set off on both sides); what it stands above (comments right below it that a
    // blank line sets off from the key below) after its value; a mapping's first such lines
    // below its key, whichever key comes first.
    (function emit(obj, indent) {
        pushLines(out, obj.top);
        for (let i = 0; i < obj.entries.length; ++i) {
            const e = obj.entries[i];
            const head = e.head || (indent + formatKey(e.key) + ':');
            const own = e.head ? repeat(' ', indentOf(e.head)) : indent;
            pushLines(out, e.heading);
            pushLines(out, e.leadIndent === undefined ? e.lead : shifted(e.lead || [], own.length - e.leadIndent));
            const v = e.value;
            if (v.type !== 'object') {
                pushValueLines(out, head, v, own, style);
            } else if (v.flow !== undefined) {
                const line = flowLine(v, style);
                if (line !== null) {
                    out.push(head + line);
                } else {
                    // Entries one line cannot hold (a mapping, comments): the mapping becomes a block.
                    out.push(head + keyLineComment(v.flow.after));
                    emit(v, own + style.indent);
                }
            } else if (v.aliasOf !== undefined && v.entries.length > 0) {
                // An alias cannot have keys of its own: it becomes a merge of the anchor's.
                const inner = childIndent(v, own, style);
                out.push(head + keyLineComment(v.tail));
                out.push(inner + '<<: *' + v.aliasOf);
                emit(v, inner);
            } else {
                out.push(head + (v.tail || ''));
                emit(v, childIndent(v, own, style));
            }
            pushLines(out, e.trail);
        }
    })(doc.root, '');
    pushLines(out, doc.trailer);
    if (out.length === 0)
        return doc.finalNewline ? '{}\n' : '{}';
    return out.join('\n') + (doc.finalNewline ? '\n' : '');
}

// The rest of the key line of a mapping read on one line (see flowMapping in yaml-scan.mjs):
// the line as it was where its entries are, else the line with each entry still as read
// copied and the others written in the line's spacing, a mapping among them as a flow mapping
// too; null where an entry has comments, or a value one line cannot hold.
function flowLine(v, style) {
    const f = v.flow;
    const gap = f.entries.length > 0 ? f.entries[0].gap : ' ';
    const separator = f.separator === null ? ', ' : f.separator;
    let same = v.entries.length === v.flowCount;
    const parts = [];
    for (let k = 0; k < v.entries.length; ++k) {
        const e = v.entries[k];
        const node = e.value;
        if ((e.lead && e.lead.length > 0) || (e.trail && e.trail.length > 0) || (e.heading && e.heading.length > 0))
            return null;
        const value = node === e.flowNode ? node.tail.slice(1) : flowValue(node, style, gap, separator);
        if (value === null)
            return null;
        const kept = e.flowHead !== undefined && e.key === e.flowKey;
        same = same && kept && node === e.flowNode && e.flowIndex === k;
        parts.push(kept ? e.flowHead + e.flowGap + value : flowKeyOf(e) + ':' + gap + value);
    }
    if (same)
        return v.tail;
    return f.before + '{' + f.open + parts.join(separator) + f.close + '}' + f.after;
}

// A value inside a flow mapping, spelt as its block line spelt it where a flow holds that
// spelling (a moved entry keeps its quotes); null where one line cannot hold it.
function flowValue(node, style, gap, separator) {
    if (node.type === 'object') {
        // An anchor, tag or comment on a block mapping's key line stays with a block.
        if (node.aliasOf !== undefined || (node.top && node.top.length > 0) ||
            (node.flow === undefined && typeof node.tail === 'string' && node.tail.trim() !== ''))
            return null;
        if (node.flow !== undefined) {
            // Its line without what follows the closing brace (a comment).
            const line = flowLine(node, style);
            return line !== null && /\}$/.test(line.trim()) ? line.trim() : null;
        }
        const parts = [];
        for (let k = 0; k < node.entries.length; ++k) {
            const e = node.entries[k];
            if ((e.lead && e.lead.length > 0) || (e.trail && e.trail.length > 0) || (e.heading && e.heading.length > 0))
                return null;
            const value = flowValue(e.value, style, gap, separator);
            if (value === null)
                return null;
            parts.push(flowKeyOf(e) + ':' + gap + value);
        }
        return '{' + parts.join(separator) + '}';
    }
    if (typeof node.tail === 'string') {
        if ((node.more || []).length > 0)
            return null;
        const spelt = flowScalar(node.tail.trim());
        if (spelt !== null)
            return spelt;
        if (/^\[[^#]*\]$/.test(node.tail.trim()))
            return node.tail.trim();
        if (node.type !== 'string' || trailingComment(node) !== '' || node.tag !== undefined || node.anchor !== undefined || node.alias !== undefined)
            return null;
        return formatFlowText(node.value, style);
    }
    if (node.type === 'string')
        return (node.anchor !== undefined ? '&' + node.anchor + ' ' : '') + (node.tag !== undefined ? node.tag + ' ' : '') +
            formatFlowText(node.value, style);
    return null;
}

// A scalar's spelling from a block line that means the same inside a flow mapping: quoted,
// or plain without the characters that end a flow entry, after its anchor or tag; else null.
function flowScalar(text) {
    const m = /^((?:[!&][^\s,\[\]{}]*\s+)*)(.*)$/.exec(text);
    const body = m[2];
    if (/^"(?:[^"\\]|\\.)*"$/.test(body) || /^'(?:[^']|'')*'$/.test(body))
        return text;
    if (body === '' || /[,\[\]{}#"']/.test(body) || /^[*|>@`%]|^[?:-](\s|$)/.test(body))
        return null;
    return text;
}

// The key of an entry inside a flow mapping: as its key line spells it where a flow holds
// that spelling.
function flowKeyOf(e) {
    if (typeof e.head === 'string') {
        const spelt = e.head.trim().replace(/:$/, '');
        if (spelt !== '' && flowScalar(spelt) === spelt && !/^[!&]/.test(spelt))
            return spelt;
    }
    return formatFlowKey(e.key);
}

function formatFlowKey(key) {
    return /[,\[\]{}]/.test(key) ? doubleQuoted(key) : formatKey(key);
}

function formatFlowText(text, style) {
    if (isPlainSafe(text) && !/[,\[\]{}]/.test(text))
        return text;
    if (style.quote === "'" && !NOT_RAW.test(text))
        return "'" + text.replace(/'/g, "''") + "'";
    return doubleQuoted(text);
}

// The lines of a key's value that is no mapping: the key line (head, then the value's tail)
// and the lines after it; own is the key line's indentation.
function pushValueLines(out, head, v, own, style) {
    let formatted;
    if (typeof v.tail === 'string')
        formatted = { tail: v.tail, more: shifted(v.more || [], own.length - (v.fromIndent === undefined ? own.length : v.fromIndent)) };
    else if (v.type === 'string')
        formatted = formatText(v.value, own, style);
    else
        formatted = formatOther(v.value, own, style);
    if (typeof v.tail !== 'string' && v.comment && formatted.more.length === 0)
        formatted.tail += v.comment;
    // A text written anew keeps its tag, and the anchor its aliases name.
    if (typeof v.tail !== 'string' && v.tag !== undefined)
        formatted.tail = ' ' + v.tag + formatted.tail;
    if (typeof v.tail !== 'string' && v.anchor !== undefined)
        formatted.tail = ' &' + v.anchor + formatted.tail;
    out.push(head + formatted.tail);
    for (let k = 0; k < formatted.more.length; ++k)
        out.push(formatted.more[k]);
}

// The lines of a value whose key went `by` columns deeper (or less deep, by < 0), as deep
// below the key as they were.
function shifted(lines, by) {
    if (by === 0 || lines.length === 0)
        return lines;
    const pad = by > 0 ? repeat(' ', by) : '';
    return lines.map(l => (by > 0 ? (l.trim() === '' ? l : pad + l) : l.slice(Math.min(-by, indentOf(l)))));
}

/// An entry moved `by` columns deeper (less deep for by < 0) with all it holds: every line of
/// it, comments and values below its key too, as deep below its key as it was.
export function shiftEntry(e, by) {
    if (by === 0)
        return;
    if (typeof e.head === 'string')
        e.head = shifted([e.head], by)[0];
    if (e.lead)
        e.lead = shifted(e.lead, by);
    if (e.trail)
        e.trail = shifted(e.trail, by);
    const v = e.value;
    if (v.more)
        v.more = shifted(v.more, by);
    if (v.type === 'object') {
        if (v.top)
            v.top = shifted(v.top, by);
        for (let i = 0; i < v.entries.length; ++i)
            shiftEntry(v.entries[i], by);
    }
}

/// The value node of a saved text that replaces old (null for a new key): written afresh,
/// with old's trailing comment. A new key's text takes the tag of the text it was copied
/// from (like), as its original spells it.
export function textNode(text, old, meta, like) {
    const tagged = old || like;
    return { type: 'string', value: text, tail: null, comment: trailingComment(old),
             anchor: old ? old.anchor : undefined, tag: tagged && isTextTag(tagged.tag) ? tagged.tag : undefined };
}

// The tags under which any text reads as itself: the non-specific "!" and the string's.
function isTextTag(tag) {
    return tag === '!' || tag === '!!str' || tag === '!<tag:yaml.org,2002:str>';
}

function childIndent(obj, own, style) {
    for (let i = 0; i < obj.entries.length; ++i) {
        if (obj.entries[i].head)
            return repeat(' ', indentOf(obj.entries[i].head));
    }
    return own + style.indent;
}
