// Java .properties files (messages_de.properties), one per language. The program
// decodes and encodes the file in the project's "encoding": ISO-8859-1, where
// every character beyond Latin-1 is written as a \uXXXX escape (and all of
// non-ASCII when the file was written that way, as java.util.Properties does),
// or UTF-8. Comments, blank lines, separators, continuation lines and the escapes
// of unchanged texts are written back as they were.

import { TreeMerger } from './common/tree-merge.mjs';
import { exportFunctions, parseExisting, parseOrNull } from './common/export.mjs';
import { treeAndList } from './common/info.mjs';
import { FileSyntaxError, classifyIds, guessLanguage, importer, splitKey } from './common/util.mjs';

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
    'save-empty-translations-default': true,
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

function isBlankOrComment(line) {
    return /^[ \t\f]*([#!].*)?$/.test(line);
}

// Whether a physical line continues on the next one: an odd number of backslashes at its end.
function continues(line) {
    const m = /\\+$/.exec(line);
    return !!m && m[0].length % 2 === 1;
}

function unescape(raw, line) {
    let out = '';
    for (let i = 0; i < raw.length; ++i) {
        const c = raw.charAt(i);
        if (c !== '\\') {
            out += c;
            continue;
        }
        ++i;
        if (i >= raw.length)
            break;
        const d = raw.charAt(i);
        if (d === 'u') {
            const hex = raw.substr(i + 1, 4);
            if (!/^[0-9a-fA-F]{4}$/.test(hex))
                throw new FileSyntaxError('malformed \\uXXXX escape', line);
            out += String.fromCharCode(parseInt(hex, 16));
            i += 4;
        } else if (d === 't') {
            out += '\t';
        } else if (d === 'n') {
            out += '\n';
        } else if (d === 'r') {
            out += '\r';
        } else if (d === 'f') {
            out += '\f';
        } else if (d === '\n') {
            // a continuation: the next line's leading white space is not part of the text
            while (i + 1 < raw.length && /[ \t\f]/.test(raw.charAt(i + 1)))
                ++i;
        } else {
            out += d;
        }
    }
    return out;
}

function parse(text) {
    const lines = text.split('\n');
    let finalNewline = false;
    if (lines.length > 0 && lines[lines.length - 1] === '') {
        lines.pop();
        finalNewline = true;
    }
    const root = { type: 'object', entries: [] };
    let lead = [];
    for (let i = 0; i < lines.length; ++i) {
        const first = i;
        if (isBlankOrComment(lines[i])) {
            lead.push(lines[i]);
            continue;
        }
        let logical = lines[i];
        while (continues(lines[i]) && i + 1 < lines.length)
            logical += '\n' + lines[++i];
        const m = /^([ \t\f]*)((?:[^\\:= \t\f\n]|\\[\s\S])*)([ \t\f]*[:=]?[ \t\f]*)([\s\S]*)$/.exec(logical);
        const key = unescape(m[2], first + 1);
        const value = unescape(m[4], first + 1);
        root.entries.push({
            key: key, lead: lead, line: first + 1,
            head: m[1] + m[2] + m[3],
            value: { type: 'string', value: value, raw: m[4] }
        });
        lead = [];
    }
    return { root: root, trailer: lead, finalNewline: finalNewline };
}

function detectStyle(text, doc, encoding) {
    const style = { sep: '=', escapeNonAscii: true, escapeLatin1: true, upperHex: true, latin1: true };
    style.latin1 = !/^utf-?8$/i.test(encoding || 'ISO-8859-1');
    const e = doc ? doc.root.entries[0] : null;
    if (e) {
        const m = /((?:[^\\:= \t\f\n]|\\[\s\S])*)([\s\S]*)$/.exec(e.head.replace(/^[ \t\f]*/, ''));
        style.sep = m[2] === '' ? '=' : m[2];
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

function escapeText(text, isKey, style) {
    let out = '';
    for (let i = 0; i < text.length; ++i) {
        const c = text.charAt(i);
        const code = text.charCodeAt(i);
        if (c === '\\')
            out += '\\\\';
        else if (c === '\n')
            out += '\\n';
        else if (c === '\t')
            out += '\\t';
        else if (c === '\r')
            out += '\\r';
        else if (c === '\f')
            out += '\\f';
        else if (c === ' ' && (isKey || i === 0))
            out += '\\ ';
        else if (isKey && (c === '=' || c === ':' || c === '#' || c === '!'))
            out += '\\' + c;
        else if (code < 0x20 || code === 0x7f)
            out += hex4(code, style.upperHex);
        else if (code > 0x7f && (style.escapeNonAscii || (style.latin1 && code > 0xff)))
            out += hex4(code, style.upperHex);
        else
            out += c;
    }
    return out;
}

function serialize(doc, style) {
    const out = [];
    for (let i = 0; i < doc.root.entries.length; ++i) {
        const e = doc.root.entries[i];
        for (let k = 0; k < (e.lead || []).length; ++k)
            out.push(e.lead[k]);
        const head = e.head || (escapeText(e.key, true, style) + style.sep);
        const raw = typeof e.value.raw === 'string' ? e.value.raw : escapeText(e.value.value, false, style);
        out.push(head + raw);
    }
    for (let k = 0; k < doc.trailer.length; ++k)
        out.push(doc.trailer[k]);
    return out.join('\n') + (doc.finalNewline && out.length > 0 ? '\n' : '');
}

function keysOf(root) {
    return root.entries.map(e => e.key);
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
        makeEntry: (key, value) => ({ key: key, lead: [], head: null, value: value })
    });
    for (let i = 0; i < s.items.length; ++i)
        merger.put(s.items[i].segments, s.items[i].text);
    merger.finish();
    return serialize(out, style);
}

export const fileio = Object.assign({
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
        const doc = parseOrNull(text, parse, e => imp.addError(e.message, e.line));
        if (!doc)
            return;
        if (!format) {
            format = classifyIds(keysOf(doc.root), '.') === 0 ? 'properties' : 'properties-tree';
            imp.setFileFormat(format);
        }
        const split = format !== 'properties';
        for (let i = 0; i < doc.root.entries.length; ++i) {
            const e = doc.root.entries[i];
            imp.addTranslation(split ? splitKey(e.key, '.') : [e.key], e.value.value);
        }
    }
}, exportFunctions(write));
