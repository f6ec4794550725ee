#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a fixed time (default 20 s) on a scratch copy of
# its seed corpus; fails on a crash, a sanitizer report or a leak.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# A longer run of one target: bash scripts/fuzz.sh 3600 fuzz_harvest
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true

cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
    mkdir -p "$work/$t"
    seeds=()
    [ -d "tests/fuzz/seeds/$t" ] && seeds+=("tests/fuzz/seeds/$t")
    # The real saved pages beside the project seed every target.
    [ -d ../shared/corpus ] && seeds+=("../shared/corpus")
    log="$work/$t.log"
    if ! ASAN_OPTIONS=detect_leaks=1 ./build-fuzz/tests/fuzz/"$t" -max_total_time="$seconds" \
        -max_len="${VELMORA_FUZZ_MAX_LEN:-32768}" -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" \
        "$work/$t" "${seeds[@]}" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz target $t failed; the input is kept under $work (copied to ./fuzz-failures)"
        mkdir -p fuzz-failures && cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* fuzz-failures/ 2>/dev/null || true
        exit 1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "$t: $runs inputs in ${seconds} s, no failure"
done
