#!/usr/bin/env bash
# Runs a game program on its own Xvfb, plays a break shot with synthetic key presses and saves
# screenshots before, during and after the shot.
#   tools/headless_demo.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=$1
out=$2
name=$(basename "$program")
mkdir -p "$out"

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -f "${fdfile:-}"
}
trap cleanup EXIT

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
pids+=($!)
display=
for _ in $(seq 1 100); do
    display=$(head -n 1 "$fdfile")
    [ -n "$display" ] && DISPLAY=:$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display

"$program" 2>/dev/null &
pids+=($!)
window=
for _ in $(seq 1 100); do
    window=$(xdotool search --name "^Vorl" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the game did not open a window" >&2; exit 1; }
# A real break: the power grows 0.5 m/s for every second the space bar is held, and two seconds give
# the cue ball enough speed to reach the rack and spread it.
snap() {
    local shot="$out/$name-$1.png"
    import -window "$window" "$shot"
    echo "Screenshot ($1): $(cd "$(dirname "$shot")" && pwd)/$(basename "$shot")"
}
sleep 1.5
snap before
xdotool windowfocus --sync "$window"
xdotool keydown space
sleep 2
xdotool keyup space
sleep 1
snap during
sleep 11
snap after
