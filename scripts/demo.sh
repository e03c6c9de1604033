#!/usr/bin/env bash
# Installs, builds the programs and tools (not the tests) and starts Qiv-Tesk on the demo
# installation in demo/ (made on first use). The local results site (qivtesk-site) runs beside it
# on 127.0.0.1, port 8080 or a free one when 8080 is taken: it continues the demo's draws, has
# published a few more (the catch-up question at start) and adds one every 30 seconds. It is the
# update server too: demo-update/ holds a newer version of the demo (written on first use), which
# Qiv-Tesk offers 15 seconds after start. The site signs it with the demo's own key
# (demo-update/signing.key, made on first use), whose public half goes into demo/info.ini.
# Without a display it catches up with --fetch and prints the grid report instead of the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --packages
source scripts/ownership.sh
run_as_tree_owner scripts/demo.sh "$@"
scripts/setup.sh Qiv-Tesk qiv-tesk-cli Rellix qivtesk-make-demo qivtesk-site
reclaim demo demo-update
bin="${BUILD_DIR:-build}/bin"
home="$PWD/demo"
[[ -f "$home/db.sqlite3" ]] || "$bin/qivtesk-make-demo" "$home"

log="$home/site.log"
key="$PWD/demo-update/signing.key"
if [[ ! -f "$key" ]]; then
    mkdir -p demo-update
    "$bin/qivtesk-site" --make-key "$key" >/dev/null
fi
site=
trap '[[ -n "$site" ]] && kill "$site" 2>/dev/null; true' EXIT
start_site()
{
    "$bin/qivtesk-site" --home "$home" --configure --port "$1" --backlog 5 \
        --interval "${QIVTESK_SITE_INTERVAL:-30}" --updates "$PWD/demo-update" --sign-key "$key" >"$log" 2>&1 &
    site=$!
}
# 0 when the site serves, 1 when it ended, 2 when it said nothing for 30 seconds.
wait_for_site()
{
    for _ in $(seq 300); do
        grep -q '^serving' "$log" && return 0
        kill -0 "$site" 2>/dev/null || { grep -q '^serving' "$log" && return 0; return 1; }
        sleep 0.1
    done
    return 2
}

port="${QIVTESK_SITE_PORT:-8080}"
start_site "$port"
status=0
wait_for_site || status=$?
if ((status == 1)) && [[ -z "${QIVTESK_SITE_PORT:-}" ]] && grep -q '无法在 127.0.0.1:.* 上监听' "$log"; then
    echo "Port $port is taken: the local results site takes a free port instead."
    start_site 0
    status=0
    wait_for_site || status=$?
fi
if ((status == 1)); then
    echo "The local results site stopped at start. Its log, $log:" >&2
    cat "$log" >&2
    exit 1
elif ((status == 2)); then
    echo "The local results site did not start serving within 30 seconds. Its log, $log:" >&2
    cat "$log" >&2
    exit 1
fi
address=$(sed -n 's|^serving \(http://[^/]*\)/.*|\1|p' "$log" | head -n 1)
echo "Local results site on $address (log: $log)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Draws fetched from the local site:"
    "$bin/qiv-tesk-cli" --home "$home" --fetch
    "$bin/qiv-tesk-cli" --home "$home" --report
    cat <<MSG

No display: caught up with qiv-tesk-cli --fetch and printed the grid of the demo installation
($home) with qiv-tesk-cli --report instead of opening the window. For the window, run
scripts/demo.sh on a desktop (or over ssh -X).
MSG
    exit 0
fi
"$bin/Qiv-Tesk" --home "$home"
