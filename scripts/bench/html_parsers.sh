#!/usr/bin/env bash
# The two HTML parsers the results-page readers were chosen between, in one run: gumbo and
# libxml2's HTML parser (htmlReadMemory) on every saved page of tests/data/pages, the median time
# of ROUNDS parses of each (default 20), whether each gives a reader the tree a browser builds (the
# links in document order, each marked when it holds a heading), the same on snippets of markup
# where parsers part ways, and the time per MiB of all pages with its ratio. Then the readers
# themselves beside bare parses by both on a 1 MiB page (BM_ReadResultsPage, target 100 ms per MiB),
# and the scan that bounds what gumbo reads (BM_PlanParse), which every reading includes.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target html_parsers velmora_bench >/dev/null

./build/tests/bench/html_parsers tests/data/pages "${ROUNDS:-20}"
echo
./build/tests/bench/velmora_bench \
    --benchmark_filter='BM_ReadResultsPage|BM_GumboParse|BM_LibxmlParse|BM_PlanParse' \
    --benchmark_min_time=1
