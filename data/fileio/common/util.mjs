// Helpers shared by the loader scripts.
//
// The scripts run in the program's script engine, which knows about ES2016 plus
// optional chaining: no object spread, no lookbehind or named groups in regular
// expressions, no global-this object. Plain objects reorder integer-like keys, so key
// order is kept in arrays; lookups by key go through prototype-less objects, since the
// engine searches Map and Set linearly.

/// A fault of the file a script reads or writes, not of the script: the program reports it
/// with the file's name and, where line is a 1-based line of the file, that line (-1: none
/// known), never with the place in the script that found it.
export class FileFault {
    constructor(message, line) {
        this.message = message;
        this.line = line;
        this.name = this.constructor.name;
    }
    toString() { return this.message; }
}

/// A file that does not parse, with the 1-based line of the fault: the loaders report it
/// as the file's error (or refuse to overwrite the file) instead of failing.
export class FileSyntaxError extends FileFault {}

/// " (first on line N)" for a message of a key held again, or nothing where the line of the
/// first is not known.
export function firstOnLine(line) {
    return typeof line === 'number' && line > 0 ? ' (first on line ' + line + ')' : '';
}

/// The line of an entry of a file for a FileFault: the options' lineOf(entry) where there is
/// one, else -1.
export function entryLine(options, entry) {
    const line = options && options.lineOf && entry ? options.lineOf(entry) : -1;
    return typeof line === 'number' && line > 0 ? line : -1;
}

/// The program calls prepareExport(path, configuration, language); accept the
/// configuration first as well, so that either order of the two works.
export function exportArguments(a, b, c) {
    if (typeof a === 'object' && a !== null && typeof b === 'string')
        return { path: b, config: a, language: c === undefined ? '' : String(c) };
    return { path: a === undefined || a === null ? '' : String(a), config: (b && typeof b === 'object') ? b : {},
             language: c === undefined || c === null ? '' : String(c) };
}

/// The 1-based line of a character offset.
export function lineAt(text, offset) {
    let line = 1;
    const end = Math.min(offset, text.length);
    for (let i = 0; i < end; ++i) {
        if (text.charCodeAt(i) === 10)
            ++line;
    }
    return line;
}

/// The line of places in the text asked for in order, each no earlier than the last: the
/// line feeds between are counted once, so a file's lines cost one pass however many
/// places are asked for.
export function lineCounter(text) {
    let counted = 0;
    let line = 1;
    return function (at) {
        for (;;) {
            const feed = text.indexOf('\n', counted);
            if (feed < 0 || feed >= at)
                return line;
            ++line;
            counted = feed + 1;
        }
    };
}

/// Tells from a file's IDs whether they are texts (0), keys with the delimiter
/// (1) or keys without it (2), the way the built-in loaders classify them.
export function classifyIds(ids, delimiter) {
    if (ids.length === 0)
        return 2;
    let withDelimiter = false;
    for (let i = 0; i < ids.length; ++i) {
        const id = ids[i];
        if (/[^\u0000-\u007f]/.test(id) || id.indexOf(' ') >= 0 || id.indexOf(delimiter + delimiter) >= 0)
            return 0;
        const last = id.charAt(id.length - 1);
        if (last === '.' || last === '!' || last === '?')
            return 0;
        if (id.indexOf(delimiter) >= 0)
            withDelimiter = true;
    }
    return withDelimiter ? 1 : 2;
}

/// Asks the program for the language of some of the texts; empty when it cannot tell.
export function guessLanguage(texts) {
    const api = typeof lexonedit !== 'undefined' ? lexonedit : undefined;
    if (!api || typeof api.guessLanguage !== 'function')
        return '';
    let sample = '';
    for (let i = 0; i < texts.length && sample.length < 2000; ++i) {
        const t = texts[i];
        if (typeof t === 'string' && t.trim() !== '')
            sample += t + '\n';
    }
    if (sample === '')
        return '';
    const answer = api.guessLanguage(sample);
    return typeof answer === 'string' ? answer : '';
}

/// The importer of the running import; throws when the program installed none. Every call
/// into the program costs far more than the work of one translation, so translations go to
/// it in batches: any other call sends what is waiting first, and the import ends with
/// finish().
export function importer() {
    if (typeof lexonedit === 'undefined' || !lexonedit || typeof lexonedit.addTranslation !== 'function')
        throw new Error('no importer object available');
    return new BatchingImporter(lexonedit);
}

// The string of the character codes (below 0x10000).
function codesToString(codes) {
    const parts = [];
    // A call takes its arguments on the engine's stack: a thousand at a time.
    for (let i = 0; i < codes.length; i += 1024)
        parts.push(String.fromCharCode.apply(null, codes.slice(i, i + 1024)));
    return parts.join('');
}

// Translations sent at once; a batch bounds what waits beside the file's own tree.
const IMPORT_BATCH = 4096;

class BatchingImporter {
    constructor(api) {
        this.api = api;
        this.holding = false;
        this.clear();
    }
    clear() {
        this.segments = [];
        // The number of segments of each path, made into the counts string when the batch is
        // sent: a string grown by one character per translation would cost an object each.
        this.counts = [];
        this.texts = [];
        this.plurals = [];
        this.anyPlural = false;
        // The line of each translation in its file, where the script knows it (0: unknown).
        this.lines = [];
        this.anyLine = false;
    }
    /// Keeps what is added until finish() sends it or drop() forgets it.
    hold() {
        this.holding = true;
    }
    drop() {
        this.holding = false;
        this.clear();
    }
    addTranslation(path, text, pluralForm, line) {
        // Only plain strings are batched: anything else reaches the program as it came.
        let plain = Array.isArray(path) && path.length < 0xFFFF && typeof text === 'string' &&
            (pluralForm === undefined || typeof pluralForm === 'string');
        for (let i = 0; plain && i < path.length; ++i)
            plain = typeof path[i] === 'string';
        if (!plain) {
            this.finish();
            if (line !== undefined)
                this.api.setLine(line);
            return pluralForm === undefined ? this.api.addTranslation(path, text)
                                            : this.api.addTranslation(path, text, pluralForm);
        }
        for (let i = 0; i < path.length; ++i)
            this.segments.push(path[i]);
        this.counts.push(path.length);
        this.texts.push(text);
        this.plurals.push(pluralForm === undefined ? '' : pluralForm);
        if (pluralForm)
            this.anyPlural = true;
        this.lines.push(line === undefined ? 0 : line);
        if (line !== undefined)
            this.anyLine = true;
        if (this.texts.length >= IMPORT_BATCH && !this.holding)
            this.finish();
    }
    /// Sends the translations still waiting.
    finish() {
        this.holding = false;
        if (this.texts.length === 0)
            return;
        const segments = this.segments, counts = codesToString(this.counts), texts = this.texts;
        const plurals = this.anyPlural ? this.plurals : [];
        const lines = this.anyLine ? this.lines : null;
        this.clear();
        if (lines)
            this.api.addTranslations(segments, counts, texts, plurals, lines);
        else
            this.api.addTranslations(segments, counts, texts, plurals);
    }
    call(name, args) {
        this.finish();
        return this.api[name].apply(this.api, args);
    }
    setFileFormat() { return this.call('setFileFormat', arguments); }
    setLine() { return this.call('setLine', arguments); }
    addTranslationWithContextAndPluralization() {
        return this.call('addTranslationWithContextAndPluralization', arguments);
    }
    setSourceText() { return this.call('setSourceText', arguments); }
    setSourceChanged() { return this.call('setSourceChanged', arguments); }
    setDescription() { return this.call('setDescription', arguments); }
    setComment() { return this.call('setComment', arguments); }
    setParameters() { return this.call('setParameters', arguments); }
    addError() { return this.call('addError', arguments); }
    addWarning() { return this.call('addWarning', arguments); }
    isSourceLanguage() { return this.call('isSourceLanguage', arguments); }
    language() { return this.call('language', arguments); }
    proposeAsSourceLanguage() { return this.call('proposeAsSourceLanguage', arguments); }
    checkAndReportJsonError() { return this.call('checkAndReportJsonError', arguments); }
}

/// Splits a key at the delimiter unless that would make empty segments.
export function splitKey(key, delimiter) {
    if (!delimiter || key.indexOf(delimiter) < 0)
        return [key];
    const parts = key.split(delimiter);
    for (let i = 0; i < parts.length; ++i) {
        if (parts[i] === '')
            return [key];
    }
    return parts;
}

export function splitAll(segments, delimiter) {
    const out = [];
    for (let i = 0; i < segments.length; ++i) {
        const parts = splitKey(segments[i], delimiter);
        for (let j = 0; j < parts.length; ++j)
            out.push(parts[j]);
    }
    return out;
}

/// Sorts stably by a numeric key (the engine's sort need not be stable).
export function stableSortBy(items, keyOf) {
    const decorated = items.map((item, index) => ({ item: item, key: keyOf(item), index: index }));
    decorated.sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : a.index - b.index));
    return decorated.map(d => d.item);
}

/// The value of a hexadecimal digit's character code; -1 for any other character.
export function hexValue(c) {
    if (c >= 48 && c <= 57)
        return c - 48;
    const l = c | 32;
    return l >= 97 && l <= 102 ? l - 87 : -1;
}

/// Whether the line holds nothing but space (as trim sees it); answers from the first
/// characters where it can, as the scanners ask it of every line.
export function isBlankLine(line) {
    let i = 0;
    while (line.charCodeAt(i) === 32)
        ++i;
    const c = line.charCodeAt(i);
    if (c !== c)
        return true;
    if (c > 32 && c < 127)
        return false;
    return line.trim() === '';
}

/// Appends the lines (none where lines is missing) to out.
export function pushLines(out, lines) {
    for (let k = 0; lines && k < lines.length; ++k)
        out.push(lines[k]);
}

export function repeat(s, n) {
    let out = '';
    for (let i = 0; i < n; ++i)
        out += s;
    return out;
}

/// The language code that a file name such as "messages_de_AT.properties",
/// "app_de.arb" or "de-AT.json" carries, or ''.
export function languageFromFileName(path) {
    if (!path)
        return '';
    const name = String(path).replace(/\\/g, '/').split('/').pop().replace(/\.[^.]*$/, '');
    const m = /(?:^|[_.-])([a-z]{2,3})(?:[_-]([A-Z]{2}|[A-Za-z]{4}|\d{3}))?$/.exec(name);
    if (!m)
        return '';
    return m[2] ? m[1] + '_' + m[2] : m[1];
}
