#!/usr/bin/env bash
# What a stopped run leaves undone behind the position it saves: for each way of ending a run,
# the KeyIndex saved and the keywords before it with a page never read (each keyword a resumed
# run would skip). The fake engine answers every page after a delay, the classic profile asks
# Baidu without pacing, and the signal comes while the first pages are still on their way:
#   16 workers, SIGTERM at 1 s                   (pages of 3 s)
#   100 workers, Ctrl-C at 1 s and again at 1.2 s (pages of 3 s)
#   1000 workers, SIGHUP at 1 s                  (pages of 3 s)
#   16 workers, next-level mode, Ctrl-C at 3.5 s  (pages of 1 s: during the linked pages)
# With BASELINE=path/to/another/velmora-cli (a build of an earlier commit) the same runs are made
# with it too, side by side.
#   bash scripts/bench/stop_resume.sh
#   BASELINE=/tmp/velmora-before/build-cli/src/cli/velmora-cli bash scripts/bench/stop_resume.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target velmora-cli fake_engine >/dev/null

work=$(mktemp -d)
engine_pid=
cleanup() {
    [ -n "$engine_pid" ] && kill "$engine_pid" 2>/dev/null && wait "$engine_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

keywords=200
for i in $(seq 0 $((keywords - 1))); do printf 'k%03d\r\n' "$i"; done >"$work/keywords.txt"

# run CLI DELAY_MS WORKERS MODE SIGNALS...: SIGNALS are "SECONDS:SIGNAL" from the start.
run() {
    local cli=$1 delay=$2 workers=$3 mode=$4
    shift 4
    rm -f "$work/port" "$work/run.progress"
    ./build/tests/fake_engine --results 10 --delay-ms "$delay" >"$work/port" &
    engine_pid=$!
    for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
    local proxy="http://127.0.0.1:$(head -n1 "$work/port")"
    (
        unset no_proxy NO_PROXY all_proxy ALL_PROXY
        export http_proxy=$proxy https_proxy=$proxy
        exec "$cli" --keywords "$work/keywords.txt" --threads "$workers" --mode "$mode" \
            --request-profile classic --save-progress "$work/run.progress" \
            >"$work/finds.tsv" 2>"$work/err.txt"
    ) &
    local cli_pid=$! start
    start=$(date +%s.%N)
    for step in "$@"; do
        local at=${step%%:*}
        sleep "$(awk -v at="$at" -v start="$start" -v now="$(date +%s.%N)" \
            'BEGIN { d = start + at - now; print (d > 0 ? d : 0) }')"
        kill -s "${step#*:}" "$cli_pid"
    done
    local status=0
    wait "$cli_pid" || status=$?
    kill "$engine_pid" && wait "$engine_pid" 2>/dev/null || true
    engine_pid=
    python3 - "$work" "$mode" "$status" <<'PY'
import re, sys
work, mode, status = sys.argv[1], sys.argv[2], sys.argv[3]
progress = open(f"{work}/run.progress", encoding="latin-1").read()
index = int(re.search(r"KeyIndex=(\d+)", progress).group(1))
read = set(line.split("\t")[3] for line in open(f"{work}/finds.tsv", encoding="utf-8") if line.strip())
skipped = unread = 0
for k in range(index):
    word = f"k{k:03d}"
    query = "".join(f"%{b:02X}" for b in word.encode())
    results = sum(1 for url in read if f"wd={query}&" in url)
    linked = sum(1 for url in read if f"/{word.encode().hex()}/" in url)
    missing = (8 - results) + (80 - linked if mode == "next" else 0)
    if missing:
        skipped += 1
        unread += missing
print(f"KeyIndex={index}, keywords skipped {skipped}, pages never read before it {unread} "
      f"(exit {status})")
PY
}

setups=(
    "16 workers, SIGTERM|3000|16|list|1:TERM"
    "100 workers, double Ctrl-C|3000|100|list|1:INT 1.2:INT"
    "1000 workers, SIGHUP|3000|1000|list|1:HUP"
    "16 workers, next-level mode, one Ctrl-C|1000|16|next|3.5:INT"
)
for setup in "${setups[@]}"; do
    IFS='|' read -r name delay workers mode signals <<<"$setup"
    echo "$name:"
    # shellcheck disable=SC2086
    echo "  this build: $(run ./build/src/cli/velmora-cli "$delay" "$workers" "$mode" $signals)"
    if [ -n "${BASELINE:-}" ]; then
        # shellcheck disable=SC2086
        echo "  baseline:   $(run "$BASELINE" "$delay" "$workers" "$mode" $signals)"
    fi
done
