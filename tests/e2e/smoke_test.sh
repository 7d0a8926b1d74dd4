#!/usr/bin/env bash
# Starts the windowed game, checks its console progress line and its title with the frame and physics
# rates, then ends it by its process id.
set -u
. "$(dirname "$0")/lib.sh"
build=$1
work=$(mktemp -d)

stdbuf -o0 "$build/cuesim-window" >"$work/out" 2>"$work/err" &
game=$!
started_pids+=($game)

id=$(wait_for_window "^Vorl's Rorerid" 20) || fail "no game window"
title=$(wait_for_title "$id" 10) || fail "title never showed the rates: '$(xdotool getwindowname "$id")'"
echo "title: $title"

expected="Init [ Main Ball View Textures [ Shadow Green Balls [ 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ] BallOverview ] Table Text Game/Physics ] Done.
Starting the game ..."
[ "$(cat "$work/out")" = "$expected" ] || fail "console output differs: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "unexpected standard error: $(cat "$work/err")"

re="^Vorl's Rorerid @ ([0-9]+\.[0-9]) fps \(Physics @ ([0-9]+\.[0-9]) fps\)$"
[[ $title =~ $re ]] || fail "title format: $title"
fps=${BASH_REMATCH[1]}
physics=${BASH_REMATCH[2]}
awk -v f="$fps" -v p="$physics" 'BEGIN { exit !(p >= 200 && p >= f && f > 0) }' ||
    fail "rates: $fps fps, physics $physics"

kill "$game"
wait "$game" 2>/dev/null
rm -rf "$work"
echo "smoke: ok ($fps fps, physics $physics)"
