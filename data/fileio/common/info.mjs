// Building blocks of the frameworks' info objects.

/// The "format" option over format ids and their labels; the first is the default.
export function formatOption(values, defaultId) {
    const map = {};
    for (let i = 0; i < values.length; ++i)
        map[values[i][0]] = values[i][1];
    return {
        name: 'format',
        displayName: 'File format',
        description: 'How translation IDs are stored in the files and shown in the editor',
        type: 'enum',
        values: map,
        default: defaultId || values[0][0]
    };
}

const TREE_FLAGS = { 'nested-keys': true, 'split-join-keys': true, 'display-text-in-treeview': false,
                     'add-remove-rename-concepts': true };
const LIST_FLAGS = { 'nested-keys': false, 'split-join-keys': false, 'display-text-in-treeview': false,
                     'add-remove-rename-concepts': true };

export function treeFormat(listId) {
    return { flags: Object.assign({}, TREE_FLAGS), 'list-fallback-format': listId };
}

export function listFormat(flags) {
    return { flags: Object.assign({}, LIST_FLAGS, flags || {}) };
}

/// A tree format with its flat fallback: configuration entry and formats.
export function treeAndList(treeId, treeLabel, listId, listLabel, defaultId) {
    const formats = {};
    formats[treeId] = treeFormat(listId);
    formats[listId] = listFormat();
    return {
        configuration: [formatOption([[treeId, treeLabel], [listId, listLabel]], defaultId || treeId)],
        formats: formats
    };
}

export const WEB_EXCLUDE_DIRS = ['node_modules', '.git', 'dist', 'build', 'coverage', '.angular', '.svelte-kit', 'tmp'];

/// Test, minified and declaration files of JavaScript projects, which hold no IDs to extract.
export const JS_TEST_EXCLUDES = ['*.spec.ts', '*.spec.js', '*.test.ts', '*.test.js', '*.min.js', '*.d.ts'];

/// The info of a web framework with one file per language: the entries such frameworks
/// share, overridden by the framework's own.
export function languageFileInfo(own) {
    return Object.assign({
        'version': '1.0',
        'delimiter': '.',
        'file-mode': 'language-file',
        'exclude-dirs': WEB_EXCLUDE_DIRS,
        'modifies-existing-files': true,
        'save-empty-translations-default': true,
        'translation-order-default': 'keep_original',
        'enable-id-extraction': true
    }, own);
}

/// The entries of a framework whose runtime shows an empty value of a file as the text (a
/// blank) instead of falling back to the source language: a new project saves no empty
/// entries unless the user asks for them.
export const EMPTY_TEXT_IS_SHOWN = { 'runtime-shows-empty-texts': true, 'save-empty-translations-default': false };

/// As languageFileInfo, in the formats "nested-<type>" and "flat-<type>" (type 'json' or
/// 'yaml') of nested or flat keys.
export function nestedFileInfo(type, own) {
    const label = type.toUpperCase() + ' files';
    const formats = treeAndList('nested-' + type, label + ' (nested keys, tree view)',
                                'flat-' + type, label + ' (flat keys, list view)');
    return languageFileInfo(Object.assign({}, type === 'json' ? EMPTY_TEXT_IS_SHOWN : {}, {
        'file-extensions': [type],
        'configuration': formats.configuration,
        'formats': formats.formats
    }, own));
}

/// The entries of Laravel's two kinds of translation files (PHP arrays and JSON), which
/// live in the same projects.
export function laravelInfo(own) {
    return Object.assign({
        'version': '1.0',
        'delimiter': '.',
        'exclude-dirs': ['vendor', 'node_modules', 'storage', 'bootstrap', '.git', 'public'],
        'modifies-existing-files': true,
        'save-empty-translations-default': false,
        'translation-order-default': 'keep_original',
        'enable-id-extraction': true,
        'sources-to-scan': ['*.php'],
        'sources-to-exclude': []
    }, own);
}
