// Generic YAML translation files: one file per language, nested mappings or
// dotted keys.

import { makeYamlFileio } from './common/yaml-framework.mjs';
import { treeAndList, WEB_EXCLUDE_DIRS } from './common/info.mjs';

const formats = treeAndList('nested-yaml', 'YAML files (nested keys, tree view)',
                            'flat-yaml', 'YAML files (flat keys, list view)');

export const info = {
    'name': 'generic-yaml',
    'version': '1.0',
    'description': 'YAML files, one per language, with nested or flat keys',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['yaml', 'yml'],
    'copy-template-defaults': ['%1'],
    'exclude-dirs': WEB_EXCLUDE_DIRS,
    'modifies-existing-files': true,
    'save-empty-translations-default': true,
    'translation-order-default': 'keep_original',
    'enable-id-extraction': false,
    'sources-to-scan': ['*.js', '*.ts', '*.py', '*.rb', '*.php', '*.html'],
    'sources-to-exclude': ['*.min.js'],
    'source-scanner-rx': '%QUOTEDID%',
    'configuration': formats.configuration,
    'formats': formats.formats
};

export const fileio = makeYamlFileio({ delimiter: '.', nestedFormat: 'nested-yaml', flatFormat: 'flat-yaml' });
