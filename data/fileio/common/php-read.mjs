// Reading Laravel's PHP array files: a scanner of the plain kind most files are
// (php-scan.mjs), and php-parser for every other file (php-parse.mjs); both give the document
// the writer (php-write.mjs) hands back as it was, with each entry's own text (its lead, its
// head, its value's suffix), its leads split alike (php-leads.mjs).

export { parseWithPhpParser } from './php-parse.mjs';
export { scanDocument } from './php-scan.mjs';
export { detectUnit, lastLineIndent } from './php-leads.mjs';
