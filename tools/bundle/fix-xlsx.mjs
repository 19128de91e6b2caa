// Mends the bundled spreadsheet library where it loses text: it decodes numeric character
// references ("&#128512;", as some writers store characters outside the Basic Multilingual
// Plane) with String.fromCharCode, which cuts them to 16 bits. Run by bundle.sh; fails when
// the library's code no longer has the expected form, so that the mend is looked at again.
import fs from 'fs';

const file = process.argv[2];
const before = 'String.fromCharCode(parseInt($1, $$.indexOf("x") > -1 ? 16 : 10))';
const after = '(function(n) { return n >= 0 && n <= 0x10FFFF ? String.fromCodePoint(n) : ""; })'
    + '(parseInt($1, $$.indexOf("x") > -1 ? 16 : 10))';
const text = fs.readFileSync(file, 'utf8');
const count = text.split(before).length - 1;
if (count !== 1) {
    console.error(`${file}: expected the character-reference decoder once, found it ${count} times`);
    process.exit(1);
}
fs.writeFileSync(file, text.replace(before, () => after));
