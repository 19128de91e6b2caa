// Message files of the formatjs extractor: one JSON object per language whose
// keys are the message IDs and whose values are objects with "defaultMessage"
// and an optional "description" (or plain strings, the extractor's "simple" form).
// IDs come from the source code, often generated, so the tree shows the texts.

import { makeJsonFileio } from './common/json-framework.mjs';
import { stringNode, objectNode, entry, field } from './common/json-doc.mjs';
import { formatOption, languageFileInfo, listFormat } from './common/info.mjs';

export const info = languageFileInfo({
    'name': 'react-formatjs-extract',
    'description': 'React with messages extracted by formatjs: JSON files, one per language',
    'file-extensions': ['json'],
    'copy-template-defaults': ['<FormattedMessage id="%1" />', "intl.formatMessage({ id: '%1' })"],
    'translation-order-default': 'alphabetically',
    // As in the other JSON frameworks, a new project writes no empty message unless asked to.
    'save-empty-translations-default': false,
    'source-language-is-readonly': true,
    'enable-id-extraction': false,
    'sources-to-scan': ['*.js', '*.mjs', '*.cjs', '*.jsx', '*.ts', '*.tsx'],
    'sources-to-exclude': ['*.spec.ts', '*.spec.js', '*.test.ts', '*.test.js', '*.test.tsx', '*.d.ts'],
    'source-scanner-rx': '\\bid\\s*[=:]\\s*\\{?\\s*%QUOTEDID%',
    'configuration': [formatOption([['formatjs', 'formatjs extracted messages']])],
    'formats': { 'formatjs': listFormat({ 'display-text-in-treeview': true, 'add-remove-rename-concepts': false }) }
});

function isMessage(node) {
    if (node.type === 'string')
        return true;
    const m = field(node, 'defaultMessage');
    return !!m && m.value.type === 'string';
}

function usesObjects(root) {
    if (root.entries.length === 0)
        return true;
    return root.entries.some(e => e.value.type === 'object');
}

export const fileio = makeJsonFileio({
    delimiter: '.',
    nestedFormat: null,
    flatFormat: 'formatjs',
    isText: isMessage,
    textOf: node => (node.type === 'string' ? node.value : field(node, 'defaultMessage').value.value),
    makeText(text, old, item, style, root) {
        if (old && old.type === 'object') {
            const copy = objectNode();
            copy.entries = old.entries.map(e => (e.key === 'defaultMessage'
                ? { key: e.key, rawKey: e.rawKey, sep: e.sep, value: stringNode(text, style) } : e));
            return copy;
        }
        if (old || !usesObjects(root))
            return stringNode(text, style);
        const message = objectNode();
        message.entries.push(entry('defaultMessage', stringNode(text, style), style));
        return message;
    },
    onImport(path, node, e, imp) {
        const d = field(node, 'description');
        if (d && d.value.type === 'string')
            imp.setDescription(path, d.value.value);
    }
});
