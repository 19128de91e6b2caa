import { nothing } from './not-there.mjs';
export const info = { name: 'missing' };
export const fileio = { importData() { nothing(); }, prepareExport() {}, saveTranslation() {}, getSaveFile() {} };
