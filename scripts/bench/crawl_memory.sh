#!/usr/bin/env bash
# What a site-mode run's bookkeeping costs over a million pages (N=): the growth of the peak
# resident set of a generated run (tests/bench/crawl_memory.cpp: the scheduler's sets of pages
# and sites, its queue and crawls, the pacing of hosts, the robots.txt cache) over the same
# program with no pages, against the bound of 64 MiB.
#   N=PAGES   pages of the run, linked pages and the pages of their sites (default 1000000)
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target crawl_memory >/dev/null

n=${N:-1000000}
driver=./build/tests/bench/crawl_memory
read -r base_kib _ < <("$driver" 0)
read -r peak_kib pages sites hosts < <("$driver" "$n")
awk -v n="$pages" -v sites="$sites" -v hosts="$hosts" -v base="$base_kib" -v peak="$peak_kib" 'BEGIN {
    mib = (peak - base) / 1024
    printf "%d pages, %d sites, %d hosts'"'"' robots.txt rules held: bookkeeping %.1f MiB peak growth (%.1f bytes a page); bound 64 MiB: %s\n",
        n, sites, hosts, mib, (peak - base) * 1024 / n, mib < 64 ? "met" : "NOT MET"
    exit mib < 64 ? 0 : 1
}'
