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
