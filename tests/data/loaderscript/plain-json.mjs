// A JSON framework that lets the program write the files it can itself (plainJson); a file
// the script writes instead gets the script's line.
export const info = { name: 'plain-json', 'file-mode': 'language-file', 'modifies-existing-files': true,
                      formats: { default: {} } };
export const fileio = {
    importData() {},
    prepareExport() {},
    saveTranslation() {},
    getSaveFile() { return 'written by the script\n'; },
    saveFile() { return 'written by the script\n'; },
    plainJson: { delimiter: '.' }
};
