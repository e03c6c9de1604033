#!/usr/bin/env bash
# Runs the command lines of the Linux build and of the Windows build (under Wine) on two copies of
# one demo installation, against one local site on 127.0.0.1, and compares what they print:
# standard output byte for byte, standard error and the exit status, with each copy's folder
# written as HOME. Called by scripts/windows.sh compare, which sets up Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
lin="${BUILD_DIR:-build}/bin"
win="${QIVTESK_WIN_BIN:?the Windows build\'s bin folder}"
wine="${QIVTESK_WINE:?the wine64 program}"
for p in Qiv-Tesk qiv-tesk-cli Rellix qivtesk-make-demo qivtesk-site; do
    [[ -x "$lin/$p" ]] || { echo "build the Linux programs first: scripts/setup.sh Qiv-Tesk qiv-tesk-cli Rellix qivtesk-make-demo qivtesk-site" >&2; exit 1; }
done

work=$(mktemp -d)
site_pid=
cleanup()
{
    [[ -n "$site_pid" ]] && kill "$site_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$lin/qivtesk-make-demo" --days 3 "$work/linux" >/dev/null
mkdir -p "$work/updates"
"$lin/qivtesk-site" --home "$work/linux" --configure --port 0 --interval 0 --backlog 5 \
    --updates "$work/updates" >"$work/site.log" 2>&1 &
site_pid=$!
for _ in $(seq 1 100); do
    grep -q '^newest draw' "$work/site.log" && break
    sleep 0.1
done
grep -q '^newest draw' "$work/site.log" || { cat "$work/site.log" >&2; exit 1; }
# The Windows copy sits in a folder with Chinese characters and a blank, and is named to the
# programs as Windows names it: drive letter and backslashes.
wine_home="$work/彩票 七星"
cp -a "$work/linux" "$wine_home"
wine_arg="Z:$(tr / '\\' <<<"$wine_home")"

# Each copy's folder as the programs may print it: as given, or as Wine shows it (Z:\..., Z:/...).
# The one documented difference: Rellix names the files it installed with the system's separator.
normalise()
{
    HOME_DIR=$1 perl -pe '
        BEGIN { $h = $ENV{HOME_DIR}; ($b = $h) =~ s{/}{\\}g; }
        s/\QZ:$b\E/HOME/gi; s/\QZ:$h\E/HOME/gi; s/\Q$b\E/HOME/g; s/\Q$h\E/HOME/g;
        tr{\\}{/} if /^\Q已安装 \E/;'
}

failed=0
passed=0
compare()
{
    local label=$1 program=$2
    shift 2
    local l=0 w=0
    "$lin/$program" --home "$work/linux" "$@" >"$work/l.out" 2>"$work/l.err" || l=$?
    "$wine" "$win/$program.exe" --home "$wine_arg" "$@" >"$work/w.out" 2>"$work/w.err" || w=$?
    normalise "$work/linux" <"$work/l.out" >"$work/l.norm"
    normalise "$wine_home" <"$work/w.out" >"$work/w.norm"
    normalise "$work/linux" <"$work/l.err" >"$work/l.enorm"
    normalise "$wine_home" <"$work/w.err" >"$work/w.enorm"
    if [[ $l == "$w" ]] && cmp -s "$work/l.norm" "$work/w.norm" &&
        cmp -s "$work/l.enorm" "$work/w.enorm"; then
        echo "same: $label ($(wc -c <"$work/l.out") bytes, exit $l)"
        passed=$((passed + 1))
    else
        echo "DIFFERENT: $label (exit $l on Linux, $w under Wine)"
        diff <(od -c "$work/l.norm") <(od -c "$work/w.norm") | head -20 || true
        diff "$work/l.enorm" "$work/w.enorm" | head -10 || true
        failed=$((failed + 1))
    fi
}

compare "--version" Qiv-Tesk --version
compare "--report" Qiv-Tesk --report
compare "--report csv, 20 draws, pair 1,2" Qiv-Tesk --report --format csv --draws 20 --pair 1,2
compare "--summary by current omission" Qiv-Tesk --summary --sort current
compare "--gaps" Qiv-Tesk --gaps
compare "--fetch" Qiv-Tesk --fetch
compare "--report after --fetch" Qiv-Tesk --report --draws 10
compare "a usage error" Qiv-Tesk --summry
# The console program: the same commands.
compare "qiv-tesk-cli --summary csv" qiv-tesk-cli --summary --format csv
compare "qiv-tesk-cli --report, 10 draws" qiv-tesk-cli --report --draws 10
compare "qiv-tesk-cli without a command" qiv-tesk-cli
compare "Rellix --unattended" Rellix --unattended
echo "$passed passed, $failed failed"
((failed == 0))
