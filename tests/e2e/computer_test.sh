#!/usr/bin/env bash
# The computer opponent in the real program: with both seats its own it plays at least three shots
# with no key pressed, one console line a shot; its turn shows on the message line, and only its
# turn, with the hurry key below until that is pressed; quitting while it searches its first shot
# ends the game at once with status 0; the four programs answer --help and --version without a
# display and refuse an unknown option with the usage and status 2.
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

# The brightest grey (0..255) within a rectangle of a screenshot of the game's window.
brightest() {
    import -window "$x_window" "$work/shot.png" || x_fail "no screenshot"
    convert "$work/shot.png" -crop "$1" +repage -colorspace gray -format '%[fx:int(255*maxima)]' info:
}
message_line=490x48+10+2 # the message line and the small line below it
hurry_line=190x12+10+33  # the small line alone

# The person breaks so feebly that no ball is touched; the foul gives the computer the table. Its
# line takes the foul message's place, with the hurry key below; the key takes that line away and the
# computer shoots. In the person's turn, with the welcome faded, the message line stays dark even
# after the hurry key.
x_start_game "$work/out" "$work/err" stdbuf -o0 "$build/cuesim-window" --computer 2 --seed 3
x_find_window
x_wait_title
xdotool windowfocus --sync "$x_window"
sleep 5.5
xdotool key s
sleep 0.3
[ "$(brightest $message_line)" = 0 ] || x_fail "the message line shows something in the person's turn"
xdotool keydown space
sleep 0.1
xdotool keyup space
seen=0
for _ in $(seq 1 300); do
    x_check_alive
    grep -q '^Computer' "$work/out" && break
    if [ "$(brightest $hurry_line)" -gt 200 ]; then
        seen=1
        break
    fi
    sleep 0.1
done
[ "$seen" = 1 ] || x_fail "no computer line with the hurry key before its shot: $(cat "$work/out")"
xdotool key s
sleep 0.3
grep -q '^Computer' "$work/out" || [ "$(brightest $hurry_line)" = 0 ] ||
    x_fail "the hurry key line stays after the key"
for _ in $(seq 1 300); do
    x_check_alive
    grep -q '^Computer (Spieler 2)' "$work/out" && break
    sleep 0.1
done
grep -q '^Computer (Spieler 2)' "$work/out" || x_fail "the hurried computer did not shoot"
xdotool key q
x_wait_exit "$x_game" 5 || x_fail "q did not end the game"
[ ! -s "$work/err" ] || x_fail "standard error: $(cat "$work/err")"
echo "ok: the computer's turn on the message line, and the hurry key"

# The computer breaks, so it is searching from the first frame; q ends the game within a second.
x_start_game "$work/out" "$work/err" "$build/cuesim-window" --computer 1 --level 3
x_find_window
x_wait_title
xdotool windowfocus --sync "$x_window" key q
x_wait_exit "$x_game" 1 || x_fail "q during the search did not end the game within a second"
[ "$exit_status" = 0 ] || x_fail "exit status $exit_status after q during the search"
echo "computer: ok"
