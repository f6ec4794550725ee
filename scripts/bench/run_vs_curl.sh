#!/usr/bin/env bash
# A whole run's pages per second against curl's, both fetching the same pages from the same fake
# search engine on loopback, in one script run, in both request profiles:
#   classic  the run against `curl --parallel --parallel-max 64 --http1.0` (a new connection for
#            every page, as the run makes them);
#   browser  the run (results pages over https through the proxy's tunnels, kept connections,
#            no pacing) against `curl --parallel --parallel-max 64` in HTTP/1.1, trusting the
#            engine's certificate.
#
# The engine serves results pages (about 30 KB, 10 results each) and linked pages (about 8 KB).
# Each round runs the dialog with 64 workers in the next-level mode over 40 keywords on both
# engines (640 results pages and 6400 linked pages), then lets curl fetch exactly the URLs the run
# asked for, in the same order, through the same proxy. The run must reach 0.8 of curl's rate in
# each profile.
#   ROUNDS=N           rounds (default 5); the medians are compared
#   BASELINE=DRIVER    also a run_driver built from another commit, timed in both profiles each
#                      round against the same curl, to see whether the ratios moved
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target fake_engine run_driver >/dev/null

rounds=${ROUNDS:-5}
source scripts/bench/fake_engine.sh

now() { date +%s.%N; }
# measure PROFILE CURL_OPTION...: prints "PAGES RUN_SECONDS CURL_SECONDS"
measure() {
    local profile=$1 before run_pages run_seconds requested t0 t1 curl_pages
    local driver=(./build/tests/bench/run_driver --profile "${profile#baseline-}" --cacert "$work/ca.pem")
    [[ "$profile" = baseline-* ]] && driver[0]=$BASELINE
    shift
    before=$(wc -l <"$work/requests.txt")
    read -r run_pages run_seconds < <("${driver[@]}" --proxy "$proxy" \
        --threads 64 --keywords 40 --mode next | sed -E 's/pages=([0-9]+) seconds=([0-9.]+)/\1 \2/')
    tail -n +"$((before + 1))" "$work/requests.txt" >"$work/urls.txt"
    requested=$(wc -l <"$work/urls.txt")
    awk '{ printf "url = \"%s\"\noutput = \"/dev/null\"\n", $0 }' "$work/urls.txt" >"$work/curl.cfg"

    before=$(wc -l <"$work/requests.txt")
    t0=$(now)
    curl --parallel --parallel-max 64 "$@" --silent --no-progress-meter \
        --proxy "$proxy" --config "$work/curl.cfg" 2>"$work/curl.err"
    t1=$(now)
    curl_pages=$(($(wc -l <"$work/requests.txt") - before))
    # A baseline of another commit may harvest another number of rows from today's fake engine
    # (one that took a form field's hint for an address finds two on every linked page): its
    # pages are the ones the engine saw it ask for.
    [[ "$profile" = baseline-* ]] && run_pages=$requested
    if [ "$run_pages" != "$requested" ] || [ "$curl_pages" != "$requested" ]; then
        echo "$profile: pages differ (run harvested $run_pages, asked for $requested; curl $curl_pages)" >&2
        return 1
    fi
    echo "$requested $run_seconds $(echo "$t1 - $t0" | bc -l)"
}

for round in $(seq "$rounds"); do
    echo "$round classic $(measure classic --http1.0)"
    echo "$round browser $(measure browser --http1.1 --cacert "$work/ca.pem")"
    if [ -n "${BASELINE:-}" ]; then
        echo "$round baseline-classic $(measure baseline-classic --http1.0)"
        echo "$round baseline-browser $(measure baseline-browser --http1.1 --cacert "$work/ca.pem")"
    fi
done | tee "$work/rounds.txt" | awk '{ printf "round %d %s: %d pages; run %.3f s = %.0f pages/s; curl %.3f s = %.0f pages/s\n", $1, $2, $3, $4, $3/$4, $5, $3/$5 }'

python3 - "$work/rounds.txt" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
ok = True
for profile in ("classic", "browser", "baseline-classic", "baseline-browser"):
    mine = [r for r in rows if r[1] == profile]
    if not mine:
        continue
    run = statistics.median(int(r[2]) / float(r[3]) for r in mine)
    curl = statistics.median(int(r[2]) / float(r[4]) for r in mine)
    ratio = run / curl
    ok = ok and (profile.startswith("baseline") or ratio >= 0.8)
    print(f"median {profile}: run {run:.0f} pages/s, curl {curl:.0f} pages/s; "
          f"ratio {ratio:.2f} (target >= 0.80)")
sys.exit(0 if ok else 1)
PY
