// ember-intl with YAML files: one file per language (translations/en-us.yaml),
// nested keys with ICU message texts.

import { makeYamlFileio } from './common/yaml-framework.mjs';
import { treeAndList, WEB_EXCLUDE_DIRS } from './common/info.mjs';

const formats = treeAndList('nested-yaml', 'YAML files (nested keys, tree view)',
                            'flat-yaml', 'YAML files (flat keys, list view)');

export const info = {
    'name': 'ember-yaml',
    'version': '1.0',
    'description': 'Ember with ember-intl: YAML files, one per language',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['yaml', 'yml'],
    'copy-template-defaults': ["{{t '%1'}}", "this.intl.t('%1')"],
    'exclude-dirs': WEB_EXCLUDE_DIRS,
    'modifies-existing-files': true,
    'save-empty-translations-default': true,
    'translation-order-default': 'alphabetically',
    'enable-id-extraction': true,
    'sources-to-scan': ['*.hbs', '*.js', '*.ts', '*.gjs', '*.gts'],
    'sources-to-exclude': ['*.spec.js', '*.test.js', '*.test.ts'],
    'source-scanner-rx': '\\{\\{\\s*t\\s+%QUOTEDID%|\\(t\\s+%QUOTEDID%|\\.t\\(\\s*%QUOTEDID%',
    'configuration': formats.configuration,
    'formats': formats.formats
};

export const fileio = makeYamlFileio({ delimiter: '.', nestedFormat: 'nested-yaml', flatFormat: 'flat-yaml' });
