// The recorder under the name "gettext", whose files take metadata.
export { fileio } from './recorder.mjs';
export const info = { name: 'gettext', 'file-mode': 'language-file', formats: { default: {} } };
