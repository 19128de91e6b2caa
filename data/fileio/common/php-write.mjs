// Writing Laravel's PHP array files from the document php-read.mjs gives: entries nobody
// changed are written back with their own text; new and changed ones in the file's style.

import { lastLineIndent } from './php-leads.mjs';
import { repeat } from './util.mjs';

// The head of an entry ("'title' => ") with another key, quoted as the old one was.
export function renamedHead(head, key) {
    const q = head.charAt(0);
    let end = 0;
    if (q === "'" || q === '"') {
        end = 1;
        while (end < head.length && head.charAt(end) !== q)
            end += head.charAt(end) === '\\' ? 2 : 1;
        ++end;
    } else {
        while (end < head.length && !/[\s=]/.test(head.charAt(end)))
            ++end;
    }
    const written = q === '"' ? '"' + String(key).replace(/[\\"$]/g, '\\$&') + '"' : quote(key);
    return written + head.slice(end);
}

/// The lines of a value whose key went `by` columns deeper (less deep for by < 0): the
/// entries it holds and its closing, as deep below the key as they were.
export function shiftValue(v, by) {
    if (by === 0 || v.type !== 'object')
        return;
    const shift = text => (typeof text === 'string'
        ? text.replace(/\n( *)/g, (m, blanks) => '\n' + (by > 0 ? blanks + repeat(' ', by) : blanks.slice(Math.min(-by, blanks.length))))
        : text);
    v.closing = shift(v.closing);
    for (let i = 0; i < v.entries.length; ++i) {
        const e = v.entries[i];
        e.lead = shift(e.lead);
        shiftValue(e.value, by);
    }
}

function quote(text) {
    const t = String(text);
    // A carriage return a single-quoted string holds raw is one of the file's line ends to
    // every reader of lines (and to the next open): a text with one is written double-quoted,
    // where it is the escape \r.
    if (t.indexOf('\r') >= 0)
        return '"' + t.replace(/[\\"$\r]/g, c => (c === '\r' ? '\\r' : '\\' + c)) + '"';
    return "'" + t.replace(/\\/g, '\\\\').replace(/'/g, "\\'") + "'";
}

// Whether a suffix holds the comma after its item: /^[ \t]*,/.
function suffixHasComma(suffix) {
    for (let i = 0; i < suffix.length; ++i) {
        const c = suffix.charCodeAt(i);
        if (c === 44)
            return true;
        if (c !== 32 && c !== 9)
            return false;
    }
    return false;
}

// Where a lead holds the comma after the item before it, the comma's index in the lead, else
// -1. An item's suffix takes the comma only where nothing but blanks comes before it; a comma
// after a comment or on the next line stays in the next item's lead.
function leadComma(lead) {
    if (typeof lead !== 'string' || lead.indexOf(',') < 0)
        return -1;
    const n = lead.length;
    for (let i = 0; i < n; ++i) {
        const c = lead.charCodeAt(i);
        if (c === 44)
            return i;
        if (c === 35 || (c === 47 && lead.charCodeAt(i + 1) === 47)) {
            while (i < n && lead.charCodeAt(i) !== 10 && lead.charCodeAt(i) !== 13)
                ++i;
        } else if (c === 47 && lead.charCodeAt(i + 1) === 42) {
            const end = lead.indexOf('*/', i + 2);
            if (end < 0)
                return -1;
            i = end + 1;
        }
    }
    return -1;
}

// Whether the file ends the last entry of its arrays with a comma: as the first array read with
// entries does (the returned one first); with one in a file of none, as a new file does. An
// array new to the file, or read without entries, writes its entries so.
function fileTrailingComma(doc) {
    if (doc.trailingComma === undefined) {
        const find = obj => {
            if (obj.hadEntries === true && obj.entries.length > 0 && typeof obj.trailingComma === 'boolean')
                return obj.trailingComma;
            for (let i = 0; i < obj.entries.length; ++i) {
                const v = obj.entries[i].value;
                const found = v && v.type === 'object' ? find(v) : undefined;
                if (found !== undefined)
                    return found;
            }
            return undefined;
        };
        const found = find(doc.root);
        doc.trailingComma = found === undefined ? true : found;
    }
    return doc.trailingComma;
}

// Appends the text of an array to parts, which are joined once at the end: building the file
// with "+=" would cost the engine an object for every piece.
function writeArray(obj, indent, doc, parts) {
    // An entry moved in from another array is indented as the array's own entries are.
    let childIndent = null;
    for (let i = 0; i < obj.entries.length && childIndent === null; ++i) {
        if (!obj.entries[i].moved)
            childIndent = lastLineIndent(obj.entries[i].lead);
    }
    if (childIndent === null)
        childIndent = indent + doc.unit;
    const trailingComma = obj.trailingComma === undefined || obj.hadEntries === false ? fileTrailingComma(doc)
                                                                                      : obj.trailingComma;
    parts.push(obj.open || '[');
    // The lines below an entry that went from the array's start, left where it stood (see handOnTrail).
    if (typeof obj.top === 'string')
        parts.push(obj.top);
    const n = obj.entries.length;
    for (let i = 0; i < n; ++i) {
        const e = obj.entries[i];
        let lead = typeof e.lead === 'string' ? e.lead : '\n' + childIndent;
        const oldIndent = e.moved ? lastLineIndent(lead) : null;
        if (oldIndent !== null && oldIndent !== childIndent)
            lead = lead.split('\n' + oldIndent).join('\n' + childIndent);
        if (i === 0) {
            // Nothing comes before the first entry to be separated from.
            const comma = leadComma(lead);
            if (comma >= 0)
                lead = lead.slice(0, comma) + lead.slice(comma + 1);
        }
        if (typeof e.heading === 'string')
            parts.push(e.heading);
        parts.push(lead);
        parts.push(typeof e.head === 'string' ? e.head : quote(e.key) + ' => ');
        const v = e.value;
        if (v.type === 'object')
            writeArray(v, lastLineIndent(lead) || childIndent, doc, parts);
        else
            parts.push(typeof v.raw === 'string' ? v.raw : quote(v.value));
        let suffix = typeof e.suffix === 'string' ? e.suffix : null;
        if (i < n - 1) {
            // One comma between two entries: the next one's lead may hold it.
            if (leadComma(obj.entries[i + 1].lead) >= 0)
                suffix = suffix === null ? '' : suffix.replace(/^([ \t]*),/, '$1');
            else if (suffix === null)
                suffix = ',';
            else if (!suffixHasComma(suffix))
                suffix = ',' + suffix;
        } else if (suffix === null) {
            suffix = trailingComma ? ',' : '';
        } else if (trailingComma && !suffixHasComma(suffix)) {
            suffix = ',' + suffix;
        } else if (!trailingComma) {
            suffix = suffix.replace(/^([ \t]*),/, '$1');
        }
        parts.push(suffix);
        if (typeof e.trail === 'string')
            parts.push(e.trail);
    }
    const keepClosing = typeof obj.closing === 'string' && (obj.hadEntries || n === 0 || obj.closing.indexOf('\n') >= 0);
    parts.push(keepClosing ? obj.closing : (n > 0 ? '\n' + indent : ''));
    parts.push(obj.close || ']');
}

/// The document of a new file: an empty array returned in the short form.
export function newDocument() {
    return {
        before: '<?php\n\nreturn ',
        root: { type: 'object', entries: [], open: '[', close: ']', closing: '\n', trailingComma: true },
        after: ';\n',
        unit: '    '
    };
}

// Whether the document returns an array its entries all left and holds nothing else (blanks
// aside): what a new file without texts holds, whichever form the array is written in.
function emptiedToNothing(doc) {
    const root = doc.root;
    const bare = text => typeof text !== 'string' || text.trim() === '';
    return root.hadEntries === true && root.entries.length === 0 && bare(root.top) && bare(root.closing) &&
        doc.before.replace(/\s+/g, '') === '<?phpreturn' && doc.after.trim() === ';';
}

export function serialize(doc) {
    // A file left with nothing but an empty array is written as a new file is, "array()" as "[]":
    // the program then tells it from a file that holds more and removes it. One read that way
    // keeps its bytes.
    if (emptiedToNothing(doc))
        doc = newDocument();
    const parts = [doc.before];
    writeArray(doc.root, '', doc, parts);
    parts.push(doc.after);
    return parts.join('');
}
