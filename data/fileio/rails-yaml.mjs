// Ruby on Rails locale files (config/locales/de.yml): one top-level key, the
// language, with nested keys below it. Plural forms are sub-keys (one, other,
// few, ...), which the ID tree shows as a folder of their own.

import { makeYamlFileio } from './common/yaml-framework.mjs';
import { nestedFileInfo } from './common/info.mjs';

export const info = nestedFileInfo('yaml', {
    'name': 'rails-yaml',
    'description': 'Ruby on Rails: YAML locale files, one per language',
    'file-extensions': ['yml', 'yaml'],
    'copy-template-defaults': ["t('%1')", "<%= t('%1') %>", "I18n.t('%1')"],
    'exclude-dirs': ['vendor', 'node_modules', 'tmp', 'log', 'public', 'coverage', '.git'],
    'save-empty-translations-default': false,
    'sources-to-scan': ['*.rb', '*.erb', '*.haml', '*.slim'],
    'sources-to-exclude': ['*_spec.rb', '*_test.rb'],
    'source-scanner-rx': '\\b(?:I18n\\.)?(?:t|translate)\\(?\\s*%QUOTEDID%',
    'uses-explicit-plural-suffixes': ['.zero', '.one', '.two', '.few', '.many', '.other']
});

export const fileio = makeYamlFileio({ delimiter: '.', nestedFormat: 'nested-yaml', flatFormat: 'flat-yaml',
                                       languageRoot: true });
