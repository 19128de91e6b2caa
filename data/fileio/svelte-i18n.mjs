// svelte-i18n: one JSON file per language (src/lib/i18n/en.json), nested keys
// with ICU message texts.

import { makeJsonFileio } from './common/json-framework.mjs';
import { treeAndList, WEB_EXCLUDE_DIRS } from './common/info.mjs';

const formats = treeAndList('nested-json', 'JSON files (nested keys, tree view)',
                            'flat-json', 'JSON files (flat keys, list view)');

export const info = {
    'name': 'svelte-i18n',
    'version': '1.0',
    'description': 'Svelte with svelte-i18n: JSON files, one per language',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['json'],
    'copy-template-defaults': ["{$_('%1')}", "$_('%1')", "$t('%1')"],
    'exclude-dirs': WEB_EXCLUDE_DIRS,
    'modifies-existing-files': true,
    'save-empty-translations-default': true,
    'translation-order-default': 'keep_original',
    'enable-id-extraction': true,
    'sources-to-scan': ['*.svelte', '*.js', '*.ts'],
    'sources-to-exclude': ['*.spec.ts', '*.spec.js', '*.test.ts', '*.test.js', '*.min.js', '*.d.ts'],
    'source-scanner-rx': '\\$(?:_|t|format|json)\\(\\s*%QUOTEDID%|\\bunwrapFunctionStore\\(\\s*format\\s*\\)\\(\\s*%QUOTEDID%',
    'configuration': formats.configuration,
    'formats': formats.formats
};

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
