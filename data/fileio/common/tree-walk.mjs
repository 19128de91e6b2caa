// Reading the texts of a tree: its text leaves in file order, with the texts an object takes
// from a merge, and the ID path each leaf gives the importer.

import { splitAll } from './util.mjs';

/// Walks the text leaves of a tree in file order: fn(keys, node, entry). The walk keeps one
/// list of keys, changed as it goes: fn copies what it keeps of it.
export function walkTexts(node, isText, fn, keys) {
    keys = keys || [];
    const depth = keys.length;
    // The texts an object takes from a merge ('<<', YAML) come where the merge stands, or
    // after its own ones for the alias of a whole mapping.
    let inheritedWalked = !node.inherited;
    for (let i = 0; i < node.entries.length; ++i) {
        const entry = node.entries[i];
        const v = entry.value;
        keys.length = depth;
        if (entry.key === '<<' && !inheritedWalked) {
            walkInherited(node.inherited, fn, keys);
            inheritedWalked = true;
            continue;
        }
        keys.push(entry.key);
        if (isText(v))
            fn(keys, v, entry);
        else if (v.type === 'object')
            walkTexts(v, isText, fn, keys);
    }
    keys.length = depth;
    if (!inheritedWalked)
        walkInherited(node.inherited, fn, keys);
}

// The texts of plain values, as leaves of their own.
function walkInherited(values, fn, keys) {
    const depth = keys.length;
    const names = Object.keys(values);
    for (let i = 0; i < names.length; ++i) {
        const v = values[names[i]];
        keys.length = depth;
        keys.push(names[i]);
        if (typeof v === 'string') {
            const node = { type: 'string', value: v };
            fn(keys, node, { key: names[i], value: node });
        } else if (v !== null && typeof v === 'object' && !Array.isArray(v) && !(v instanceof Date)) {
            walkInherited(v, fn, keys);
        }
    }
    keys.length = depth;
}

/// The ID path the importer gets for the keys of a leaf.
export function idPath(keys, delimiter, split) {
    if (!split)
        return [keys.join(delimiter)];
    // Mostly no key holds the delimiter: the keys are the path then.
    for (let i = 0; i < keys.length; ++i) {
        if (keys[i].indexOf(delimiter) >= 0)
            return splitAll(keys, delimiter);
    }
    return keys;
}

/// Whether the tree has objects below its top level, ignoring entries that
/// `ignore(key)` says are metadata.
export function hasNesting(root, isText, ignore) {
    for (let i = 0; i < root.entries.length; ++i) {
        const e = root.entries[i];
        if (ignore && ignore(e.key))
            continue;
        if (e.value.type === 'object' && !isText(e.value))
            return true;
    }
    return false;
}
