// The import side of the fileio of frameworks whose files hold a tree of keys (nested
// objects, dotted keys, or both): telling the format and kind of IDs of a file, and
// handing its texts to the importer.

import { walkTexts, idPath, hasNesting, repeatedKeys, repeatedKeyWarning } from './tree-merge.mjs';
import { parseOrNull } from './export.mjs';
import { classifyIds, firstOnLine, guessLanguage, importer, lineCounter } from './util.mjs';

/// How a file of nested objects and dotted keys relates to a framework's tree format and
/// its flat format. o: delimiter, nestedFormat, flatFormat (either may be null when the
/// framework has one format), isText(node), ignoreKey(key) for metadata entries.
export function treeFormats(o) {
    const delimiter = o.delimiter;
    const isText = o.isText;
    const ignoreKey = o.ignoreKey || (() => false);
    const defaultFormat = o.nestedFormat || o.flatFormat;

    function keysOf(root) {
        const ids = [];
        walkTexts(root, isText, (keys) => {
            if (!ignoreKey(keys[0]))
                ids.push(keys.join(delimiter));
        });
        return ids;
    }

    return {
        defaultFormat: defaultFormat,

        /// Whether the file's IDs look like source texts ('text') or keys ('key').
        idType(root) {
            return classifyIds(keysOf(root), delimiter) === 0 ? 'text' : 'key';
        },

        guessFormat(root) {
            return this.guessFormatOf(() => hasNesting(root, isText, ignoreKey), () => keysOf(root));
        },

        /// The same from what tells it: whether the file nests objects and what its IDs are.
        guessFormatOf(nests, ids) {
            if (!o.nestedFormat || !o.flatFormat)
                return defaultFormat;
            if (nests())
                return o.nestedFormat;
            return classifyIds(ids(), delimiter) === 0 ? o.flatFormat : o.nestedFormat;
        },

        /// Whether IDs are split at the delimiter when read in this format.
        splits(format) {
            return !!o.nestedFormat && format !== o.flatFormat;
        },

        /// Whether new keys go into nested objects: as the file has them, else as the
        /// format says unless the file already uses dotted keys. flatFile: the framework
        /// reads dotted keys only.
        nestNew(root, format, flatFile) {
            if (hasNesting(root, isText, ignoreKey))
                return true;
            if (flatFile)
                return false;
            if (o.nestedFormat && format !== o.flatFormat)
                return !root.entries.some(e => !ignoreKey(e.key) && e.key.indexOf(delimiter) >= 0);
            return false;
        }
    };
}

/// Tells, while the texts of a file go by (see(keys) for each), whether two keys of the file
/// may spell one ID: one key holds the delimiter and a text lies below a nested key ("menu.open"
/// beside "menu": { "open": ... }).
export function spellingTracker(delimiter) {
    let dotted = false;
    let nested = false;
    return {
        see(keys) {
            if (keys.length > 1)
                nested = true;
            for (let i = 0; !dotted && i < keys.length; ++i)
                dotted = keys[i].indexOf(delimiter) >= 0;
        },
        mixed() {
            return dotted && nested;
        }
    };
}

/// Warns, at the later entry, of each ID that two keys of the file spell: a reader keeps the
/// last. walk(fn) walks the texts, fn(keys, line).
export function spellingWarnings(imp, walk, delimiter, ignoreKey) {
    const first = Object.create(null);
    walk((keys, line) => {
        if (ignoreKey && ignoreKey(keys[0]))
            return;
        const id = keys.join(delimiter);
        const known = first[id];
        if (known === undefined) {
            first[id] = line === undefined ? -1 : line;
            return;
        }
        imp.addWarning('The ID \'' + id + '\' is spelled by more than one key of the file' + firstOnLine(known) +
                       '; only the last of these entries is read.', line === undefined ? -1 : line);
    });
}

/// inspectFile and importData. o: parse(text) (throws FileSyntaxError), formats (of
/// treeFormats), delimiter, isText(node), textOf(node), ignoreKey(key), and optionally
///   scan(text):  what importData needs of a file whose strings are all texts, read
///                without the document: { texts: { paths, values, nested } } (see
///                parseJson); throws what parse throws;
///   tree(doc): { map, language } of the mapping that holds the translations and the
///              language the file names, null when the file has no such mapping
///              (default: the document's root, no language);
///   languageOf(map): the language the content names, or '';
///   onImport(path, node, entry, importer, map): after each addTranslation;
///   repeats(doc): the keys that objects of the document hold more than once, as
///                repeatedKeys takes them (default: none);
///   quickImport(text, send): for a file of a known format whose texts are its root's (no
///                tree, no onImport), send(keys, text, line) for each text as the walk of the
///                document gives it, without the document; false where parse must read the
///                file (and report its faults): what it sent by then is dropped.
export function treeImport(o) {
    const ignoreKey = o.ignoreKey || (() => false);
    // Says, once the texts went on, where two keys of the file spell one ID (see
    // spellingWarnings); walk(fn) walks the texts again for it, fn(keys, line).
    function tellSpellings(imp, spelling, walk) {
        if (spelling.mixed())
            spellingWarnings(imp, walk, o.delimiter, ignoreKey);
    }
    const textOf = o.textOf || (node => node.value);
    const tree = o.tree || (doc => ({ map: doc.root, language: '' }));

    function importScanned(text, format) {
        const imp = importer();
        const spelling = spellingTracker(o.delimiter);
        // Each text of the file, split as the format says, goes on to the program.
        const sender = split => (keys, value, line) => {
            if (!ignoreKey(keys[0])) {
                spelling.see(keys);
                imp.addTranslation(idPath(keys, o.delimiter, split), value, undefined, line);
            }
        };
        if (format) {
            // Each text goes on as it is read, so that no more than a batch of them waits.
            // A file that fails keeps nothing anyway.
            const send = sender(o.formats.splits(format));
            if (parseOrNull(text, t => o.scan(t, send), e => imp.addError(e.message, e.line))) {
                imp.finish();
                tellSpellings(imp, spelling, fn => o.scan(text, (keys, value, line) => fn(keys, line)));
            }
            return;
        }
        // The format is told from all the texts first.
        const scanned = parseOrNull(text, o.scan, e => imp.addError(e.message, e.line));
        if (!scanned)
            return;
        const texts = scanned.texts;
        format = o.formats.guessFormatOf(() => texts.nested.some(key => !ignoreKey(key)), () => {
            const ids = [];
            for (let i = 0; i < texts.paths.length; ++i) {
                if (!ignoreKey(texts.paths[i][0]))
                    ids.push(texts.paths[i].join(o.delimiter));
            }
            return ids;
        });
        imp.setFileFormat(format);
        const send = sender(o.formats.splits(format));
        for (let i = 0; i < texts.paths.length; ++i)
            send(texts.paths[i], texts.values[i], texts.lines ? texts.lines[i] : undefined);
        imp.finish();
        tellSpellings(imp, spelling, fn => {
            for (let i = 0; i < texts.paths.length; ++i)
                fn(texts.paths[i], texts.lines ? texts.lines[i] : undefined);
        });
    }

    return {
        inspectFile(text) {
            const doc = parseOrNull(text, o.parse);
            if (!doc)
                return {};
            const t = tree(doc) || { map: doc.root, language: '' };
            const texts = [];
            walkTexts(t.map, o.isText, (keys, node) => {
                if (!ignoreKey(keys[0]))
                    texts.push(textOf(node));
            });
            return {
                sourceLanguage: '',
                targetLanguage: t.language || (o.languageOf && o.languageOf(t.map)) || guessLanguage(texts),
                format: o.formats.guessFormat(t.map),
                idType: o.formats.idType(t.map)
            };
        },

        importData(text, format) {
            if (o.scan)
                return importScanned(text, format);
            const imp = importer();
            if (format && o.quickImport) {
                const split = o.formats.splits(format);
                const spelling = spellingTracker(o.delimiter);
                imp.hold();
                const read = o.quickImport(text, (keys, value, line) => {
                    if (!ignoreKey(keys[0])) {
                        spelling.see(keys);
                        imp.addTranslation(idPath(keys, o.delimiter, split), value, undefined, line);
                    }
                });
                if (read) {
                    imp.finish();
                    tellSpellings(imp, spelling, fn => o.quickImport(text, (keys, value, line) => fn(keys, line)));
                    return;
                }
                imp.drop();
            }
            const doc = parseOrNull(text, o.parse, e => imp.addError(e.message, e.line));
            if (!doc)
                return;
            const t = tree(doc);
            if (!t)
                return;
            if (!format) {
                format = o.formats.guessFormat(t.map);
                imp.setFileFormat(format);
            }
            const split = o.formats.splits(format);
            if (o.repeats) {
                const repeated = repeatedKeys(t.map, o.repeats(doc), o.isText, o.delimiter);
                for (let i = 0; i < repeated.warnings.length; ++i)
                    imp.addWarning(repeatedKeyWarning(repeated.warnings[i]), repeated.warnings[i].line);
            }
            // The walk meets the entries in the order of the file.
            const lineOf = lineCounter(text);
            const spelling = spellingTracker(o.delimiter);
            walkTexts(t.map, o.isText, (keys, node, e) => {
                if (ignoreKey(keys[0]))
                    return;
                spelling.see(keys);
                const path = idPath(keys, o.delimiter, split);
                // Entries the YAML line scanner read know their line; others where they start.
                const line = !e ? undefined : typeof e.line === 'number' ? e.line + 1
                                            : typeof e.at === 'number' ? lineOf(e.at) : undefined;
                imp.addTranslation(path, textOf(node), undefined, line);
                if (o.onImport)
                    o.onImport(path, node, e, imp, t.map);
            });
            imp.finish();
            tellSpellings(imp, spelling, fn => {
                const linesAgain = lineCounter(text);
                walkTexts(t.map, o.isText, (keys, node, e) => {
                    fn(keys, !e ? undefined : typeof e.line === 'number' ? e.line + 1
                                           : typeof e.at === 'number' ? linesAgain(e.at) : undefined);
                });
            });
        }
    };
}
