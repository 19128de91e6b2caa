// The fileio functions shared by the frameworks that keep their translations in
// JSON objects (nested, flat with dotted keys, or a mix of both).

import { JsonSyntaxError, parseJson, serialize, defaultStyle, stringNode, objectNode, entry } from './json-doc.mjs';
import { TreeMerger, walkTexts, idPath, hasNesting } from './tree-merge.mjs';
import { classifyIds, exportArguments, guessLanguage, importer } from './util.mjs';

export function toStringArray(list) {
    const out = [];
    if (list === undefined || list === null)
        return out;
    const n = list.length >>> 0;
    for (let i = 0; i < n; ++i)
        out.push(String(list[i]));
    return out;
}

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
        flatFile: false
    }, options);
    const defaultFormat = o.nestedFormat || o.flatFormat;

    function keysOf(root) {
        const ids = [];
        walkTexts(root, o.isText, (keys) => {
            if (!o.ignoreKey(keys[0]))
                ids.push(keys.join(o.delimiter));
        });
        return ids;
    }

    function guessFormat(root) {
        if (!o.nestedFormat || !o.flatFormat)
            return defaultFormat;
        if (hasNesting(root, o.isText, o.ignoreKey))
            return o.nestedFormat;
        const kind = classifyIds(keysOf(root), o.delimiter);
        if (kind === 0)
            return o.flatFormat;
        return o.nestedFormat;
    }

    function parse(text) {
        const doc = parseJson(text);
        if (doc.root.type !== 'object')
            throw new JsonSyntaxError('the file must hold a JSON object', doc.root.line || 1);
        return doc;
    }

    let state = null;

    return {
        inspectFile(text) {
            let doc;
            try {
                doc = parse(text);
            } catch (e) {
                if (e instanceof JsonSyntaxError)
                    return {};
                throw e;
            }
            const texts = [];
            walkTexts(doc.root, o.isText, (keys, node) => {
                if (!o.ignoreKey(keys[0]))
                    texts.push(o.textOf(node));
            });
            const language = (o.languageOf && o.languageOf(doc.root)) || guessLanguage(texts);
            return {
                sourceLanguage: '',
                targetLanguage: language,
                format: guessFormat(doc.root),
                idType: classifyIds(keysOf(doc.root), o.delimiter) === 0 ? 'text' : 'key'
            };
        },

        importData(text, format) {
            const imp = importer();
            let doc;
            try {
                doc = parse(text);
            } catch (e) {
                if (e instanceof JsonSyntaxError) {
                    imp.addError(e.message, e.line);
                    return;
                }
                throw e;
            }
            if (!format) {
                format = guessFormat(doc.root);
                imp.setFileFormat(format);
            }
            const split = !!o.nestedFormat && format !== o.flatFormat;
            walkTexts(doc.root, o.isText, (keys, node, e) => {
                if (o.ignoreKey(keys[0]))
                    return;
                const path = idPath(keys, o.delimiter, split);
                imp.addTranslation(path, o.textOf(node));
                if (o.onImport)
                    o.onImport(path, node, e, imp, doc.root);
            });
        },

        prepareExport(a, b, c) {
            const args = exportArguments(a, b, c);
            state = { path: args.path, config: args.config, language: args.language, items: [] };
        },

        saveTranslation(segments, text, pluralId, context) {
            if (!state)
                throw new Error('saveTranslation called before prepareExport');
            state.items.push({ segments: toStringArray(segments), text: text === undefined || text === null ? '' : String(text), meta: {} });
        },

        setMetadata(segments, key, value) {
            if (!state || state.items.length === 0)
                return;
            state.items[state.items.length - 1].meta[String(key)] = value;
        },

        getSaveFile(existing) {
            if (!state)
                throw new Error('getSaveFile called before prepareExport');
            const s = state;
            state = null;
            let root;
            let style;
            if (typeof existing === 'string' && existing.trim() !== '') {
                let doc;
                try {
                    doc = parse(existing);
                } catch (e) {
                    if (e instanceof JsonSyntaxError)
                        throw new Error('The file on disk is no valid JSON (line ' + e.line + ': ' + e.message + '); it was not overwritten');
                    throw e;
                }
                root = doc.root;
                style = doc.style;
            } else {
                root = objectNode();
                style = defaultStyle(o.indent);
            }
            const format = (s.config && s.config.format) ? String(s.config.format) : defaultFormat;
            let nestNew;
            if (hasNesting(root, o.isText, o.ignoreKey))
                nestNew = true;
            else if (o.flatFile)
                nestNew = false;
            else if (o.nestedFormat && format !== o.flatFormat)
                nestNew = !root.entries.some(e => !o.ignoreKey(e.key) && e.key.indexOf(o.delimiter) >= 0);
            else
                nestNew = false;
            if (o.beforeSave)
                o.beforeSave(root, style, s);
            const merger = new TreeMerger(root, {
                delimiter: o.delimiter,
                nestNew: nestNew,
                isText: o.isText,
                textOf: o.textOf,
                makeText: (text, old, item) => o.makeText(text, old, item, style, root),
                makeObject: objectNode,
                makeEntry: (key, value) => entry(key, value, style),
                attachedKey: o.attachedKey,
                ignoreKey: o.ignoreKey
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
    };
}
