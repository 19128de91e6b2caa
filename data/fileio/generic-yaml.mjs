// Generic YAML translation files: one file per language, nested mappings or
// dotted keys.

import { makeYamlFileio } from './common/yaml-framework.mjs';
import { nestedFileInfo } from './common/info.mjs';

export const info = nestedFileInfo('yaml', {
    'name': 'generic-yaml',
    'description': 'YAML files, one per language, with nested or flat keys',
    'file-extensions': ['yaml', 'yml'],
    'copy-template-defaults': ['%1'],
    'enable-id-extraction': false,
    'sources-to-scan': ['*.js', '*.mjs', '*.cjs', '*.ts', '*.py', '*.rb', '*.php', '*.html'],
    'sources-to-exclude': ['*.min.js'],
    'source-scanner-rx': '%QUOTEDID%'
});

export const fileio = makeYamlFileio({ delimiter: '.', nestedFormat: 'nested-yaml', flatFormat: 'flat-yaml' });
