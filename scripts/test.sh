#!/usr/bin/env bash
# Installs, builds and runs every test. SANITIZE=1 builds with ASan/UBSan into build-asan/.
# Then, when clang is there, runs each fuzz target briefly (scripts/fuzz.sh); FUZZ=0 skips that.
# QIVTESK_WERROR=1 (set by .ci/run) turns warnings into errors. Arguments go to ctest,
# e.g. -L core, -LE network.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${SANITIZE:-0}" == 1 ]]; then
    export CMAKE_ARGS="-DQIVTESK_SANITIZE=ON -DQIVTESK_BENCH=OFF ${CMAKE_ARGS:-}"
    export BUILD_DIR="${BUILD_DIR:-build-asan}" BUILD_TYPE="${BUILD_TYPE:-Debug}"
fi
if [[ "${QIVTESK_WERROR:-0}" == 1 ]]; then
    export CMAKE_ARGS="-DCMAKE_COMPILE_WARNING_AS_ERROR=ON ${CMAKE_ARGS:-}"
fi
scripts/setup.sh --packages
source scripts/ownership.sh
run_as_tree_owner scripts/test.sh "$@"
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j2 "$@" || status=$?
if [[ "${FUZZ:-1}" == 0 ]]; then
    echo "Fuzz targets skipped (FUZZ=0)"
elif command -v clang++ >/dev/null; then
    scripts/fuzz.sh || status=1
else
    echo "Fuzz targets skipped: clang++ not found"
fi
exit "$status"
