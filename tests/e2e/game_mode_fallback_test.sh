#!/usr/bin/env bash
# Xvfb cannot switch video modes, so a full-screen program must say so once on standard error and
# play on in a full-screen window, which q then closes through the exit hook with status 0.
set -u
. "$(dirname "$0")/../../tools/x_lib.sh"
build=$1
screen=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }')

for program in fs640 fs1024 fs1600; do
    x_start_game "$x_work/out" "$x_work/err" "$build/cuesim-$program"
    x_find_window
    x_wait_title
    mode=$(case $program in fs640) echo 640x480:16 ;; fs1024) echo 1024x768:32 ;; *) echo 1600x1200:32 ;; esac)
    grep -qx "cuesim-$program: game mode $mode is not available, playing in a full-screen window" "$x_work/err" ||
        x_fail "$program: standard error: $(cat "$x_work/err")"
    geometry=$(xdotool getwindowgeometry "$x_window" | awk '/Geometry:/ { print $2 }')
    [ "$geometry" = "$screen" ] || x_fail "$program: window $geometry on a $screen screen"
    xdotool windowfocus --sync "$x_window" key q
    x_wait_exit "$x_game" 5 || x_fail "$program: q did not quit within 5 s"
    [ "$exit_status" = 0 ] || x_fail "$program: exit status $exit_status"
    grep -q "Starting the game" "$x_work/out" || x_fail "$program: no progress line"
    echo "$program: fallback window $geometry, quit with status 0"
done
