// vue-i18n: one JSON file per language (src/locales/en.json), nested keys;
// plural variants stay in one text, separated by " | " as vue-i18n writes them.

import { makeJsonFileio } from './common/json-framework.mjs';
import { nestedFileInfo, JS_TEST_EXCLUDES } from './common/info.mjs';

export const info = nestedFileInfo('json', {
    'name': 'vue-json',
    'description': 'vue-i18n: JSON files, one per language',
    'copy-template-defaults': ["$t('%1')", "{{ $t('%1') }}", "t('%1')"],
    'sources-to-scan': ['*.vue', '*.js', '*.mjs', '*.cjs', '*.ts', '*.jsx', '*.tsx'],
    'sources-to-exclude': JS_TEST_EXCLUDES,
    'source-scanner-rx': '\\b\\$?(?:t|tc|te|tm)\\(\\s*%QUOTEDID%|\\bv-t="%QUOTEDID%"|\\bkeypath=%QUOTEDID%'
});

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
