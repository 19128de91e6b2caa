// react-intl message files: one flat JSON object per language whose keys are the
// message IDs ("app.header.title") and whose values are ICU messages. The tree
// format shows dotted IDs as a tree but always writes them as flat keys, which is
// the only form react-intl reads.

import { makeJsonFileio } from './common/json-framework.mjs';
import { treeAndList, WEB_EXCLUDE_DIRS } from './common/info.mjs';

const formats = treeAndList('json-tree', 'JSON files (dotted IDs shown as a tree)',
                            'flat-json', 'JSON files (flat IDs, list view)');

export const info = {
    'name': 'react-json',
    'version': '1.0',
    'description': 'React with react-intl: flat JSON message files, one per language',
    'delimiter': '.',
    'file-mode': 'language-file',
    'file-extensions': ['json'],
    'copy-template-defaults': ['<FormattedMessage id="%1" />', "intl.formatMessage({ id: '%1' })"],
    'exclude-dirs': WEB_EXCLUDE_DIRS,
    'modifies-existing-files': true,
    'save-empty-translations-default': true,
    'translation-order-default': 'alphabetically',
    'enable-id-extraction': true,
    'sources-to-scan': ['*.js', '*.jsx', '*.ts', '*.tsx'],
    'sources-to-exclude': ['*.spec.ts', '*.spec.js', '*.test.ts', '*.test.js', '*.test.tsx', '*.min.js', '*.d.ts'],
    'source-scanner-rx': '\\bid\\s*[=:]\\s*\\{?\\s*%QUOTEDID%',
    'configuration': formats.configuration,
    'formats': formats.formats
};

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'json-tree', flatFormat: 'flat-json',
                                       flatFile: true });
