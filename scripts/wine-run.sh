#!/bin/sh
# Runs a cross-built program under Wine for CTest and the build. The program's output goes through
# a file: Wine's helper processes (conhost) keep the standard handles they inherit open after the
# program ended, and CTest would wait for such a pipe until the test's time ran out.
out=$(mktemp) || exit 1
"${QIVTESK_WINE_BIN:-/usr/lib/wine/wine64}" "$@" >"$out" 2>&1 </dev/null
status=$?
cat "$out"
rm -f "$out"
exit "$status"
