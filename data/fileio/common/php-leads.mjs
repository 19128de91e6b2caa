// The lines between the entries of a PHP array document, as both readers give it: split into
// the trail of the entry above, the heading of the one below and its own lead; and the
// indentation the document's entries use.

import { leadParts } from './tree-merge.mjs';
import { isBlankLine } from './util.mjs';

// The lines between two entries, as the lines above a key are in the other formats (see
// detachLead): comments right below the entry above are its trail, written after it; comments
// blank lines set off on both sides head what follows, kept as the entry's heading, written
// before its lead. Both stay where they are when the key below them goes, and a key put after
// the entry above goes before the heading. Above the first entry, what is not the key's own
// (the file's header) is the array's top, written after its opening bracket. A lead that holds
// the comma stays whole, and so does one that would part inside a block comment.
export function splitLeads(obj) {
    for (let i = 0; i < obj.entries.length; ++i) {
        const e = obj.entries[i];
        if (e.value && e.value.type === 'object')
            splitLeads(e.value);
        if (typeof e.lead !== 'string' || (i > 0 && e.lead.indexOf(',') >= 0))
            continue;
        // The first piece is the rest of the line of the entry above, the last the key's indentation.
        const lines = e.lead.split('\n');
        if (lines.length < 3 || lines[0] !== '')
            continue;
        const { own, below, heading } = leadParts(lines.slice(1, lines.length - 1), isBlankLine);
        if (own === 0)
            continue;
        const trailEnd = heading && i > 0 ? below : own;
        if (inBlockComment(lines, own + 1) || (trailEnd !== own && inBlockComment(lines, trailEnd + 1)))
            continue;
        if (i === 0)
            obj.top = lines.slice(0, own + 1).join('\n');
        else if (trailEnd > 0)
            obj.entries[i - 1].trail = lines.slice(0, trailEnd + 1).join('\n');
        if (heading && i > 0)
            e.heading = '\n' + lines.slice(below + 1, own + 1).join('\n');
        e.lead = '\n' + lines.slice(own + 1).join('\n');
    }
}

// Whether a block comment the lines before `end` open is still open there.
function inBlockComment(lines, end) {
    let open = false;
    for (let k = 0; k < end; ++k) {
        const line = lines[k];
        for (let c = 0; c < line.length; ++c) {
            if (open) {
                if (line.startsWith('*/', c)) {
                    open = false;
                    ++c;
                }
            } else if (line.startsWith('/*', c)) {
                open = true;
                ++c;
            } else if (line.charAt(c) === '#' || line.startsWith('//', c)) {
                break;
            }
        }
    }
    return open;
}

// The blanks after the last line break of a lead when nothing else follows it
// (/\n([ \t]*)$/), else null.
export function lastLineIndent(lead) {
    if (typeof lead !== 'string')
        return null;
    let i = lead.length;
    while (i > 0 && (lead.charCodeAt(i - 1) === 32 || lead.charCodeAt(i - 1) === 9))
        --i;
    if (i === 0 || lead.charCodeAt(i - 1) !== 10)
        return null;
    return lead.slice(i);
}

export function detectUnit(root) {
    for (let i = 0; i < root.entries.length; ++i) {
        const ind = lastLineIndent(root.entries[i].lead);
        if (ind)
            return ind;
    }
    return '    ';
}
