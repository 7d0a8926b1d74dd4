#!/usr/bin/env bash
# Runs a game program on its own Xvfb, plays a break shot with synthetic key presses and saves
# screenshots before, during and after the shot.
#   tools/headless_demo.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=$1
out=$2
name=$(basename "$program")
mkdir -p "$out"

. "$(dirname "$0")/x_lib.sh"
x_start_xvfb 1600x1200x24
x_start_game /dev/null "$x_work/err" "$program"
x_find_window
window=$x_window
# A real break: the power grows 0.5 m/s for every second the space bar is held, and two seconds give
# the cue ball enough speed to reach the rack and spread it.
snap() {
    local shot="$out/$name-$1.png"
    import -window "$window" "$shot"
    echo "Screenshot ($1): $(cd "$(dirname "$shot")" && pwd)/$(basename "$shot")"
}
sleep 1.5
x_check_alive
snap before
xdotool windowfocus --sync "$window"
xdotool keydown space
sleep 2
xdotool keyup space
sleep 1
snap during
sleep 11
x_check_alive
snap after
