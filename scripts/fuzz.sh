#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (or $FUZZ_BUILD_DIR) and runs each for
# $FUZZ_SECONDS seconds (default 6), or only the targets named as arguments. One line per target;
# exits 1 when any target found a crash, a hang, a leak or a broken check.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-6}"
# QIVTESK_WERROR=1 turns warnings into errors here too.
options=(-DCMAKE_COMPILE_WARNING_AS_ERROR="$([[ "${QIVTESK_WERROR:-0}" == 1 ]] && echo ON || echo OFF)")
if command -v ccache >/dev/null; then
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQIVTESK_FUZZ=ON "${options[@]}" >/dev/null
cmake --build "$build" -j2

targets=("$@")
if ((${#targets[@]} == 0)); then
    for dir in fuzz/corpus/*/; do
        targets+=("fuzz_$(basename "$dir")")
    done
fi

echo "Fuzzing ${#targets[@]} targets for ${seconds} s each (libFuzzer, ASan, UBSan)"
# A smaller quarantine still catches a use after free within one input and doubles the runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}"
failed=0
for target in "${targets[@]}"; do
    name="${target#fuzz_}"
    seeds="fuzz/corpus/$name"
    # What the runs find is kept in the build folder for the next run; the seeds stay as they are.
    corpus="$build/corpus/$name"
    artifacts="$build/artifacts"
    log="$build/logs/$target.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    status=0
    start=$SECONDS
    # -timeout bounds one input, the outer timeout the whole run.
    timeout --kill-after=10 $((seconds + 120)) "$build/bin/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target-" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
    elapsed=$((SECONDS - start))
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if ((status == 0)); then
        echo "$target: ${runs:-0} runs in ${elapsed} s, no crash, hang or leak"
        continue
    fi
    failed=1
    input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    echo "$target: FAILED (exit $status) after ${runs:-?} runs; log: $log"
    grep -m 3 -E 'ERROR:|fuzz check failed|runtime error|SUMMARY' "$log" | sed 's/^/    /' || true
    if [[ -n "$input" ]]; then
        echo "    input: $input (run again: $build/bin/$target $input)"
    fi
done
exit "$failed"
