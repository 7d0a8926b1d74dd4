#!/usr/bin/env bash
# The computer opponent in the real program: with both seats its own it plays at least three shots
# with no key pressed, one console line a shot; quitting while it searches its first shot ends the
# game at once with status 0; the four programs answer --help and --version without a display and
# refuse an unknown option with the usage and status 2.
set -u
. "$(dirname "$0")/../../tools/x_lib.sh"
build=$1
work=$x_work

for program in window fs640 fs1024 fs1600; do
    DISPLAY= "$build/cuesim-$program" --help >"$work/help" 2>&1 || x_fail "$program --help: status $?"
    grep -q -- "--computer 1|2|both" "$work/help" || x_fail "$program --help: $(cat "$work/help")"
    version=$(DISPLAY= "$build/cuesim-$program" --version) || x_fail "$program --version: status $?"
    [[ $version =~ ^cuesim-$program\ [0-9]+\.[0-9]+$ ]] || x_fail "$program --version: $version"
    status=0
    DISPLAY= "$build/cuesim-$program" --frobnicate >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = 2 ] || x_fail "$program --frobnicate: status $status"
    grep -q "unknown option '--frobnicate'" "$work/err" && grep -q "^Usage: cuesim-$program" "$work/err" ||
        x_fail "$program --frobnicate: $(cat "$work/err")"
done
echo "ok: --help, --version and an unknown option"

x_start_xvfb 800x600x24
x_start_game "$work/out" "$work/err" stdbuf -o0 "$build/cuesim-window" --computer both --seed 7
x_find_window
x_wait_title
for _ in $(seq 1 1200); do
    x_check_alive
    [ "$(grep -c '^Computer (Spieler [12]): angle ' "$work/out")" -ge 3 ] && break
    sleep 0.1
done
shots=$(grep -c '^Computer (Spieler [12]): angle ' "$work/out")
[ "$shots" -ge 3 ] || x_fail "the computer played $shots shots in 120 s: $(cat "$work/out")"
xdotool key --window "$x_window" q
x_wait_exit "$x_game" 5 || x_fail "q did not end the game"
[ "$exit_status" = 0 ] || x_fail "exit status $exit_status after q"
[ ! -s "$work/err" ] || x_fail "standard error: $(cat "$work/err")"
echo "ok: the computer played $shots shots against itself"

# The computer breaks, so it is searching from the first frame; q ends the game within a second.
x_start_game "$work/out" "$work/err" "$build/cuesim-window" --computer 1 --level 3
x_find_window
x_wait_title
xdotool windowfocus --sync "$x_window" key q
x_wait_exit "$x_game" 1 || x_fail "q during the search did not end the game within a second"
[ "$exit_status" = 0 ] || x_fail "exit status $exit_status after q during the search"
echo "computer: ok"
