#!/usr/bin/env bash
# How soon a run that cannot work ends, in seconds, for velmora-cli and, with BASELINE=path/to/
# another/velmora-cli (a build of an earlier commit), for that one too, side by side:
#   network down   10 keywords on Baidu and Google, the proxy a closed loopback port, the browser
#                  profile (its pacing as a user gets it)
#   Google browser 10 keywords on Google, which answers its page for clients that run JavaScript,
#                  4 workers, the browser profile (its pauses as a user gets them: a baseline that
#                  waits them out takes minutes)
#   Google classic the same in the classic profile, where no pacing holds the workers back: the
#                  pages asked for tell the difference, not the time
# The fake engine answers on 127.0.0.1; nothing leaves the machine.
#   bash scripts/bench/cannot_work.sh
#   BASELINE=/tmp/velmora-before/build/src/cli/velmora-cli bash scripts/bench/cannot_work.sh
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

for i in $(seq 10); do printf 'k%02d\r\n' "$i"; done >"$work/k10.txt"

./build/tests/fake_engine --google-script-only yes --ca-file "$work/ca.pem" >"$work/port" &
engine_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
engine="http://127.0.0.1:$(head -n1 "$work/port")"

# seconds PROXY CLI ARGS...: the run's wall time, the results pages it asked for and its exit
# status.
seconds() {
    local proxy=$1 cli=$2 start end status=0
    shift 2
    start=$(date +%s.%N)
    (
        unset no_proxy NO_PROXY all_proxy ALL_PROXY
        export http_proxy=$proxy https_proxy=$proxy
        exec "$cli" "$@" >"$work/out.txt" 2>"$work/err.txt"
    ) || status=$?
    end=$(date +%s.%N)
    # The results pages asked for, from the summary --json ends with.
    local asked
    asked=$(tail -n1 "$work/out.txt" | grep -o '"requested":[0-9]*' |
        awk -F: '{ n += $2 } END { print n + 0 }')
    awk -v s="$start" -v e="$end" -v st="$status" -v a="$asked" \
        'BEGIN { printf "%8.2f s, %3d pages asked (exit %d)", e - s, a, st }'
}

row() {
    local name=$1 proxy=$2
    shift 2
    printf '%-16s' "$name"
    [ -n "${BASELINE:-}" ] && printf '  baseline %s' "$(seconds "$proxy" "$BASELINE" "$@")"
    printf '  this build %s\n' "$(seconds "$proxy" ./build/src/cli/velmora-cli "$@")"
}

row "network down" http://127.0.0.1:9 --json --keywords "$work/k10.txt" \
    --engine baidu --engine google
row "Google browser" "$engine" --json --keywords "$work/k10.txt" --engine google --threads 4 \
    --request-profile browser --cacert "$work/ca.pem"
row "Google classic" "$engine" --json --keywords "$work/k10.txt" --engine google --threads 4 \
    --request-profile classic
