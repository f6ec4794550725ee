#!/usr/bin/env bash
# Peak memory (maximum resident set) of a whole velmora-cli run with 100 workers, against
# `curl --parallel --parallel-max 100 --http1.0` fetching exactly the URLs the run asked for, from
# the same fake search engine on loopback, in one script run. The engine serves results pages of
# about 30 KB (10 results each) and linked pages of about 8 KB; the run searches 40 keywords on
# both engines in the next-level mode (640 results pages, 6400 linked pages). A one-worker run of
# one keyword gives the program's own baseline, from which the cost of one worker follows.
#   ROUNDS=N          rounds (default 3); the medians are reported
#   PROFILE=browser   the run in the browser profile (results pages over https through the
#                     proxy's tunnels, trusting the engine's certificate; no pacing) against
#                     curl in HTTP/1.1; classic (default) against curl --http1.0
#   BASELINE=PROGRAM  also a velmora-cli built from another commit, measured the same way in the
#                     same rounds, to see whether the peak moved
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build --target fake_engine velmora-cli >/dev/null

rounds=${ROUNDS:-3}
source scripts/bench/fake_engine.sh
profile=${PROFILE:-classic}
if [ "$profile" = browser ]; then
    run_options=(--request-profile browser --search-interval 0 --cacert "$work/ca.pem")
    curl_options=(--http1.1 --cacert "$work/ca.pem")
else
    run_options=(--request-profile classic)
    curl_options=(--http1.0)
fi
for k in $(seq 0 39); do printf 'kw%d\r\n' "$k"; done >"$work/keywords.txt"
printf 'kw0\r\n' >"$work/one.txt"

cli() {  # cli KEYWORDS THREADS [PROGRAM]: prints "peak_kb seconds"
    /usr/bin/time -f '%M %e' -o "$work/time" env -u no_proxy -u NO_PROXY -u all_proxy \
        -u ALL_PROXY http_proxy="$proxy" https_proxy="$proxy" "${3:-./build/src/cli/velmora-cli}" \
        --keywords "$1" --engine baidu --engine google --mode next --threads "$2" \
        "${run_options[@]}" >"$work/finds.txt" 2>/dev/null
    cat "$work/time"
}

for round in $(seq "$rounds"); do
    read -r base_kb _ < <(cli "$work/one.txt" 1)
    before=$(wc -l <"$work/requests.txt")
    read -r run_kb run_s < <(cli "$work/keywords.txt" 100)
    finds=$(wc -l <"$work/finds.txt")
    tail -n +"$((before + 1))" "$work/requests.txt" >"$work/urls.txt"
    pages=$(wc -l <"$work/urls.txt")
    if [ "$finds" != "$pages" ]; then
        echo "round $round: $pages pages fetched but $finds finds printed" >&2
        exit 1
    fi
    awk '{ printf "url = \"%s\"\noutput = \"/dev/null\"\n", $0 }' "$work/urls.txt" >"$work/curl.cfg"
    /usr/bin/time -f '%M %e' -o "$work/time" curl --parallel --parallel-max 100 "${curl_options[@]}" \
        --silent --no-progress-meter --proxy "$proxy" --config "$work/curl.cfg" 2>/dev/null
    read -r curl_kb curl_s <"$work/time"
    baseline_kb=0 baseline_s=0
    if [ -n "${BASELINE:-}" ]; then
        read -r baseline_kb baseline_s < <(cli "$work/keywords.txt" 100 "$BASELINE")
        if [ "$(wc -l <"$work/finds.txt")" != "$pages" ]; then
            echo "round $round: the baseline printed $(wc -l <"$work/finds.txt") finds, not $pages" >&2
            exit 1
        fi
    fi
    echo "$round $pages $base_kb $run_kb $run_s $curl_kb $curl_s $baseline_kb $baseline_s"
done | tee "$work/rounds.txt" | awk '{ printf "round %d: %d pages; velmora-cli 100 workers %.1f MiB in %.2f s (1 worker: %.1f MiB); curl %.1f MiB in %.2f s", $1, $2, $4/1024, $5, $3/1024, $6/1024, $7; if ($8 > 0) printf "; baseline %.1f MiB in %.2f s", $8/1024, $9; printf "\n" }'

python3 - "$work/rounds.txt" <<'PY'
import statistics, sys
rows = [[float(x) for x in line.split()] for line in open(sys.argv[1])]
med = lambda i: statistics.median(r[i] for r in rows)
base, run, curl = med(2), med(3), med(5)
print(f"median peak memory: velmora-cli with 100 workers {run/1024:.1f} MiB, "
      f"{(run - base) / 99:.0f} KiB per worker over its 1-worker baseline of {base/1024:.1f} MiB; "
      f"curl --parallel-max 100 {curl/1024:.1f} MiB; ratio {run/curl:.2f}")
print(f"median speed of the same run: velmora-cli {rows[0][1]/med(4):.0f} pages/s, "
      f"curl {rows[0][1]/med(6):.0f} pages/s")
if med(7) > 0:
    print(f"baseline velmora-cli with 100 workers: {med(7)/1024:.1f} MiB, "
          f"{rows[0][1]/med(8):.0f} pages/s; this build / baseline: {run/med(7):.2f}")
PY
