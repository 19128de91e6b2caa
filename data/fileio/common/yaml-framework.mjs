// The fileio functions shared by the frameworks that keep their translations in
// YAML mappings.

import { YamlSyntaxError, parseYaml, parseValues, walkValueTexts, readSimpleYaml, isArrayIndexKey, inheritedValue,
         valueAt, lineOnTheWay } from './yaml-read.mjs';
import { serializeYaml, emptyDocument, textNode, formatKey, trailingComment } from './yaml-write.mjs';
import { TreeMerger, heldText, idPath, notedKeys, repeatedKeyNotWritten } from './tree-merge.mjs';
import { spellingTracker, spellingWarnings, treeFormats, treeImport } from './tree-fileio.mjs';
import { importer, languageFromFileName, lineCounter } from './util.mjs';
import { exportFunctions, exportFormat, parseExisting, parseOrNull, savedKeys } from './export.mjs';

const isText = node => node.type === 'string';

// options:
//   delimiter, nestedFormat, flatFormat, indent: as for the JSON files
//   languageRoot: the file's only top-level key is its language ("en:"), and the
//                 translations lie below it
export function makeYamlFileio(options) {
    const o = Object.assign({ delimiter: '.', nestedFormat: null, flatFormat: null, indent: '  ',
                              languageRoot: false }, options);
    const formats = treeFormats({ delimiter: o.delimiter, nestedFormat: o.nestedFormat, flatFormat: o.flatFormat,
                                  isText: isText });

    // The mapping that holds the translations, and the language key above it.
    function translations(doc) {
        if (!o.languageRoot)
            return { map: doc.root, language: '' };
        const e = doc.root.entries;
        if (e.length === 1 && e[0].value.type === 'object')
            return { map: e[0].value, language: e[0].key, entry: e[0], empty: false };
        // The language key alone ("en:", "en: ~") holds no translations yet, as a new file
        // starts: the mapping takes its place once a text goes into it.
        if (e.length === 1 && e[0].value.type === 'other' && e[0].value.value === null && e[0].value.more.length === 0)
            return { map: { type: 'object', entries: [], tail: '' }, language: e[0].key, entry: e[0], empty: true };
        return null;
    }

    // The language key of a new file: the language as the file's name spells it (Rails reads
    // de.yml as "de:" and pt-BR.yml as "pt-BR:"), else the program's code of it.
    function languageKey(language, path) {
        const code = language.replace(/_/g, '-');
        const named = languageFromFileName(path).replace(/_/g, '-');
        const base = code.split('-')[0];
        if (named && (named === code || named === base || named.split('-')[0] === base))
            return named;
        return code || 'en';
    }

    function parse(text) {
        const doc = parseYaml(text);
        if (!translations(doc) && doc.root.entries.length > 0)
            throw new YamlSyntaxError('the file must hold one top-level key, the language, with the translations below it', 1);
        return doc;
    }

    function write(s, existing) {
        const doc = parseExisting(existing, parse, 'is no valid YAML') || emptyDocument(o.indent);
        const found = translations(doc);
        const text = merge(doc, found, s, null);
        if (!doc.aliases)
            return text;
        const values = parseValues(text);
        const saved = savedKeys(s.items);
        const rootValues = values && o.languageRoot ? values[Object.keys(values)[0]] : values;
        // A renamed or moved ID that an anchor still gives the file (through "<<: *name" or an
        // alias) would stay beside its new key, and keep the anchor's text.
        for (let i = 0; i < s.items.length; ++i) {
            const origin = originOf(s.items[i]);
            if (!origin || saved[origin.join('\u0000')] === true)
                continue;
            const anchor = values ? mergedAnchor(found ? found.map : doc.root, origin) : null;
            if (anchor && valueAt(rootValues, origin, o.delimiter) !== undefined) {
                const from = origin.join(o.delimiter);
                throw new Error('Cannot rename "' + from + '" to "' + s.items[i].segments.join(o.delimiter) +
                                '": the file gives "' + from + '" its text through the anchor "' + anchor +
                                '" (<<: *' + anchor + '), which keeps it there');
            }
        }
        // An alias or a merge gives a key the text of its anchor: where a changed anchor
        // reaches a key whose text did not change, that key gets its text written out.
        const reached = Object.create(null);
        let any = false;
        for (let i = 0; i < s.items.length; ++i) {
            const item = s.items[i];
            const v = values ? valueAt(rootValues, item.segments, o.delimiter) : undefined;
            if (typeof v === 'string' && !heldText(v, item.text)) {
                reached[i] = true;
                any = true;
            }
        }
        if (!any)
            return text;
        // Those keys now hold copies of their texts where they referred to the anchor's.
        const again = parseExisting(existing, parse, 'is no valid YAML');
        const againFound = translations(again);
        for (let i = 0; i < s.items.length; ++i) {
            if (!reached[i])
                continue;
            const id = s.items[i].segments.join(o.delimiter);
            s.warn('The text of \'' + id + '\' came from an anchor whose text was changed; it is now written as ' +
                   'a text of its own, no longer through the alias.',
                   againFound ? lineOnTheWay(againFound.map, s.items[i].segments, o.delimiter) : -1, true);
        }
        return merge(again, againFound, s, reached);
    }

    // The segments an item's key had in the file (a rename or a move), or null.
    function originOf(item) {
        const origin = item.meta ? item.meta.origin : null;
        if (!origin || typeof origin.length !== 'number' || origin.length === 0)
            return null;
        const out = [];
        for (let i = 0; i < origin.length; ++i)
            out.push(String(origin[i]));
        return out;
    }

    // The name of the anchor whose merge ("<<: *name") gives the mapping its entry at the
    // segments, or null (also where an alias of a whole mapping gives it: the alias goes
    // along with its key).
    function mergedAnchor(map, segments) {
        let obj = map;
        let merged = null;
        for (let k = 0; k < segments.length && obj && obj.type === 'object'; ++k) {
            if (obj.aliasOf)
                return null;
            let own = null;
            for (let i = 0; i < obj.entries.length; ++i) {
                const e = obj.entries[i];
                if (e.key === '<<' && e.value && e.value.alias)
                    merged = e.value.alias;
                else if (e.key === segments[k] && !own)
                    own = e;
            }
            if (!own)
                return merged;
            if (own.value && own.value.alias)
                return null;
            obj = own.value;
        }
        return merged;
    }

    // Puts the saved texts into the document and writes it; written (by item index) are the
    // texts to write where they stand even where they did not change.
    function merge(doc, found, s, written) {
        if (!found)
            found = translations(doc);
        let map;
        if (found) {
            map = found.map;
        } else {
            // A file with the language key above the translations, but none yet.
            map = { type: 'object', entries: [] };
            doc.root.entries.push({ key: languageKey(s.language, s.path), head: null, lead: [], value: map });
        }
        const merger = new TreeMerger(map, {
            delimiter: o.delimiter,
            nestNew: formats.nestNew(map, exportFormat(s, formats.defaultFormat)),
            isText: isText,
            textOf: node => node.value,
            makeText: textNode,
            makeObject: () => ({ type: 'object', entries: [], tail: '' }),
            makeEntry: (key, value) => ({ key: key, head: null, lead: [], value: value }),
            inheritedText: doc.aliases ? segments => inheritedValue(map, segments, o.delimiter) : null,
            // An ID two keys of the file spell keeps both; an edit of its text is told.
            onRepeated: (segments, lines) => s.warn(repeatedKeyNotWritten(segments, lines, o.delimiter), lines[0]),
            lineOf: e => (typeof e.line === 'number' ? e.line + 1 : -1),
            // A renamed key keeps its line (and the comment on it) and the comments above it;
            // a moved one is indented where it goes.
            renameKey: (e, key, moved) => {
                let indent = 0;
                while (typeof e.head === 'string' && e.head.charCodeAt(indent) === 32)
                    ++indent;
                e.head = typeof e.head === 'string' && !moved ? e.head.slice(0, indent) + formatKey(key) + ':' : null;
                e.key = key;
            },
            savedKeys: savedKeys(s.items)
        });
        for (let i = 0; i < s.items.length; ++i) {
            const meta = s.items[i].meta || {};
            merger.put(s.items[i].segments, s.items[i].text,
                       written && written[i] ? { changed: true, origin: meta.origin } : meta);
        }
        merger.finish();
        if (found && found.empty && map.entries.length > 0)
            found.entry.value = map;
        return serializeYaml(doc);
    }

    const imports = treeImport({
        parse: parse,
        formats: formats,
        delimiter: o.delimiter,
        isText: isText,
        tree: translations
    });
    const importThroughDocument = imports.importData;
    // A file of a known format gives its texts from the values alone, where they are what
    // the document would give: the line scanner and the document are for writing. Anything
    // else, a fault too, goes through the document, which reports it.
    imports.importData = function (text, format) {
        if (!format)
            return importThroughDocument(text, format);
        if (importSimple(text, format))
            return;
        let map;
        try {
            map = parseValues(text);
        } catch (e) {
            if (e instanceof YamlSyntaxError)
                return importThroughDocument(text, format);
            throw e;
        }
        if (map && o.languageRoot) {
            const keys = Object.keys(map);
            map = keys.length === 1 ? map[keys[0]] : null;
        }
        const imp = importer();
        const split = formats.splits(format);
        // Two keys that spell one ID are told with their lines, which the document knows.
        const spelling = spellingTracker(o.delimiter);
        imp.hold();
        const walked = walkValueTexts(map, (keys, text) => {
            spelling.see(keys);
            imp.addTranslation(idPath(keys, o.delimiter, split), text);
        });
        if (!walked || spelling.mixed()) {
            imp.drop();
            return importThroughDocument(text, format);
        }
        imp.finish();
    };
    // A file of the simple kind gives its texts as the reader reads them, without its values,
    // where the walk of its values would give them (see walkValueTexts): the importer keeps
    // them until the whole file is read, and forgets them where that does not hold.
    function importSimple(text, format) {
        const imp = importer();
        const split = formats.splits(format);
        const spelling = spellingTracker(o.delimiter);
        let sent = 0;
        imp.hold();
        const read = readSimpleTexts(text, (keys, value, line) => {
            spelling.see(keys);
            imp.addTranslation(idPath(keys, o.delimiter, split), value, undefined, line);
            ++sent;
        });
        if (read === null || sent === 0) {
            imp.drop();
            return false;
        }
        imp.finish();
        if (spelling.mixed())
            spellingWarnings(imp, fn => readSimpleTexts(text, (keys, value, line) => fn(keys, line)), o.delimiter);
        return true;
    }
    // Reads a file of the simple kind: send(keys, text, line) for each text (the keys are one
    // list, changed as the reading goes); null where the file is not of that kind.
    function readSimpleTexts(text, send) {
        const base = o.languageRoot ? 1 : 0;
        const keys = [];
        let tops = 0;
        const lineOf = lineCounter(text);
        return readSimpleYaml(text, (depth, key, value, lineStart) => {
            if (depth === 0 && ++tops > 1 && base)
                return false;
            if (depth < base)
                return value === null;
            if (isArrayIndexKey(key))
                return false;
            keys.length = depth - base;
            keys.push(key);
            if (typeof value === 'string')
                send(keys, value, lineOf(lineStart));
            return true;
        }, true);
    }
    // The keys with comment lines above them or a comment on their line, which go along with a
    // key only within its file.
    function noted(existing, keys) {
        const doc = parseOrNull(existing, parse);
        const found = doc ? translations(doc) : null;
        if (!found)
            return [];
        const isComment = line => line.trim().charAt(0) === '#';
        return notedKeys(found.map, keys, { delimiter: o.delimiter, isText: isText },
                         e => (e.lead || []).some(isComment) || trailingComment(e.value) !== '');
    }
    return Object.assign(imports, exportFunctions(write), { notedKeys: noted });
}
