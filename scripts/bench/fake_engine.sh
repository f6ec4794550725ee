# Sourced by the benchmark scripts: a scratch folder in $work and the fake search engine serving
# results pages of about 30 KB and linked pages of about 8 KB on 127.0.0.1, recording every
# request in $work/requests.txt; $proxy points at it, and $work/ca.pem holds the certificate it
# answers https:// requests with. Both go away when the script exits.
work=$(mktemp -d)
engine_pid=
cleanup() {
    [ -n "$engine_pid" ] && kill "$engine_pid" 2>/dev/null && wait "$engine_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

./build/tests/fake_engine --results 10 --results-padding 30000 --linked-padding 8000 \
    --record "$work/requests.txt" --ca-file "$work/ca.pem" >"$work/port" &
engine_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
proxy="http://127.0.0.1:$(head -n1 "$work/port")"
touch "$work/requests.txt"
