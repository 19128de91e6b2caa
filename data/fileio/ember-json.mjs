// ember-intl with JSON files: one file per language (translations/en-us.json),
// nested keys with ICU message texts.

import { makeJsonFileio } from './common/json-framework.mjs';
import { nestedFileInfo, JS_TEST_EXCLUDES } from './common/info.mjs';

export const info = nestedFileInfo('json', {
    'name': 'ember-json',
    'description': 'Ember with ember-intl: JSON files, one per language',
    'copy-template-defaults': ["{{t '%1'}}", "this.intl.t('%1')"],
    'translation-order-default': 'alphabetically',
    'sources-to-scan': ['*.hbs', '*.js', '*.mjs', '*.cjs', '*.ts', '*.gjs', '*.gts'],
    'sources-to-exclude': JS_TEST_EXCLUDES,
    'source-scanner-rx': '\\{\\{\\s*t\\s+%QUOTEDID%|\\(t\\s+%QUOTEDID%|\\.t\\(\\s*%QUOTEDID%'
});

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
