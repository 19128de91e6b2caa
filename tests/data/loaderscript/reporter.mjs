// Reports one translation per line "id=text" to the importer it finds as `lexonedit`.
export const info = { name: 'reporter', 'file-mode': 'language-file', formats: { default: {} } };
export const fileio = {
    importData(text, format) {
        lexonedit.setFileFormat(format);
        for (const line of text.split('\n')) {
            const cut = line.indexOf('=');
            if (cut > 0)
                lexonedit.addTranslation([line.slice(0, cut)], line.slice(cut + 1));
        }
    },
    prepareExport() {},
    saveTranslation() {},
    getSaveFile() {}
};
