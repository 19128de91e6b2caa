// The merge keys ('<<') and aliases of a YAML document: what a mapping takes from them, where
// a text the save changes stands, and the copies a save makes of what they shared.

import { aliasComment, keyLineComment } from './yaml-lines.mjs';
import { isPlainObject } from './yaml-scan.mjs';
import { handOnTrail } from './tree-merge.mjs';

// What inheritedFrom answers for a key the document holds itself: no inherited one.
const HELD = {};

/// The value that a mapping of the document takes from a merge or an alias at the keys of
/// segments, or undefined. With a delimiter, a key may also stand for several segments joined
/// by it ("form.errors: *errors"), as the merge finds keys.
export function inheritedValue(map, segments, delimiter) {
    const value = inheritedFrom(map, segments, 0, delimiter);
    return value === HELD ? undefined : value;
}

function inheritedFrom(obj, segments, k, delimiter) {
    if (!obj || obj.type !== 'object' || k >= segments.length)
        return undefined;
    let ownFirst = false;
    const own = eachJoinedKey(segments, k, delimiter, (key, end) => {
        const found = ownEntry(obj, key);
        if (!found)
            return undefined;
        if (end === k)
            ownFirst = true;
        return end === segments.length - 1 ? HELD : inheritedFrom(found.value, segments, end + 1, delimiter);
    });
    if (own !== undefined || ownFirst || !obj.inherited)
        return own;
    return plainValueAt(obj.inherited, segments, k, delimiter);
}

// The first entry of the mapping with the key, other than a merge.
function ownEntry(obj, key) {
    if (key === '<<')
        return null;
    for (let i = 0; i < obj.entries.length; ++i) {
        if (obj.entries[i].key === key)
            return obj.entries[i];
    }
    return null;
}

// Calls visit(key, end) for each key that may stand for the segments from k on: segments[k],
// then, with a delimiter, it joined with the ones after it up to segments[end]; the first
// answer other than undefined.
function eachJoinedKey(segments, k, delimiter, visit) {
    let key = segments[k];
    for (let end = k; end < segments.length; ++end) {
        if (end > k) {
            if (!delimiter)
                break;
            key += delimiter + segments[end];
        }
        const answer = visit(key, end);
        if (answer !== undefined)
            return answer;
    }
    return undefined;
}

/// The line (1-based) of the deepest entry of the document on the way to the keys of segments
/// (each key one segment or several joined by the delimiter), or -1: where a text that the
/// file gives through an alias or a merge stands.
export function lineOnTheWay(map, segments, delimiter) {
    let line = -1;
    ownWay(map, segments, delimiter, found => {
        if (found && typeof found.line === 'number')
            line = found.line + 1;
        return undefined;
    });
    return line;
}

// Walks the document's own entries on the way to the keys of segments (each key one segment
// or several joined by the delimiter): visit(entry, obj, k, next) for each, entry the one of
// obj at the keys segments[k] to segments[next - 1], and visit(null, obj, k) where obj holds
// none; the first answer other than undefined.
function ownWay(map, segments, delimiter, visit) {
    let obj = map;
    let k = 0;
    while (obj && obj.type === 'object' && k < segments.length) {
        let next = k;
        const found = eachJoinedKey(segments, k, delimiter, (key, end) => {
            next = end + 1;
            return ownEntry(obj, key) || undefined;
        });
        const answer = visit(found || null, obj, k, next);
        if (answer !== undefined || !found)
            return answer;
        obj = found.value;
        k = next;
    }
    return undefined;
}

// The plain value at the keys of segments from k on, each key one segment or several joined
// by the delimiter.
function plainValueAt(values, segments, k, delimiter) {
    return eachJoinedKey(segments, k, delimiter, (key, end) => {
        if (!Object.prototype.hasOwnProperty.call(values, key))
            return undefined;
        const v = values[key];
        if (end === segments.length - 1)
            return v;
        return isPlainObject(v) ? plainValueAt(v, segments, end + 1, delimiter) : undefined;
    });
}

/// Where the document shares texts at the keys of segments (each key one segment or several
/// joined by the delimiter) with an anchor: { line, anchor, keys, text, inAnchor } of the alias
/// of a mapping or a text on the way there (line: its entry's), or of the first merge ('<<') of the mapping that
/// gives the last of them; null where the document holds them itself. keys: the segments down
/// to the alias, or to the mapping of the merge; text: the alias is one of a text; inAnchor:
/// it lies in an anchor's mapping.
export function sharedSite(map, segments, delimiter) {
    // Whether a mapping on the way is an anchor's: other aliases may give what lies below.
    let inAnchor = false;
    const site = ownWay(map, segments, delimiter, (found, obj, k, next) => {
        if (!found) {
            for (let i = 0; i < obj.entries.length; ++i) {
                const e = obj.entries[i];
                if (e.key === '<<' && typeof e.line === 'number')
                    return { line: e.line, anchor: e.value.alias || '', keys: segments.slice(0, k), text: false,
                             inAnchor: inAnchor };
            }
            return null;
        }
        const v = found.value;
        if (typeof found.line === 'number' && (v.aliasOf !== undefined || (v.alias !== undefined && v.type === 'string')))
            return { line: found.line, anchor: v.aliasOf !== undefined ? v.aliasOf : v.alias,
                     keys: segments.slice(0, next), text: v.aliasOf === undefined, inAnchor: inAnchor };
        if (v.anchor !== undefined)
            inAnchor = true;
        return undefined;
    });
    return site || null;
}

/// The aliases and merges of the document whose anchor is not written before them (gone with
/// its entry, moved after them, or around them): { line, anchor, keys } each, as sharedSite
/// gives them.
export function danglingAliases(map) {
    const defined = Object.create(null);
    const found = [];
    (function walk(obj, keys) {
        for (let i = 0; i < obj.entries.length; ++i) {
            const e = obj.entries[i];
            const v = e.value;
            const alias = e.key === '<<' ? v.alias : v.aliasOf !== undefined ? v.aliasOf : v.alias;
            if (alias !== undefined && defined[alias] !== true && typeof e.line === 'number')
                found.push({ line: e.line, anchor: alias, keys: e.key === '<<' ? keys : keys.concat([e.key]),
                             text: e.key !== '<<' && v.aliasOf === undefined });
            if (v.type === 'object')
                walk(v, keys.concat([e.key]));
            // An alias inside its own anchor would make the values endless.
            if (v.anchor !== undefined)
                defined[v.anchor] = true;
        }
    })(map, []);
    return found;
}

/// Writes the aliases and merges of the document at the lines (each an own property set to
/// true) as what they give: an alias of a mapping as the mapping, the merges of a mapping as
/// the entries they give it, an alias of a text as the text. The writer then writes them as
/// entries of their own.
export function unshareAliases(map, lines) {
    (function walk(obj) {
        let merged = false;
        for (let i = 0; i < obj.entries.length; ++i) {
            const e = obj.entries[i];
            if (typeof e.line !== 'number' || lines[e.line] !== true) {
                if (e.value.type === 'object')
                    walk(e.value);
                continue;
            }
            const v = e.value;
            if (e.key === '<<') {
                merged = true;
            } else if (v.aliasOf !== undefined) {
                const copy = fromValue(v.inherited || {});
                copy.tail = keyLineComment(v.tail);
                e.value = copy;
            } else if (v.alias !== undefined && v.type === 'string') {
                e.value = { type: 'string', value: v.value, tail: null, comment: aliasComment(v.tail) };
            }
        }
        if (!merged)
            return;
        // The merged entries take the place of the first merge.
        const entries = [];
        let placed = false;
        for (let i = 0; i < obj.entries.length; ++i) {
            const e = obj.entries[i];
            if (e.key !== '<<') {
                entries.push(e);
                continue;
            }
            handOnTrail(obj, e, entries[entries.length - 1]);
            if (!placed) {
                placed = true;
                const copy = fromValue(obj.inherited || {});
                for (let k = 0; k < copy.entries.length; ++k)
                    entries.push(copy.entries[k]);
            }
        }
        obj.entries = entries;
        obj.inherited = undefined;
    })(map);
}

function fromValue(value) {
    const obj = { type: 'object', entries: [] };
    const keys = Object.keys(value);
    for (let i = 0; i < keys.length; ++i) {
        const v = value[keys[i]];
        let node;
        if (isPlainObject(v))
            node = fromValue(v);
        else if (typeof v === 'string')
            node = { type: 'string', value: v, tail: null };
        else
            node = { type: 'other', value: v, tail: null };
        obj.entries.push({ key: keys[i], head: null, lead: [], value: node });
    }
    return obj;
}

// What the other parts of the reader take from this one.
export { fromValue };
