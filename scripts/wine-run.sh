#!/bin/sh
# Runs a cross-built program under Wine for CTest and the build. The program's output goes through
# a file: Wine's helper processes (conhost) keep the standard handles they inherit open after the
# program ended, and CTest would wait for such a pipe until the test's time ran out. A test program
# writes its log into a file of its own (-o), since its standard output is lost under Wine.
out=$(mktemp) || exit 1
log=
case "$(basename "$1")" in
tst_*)
    log=$(mktemp)
    set -- "$@" -o "Z:$(printf '%s' "$log" | tr / '\\'),txt"
    ;;
esac
# Wine hands a Windows program no QT_ variable of the Linux side (they belong to the host's Qt)
# unless it comes as WINEQT_...: without this the tests' offscreen platform never reached them.
for var in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$var=\"\$$var\""
done
"${QIVTESK_WINE_BIN:-/usr/lib/wine/wine64}" "$@" >"$out" 2>&1 </dev/null
status=$?
[ -n "$log" ] && cat "$log" && rm -f "$log"
cat "$out"
rm -f "$out"
exit "$status"
