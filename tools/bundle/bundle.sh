#!/usr/bin/env bash
# Regenerates the third-party bundles under data/fileio/vendor/ (loader scripts) and
# data/scripts/vendor/ (the spreadsheet script) from the pinned packages of
# package-lock.json. Run after changing a version; commit the result.
# The script engine of Qt 6.4 understands about ES2016, so the bundles are lowered
# to it; esbuild does not lower regular-expression syntax, hence the check below.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
data="$here/../../data"
cd "$here"
npm ci --no-audit --no-fund
bundle() { # bundle <source name> <output folder>
    mkdir -p "$2"
    node_modules/.bin/esbuild "src/$1.js" --bundle --format=esm --target=es2016 \
        --legal-comments=inline --charset=utf8 --log-level=warning --outfile="$2/$1.mjs"
}
for name in js-yaml php-parser; do
    bundle "$name" "$data/fileio/vendor"
done
node fix-php-parser.mjs "$data/fileio/vendor/php-parser.mjs"
bundle xlsx "$data/scripts/vendor"
node fix-xlsx.mjs "$data/scripts/vendor/xlsx.mjs"
# Lookbehind, named groups and the s flag make the engine reject the whole module.
if grep -nE '\(\?<[=!]|\(\?<[A-Za-z]' "$data"/fileio/vendor/*.mjs "$data"/scripts/vendor/*.mjs; then
    echo "a bundle uses regular-expression syntax the script engine lacks" >&2
    exit 1
fi
