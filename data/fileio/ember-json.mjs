// ember-intl with JSON files: one file per language (translations/en-us.json),
// nested keys with ICU message texts.

import { makeJsonFileio } from './common/json-framework.mjs';
import { treeAndList, WEB_EXCLUDE_DIRS } from './common/info.mjs';

const formats = treeAndList('nested-json', 'JSON files (nested keys, tree view)',
                            'flat-json', 'JSON files (flat keys, list view)');

export const info = {
    'name': 'ember-json',
    'version': '1.0',
    'description': 'Ember with ember-intl: JSON files, one per language',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['json'],
    'copy-template-defaults': ["{{t '%1'}}", "this.intl.t('%1')"],
    'exclude-dirs': WEB_EXCLUDE_DIRS,
    'modifies-existing-files': true,
    'save-empty-translations-default': true,
    'translation-order-default': 'alphabetically',
    'enable-id-extraction': true,
    'sources-to-scan': ['*.hbs', '*.js', '*.ts', '*.gjs', '*.gts'],
    'sources-to-exclude': ['*.spec.ts', '*.spec.js', '*.test.ts', '*.test.js', '*.min.js', '*.d.ts'],
    'source-scanner-rx': '\\{\\{\\s*t\\s+%QUOTEDID%|\\(t\\s+%QUOTEDID%|\\.t\\(\\s*%QUOTEDID%',
    'configuration': formats.configuration,
    'formats': formats.formats
};

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'nested-json', flatFormat: 'flat-json' });
