# Reads a translation file as its runtime does and prints every value under its dotted key,
# one "key=value" a line, sorted: JSON (and ARB) with Python's json, YAML with PyYAML's safe
# loader. Fails (exit 1) on a file the runtime refuses.
import json
import sys

import yaml

path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    if path.endswith((".json", ".arb")):
        data = json.load(f)
    else:
        data = yaml.safe_load(f)
lines = []


def walk(value, key):
    if isinstance(value, dict):
        for k, v in value.items():
            walk(v, (key + "." if key else "") + str(k))
    else:
        lines.append(key + "=" + (value if isinstance(value, str) else json.dumps(value)))


walk(data, "")
print("\n".join(sorted(lines)))
