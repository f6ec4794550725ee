#!/usr/bin/env bash
# A whole run's pages per second against `curl --parallel --parallel-max 64 --http1.0`, both
# fetching the same pages from the same fake search engine on loopback, in one script run.
#
# The engine serves results pages (about 30 KB, 10 results each) and linked pages (about 8 KB).
# Each round runs the dialog with 64 workers in the next-level mode over 40 keywords on both
# engines (640 results pages and 6400 linked pages), then lets curl fetch exactly the URLs the run
# asked for, in the same order, through the same proxy. The run must reach 0.8 of curl's rate.
#   ROUNDS=N   rounds (default 5); the medians are compared
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target fake_engine run_driver >/dev/null

rounds=${ROUNDS:-5}
source scripts/bench/fake_engine.sh

now() { date +%s.%N; }
for round in $(seq "$rounds"); do
    before=$(wc -l <"$work/requests.txt")
    read -r run_pages run_seconds < <(./build/tests/bench/run_driver --proxy "$proxy" \
        --threads 64 --keywords 40 --mode next | sed -E 's/pages=([0-9]+) seconds=([0-9.]+)/\1 \2/')
    tail -n +"$((before + 1))" "$work/requests.txt" >"$work/urls.txt"
    requested=$(wc -l <"$work/urls.txt")
    awk '{ printf "url = \"%s\"\noutput = \"/dev/null\"\n", $0 }' "$work/urls.txt" >"$work/curl.cfg"

    before=$(wc -l <"$work/requests.txt")
    t0=$(now)
    curl --parallel --parallel-max 64 --http1.0 --silent --no-progress-meter \
        --proxy "$proxy" --config "$work/curl.cfg" 2>"$work/curl.err"
    t1=$(now)
    curl_pages=$(($(wc -l <"$work/requests.txt") - before))
    if [ "$run_pages" != "$requested" ] || [ "$curl_pages" != "$requested" ]; then
        echo "round $round: pages differ (run harvested $run_pages, asked for $requested; curl $curl_pages)" >&2
        exit 1
    fi
    echo "$round $requested $run_seconds $(echo "$t1 - $t0" | bc -l)"
done | tee "$work/rounds.txt" | awk '{ printf "round %d: %d pages; run %.3f s = %.0f pages/s; curl %.3f s = %.0f pages/s\n", $1, $2, $3, $2/$3, $4, $2/$4 }'

python3 - "$work/rounds.txt" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
run = statistics.median(int(r[1]) / float(r[2]) for r in rows)
curl = statistics.median(int(r[1]) / float(r[3]) for r in rows)
ratio = run / curl
print(f"median: run {run:.0f} pages/s, curl {curl:.0f} pages/s; ratio {ratio:.2f} (target >= 0.80)")
sys.exit(0 if ratio >= 0.8 else 1)
PY
