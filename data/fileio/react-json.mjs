// react-intl message files: one flat JSON object per language whose keys are the
// message IDs ("app.header.title") and whose values are ICU messages. The tree
// format shows dotted IDs as a tree but always writes them as flat keys, which is
// the only form react-intl reads.

import { makeJsonFileio } from './common/json-framework.mjs';
import { languageFileInfo, treeAndList } from './common/info.mjs';

const formats = treeAndList('json-tree', 'JSON files (dotted IDs shown as a tree)',
                            'flat-json', 'JSON files (flat IDs, list view)');

export const info = languageFileInfo({
    'name': 'react-json',
    'description': 'React with react-intl: flat JSON message files, one per language',
    'file-extensions': ['json'],
    'copy-template-defaults': ['<FormattedMessage id="%1" />', "intl.formatMessage({ id: '%1' })"],
    'translation-order-default': 'alphabetically',
    // As in the other JSON frameworks, a new project writes no empty message unless asked to.
    'save-empty-translations-default': false,
    'sources-to-scan': ['*.js', '*.mjs', '*.cjs', '*.jsx', '*.ts', '*.tsx'],
    'sources-to-exclude': ['*.spec.ts', '*.spec.js', '*.test.ts', '*.test.js', '*.test.tsx', '*.min.js', '*.d.ts'],
    'source-scanner-rx': '\\bid\\s*[=:]\\s*\\{?\\s*%QUOTEDID%',
    'configuration': formats.configuration,
    'formats': formats.formats
});

export const fileio = makeJsonFileio({ delimiter: '.', nestedFormat: 'json-tree', flatFormat: 'flat-json',
                                       flatFile: true });
