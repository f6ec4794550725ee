#!/usr/bin/env bash
# What the run's sets of pages seen and addresses shown cost per entry: the growth of the peak
# resident set when a million (N=) generated entries are added, over the same program adding
# none, beside a set of the same keys as strings (std::unordered_set<std::string>) in the same run.
#   N=COUNT   entries (default 1000000)
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target seen_sets_memory >/dev/null

n=${N:-1000000}
driver=./build/tests/bench/seen_sets_memory
for pair in urls:url-strings addresses:address-strings; do
    kind=${pair%%:*} strings=${pair#*:}
    read -r base_kib _ < <("$driver" "$kind" 0)
    read -r peak_kib held < <("$driver" "$kind" "$n")
    read -r strings_kib _ < <("$driver" "$strings" "$n")
    read -r strings_base_kib _ < <("$driver" "$strings" 0)
    awk -v kind="$kind" -v n="$n" -v base="$base_kib" -v peak="$peak_kib" -v held="$held" \
        -v sbase="$strings_base_kib" -v speak="$strings_kib" 'BEGIN {
        hashed = (peak - base) * 1024 / n; strings = (speak - sbase) * 1024 / n
        printf "%s, %d entries: hashes %.1f MiB peak growth, %.1f bytes per entry (table %.1f MiB, %.1f bytes per entry); strings %.1f MiB, %.1f bytes per entry; ratio %.2f\n",
            kind, n, (peak - base) / 1024, hashed, held / 1048576, held / n, (speak - sbase) / 1024, strings, hashed / strings
    }'
done
