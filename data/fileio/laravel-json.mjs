// Laravel JSON translation files (lang/de.json): one flat object per language whose
// keys are the source texts themselves.

import { makeJsonFileio } from './common/json-framework.mjs';
import { formatOption, laravelInfo, listFormat } from './common/info.mjs';

export const info = laravelInfo({
    'name': 'laravel-json',
    'description': 'Laravel: JSON files, one per language, keyed by the source texts',
    'file-mode': 'language-file',
    'runtime-shows-empty-texts': true,
    'file-extensions': ['json'],
    'copy-template-defaults': ["__('%1')", "{{ __('%1') }}", "@lang('%1')"],
    'source-scanner-rx': '(?:\\b__|\\btrans|\\btrans_choice|@lang|@choice|Lang::get|Lang::choice)\\(\\s*%QUOTEDID%',
    'configuration': [formatOption([['json', 'JSON files keyed by source texts']])],
    'formats': { 'json': listFormat({ 'display-text-in-treeview': false }) }
});

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: null, flatFormat: 'json', indent: '    ' });
