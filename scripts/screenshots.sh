#!/usr/bin/env bash
# Makes the README's pictures of the analysis features, docs/*.png, under a virtual display:
# installs what is missing (besides the build's packages the X virtual frame buffer), builds the
# screenshot tool and runs it on a demo installation of its own in a temporary folder. The same
# pictures every time; not part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --packages
if ! command -v xvfb-run >/dev/null; then
    as_root=()
    ((EUID == 0)) || as_root=(sudo)
    echo "Installing: xvfb xauth"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends xvfb xauth
fi
source scripts/ownership.sh
run_as_tree_owner scripts/screenshots.sh "$@"
scripts/setup.sh qivtesk-screenshots
reclaim docs
xvfb-run -a -s '-screen 0 1280x960x24' "${BUILD_DIR:-build}/bin/qivtesk-screenshots" docs
