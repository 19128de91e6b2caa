// The recorder under the name "arb", whose files take metadata.
export { fileio } from './recorder.mjs';
export const info = { name: 'arb', 'file-mode': 'language-file', formats: { default: {} } };
