#!/usr/bin/env bash
# Installs, builds and starts Qiv-Tesk on the demo installation in demo/ (made on first use).
# Without a display it prints the grid report of the demo instead of opening the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
home="$PWD/demo"
[[ -f "$home/db.sqlite3" ]] || build/bin/qivtesk-make-demo "$home"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    build/bin/Qiv-Tesk --home "$home" --report
    cat <<MSG

No display: printed the grid of the demo installation ($home) instead of opening the window.
For the window, run this on a desktop, or under a virtual display:
    apt-get install -y xvfb && xvfb-run -s '-screen 0 1280x800x24' scripts/demo.sh
MSG
    exit 0
fi
exec build/bin/Qiv-Tesk --home "$home"
