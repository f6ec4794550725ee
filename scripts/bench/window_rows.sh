#!/usr/bin/env bash
# Rows per second the window absorbs, offscreen, while it stays responsive, and what its rows cost
# in memory. One, then eight threads report 200 000 finds as a run's workers do, as fast as they
# can, first into a dialog without a window (the peer), then into one whose window is shown; the
# window has absorbed them when its list shows the last row. A 5 ms timer on the window's thread
# measures the longest time the event loop was kept from running, which must stay at or under
# 100 ms. Runs of their own then give what the rows cost in memory (the window keeps every row):
# the growth of the resident set while 200 000 rows are taken, less that for 1000 rows, per row,
# with the window and without, beside the bytes of the rows' own texts.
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
        for kind in headless window; do
            for n in 1000 "$rows"; do
                "${programs[$i]}" --rows "$n" --producers 1 --memory "$kind" 2>/dev/null \
                    >>"$work/memory-$i-$kind-$n.txt"
            done
        done
    done
done

python3 - "$work" "${#programs[@]}" "$rows" <<'PY'
import re, statistics, sys
work, count, rows_n = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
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
    # What the rows cost: the growth with all the rows less the growth with 1000 of them (the
    # window's own memory, fonts and images), per row beyond the first 1000.
    per_row = {}
    for kind in ("headless", "window"):
        growth = {n: statistics.median(float(r["resident_growth_kib"]) * 1024
                                       for r in read(f"memory-{i}-{kind}-{n}.txt"))
                  for n in (1000, rows_n)}
        per_row[kind] = (growth[rows_n] - growth[1000]) / (rows_n - 1000)
        total = growth[rows_n]
    text = float(read(f"memory-{i}-window-{rows_n}.txt")[0]["text_bytes"]) / rows_n
    print(f"  memory: {per_row['window']:.0f} bytes per row with the window "
          f"({total / 2**20:.1f} MiB grown for {rows_n:,} rows), {per_row['headless']:.0f} without; "
          f"the rows' own texts {text:.0f} bytes per row")
sys.exit(0 if ok else 1)
PY
