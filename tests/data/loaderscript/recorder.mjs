// Records every call the program makes, with its `this` and whether the global
// `lexonedit` is there; a test steers what each function throws or returns through
// fileio.fail and fileio.result.
import { failElsewhere } from './helper.mjs';

export const info = { name: 'recorder', version: '1', 'file-mode': 'language-file', formats: { default: {} } };

function run(self, name, args) {
    const list = Array.prototype.slice.call(args);
    self.log.push(name + ' ' + JSON.stringify(list) + (self === fileio ? '' : ' wrong-this'));
    self.globals.push(name + ' ' + typeof lexonedit);
    if (name in self.fail) {
        const how = self.fail[name];
        if (how === 'error')
            throw new Error('boom');
        if (how === 'elsewhere')
            failElsewhere();
        if (how === 'returned')
            return new TypeError('returned, not thrown');
        if (how === 'yaml') {
            const e = new Error('unused');
            e.name = 'YAMLException';
            e.reason = 'bad indentation of a mapping entry';
            e.mark = { line: 4 };
            throw e;
        }
        if (how === 'yaml without mark') {
            const e = new Error('unused');
            e.name = 'YAMLException';
            e.reason = 'unexpected end of the stream';
            throw e;
        }
        // A fault of the file the script reads, at a line of it.
        if (typeof how === 'string' && how.indexOf('fault at ') === 0)
            throw { message: 'no texts here', line: Number(how.slice(9)), toString() { return this.message; } };
        throw how;
    }
    if (name === 'inspectFile' && typeof lexonedit !== 'undefined')
        self.guessed = lexonedit.guessLanguage(list[0]);
    return self.result[name];
}

export const fileio = {
    log: [],
    globals: [],
    fail: {},
    result: {},
    inspectFile() { return run(this, 'inspectFile', arguments); },
    importData() { return run(this, 'importData', arguments); },
    prepareExport() { return run(this, 'prepareExport', arguments); },
    saveTranslation() { return run(this, 'saveTranslation', arguments); },
    setMetadata() { return run(this, 'setMetadata', arguments); },
    getSaveFile() { return run(this, 'getSaveFile', arguments); }
};
