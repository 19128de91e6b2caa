// Laravel PHP language files (lang/de/messages.php): one folder per language, one
// file per namespace, each returning a nested array of texts. A scanner of its own reads
// the files that hold what translation files hold, php-parser all others, into the same
// document; the writer rebuilds only the returned array from the source text of its
// entries, so comments, blank lines, quoting, "array(...)" forms and entries that
// are no texts stay as they were.

import { TreeMerger, followFolders, notedKeys, repeatedKeys, repeatedKeyNotWritten } from './common/tree-merge.mjs';
import { treeFormats, treeImport } from './common/tree-fileio.mjs';
import { emptiedTextsLeave, exportFunctions, exportFormat, folderMoves, parseExisting, parseGuarded, savedKeys } from './common/export.mjs';
import { laravelInfo, treeAndList } from './common/info.mjs';
import { lineAt } from './common/util.mjs';
import { parseWithPhpParser, scanDocument } from './common/php-read.mjs';
import { newDocument, renamedHead, serialize, shiftValue } from './common/php-write.mjs';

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

function parse(text) {
    return scanDocument(text) || parseWithPhpParser(text);
}

const isText = node => node.type === 'string';

const layout = treeFormats({ delimiter: '.', nestedFormat: 'php-tree', flatFormat: 'php-flat', isText: isText });

function write(s, existing) {
    const doc = parseExisting(existing, parse, 'cannot be read') || newDocument();
    // The texts below a key the file holds twice stay as they are; an edit of one is told.
    const repeated = doc.repeats ? repeatedKeys(doc.root, doc.repeats, isText, '.').texts : null;
    const format = exportFormat(s, layout.defaultFormat);
    const nestNew = layout.nestNew(doc.root, format);
    // A group renamed or moved takes its key along, with the comments before it, and all it holds.
    const folders = folderMoves(s);
    if (existing && folders !== null && nestNew && layout.splits(format)) {
        followFolders(doc.root, folders, s.items, {
            isText: isText,
            ignoreKey: () => false,
            delimiter: '.',
            makeObject: () => ({ type: 'object', entries: [] }),
            makeEntry: (key, value) => ({ key: key, value: value }),
            renameKey: (e, key) => {
                if (typeof e.head === 'string')
                    e.head = renamedHead(e.head, key);
                e.key = key;
            },
            relayout: (e, from, to) => {
                e.moved = true;
                shiftValue(e.value, (to - from) * doc.unit.length);
            }
        });
    }
    const merger = new TreeMerger(doc.root, {
        delimiter: '.',
        repeated: repeated,
        onRepeated: (segments, lines) => s.warn(repeatedKeyNotWritten(segments, lines, '.'), lines[0]),
        lineOf: entry => (typeof entry.at === 'number' ? lineAt(existing, entry.at) : -1),
        nestNew: nestNew,
        isText: isText,
        textOf: node => node.value,
        makeText: text => ({ type: 'string', value: text }),
        makeObject: () => ({ type: 'object', entries: [] }),
        makeEntry: (key, value) => ({ key: key, value: value }),
        // A renamed or moved key keeps the comments above it and the way its line is written.
        renameKey: (e, key, moved) => {
            if (typeof e.head === 'string')
                e.head = renamedHead(e.head, key);
            e.key = key;
            if (moved)
                e.moved = true;
        },
        savedKeys: savedKeys(s.items),
        dropEmptied: emptiedTextsLeave(s)
    });
    for (let i = 0; i < s.items.length; ++i)
        merger.put(s.items[i].segments, s.items[i].text, s.items[i].meta);
    merger.finish();
    return serialize(doc);
}

// An import of a known format takes the texts from the scanner alone where it reads the file.
const imports = treeImport({ parse: parse, quickImport: (text, send) => scanDocument(text, send) === true,
                             repeats: doc => doc.repeats || [],
                             formats: layout, delimiter: '.', isText: isText });

// The keys with a comment above them or on their line, which go along with a key only within
// its file. Between two entries there are only blanks, a comma and comments.
function noted(existing, keys) {
    const doc = parseGuarded(existing, parse);
    if (!doc)
        return [];
    const hasComment = text => typeof text === 'string' && /\/\/|#|\/\*/.test(text);
    return notedKeys(doc.root, keys, { delimiter: '.', isText: isText }, e => hasComment(e.lead) || hasComment(e.suffix));
}

export const fileio = Object.assign(imports, exportFunctions(write), { notedKeys: noted });
