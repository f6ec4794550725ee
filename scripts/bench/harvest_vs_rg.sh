#!/usr/bin/env bash
# Address scanning speed: our harvest against `rg -o` with an equivalent address pattern, both as
# whole processes over the same generated 1 MiB page, in one run. Each tool scans 64 MiB so that
# scanning, not process start-up, dominates: rg scans a file of 64 copies of the page, and
# harvest_scan reads the page once and harvests it 64 times, as the program harvests one page per
# call. (Copying 64 MiB into fresh memory would measure this machine's page faults instead.)
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target harvest_scan velmora_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
./build/tests/bench/harvest_scan --generate "$work/page.html"
for _ in $(seq 64); do cat "$work/page.html"; done >"$work/big.html"
pattern='[A-Za-z0-9_.-]+@[A-Za-z0-9_.-]*\.[A-Za-z0-9_.-]+'

echo "in-process ExtractMails on the 1 MiB page:"
./build/tests/bench/velmora_bench --benchmark_filter=BM_ExtractMails --benchmark_min_time=1

echo
echo "whole processes, 64 MiB each ($(rg -o -a "$pattern" "$work/big.html" | wc -l) rg matches, $(./build/tests/bench/harvest_scan "$work/page.html" 64) harvested):"
hyperfine --warmup 3 --runs 20 --export-json "$work/h.json" \
    -n velmora "./build/tests/bench/harvest_scan $work/page.html 64" \
    -n "rg -o" "rg -o -a '$pattern' $work/big.html"
python3 - "$work/h.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(f"median: velmora {r['velmora']*1000:.1f} ms, rg -o {r['rg -o']*1000:.1f} ms; "
      f"velmora is {r['rg -o']/r['velmora']:.1f} times as fast")
PY
