#!/usr/bin/env bash
# Xvfb cannot switch video modes, so a full-screen program must say so once on standard error and
# play on in a full-screen window, which q then closes through the exit hook with status 0.
set -u
. "$(dirname "$0")/lib.sh"
build=$1
work=$(mktemp -d)
screen=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }')

for program in fs640 fs1024 fs1600; do
    "$build/cuesim-$program" >"$work/out" 2>"$work/err" &
    game=$!
    started_pids+=($game)
    id=$(wait_for_window "^Vorl's Rorerid" 20) || fail "$program: no window"
    wait_for_title "$id" 10 >/dev/null || fail "$program: title never showed the rates"
    mode=$(case $program in fs640) echo 640x480:16 ;; fs1024) echo 1024x768:32 ;; *) echo 1600x1200:32 ;; esac)
    grep -qx "cuesim: game mode $mode is not available, playing in a full-screen window" "$work/err" ||
        fail "$program: standard error: $(cat "$work/err")"
    geometry=$(xdotool getwindowgeometry "$id" | awk '/Geometry:/ { print $2 }')
    [ "$geometry" = "$screen" ] || fail "$program: window $geometry on a $screen screen"
    xdotool windowfocus --sync "$id" key q
    wait_for_exit "$game" 2 || fail "$program: q did not quit within 2 s"
    [ "$exit_status" = 0 ] || fail "$program: exit status $exit_status"
    grep -q "Starting the game" "$work/out" || fail "$program: no progress line"
    echo "$program: fallback window $geometry, quit with status 0"
done
rm -rf "$work"
