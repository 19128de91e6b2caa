#!/usr/bin/env python3
"""Cuts translation files of the script formats into their entries, for entrysplit.h.

Arguments: the files (JSON, ARB, YAML, properties, PHP), each kind by its extension. Prints one
JSON object: for each file {"entries": {path: bytes}, "values": {path: value}, "via": {path:
path}, "anchors": {path: key}}, {"error": why}, or {"missing": program} where the machine lacks what reads the file.
A path is the segments of keys (list items as [n]) joined with U+001F, down to each value that
holds no other (a text, a number, an empty list ...). Its entry is the file's own spelling of it:
the keys above it as the file spells them (with the brackets of a flow list or map they open),
then its line from its key, or its indentation where it starts a line, to the end of its value,
so an escape, a quote, a tag or a number re-spelt by a writer shows although the parser reads
the same. Its value is the JSON of what the format's own parser reads there (json, yaml, php);
"via" names, for an entry a YAML alias or merge gives, the path of the anchored node it comes from.
Comments are entries of their own, "comment:<key>:<text>" with the number of times the file
holds them: <key> is the key of the line right below, or empty where a blank line or the file's
end follows; "anchors" names that key, for the test to know which entry the comment belongs to.
A properties file's entries are each key's logical line with the comment lines right above it.
For the other formats, "spellings" gives each entry's value as the file spells it (from its tag or
quote to its end), "leads" the comment lines right above an entry's line and "trails" the comment
after its value on the line it ends: what an entry holds beside its key, for the test to see
whether one written under another key kept it.
"""

import json
import re
import subprocess
import sys

SEP = "\x1f"


def flatten(value, path, out):
    if isinstance(value, dict):
        if not value:
            out[SEP.join(path)] = "{}"
        for key, item in value.items():
            flatten(item, path + [str(key)], out)
    elif isinstance(value, list):
        if not value:
            out[SEP.join(path)] = "[]"
        for i, item in enumerate(value):
            flatten(item, path + ["[%d]" % i], out)
    else:
        out[SEP.join(path)] = json.dumps(value, ensure_ascii=False, default=str)


class Spelt:
    """The entries of one file as it spells them, with the values its parser reads."""

    def __init__(self, text, is_comment=None):
        self.text = text
        self.entries = {}
        self.values = {}
        # The path of the anchored node an alias's or merge's entry stands for.
        self.via = {}
        # Each entry's value as spelt, the comment lines right above its line and the comment
        # after it on its last line.
        self.spellings = {}
        self.leads = {}
        self.trails = {}
        self.is_comment = is_comment

    def line_start(self, start):
        """Where the entry's bytes start: its line's indentation where nothing else stands before it."""
        begin = self.text.rfind("\n", 0, start) + 1
        return begin if not self.text[begin:start].strip() else start

    def lead(self, start):
        """The comment lines right above the line the entry starts, where it starts one."""
        begin = self.text.rfind("\n", 0, start) + 1
        if self.is_comment is None or self.text[begin:start].strip():
            return ""
        lines = []
        while begin > 0:
            above = self.text.rfind("\n", 0, begin - 1) + 1
            line = self.text[above:begin - 1].strip()
            if not line or not self.is_comment(line):
                break
            lines.insert(0, line)
            begin = above
        return "\n".join(lines)

    def trail(self, end):
        """The comment on the line the entry ends, after its value (and a comma that ends it)."""
        if self.is_comment is None or end == 0 or self.text[end - 1] == "\n":
            return ""
        stop = self.text.find("\n", end)
        rest = self.text[end:len(self.text) if stop < 0 else stop].strip()
        rest = rest[1:].strip() if rest.startswith(",") else rest
        return rest if rest and self.is_comment(rest) else ""

    def add(self, path, above, start, end, value, value_start=None):
        name = SEP.join(path)
        unique = name
        n = 2
        while unique in self.entries:
            unique = "%s#%d" % (name, n)
            n += 1
        self.entries[unique] = SEP.join(above + [self.text[self.line_start(start):end]])
        self.values[unique] = value
        self.spellings[unique] = self.text[start if value_start is None else value_start:end]
        self.leads[unique] = self.lead(start)
        self.trails[unique] = self.trail(end)
        return unique


JSON_SPACE = re.compile(r"[ \t\r\n]*")
JSON_STRING = re.compile(r'"(?:[^"\\]|\\.)*"', re.S)
JSON_SCALAR = re.compile(r"-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][-+]?[0-9]+)?|true|false|null")


def json_spelt(text):
    """JSON (ARB too), each value's bytes from its key; the parse itself is json's."""
    json.loads(text)
    spelt = Spelt(text)

    def space(i):
        return JSON_SPACE.match(text, i).end()

    def value(i, path, above, start, key):
        """Reads the value at i (its entry starting at start, at its key); returns where it ends."""
        c = text[i]
        if c in "{[":
            inside = above + ([key] if key else [])
            close = "}" if c == "{" else "]"
            j = space(i + 1)
            if text[j] == close:
                spelt.add(path, above, start, j + 1, "{}" if c == "{" else "[]", i)
                return j + 1
            n = 0
            while True:
                if c == "{":
                    key = JSON_STRING.match(text, j)
                    k = space(space(key.end()) + 1)
                    j = value(k, path + [json.loads(key.group())], inside, key.start(), key.group())
                else:
                    j = value(j, path + ["[%d]" % n], inside, j, "")
                    n += 1
                j = space(j)
                if text[j] == close:
                    return j + 1
                j = space(j + 1)
        m = JSON_STRING.match(text, i) or JSON_SCALAR.match(text, i)
        spelt.add(path, above, start, m.end(), json.dumps(json.loads(m.group()), ensure_ascii=False), i)
        return m.end()

    start = space(0)
    value(start, [], [], start, "")
    return spelt


def yaml_spelt(text, yaml):
    """YAML, each value's bytes from its key, anchor and tag included, through the parser's events.
    An alias and a merge key (<<) give the entries of what they stand for below their own path,
    as the parser reads them, each spelt as the alias or merge and then as the anchor's entry."""
    spelt = Spelt(text, lambda line: line.startswith("#"))
    events = iter(list(yaml.parse(text, Loader=yaml.SafeLoader)))
    # Each anchor's path and entries: (the path below the anchored node, bytes, value).
    anchored = {}

    def plain(event):
        """What the parser reads from a plain scalar (None for an empty one)."""
        try:
            return yaml.safe_load(event.value)
        except yaml.YAMLError:
            return event.value

    def key_name(event):
        if isinstance(event, yaml.ScalarEvent):
            if event.style is None and event.tag is None:
                return str(plain(event))
            return event.value
        return "?"

    def skip(event):
        """Skips a node used as a key that is not a scalar; returns its end."""
        depth = 1
        while depth:
            e = next(events)
            if isinstance(e, (yaml.MappingStartEvent, yaml.SequenceStartEvent)):
                depth += 1
            elif isinstance(e, (yaml.MappingEndEvent, yaml.SequenceEndEvent)):
                depth -= 1
        return e.end_mark.index

    def add(path, above, start, end, value, made, value_start=None):
        name = spelt.add(path, above, start, end, value, value_start)
        made.append((path, spelt.entries[name], value))

    def alias(path, above, spelling, anchor, made, taken=()):
        """The anchor's entries below path, spelt after the alias; none whose first segment
        the mapping holds itself (taken)."""
        origin, entries = anchored.get(anchor, ([], []))
        for below, spelt_there, value in entries:
            if below[:1] and below[0] in taken:
                continue
            name = spelt.add(path + below, above, 0, 0, value)
            spelt.entries[name] = SEP.join(above + [spelling, spelt_there])
            spelt.spellings[name] = SEP.join([spelling, spelt_there])
            spelt.via[name] = SEP.join(origin)
            made.append((path + below, spelt.entries[name], value))

    def node(event, path, above, start, key, made):
        own = []
        if isinstance(event, yaml.AliasEvent):
            spelling = text[spelt.line_start(start):event.end_mark.index]
            alias(path, above, spelling, event.anchor, own)
        elif isinstance(event, (yaml.MappingStartEvent, yaml.SequenceStartEvent)):
            mapping = isinstance(event, yaml.MappingStartEvent)
            inside = above + ([key] if key else [])
            # The anchor and tag of a list or map, as its entries' own are in their bytes.
            inside += (["&" + event.anchor] if event.anchor else []) + ([event.tag] if event.tag else [])
            if event.flow_style:
                inside.append("{" if mapping else "[")
            n = 0
            keys = set()
            merges = []
            while True:
                e = next(events)
                if isinstance(e, (yaml.MappingEndEvent, yaml.SequenceEndEvent)):
                    break
                if mapping:
                    key_end = e.end_mark.index
                    if isinstance(e, (yaml.MappingStartEvent, yaml.SequenceStartEvent)):
                        key_end = skip(e)
                    spelling = text[e.start_mark.index:key_end]
                    value = next(events)
                    if isinstance(e, yaml.ScalarEvent) and e.style is None and e.value == "<<":
                        # Merged after the keys of the map itself, which win.
                        if isinstance(value, yaml.AliasEvent):
                            merges.append((text[spelt.line_start(e.start_mark.index):value.end_mark.index],
                                           [value.anchor]))
                        else:
                            anchors = []
                            while True:
                                item = next(events)
                                if isinstance(item, yaml.SequenceEndEvent):
                                    break
                                anchors.append(item.anchor)
                            merges.append((text[spelt.line_start(e.start_mark.index):item.end_mark.index],
                                           anchors))
                    else:
                        keys.add(key_name(e))
                        node(value, path + [key_name(e)], inside, e.start_mark.index, spelling, own)
                else:
                    node(e, path + ["[%d]" % n], inside, e.start_mark.index, "", own)
                n += 1
            for spelling, anchors in merges:
                for anchor in anchors:
                    merged = []
                    alias(path, inside, spelling, anchor, merged, keys)
                    keys.update(below[len(path)] for below, _, _ in merged if len(below) > len(path))
                    own += merged
            if n == 0:
                add(path, above, start, e.end_mark.index, "{}" if mapping else "[]", own, event.start_mark.index)
        else:
            read = plain(event) if event.style is None and event.tag is None else event.value
            add(path, above, start, event.end_mark.index, json.dumps(read, ensure_ascii=False, default=str), own,
                event.start_mark.index)
        if getattr(event, "anchor", None) and not isinstance(event, yaml.AliasEvent):
            anchored[event.anchor] = (path, [(p[len(path):], b.split(SEP, len(above))[-1], v) for p, b, v in own])
        made += own

    for event in events:
        if isinstance(event, yaml.DocumentStartEvent):
            first = next(events)
            if not isinstance(first, yaml.DocumentEndEvent):
                node(first, [], [], first.start_mark.index, "", [])
    return spelt


PHP_TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|\#(?!\[)[^\n]*|/\*.*?\*/)
  | (?P<open><\?php\b|<\?)
  | (?P<string>'(?:[^'\\]|\\.)*'|"(?:[^"\\]|\\.)*")
  | (?P<arrow>=>)
  | (?P<word>[A-Za-z_\\][A-Za-z0-9_\\]*)
  | (?P<number>[0-9][0-9_]*(?:\.[0-9_]+)?(?:[eE][-+]?[0-9]+)?|0[xX][0-9a-fA-F]+)
  | (?P<other>::|->|\?\?|[-+*/.%&|^!~<>=?:;,@$(){}\[\]])
""", re.X | re.S)

PHP_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "v": "\v", "e": "\x1b", "f": "\f", "\\": "\\", "$": "$", '"': '"'}


def php_string(token):
    body = token[1:-1]
    if token[0] == "'":
        return re.sub(r"\\([\\'])", r"\1", body)
    return re.sub(r"\\(u\{[0-9a-fA-F]+\}|x[0-9a-fA-F]{1,2}|[0-7]{1,3}|.)",
                  lambda m: (chr(int(m.group(1)[2:-1], 16)) if m.group(1).startswith("u{")
                             else chr(int(m.group(1)[1:], 16)) if m.group(1)[0] == "x"
                             else chr(int(m.group(1), 8)) if m.group(1)[0] in "01234567"
                             else PHP_ESCAPES.get(m.group(1), "\\" + m.group(1))), body)


def php_spelt(text, values):
    """Laravel PHP: the array the file returns, each value's bytes from its key; the values are
    what php itself read (values: path -> JSON)."""
    spelt = Spelt(text, lambda line: line.startswith(("//", "#", "/*", "*")))
    tokens = []
    i = 0
    while i < len(text):
        m = PHP_TOKEN.match(text, i)
        if not m:
            raise ValueError("unexpected %r at offset %d" % (text[i:i + 20], i))
        if m.lastgroup not in ("space", "comment", "open"):
            tokens.append((m.lastgroup, m.group(), m.start(), m.end()))
        i = m.end()
    at = [next(n for n, t in enumerate(tokens) if t[1].lower() == "return") + 1]

    def array_open(n):
        kind, token = tokens[n][0], tokens[n][1]
        if token == "[":
            return "]", n + 1
        if kind == "word" and token.lower() == "array" and tokens[n + 1][1] == "(":
            return ")", n + 2
        return None, n

    def top_level(n, arrow=False):
        """The first token from n outside any bracket that ends an expression (a comma, a
        semicolon, the closing bracket around it) or, with arrow, is a =>."""
        depth = 0
        while True:
            token = tokens[n][1]
            if token in "([{":
                depth += 1
            elif token in ")]}":
                if depth == 0:
                    return n
                depth -= 1
            elif depth == 0 and (token in (",", ";") or (arrow and tokens[n][0] == "arrow")):
                return n
            n += 1

    def top_arrow(n):
        """The item's => at n, or None where it has no key."""
        k = top_level(n, True)
        return k if tokens[k][0] == "arrow" else None

    def key_of(n, end):
        kind, token = tokens[n][0], tokens[n][1]
        if end == n + 1 and kind == "string":
            name = php_string(token)
            return int(name) if re.fullmatch(r"-?[1-9][0-9]*|0", name) else name
        if end == n + 1 and kind == "number":
            return int(token)
        if end == n + 2 and tokens[n][1] == "-" and tokens[n + 1][0] == "number":
            return -int(tokens[n + 1][1])
        return text[tokens[n][2]:tokens[end - 1][3]]

    def value(n, path, above, start, key):
        close, inner = array_open(n)
        if close is None:
            end = top_level(n)
            name = SEP.join(path)
            spelt.add(path, above, start, tokens[end - 1][3], values.get(name, text[tokens[n][2]:tokens[end - 1][3]]),
                      tokens[n][2])
            return end
        # The key with the array's opening, [ or array(.
        own = SEP.join(([key] if key else []) + [text[tokens[n][2]:tokens[inner - 1][3]]])
        items = []
        n = inner
        next_index = 0
        while tokens[n][1] != close:
            first = n
            arrow = top_arrow(n)
            if arrow is not None:
                key = key_of(n, arrow)
                if isinstance(key, int):
                    next_index = max(next_index, key + 1)
                n = arrow + 1
            else:
                key = next_index
                next_index += 1
            items.append((key, first, n))
            # The values are read once the keys show whether the array is a list, below.
            n = top_level(n)
            if tokens[n][1] == ",":
                n += 1
        listed = [k for k, _, _ in items] == list(range(len(items)))
        if not items:
            spelt.add(path, above, start, tokens[n][3], "[]", tokens[inner - 1][2])
        for key, first, at_value in items:
            segment = "[%d]" % key if listed else str(key)
            spelling = text[tokens[first][2]:tokens[at_value - 1][3]] if at_value > first else ""
            value(at_value, path + [segment], above + [own], tokens[first][2], spelling)
        return n + 1

    value(at[0], [], [], tokens[at[0]][2], "")
    return spelt


def comments(text, is_comment, key_of, out, anchors):
    """Comment lines, each counted under the key of the line right below its block."""
    lines = text.splitlines()
    block = []
    for line in lines + [""]:
        stripped = line.strip()
        if stripped and is_comment(stripped):
            block.append(stripped)
            continue
        if block:
            key = key_of(line) if stripped else ""
            for comment in block:
                name = "comment:%s:%s" % (key, comment)
                out[name] = str(int(out.get(name, "0")) + 1)
                if key:
                    anchors[name] = key
            block = []


YAML_KEY = re.compile(r"""^\s*(?:-\s+)?(?:"([^"]*)"|'([^']*)'|([^\s'"#:][^#:]*?))\s*:(?:\s|$)""")
PHP_KEY = re.compile(r"""^\s*(?:"([^"]*)"|'([^']*)')\s*=>""")


def key_token(regex):
    def key_of(line):
        m = regex.match(line)
        return (m.group(1) or m.group(2) or m.group(3) or "") if m else ""
    return key_of


def php_comments():
    """Whether a line is a comment, for the lines of one file in order (/* */ spans lines)."""
    state = {"in": False}

    def is_comment(line):
        if state["in"]:
            if "*/" in line:
                state["in"] = False
            return True
        if line.startswith("/*"):
            state["in"] = "*/" not in line
            return True
        return line.startswith("//") or line.startswith("#")
    return is_comment


def properties(text, out):
    """Each key's logical line with the comment lines right above it; other comments counted."""
    lines = text.splitlines()
    block = []
    i = 0
    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        if not stripped:
            for comment in block:
                name = "comment::" + comment
                out[name] = str(int(out.get(name, "0")) + 1)
            block = []
            i += 1
            continue
        if stripped[0] in "#!":
            block.append(stripped)
            i += 1
            continue
        logical = [line]
        while re.search(r"(?<!\\)(\\\\)*\\$", logical[-1]) and i + 1 < len(lines):
            i += 1
            logical.append(lines[i])
        i += 1
        m = re.match(r"\s*((?:\\.|[^\\=:\s])*)", logical[0])
        key = re.sub(r"\\(.)", r"\1", m.group(1))
        name = key
        n = 2
        while name in out:
            name = "%s#%d" % (key, n)
            n += 1
        out[name] = "\n".join(block + logical)
        block = []
    for comment in block:
        name = "comment::" + comment
        out[name] = str(int(out.get(name, "0")) + 1)


def main():
    result = {}
    php_files = [p for p in sys.argv[1:] if p.endswith(".php")]
    php_values = {}
    if php_files:
        code = ("foreach (array_slice($argv, 1) as $f) { $r[$f] = (function($f) { return include $f; })($f); }"
                " echo json_encode($r, JSON_PRESERVE_ZERO_FRACTION | JSON_UNESCAPED_UNICODE);")
        try:
            run = subprocess.run(["php", "-r", code] + php_files, capture_output=True, text=True)
        except FileNotFoundError:
            run = None
            for p in php_files:
                result[p] = {"missing": "php"}
        if run is not None and run.returncode == 0:
            php_values = json.loads(run.stdout)
        elif run is not None:
            for p in php_files:
                result[p] = {"error": "php: " + run.stderr + run.stdout}
    for path in sys.argv[1:]:
        if path in result:
            continue
        out = {}
        anchors = {}
        try:
            # Properties files may be in ISO 8859-1: every byte is kept.
            encoding = "latin-1" if path.endswith(".properties") else "utf-8-sig"
            with open(path, encoding=encoding, newline="") as f:
                text = f.read()
            values = {}
            via = {}
            spelt = None
            if path.endswith(".json") or path.endswith(".arb"):
                spelt = json_spelt(text)
                out, values = spelt.entries, spelt.values
            elif path.endswith(".yaml") or path.endswith(".yml"):
                try:
                    import yaml
                except ImportError:
                    result[path] = {"missing": "python3-yaml"}
                    continue

                yaml.safe_load(text)
                spelt = yaml_spelt(text, yaml)
                out, values, via = spelt.entries, spelt.values, spelt.via
                comments(text, lambda s: s.startswith("#"), key_token(YAML_KEY), out, anchors)
            elif path.endswith(".php"):
                if path not in php_values:
                    raise ValueError("php gave no value")
                read = {}
                flatten(php_values[path], [], read)
                spelt = php_spelt(text, read)
                out, values = spelt.entries, spelt.values
                comments(text, php_comments(), key_token(PHP_KEY), out, anchors)
            elif path.endswith(".properties"):
                properties(text, out)
            result[path] = {"entries": out, "values": values, "via": via, "anchors": anchors,
                            "spellings": spelt.spellings if spelt else {}, "leads": spelt.leads if spelt else {},
                            "trails": spelt.trails if spelt else {}}
        except Exception as e:  # noqa: BLE001 - every fault of a file is reported as its own
            result[path] = {"error": "%s: %s" % (type(e).__name__, e)}
    json.dump(result, sys.stdout)


main()
