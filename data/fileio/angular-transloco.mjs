// Transloco for Angular: one JSON file per language (assets/i18n/en.json), nested keys.

import { makeJsonFileio } from './common/json-framework.mjs';
import { nestedFileInfo, JS_TEST_EXCLUDES } from './common/info.mjs';

export const info = nestedFileInfo('json', {
    'name': 'angular-transloco',
    // Transloco takes an empty value for a missing one unless told otherwise.
    'runtime-shows-empty-texts': false,
    'save-empty-translations-default': true,
    'description': 'Angular with Transloco: JSON files, one per language',
    'copy-template-defaults': ["{{ '%1' | transloco }}", "t('%1')", "this.translocoService.translate('%1')"],
    'translation-order-default': 'alphabetically',
    'sources-to-scan': ['*.html', '*.ts'],
    'sources-to-exclude': JS_TEST_EXCLUDES,
    'source-scanner-rx': '%QUOTEDID%\\s*\\|\\s*transloco\\b|\\b(?:translate|selectTranslate|t)\\(\\s*%QUOTEDID%|\\btransloco\\s*=\\s*%QUOTEDID%'
});

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
