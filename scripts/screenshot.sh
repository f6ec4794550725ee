#!/usr/bin/env bash
# Starts the real program in a virtual X server (Xvfb) with the CJK fonts installed and saves a
# PNG of its window, so anyone can look at the window without a screen.
#   bash scripts/screenshot.sh [OUTPUT.png]      (default: build/screenshots/velmora.png)
# The program runs from a copy in a fresh folder, so it starts with the built-in settings and
# leaves no Setting.ini behind; it is ended from outside, which saves nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/screenshots/velmora.png}
case "$out" in /*) ;; *) out="$root/$out" ;; esac

bash scripts/install-deps.sh
if [ ! -x build/src/gui/velmora ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target velmora >/dev/null

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp build/src/gui/velmora "$work/velmora"

# A free display number: the first without a lock file.
display=99
while [ -e "/tmp/.X${display}-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
export DISPLAY=":$display"
unset QT_QPA_PLATFORM  # the real xcb window, whatever the caller's environment says
export LANG=${LANG:-C.UTF-8}

"$work/velmora" >"$work/velmora.log" 2>&1 &
app_pid=$!
window=""
for _ in $(seq 100); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Velmora": \("velmora"/ {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "the window did not appear; program output:" >&2
    cat "$work/velmora.log" >&2
    exit 1
fi
sleep 1  # let the first paint finish
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "window $window: $(xwininfo -id "$window" | awk '/Width:|Height:/ {printf "%s %s ", $1, $2}')"
echo "saved $out"
