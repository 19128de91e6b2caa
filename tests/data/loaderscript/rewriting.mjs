// Writes the saved lines whatever the file held; the file is read all the same.
import { fileio as appending } from './modifying.mjs';

export const info = { name: 'rewriting', 'file-mode': 'language-file', 'modifies-existing-files': true,
                      configuration: [{ name: 'format', displayName: 'Format', type: 'enum',
                                        values: { default: 'Lines' }, default: 'default' }],
                      formats: { default: {} } };
export const fileio = Object.assign({}, appending, {
    getSaveFile() { return this.saved.map(function (line) { return line + '\n'; }).join(''); }
});
