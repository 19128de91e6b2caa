// Reading Laravel's PHP array files with php-parser: the road of every file the scanner
// (php-scan.mjs) does not take, and the one whose errors name the file's line.

import Engine from '../vendor/php-parser.mjs';
import { detectUnit, splitLeads } from './php-leads.mjs';
import { FileSyntaxError, lineAt } from './util.mjs';

function parseCode(text) {
    const parser = new Engine({ parser: { extractDoc: true, php8: true }, ast: { withPositions: true } });
    try {
        return parser.parseCode(text, '');
    } catch (e) {
        if (e && typeof e.lineNumber === 'number')
            throw new FileSyntaxError(String(e.message).replace(/ on line \d+$/, ''), e.lineNumber);
        throw e;
    }
}

// The text of a concatenation of string literals, or null.
function constantText(node) {
    if (!node)
        return null;
    if (node.kind === 'string' || node.kind === 'nowdoc')
        return String(node.value);
    if (node.kind === 'bin' && node.type === '.') {
        const l = constantText(node.left);
        const r = constantText(node.right);
        return l === null || r === null ? null : l + r;
    }
    return null;
}

function keyText(node) {
    if (!node)
        return null;
    if (node.kind === 'number')
        return String(node.value);
    return constantText(node);
}

// Collects in repeats, where a key stands more than once in the array, its entries with the
// places where they start ({ entries, at }).
function buildArray(text, node, repeats) {
    const start = node.loc.start.offset;
    const end = node.loc.end.offset;
    let openEnd = start + 1;
    if (!node.shortForm)
        openEnd = text.indexOf('(', start) + 1;
    const obj = { type: 'object', entries: [], open: text.slice(start, openEnd), close: text.slice(end - 1, end) };
    let cursor = openEnd;
    const items = node.items || [];
    const suffixRe = /[ \t]*,?[ \t]*(?:\/\/[^\n]*|#[^\n]*|\/\*[^\n]*?\*\/)?/y;
    for (let i = 0; i < items.length; ++i) {
        const item = items[i];
        const s = item.loc.start.offset;
        const e = item.loc.end.offset;
        suffixRe.lastIndex = e;
        const suffix = suffixRe.exec(text)[0];
        const entry = { lead: text.slice(cursor, s), suffix: suffix, at: s };
        cursor = e + suffix.length;
        const key = item.kind === 'entry' ? keyText(item.key) : null;
        const valueNode = item.kind === 'entry' ? item.value : null;
        if (key === null || !valueNode || item.byRef || item.unpack) {
            // Not a keyed entry: kept as it is.
            entry.key = '\u0000' + i;
            entry.head = '';
            entry.value = { type: 'other', raw: text.slice(s, e) };
            obj.entries.push(entry);
            continue;
        }
        const vs = valueNode.loc.start.offset;
        entry.key = key;
        entry.head = text.slice(s, vs);
        if (valueNode.kind === 'array') {
            entry.value = buildArray(text, valueNode, repeats);
        } else {
            const t = constantText(valueNode);
            entry.value = t === null ? { type: 'other', raw: text.slice(vs, e) }
                                     : { type: 'string', value: t, raw: text.slice(vs, e) };
        }
        obj.entries.push(entry);
    }
    obj.closing = text.slice(cursor, end - 1);
    collectRepeats(obj.entries, repeats);
    obj.hadEntries = items.length > 0;
    obj.trailingComma = items.length > 0 && /^[ \t]*,/.test(obj.entries[obj.entries.length - 1].suffix);
    return obj;
}

// The groups of the entries of one array that hold the same key (PHP keeps the last value).
function collectRepeats(entries, repeats) {
    if (!repeats || entries.length < 2)
        return;
    const first = Object.create(null);
    for (let i = 0; i < entries.length; ++i) {
        const key = entries[i].key;
        if (key.charCodeAt(0) === 0)
            continue;   // an item without a key
        const group = first[key];
        if (group === undefined)
            first[key] = { entries: [entries[i]], at: null };
        else
            group.entries.push(entries[i]);
    }
    const keys = Object.keys(first);
    for (let i = 0; i < keys.length; ++i) {
        if (first[keys[i]].entries.length > 1)
            repeats.push(first[keys[i]]);
    }
}

/// The document of a file as php-parser reads it: { before, root, after, unit }, and repeats
/// where an array holds a key more than once (the groups that repeatedKeys takes). Throws a
/// FileSyntaxError where the file does not parse or returns no array.
export function parseWithPhpParser(text) {
    const ast = parseCode(text);
    let ret = null;
    let lastReturn = null;
    for (let i = 0; i < ast.children.length; ++i) {
        const c = ast.children[i];
        if (c.kind === 'return')
            lastReturn = c;
        if (c.kind === 'return' && c.expr && c.expr.kind === 'array')
            ret = c;
    }
    if (!ret) {
        // A file that returns something else is named where it does.
        const line = lastReturn && lastReturn.loc ? lastReturn.loc.start.line : 1;
        throw new FileSyntaxError('the file must return an array of texts', line);
    }
    const repeats = [];
    const root = buildArray(text, ret.expr, repeats);
    const doc = {
        before: text.slice(0, ret.expr.loc.start.offset),
        root: root,
        after: text.slice(ret.expr.loc.end.offset)
    };
    doc.unit = detectUnit(root);
    splitLeads(root);
    if (repeats.length > 0) {
        for (let i = 0; i < repeats.length; ++i)
            repeats[i].lines = repeats[i].entries.map(e => lineAt(text, e.at));
        doc.repeats = repeats;
    }
    return doc;
}
