#!/usr/bin/env bash
# What each hostile peer, page and file costs the program: wall time, processor time and growth of
# the process's peak resident memory, each case in a process of its own
# (tests/bench/hostile_driver.cpp). The pages whose markup makes the HTML parser's cost explode
# are read as a run reads them; each must stay within 64 MiB and a second of processor time.
# Fetches use the default bounds of every run (connect 15 s, under 10 bytes/s for 30 s, 120 s in
# all, 16 MiB of body), so the slow cases take as long as those bounds: about two minutes, the
# three slowest side by side.
#   bash scripts/bench/hostile.sh            the default bounds
#   bash scripts/bench/hostile.sh --quick    short bounds (2 s, 10 s), as the tests use
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset default >/dev/null
cmake --build build --target hostile_driver >/dev/null
driver=./build/tests/bench/hostile_driver
quick=${1:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The waiting cases cost time, not processor: run them side by side.
slow=(silent trickle-byte-every-2s trickle-5kib-per-s)
for c in "${slow[@]}"; do "$driver" "$c" $quick >"$work/$c" & done
for c in endless-body endless-body-utf8 endless-body-x32 endless-headers redirect-loop \
    reset-mid-body invalid-utf8-1mib invalid-gbk-1mib binary-16mib keywords-1m-lines \
    keywords-one-50mb-line keywords-100mib-one-letter-lines keywords-100mib-distinct-short-lines \
    run-50mb-keyword-4-workers \
    run-50mb-keyword-100-workers settings-additionword-64mb settings-random-16mib \
    progress-random-16mib close-100-workers results-page-84kb-formatting \
    results-page-70kb-formatting results-page-269kb-formatting results-page-largest-saved \
    linked-pages-14kb-formatting-1-worker linked-pages-14kb-formatting-4-workers; do
    "$driver" "$c" $quick >"$work/$c"
done
wait

printf '%-38s %10s %10s %12s  %s\n' case seconds "cpu s" "peak +MiB" result
for c in "${slow[@]}" $(ls "$work" | grep -v -x -e silent -e trickle-byte-every-2s -e trickle-5kib-per-s); do
    sed -E 's/^case=([^ ]+) seconds=([^ ]+) cpu_seconds=([^ ]+) peak_growth_mib=([^ ]+) result=(.*)$/\1 \2 \3 \4 \5/' "$work/$c" |
        while read -r name secs cpu mib rest; do
            printf '%-38s %10s %10s %12s  %s\n' "$name" "$secs" "$cpu" "$mib" "$rest"
        done
done
