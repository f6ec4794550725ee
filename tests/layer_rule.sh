#!/usr/bin/env bash
# The layer rule of src/, checked on the sources as they are:
# - includes point downwards only: text <- platform <- engine, io <- run <- shell <- gui, and
#   run <- cli (the console drives the run core and knows no dialog), with no exception;
# - no Qt outside gui/, no libcurl outside engine/;
# - the members of CCollectDlg are defined in the dialog files of shell/ ("*_dlg.cpp") only, as
#   collect_dlg.h lists them;
# - every source of src/ is named in a CMakeLists.txt there.
#   layer_rule.sh REPOSITORY           prints each break and fails when there is one
#   layer_rule.sh --self-test REPOSITORY
#                                      breaks a copy of src/ in each of those ways and fails
#                                      unless every break is caught
set -u

# The folders each layer may include from.
ALLOWED='
text: text
platform: text platform
engine: text platform engine
io: text platform io
run: text platform engine io run
shell: text platform engine io run shell
cli: text platform engine io run cli
gui: text platform engine io run shell gui
'

check() {
    local src=$1/src breaks=0
    report() {
        echo "layer rule: $*"
        breaks=$((breaks + 1))
    }

    # Every include of every source, judged in one pass.
    local line
    while IFS= read -r line; do
        report "$line"
    done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' --include='*.cpp' \
        --include='*.h' "$src" | awk -v prefix="$src/" -v allowed="$ALLOWED" '
        BEGIN {
            n = split(allowed, rows, "\n")
            for (i = 1; i <= n; i++) {
                if (split(rows[i], f, /:? +/) < 2) continue
                for (j = 2; j in f; j++) ok[f[1] "/" f[j]] = 1
                layers[f[1]] = 1
            }
        }
        {
            at = index($0, ":")
            name = substr($0, length(prefix) + 1, at - length(prefix) - 1)
            text = substr($0, at + 1)
            layer = name; sub(/\/.*/, "", layer)
            if (!(layer in layers)) next
            if (match(text, /"[a-z_]+\//)) {
                target = substr(text, RSTART + 1, RLENGTH - 2)
                if (!((layer "/" target) in ok)) print name " includes " target "/: " text
            }
            if (layer != "gui" && text ~ /<(Q[A-Za-z]|qt|n?curses)/)
                print name " includes a Qt or curses header: " text
            if (layer != "engine" && text ~ /<curl\//)
                print name " includes libcurl, which only engine/ may use"
        }')

    # Members of CCollectDlg: where they are defined, and where collect_dlg.h says they are.
    local defined listed
    defined=$(cd "$src" && grep -rnoE '^[A-Za-z_:<>,*& ]*CCollectDlg::~?[A-Za-z_]+\(' --include='*.cpp' . |
        sed -E 's#^\./##; s#:[0-9]+:.*CCollectDlg::# #; s#\($##' | sort -u)
    while IFS=' ' read -r file member; do
        [ -n "$file" ] || continue
        [[ $file == shell/*_dlg.cpp ]] ||
            report "$file defines CCollectDlg::$member but is no dialog file of shell/"
    done <<<"$defined"
    listed=$(sed -nE '/^\/\/   [a-z_]+\/[a-z_]+\.cpp: /,/^#pragma once/p' "$src/shell/collect_dlg.h" |
        awk '/^\/\/   [a-z]/ { file = $2; sub(/:$/, "", file); first = 3 }
             /^\/\/     / { first = 2 }
             /^\/\/  / { for (i = first; i <= NF; i++) { name = $i; sub(/,$/, "", name)
                                                         if (name != "") print file, name } }' |
        sort -u)
    while IFS= read -r pair; do
        [ -n "$pair" ] && report "collect_dlg.h does not list the member defined: $pair"
    done < <(comm -23 <(echo "$defined") <(echo "$listed"))
    while IFS= read -r pair; do
        [ -n "$pair" ] && report "collect_dlg.h lists a member not defined there: $pair"
    done < <(comm -13 <(echo "$defined") <(echo "$listed"))

    # Every source is built: none left out of the explicit lists.
    local named
    named=$(cd "$src" && find . -name CMakeLists.txt | while IFS= read -r list; do
        local dir=${list#./}
        dir=${dir%CMakeLists.txt}
        tr -s ' \t()' '\n\n\n\n' <"$list" | grep -E '^[A-Za-z0-9_/]+\.cpp$' | sed "s#^#$dir#"
    done | sort -u)
    while IFS= read -r file; do
        [ -n "$file" ] && report "$file is named in no CMakeLists.txt"
    done < <(comm -23 <(cd "$src" && find . -name '*.cpp' | sed 's#^\./##' | sort) <(echo "$named"))

    [ "$breaks" -eq 0 ] && echo "layer rule: kept"
    [ "$breaks" -eq 0 ]
}

# Each way of breaking the rule, applied to a copy; every one must be caught.
self_test() {
    local repo=$1 missed=0 tmp
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' RETURN
    local breaks=(
        'echo "#include \"shell/settings.h\"" >>src/engine/url_parts.cpp'
        'echo "#include \"gui/shown_text.h\"" >>src/io/run_output.cpp'
        'echo "#include \"engine/fetch_page.h\"" >>src/text/cstring.cpp'
        'echo "#include \"io/run_output.h\"" >>src/engine/harvest.cpp'
        'echo "#include \"run/collector.h\"" >>src/engine/job_scheduler.cpp'
        'echo "#include \"shell/collect_dlg.h\"" >>src/io/run_output.cpp'
        'echo "#include \"shell/settings.h\"" >>src/run/collector.cpp'
        'echo "#include \"shell/message_map.h\"" >>src/cli/console_run.cpp'
        'echo "#include \"gui/shown_text.h\"" >>src/cli/console_run.cpp'
        'echo "#include <QString>" >>src/shell/settings.cpp'
        'echo "#include <curl/curl.h>" >>src/io/text_file.cpp'
        'echo "#include <curl/curl.h>" >>src/run/run_state.cpp'
        'printf "void CCollectDlg::Sneak() {}\n" >>src/io/run_output.cpp'
        'printf "void CCollectDlg::Sneak() {}\n" >>src/shell/result_list_dlg.cpp'
        'sed -i "s/OnResultDblClk$/OnResultDblClk, Gone/" src/shell/collect_dlg.h'
        'touch src/engine/forgotten.cpp'
    )
    if ! check "$repo" >/dev/null; then
        echo "self-test: the sources themselves break the rule"
        return 1
    fi
    local change
    for change in "${breaks[@]}"; do
        rm -rf "$tmp/src" && cp -r "$repo/src" "$tmp/src"
        (cd "$tmp" && eval "$change")
        if check "$tmp" >/dev/null; then
            echo "self-test: not caught: $change"
            missed=$((missed + 1))
        fi
    done
    [ "$missed" -eq 0 ] && echo "self-test: every break caught (${#breaks[@]})"
    [ "$missed" -eq 0 ]
}

if [ "${1:-}" = --self-test ]; then
    self_test "${2:?repository}"
else
    check "${1:?repository}"
fi
