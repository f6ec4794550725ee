#!/usr/bin/env bash
# Peak memory of runs whose linked pages are all endless bodies, with the shared body budget
# (BodyBudgetMiB, 1024 by default) and, as the peer in the same script run, 100 workers without
# one (only each page's 16 MiB cap). Each case runs in a process of its own
# (tests/bench/hostile_driver.cpp): the next-level mode, one Baidu results page of two results
# for each worker, every linked page an endless body from a proxy on loopback. Prints the
# growth of the process's peak resident set over the run, and the ratio of 100 workers with the
# budget to 100 without.
#   bash scripts/bench/body_budget.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target hostile_driver >/dev/null
driver=./build/tests/bench/hostile_driver

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for c in endless-linked-100-workers endless-linked-1000-workers \
    endless-linked-100-workers-no-budget; do
    "$driver" "$c" | tee "$work/$c"
done
python3 - "$work" <<'PY'
import re, sys
peak = {}
for name in ("endless-linked-100-workers", "endless-linked-100-workers-no-budget"):
    text = open(f"{sys.argv[1]}/{name}").read()
    peak[name] = float(re.search(r"peak_growth_mib=([0-9.]+)", text).group(1))
a, b = peak["endless-linked-100-workers"], peak["endless-linked-100-workers-no-budget"]
print(f"100 workers: {a:.0f} MiB with the budget, {b:.0f} MiB without; ratio {a / b:.2f}")
PY
