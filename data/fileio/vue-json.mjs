// vue-i18n: one JSON file per language (src/locales/en.json), nested keys;
// plural variants stay in one text, separated by " | " as vue-i18n writes them.

import { makeJsonFileio } from './common/json-framework.mjs';
import { treeAndList, WEB_EXCLUDE_DIRS } from './common/info.mjs';

const formats = treeAndList('nested-json', 'JSON files (nested keys, tree view)',
                            'flat-json', 'JSON files (flat keys, list view)');

export const info = {
    'name': 'vue-json',
    'version': '1.0',
    'description': 'vue-i18n: JSON files, one per language',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['json'],
    'copy-template-defaults': ["$t('%1')", "{{ $t('%1') }}", "t('%1')"],
    'exclude-dirs': WEB_EXCLUDE_DIRS,
    'modifies-existing-files': true,
    'save-empty-translations-default': true,
    'translation-order-default': 'keep_original',
    'enable-id-extraction': true,
    'sources-to-scan': ['*.vue', '*.js', '*.ts', '*.jsx', '*.tsx'],
    'sources-to-exclude': ['*.spec.ts', '*.spec.js', '*.test.ts', '*.test.js', '*.min.js', '*.d.ts'],
    'source-scanner-rx': '\\b\\$?(?:t|tc|te|tm)\\(\\s*%QUOTEDID%|\\bv-t="%QUOTEDID%"|\\bkeypath=%QUOTEDID%',
    'configuration': formats.configuration,
    'formats': formats.formats
};

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
