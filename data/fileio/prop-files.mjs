// Java .properties files (messages_de.properties), one per language. The program
// decodes and encodes the file in the project's "encoding": ISO-8859-1, where
// every character beyond Latin-1 is written as a \uXXXX escape (and all of
// non-ASCII when the file was written that way, as java.util.Properties does),
// or UTF-8. Comments, blank lines, separators, continuation lines and the escapes
// of unchanged texts are written back as they were.

import { TreeMerger, detachLead, handOnTrail, notedKeys } from './common/tree-merge.mjs';
import { emptiedTextsLeave, exportFunctions, parseExisting, parseGuarded, parseOrNull, savedKeys } from './common/export.mjs';
import { treeAndList } from './common/info.mjs';
import { FileSyntaxError, classifyIds, guessLanguage, hexValue, importer, isBlankLine, pushLines, splitKey } from './common/util.mjs';

const formats = treeAndList('properties-tree', 'Properties files (dotted keys shown as a tree)',
                            'properties', 'Properties files (flat keys, list view)');

export const info = {
    'name': 'prop-files',
    'version': '1.0',
    'description': 'Java properties files, one per language',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['properties'],
    'copy-template-defaults': ['%1', 'getString("%1")', 'messages.getString("%1")'],
    'exclude-dirs': ['target', 'build', 'out', 'bin', '.gradle', '.idea', '.git', 'node_modules'],
    'modifies-existing-files': true,
    // ResourceBundle returns an empty value as it is, without looking at the parent bundle.
    'runtime-shows-empty-texts': true,
    'save-empty-translations-default': false,
    'translation-order-default': 'keep_original',
    'enable-id-extraction': true,
    'sources-to-scan': ['*.java', '*.kt', '*.groovy', '*.jsp', '*.xhtml'],
    'sources-to-exclude': ['*Test.java', '*Tests.java'],
    'source-scanner-rx': '\\b(?:getString|getMessage|getText|message|msg)\\(\\s*%QUOTEDID%|\\bkey\\s*=\\s*%QUOTEDID%',
    'configuration': formats.configuration.concat([{
        name: 'encoding',
        displayName: 'Encoding',
        description: 'Character set of the files: Latin-1 with \\u escapes as Java reads them, or UTF-8',
        type: 'enum',
        values: { 'ISO-8859-1': 'Latin-1 (ISO-8859-1)', 'UTF-8': 'UTF-8' },
        default: 'ISO-8859-1'
    }]),
    'formats': formats.formats
};

function isSpace(c) {
    return c === 32 || c === 9 || c === 12;
}

// Whether the line text[start, end) is blank or a comment: '#' or '!' first, then anything
// but a carriage return or a line separator.
function isBlankOrComment(text, start, end) {
    let i = start;
    while (i < end && isSpace(text.charCodeAt(i)))
        ++i;
    if (i === end)
        return true;
    const c = text.charCodeAt(i);
    if (c !== 35 && c !== 33)
        return false;
    for (++i; i < end; ++i) {
        const d = text.charCodeAt(i);
        if (d === 13 || d === 0x2028 || d === 0x2029)
            return false;
    }
    return true;
}

// Whether the line text[start, end) continues on the next one: an odd number of backslashes
// at its end.
function continues(text, start, end) {
    let i = end;
    while (i > start && text.charCodeAt(i - 1) === 92)
        --i;
    return (end - i) % 2 === 1;
}

// Calls trivia(start, end) for each blank or comment line of the text and entry(start, end,
// line) for each entry, from the start of its first line to the end of its last (lines it
// continues on included), line the 1-based number of its first; answers whether the text
// ends in a line break.
function eachLine(text, trivia, entry) {
    const n = text.length;
    let line = 0;
    let start = 0;
    while (start < n) {
        let end = text.indexOf('\n', start);
        if (end < 0)
            end = n;
        ++line;
        if (isBlankOrComment(text, start, end)) {
            trivia(start, end);
        } else {
            const first = line;
            let from = start;
            while (continues(text, from, end) && end + 1 < n) {
                from = end + 1;
                end = text.indexOf('\n', from);
                if (end < 0)
                    end = n;
                ++line;
            }
            entry(start, end, first);
        }
        start = end + 1;
    }
    return n === 0 || text.charCodeAt(n - 1) === 10;
}

function ignore() {}

// The character code a backslash before the character d stands for: \t, \n, \r and \f, and
// any other character for itself.
function simpleEscape(d) {
    switch (d) {
    case 116: return 9;
    case 110: return 10;
    case 114: return 13;
    case 102: return 12;
    }
    return d;
}

// The code of the \uXXXX escape whose 'u' is text[at] in a value that ends at end.
function escapedCode(text, at, end, line) {
    let code = 0;
    for (let k = 1; k <= 4; ++k) {
        const h = at + k < end ? hexValue(text.charCodeAt(at + k)) : -1;
        if (h < 0)
            throw new FileSyntaxError('malformed \\uXXXX escape', line);
        code = code * 16 + h;
    }
    return code;
}

// Where the line break of a continuation at text[at] ends: the next line's leading white
// space is not part of the text.
function continuationEnd(text, at, end) {
    while (at + 1 < end) {
        const c = text.charCodeAt(at + 1);
        if (c !== 32 && c !== 9 && c !== 12)
            break;
        ++at;
    }
    return at;
}

// Set by escapeAt: the index of the last character of the escape it read.
let escapeEnd = 0;

// The character code the escape whose backslash is text[at] stands for, in a value that ends
// at end; -1 where it stands for nothing (a continuation, a backslash at the end).
function escapeAt(text, at, end, line) {
    const i = at + 1;
    if (i >= end) {
        escapeEnd = at;
        return -1;
    }
    const d = text.charCodeAt(i);
    if (d === 117) {
        escapeEnd = i + 4;
        return escapedCode(text, i, end, line);
    }
    if (d === 10) {
        escapeEnd = continuationEnd(text, i, end);
        return -1;
    }
    escapeEnd = i;
    return simpleEscape(d);
}

// The character codes of a short text being unescaped: one list for all of them.
const codes = [];
// Below this length a text is unescaped into codes and made in one piece: its runs between
// backslashes would each cost a string of their own.
const SHORT_TEXT = 1024;

// Copies the runs between backslashes of a long text in one piece: a value of megabytes is
// copied once, not character by character.
function unescape(raw, line) {
    let at = raw.indexOf('\\');
    if (at < 0)
        return raw;
    const n = raw.length;
    if (n <= SHORT_TEXT) {
        codes.length = 0;
        for (let i = 0; i < n; ++i) {
            let c = raw.charCodeAt(i);
            if (c === 92) {
                c = escapeAt(raw, i, n, line);
                i = escapeEnd;
                if (c < 0)
                    continue;
            }
            codes.push(c);
        }
        return String.fromCharCode.apply(null, codes);
    }
    const parts = [];
    let from = 0;
    while (at >= 0) {
        parts.push(raw.slice(from, at));
        const c = escapeAt(raw, at, raw.length, line);
        if (c >= 0)
            parts.push(String.fromCharCode(c));
        from = escapeEnd + 1;
        at = raw.indexOf('\\', from);
    }
    parts.push(raw.slice(from));
    return parts.join('');
}


// Where the key of the entry text[start, end) starts and ends and where its value starts: the
// key runs to the first space, ':' or '=' that no backslash escapes, the separator is spaces
// around at most one ':' or '='. Kept in one object that every entry reuses.
const bounds = { keyStart: 0, keyEnd: 0, valueStart: 0 };

function findBounds(text, start, end) {
    let i = start;
    while (i < end && isSpace(text.charCodeAt(i)))
        ++i;
    bounds.keyStart = i;
    while (i < end) {
        const c = text.charCodeAt(i);
        if (c === 92) {
            if (i + 1 >= end)
                break;
            i += 2;
            continue;
        }
        if (c === 58 || c === 61 || c === 10 || isSpace(c))
            break;
        ++i;
    }
    bounds.keyEnd = i;
    while (i < end && isSpace(text.charCodeAt(i)))
        ++i;
    if (i < end && (text.charCodeAt(i) === 58 || text.charCodeAt(i) === 61)) {
        ++i;
        while (i < end && isSpace(text.charCodeAt(i)))
            ++i;
    }
    bounds.valueStart = i;
    return bounds;
}

// The lines around entries that have none: shared, never changed.
const NO_LINES = Object.freeze([]);

// Characters that have no place in a key: a file in another encoding (UTF-16 read as
// Latin-1 gives a NUL before every letter) or garbage bytes.
const KEY_CONTROL = /[\u0000-\u0008\u000b\u000d-\u001f\u007f-\u009f\ufeff\ufffe\uffff]/;

// The decoded key of an entry whose bounds are b.
function entryKey(text, b, line) {
    const rawKey = text.slice(b.keyStart, b.keyEnd);
    if (KEY_CONTROL.test(rawKey)) {
        const bad = KEY_CONTROL.exec(rawKey)[0].charCodeAt(0).toString(16).toUpperCase();
        throw new FileSyntaxError('control character U+' + '0000'.slice(bad.length) + bad +
                                  ' in a key; is the file in another encoding?', line);
    }
    return unescape(rawKey, line);
}

// The key an entry that a later line of the same key hides is kept under: no key of a file
// spells it, so no text is looked for there and the entry is copied as it stands.
const SHADOWED = '\u0000shadowed\u0000';

function shadowedKey(e) {
    return e.key.indexOf(SHADOWED) === 0 ? e.key.slice(SHADOWED.length, e.key.indexOf('\u0000', SHADOWED.length)) : null;
}

function repeatWarning(key, first, line) {
    return 'The key "' + key + '" is held twice (first on line ' + first + ', again on line ' + line +
        '); only the last is read, and only the last is saved.';
}

// Java keeps the last of two entries of one key: that one is the text, and the one before it
// stays in the file as it is, under a key no text is saved to (see SHADOWED). repeats
// receives one { key, first, line } per entry that hides one before it.
function parse(text, repeats) {
    const root = { type: 'object', entries: [] };
    // No prototype: every key is an own property of it ("__proto__" too).
    const seen = Object.create(null);
    let lead = NO_LINES;
    const finalNewline = eachLine(text, (start, end) => {
        if (lead === NO_LINES)
            lead = [];
        lead.push(text.slice(start, end));
    }, (start, end, line) => {
        const b = findBounds(text, start, end);
        const key = entryKey(text, b, line);
        const raw = text.slice(b.valueStart, end);
        const entry = {
            key: key, lead: lead, line: line,
            head: text.slice(start, b.valueStart),
            value: { type: 'string', value: unescape(raw, line), raw: raw }
        };
        const before = seen[key];
        if (before !== undefined) {
            before.key = SHADOWED + key + '\u0000' + before.line;
            before.value.type = 'shadowed';
            if (repeats)
                repeats.push({ key: key, first: before.line, line: line });
        }
        seen[key] = entry;
        root.entries.push(entry);
        detachLead(root, root.entries.length - 1, isBlankLine);
        lead = NO_LINES;
    });
    return { root: root, trailer: lead, finalNewline: finalNewline };
}

// Hands each text of the file to send(key, text) in the file's order without building the
// document; throws what parse throws. False, with texts sent, where a key comes twice: the
// caller must read the document.
function scanTexts(text, send) {
    const seen = Object.create(null);
    let repeated = false;
    eachLine(text, ignore, (start, end, line) => {
        if (repeated)
            return;
        const b = findBounds(text, start, end);
        const key = entryKey(text, b, line);
        if (seen[key] === true) {
            repeated = true;
            return;
        }
        seen[key] = true;
        send(key, unescape(text.slice(b.valueStart, end), line));
    });
    return !repeated;
}

function detectStyle(text, doc, encoding) {
    const style = { sep: '=', escapeNonAscii: true, escapeLatin1: true, upperHex: true, latin1: true };
    style.latin1 = !/^utf-?8$/i.test(encoding || 'ISO-8859-1');
    const e = doc ? doc.root.entries[0] : null;
    if (e) {
        const b = findBounds(e.head, 0, e.head.length);
        style.sep = b.keyEnd === e.head.length ? '=' : e.head.slice(b.keyEnd);
    }
    const rawNonAscii = /[^\u0000-\u007f]/.test(text);
    const escapes = /\\u([0-9a-fA-F]{4})/.exec(text);
    if (escapes)
        style.upperHex = !/[a-f]/.test(escapes[1]);
    // Raw non-ASCII in the file: write it raw where the encoding can hold it.
    style.escapeNonAscii = !rawNonAscii && (style.latin1 || !!escapes && /\\u(?:00[89a-fA-F]|0[1-9a-fA-F]|[1-9a-fA-F])/.test(text));
    return style;
}

function hex4(code, upper) {
    let h = code.toString(16);
    h = '0000'.slice(h.length) + h;
    return '\\u' + (upper ? h.toUpperCase() : h);
}

// What escapeText must look at; everything else is copied as it is, by the regular
// expression engine rather than character by character in script.
const NEEDS_ESCAPE = /[\\\n\t\r\f]|[^\u0020-\u007e]/g;
const NEEDS_KEY_ESCAPE = /[\\\n\t\r\f =:#!]|[^\u0020-\u007e]/g;

function escapeChar(c, style) {
    switch (c) {
    case '\\': return '\\\\';
    case '\n': return '\\n';
    case '\t': return '\\t';
    case '\r': return '\\r';
    case '\f': return '\\f';
    case ' ': case '=': case ':': case '#': case '!': return '\\' + c;
    }
    const code = c.charCodeAt(0);
    // Controls are escaped in any encoding, C1 ones too (U+0092, a Windows apostrophe read as
    // Latin-1): raw in a UTF-8 file they read as a file in another encoding.
    if (code < 0x20 || (code >= 0x7f && code <= 0x9f) || style.escapeNonAscii || (style.latin1 && code > 0xff))
        return hex4(code, style.upperHex);
    return c;
}

function escapeText(text, isKey, style) {
    const out = text.replace(isKey ? NEEDS_KEY_ESCAPE : NEEDS_ESCAPE, c => escapeChar(c, style));
    // A value's leading white space would be taken for the separator's.
    return !isKey && out.charAt(0) === ' ' ? '\\' + out : out;
}

// The file's header (the comments above the first key that a blank line sets off from it)
// comes first, whichever key does; every entry's own comments come above it, below the heading
// it stands under (comments blank lines set off on both sides), and what it stands above
// (comments right below it that a blank line sets off from the key below) after it.
function serialize(doc, style) {
    const out = [];
    pushLines(out, doc.root.top);
    for (let i = 0; i < doc.root.entries.length; ++i) {
        const e = doc.root.entries[i];
        pushLines(out, e.heading);
        pushLines(out, e.lead);
        const written = typeof e.value.raw !== 'string';
        let head = e.head || (escapeText(e.key, true, style) + style.sep);
        // A key alone on its line has no separator: a text written after it would join the key.
        if (written && e.head && findBounds(e.head, 0, e.head.length).keyEnd === e.head.length)
            head += style.sep;
        let raw = written ? escapeText(e.value.value, false, style) : e.value.raw;
        // After a separator of blanks alone, a ':' or '=' the value starts with would be read
        // as the separator's.
        if (written && (raw.charAt(0) === ':' || raw.charAt(0) === '=') &&
            !/[:=]/.test(head.slice(findBounds(head, 0, head.length).keyEnd)))
            raw = '\\' + raw;
        out.push(head + raw);
        pushLines(out, e.trail);
    }
    pushLines(out, doc.trailer);
    return out.join('\n') + (doc.finalNewline && out.length > 0 ? '\n' : '');
}

function keysOf(root) {
    const keys = [];
    for (let i = 0; i < root.entries.length; ++i) {
        if (root.entries[i].value.type === 'string')
            keys.push(root.entries[i].key);
    }
    return keys;
}

// An entry hidden by a later one of its key goes with that one: where the later is deleted or
// renamed, Java would read the hidden text again.
function dropOrphanedShadows(root) {
    const live = Object.create(null);
    let any = false;
    for (let i = 0; i < root.entries.length; ++i) {
        if (shadowedKey(root.entries[i]) === null)
            live[root.entries[i].key] = true;
        else
            any = true;
    }
    if (any) {
        const kept = [];
        for (let i = 0; i < root.entries.length; ++i) {
            const e = root.entries[i];
            const key = shadowedKey(e);
            if (key === null || live[key] === true)
                kept.push(e);
            else
                handOnTrail(root, e, kept[kept.length - 1]);
        }
        root.entries = kept;
    }
}

function write(s, existing) {
    const doc = parseExisting(existing, parse, 'cannot be read');
    const style = detectStyle(doc ? existing : '', doc, s.config.encoding);
    const out = doc || { root: { type: 'object', entries: [] }, trailer: [], finalNewline: true };
    const merger = new TreeMerger(out.root, {
        delimiter: '.',
        nestNew: false,
        isText: node => node.type === 'string',
        textOf: node => node.value,
        makeText: text => ({ type: 'string', value: text, raw: null }),
        makeObject: () => ({ type: 'object', entries: [] }),
        makeEntry: (key, value) => ({ key: key, lead: [], head: null, value: value }),
        // A renamed or moved key keeps its line's separator and the comments above it.
        renameKey: (e, key) => {
            if (typeof e.head === 'string') {
                const b = findBounds(e.head, 0, e.head.length);
                e.head = e.head.slice(0, b.keyStart) + escapeText(key, true, style) + e.head.slice(b.keyEnd);
            }
            e.key = key;
        },
        savedKeys: savedKeys(s.items),
        dropEmptied: emptiedTextsLeave(s)
    });
    for (let i = 0; i < s.items.length; ++i)
        merger.put(s.items[i].segments, s.items[i].text, s.items[i].meta);
    merger.finish();
    dropOrphanedShadows(out.root);
    return serialize(out, style);
}

export const fileio = Object.assign({
    // The keys with comment lines above them, which go along with a key only within its file.
    notedKeys(existing, keys) {
        const doc = parseGuarded(existing, parse);
        if (!doc)
            return [];
        const isComment = line => line.trim() !== '' && isBlankOrComment(line, 0, line.length);
        return notedKeys(doc.root, keys, { delimiter: '.', isText: node => node.type === 'string' },
                         e => (e.lead || []).some(isComment));
    },

    inspectFile(text) {
        const doc = parseOrNull(text, parse);
        if (!doc)
            return {};
        const kind = classifyIds(keysOf(doc.root), '.');
        return {
            sourceLanguage: '',
            targetLanguage: guessLanguage(doc.root.entries.map(e => e.value.value)),
            format: kind === 0 ? 'properties' : 'properties-tree',
            idType: kind === 0 ? 'text' : 'key'
        };
    },

    importData(text, format) {
        const imp = importer();
        if (format) {
            // Each text goes on as it is read; a file that fails keeps nothing anyway. One that
            // holds a key twice is read from its document.
            const split = format !== 'properties';
            const send = (key, value) => imp.addTranslation(split ? splitKey(key, '.') : [key], value);
            imp.hold();
            const read = parseOrNull(text, t => scanTexts(t, send), e => imp.addError(e.message, e.line));
            if (read === null) {
                imp.drop();
                return;
            }
            if (read) {
                imp.finish();
                return;
            }
            imp.drop();
        }
        const repeats = [];
        const doc = parseOrNull(text, t => parse(t, repeats), e => imp.addError(e.message, e.line));
        if (!doc)
            return;
        if (!format) {
            format = classifyIds(keysOf(doc.root), '.') === 0 ? 'properties' : 'properties-tree';
            imp.setFileFormat(format);
        }
        const split = format !== 'properties';
        for (let i = 0; i < doc.root.entries.length; ++i) {
            const e = doc.root.entries[i];
            if (e.value.type === 'string')
                imp.addTranslation(split ? splitKey(e.key, '.') : [e.key], e.value.value);
        }
        imp.finish();
        for (let i = 0; i < repeats.length; ++i)
            imp.addWarning(repeatWarning(repeats[i].key, repeats[i].first, repeats[i].line), repeats[i].line);
    }
}, exportFunctions(write));
