// The values of a YAML file (js-yaml's, or the simple reader's) and the scanner of its block
// mappings, which gives the document each key line, value text and comment of the file, with
// the values laid on it.

import { load } from '../vendor/js-yaml.mjs';
import { isBlankLine, lineAt } from './util.mjs';
import { indentOf, isSequenceLine, isTrivia, keyHead, MAX_NESTING, NO_LINES, notFirstOfKey, Unsupported, YamlSyntaxError } from './yaml-lines.mjs';
import { decodeKey, readSimpleYaml } from './yaml-simple.mjs';
import { detachLead, ownLinesFrom } from './tree-merge.mjs';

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
                        throw new Unsupported(k, 'more after a collection on one line');
                    return k;
                }
            }
        }
        // A quoted scalar inside a flow collection may go on over lines; the scanner does not follow it.
        if (quote !== '')
            throw new Unsupported(k, 'a quoted text inside a collection over several lines');
    }
    throw new Unsupported(start, 'a collection that does not close');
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
                throw new Unsupported(i, 'a line indented unlike the keys around it');
            const m = keyHead(line);
            if (!m)
                throw new Unsupported(i, 'no key of a mapping');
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
            // An anchor names the value that follows it, a tag its type ("! 'text'", "!!str 1"),
            // in either order; the tail keeps both for the writer.
            let anchor;
            let tag;
            while ((first === '&' && anchor === undefined) || (first === '!' && tag === undefined)) {
                let end = restAt + 1;
                while (end < tail.length && !/[\s,\[\]{}]/.test(tail.charAt(end)))
                    ++end;
                if (end < tail.length && !/[ \t]/.test(tail.charAt(end)))
                    throw new Unsupported(i - 1, first === '&' ? 'an anchor' : 'a tag');
                if (first === '&') {
                    anchor = tail.slice(restAt + 1, end);
                    if (anchor === '')
                        throw new Unsupported(i - 1, 'an anchor without a name');
                    aliases = true;
                } else {
                    tag = tail.slice(restAt, end);
                }
                restAt = end;
                for (let c = tail.charCodeAt(restAt); c === 32 || c === 9; c = tail.charCodeAt(restAt))
                    ++restAt;
                first = tail.charAt(restAt);
            }
            if (first === '*' && anchor === undefined && tag === undefined) {
                // An alias: the value of the anchor it names, written as it is while that stays so.
                const m = /^\*([^\s,\[\]{}]+)[ \t]*(#.*)?$/.exec(tail.slice(restAt));
                if (!m)
                    throw new Unsupported(i - 1, 'an alias with more after it');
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
                throw new Unsupported(i - 1, 'an anchor, alias or tag after another');
            } else if (first === '[' || first === '{') {
                // A flow collection may close on a later line, at any indentation.
                const last = flowEnd(lines, i - 1, head.length + restAt);
                entry.value = { type: 'other', tail: tail, more: lines.slice(i, last + 1) };
                // A mapping of texts on the key's line: its entries are the file's (flowEntries).
                if (first === '{' && last === i - 1 && anchor === undefined && tag === undefined)
                    entry.value.flow = flowEntries(tail, restAt);
                i = last + 1;
            } else {
                entry.value = { type: 'other', tail: tail, more: block(indent) };
            }
            if (anchor !== undefined)
                entry.value.anchor = anchor;
            if (tag !== undefined)
                entry.value.tag = tag;
        }
        i -= lead.length;
    }

    if (i < n)
        mapping(root, indentOf(lines[firstKey]));
    const trailer = [];
    while (i < n && isTrivia(lines[i]))
        trailer.push(lines[i++]);
    // The end of the document, with nothing but comments after it.
    if (i < n && /^\.\.\.[ \t]*(#.*)?$/.test(lines[i])) {
        trailer.push(lines[i++]);
        while (i < n && isTrivia(lines[i]))
            trailer.push(lines[i++]);
    }
    if (i < n)
        throw new Unsupported(i, /^(---|\.\.\.)([ \t]|$)/.test(lines[i]) ? 'another document' : 'no key of a mapping');
    return { root: root, header: header, trailer: trailer, finalNewline: finalNewline, exact: true, lines: lines,
             aliases: aliases };
}

export function isPlainObject(v) {
    // The bytes of a "!!binary" value are one value, not a mapping of them.
    return v !== null && typeof v === 'object' && !Array.isArray(v) && !(v instanceof Date) && !(v instanceof Uint8Array);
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

// Set by attachValues where it gives false: the line (0-based) of the entry where scanner and
// parser disagree, -1 where no entry tells.
let disagreedAt = -1;

// Gives the scanned leaves their values; false when scanner and parser disagree (disagreedAt
// tells where). A mapping with merge keys ('<<') keeps the values it takes from them as
// `inherited`, by key.
function attachValues(obj, value) {
    disagreedAt = -1;
    return attach(obj, value);
}

function attach(obj, value) {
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
        if (!Object.prototype.hasOwnProperty.call(value, e.key)) {
            disagreedAt = typeof e.line === 'number' ? e.line : -1;
            return false;
        }
        const v = value[e.key];
        if (e.value.type === 'object') {
            if (!attach(e.value, v)) {
                if (disagreedAt < 0 && typeof e.line === 'number')
                    disagreedAt = e.line;
                return false;
            }
        } else if (typeof v === 'string') {
            e.value.type = 'string';
            e.value.value = v;
        } else if (isPlainObject(v) && e.value.alias !== undefined) {
            // The alias of a mapping: every text below it is the anchor's.
            e.value = { type: 'object', entries: [], tail: e.value.tail, aliasOf: e.value.alias, inherited: v };
        } else if (isPlainObject(v) && holdsText(v)) {
            // A flow mapping: its texts are placed where its entries are read, else not at all.
            const child = e.value.flow ? flowMapping(e.value, v, e.line) : null;
            if (!child) {
                disagreedAt = typeof e.line === 'number' ? e.line : -1;
                return false;
            }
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

// What the other parts of the reader take from this one.
// The line where the last attachValues that gave false found scanner and parser disagree.
function disagreement() {
    return disagreedAt;
}

export { attachValues, disagreement, holdsText, loadValues, scan };
