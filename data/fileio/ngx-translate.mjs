// ngx-translate: one JSON file per language (assets/i18n/en.json), nested keys.

import { makeJsonFileio } from './common/json-framework.mjs';
import { nestedFileInfo, JS_TEST_EXCLUDES } from './common/info.mjs';

export const info = nestedFileInfo('json', {
    'name': 'ngx-translate',
    'description': 'Angular with ngx-translate: JSON files, one per language',
    'copy-template-defaults': ["{{ '%1' | translate }}", "this.translate.instant('%1')"],
    'translation-order-default': 'alphabetically',
    'sources-to-scan': ['*.html', '*.ts'],
    'sources-to-exclude': JS_TEST_EXCLUDES,
    'source-scanner-rx': '%QUOTEDID%\\s*\\|\\s*translate\\b|\\.(?:instant|get|stream)\\(\\s*%QUOTEDID%|\\btranslate\\s*=\\s*%QUOTEDID%|\\[translate\\]\\s*=\\s*"%QUOTEDID%"'
});

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
