// i18next: one folder per language, one JSON file per namespace
// (locales/en/common.json); nested keys, plural variants as suffixed keys
// (item_one, item_other).

import { makeJsonFileio } from './common/json-framework.mjs';
import { nestedFileInfo, JS_TEST_EXCLUDES } from './common/info.mjs';

export const info = nestedFileInfo('json', {
    'name': 'i18next',
    'description': 'i18next: JSON files, one folder per language and one file per namespace',
    'namespace-delimiter': ':',
    'file-mode': 'language-dir',
    'copy-template-defaults': ["t('%1')", "i18nKey=\"%1\""],
    'sources-to-scan': ['*.js', '*.mjs', '*.cjs', '*.jsx', '*.ts', '*.tsx', '*.vue', '*.html'],
    'sources-to-exclude': JS_TEST_EXCLUDES,
    'source-scanner-rx': '\\b(?:i18next\\.)?t\\(\\s*%QUOTEDID%|\\bi18nKey\\s*=\\s*\\{?\\s*%QUOTEDID%',
    'namespace-is-optional-in-source-code': true,
    'copy-without-namespace': true,
    'uses-explicit-plural-suffixes': ['_zero', '_one', '_two', '_few', '_many', '_other']
});

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
