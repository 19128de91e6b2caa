// Mends the bundled spreadsheet library. Run by bundle.sh; fails when the library's code no
// longer has the expected form, so that each mend is looked at again.
import fs from 'fs';

const mends = [
    {
        // It decodes numeric character references ("&#128512;", as some writers store
        // characters outside the Basic Multilingual Plane) with String.fromCharCode, which
        // cuts them to 16 bits, and so loses text.
        what: 'the character-reference decoder',
        count: 1,
        before: 'String.fromCharCode(parseInt($1, $$.indexOf("x") > -1 ? 16 : 10))',
        after: '(function(n) { return n >= 0 && n <= 0x10FFFF ? String.fromCodePoint(n) : ""; })'
            + '(parseInt($1, $$.indexOf("x") > -1 ? 16 : 10))',
    },
    {
        // A text's CR LF became LF after its references were decoded, so a carriage return
        // that the markup spells as a reference ("_x000D_", "&#13;", as writers store it
        // because markup readers take a bare one for a line end) was lost before a line feed:
        // the cell's text came back changed. The line ends of the markup itself are still read
        // as LF, before the references are decoded.
        what: 'the line ends of a decoded text',
        count: 1,
        before: '  return function unescapexml2(text, xlsx) {\n'
            + '    var out = raw_unescapexml(text);\n'
            + '    return xlsx ? out.replace(/\\r\\n/g, "\\n") : out;\n'
            + '  };',
        after: '  return function unescapexml2(text, xlsx) {\n'
            + '    return raw_unescapexml(xlsx ? (text + "").replace(/\\r\\n/g, "\\n") : text);\n'
            + '  };',
    },
    {
        // A text cell whose number names no shared string failed on the string's absence
        // ("Cannot read properties of undefined"); it names the cell and the number instead.
        what: 'the shared string of a text cell',
        count: 1,
        before: '              sstr = strs[parseInt(p.v, 10)];\n',
        after: '              sstr = strs[parseInt(p.v, 10)];\n'
            + '              if (sstr == null) throw new Error("Cell " + tag.r + " names shared string " + p.v + ", which the workbook does not hold");\n',
    },
    {
        // The shared strings were the pieces between the items' end tags, the one after the
        // last item too: an empty text that a cell naming one string more than the workbook
        // holds read silently. That piece is left out where it is blank.
        what: 'the shared strings read',
        count: 1,
        before: '    ss = sst[1].replace(sstr1, "").split(sstr2);\n',
        after: '    ss = sst[1].replace(sstr1, "").split(sstr2);\n'
            + '    if (!ss[ss.length - 1].trim()) ss.pop();\n',
    },
    {
        // The shared strings of a workbook being written are indexed by text in a Map, whose
        // keys the program's script engine searches one by one: a sheet of a few hundred
        // thousand distinct texts took minutes. A prototype-less object is hashed; the prefix
        // keeps a text such as "__proto__" an ordinary key.
        what: 'the shared-string index',
        count: 1,
        before: 'var browser_has_Map = typeof Map !== "undefined";',
        after: 'var browser_has_Map = typeof Map !== "undefined";\n'
            + 'function StringIndex() {\n'
            + '  this.keys = Object.create(null);\n'
            + '}\n'
            + 'StringIndex.prototype.has = function(key) {\n'
            + '  return "$" + key in this.keys;\n'
            + '};\n'
            + 'StringIndex.prototype.get = function(key) {\n'
            + '  return this.keys["$" + key];\n'
            + '};\n'
            + 'StringIndex.prototype.set = function(key, value) {\n'
            + '  this.keys["$" + key] = value;\n'
            + '  return this;\n'
            + '};',
    },
    {
        what: 'the shared-string index of each writer',
        count: 2,
        before: 'opts.revStrings = /* @__PURE__ */ new Map();',
        after: 'opts.revStrings = new StringIndex();',
    },
    {
        // Byte arrays became text a one-character string per byte, joined at the end: a
        // workbook of megabytes made millions of strings for the engine to collect. The
        // character codes of a block at a time give the same text.
        what: 'the archive writer\'s bytes-to-text conversion',
        count: 1,
        before: '  function a2s2(o) {\n'
            + '    var out = new Array(o.length);\n'
            + '    for (var i2 = 0; i2 < o.length; ++i2) out[i2] = String.fromCharCode(o[i2]);\n'
            + '    return out.join("");\n'
            + '  }',
        after: '  function a2s2(o) {\n'
            + '    var out = [];\n'
            + '    for (var i2 = 0; i2 < o.length; i2 += 8192) out.push(String.fromCharCode.apply(null, o.slice(i2, i2 + 8192)));\n'
            + '    return out.join("");\n'
            + '  }',
    },
    {
        // The UTF-8 bytes of each part were copied twice after they were written (a slice,
        // then a concatenation of that one slice): three arrays of a number per byte at once.
        what: 'the end of the UTF-8 encoder',
        count: 1,
        before: '  out.push(o.slice(0, widx));\n  return bconcat(out);\n}',
        after: '  if (Array.isArray(o)) {\n'
            + '    o.length = widx;\n'
            + '    if (out.length == 0) return o;\n'
            + '    out.push(o);\n'
            + '  } else out.push(o.slice(0, widx));\n'
            + '  return bconcat(out);\n}',
    },
    {
        // A text cell of a workbook with shared strings is written as its string's number,
        // but its text was escaped first all the same: the escape is skipped where the
        // number takes its place.
        what: 'the value of a text cell',
        count: 1,
        before: 'var v = cell.t == "z" || cell.v == null ? "" : writetag("v", escapexml(vv)), o = { r: ref };',
        after: 'var v = cell.t == "z" || cell.v == null || cell.t == "s" && opts && opts.bookSST ? "" : writetag("v", escapexml(vv)), o = { r: ref };',
    },
    {
        // A part's text was decoded from UTF-8 a character at a time onto a growing text: each
        // shared string twice on reading a workbook. A text of ASCII characters alone decodes
        // to itself; others are made of the character codes of a block at a time.
        what: 'the UTF-8 decoder',
        count: 1,
        before:
            "function utf8reada(orig) {\n"
            + "  var out = \"\", i = 0, c = 0, d = 0, e = 0, f = 0, w = 0;\n"
            + "  while (i < orig.length) {\n"
            + "    c = orig.charCodeAt(i++);\n"
            + "    if (c < 128) {\n"
            + "      out += String.fromCharCode(c);\n"
            + "      continue;\n"
            + "    }\n"
            + "    d = orig.charCodeAt(i++);\n"
            + "    if (c > 191 && c < 224) {\n"
            + "      f = (c & 31) << 6;\n"
            + "      f |= d & 63;\n"
            + "      out += String.fromCharCode(f);\n"
            + "      continue;\n"
            + "    }\n"
            + "    e = orig.charCodeAt(i++);\n"
            + "    if (c < 240) {\n"
            + "      out += String.fromCharCode((c & 15) << 12 | (d & 63) << 6 | e & 63);\n"
            + "      continue;\n"
            + "    }\n"
            + "    f = orig.charCodeAt(i++);\n"
            + "    w = ((c & 7) << 18 | (d & 63) << 12 | (e & 63) << 6 | f & 63) - 65536;\n"
            + "    out += String.fromCharCode(55296 + (w >>> 10 & 1023));\n"
            + "    out += String.fromCharCode(56320 + (w & 1023));\n"
            + "  }\n"
            + "  return out;\n"
            + "}",
        after:
            "function utf8reada(orig) {\n"
            + "  if (typeof orig == \"string\" && !/[^\\x00-\\x7f]/.test(orig)) return orig;\n"
            + "  var out = [], codes = [], i = 0, c = 0, d = 0, e = 0, f = 0, w = 0;\n"
            + "  while (i < orig.length) {\n"
            + "    if (codes.length >= 8192) {\n"
            + "      out.push(String.fromCharCode.apply(null, codes));\n"
            + "      codes.length = 0;\n"
            + "    }\n"
            + "    c = orig.charCodeAt(i++);\n"
            + "    if (c < 128) {\n"
            + "      codes.push(c);\n"
            + "      continue;\n"
            + "    }\n"
            + "    d = orig.charCodeAt(i++);\n"
            + "    if (c > 191 && c < 224) {\n"
            + "      f = (c & 31) << 6;\n"
            + "      f |= d & 63;\n"
            + "      codes.push(f);\n"
            + "      continue;\n"
            + "    }\n"
            + "    e = orig.charCodeAt(i++);\n"
            + "    if (c < 240) {\n"
            + "      codes.push((c & 15) << 12 | (d & 63) << 6 | e & 63);\n"
            + "      continue;\n"
            + "    }\n"
            + "    f = orig.charCodeAt(i++);\n"
            + "    w = ((c & 7) << 18 | (d & 63) << 12 | (e & 63) << 6 | f & 63) - 65536;\n"
            + "    codes.push(55296 + (w >>> 10 & 1023), 56320 + (w & 1023));\n"
            + "  }\n"
            + "  out.push(String.fromCharCode.apply(null, codes));\n"
            + "  return out.join(\"\");\n"
            + "}",
    },
    // The mends below hand the library's byte work to the program where it gives the
    // engine the global NativeBytes (the spreadsheet script's bridge does): UTF-8, checksums,
    // compression, joining and unpacking of the archive's parts, on byte strings (one
    // character per byte) instead of arrays of script numbers. The bytes are those of the
    // library's own code; without NativeBytes it runs as before.
    {
        what: 'the UTF-8 of an archive part',
        count: 1,
        before: '      else res = utf8decode(content);',
        after: '      else if (typeof NativeBytes != "undefined") res = NativeBytes.utf8(content);\n'
            + '      else res = utf8decode(content);',
    },
    {
        what: 'the checksum and compression of an archive part',
        count: 1,
        before: '      crcs[fcnt] = typeof fi.content == "string" ? CRC32.bstr(fi.content, 0) : CRC32.buf(\n'
            + '        /*::((*/\n'
            + '        fi.content,\n'
            + '        0\n'
            + '      );\n'
            + '      var outbuf = typeof fi.content == "string" ? s2a(fi.content) : fi.content;\n'
            + '      if (method == 8) outbuf = _deflateRawSync(outbuf);',
        after: '      var native = typeof NativeBytes != "undefined" && typeof fi.content == "string";\n'
            + '      crcs[fcnt] = native ? NativeBytes.crc32(fi.content) : typeof fi.content == "string" ? CRC32.bstr(fi.content, 0) : CRC32.buf(\n'
            + '        /*::((*/\n'
            + '        fi.content,\n'
            + '        0\n'
            + '      );\n'
            + '      var outbuf = native ? fi.content : typeof fi.content == "string" ? s2a(fi.content) : fi.content;\n'
            + '      if (method == 8) outbuf = native ? NativeBytes.deflate(outbuf) : _deflateRawSync(outbuf);',
    },
    {
        what: 'the archive\'s bytes joined',
        count: 1,
        before: '    return bconcat([bconcat(out), bconcat(cdirs), o]);',
        after: '    if (typeof NativeBytes != "undefined") return NativeBytes.join(out.concat(cdirs, [o]));\n'
            + '    return bconcat([bconcat(out), bconcat(cdirs), o]);',
    },
    {
        // An archive given in Base64 is unpacked by the program into the container the
        // library's own reader builds; anything else takes the library's way.
        what: 'the archive reader',
        count: 1,
        before: '        return parse(s2a(Base64_decode(blob)), options);',
        after: '        if (typeof NativeBytes != "undefined") {\n'
            + '          var entries = NativeBytes.unzipBase64(blob);\n'
            + '          if (entries) {\n'
            + '            var unpacked = { FileIndex: [], FullPaths: [] };\n'
            + '            init_cfb(unpacked, { root: options.root });\n'
            + '            for (var e = 0; e < entries.length; ++e) cfb_add(unpacked, entries[e][0], entries[e][1], { unsafe: true });\n'
            + '            return unpacked;\n'
            + '          }\n'
            + '        }\n'
            + '        return parse(s2a(Base64_decode(blob)), options);',
    },
    {
        // Unpacked markup parts are byte strings already.
        what: 'the text of an archive part',
        count: 1,
        before: '  if (data.content && data.type) return cc2str(data.content, true);',
        after: '  if (data.content && data.type) return typeof data.content == "string" ? data.content : cc2str(data.content, true);',
    },
    {
        what: 'the bytes of an archive part',
        count: 1,
        before: '  if (data.content && data.type) return data.content;',
        after: '  if (data.content && data.type) return typeof data.content == "string" ? char_codes(data.content) : data.content;',
    },
    {
        // A single sheet of texts alone (the exchange table) is written by the program: its
        // rows' markup and its shared strings, as the code below writes them cell by cell,
        // without a script object per cell. The cells' style look-up is kept: it adds the
        // workbook's cell format of the cells (text, "@"), whose number the program wrote.
        what: 'the sheet data written by the program',
        count: 1,
        before: 'function write_ws_xml_data(ws, opts, idx, wb) {\n',
        after: 'function write_ws_xml_data(ws, opts, idx, wb) {\n'
            + '  var prepared = ws["!prepared"];\n'
            + '  if (prepared) {\n'
            + '    if (!opts.bookSST || opts.Strings.length > 0 || opts.Strings.prepared != null) throw new Error("A prepared sheet needs a workbook of its own shared strings");\n'
            + '    if (get_cell_style(opts.cellXfs, { t: "s", v: "", z: prepared.z }, opts) !== prepared.style) throw new Error("A prepared sheet\'s cells name a cell format the workbook does not give them");\n'
            + '    opts.Strings.Count += prepared.count;\n'
            + '    opts.Strings.Unique += prepared.unique;\n'
            + '    opts.Strings.prepared = prepared.strings;\n'
            + '    return prepared.rows;\n'
            + '  }\n',
    },
    {
        what: 'the shared strings part of a workbook',
        count: 2,
        before: '  if (opts.Strings != null && opts.Strings.length > 0) {',
        after: '  if (opts.Strings != null && (opts.Strings.length > 0 || opts.Strings.prepared)) {',
    },
    {
        what: 'the shared strings written by the program',
        count: 1,
        before: '    sitag += "</si>";\n    o[o.length] = sitag;\n  }\n  if (o.length > 2) {\n',
        after: '    sitag += "</si>";\n    o[o.length] = sitag;\n  }\n  if (sst.prepared) o[o.length] = sst.prepared;\n  if (o.length > 2) {\n',
    },
    {
        // A half of a surrogate pair without its other half took the next character as its
        // other half: a text ending so swallowed the "<" of the markup after it, and the
        // part could not be read. Such a half is written as U+FFFD, as UTF-8 encoders do.
        what: 'the UTF-8 encoder\'s lone surrogates',
        count: 1,
        before: '    } else if (c >= 55296 && c < 57344) {\n      c = (c & 1023) + 64;\n      var d = content.charCodeAt(++ridx) & 1023;',
        after: '    } else if (c >= 55296 && c < 57344 && !(c < 56320 && (content.charCodeAt(ridx + 1) & 64512) == 56320)) {\n'
            + '      o[widx++] = 239;\n      o[widx++] = 191;\n      o[widx++] = 189;\n'
            + '    } else if (c >= 55296 && c < 57344) {\n      c = (c & 1023) + 64;\n      var d = content.charCodeAt(++ridx) & 1023;',
    },
    {
        // A text holding "_x" with four hexadecimal digits and "_" (such as "_x0041_") was
        // written as it is, and readers (this library among them) read it as the character it
        // names: the text came back changed. Its underscore is written as "_x005F_".
        what: 'the escape of texts in markup',
        count: 1,
        before: '  return s.replace(decregex, function(y) {\n    return rencoding[y];\n  }).replace(charegex, function(s2) {\n    return "_x" + ("000" + s2.charCodeAt(0).toString(16)).slice(-4) + "_";\n  });\n}\nfunction escapexmltag(text) {',
        after: '  return s.replace(decregex, function(y) {\n    return rencoding[y];\n  }).replace(/_(?=x[\\da-fA-F]{4}_)/ig, "_x005F_").replace(charegex, function(s2) {\n    return "_x" + ("000" + s2.charCodeAt(0).toString(16)).slice(-4) + "_";\n  });\n}\nfunction escapexmltag(text) {',
    },
    {
        // The sheet of a table the program wrote is handed on as its pieces, which the
        // program encodes one after the other: the sheet's text, tens of megabytes, is not
        // joined in script only to be encoded.
        what: 'the end of the sheet writer',
        count: 1,
        before: '    o[o.length] = "</worksheet>";\n    o[1] = o[1].replace("/>", ">");\n  }\n  return o.join("");\n}',
        after: '    o[o.length] = "</worksheet>";\n    o[1] = o[1].replace("/>", ">");\n  }\n'
            + '  if (ws["!prepared"] && typeof NativeBytes != "undefined") return o;\n'
            + '  return o.join("");\n}',
    },
    {
        what: 'the UTF-8 of an archive part given in pieces',
        count: 1,
        before: '    if (Array.isArray(content) && typeof content[0] == "string") {\n      content = content.join("");\n    }',
        after: '    if (Array.isArray(content) && typeof content[0] == "string") {\n'
            + '      if (!has_buf && typeof NativeBytes != "undefined") return CFB.utils.cfb_add(zip, path, NativeBytes.utf8Parts(content));\n'
            + '      content = content.join("");\n    }',
    },
];

const file = process.argv[2];
let text = fs.readFileSync(file, 'utf8');
for (const mend of mends) {
    const found = text.split(mend.before).length - 1;
    if (found !== mend.count) {
        console.error(`${file}: expected ${mend.what} ${mend.count} times, found it ${found} times`);
        process.exit(1);
    }
    text = text.split(mend.before).join(mend.after);
}
fs.writeFileSync(file, text);
