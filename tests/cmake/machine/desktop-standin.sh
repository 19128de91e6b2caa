#!/bin/sh
# Stands in for the desktop's programs (xdg-open, gdbus) in every test: a test must reach the
# desktop only through the kit's seams, so each call here is recorded for the suite's check
# and refused as a desktop without handlers refuses it.
log="${LX_TEST_DESKTOP_LOG:-@LX_TEST_MACHINE@/calls/unknown.txt}"
mkdir -p "$(dirname "$log")"
printf '%s %s\n' "$(basename "$0")" "$*" >> "$log"
echo "$(basename "$0"): no method available for opening '$1'" >&2
exit 3
