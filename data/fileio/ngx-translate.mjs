// ngx-translate: one JSON file per language (assets/i18n/en.json), nested keys.

import { makeJsonFileio } from './common/json-framework.mjs';
import { treeAndList, WEB_EXCLUDE_DIRS } from './common/info.mjs';

const formats = treeAndList('nested-json', 'JSON files (nested keys, tree view)',
                            'flat-json', 'JSON files (flat keys, list view)');

export const info = {
    'name': 'ngx-translate',
    'version': '1.0',
    'description': 'Angular with ngx-translate: JSON files, one per language',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['json'],
    'copy-template-defaults': ["{{ '%1' | translate }}", "this.translate.instant('%1')"],
    'exclude-dirs': WEB_EXCLUDE_DIRS,
    'modifies-existing-files': true,
    'save-empty-translations-default': true,
    'translation-order-default': 'alphabetically',
    'enable-id-extraction': true,
    'sources-to-scan': ['*.html', '*.ts'],
    'sources-to-exclude': ['*.spec.ts', '*.spec.js', '*.test.ts', '*.test.js', '*.min.js', '*.d.ts'],
    'source-scanner-rx': '%QUOTEDID%\\s*\\|\\s*translate\\b|\\.(?:instant|get|stream)\\(\\s*%QUOTEDID%|\\btranslate\\s*=\\s*%QUOTEDID%|\\[translate\\]\\s*=\\s*"%QUOTEDID%"',
    'configuration': formats.configuration,
    'formats': formats.formats
};

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
