// Folders of a file whose IDs all went elsewhere (renamed or moved as a whole) follow them
// before the merge, with what they hold beyond texts. A folder none of whose IDs is left is
// the merge's: its texts go one by one, and what it holds beyond them stays where it is.

import { field } from './tree-field.mjs';
import { leaving } from './tree-lead.mjs';

/// Before a merge into the tree of a file whose format splits IDs at the delimiter: takes each
/// folder the file holds to where all its IDs went, whole (with what it holds beyond texts).
/// A folder whose IDs are all gone is left to the merge, which drops its texts and keeps the
/// rest. folders: the file's metadata "folders", paths one after the other, the folder's and
/// where it went (empty where its IDs went different ways), each the segments joined by
/// '\u0000'; a folder not among them holds no ID the project has. items: the saved ones.
/// o: isText(node), ignoreKey(key), delimiter, makeObject(), makeEntry(key, value),
/// renameKey(entry, key), relayout(entry, depthFrom, depthTo).
export function followFolders(root, folders, items, o) {
    const went = Object.create(null);
    for (let i = 0; i + 1 < folders.length; i += 2)
        went[String(folders[i])] = String(folders[i + 1]);
    // Every folder a saved text stands in: one that holds a new text is no folder gone.
    const holdsSaved = Object.create(null);
    for (let i = 0; i < items.length; ++i) {
        const segments = items[i].segments;
        let id = '';
        for (let k = 0; k + 1 < segments.length; ++k) {
            id = k === 0 ? segments[0] : id + '\u0000' + segments[k];
            holdsSaved[id] = true;
        }
    }
    const moved = [];
    (function walk(obj, id, objects) {
        for (let i = 0; i < obj.entries.length; ++i) {
            const e = obj.entries[i];
            const v = e.value;
            if (v.type !== 'object' || o.isText(v) || (id === null && o.ignoreKey(e.key)))
                continue;
            // A key that joins segments is left as it is.
            if (o.delimiter && e.key.indexOf(o.delimiter) >= 0)
                continue;
            const path = id === null ? e.key : id + '\u0000' + e.key;
            const to = went[path];
            const within = objects.concat([v]);
            if (to === undefined)
                continue;
            if (to !== '' && to !== path && holdsSaved[path] !== true)
                moved.push({ entry: e, parent: obj, objects: objects, to: to.split('\u0000'), depth: objects.length - 1 });
            else
                walk(v, path, within);
        }
    })(root, null, [root]);
    // The objects a folder left held texts: emptied, they go as the texts' objects go.
    const left = (objects) => {
        for (let i = 0; i < objects.length; ++i)
            objects[i].hadText = true;
    };
    for (let i = 0; i < moved.length; ++i) {
        const m = moved[i];
        if (moveFolder(root, m, o))
            left(m.objects);
    }
}

// Takes the folder's entry to the path m.to, unless something stands there or on its way.
function moveFolder(root, m, o) {
    const to = m.to;
    if (to.length === 0 || (o.delimiter && to.some(s => s.indexOf(o.delimiter) >= 0)))
        return false;
    // The objects along the way, made where the file has none.
    let parent = root;
    const make = [];
    for (let i = 0; i < to.length - 1; ++i) {
        const e = make.length === 0 ? field(parent, to[i]) : null;
        if (e && (e.value.type !== 'object' || o.isText(e.value) || e === m.entry))
            return false;
        if (e) {
            parent = e.value;
        } else {
            make.push(to[i]);
        }
    }
    if (make.length === 0 && field(parent, to[to.length - 1]))
        return false;
    for (let i = 0; i < make.length; ++i) {
        const child = o.makeObject();
        child.hadText = true;
        const group = o.makeEntry(make[i], child);
        group._lxNew = true;
        parent.entries.push(group);
        parent = child;
    }
    const key = to[to.length - 1];
    if (parent === m.parent) {
        // Renamed where it stands.
        if (key !== m.entry.key)
            o.renameKey(m.entry, key);
        m.parent.entries = m.parent.entries.slice();
        return true;
    }
    leaving(m.parent, m.entry);
    m.parent.entries = m.parent.entries.filter(e => e !== m.entry);
    if (key !== m.entry.key)
        o.renameKey(m.entry, key);
    // Like a copy, it goes into the group without moving the group.
    m.entry._lxNew = true;
    if (to.length - 1 !== m.depth)
        o.relayout(m.entry, m.depth, to.length - 1);
    parent.entries.push(m.entry);
    return true;
}
