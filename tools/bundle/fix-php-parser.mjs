// Mends the bundled PHP parser where a file can stop it for good: inside an attribute
// ("#[...") its lexer skips white space with a loop that reads on at the end of the file,
// where reading stays on the last character; a file that ends in white space after an
// unfinished attribute never got to its error. The loop now stops at the end. Run by
// bundle.sh; fails when the parser's code no longer has the expected form, so that the mend
// is looked at again.
import fs from 'fs';

const file = process.argv[2];
const before = `                  if (this.is_WHITESPACE()) {
                    do {
                      this.input();
                    } while (this.is_WHITESPACE());
                    this.unput(1);
                    return null;
                  }`;
const after = `                  if (this.is_WHITESPACE()) {
                    do {
                      this.input();
                    } while (this.offset < this.size && this.is_WHITESPACE());
                    if (!this.is_WHITESPACE())
                      this.unput(1);
                    return null;
                  }`;
const text = fs.readFileSync(file, 'utf8');
const count = text.split(before).length - 1;
if (count !== 1) {
    console.error(`${file}: expected the attribute lexer's white-space loop once, found it ${count} times`);
    process.exit(1);
}
fs.writeFileSync(file, text.replace(before, () => after));
