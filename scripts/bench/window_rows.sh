#!/usr/bin/env bash
# Rows per second the window absorbs, offscreen, while it stays responsive. One, then eight
# threads report 200 000 finds as a run's workers do as fast as they can, first into a dialog
# without a window (the peer), then into one whose window is shown; the window has absorbed them
# when its list shows the last row. A 5 ms timer on the window's thread measures the longest time
# the event loop was kept from running, which must stay at or under 100 ms.
#   ROUNDS=N           rounds (default 5); the medians are compared
#   BASELINE=DRIVER    also a window_absorb built from another commit, run in the same rounds,
#                      to see whether the figures moved
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target window_absorb >/dev/null

rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
drivers=(this)
[ -n "${BASELINE:-}" ] && drivers+=(baseline)
for producers in 1 8; do
    for _ in $(seq "$rounds"); do
        for driver in "${drivers[@]}"; do
            program=./build/tests/bench/window_absorb
            [ "$driver" = baseline ] && program=$BASELINE
            "$program" --rows 200000 --producers "$producers" 2>/dev/null >>"$work/$driver-$producers.txt"
        done
    done
done

python3 - "$work" "${drivers[@]}" <<'PY'
import re, statistics, sys
ok = True
for driver in sys.argv[2:]:
    for producers in (1, 8):
        rows = [dict(re.findall(r"(\w+)=([\d.]+)", line)) for line in open(f"{sys.argv[1]}/{driver}-{producers}.txt")]
        n = int(rows[0]["rows"])
        window = statistics.median(n / float(r["window_seconds"]) for r in rows)
        headless = statistics.median(n / float(r["headless_seconds"]) for r in rows)
        stall = max(float(r["max_stall_ms"]) for r in rows)
        print(f"{driver}, {producers} reporting thread(s): window absorbs {window:,.0f} rows/s, "
              f"without a window {headless:,.0f} rows/s; ratio {window / headless:.2f}; longest "
              f"event-loop stall {stall:.1f} ms (target <= 100 ms)")
        ok = ok and (driver == "baseline" or stall <= 100)
sys.exit(0 if ok else 1)
PY
