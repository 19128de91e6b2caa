// ember-intl with YAML files: one file per language (translations/en-us.yaml),
// nested keys with ICU message texts.

import { makeYamlFileio } from './common/yaml-framework.mjs';
import { nestedFileInfo } from './common/info.mjs';

export const info = nestedFileInfo('yaml', {
    'name': 'ember-yaml',
    'description': 'Ember with ember-intl: YAML files, one per language',
    'file-extensions': ['yaml', 'yml'],
    'copy-template-defaults': ["{{t '%1'}}", "this.intl.t('%1')"],
    'translation-order-default': 'alphabetically',
    'sources-to-scan': ['*.hbs', '*.js', '*.mjs', '*.cjs', '*.ts', '*.gjs', '*.gts'],
    'sources-to-exclude': ['*.spec.js', '*.test.js', '*.test.ts'],
    'source-scanner-rx': '\\{\\{\\s*t\\s+%QUOTEDID%|\\(t\\s+%QUOTEDID%|\\.t\\(\\s*%QUOTEDID%'
});

export const fileio = makeYamlFileio({ delimiter: '.', nestedFormat: 'nested-yaml', flatFormat: 'flat-yaml' });
