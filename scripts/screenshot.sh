#!/usr/bin/env bash
# Pictures of the window without a screen: the real program idle, and the window in the middle of
# a run against the fake search engine, each at scale factor 1 (on a 1366 x 768 screen) and 2 (on
# a 1920 x 1080 screen), in a virtual X server (Xvfb) with the CJK fonts installed.
#   bash scripts/screenshot.sh [FOLDER]      (default: build/screenshots)
# Writes velmora-idle-x1.png, velmora-idle-x2.png, velmora-run-x1.png, velmora-run-x2.png and
# velmora-network-x1.png (the 网络设置 dialog), velmora-stopped-x1.png and velmora-stopped-x2.png
# (the run stopped, its file named in the status bar) and velmora-many-x1.png and
# velmora-many-x2.png (the list after 120 000 more finds, 25 rows selected); velmora-blocked-x1.png
# and velmora-blocked-x2.png (Baidu showing its captcha, Google given up for its JavaScript-only
# page), velmora-blocked-end-x1.png and velmora-blocked-end-x2.png (the whole screen with the
# message of that run's stop), velmora-network-down-x1.png and velmora-network-down-x2.png (the
# whole screen as a run through a closed proxy port stops itself).
# Each program runs in a fresh folder, so it starts with the built-in settings and leaves no
# Setting.ini behind; nothing leaves the machine (the run's pages come from 127.0.0.1).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/screenshots}
case "$out" in /*) ;; *) out="$root/$out" ;; esac
mkdir -p "$out"

bash scripts/install-deps.sh
if [ ! -f build/build.ninja ]; then
    cmake --preset default >/dev/null
fi
cmake --build build --target velmora window_shot fake_engine >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb with a screen of the given size on a free display and exports DISPLAY.
start_x() {
    local display=99
    while [ -e "/tmp/.X${display}-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 "$1x24" -dpi 96 -nolisten tcp >"$work/xvfb-$1.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$display"
}

# The real program, idle, as a user first sees it.
idle_shot() {
    local scale=$1 folder="$work/idle-$1"
    mkdir -p "$folder"
    cp build/src/gui/velmora "$folder/velmora"
    QT_SCALE_FACTOR=$scale "$folder/velmora" >"$folder/velmora.log" 2>&1 &
    local app=$!
    pids+=($app)
    local window=""
    for _ in $(seq 100); do
        window=$(xwininfo -root -tree 2>/dev/null | awk '/"Velmora": \("velmora"/ {print $1; exit}')
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "the window did not appear; program output:" >&2
        cat "$folder/velmora.log" >&2
        exit 1
    fi
    sleep 1  # let the first paint finish
    import -window "$window" "$out/velmora-idle-x$scale.png"
    echo "idle, scale $scale: $(xwininfo -id "$window" | awk '/Width:|Height:/ {printf "%s %s ", $1, $2}')"
    kill "$app"
}

# The window three seconds into a next-level run on both engines, four workers.
run_shot() {
    local scale=$1 folder="$work/run-$1"
    mkdir -p "$folder"
    printf 'shop\r\nmail\r\n' >"$folder/keywords.txt"
    local dialog=()
    [ "$scale" = 1 ] && dialog=(--dialog-out "$out/velmora-network-x1.png")
    dialog+=(--end-out "$out/velmora-stopped-x$scale.png" --many-out "$out/velmora-many-x$scale.png")
    (cd "$folder" && QT_SCALE_FACTOR=$scale "$root/build/tests/gui/window_shot" \
        --keywords "$folder/keywords.txt" --out "$out/velmora-run-x$scale.png" --seconds 3 \
        "${dialog[@]}")
    echo "mid-run, scale $scale: $(identify -format '%w x %h' "$out/velmora-run-x$scale.png")"
}

# A run that cannot work: blocked by the engines (their answers come from window_shot's own fake
# engine), and without a network (its proxy a closed port).
cannot_work_shots() {
    local scale=$1 folder
    for scene in blocked network-down; do
        folder="$work/$scene-$scale"
        mkdir -p "$folder"
        printf 'shop\r\nmail\r\n' >"$folder/keywords.txt"
        local end=()
        [ "$scene" = blocked ] && end=(--end-out "$out/velmora-blocked-end-x$scale.png")
        (cd "$folder" && QT_SCALE_FACTOR=$scale "$root/build/tests/gui/window_shot" \
            --keywords "$folder/keywords.txt" --scene "$scene" --seconds 2 \
            --out "$out/velmora-$scene-x$scale.png" "${end[@]}")
        echo "$scene, scale $scale: $(identify -format '%w x %h' "$out/velmora-$scene-x$scale.png")"
    done
}

./build/tests/fake_engine --results 3 --delay-ms 150 >"$work/fake-engine.port" &
pids+=($!)
until [ -s "$work/fake-engine.port" ]; do sleep 0.1; done
export http_proxy="http://127.0.0.1:$(head -n1 "$work/fake-engine.port")"
export https_proxy=$http_proxy
unset no_proxy NO_PROXY all_proxy ALL_PROXY
unset QT_QPA_PLATFORM  # the real xcb window, whatever the caller's environment says
export LANG=${LANG:-C.UTF-8}

for shot in "1 1366x768" "2 1920x1080"; do
    set -- $shot
    start_x "$2"
    idle_shot "$1"
    run_shot "$1"
    cannot_work_shots "$1"
done
echo "saved in $out"
