// Writing translations into the tree of an existing file.
//
// Every format module parses its file into the same shape: an object node
// { type: 'object', entries: [ { key, value } ] } whose values are object nodes
// or leaves of the format's own kinds. The merger puts each saved translation
// where the file already had it (as nested keys, as a dotted key, or a mix),
// keeps the leaf untouched when its text did not change, adds new keys in the
// file's style, drops the translations that were not saved, and finally orders
// every object by the order in which the translations were saved. Entries that
// are no translations (numbers, lists, metadata) stay after the entry they
// followed, or after the entry they belong to.

import { FileFault, entryLine, splitAll, stableSortBy } from './util.mjs';
import { field } from './tree-field.mjs';
import { handOnTrail, leaving } from './tree-lead.mjs';
import { spelledTwice } from './tree-repeats.mjs';

// The merge's parts, as the format modules take them from here.
export { INDEX_FROM, field } from './tree-field.mjs';
export { detachLead, handOnTrail, leadParts, ownLinesFrom } from './tree-lead.mjs';
export { hasNesting, idPath, walkTexts } from './tree-walk.mjs';
export { repeatedKeyNotWritten, repeatedKeyWarning, repeatedKeys } from './tree-repeats.mjs';
export { followFolders } from './tree-folders.mjs';

/// Whether the text the file holds is the saved one: the program has each text as the file
/// holds it, line separators (U+2028, U+2029) too.
export function heldText(held, text) {
    return held === text;
}

export class TreeMerger {
    // options: isText(node), textOf(node), makeText(text, oldNode, meta, like): like is
    // the text a new key was copied from, makeObject(),
    // repeated: the texts of repeatedKeys, onRepeated(segments, lines): a text among them, or
    // one of an ID that two keys of the file spell, was not written, lineOf(entry): the line
    // of an entry of the file, for onRepeated,
    // makeEntry(key, value, parent), delimiter, nestNew (bool), ignoreKey(key),
    // attachedKey(key) -> the key an extra entry belongs to, or null, changesBetweenPuts
    // (bool): the caller changes the tree between two puts, inheritedText(segments): the text
    // the file gives a key it does not hold itself (through a merge), or undefined,
    // renameKey(entry, key, moved): gives an entry of the file another key, as the file
    // spells keys (moved: it goes into another object), carried(entry, oldKey, oldParent,
    // newParent): after an entry took its new key, for what belongs to it (ARB's "@key"),
    // savedKeys: the items' segments joined by '\u0000', each an own property set to true,
    // dropEmptied: an empty text for a key whose text the file holds is not written (the key
    // goes), one for a key the file holds empty stays.
    // With renameKey, an item whose meta names the segments its text had in the file
    // (meta.origin) takes that entry along, with what the file holds around it (comments,
    // metadata), unless the origin is saved itself (a copy).
    constructor(root, options) {
        this.root = root;
        this.o = options;
        this.counter = 0;
        // The object that held the last text found by descent, and that text's segments.
        this.lastSegments = null;
        this.lastParent = null;
        // The save order of a saved entry is kept on the entry itself (_lxOrder): the
        // script engine searches Map and Set linearly, which makes large files quadratic.
        markText(root, options.isText, options.ignoreKey || (() => false), options.delimiter);
        // The texts that stay as they are: below keys held twice, and of IDs spelled twice.
        this.held = options.repeated || null;
        if (options.onRepeated && options.delimiter) {
            const spelled = spelledTwice(root, options.isText, options.ignoreKey || (() => false), options.delimiter,
                                         options.lineOf || (() => -1));
            if (spelled)
                this.held = this.held ? Object.assign(this.held, spelled) : spelled;
        }
    }

    // Large flat files stay linear: lookups in large objects go through an index.
    findEntry(obj, key) {
        return field(obj, key);
    }

    addEntry(obj, entry) {
        obj.entries.push(entry);
    }

    // The entries along a path whose keys spell the segments, each key standing
    // for one or more consecutive segments joined by the delimiter, appended to path
    // (null when there is no such path). With groups set, the last entry may also be a
    // group of texts.
    locate(obj, atoms, start, groups, path) {
        const d = this.o.delimiter;
        let key = '';
        for (let end = start; end < atoms.length; ++end) {
            key = end === start ? atoms[start] : key + d + atoms[end];
            const entry = this.findEntry(obj, key);
            if (!entry)
                continue;
            const node = entry.value;
            if (end === atoms.length - 1) {
                if (groups || node.type !== 'object' || this.o.isText(node)) {
                    path.push(entry);
                    return path;
                }
            } else if (node.type === 'object' && !this.o.isText(node)) {
                path.push(entry);
                if (this.locate(node, atoms, end + 1, groups, path))
                    return path;
                path.pop();
            }
        }
        return null;
    }

    // The entry of the text whose keys are the segments one by one, or null. locate tries
    // this way first, so where it finds the text it is locate's answer. Texts mostly come in
    // the file's order: one of the same object as the last text found starts there.
    descend(segments) {
        const n = segments.length;
        if (n === 0)
            return null;
        let parent = this.root;
        let from = 0;
        const last = this.lastSegments;
        if (last && last.length === n && !this.o.changesBetweenPuts) {
            let same = true;
            for (let i = 0; i < n - 1 && same; ++i)
                same = last[i] === segments[i];
            if (same) {
                parent = this.lastParent;
                from = n - 1;
            }
        }
        for (let i = from; i < n - 1; ++i) {
            const e = this.findEntry(parent, segments[i]);
            if (!e || e.value.type !== 'object' || this.o.isText(e.value))
                return null;
            parent = e.value;
        }
        const entry = this.findEntry(parent, segments[n - 1]);
        if (!entry || (entry.value.type === 'object' && !this.o.isText(entry.value)))
            return null;
        this.lastSegments = segments;
        this.lastParent = parent;
        return entry;
    }

    /// Stores one translation; the save order is the order of the calls.
    put(segments, text, meta) {
        // A text below a key the file holds twice stays as it is (see repeatedKeys).
        const held = this.held ? this.held[segments.join(this.o.delimiter)] : undefined;
        if (held !== undefined) {
            const same = this.o.isText(held.node) ? heldText(this.o.textOf(held.node), text) : text === '';
            if (!same && this.o.onRepeated)
                this.o.onRepeated(segments, held.lines);
            return null;
        }
        let entry = this.descend(segments);
        if (!entry) {
            const path = this.find(segments, false);
            entry = path ? path[path.length - 1] : null;
        }
        // The JSON writers hand the whole item, whose meta holds the origin.
        const origin = meta ? meta.origin || (meta.meta && meta.meta.origin) : null;
        if (!entry && origin)
            entry = this.carry(segments, origin);
        if (entry) {
            const old = entry.value;
            // A text the user emptied leaves the file where the save asks so (dropEmptied); an
            // empty one the file holds stays as it was written.
            if (text === '' && this.o.dropEmptied && this.o.isText(old) && this.o.textOf(old) !== '' &&
                !(meta && meta.changed))
                return null;
            // A value that is no text (a list, a number, code) was never loaded: the empty
            // text the program has for it is no reason to replace or move it.
            if (!this.o.isText(old) && text === '')
                return entry;
            // Nor is a text a reason to overwrite it: the user never saw it.
            if (!this.o.isText(old))
                throw new FileFault(notShownText(segments, this.o.delimiter, segments, old), entryLine(this.o, entry));
            if (!(this.o.isText(old) && heldText(this.o.textOf(old), text) && !(meta && meta.changed)))
                entry.value = this.o.makeText(text, old, meta);
        } else {
            // A text the file gives the key through a merge or an alias is there already.
            if (this.o.inheritedText && heldText(this.o.inheritedText(segments), text) && !(meta && meta.changed))
                return null;
            const group = this.find(segments, true);
            if (group) {
                // The file holds a group of texts where another file has a text.
                entry = group[group.length - 1];
                if (text === '')
                    return entry;
                throw new FileFault('Cannot write the text of "' + segments.join(this.o.delimiter || '.') +
                                    '": the file holds a group of texts under that key', entryLine(this.o, entry));
            }
            entry = this.create(segments, text, meta);
        }
        entry.value.isText = true;
        if (entry._lxOrder === undefined)
            entry._lxOrder = this.counter++;
        return entry;
    }

    /// The entry the file holds under the origin's segments, given the key of segments in
    /// place, or moved into the object that takes them; null where there is none to take.
    carry(segments, origin) {
        const o = this.o;
        if (!o.renameKey || !origin || typeof origin.length !== 'number' || origin.length === 0)
            return null;
        const from = [];
        for (let i = 0; i < origin.length; ++i)
            from.push(String(origin[i]));
        if (o.savedKeys && o.savedKeys[from.join('\u0000')] === true)
            return null;
        const path = this.find(from, false);
        if (!path)
            return null;
        const old = path[path.length - 1];
        if (old._lxOrder !== undefined || !o.isText(old.value))
            return null;
        const oldParent = path.length > 1 ? path[path.length - 2].value : this.root;
        // Where a new key of the segments would go.
        let parent = this.root;
        let key = segments.join(o.delimiter);
        if (o.nestNew) {
            const atoms = o.delimiter ? splitAll(segments, o.delimiter) : segments;
            const deepest = this.deepestObject(this.root, atoms, 0);
            parent = deepest.obj;
            this.checkWay(segments, atoms, parent, deepest.next);
            for (let i = deepest.next; i < atoms.length - 1; ++i) {
                const child = o.makeObject();
                child.hadText = true;
                const group = o.makeEntry(atoms[i], child, parent);
                group._lxNew = true;
                this.addEntry(parent, group);
                parent = child;
            }
            key = atoms[atoms.length - 1];
        } else if (oldParent !== this.root) {
            // A file of flat keys that nests this one: the new key goes beside it.
            parent = oldParent;
            key = segments.slice(segments.length - 1).join(o.delimiter);
        }
        const taken = this.findEntry(parent, key);
        if (taken && taken !== old)
            throw new FileFault(notShownText(segments, o.delimiter, [key], taken.value), entryLine(o, taken));
        const oldKey = old.key;
        const moved = parent !== oldParent;
        if (moved) {
            // Like a copy, it goes into the group without moving the group.
            old._lxNew = true;
            leaving(oldParent, old);
            oldParent.entries = oldParent.entries.filter(e => e !== old);
            o.renameKey(old, key, true);
            this.addEntry(parent, old);
        } else {
            o.renameKey(old, key, false);
            // The object's index knows the entry under its old key.
            oldParent.entries = oldParent.entries.slice();
        }
        if (o.carried)
            o.carried(old, oldKey, oldParent, parent);
        this.lastSegments = null;
        return old;
    }

    find(segments, groups) {
        let path = this.locate(this.root, segments, 0, groups, []);
        if (!path && this.o.delimiter) {
            const atoms = splitAll(segments, this.o.delimiter);
            if (atoms.length !== segments.length)
                path = this.locate(this.root, atoms, 0, groups, []);
        }
        return path;
    }

    create(segments, text, meta) {
        const o = this.o;
        let obj = this.root;
        if (!o.nestNew) {
            const key = segments.join(o.delimiter);
            const entry = o.makeEntry(key, o.makeText(text, null, meta, this.originValue(meta)), obj);
            entry._lxNew = true;
            this.addBesideOrigin(obj, entry, meta);
            return entry;
        }
        const atoms = o.delimiter ? splitAll(segments, o.delimiter) : segments;
        // The key goes into the deepest object the file holds on its way, also under a key
        // that joins several segments: a second object of the same keys would be a second
        // definition of them.
        const deepest = this.deepestObject(obj, atoms, 0);
        obj = deepest.obj;
        let i = deepest.next;
        this.checkWay(segments, atoms, obj, i);
        for (; i < atoms.length - 1; ++i) {
            const child = o.makeObject();
            child.hadText = true;
            const group = o.makeEntry(atoms[i], child, obj);
            group._lxNew = true;
            this.addEntry(obj, group);
            obj = child;
        }
        const entry = o.makeEntry(atoms[atoms.length - 1], o.makeText(text, null, meta, this.originValue(meta)), obj);
        entry._lxNew = true;
        this.addBesideOrigin(obj, entry, meta);
        return entry;
    }

    /// The text the file holds where the item was copied from (meta.copiedFrom) or stood
    /// (meta.origin): a new key's text is spelt as that one (a YAML tag); null where the file
    /// holds none.
    originValue(meta) {
        const origin = meta ? meta.copiedFrom || meta.origin || (meta.meta && meta.meta.origin) : null;
        if (!origin || typeof origin.length !== 'number' || origin.length === 0)
            return null;
        const path = this.find(Array.from(origin, String), false);
        return path && this.o.isText(path[path.length - 1].value) ? path[path.length - 1].value : null;
    }

    /// Adds a new entry to obj: where the item's text stood in the same object under another
    /// key (a rename the format does not carry), in its place, so that the values after it that
    /// are no texts stay after it; else at the end.
    addBesideOrigin(obj, entry, meta) {
        const origin = meta ? meta.origin || (meta.meta && meta.meta.origin) : null;
        if (origin && typeof origin.length === 'number' && origin.length > 0) {
            const from = Array.from(origin, String);
            const path = this.o.savedKeys && this.o.savedKeys[from.join('\u0000')] === true ? null
                                                                                          : this.find(from, false);
            const old = path ? path[path.length - 1] : null;
            const oldParent = path && path.length > 1 ? path[path.length - 2].value : this.root;
            const at = old && oldParent === obj && old._lxOrder === undefined ? obj.entries.indexOf(old) : -1;
            if (at >= 0) {
                // A new array: the object's index knows the entries of the old one.
                obj.entries = obj.entries.slice(0, at + 1).concat([entry], obj.entries.slice(at + 1));
                return;
            }
        }
        this.addEntry(obj, entry);
    }

    // Before new objects go into obj for the atoms from `from` on: a key of the file that
    // stands on their way holds a value that is no object of texts (a list, a number, a text),
    // which a second key of the same name would hide from every reader.
    checkWay(segments, atoms, obj, from) {
        if (from >= atoms.length - 1)
            return;
        const d = this.o.delimiter;
        let key = '';
        for (let end = from; end < atoms.length - 1; ++end) {
            if (end > from && !d)
                break;
            key = end === from ? atoms[from] : key + d + atoms[end];
            const e = this.findEntry(obj, key);
            if (e)
                throw new FileFault(notShownText(segments, d, atoms.slice(0, end + 1), e.value), entryLine(this.o, e));
        }
    }

    // The deepest object below obj along the atoms from start on, each key of the way one atom
    // or several joined by the delimiter (one atom first), and the index of the atom after it.
    deepestObject(obj, atoms, start) {
        const d = this.o.delimiter;
        let key = '';
        for (let end = start; end < atoms.length - 1; ++end) {
            if (end > start && !d)
                break;
            key = end === start ? atoms[start] : key + d + atoms[end];
            const e = this.findEntry(obj, key);
            if (e && e.value.type === 'object' && !this.o.isText(e.value))
                return this.deepestObject(e.value, atoms, end + 1);
        }
        return { obj: obj, next: start };
    }

    /// Drops what was not saved and orders the entries; returns the root.
    finish() {
        this.arrange(this.root);
        return this.root;
    }

    // Returns the place of the object among its siblings: the smallest save order of the
    // entries the file held below it, or, for an object of new entries only, of those; or
    // Infinity. A key copied or moved into a group is put in its place within the group;
    // the group stays where it was.
    arrange(obj) {
        const o = this.o;
        const keep = [];
        // The keys of the texts that leave the object: what is attached to them leaves too.
        let gone = null;
        // The place of each kept entry (_lxSort), on the entry for the reason above.
        for (let i = 0; i < obj.entries.length; ++i) {
            const entry = obj.entries[i];
            const node = entry.value;
            entry._lxSort = undefined;
            if (entry._lxOrder !== undefined) {
                entry._lxSort = entry._lxOrder;
                keep.push(entry);
            } else if (entry._lxUnheld) {
                keep.push(entry);   // never loaded, so never saved: stays as it is
            } else if (node.type === 'object' && !o.isText(node)) {
                const place = this.arrange(node);
                if (node.entries.length === 0 && node.hadText) {
                    handOnTrail(obj, entry, keep[keep.length - 1]);
                    continue;
                }
                if (place !== Infinity)
                    entry._lxSort = place;
                keep.push(entry);
            } else if (!node.isText) {
                keep.push(entry);   // an extra
            } else {
                if (o.attachedKey) {
                    gone = gone || Object.create(null);
                    gone[entry.key] = true;
                }
                handOnTrail(obj, entry, keep[keep.length - 1]);
            }
        }
        // Extras travel with the entry they belong to, or stay after the one before them.
        const byKey = o.attachedKey ? newIndex() : null;
        for (let i = 0; byKey && i < keep.length; ++i)
            indexSet(byKey, keep[i].key, keep[i]);
        let previous = -1;
        let first = Infinity;
        let firstHeld = Infinity;
        const kept = [];
        for (let i = 0; i < keep.length; ++i) {
            const entry = keep[i];
            if (entry._lxSort !== undefined) {
                previous = entry._lxSort;
                first = Math.min(first, previous);
                if (!entry._lxNew)
                    firstHeld = Math.min(firstHeld, previous);
                kept.push(entry);
                continue;
            }
            const owner = o.attachedKey ? o.attachedKey(entry.key) : null;
            if (owner !== null && owner !== undefined) {
                const target = indexGet(byKey, owner);
                if (target && target._lxSort !== undefined) {
                    entry._lxSort = target._lxSort + 0.5;
                    kept.push(entry);
                } else if (!target && gone && gone[owner] === true) {
                    continue;   // its translation is gone
                } else if (!target) {
                    // It belongs to no text the file holds (a section marker, metadata whose
                    // message went long ago): it stays right after the entry before it, also
                    // where that is another text's metadata.
                    entry._lxSort = kept.length > 0 ? kept[kept.length - 1]._lxSort : previous + 0.25;
                    kept.push(entry);
                } else {
                    entry._lxSort = previous + 0.25;
                    kept.push(entry);
                }
                continue;
            }
            entry._lxSort = previous + 0.25;
            kept.push(entry);
        }
        // Mostly the entries are in order already (a file saved as it was read).
        let sorted = true;
        for (let i = 1; i < kept.length && sorted; ++i)
            sorted = kept[i - 1]._lxSort <= kept[i]._lxSort;
        obj.entries = sorted ? kept : stableSortBy(kept, e => e._lxSort);
        return firstHeld !== Infinity ? firstHeld : first;
    }
}

// What a value of the file is, as a message names it.
function valueKind(node) {
    if (!node)
        return 'a value';
    if (node.type === 'array' || node.type === 'sequence' || (node.type === 'other' && node.kind === 'sequence'))
        return 'a list';
    if (node.type === 'scalar' && typeof node.raw === 'string' && /^-?[0-9]/.test(node.raw))
        return 'a number';
    if (node.type === 'string' || node.isText)
        return 'a text';
    if (node.type === 'object')
        return 'a group';
    return 'a value that is no text';
}

// The refusal of a text the file cannot take where the user put it: the key holds (or the way
// to it passes) a value the project does not show, which the text would overwrite or hide.
function notShownText(segments, delimiter, at, node) {
    const d = delimiter || '.';
    return 'Cannot write "' + segments.join(d) + '": the file holds ' + valueKind(node) + ' under "' + at.join(d) +
        '", which the project does not show; give the ID another name';
}

/// The indexes of the keys (each a list of segments) whose entries in the tree have something
/// beside their text that goes along only within the file, as hasNotes(entry, parent) tells:
/// comments with them, metadata. A key the tree does not hold has nothing. options: isText,
/// delimiter, ignoreKey, as for the TreeMerger.
export function notedKeys(root, keys, options, hasNotes) {
    const merger = new TreeMerger(root, options);
    const found = [];
    const n = keys ? keys.length >>> 0 : 0;
    for (let i = 0; i < n; ++i) {
        const segments = [];
        for (let k = 0; k < (keys[i].length >>> 0); ++k)
            segments.push(String(keys[i][k]));
        const path = segments.length > 0 ? merger.find(segments, false) : null;
        if (!path)
            continue;
        const entry = path[path.length - 1];
        const parent = path.length > 1 ? path[path.length - 2].value : root;
        if (options.isText(entry.value) && hasNotes(entry, parent))
            found.push(i);
    }
    return found;
}


// String-keyed lookups through a plain object without prototype: hashed by the
// engine, unlike Map. Keys get a prefix so that no key can name a special property.
function newIndex() {
    return Object.create(null);
}

function indexGet(index, key) {
    return index['$' + key];
}

function indexSet(index, key, value) {
    index['$' + key] = value;
}

// Characters the project file (XML) cannot store: control characters, U+FFFE, U+FFFF and
// surrogates without their partner.
const UNSTORABLE = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?:^|[^\ud800-\udbff])[\udc00-\udfff]/;

// Whether the project cannot hold an ID with the key: it skips a blank segment, or one with a
// character its file cannot store, with a warning when loading, so the key's entry is never
// among the saved ones.
function unheld(key, delimiter) {
    if (key.trim() === '' || UNSTORABLE.test(key))
        return true;
    if (!delimiter || key.indexOf(delimiter) < 0)
        return false;
    const parts = key.split(delimiter);
    return parts.every(p => p !== '') && parts.some(p => p.trim() === '');
}

function markText(node, isText, ignoreKey, delimiter) {
    if (node.type !== 'object')
        return false;
    let any = false;
    for (let i = 0; i < node.entries.length; ++i) {
        if (ignoreKey(node.entries[i].key))
            continue;
        if (unheld(node.entries[i].key, delimiter)) {
            node.entries[i]._lxUnheld = true;
            continue;
        }
        const v = node.entries[i].value;
        if (isText(v)) {
            v.isText = true;
            any = true;
        } else if (markText(v, isText, ignoreKey, delimiter)) {
            any = true;
        }
    }
    if (any)
        node.hadText = true;
    return any;
}
