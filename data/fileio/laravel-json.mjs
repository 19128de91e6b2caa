// Laravel JSON translation files (lang/de.json): one flat object per language whose
// keys are the source texts themselves.

import { makeJsonFileio } from './common/json-framework.mjs';
import { formatOption, listFormat } from './common/info.mjs';

export const info = {
    'name': 'laravel-json',
    'version': '1.0',
    'description': 'Laravel: JSON files, one per language, keyed by the source texts',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['json'],
    'copy-template-defaults': ["__('%1')", "{{ __('%1') }}", "@lang('%1')"],
    'exclude-dirs': ['vendor', 'node_modules', 'storage', 'bootstrap', '.git', 'public'],
    'modifies-existing-files': true,
    'save-empty-translations-default': false,
    'translation-order-default': 'keep_original',
    'enable-id-extraction': true,
    'sources-to-scan': ['*.php'],
    'sources-to-exclude': [],
    'source-scanner-rx': '(?:\\b__|\\btrans|\\btrans_choice|@lang|@choice|Lang::get|Lang::choice)\\(\\s*%QUOTEDID%',
    'configuration': [formatOption([['json', 'JSON files keyed by source texts']])],
    'formats': { 'json': listFormat({ 'display-text-in-treeview': false }) }
};

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: null, flatFormat: 'json', indent: '    ' });
