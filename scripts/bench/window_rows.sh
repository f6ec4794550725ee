#!/usr/bin/env bash
# Rows per second the window absorbs, offscreen, while it stays responsive, and what its rows cost
# in memory. One, then eight threads report 200 000 finds through AddResultRow as fast as they
# can, first into a dialog without a window (the peer), then into one whose window is shown; the
# window has absorbed them when its list shows the last row. A 5 ms timer on the window's thread
# measures the longest time the event loop was kept from running, which must stay at or under
# 100 ms. A run of its own then gives the growth of the resident set while the window takes the
# 200 000 rows (it keeps every row), per row, beside the bytes of the rows' own texts.
#   ROUNDS=N              rounds (default 5); the medians are compared
#   BASELINE=PROGRAM      a window_absorb built from another commit, measured in the same rounds
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target window_absorb >/dev/null

rounds=${ROUNDS:-5}
rows=200000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
programs=(./build/tests/bench/window_absorb)
[ -n "${BASELINE:-}" ] && programs+=("$BASELINE")
# The programs take turns in every round, so that a change in the machine's load falls on both.
for _ in $(seq "$rounds"); do
    for i in "${!programs[@]}"; do
        for producers in 1 8; do
            "${programs[$i]}" --rows "$rows" --producers "$producers" 2>/dev/null \
                >>"$work/rounds-$i-$producers.txt"
        done
        "${programs[$i]}" --rows "$rows" --producers 1 --memory 2>/dev/null >>"$work/memory-$i.txt"
    done
done

python3 - "$work" "${#programs[@]}" <<'PY'
import re, statistics, sys
work, count = sys.argv[1], int(sys.argv[2])
def read(name):
    return [dict(re.findall(r"(\w+)=([\d.]+)", line)) for line in open(f"{work}/{name}")]
ok = True
for i in range(count):
    print("this commit:" if i == 0 else "baseline:")
    for producers in (1, 8):
        rows = read(f"rounds-{i}-{producers}.txt")
        n = int(rows[0]["rows"])
        window = statistics.median(n / float(r["window_seconds"]) for r in rows)
        headless = statistics.median(n / float(r["headless_seconds"]) for r in rows)
        stall = max(float(r["max_stall_ms"]) for r in rows)
        print(f"  {producers} reporting thread(s): window absorbs {window:,.0f} rows/s, without a "
              f"window {headless:,.0f} rows/s; ratio {window / headless:.2f}; longest event-loop "
              f"stall {stall:.1f} ms (target <= 100 ms)")
        ok = ok and (i > 0 or stall <= 100)
    memory = read(f"memory-{i}.txt")
    n = int(memory[0]["rows"])
    growth = statistics.median(float(r["resident_growth_kib"]) for r in memory) * 1024
    text = float(memory[0]["text_bytes"])
    print(f"  resident set grown by {growth / 2**20:.1f} MiB while the window took {n:,} rows: "
          f"{growth / n:.0f} bytes per row (the rows' own texts: {text / n:.0f} bytes per row)")
sys.exit(0 if ok else 1)
PY
