#!/usr/bin/env bash
# Installs, builds and starts Qiv-Tesk on the demo installation in demo/ (made on first use).
# The local results site (qivtesk-site) runs beside it on 127.0.0.1: it continues the demo's draws,
# has published a few more (the catch-up question at start) and adds one every 30 seconds. It is the
# update server too: demo-update/ holds a newer version of the demo (written on first use), which
# Qiv-Tesk offers 15 seconds after start.
# Without a display it catches up with --fetch and prints the grid report instead of the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
home="$PWD/demo"
[[ -f "$home/db.sqlite3" ]] || build/bin/qivtesk-make-demo "$home"

port="${QIVTESK_SITE_PORT:-8080}"
log="$home/site.log"
build/bin/qivtesk-site --home "$home" --configure --port "$port" --backlog 5 \
    --interval "${QIVTESK_SITE_INTERVAL:-30}" --updates "$PWD/demo-update" >"$log" 2>&1 &
site=$!
trap 'kill "$site" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    grep -q '^serving' "$log" && break
    kill -0 "$site" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
done
echo "Local results site on http://127.0.0.1:$port (log: $log)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Draws fetched from the local site:"
    build/bin/Qiv-Tesk --home "$home" --fetch
    build/bin/Qiv-Tesk --home "$home" --report
    cat <<MSG

No display: caught up with --fetch and printed the grid of the demo installation ($home) instead
of opening the window. For the window, run this on a desktop, or under a virtual display:
    apt-get install -y xvfb && xvfb-run -s '-screen 0 1280x800x24' scripts/demo.sh
MSG
    exit 0
fi
build/bin/Qiv-Tesk --home "$home"
