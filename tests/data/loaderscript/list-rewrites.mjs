// A save from lists: each way of writing a file from them answers as the test sets it, and
// notes that it was asked.
export const info = { name: 'list-rewrites', 'file-mode': 'language-file' };
export const fileio = {
    asked: [],
    answers: { rewriteTexts: null, reorderTexts: null, saveFile: 'from the document' },
    importData() {},
    prepareExport() {},
    saveTranslation() {},
    getSaveFile() { return ''; },
    rewriteTexts() { this.asked.push('rewriteTexts'); return this.answers.rewriteTexts; },
    reorderTexts() { this.asked.push('reorderTexts'); return this.answers.reorderTexts; },
    saveFile() { this.asked.push('saveFile'); return this.answers.saveFile; }
};
