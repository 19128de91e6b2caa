// svelte-i18n: one JSON file per language (src/lib/i18n/en.json), nested keys
// with ICU message texts.

import { makeJsonFileio } from './common/json-framework.mjs';
import { nestedFileInfo, JS_TEST_EXCLUDES } from './common/info.mjs';

export const info = nestedFileInfo('json', {
    'name': 'svelte-i18n',
    'description': 'Svelte with svelte-i18n: JSON files, one per language',
    'copy-template-defaults': ["{$_('%1')}", "$_('%1')", "$t('%1')"],
    'sources-to-scan': ['*.svelte', '*.js', '*.mjs', '*.cjs', '*.ts'],
    'sources-to-exclude': JS_TEST_EXCLUDES,
    'source-scanner-rx': '\\$(?:_|t|format|json)\\(\\s*%QUOTEDID%|\\bunwrapFunctionStore\\(\\s*format\\s*\\)\\(\\s*%QUOTEDID%'
});

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
