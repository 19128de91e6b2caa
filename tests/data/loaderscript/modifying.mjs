// Keeps the file's existing text and appends the saved lines after it.
export const info = { name: 'modifying', 'file-mode': 'language-file', 'modifies-existing-files': true,
                      configuration: [{ name: 'format', displayName: 'Format', type: 'enum',
                                        values: { default: 'Lines' }, default: 'default' },
                                      { name: 'encoding', displayName: 'Encoding', description: 'Character set',
                                        type: 'enum', values: { 'ASCII': 'ASCII' }, default: 'ASCII' }],
                      formats: { default: {} } };
export const fileio = {
    saved: [],
    importData() {},
    prepareExport() { this.saved = []; },
    saveTranslation(segments, text) { this.saved.push(segments.join('.') + '=' + text); },
    getSaveFile(existing) { return existing + this.saved.map(function (line) { return line + '\n'; }).join(''); }
};
