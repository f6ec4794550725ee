#!/usr/bin/env bash
# Harvest speed on one core, today's harvest beside the one before it in the same run, over
# generated corpora of about 100 MB each in UTF-8 and in GBK: pages without any place an address
# can be, and pages as they come (contact pages, forums, directories, single-page apps and pages
# without addresses). "Before" is the scan that grew every "@" over a fixed alphabet on a text the
# fetcher had brought into code page 936 (the conversion in brackets); "now" reads the page's own
# bytes as a browser shows them (the charset decision in brackets). Processor time, median of the
# rounds. Today's harvest must reach 500 MB/s on pages without anchors and 200 MB/s on pages as
# they come.
#   MEGABYTES=N   size of each corpus (default 100)
#   ROUNDS=N      rounds (default 3)
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target harvest_speed >/dev/null

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The driver runs on one thread, as the harvest of a page does on its worker's.
./build/tests/bench/harvest_speed "${MEGABYTES:-100}" "${ROUNDS:-3}" | tee "$out"
awk -F'|' 'NR > 1 {
    split($3, now, " "); rate = now[1] + 0; label = $1; sub(/ +[0-9.]+ *$/, "", label)
    target = ($1 ~ /without anchors/) ? 500 : 200
    verdict = (rate >= target) ? "met" : "NOT MET"
    printf "%s: %d MB/s, target %d MB/s: %s\n", label, rate, target, verdict
    if (rate < target) missed = 1
} END { exit missed }' "$out"
