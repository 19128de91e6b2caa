// The fileio functions shared by the frameworks that keep their translations in
// YAML mappings.

import { YamlSyntaxError, parseYaml, parseValues, walkValueTexts, eachValueText, readSimpleYaml, isArrayIndexKey, inheritedValue,
         lineOnTheWay, sharedSite, danglingAliases, unshareAliases, indentOf } from './yaml-read.mjs';
import { serializeYaml, emptyDocument, textNode, formatKey, trailingComment, shiftEntry } from './yaml-write.mjs';
import { TreeMerger, followFolders, heldText, idPath, notedKeys, repeatedKeyNotWritten } from './tree-merge.mjs';
import { spellingTracker, spellingWarnings, treeFormats, treeImport } from './tree-fileio.mjs';
import { FileSyntaxError, importer, languageFromFileName, lineCounter } from './util.mjs';
import { emptiedTextsLeave, exportFunctions, exportFormat, folderMoves, parseExisting, parseGuarded, savedKeys } from './export.mjs';

const isText = node => node.type === 'string';

// The key line of an entry renamed to key, at the indentation it had (null for a new entry).
function renamedHead(head, key) {
    return typeof head === 'string' ? head.slice(0, indentOf(head)) + formatKey(key) + ':' : null;
}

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
        const parsed = parseExisting(existing, parse, 'is no valid YAML');
        const doc = parsed || emptyDocument(o.indent);
        const found = translations(doc);
        // A file that holds no texts (comments alone, an empty mapping, the language key alone)
        // stays as it is while none goes into it: the document would keep none of its lines.
        if (parsed && s.items.length === 0 && (found ? found.map : doc.root).entries.length === 0)
            return existing;
        // A file of an empty mapping alone ("{}", as a save writes a file left without texts)
        // takes its texts as a new file does.
        if (parsed && parsed.unsplicable && /^\ufeff?\s*\{\s*\}\s*$/.test(existing)) {
            const fresh = emptyDocument(o.indent);
            return merge(fresh, translations(fresh), s, null);
        }
        if (parsed && parsed.unsplicable)
            return unspliced(s, existing, parsed.unsplicable);
        const text = merge(doc, found, s, null);
        return doc.aliases ? writeShared(s, existing, doc, found, text) : text;
    }

    // A file whose lines the scanner cannot follow stays as it is where the save holds the texts
    // it gives, in its order; anything else would be the document of its values, without its
    // comments, quotes and layout, in place of the file: the save is refused, at the line.
    function unspliced(s, existing, where) {
        const values = parseValues(existing);
        const held = [];
        eachValueText(values && o.languageRoot ? values[Object.keys(values)[0]] : values, (keys, text) => {
            held.push(keys.join(o.delimiter), text);
        });
        let same = held.length === 2 * s.items.length;
        for (let i = 0; same && i < s.items.length; ++i)
            same = held[2 * i] === s.items[i].segments.join(o.delimiter) && held[2 * i + 1] === s.items[i].text;
        if (same)
            return existing;
        const line = where.line >= 0 ? where.line + 1 : -1;
        throw new FileSyntaxError('The file cannot be written entry by entry: ' + (line > 0 ? 'line ' + line : 'the file') +
                                  ' holds ' + where.what + ', which the writer cannot keep as it is; ' +
                                  'it was not overwritten', line);
    }

    // A file with anchors gives texts at the keys of its aliases and merges too, which the
    // tree shows as IDs of their own. Where the written file would give back other texts than
    // the tree holds (an anchor's text changed, a key below an anchor renamed, moved, deleted or
    // added, an anchor gone with its entry), the keys that differ are written as texts of their
    // own: a text as an own entry beside the merge, an alias or a merge that would give a key
    // the tree does not hold there as what it gave. Each round reads the written text back.
    function writeShared(s, existing, doc, found, text) {
        const wanted = Object.create(null);
        for (let i = 0; i < s.items.length; ++i)
            wanted[s.items[i].segments.join(o.delimiter)] = true;
        const reached = Object.create(null);
        const unshared = Object.create(null);
        const sites = [];
        for (let round = 0;; ++round) {
            const map = found ? found.map : doc.root;
            let more = false;
            const share = site => {
                if (unshared[site.line] === true)
                    return;
                unshared[site.line] = true;
                sites.push(site);
                more = true;
            };
            const sitesBefore = sites.length;
            danglingAliases(doc.root).forEach(share);
            if (!more) {
                const values = parseValues(text);
                const rootValues = values && o.languageRoot ? values[Object.keys(values)[0]] : values;
                const held = Object.create(null);
                const seen = [];
                eachValueText(rootValues, (keys, value) => {
                    const id = keys.join(o.delimiter);
                    held[id] = value;
                    if (wanted[id] !== true) {
                        const site = sharedSite(map, keys, o.delimiter);
                        if (site)
                            seen.push(site);
                    }
                });
                // An alias in an anchor's mapping first: written out, it may give the aliases
                // of that anchor what the tree holds there.
                const first = seen.some(site => site.inAnchor);
                seen.forEach(site => {
                    if (site.inAnchor || !first)
                        share(site);
                });
                // Texts the keys still lack once the aliases found are written out come next round.
                for (let i = 0; i < s.items.length && sites.length === sitesBefore; ++i) {
                    const item = s.items[i];
                    const v = held[item.segments.join(o.delimiter)];
                    const differs = typeof v === 'string' ? !heldText(v, item.text) : item.text !== '' && v === undefined;
                    if (differs && reached[i] !== true) {
                        reached[i] = true;
                        more = true;
                    }
                }
            }
            if (!more)
                break;
            if (round >= 16) {
                const site = sites[sites.length - 1] || {};
                throw new Error('Cannot write the texts the file shares through the anchor "' + (site.anchor || '') +
                                '" as the project holds them; give the shared keys texts of their own in the file');
            }
            doc = parseExisting(existing, parse, 'is no valid YAML');
            found = translations(doc);
            unshareAliases(found ? found.map : doc.root, unshared);
            text = merge(doc, found, s, reached);
        }
        const below = (segments, keys) => keys.every((key, k) => segments[k] === key);
        for (let i = 0; i < sites.length; ++i) {
            const where = sites[i].keys.length > 0 ? '\'' + sites[i].keys.join(o.delimiter) + '\'' : 'the file';
            s.warn((sites[i].text ? 'The text of ' : 'The texts of ') + where + ' came from the anchor "' +
                   sites[i].anchor + '", which no longer gives ' + (sites[i].text ? 'it' : 'them') +
                   ' as the project holds ' + (sites[i].text ? 'it; it is' : 'them; they are') +
                   ' now written as ' + (sites[i].text ? 'a text of its own.' : 'texts of their own.'),
                   sites[i].line + 1, true);
        }
        const keysOf = Object.keys(reached);
        for (let k = 0; k < keysOf.length; ++k) {
            const segments = s.items[Number(keysOf[k])].segments;
            if (sites.some(site => below(segments, site.keys) && site.keys.length > 0))
                continue;
            s.warn('The text of \'' + segments.join(o.delimiter) + '\' came from an anchor whose text was changed; it is ' +
                   'now written as a text of its own, no longer through the alias.',
                   found ? lineOnTheWay(found.map, segments, o.delimiter) : -1, true);
        }
        return text;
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
        const format = exportFormat(s, formats.defaultFormat);
        const nestNew = formats.nestNew(map, format);
        // A folder renamed or moved takes its key along, with the comments above it and on its
        // line, and all it holds.
        const folders = folderMoves(s);
        if (found && folders !== null && nestNew && formats.splits(format)) {
            const indent = (doc.style && doc.style.indent ? doc.style.indent : o.indent).length;
            followFolders(map, folders, s.items, {
                isText: isText,
                ignoreKey: () => false,
                delimiter: o.delimiter,
                makeObject: () => ({ type: 'object', entries: [], tail: '' }),
                makeEntry: (key, value) => ({ key: key, head: null, lead: [], value: value }),
                renameKey: (e, key) => {
                    e.head = renamedHead(e.head, key);
                    e.key = key;
                },
                relayout: (e, from, to) => shiftEntry(e, (to - from) * indent)
            });
        }
        const merger = new TreeMerger(map, {
            delimiter: o.delimiter,
            nestNew: nestNew,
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
                // The lines of a value after its key's (a block text) go where the key goes, and so
                // do its comments.
                if (moved && typeof e.head === 'string') {
                    const indent = indentOf(e.head);
                    if (e.value.fromIndent === undefined)
                        e.value.fromIndent = indent;
                    if (e.leadIndent === undefined)
                        e.leadIndent = indent;
                }
                e.head = moved ? null : renamedHead(e.head, key);
                e.key = key;
            },
            savedKeys: savedKeys(s.items),
            dropEmptied: emptiedTextsLeave(s)
        });
        for (let i = 0; i < s.items.length; ++i) {
            const meta = s.items[i].meta || {};
            merger.put(s.items[i].segments, s.items[i].text,
                       written && written[i] ? { changed: true, origin: meta.origin, copiedFrom: meta.copiedFrom } : meta);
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
        const walked = walkValueTexts(map, (keys, value) => {
            spelling.see(keys);
            imp.addTranslation(idPath(keys, o.delimiter, split), value);
        }, text);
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
        const doc = parseGuarded(existing, parse);
        const found = doc ? translations(doc) : null;
        if (!found)
            return [];
        const isComment = line => line.trim().charAt(0) === '#';
        return notedKeys(found.map, keys, { delimiter: o.delimiter, isText: isText },
                         e => (e.lead || []).some(isComment) || trailingComment(e.value) !== '');
    }
    return Object.assign(imports, exportFunctions(write), { notedKeys: noted });
}
