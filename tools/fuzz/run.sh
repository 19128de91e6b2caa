#!/usr/bin/env bash
# Builds the workbook reader's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it. Not part of the project's build or of CI.
# Usage: tools/fuzz/run.sh [seconds, default 60] [more libFuzzer options...]
# Build and corpus go to build-fuzz/ in the checkout (FUZZ_DIR overrides); the corpus is seeded
# with the workbooks under tests/data/exchange, each also repacked without compression so that
# the fuzzer can change the markup directly, and with sheets whose markup has tripped readers: a
# range declared far past the cells (the whole grid), a decoy of the sheet data's name before
# the declared range, row and cell numbers at and past the ends of the sheet and of int. Every
# sanitizer report stops the run. Findings are written there as crash-*, timeout-*...
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-60}"
shift || true
out="${FUZZ_DIR:-$root/build-fuzz}"
mkdir -p "$out/obj" "$out/corpus" "$out/seeds"

qt_flags="$(pkg-config --cflags Qt6Core Qt6Qml)"
qt_libs="$(pkg-config --libs Qt6Core Qt6Qml)"
moc="$(pkg-config --variable=libexecdir Qt6Core)/moc"
[ -x "$moc" ] || moc=/usr/lib/qt6/libexec/moc
flags=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=all -I"$root/src" -I"$out/obj")

"$moc" "$root/src/exchange/scriptbytes.h" -o "$out/obj/moc_scriptbytes.cpp"
sources=("$root/tools/fuzz/workbookfuzz.cpp" "$out/obj/moc_scriptbytes.cpp")
for f in scriptbytes workbookarchive workbookdeflate workbooksheet; do
    sources+=("$root/src/exchange/$f.cpp")
done
# shellcheck disable=SC2086
clang++ "${flags[@]}" $qt_flags "${sources[@]}" -o "$out/workbookfuzz" $qt_libs -lz

while IFS= read -r -d '' book; do
    name="$(basename "$book" .xlsx)"
    cp "$book" "$out/seeds/$name.xlsx"
    python3 - "$book" "$out/seeds/$name-stored.xlsx" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as source, zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_STORED) as target:
    for info in source.infolist():
        target.writestr(info.filename, source.read(info.filename))
PY
done < <(find "$root/tests/data/exchange" -name '*.xlsx' -print0)

python3 - "$out/seeds" <<'PY'
import sys, zipfile
main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
def book(name, sheet, strings=("Package", "Translation ID", "de", "app", "a", "Haus")):
    parts = {
        "[Content_Types].xml": '<Types><Override PartName="/xl/workbook.xml" ContentType="main"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="worksheet"/>'
            '<Override PartName="/xl/sharedStrings.xml" ContentType="sharedStrings"/></Types>',
        "_rels/.rels": '<Relationships><Relationship Id="rId1" Type="%s/officeDocument" '
            'Target="xl/workbook.xml"/></Relationships>' % rel,
        "xl/workbook.xml": '<workbook %s xmlns:r="%s"><sheets><sheet name="S" sheetId="1" r:id="rId1"/>'
            '</sheets></workbook>' % (main, rel),
        "xl/_rels/workbook.xml.rels": '<Relationships><Relationship Id="rId1" Type="%s/worksheet" '
            'Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="%s/sharedStrings" '
            'Target="sharedStrings.xml"/></Relationships>' % (rel, rel),
        "xl/worksheets/sheet1.xml": '<worksheet %s>%s</worksheet>' % (main, sheet),
        "xl/sharedStrings.xml": '<sst %s>%s</sst>' % (main, "".join("<si><t>%s</t></si>" % t for t in strings)),
    }
    for method, suffix in ((zipfile.ZIP_DEFLATED, ""), (zipfile.ZIP_STORED, "-stored")):
        with zipfile.ZipFile("%s/%s%s.xlsx" % (sys.argv[1], name, suffix), "w", method) as target:
            for part, text in parts.items():
                target.writestr(part, text)
def cells(row, refs, first=0):
    return "".join('<c r="%s%d" t="s"><v>%d</v></c>' % (ref, row, first + i) for i, ref in enumerate(refs))
header = '<row r="1">%s</row>' % cells(1, "ABC")
data = '<row r="2">%s</row>' % cells(2, "ABC", 3)
book("whole-grid", '<dimension ref="A1:XFD1048576"/><sheetData>%s%s</sheetData>' % (header, data))
book("decoy-range", '<sheetPr codeName="sheetData"/><dimension ref="A1:XFD1048576"/><sheetData>%s%s</sheetData>'
     % (header, data.replace('t="s"', 's="0" t="s"')))
book("thousand-rows", '<dimension ref="A1:XFD1000"/><sheetData>%s</sheetData>'
     % "".join('<row r="%d"><c r="A%d" t="s"><v>0</v></c></row>' % (r, r) for r in range(1, 1001)))
for number in ("-2147483648", "2147483647", "2147483648", "1048576", "1048577", "0"):
    book("row-" + number, '<dimension ref="A1:C2"/><sheetData>%s<row r="%s">%s</row></sheetData>'
         % (header, number, cells(2, "ABC", 3).replace('r="A2"', 'r="A%s"' % number)))
book("last-cell", '<dimension ref="A1:XFD1048576"/><sheetData>%s<row r="1048576"><c r="XFD1048576" t="s">'
     '<v>5</v></c></row></sheetData>' % header)
PY

cd "$out"
rm -f fuzz-*.log
status=0
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
    ./workbookfuzz -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -dict="$root/tools/fuzz/workbook.dict" "$@" corpus seeds || status=$?
# With -jobs the fuzzing runs in workers whose output goes to fuzz-N.log: show it here.
for log in fuzz-*.log; do
    [ -e "$log" ] || continue
    echo "=== $log"
    cat "$log"
done
exit $status
