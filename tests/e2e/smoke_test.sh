#!/usr/bin/env bash
# Starts the windowed game, checks its console progress line and its title with the frame and physics
# rates, then ends it by its process id.
set -u
. "$(dirname "$0")/../../tools/x_lib.sh"
build=$1

x_start_game "$x_work/out" "$x_work/err" stdbuf -o0 "$build/cuesim-window"
x_find_window
x_wait_title
echo "title: $x_title"

expected="Init [ Main Ball View Textures [ Shadow Green Balls [ 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ] BallOverview ] Table Text Game/Physics ] Done.
Starting the game ..."
[ "$(cat "$x_work/out")" = "$expected" ] || x_fail "console output differs: $(cat "$x_work/out")"
[ ! -s "$x_work/err" ] || x_fail "unexpected standard error: $(cat "$x_work/err")"

[[ $x_title =~ $x_rates_re ]] || x_fail "title format: $x_title"
fps=${BASH_REMATCH[1]}
physics=${BASH_REMATCH[2]}
awk -v f="$fps" -v p="$physics" 'BEGIN { exit !(p >= 200 && p >= f && f > 0) }' ||
    x_fail "rates: $fps fps, physics $physics"
echo "smoke: ok ($fps fps, physics $physics)"
