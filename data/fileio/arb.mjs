// Flutter's Application Resource Bundle files (lib/l10n/app_de.arb): a flat JSON
// object of ICU messages; "@@locale" names the file's language, and "@key" holds
// the metadata of "key": its "description" (the ID's comment) and its
// "placeholders" (the ID's parameters). The program sends comment and parameters
// for the source language file only; the metadata of other files is kept as it is, and a
// copy made there takes the original's.

import { makeJsonFileio } from './common/json-framework.mjs';
import { stringNode, objectNode, entry, field, quote } from './common/json-doc.mjs';
import { formatOption, listFormat } from './common/info.mjs';

export const info = {
    'name': 'arb',
    'version': '1.0',
    'description': 'Flutter: ARB files, one per language',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['arb'],
    'copy-template-defaults': ['AppLocalizations.of(context)!.%1', 'l10n.%1', '%1'],
    'exclude-dirs': ['build', '.dart_tool', '.git', 'ios', 'android', 'web', 'linux', 'macos', 'windows'],
    'modifies-existing-files': true,
    'runtime-shows-empty-texts': true,
    // Message names become the methods of the generated class: Dart identifiers.
    'identifier-keys': true,
    // "@key" holds a message's metadata, "@@locale" and the like the file's own.
    'reserved-key-prefix': '@',
    'save-empty-translations-default': false,
    'translation-order-default': 'primary_language',
    'source-language-is-mandatory': true,
    'enable-parameter-editor': true,
    'enable-id-extraction': false,
    'sources-to-scan': ['*.dart'],
    'sources-to-exclude': ['*.g.dart', '*.freezed.dart', 'app_localizations*.dart'],
    'source-scanner-rx': '\\b(?:AppLocalizations\\.of\\(\\s*context\\s*\\)!?|S\\.of\\(\\s*context\\s*\\)|S\\.current|l10n|loc)\\s*\\.\\s*%SIMPLEID%',
    'configuration': [formatOption([['arb', 'ARB files']])],
    'formats': { 'arb': listFormat() }
};

// The plain value of a parsed node.
function valueOf(node) {
    if (node.type === 'string')
        return node.value;
    if (node.type === 'scalar')
        return JSON.parse(node.raw);
    if (node.type === 'array') {
        if (node.raw)
            return JSON.parse(node.raw);
        return node.items.map(valueOf);
    }
    const out = {};
    for (let i = 0; i < node.entries.length; ++i)
        out[node.entries[i].key] = valueOf(node.entries[i].value);
    return out;
}

// A node for a plain value, in the file's style.
function nodeOf(value, style) {
    if (typeof value === 'string')
        return stringNode(value, style);
    if (Array.isArray(value))
        return { type: 'array', items: value.map(v => nodeOf(v, style)) };
    if (value !== null && typeof value === 'object') {
        const obj = objectNode();
        const keys = Object.keys(value);
        for (let i = 0; i < keys.length; ++i)
            obj.entries.push(entry(keys[i], nodeOf(value[keys[i]], style), style));
        return obj;
    }
    return { type: 'scalar', raw: JSON.stringify(value === undefined ? null : value) };
}

// Texts that compare equal whatever the order of object keys.
function canonical(value) {
    if (Array.isArray(value))
        return '[' + value.map(canonical).join(',') + ']';
    if (value !== null && typeof value === 'object') {
        const keys = Object.keys(value).sort();
        return '{' + keys.map(k => JSON.stringify(k) + ':' + canonical(value[k])).join(',') + '}';
    }
    return JSON.stringify(value);
}

function plainParameters(value) {
    const out = {};
    if (!value || typeof value !== 'object')
        return out;
    const keys = Object.keys(value);
    for (let i = 0; i < keys.length; ++i) {
        const attributes = value[keys[i]];
        out[keys[i]] = (attributes && typeof attributes === 'object') ? JSON.parse(JSON.stringify(attributes)) : {};
    }
    return out;
}

// The locale of a new file as its name spells the language (app_pl.arb: "pl" for pl-PL,
// app_pt_BR.arb: "pt_BR"): the generator of the app's classes refuses a file whose
// "@@locale" differs from its name, and the other files of the project are named alike.
// The language itself where the name does not spell it.
function localeOfFile(path, language) {
    const name = String(path).replace(/^.*[\\/]/, '').replace(/\.arb$/i, '');
    const wanted = String(language).replace(/-/g, '_').toLowerCase();
    const parts = name.split('_');
    for (let i = 0; i < parts.length; ++i) {
        const spelled = parts.slice(i).join('_');
        const lower = spelled.toLowerCase();
        if (lower !== '' && (wanted === lower || wanted.startsWith(lower + '_')))
            return spelled;
    }
    return language;
}

function setField(obj, name, node, style) {
    const existing = field(obj, name);
    if (existing)
        existing.value = node;
    else
        obj.entries.push(entry(name, node, style));
}

function removeField(obj, name) {
    obj.entries = obj.entries.filter(e => e.key !== name);
}

// The "@key" of the message a copy was made from (meta.copiedFrom), as a node of its own:
// the copy's block starts from it, with its members and placeholders' attributes in their
// order and layout; null where the file holds none.
function copiedMetadata(meta, root) {
    const from = meta.copiedFrom;
    if (!from || typeof from.length !== 'number' || from.length === 0)
        return null;
    const original = field(root, '@' + Array.from(from, String).join('.'));
    return original && original.value.type === 'object' ? JSON.parse(JSON.stringify(original.value)) : null;
}

// Writes the comment and parameters the program sent into the entry "@key".
function applyMetadata(keyEntry, item, root, style) {
    const meta = item.meta;
    const metaKey = '@' + keyEntry.key;
    let metaEntry = field(root, metaKey);
    const copied = metaEntry ? null : copiedMetadata(meta, root);
    // A file the program tells no metadata keeps its own: a copy there takes the original's.
    if (!('comment' in meta) && !('parameters' in meta)) {
        if (copied)
            root.entries.push(entry(metaKey, copied, style));
        return;
    }
    const old = copied || (metaEntry && metaEntry.value.type === 'object' ? metaEntry.value : null);
    const description = meta.comment === undefined || meta.comment === null ? '' : String(meta.comment);
    const parameters = plainParameters(meta.parameters);
    const names = Object.keys(parameters);

    const oldDescription = old && field(old, 'description') ? valueOf(field(old, 'description').value) : '';
    const oldPlaceholdersNode = old ? field(old, 'placeholders') : null;
    const oldPlaceholders = oldPlaceholdersNode ? valueOf(oldPlaceholdersNode.value) : {};
    const sameDescription = !('comment' in meta) || oldDescription === description;
    const samePlaceholders = !('parameters' in meta) || canonical(oldPlaceholders) === canonical(parameters);
    if (sameDescription && samePlaceholders && !copied)
        return;

    const updated = objectNode();
    updated.entries = old ? old.entries.slice() : [];
    if (!sameDescription) {
        if (description === '')
            removeField(updated, 'description');
        else
            setField(updated, 'description', stringNode(description, style), style);
    }
    if (!samePlaceholders) {
        if (names.length === 0) {
            removeField(updated, 'placeholders');
        } else {
            const placeholders = objectNode();
            const oldNode = oldPlaceholdersNode && oldPlaceholdersNode.value.type === 'object' ? oldPlaceholdersNode.value : null;
            for (let i = 0; i < names.length; ++i) {
                const before = field(oldNode, names[i]);
                const keep = before && canonical(valueOf(before.value)) === canonical(parameters[names[i]]);
                placeholders.entries.push(keep ? before : entry(names[i], nodeOf(parameters[names[i]], style), style));
            }
            setField(updated, 'placeholders', placeholders, style);
        }
    }
    if (updated.entries.length === 0) {
        if (metaEntry)
            root.entries = root.entries.filter(e => e !== metaEntry);
        return;
    }
    if (metaEntry)
        metaEntry.value = updated;
    else
        root.entries.push(entry(metaKey, updated, style));
}

export const fileio = makeJsonFileio({
    delimiter: '.',
    nestedFormat: null,
    flatFormat: 'arb',
    ignoreKey: key => key.charAt(0) === '@',
    attachedKey: key => (key.charAt(0) === '@' && key.charAt(1) !== '@' ? key.slice(1) : null),
    // A renamed message takes its own "@key" along: description, placeholders in their order.
    carried(e, oldKey, oldParent, newParent, style) {
        const meta = field(oldParent, '@' + oldKey);
        if (!meta)
            return;
        meta.key = '@' + e.key;
        meta.rawKey = quote(meta.key, style);
        oldParent.entries = oldParent.entries.filter(x => x !== meta);
        if (newParent !== oldParent)
            newParent.entries.push(meta);
        else
            oldParent.entries.push(meta);
    },
    // A message's own "@key" stays in its file when the message goes to another one; where the
    // program sends the ID's comment and parameters, just what they do not hold.
    notes(e, parent, metadataSent) {
        const meta = field(parent, '@' + e.key);
        if (!meta)
            return false;
        if (meta.value.type !== 'object')
            return true;
        if (!metadataSent)
            return meta.value.entries.length > 0;
        return meta.value.entries.some(m => m.key !== 'description' && m.key !== 'placeholders');
    },
    languageOf(root) {
        const locale = field(root, '@@locale');
        return locale && locale.value.type === 'string' ? locale.value.value : '';
    },
    onImport(path, node, e, imp, root) {
        const meta = field(root, '@' + e.key);
        if (!meta || meta.value.type !== 'object')
            return;
        // Only the template file of an ARB project carries metadata: its language is the source.
        if (!root.proposed && typeof imp.proposeAsSourceLanguage === 'function') {
            root.proposed = true;
            imp.proposeAsSourceLanguage();
        }
        const description = field(meta.value, 'description');
        if (description && description.value.type === 'string')
            imp.setComment(path, description.value.value);
        const placeholders = field(meta.value, 'placeholders');
        if (placeholders && placeholders.value.type === 'object') {
            const names = placeholders.value.entries.map(p => p.key);
            imp.setParameters(path, valueOf(placeholders.value), names);
        }
    },
    beforeSave(root, style, state) {
        if (root.entries.length === 0 && state.language) {
            root.entries.push({ key: '@@locale', rawKey: quote('@@locale', style), sep: style.sep,
                                value: stringNode(localeOfFile(state.path, state.language), style) });
        }
    },
    afterPut(keyEntry, item, root, style) {
        // A message that leaves the file (a text the user emptied) has no metadata to write:
        // its "@key" leaves with it.
        if (keyEntry)
            applyMetadata(keyEntry, item, root, style);
    }
});
