#!/usr/bin/env bash
# The include graph between the folders of src/: for each folder, how many #include lines name a
# header of each other folder.
#   bash scripts/include_graph.sh [REPOSITORY]
set -uo pipefail
src=${1:-$(dirname "$0")/..}/src
for dir in text platform engine io run shell cli gui; do
    [ -d "$src/$dir" ] || continue
    grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' --include='*.cpp' \
        --include='*.h' "$src/$dir" | sed -E 's/.*"([a-z_]+)\//\1/' |
        awk -v from="$dir" '$0 != from { n[$0]++ } END { for (to in n) printf "%s -> %s: %d\n", from, to, n[to] }' |
        sort
done
