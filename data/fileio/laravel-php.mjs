// Laravel PHP language files (lang/de/messages.php): one folder per language, one
// file per namespace, each returning a nested array of texts. php-parser reads the
// file; the writer rebuilds only the returned array from the source text of its
// entries, so comments, blank lines, quoting, "array(...)" forms and entries that
// are no texts stay as they were.

import Engine from './vendor/php-parser.mjs';
import { TreeMerger } from './common/tree-merge.mjs';
import { treeFormats, treeImport } from './common/tree-fileio.mjs';
import { exportFunctions, exportFormat, parseExisting } from './common/export.mjs';
import { laravelInfo, treeAndList } from './common/info.mjs';
import { FileSyntaxError } from './common/util.mjs';

const formats = treeAndList('php-tree', 'PHP array files (nested keys, tree view)',
                            'php-flat', 'PHP array files (flat keys, list view)');

export const info = laravelInfo({
    'name': 'laravel',
    'description': 'Laravel: PHP array files, one folder per language and one file per namespace',
    'namespace-delimiter': '.',
    'file-mode': 'language-dir',
    'file-extensions': ['php'],
    'copy-template-defaults': ["__('%1')", "{{ __('%1') }}", "trans('%1')", "@lang('%1')"],
    'source-scanner-rx': '(?:\\b__|\\btrans|\\btrans_choice|@lang|@choice|Lang::get|Lang::choice|Lang::has)\\(\\s*%QUOTEDID%',
    'configuration': formats.configuration,
    'formats': formats.formats
});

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
    if (node.kind === 'string')
        return String(node.value);
    if (node.kind === 'nowdoc')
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

function buildArray(text, node) {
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
        const entry = { lead: text.slice(cursor, s), suffix: suffix };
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
            entry.value = buildArray(text, valueNode);
        } else {
            const t = constantText(valueNode);
            entry.value = t === null ? { type: 'other', raw: text.slice(vs, e) }
                                     : { type: 'string', value: t, raw: text.slice(vs, e) };
        }
        obj.entries.push(entry);
    }
    obj.closing = text.slice(cursor, end - 1);
    obj.hadEntries = items.length > 0;
    obj.trailingComma = items.length > 0 && /^[ \t]*,/.test(obj.entries[obj.entries.length - 1].suffix);
    return obj;
}

function parse(text) {
    const ast = parseCode(text);
    let ret = null;
    for (let i = 0; i < ast.children.length; ++i) {
        const c = ast.children[i];
        if (c.kind === 'return' && c.expr && c.expr.kind === 'array')
            ret = c;
    }
    if (!ret)
        throw new FileSyntaxError('the file must return an array of texts', 1);
    const root = buildArray(text, ret.expr);
    const doc = {
        before: text.slice(0, ret.expr.loc.start.offset),
        root: root,
        after: text.slice(ret.expr.loc.end.offset)
    };
    doc.unit = detectUnit(root);
    return doc;
}

function lastLineIndent(lead) {
    if (typeof lead !== 'string')
        return null;
    const m = /\n([ \t]*)$/.exec(lead);
    return m ? m[1] : null;
}

function detectUnit(root) {
    for (let i = 0; i < root.entries.length; ++i) {
        const ind = lastLineIndent(root.entries[i].lead);
        if (ind)
            return ind;
    }
    return '    ';
}

function quote(text) {
    return "'" + String(text).replace(/\\/g, '\\\\').replace(/'/g, "\\'") + "'";
}

function writeArray(obj, indent, doc) {
    let childIndent = null;
    for (let i = 0; i < obj.entries.length && childIndent === null; ++i)
        childIndent = lastLineIndent(obj.entries[i].lead);
    if (childIndent === null)
        childIndent = indent + doc.unit;
    const trailingComma = obj.trailingComma === undefined ? doc.root.trailingComma !== false : obj.trailingComma;
    let out = obj.open || '[';
    const n = obj.entries.length;
    for (let i = 0; i < n; ++i) {
        const e = obj.entries[i];
        out += typeof e.lead === 'string' ? e.lead : '\n' + childIndent;
        out += typeof e.head === 'string' ? e.head : quote(e.key) + ' => ';
        const v = e.value;
        if (v.type === 'object')
            out += writeArray(v, lastLineIndent(typeof e.lead === 'string' ? e.lead : '\n' + childIndent) || childIndent, doc);
        else
            out += typeof v.raw === 'string' ? v.raw : quote(v.value);
        let suffix = typeof e.suffix === 'string' ? e.suffix : null;
        if (i < n - 1) {
            if (suffix === null)
                suffix = ',';
            else if (!/^[ \t]*,/.test(suffix))
                suffix = ',' + suffix;
        } else if (suffix === null) {
            suffix = trailingComma ? ',' : '';
        } else if (trailingComma && !/^[ \t]*,/.test(suffix)) {
            suffix = ',' + suffix;
        } else if (!trailingComma) {
            suffix = suffix.replace(/^([ \t]*),/, '$1');
        }
        out += suffix;
    }
    const keepClosing = typeof obj.closing === 'string' && (obj.hadEntries || n === 0 || obj.closing.indexOf('\n') >= 0);
    out += keepClosing ? obj.closing : (n > 0 ? '\n' + indent : '');
    out += obj.close || ']';
    return out;
}

function serialize(doc) {
    return doc.before + writeArray(doc.root, '', doc) + doc.after;
}

const isText = node => node.type === 'string';

const layout = treeFormats({ delimiter: '.', nestedFormat: 'php-tree', flatFormat: 'php-flat', isText: isText });

function write(s, existing) {
    const doc = parseExisting(existing, parse, 'cannot be read') || {
        before: '<?php\n\nreturn ',
        root: { type: 'object', entries: [], open: '[', close: ']', closing: '\n', trailingComma: true },
        after: ';\n',
        unit: '    '
    };
    const merger = new TreeMerger(doc.root, {
        delimiter: '.',
        nestNew: layout.nestNew(doc.root, exportFormat(s, layout.defaultFormat)),
        isText: isText,
        textOf: node => node.value,
        makeText: text => ({ type: 'string', value: text }),
        makeObject: () => ({ type: 'object', entries: [] }),
        makeEntry: (key, value) => ({ key: key, value: value })
    });
    for (let i = 0; i < s.items.length; ++i)
        merger.put(s.items[i].segments, s.items[i].text);
    merger.finish();
    return serialize(doc);
}

export const fileio = Object.assign(treeImport({ parse: parse, formats: layout, delimiter: '.', isText: isText }),
                                   exportFunctions(write));
