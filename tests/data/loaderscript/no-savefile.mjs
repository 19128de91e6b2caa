export const info = { name: 'no-savefile' };
export const fileio = { importData() {}, prepareExport() {}, saveTranslation() {}, getSaveFile: 'text' };
