// Only the required functions: no inspectFile, no setMetadata.
export const info = { name: 'minimal', 'file-mode': 'language-file', formats: { default: {} } };
export const fileio = {
    saved: [],
    importData() {},
    prepareExport() { this.saved = []; },
    saveTranslation(segments, text) { this.saved.push(segments.join('.') + '=' + text); },
    getSaveFile() { return this.saved.map(function (line) { return line + '\n'; }).join(''); }
};
