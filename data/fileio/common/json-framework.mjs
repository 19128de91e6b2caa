// The fileio functions shared by the frameworks that keep their translations in
// JSON objects (nested, flat with dotted keys, or a mix of both).

import { JsonSyntaxError, parseJson, serialize, defaultStyle, stringNode, objectNode, entry, quote } from './json-doc.mjs';
import { TreeMerger, followFolders, notedKeys, repeatedKeyNotWritten } from './tree-merge.mjs';
import { lineAt } from './util.mjs';
import { treeFormats, treeImport } from './tree-fileio.mjs';
import { emptiedTextsLeave, exportFunctions, exportFormat, folderMoves, parseExisting, parseGuarded, savedKeys } from './export.mjs';

// options:
//   delimiter: the ID separator of the framework's info
//   nestedFormat, flatFormat: format ids (either may be null when the framework has one format)
//   indent: indentation of new files
//   isText(node), textOf(node): which nodes hold a translation (default: strings)
//   makeText(text, oldNode, item, style, root): the node for a saved text (default: a string)
//   ignoreKey(key): keys that hold metadata, neither translation nor group
//   attachedKey(key): the key whose entry an extra entry belongs to
//   onImport(path, node, entry, importer, root): after each addTranslation
//   languageOf(root): the language a file's content names, or ''
//   beforeSave(root, style, state): called before the translations are put
//   afterPut(entry, item, root, style, state): after each translation is put
//   flatFile: new keys are written as dotted keys even in a tree format
export function makeJsonFileio(options) {
    const o = Object.assign({
        delimiter: '.',
        nestedFormat: null,
        flatFormat: null,
        indent: '  ',
        isText: node => node.type === 'string',
        textOf: node => node.value,
        makeText: (text, old, item, style) => stringNode(text, style),
        ignoreKey: () => false,
        attachedKey: null,
        onImport: null,
        languageOf: null,
        beforeSave: null,
        afterPut: null,
        notes: null,
        flatFile: false
    }, options);
    const formats = treeFormats(o);

    function parse(text) {
        const doc = parseJson(text);
        if (doc.root.type !== 'object')
            throw new JsonSyntaxError('the file must hold a JSON object', doc.root.line || 1);
        return doc;
    }

    // What an import needs of a file, where the framework takes every string as a text.
    function scan(text, onText) {
        const doc = parseJson(text, { paths: [], values: [], lines: [], nested: [], onText: onText });
        if (doc.root.type !== 'object')
            throw new JsonSyntaxError('the file must hold a JSON object', doc.root.line || 1);
        return doc;
    }
    const plainTexts = !options.isText && !options.textOf && !options.onImport;
    // Where every string is a text written as a string and nothing else changes the tree, the
    // program reads and writes a file that holds nothing unusual itself (plainJson below), as
    // scan and write do.
    const plain = plainTexts && !options.makeText && !options.ignoreKey && !options.attachedKey &&
        !options.beforeSave && !options.afterPut;

    function write(s, existing) {
        const doc = parseExisting(existing, parse, 'is no valid JSON');
        const root = doc ? doc.root : objectNode();
        const style = doc ? doc.style : defaultStyle(o.indent);
        const format = exportFormat(s, formats.defaultFormat);
        const nestNew = formats.nestNew(root, format, o.flatFile);
        if (o.beforeSave)
            o.beforeSave(root, style, s);
        // A folder renamed or moved takes all it holds along, also the values that are no texts,
        // which the project does not show. A folder deleted takes its texts away and leaves
        // those values, as a delete of its texts one by one does.
        const folders = folderMoves(s);
        if (doc && folders !== null && nestNew && formats.splits(format)) {
            followFolders(root, folders, s.items, {
                isText: o.isText,
                ignoreKey: o.ignoreKey,
                delimiter: o.delimiter,
                makeObject: objectNode,
                makeEntry: (key, value) => entry(key, value, style),
                renameKey: (e, key) => {
                    e.key = key;
                    e.rawKey = quote(key, style);
                },
                relayout: (e, from, to) => relayout(e, to - from, style.indent)
            });
        }
        const merger = new TreeMerger(root, {
            delimiter: o.delimiter,
            nestNew: nestNew,
            isText: o.isText,
            textOf: o.textOf,
            makeText: (text, old, item) => o.makeText(text, old, item, style, root),
            makeObject: objectNode,
            makeEntry: (key, value) => entry(key, value, style),
            attachedKey: o.attachedKey,
            ignoreKey: o.ignoreKey,
            changesBetweenPuts: !!o.afterPut,
            // An ID two keys of the file spell keeps both; an edit of its text is told.
            onRepeated: (segments, lines) => s.warn(repeatedKeyNotWritten(segments, lines, o.delimiter), lines[0]),
            // Plain JSON holds nothing beside a key to carry along (and the program's own writer of
            // such files must give the same bytes); ARB's "@key" is carried.
            renameKey: o.carried ? (e, key) => {
                e.key = key;
                e.rawKey = quote(key, style);
            } : null,
            carried: o.carried ? (e, oldKey, oldParent, newParent) => o.carried(e, oldKey, oldParent, newParent, style)
                               : null,
            savedKeys: savedKeys(s.items),
            dropEmptied: emptiedTextsLeave(s),
            lineOf: e => (typeof e.at === 'number' ? lineAt(existing, e.at) : -1)
        });
        for (let i = 0; i < s.items.length; ++i) {
            const item = s.items[i];
            const e = merger.put(item.segments, item.text, item);
            if (o.afterPut)
                o.afterPut(e, item, root, style, s);
        }
        merger.finish();
        return serialize(root, style);
    }

    // The keys with something beside them that goes along only within the file (o.notes).
    function noted(existing, keys, metadataSent) {
        const doc = parseGuarded(existing, parse);
        if (!doc)
            return [];
        return notedKeys(doc.root, keys, { delimiter: o.delimiter, isText: o.isText, ignoreKey: o.ignoreKey },
                         (e, parent) => o.notes(e, parent, metadataSent === true));
    }

    return Object.assign(o.notes ? { notedKeys: noted } : {}, treeImport({
        parse: parse,
        scan: plainTexts ? scan : null,
        formats: formats,
        delimiter: o.delimiter,
        isText: o.isText,
        textOf: o.textOf,
        ignoreKey: o.ignoreKey,
        languageOf: o.languageOf,
        onImport: o.onImport
    }), exportFunctions(write), plain ? {
        plainJson: { delimiter: o.delimiter, nestedFormat: o.nestedFormat, flatFormat: o.flatFormat,
                     indent: o.indent, flatFile: o.flatFile }
    } : {});
}

// An entry taken to another depth gets the file's layout there: what it kept of the blanks
// around it and its objects' entries goes, and the lines of its lists move by the depths.
function relayout(e, depths, indent) {
    e.gap = undefined;
    e.delim = undefined;
    const v = e.value;
    if (v.type === 'object') {
        v.closeFrom = undefined;
        // An empty object over lines would keep the indentation of its old depth.
        if (v.inner !== undefined && v.inner.indexOf('\n') >= 0)
            v.inner = undefined;
        for (let i = 0; i < v.entries.length; ++i)
            relayout(v.entries[i], depths, indent);
    } else if (v.type === 'array' && v.raw && v.raw.indexOf('\n') >= 0) {
        const lines = v.raw.split('\n');
        const by = indent.repeat(Math.abs(depths));
        for (let i = 1; i < lines.length; ++i) {
            if (depths > 0)
                lines[i] = by + lines[i];
            else if (lines[i].startsWith(by))
                lines[i] = lines[i].slice(by.length);
        }
        v.raw = lines.join('\n');
    }
}
