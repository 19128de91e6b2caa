// Finding an entry of an object node by its key: one by one in small objects, through an
// index kept on the node in large ones (a flat file's root is asked once per ID).

// Objects with fewer entries than this are searched one by one: an index of its own for
// each would cost the engine a new layout for every distinct set of names.
export const INDEX_FROM = 32;

/// The entry of an object node with the key name, or null (also when node is no object).
export function field(node, name) {
    if (!node || node.type !== 'object')
        return null;
    const entries = node.entries;
    if (entries.length < INDEX_FROM) {
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].key === name)
                return entries[i];
        }
        return null;
    }
    // A large object (the root of a flat file, asked once per ID) gets an index, kept on the
    // node: the engine searches Map linearly. The index has no prototype, so every key is an
    // own property of it ("__proto__" too). Entries pushed since are added to it; a new
    // entries array starts it again.
    if (node.fieldIndexed !== entries || node.fieldIndexedLength > entries.length) {
        node.fieldIndex = Object.create(null);
        node.fieldIndexed = entries;
        node.fieldIndexedLength = 0;
    }
    for (let i = node.fieldIndexedLength; i < entries.length; ++i) {
        if (node.fieldIndex[entries[i].key] === undefined)
            node.fieldIndex[entries[i].key] = entries[i];
    }
    node.fieldIndexedLength = entries.length;
    const found = node.fieldIndex[name];
    return found === undefined ? null : found;
}
