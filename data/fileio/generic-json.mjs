// Generic JSON translation files: one file per language, nested objects or
// dotted keys.

import { makeJsonFileio } from './common/json-framework.mjs';
import { nestedFileInfo } from './common/info.mjs';

export const info = nestedFileInfo('json', {
    'name': 'generic-json',
    'description': 'JSON files, one per language, with nested or flat keys',
    'copy-template-defaults': ['%1'],
    'enable-id-extraction': false,
    'sources-to-scan': ['*.js', '*.mjs', '*.cjs', '*.jsx', '*.ts', '*.tsx', '*.vue', '*.html'],
    'sources-to-exclude': ['*.min.js', '*.spec.ts', '*.test.js'],
    'source-scanner-rx': '%QUOTEDID%'
});

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
