#!/usr/bin/env bash
# Installs, builds and runs every test. SANITIZE=1 builds with ASan/UBSan into build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${SANITIZE:-0}" == 1 ]]; then
    export CMAKE_ARGS="-DQIVTESK_SANITIZE=ON -DQIVTESK_BENCH=OFF ${CMAKE_ARGS:-}"
    export BUILD_DIR="${BUILD_DIR:-build-asan}" BUILD_TYPE="${BUILD_TYPE:-Debug}"
fi
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j2 "$@"
