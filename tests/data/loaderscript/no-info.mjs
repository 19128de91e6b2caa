export const fileio = {
    importData() {}, prepareExport() {}, saveTranslation() {}, getSaveFile() { return ''; }
};
