#!/usr/bin/env bash
# Builds the workbook reader's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it. Not part of the project's build or of CI.
# Usage: tools/fuzz/run.sh [seconds, default 60] [more libFuzzer options...]
# Build and corpus go to build-fuzz/ in the checkout (FUZZ_DIR overrides); the corpus is seeded
# with the workbooks under tests/data/exchange, each also repacked without compression so that
# the fuzzer can change the markup directly. Findings are written there as crash-*, timeout-*...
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
       -fno-sanitize-recover=undefined -I"$root/src" -I"$out/obj")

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
