// A save from lists: saveFile answers with what it was handed, one line per item and one for
// the file's metadata.
export const info = { name: 'list-save', 'file-mode': 'language-file' };
export const fileio = {
    importData() {},
    prepareExport() {},
    saveTranslation() {},
    getSaveFile() { return ''; },
    saveFile(path, config, language, items, existing, fileMeta) {
        const lines = items.map(item => item.segments.join('/') + '=' + item.text);
        lines.push('folders: ' + (fileMeta.folders ? Array.from(fileMeta.folders).join('|') : 'none'));
        lines.push('existing: ' + existing);
        return lines.join('\n');
    }
};
