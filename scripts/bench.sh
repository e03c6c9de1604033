#!/usr/bin/env bash
# Builds the benchmarks and runs them as the README's tables were made: each case beside its
# reference in the same run, medians of repetitions taken in random order, wall and CPU time; then
# the main window offscreen at a whole history. A failed case fails the script.
# Extra arguments go to every program, e.g. --benchmark_filter=columns.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build}"
# The benchmarks are built with the tests, which a plain build leaves out.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
else
    cmake -S . -B "$build" -DBUILD_TESTING=ON
fi
cmake --build "$build" -j2 --target bench_grid bench_commands bench_backtest bench_window bench_cli

flags=(--benchmark_repetitions="${REPETITIONS:-5}" --benchmark_enable_random_interleaving=true
       --benchmark_report_aggregates_only=true)
"$build/bin/bench_grid" "${flags[@]}" "$@"
"$build/bin/bench_commands" "${flags[@]}" "$@"
"$build/bin/bench_backtest" "${flags[@]}" "$@"
"$build/bin/bench_cli" "${flags[@]}" "$@"
# BENCH_XVFB=1: the window on a virtual X display (package xvfb) instead of offscreen.
if [[ "${BENCH_XVFB:-}" == 1 ]]; then
    xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb \
        "$build/bin/bench_window" "${flags[@]}" "$@"
else
    "$build/bin/bench_window" "${flags[@]}" "$@"
fi
