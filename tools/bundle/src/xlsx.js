import './shim.js';
// Only what the spreadsheet script uses: reading and writing workbooks and the sheet helpers.
export { read, write, utils } from '@e965/xlsx';
