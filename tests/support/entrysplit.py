#!/usr/bin/env python3
"""Cuts translation files of the script formats into their entries, for entrysplit.h.

Arguments: the files (JSON, ARB, YAML, properties, PHP), each kind by its extension. Prints one
JSON object: for each file {"entries": {path: value}, "anchors": {path: key}}, {"error": why}, or
{"missing": program} where the machine lacks what reads the file.
A path is the segments of keys (list items as [n]) joined with U+001F; its value is the JSON of
what the format's own parser reads there (json, yaml, php), so a number stays a number and a
list a list. Comments are entries of their own, "comment:<key>:<text>" with the number of times
the file holds them: <key> is the key of the line right below, or empty where a blank line or
the file's end follows; "anchors" names that key, for the test to know which entry the comment
belongs to.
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
            if path.endswith(".json") or path.endswith(".arb"):
                flatten(json.loads(text), [], out)
            elif path.endswith(".yaml") or path.endswith(".yml"):
                try:
                    import yaml
                except ImportError:
                    result[path] = {"missing": "python3-yaml"}
                    continue

                flatten(yaml.safe_load(text), [], out)
                comments(text, lambda s: s.startswith("#"), key_token(YAML_KEY), out, anchors)
            elif path.endswith(".php"):
                if path not in php_values:
                    raise ValueError("php gave no value")
                flatten(php_values[path], [], out)
                comments(text, php_comments(), key_token(PHP_KEY), out, anchors)
            elif path.endswith(".properties"):
                properties(text, out)
            result[path] = {"entries": out, "anchors": anchors}
        except Exception as e:  # noqa: BLE001 - every fault of a file is reported as its own
            result[path] = {"error": "%s: %s" % (type(e).__name__, e)}
    json.dump(result, sys.stdout)


main()
