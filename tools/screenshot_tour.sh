#!/usr/bin/env bash
# Drives a game program through its screens with synthetic key presses on its own Xvfb and saves a
# screenshot of each: the five views, the help and rules panels, a foul message, the cue ball in
# hand on a valid and an invalid spot, and a game decided by three fouls in a row.
#   tools/screenshot_tour.sh PROGRAM OUTPUT_DIR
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
xdotool windowfocus --sync "$window"

snap() {
    x_check_alive
    import -window "$window" "$out/$name-$1.png"
    echo "$out/$name-$1.png"
}
key() {
    xdotool key "$@"
    sleep 0.3
}
hold() {
    local seconds=$1
    shift
    xdotool keydown "$@"
    sleep "$seconds"
    xdotool keyup "$@"
    sleep 0.2
}

# Views glide towards their pose with a time constant of a third of a second.
sleep 1
snap 01-top
for view in "F2 02-near" "F3 03-far" "F4 04-orbit" "F5 05-auto-aiming"; do
    set -- $view
    key "$1"
    sleep 1.5
    snap "$2"
done
key F1
sleep 1.5

key h
sleep 1
snap 06-help
key r
sleep 1
# Rule 2: every foul re-spots the cue ball, so each foul below gives ball in hand.
key 2
sleep 0.3
snap 07-rules
key r
sleep 1

# A shot released at once has no power: the cue ball touches nothing, a foul.
key space
sleep 0.5
snap 08-foul
snap 09-ball-in-hand
# The head corner pockets keep the cue ball away: pushed into the corner, the spot is invalid.
hold 1.5 Left Up
snap 10-ball-in-hand-invalid
hold 0.9 Right Down
key Return

# Four more fouls, alternating players: the third in a row of player 1 decides the game.
for _ in 1 2 3 4; do
    key space
    sleep 0.3
    key Return
done
sleep 1.5
snap 11-decided
