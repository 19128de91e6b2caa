// Keys a tree holds more than once, and IDs that two of its keys spell: what the import warns
// of, and the texts that a save keeps as they are, with its warning when one was edited.

import { firstOnLine } from './util.mjs';
import { walkTexts } from './tree-walk.mjs';

/// What a tree whose objects hold a key more than once says about it. groups lists, for each
/// key held more than once by one object, { entries, lines }: the entries of that key in file
/// order and their lines. Those entries are marked to stay as they are when the tree is
/// written. Returns warnings, one for each entry after the first of its key ({ key, line,
/// firstLine }, the key as the keys above it joined by the delimiter), and texts: for each ID
/// below those entries (its keys joined by the delimiter), { node, lines }, the text's node of
/// the last entry that gives the ID one (as a reader that takes the last entry reads it) and
/// the lines of its key.
export function repeatedKeys(root, groups, isText, delimiter) {
    const warnings = [];
    const texts = Object.create(null);
    if (groups.length === 0)
        return { warnings: warnings, texts: texts };
    for (let g = 0; g < groups.length; ++g) {
        for (let i = 0; i < groups[g].entries.length; ++i) {
            groups[g].entries[i]._lxRepeat = groups[g];
            groups[g].entries[i]._lxUnheld = true;
        }
    }
    (function walk(node, keys) {
        for (let i = 0; i < node.entries.length; ++i) {
            const entry = node.entries[i];
            const path = keys.concat([entry.key]);
            const group = entry._lxRepeat;
            if (group) {
                const at = group.entries.indexOf(entry);
                if (at > 0)
                    warnings.push({ key: path.join(delimiter), line: group.lines[at], firstLine: group.lines[0] });
                if (isText(entry.value)) {
                    texts[path.join(delimiter)] = { node: entry.value, lines: group.lines };
                } else if (entry.value.type === 'object') {
                    walkTexts(entry.value, isText, (below, leaf) => {
                        texts[path.concat(below).join(delimiter)] = { node: leaf, lines: group.lines };
                    });
                }
            } else if (entry.value.type === 'object' && !isText(entry.value)) {
                walk(entry.value, path);
            }
        }
    })(root, []);
    return { warnings: warnings, texts: texts };
}

/// The texts of the IDs that two keys of the tree spell ("menu.open" beside "menu": { "open" }),
/// as repeatedKeys gives them, their entries marked to stay as they are; null where there are
/// none. Only a tree with a key that holds the delimiter and a nested text can have such IDs.
export function spelledTwice(root, isText, ignoreKey, delimiter, lineOf) {
    let dotted = false;
    let nested = false;
    (function look(node, depth) {
        for (let i = 0; i < node.entries.length && !(dotted && nested); ++i) {
            const entry = node.entries[i];
            if (depth === 0 && ignoreKey(entry.key))
                continue;
            if (!dotted && entry.key.indexOf(delimiter) >= 0)
                dotted = true;
            if (entry.value.type === 'object' && !isText(entry.value)) {
                nested = true;
                look(entry.value, depth + 1);
            }
        }
    })(root, 0);
    if (!dotted || !nested)
        return null;
    const byId = Object.create(null);
    walkTexts(root, isText, (keys, node, entry) => {
        if (ignoreKey(keys[0]))
            return;
        const id = keys.join(delimiter);
        if (byId[id] === undefined)
            byId[id] = [entry];
        else
            byId[id].push(entry);
    });
    const texts = Object.create(null);
    let any = false;
    const ids = Object.keys(byId);
    for (let i = 0; i < ids.length; ++i) {
        const entries = byId[ids[i]];
        if (entries.length < 2)
            continue;
        any = true;
        for (let k = 0; k < entries.length; ++k)
            entries[k]._lxUnheld = true;
        texts[ids[i]] = { node: entries[entries.length - 1].value, lines: entries.map(lineOf) };
    }
    return any ? texts : null;
}

/// The warning of the import for each of repeatedKeys' warnings.
export function repeatedKeyWarning(repeat) {
    return 'The key \'' + repeat.key + '\' is in the file more than once' + firstOnLine(repeat.firstLine) +
        '; only the last of these entries is read.';
}

/// The warning of a save that left the text of an ID below a repeated key, or of an ID that two
/// keys spell, as it was.
export function repeatedKeyNotWritten(segments, lines, delimiter) {
    const known = lines.filter(line => typeof line === 'number' && line > 0);
    return 'The text of \'' + segments.join(delimiter) + '\' was not written: the file holds it more than once' +
        (known.length > 0 ? ' (lines ' + known.join(', ') + ')' : '') + '. Keep one of these entries to edit it.';
}
