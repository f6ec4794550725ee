#!/usr/bin/env bash
# One velmora-cli run spread over several hosts with GNU parallel: shard I of N runs on whichever
# host has a free slot, its finds come back into a file of its own, and the files are merged into
# one, numbered again from 1.
#
#   velmora-parallel.sh SSHLOGINS N KEYWORD_FILE OUT_DIR [velmora-cli option]...
#
# SSHLOGINS is parallel's --sshlogin list ("host1,host2,user@host3"; ":" is this machine). Every
# host needs velmora-cli on its PATH (VELMORA_CLI names another program on this machine only); the
# keyword file is copied to each host under the same path (a relative one from the login folder,
# where the shards run). OUT_DIR gets shard-I.txt (the finds of shard I, TAB-separated as
# velmora-cli prints them), shard-I.txt.err (its standard error) and finds.txt, the merge. The
# exit status is parallel's: the number of shards that failed.
set -euo pipefail

if [ $# -lt 4 ]; then
    sed -n '2,13p' "$0" >&2
    exit 2
fi
logins=$1
shards=$2
keywords=$3
out=$4
shift 4
cli=${VELMORA_CLI:-velmora-cli}

mkdir -p "$out"
rm -f "$out"/shard-*.txt "$out"/shard-*.txt.err "$out"/shard-*.txt.seq "$out/finds.txt"
# One job at a time on each host: a shard paces its own requests with its own threads. -q hands
# every argument to the host's shell quoted, so a path or a value with spaces, quotes or $ arrives
# whole instead of being split or expanded there.
status=0
parallel --will-cite -q --sshlogin "$logins" --jobs 1 --transferfile "$keywords" \
    --results "$out/shard-{}.txt" \
    "$cli" --keywords "$keywords" --shard "{}/$shards" "$@" \
    ::: $(seq 0 $((shards - 1))) || status=$?

# The shards number their finds each from 1: the merge keeps every find and numbers it again.
for i in $(seq 0 $((shards - 1))); do
    if [ -f "$out/shard-$i.txt" ]; then cut -f 2- "$out/shard-$i.txt"; fi
done | awk 'BEGIN { OFS = "\t" } { print NR, $0 }' >"$out/finds.txt"
exit "$status"
