// i18next: one folder per language, one JSON file per namespace
// (locales/en/common.json); nested keys, plural variants as suffixed keys
// (item_one, item_other).

import { makeJsonFileio } from './common/json-framework.mjs';
import { treeAndList, WEB_EXCLUDE_DIRS } from './common/info.mjs';

const formats = treeAndList('nested-json', 'JSON files (nested keys, tree view)',
                            'flat-json', 'JSON files (flat keys, list view)');

export const info = {
    'name': 'i18next',
    'version': '1.0',
    'description': 'i18next: JSON files, one folder per language and one file per namespace',
    'delimiter': '.',
    'namespace-delimiter': ':',
    'file-mode': 'language-dir',
    'file-extensions': ['json'],
    'copy-template-defaults': ["t('%1')", "i18nKey=\"%1\""],
    'exclude-dirs': WEB_EXCLUDE_DIRS,
    'modifies-existing-files': true,
    'save-empty-translations-default': true,
    'translation-order-default': 'keep_original',
    'enable-id-extraction': true,
    'sources-to-scan': ['*.js', '*.jsx', '*.ts', '*.tsx', '*.vue', '*.html'],
    'sources-to-exclude': ['*.spec.ts', '*.spec.js', '*.test.ts', '*.test.js', '*.min.js', '*.d.ts'],
    'source-scanner-rx': '\\b(?:i18next\\.)?t\\(\\s*%QUOTEDID%|\\bi18nKey\\s*=\\s*\\{?\\s*%QUOTEDID%',
    'namespace-is-optional-in-source-code': true,
    'copy-without-namespace': true,
    'uses-explicit-plural-suffixes': ['_zero', '_one', '_two', '_few', '_many', '_other'],
    'configuration': formats.configuration,
    'formats': formats.formats
};

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
