// The fileio functions shared by the frameworks that keep their translations in
// YAML mappings.

import { YamlSyntaxError, parseYaml, serializeYaml, emptyDocument, trailingComment } from './yaml-doc.mjs';
import { TreeMerger, walkTexts, idPath, hasNesting } from './tree-merge.mjs';
import { toStringArray } from './json-framework.mjs';
import { classifyIds, exportArguments, guessLanguage, importer } from './util.mjs';

const isText = node => node.type === 'string';

// options:
//   delimiter, nestedFormat, flatFormat, indent: as for the JSON files
//   languageRoot: the file's only top-level key is its language ("en:"), and the
//                 translations lie below it
export function makeYamlFileio(options) {
    const o = Object.assign({ delimiter: '.', nestedFormat: null, flatFormat: null, indent: '  ',
                              languageRoot: false }, options);
    const defaultFormat = o.nestedFormat || o.flatFormat;

    // The mapping that holds the translations, and the language key above it.
    function translations(doc) {
        if (!o.languageRoot)
            return { map: doc.root, language: '' };
        const e = doc.root.entries;
        if (e.length === 1 && e[0].value.type === 'object')
            return { map: e[0].value, language: e[0].key };
        return null;
    }

    function parse(text) {
        const doc = parseYaml(text);
        if (!translations(doc) && doc.root.entries.length > 0)
            throw new YamlSyntaxError('the file must hold one top-level key, the language, with the translations below it', 1);
        return doc;
    }

    function keysOf(map) {
        const ids = [];
        walkTexts(map, isText, keys => ids.push(keys.join(o.delimiter)));
        return ids;
    }

    function guessFormat(map) {
        if (!o.nestedFormat || !o.flatFormat)
            return defaultFormat;
        if (hasNesting(map, isText))
            return o.nestedFormat;
        return classifyIds(keysOf(map), o.delimiter) === 0 ? o.flatFormat : o.nestedFormat;
    }

    let state = null;

    return {
        inspectFile(text) {
            let doc;
            try {
                doc = parse(text);
            } catch (e) {
                if (e instanceof YamlSyntaxError)
                    return {};
                throw e;
            }
            const t = translations(doc) || { map: doc.root, language: '' };
            const texts = [];
            walkTexts(t.map, isText, (keys, node) => texts.push(node.value));
            return {
                sourceLanguage: '',
                targetLanguage: t.language || guessLanguage(texts),
                format: guessFormat(t.map),
                idType: classifyIds(keysOf(t.map), o.delimiter) === 0 ? 'text' : 'key'
            };
        },

        importData(text, format) {
            const imp = importer();
            let doc;
            try {
                doc = parse(text);
            } catch (e) {
                if (e instanceof YamlSyntaxError) {
                    imp.addError(e.message, e.line);
                    return;
                }
                throw e;
            }
            const t = translations(doc);
            if (!t)
                return;
            if (!format) {
                format = guessFormat(t.map);
                imp.setFileFormat(format);
            }
            const split = !!o.nestedFormat && format !== o.flatFormat;
            walkTexts(t.map, isText, (keys, node) => imp.addTranslation(idPath(keys, o.delimiter, split), node.value));
        },

        prepareExport(a, b, c) {
            const args = exportArguments(a, b, c);
            state = { path: args.path, config: args.config, language: args.language, items: [] };
        },

        saveTranslation(segments, text) {
            if (!state)
                throw new Error('saveTranslation called before prepareExport');
            state.items.push({ segments: toStringArray(segments), text: text === undefined || text === null ? '' : String(text) });
        },

        setMetadata() {
        },

        getSaveFile(existing) {
            if (!state)
                throw new Error('getSaveFile called before prepareExport');
            const s = state;
            state = null;
            let doc;
            if (typeof existing === 'string' && existing.trim() !== '') {
                try {
                    doc = parse(existing);
                } catch (e) {
                    if (e instanceof YamlSyntaxError)
                        throw new Error('The file on disk is no valid YAML (line ' + e.line + ': ' + e.message + '); it was not overwritten');
                    throw e;
                }
            } else {
                doc = emptyDocument(o.indent);
            }
            let map;
            if (o.languageRoot) {
                const t = translations(doc);
                if (t) {
                    map = t.map;
                } else {
                    map = { type: 'object', entries: [] };
                    doc.root.entries.push({ key: s.language.replace(/_/g, '-') || 'en', head: null, lead: [], value: map });
                }
            } else {
                map = doc.root;
            }
            const format = (s.config && s.config.format) ? String(s.config.format) : defaultFormat;
            let nestNew;
            if (hasNesting(map, isText))
                nestNew = true;
            else if (o.nestedFormat && format !== o.flatFormat)
                nestNew = !map.entries.some(e => e.key.indexOf(o.delimiter) >= 0);
            else
                nestNew = false;
            const merger = new TreeMerger(map, {
                delimiter: o.delimiter,
                nestNew: nestNew,
                isText: isText,
                textOf: node => node.value,
                makeText: (text, old) => ({ type: 'string', value: text, tail: null, comment: trailingComment(old) }),
                makeObject: () => ({ type: 'object', entries: [], tail: '' }),
                makeEntry: (key, value) => ({ key: key, head: null, lead: [], value: value })
            });
            for (let i = 0; i < s.items.length; ++i)
                merger.put(s.items[i].segments, s.items[i].text);
            merger.finish();
            return serializeYaml(doc);
        }
    };
}
