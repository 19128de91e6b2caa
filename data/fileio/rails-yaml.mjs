// Ruby on Rails locale files (config/locales/de.yml): one top-level key, the
// language, with nested keys below it. Plural forms are sub-keys (one, other,
// few, ...), which the ID tree shows as a folder of their own.

import { makeYamlFileio } from './common/yaml-framework.mjs';
import { treeAndList } from './common/info.mjs';

const formats = treeAndList('nested-yaml', 'YAML files (nested keys, tree view)',
                            'flat-yaml', 'YAML files (flat keys, list view)');

export const info = {
    'name': 'rails-yaml',
    'version': '1.0',
    'description': 'Ruby on Rails: YAML locale files, one per language',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['yml', 'yaml'],
    'copy-template-defaults': ["t('%1')", "<%= t('%1') %>", "I18n.t('%1')"],
    'exclude-dirs': ['vendor', 'node_modules', 'tmp', 'log', 'public', 'coverage', '.git'],
    'modifies-existing-files': true,
    'save-empty-translations-default': false,
    'translation-order-default': 'keep_original',
    'enable-id-extraction': true,
    'sources-to-scan': ['*.rb', '*.erb', '*.haml', '*.slim'],
    'sources-to-exclude': ['*_spec.rb', '*_test.rb'],
    'source-scanner-rx': '\\b(?:I18n\\.)?(?:t|translate)\\(?\\s*%QUOTEDID%',
    'uses-explicit-plural-suffixes': ['.zero', '.one', '.two', '.few', '.many', '.other'],
    'configuration': formats.configuration,
    'formats': formats.formats
};

export const fileio = makeYamlFileio({ delimiter: '.', nestedFormat: 'nested-yaml', flatFormat: 'flat-yaml',
                                       languageRoot: true });
