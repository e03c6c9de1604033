#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian, then configures and builds into
# build/ (or $BUILD_DIR): every target, or only the targets named as arguments.
# --packages: install the missing packages only. Missing packages are installed as root, through
# sudo when run as another user; nothing else needs root (see scripts/ownership.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ownership.sh

packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev
          libgl-dev fonts-wqy-microhei mdbtools mdbtools-dev libsqlite3-dev
          libbenchmark-dev clang libclang-rt-14-dev desktop-file-utils qt6-translations-l10n
          libsodium-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    as_root=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages: ${missing[*]}" >&2
            echo "Install them as root: apt-get install ${missing[*]}" >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[[ "${1:-}" == --packages ]] && exit 0
run_as_tree_owner scripts/setup.sh "$@"

build="${BUILD_DIR:-build}"
reclaim "$build"
# The tests are part of every build of the scripts (a plain cmake build leaves them out).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DBUILD_TESTING="${BUILD_TESTING:-ON}" ${CMAKE_ARGS:-}
if (($#)); then
    cmake --build "$build" -j2 --target "$@"
else
    cmake --build "$build" -j2
fi
