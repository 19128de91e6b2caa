// What every loader script does around its own parser and writer: collecting the
// texts of an export, reading the file on disk that the export updates, and turning
// a syntax error (a FileSyntaxError from the parser) into an import error.

import { FileFault, FileSyntaxError, exportArguments } from './util.mjs';

export function toStringArray(list) {
    const out = [];
    if (list === undefined || list === null)
        return out;
    const n = list.length >>> 0;
    for (let i = 0; i < n; ++i)
        out.push(String(list[i]));
    return out;
}

/// Where the folders of the saved file went (the save's metadata "folders", as followFolders
/// takes it), or null where the program sent none.
export function folderMoves(s) {
    const folders = s.meta ? s.meta.folders : undefined;
    return folders === undefined || folders === null ? null : toStringArray(folders);
}

/// prepareExport, saveTranslation, setMetadata and getSaveFile, and saveFile, which does
/// all of them in one call. The texts are kept until getSaveFile, which hands them to
/// write(state, existing): state holds the export's path, config, language and items
/// ({ segments, text, meta }), the file's own metadata (meta: what setMetadata tells with no
/// segments, or saveFile's fileMeta), and warn(message, line, written), by which write tells what it
/// left as it was (or, with written true, what it wrote in another form than the file had); saveWarnings() hands the program what the last save told, once.
export function exportFunctions(write) {
    let state = null;
    let warnings = [];
    // written: the text the warning speaks of is in the file all the same (a note, not a text
    // left out).
    const warn = (message, line, written) =>
        warnings.push({ message: String(message), line: line > 0 ? line : -1, written: written === true });
    return {
        saveFile(path, config, language, items, existing, fileMeta) {
            state = null;
            warnings = [];
            const args = exportArguments(path, config, language);
            return write({ path: args.path, config: args.config, language: args.language, items: items,
                           meta: fileMeta || {}, warn: warn }, existing);
        },

        prepareExport(a, b, c) {
            const args = exportArguments(a, b, c);
            warnings = [];
            state = { path: args.path, config: args.config, language: args.language, items: [], meta: {}, warn: warn };
        },

        saveWarnings() {
            const told = warnings;
            warnings = [];
            return told;
        },

        saveTranslation(segments, text) {
            if (!state)
                throw new Error('saveTranslation called before prepareExport');
            state.items.push({ segments: toStringArray(segments), text: text === undefined || text === null ? '' : String(text), meta: {} });
        },

        setMetadata(segments, key, value) {
            if (!state)
                return;
            // Without segments it is the file's own.
            if (!segments || segments.length === 0) {
                state.meta[String(key)] = value;
                return;
            }
            if (state.items.length === 0)
                return;
            state.items[state.items.length - 1].meta[String(key)] = value;
        },

        getSaveFile(existing) {
            if (!state)
                throw new Error('getSaveFile called before prepareExport');
            const s = state;
            // A failed write must not leave the texts behind for the next export.
            state = null;
            return write(s, existing);
        }
    };
}

/// The items' segments joined by '\u0000', each an own property set to true: which keys a save
/// writes (the TreeMerger's savedKeys).
export function savedKeys(items) {
    const keys = Object.create(null);
    for (let i = 0; i < items.length; ++i)
        keys[items[i].segments.join('\u0000')] = true;
    return keys;
}

/// Whether a text the user emptied leaves the file: the program says so (the configuration's
/// "emptiedTextsLeave") where empty entries are not saved and the runtime shows an empty value
/// as it is, which keeps the empty entries a file holds.
export function emptiedTextsLeave(state) {
    return !!(state.config && state.config.emptiedTextsLeave === true);
}

/// The format the export is configured for, or fallback.
export function exportFormat(state, fallback) {
    return (state.config && state.config.format) ? String(state.config.format) : fallback;
}

export function hasContent(existing) {
    return typeof existing === 'string' && existing.trim() !== '';
}

/// The parsed file on disk that an export updates, or null when there is none. A file
/// that does not parse stops the export, so that it is not overwritten with the texts
/// alone; problem says what is wrong with it ("is no valid JSON").
export function parseExisting(existing, parse, problem) {
    if (!hasContent(existing))
        return null;
    try {
        return parseGuarded(existing, parse);
    } catch (e) {
        if (e instanceof FileSyntaxError)
            throw new FileFault('The file on disk ' + problem + ' (' + e.message + '); it was not overwritten', e.line);
        throw e;
    }
}

/// The parsed file; throws the FileSyntaxError of a file that does not parse, with its line,
/// which the program reports with the file's name. A parser that recurses runs out of stack on
/// a file nested deeply enough: that is the file's fault, and the error must name it rather
/// than the line of the parser.
export function parseGuarded(text, parse) {
    try {
        return parse(text);
    } catch (e) {
        if (e instanceof RangeError)
            throw new FileSyntaxError('values nested too deeply to be read', -1);
        throw e;
    }
}

/// The parsed file, or null when it does not parse; onError(error) learns why.
export function parseOrNull(text, parse, onError) {
    try {
        return parseGuarded(text, parse);
    } catch (e) {
        if (e instanceof FileSyntaxError) {
            if (onError)
                onError(e);
            return null;
        }
        throw e;
    }
}
