#!/usr/bin/env bash
# Rows per second the window absorbs, offscreen, while it stays responsive. One, then eight
# threads report 200 000 finds through AddResultRow as fast as they can, first into a dialog
# without a window (the peer), then into one whose window is shown; the window has absorbed them
# when its list shows the last row. A 5 ms timer on the window's thread measures the longest time
# the event loop was kept from running, which must stay at or under 100 ms.
#   ROUNDS=N   rounds (default 5); the medians are compared
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target window_absorb >/dev/null

rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
for producers in 1 8; do
    for _ in $(seq "$rounds"); do
        ./build/tests/bench/window_absorb --rows 200000 --producers "$producers" 2>/dev/null
    done >"$work/rounds-$producers.txt"
done

python3 - "$work" <<'PY'
import re, statistics, sys
ok = True
for producers in (1, 8):
    rows = [dict(re.findall(r"(\w+)=([\d.]+)", line)) for line in open(f"{sys.argv[1]}/rounds-{producers}.txt")]
    n = int(rows[0]["rows"])
    window = statistics.median(n / float(r["window_seconds"]) for r in rows)
    headless = statistics.median(n / float(r["headless_seconds"]) for r in rows)
    stall = max(float(r["max_stall_ms"]) for r in rows)
    print(f"{producers} reporting thread(s): window absorbs {window:,.0f} rows/s, without a window "
          f"{headless:,.0f} rows/s; ratio {window / headless:.2f}; longest event-loop stall "
          f"{stall:.1f} ms (target <= 100 ms)")
    ok = ok and stall <= 100
sys.exit(0 if ok else 1)
PY
