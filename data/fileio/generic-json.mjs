// Generic JSON translation files: one file per language, nested objects or
// dotted keys.

import { makeJsonFileio } from './common/json-framework.mjs';
import { treeAndList, WEB_EXCLUDE_DIRS } from './common/info.mjs';

const formats = treeAndList('nested-json', 'JSON files (nested keys, tree view)',
                            'flat-json', 'JSON files (flat keys, list view)');

export const info = {
    'name': 'generic-json',
    'version': '1.0',
    'description': 'JSON files, one per language, with nested or flat keys',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['json'],
    'copy-template-defaults': ['%1'],
    'exclude-dirs': WEB_EXCLUDE_DIRS,
    'modifies-existing-files': true,
    'save-empty-translations-default': true,
    'translation-order-default': 'keep_original',
    'enable-id-extraction': false,
    'sources-to-scan': ['*.js', '*.jsx', '*.ts', '*.tsx', '*.vue', '*.html'],
    'sources-to-exclude': ['*.min.js', '*.spec.ts', '*.test.js'],
    'source-scanner-rx': '%QUOTEDID%',
    'configuration': formats.configuration,
    'formats': formats.formats
};

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
