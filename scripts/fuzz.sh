#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a fixed time (default 20 s), side by side, on its
# seeds, its dictionary and the real saved pages; fails on a crash, a sanitizer report, a leak or
# an input that takes longer than 25 s. Prints how many inputs each target ran.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# A longer run, every target an hour:   bash scripts/fuzz.sh 3600
# One target:                           bash scripts/fuzz.sh 3600 fuzz_harvest
#   VELMORA_FUZZ_CORPUS=DIR   keep the corpus each target grows in DIR/<target> and start from it
#                             next time (default: a scratch folder, removed afterwards)
#   VELMORA_FUZZ_MAX_LEN=N    longest input in bytes (default 32768)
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
corpora=${VELMORA_FUZZ_CORPUS:-$work}

# One target's run; a failure leaves its mark in $work/failed.
fuzz_one() {
    local t=$1 seeds=() dict=() log="$work/$1.log" runs
    mkdir -p "$corpora/$t" "$work/$t.artifacts"
    [ -d "tests/fuzz/seeds/$t" ] && seeds+=("tests/fuzz/seeds/$t")
    # The real saved pages of the tests seed every target.
    seeds+=("tests/data/pages")
    [ -f "tests/fuzz/dicts/$t.dict" ] && dict=("-dict=tests/fuzz/dicts/$t.dict")
    if ! ASAN_OPTIONS=detect_leaks=1 ./build-fuzz/tests/fuzz/"$t" -max_total_time="$seconds" \
        -max_len="${VELMORA_FUZZ_MAX_LEN:-32768}" -rss_limit_mb=2048 -timeout=25 \
        -print_final_stats=1 -artifact_prefix="$work/$t.artifacts/" "${dict[@]}" \
        "$corpora/$t" "${seeds[@]}" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz target $t failed; the input is copied to ./fuzz-failures"
        mkdir -p fuzz-failures && cp "$work/$t.artifacts"/* fuzz-failures/ 2>/dev/null || true
        touch "$work/failed"
        return
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "$t: $runs inputs in ${seconds} s, no failure"
}

# The targets run side by side, as many at once as there are processors.
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    fuzz_one "$t" &
done
wait
[ ! -e "$work/failed" ]
