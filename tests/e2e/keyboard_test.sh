#!/usr/bin/env bash
# Plays the windowed game with real key events: turns the aim with an arrow, zooms a chase view with
# "+", selects the five views, charges and releases a shot, and checks each on the picture; then
# checks that Shift+Q does not quit while q and Esc quit at once with status 0.
set -u
. "$(dirname "$0")/../../tools/x_lib.sh"
build=$1
work=$x_work

# The table area of the 800x600 window, without the texts at the top and the ball overview below.
crop=800x460+0+70
shot_count=0

# shoot_picture NAME: saves the table area of the game window as NAME.png.
shoot_picture() {
    import -window "$id" "$work/full.png" || x_fail "no screenshot for $1"
    convert "$work/full.png" -crop "$crop" +repage "$work/$1.png"
    shot_count=$((shot_count + 1))
}

# differing A B: how many pixels of two pictures differ by more than a little.
differing() {
    compare -metric AE -fuzz 8% "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1
}

expect_change() {
    local n
    n=$(differing "$1" "$2")
    [ "$n" -gt 500 ] || x_fail "$3: only $n pixels changed"
    echo "ok: $3 ($n pixels changed)"
}

expect_still() {
    local n
    n=$(differing "$1" "$2")
    [ "$n" -lt 50 ] || x_fail "$3: $n pixels changed"
    echo "ok: $3"
}

expect_alive() {
    x_check_alive "$1"
}

start_game() {
    x_start_game "$work/out" "$work/err" stdbuf -o0 "$build/cuesim-window"
    x_find_window
    x_wait_title
    id=$x_window
    game=$x_game
    xdotool windowfocus --sync "$id" || x_fail "cannot focus the game window"
}

# The glide to a new view closes 1 - e^(-3T) of the way in T seconds: all but 0.06 % after 2.5 s.
settle() {
    sleep 2.5
}

start_game

# The top view of a game waiting for the break holds still.
shoot_picture aiming
sleep 0.3
shoot_picture aiming_again
expect_still aiming aiming_again "the picture holds while no key is held"

# The left arrow turns the aim and with it the cue stick; the release stops the turn.
xdotool keydown Left
sleep 0.6
xdotool keyup Left
sleep 0.1
shoot_picture turned
expect_change aiming turned "the left arrow turns the cue stick"
sleep 0.3
shoot_picture turned_again
expect_still turned turned_again "releasing the arrow stops the turn"

# Each view key glides to its own picture.
previous=turned
for view in F2 F3 F4 F5 F1; do
    xdotool key "$view"
    settle
    shoot_picture "view_$view"
    expect_change "$previous" "view_$view" "$view changes the view"
    previous=view_$view
done
# F1 is the top view again; F5 (automatic, aiming) was the far chase view.
[ "$(differing turned view_F1)" -lt "$(($(differing turned view_F5) / 10))" ] ||
    x_fail "F1 does not return to the top view"
echo "ok: F1 returns to the top view"

# "+" zooms the near chase view in. xdotool types it as Shift and "=" and lets Shift go before the
# key, so the release arrives as "="; the zoom must still stop.
xdotool key F2
settle
shoot_picture near
xdotool keydown plus
sleep 1
xdotool keyup plus
settle
shoot_picture zoomed
expect_change near zoomed "+ zooms the chase view"
sleep 0.5
shoot_picture zoomed_again
expect_still zoomed zoomed_again "releasing + stops the zoom"

# Holding the space bar charges the shot and its release shoots: the balls move.
xdotool key F1
settle
xdotool keydown space
sleep 2
xdotool keyup space
sleep 0.2
shoot_picture rolling
sleep 0.6
shoot_picture rolling_later
expect_change rolling rolling_later "the released shot sets the balls rolling"
expect_alive "after the shot"

# Shift+Q is not q: the game goes on, and the circling view keeps changing the picture.
xdotool key F4
xdotool key shift+q
sleep 0.5
expect_alive "after Shift+Q"
shoot_picture orbit
sleep 0.5
shoot_picture orbit_later
expect_change orbit orbit_later "the game runs on after Shift+Q"
x_wait_title 5
echo "ok: Shift+Q does not quit; title: $x_title"

# q quits at once through exit with status 0, in any phase (here while the balls may still roll).
xdotool key q
x_wait_exit "$game" 1 || x_fail "q did not quit within a second"
[ "$exit_status" = 0 ] || x_fail "q: exit status $exit_status"
[ ! -s "$work/err" ] || x_fail "standard error: $(cat "$work/err")"
echo "ok: q quits with status 0"

start_game
xdotool key Escape
x_wait_exit "$game" 1 || x_fail "Esc did not quit within a second"
[ "$exit_status" = 0 ] || x_fail "Esc: exit status $exit_status"
[ ! -s "$work/err" ] || x_fail "standard error: $(cat "$work/err")"
echo "ok: Esc quits with status 0"
echo "keyboard: ok ($shot_count pictures)"
