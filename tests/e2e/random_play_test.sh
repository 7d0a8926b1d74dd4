#!/usr/bin/env bash
# Plays the windowed game with random real key events for a while: every key of the key map pressed,
# held and released in any order, with and without Shift, digits with the rules menu open and
# closed, the five views, new games, and shots that get time to roll. Nothing may crash and nothing
# may reach standard error (a sanitizer build reports there); at the end the title must still be
# rewritten with the rates, and q must quit with status 0. Quit keys are never sent before that.
# CUESIM_RANDOM_PLAY_SECONDS sets the length of the random phase (default 60), CUESIM_RANDOM_PLAY_SEED
# the seed (default: from the clock); the seed is printed so a failing run can be replayed.
set -u
. "$(dirname "$0")/../../tools/x_lib.sh"
build=$1
seconds=${CUESIM_RANDOM_PLAY_SECONDS:-60}
seed=${CUESIM_RANDOM_PLAY_SEED:-$(($(date +%s%N) % 1000000007))}
work=$x_work
echo "seed $seed, $seconds s (replay: CUESIM_RANDOM_PLAY_SEED=$seed CUESIM_RANDOM_PLAY_SECONDS=$seconds)"
# Assigning RANDOM seeds bash's own generator: the same seed gives the same events on every run.
RANDOM=$seed

# Mesa keeps its driver allocations until exit, so leaks are not looked for here; every other
# sanitizer finding ends the program with its report on standard error.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# Keys held down and let go later: the arrows, space, Page Up and Down, + and - (also from the
# keypad, which gives the characters without Shift), and Shift itself.
hold_keys=(Left Right Up Down space space Prior Next plus minus KP_Add KP_Subtract Shift_L Shift_R)
# Keys tapped: views, Enter, the switches, panels, new game, every digit, and keys without a meaning.
tap_keys=(F1 F2 F3 F4 F5 Return Return d v h r r n 0 1 2 3 4 5 6 7 8 9 a x Tab F6 Home KP_Enter
    shift+d shift+1 Left Down space)

declare -A held=()
events=0     # key actions: a tap, a press, a release, a charged shot
key_events=0 # presses and releases sent
batch=()

# A batch of events goes to xdotool in one call; the game is checked between batches.
queue() {
    batch+=("$@")
}

send_batch() {
    [ ${#batch[@]} -eq 0 ] && return 0
    xdotool "${batch[@]}" || x_fail "xdotool failed (seed $seed)"
    batch=()
    x_check_alive "after $events key actions (seed $seed)"
    check_stderr
}

check_stderr() {
    if grep -qE "runtime error|ERROR: AddressSanitizer|ERROR: LeakSanitizer|Sanitizer" "$work/err"; then
        x_fail "sanitizer report after $events key actions (seed $seed): $(head -n 60 "$work/err")"
    fi
}

pause() {
    local ms=$1
    queue sleep "$((ms / 1000)).$(printf %03d $((ms % 1000)))"
}

# One random action: mostly short taps and holds, sometimes a charged shot left to roll, rarely a
# long wait.
random_action() {
    local roll=$((RANDOM % 100)) key
    if [ "$roll" -lt 35 ]; then
        key=${hold_keys[RANDOM % ${#hold_keys[@]}]}
        key_events=$((key_events + 1))
        if [ -n "${held[$key]:-}" ]; then
            queue keyup "$key"
            unset "held[$key]"
        else
            queue keydown "$key"
            held[$key]=1
        fi
    elif [ "$roll" -lt 80 ]; then
        queue key "${tap_keys[RANDOM % ${#tap_keys[@]}]}"
        key_events=$((key_events + 2))
    elif [ "$roll" -lt 84 ]; then
        # A charged shot: the power grows while space or down is held, the release shoots.
        key=space
        [ $((RANDOM % 2)) = 0 ] && key=Down
        queue keydown "$key"
        pause $((100 + RANDOM % 1500))
        queue keyup "$key"
        unset "held[$key]"
        key_events=$((key_events + 2))
        pause $((RANDOM % 1000))
        events=$((events + 1))
    elif [ "$roll" -lt 99 ]; then
        pause $((RANDOM % 300))
        events=$((events - 1))
    else
        pause $((500 + RANDOM % 2000))
        events=$((events - 1))
    fi
    events=$((events + 1))
    [ $((RANDOM % 2)) = 0 ] && pause $((RANDOM % 60))
}

release_all() {
    local key
    for key in "${!held[@]}"; do
        queue keyup "$key"
    done
    held=()
    send_batch
}

x_start_game "$work/out" "$work/err" "$build/cuesim-window"
x_find_window
x_wait_title
id=$x_window
xdotool windowfocus --sync "$id" || x_fail "cannot focus the game window"

end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do
        random_action
    done
    send_batch
done
release_all
echo "ok: $events random key actions ($key_events presses and releases) in $seconds s, the game still runs"

# The title is rewritten twice a second: overwrite it and wait for the game to write the rates again.
# (GLUT sets WM_NAME; xdotool would write _NET_WM_NAME, which the game never touches.)
xprop -id "$id" -f WM_NAME 8s -set WM_NAME probe || x_fail "cannot rename the window"
title=
for _ in $(seq 1 100); do
    x_check_alive "after the title was overwritten"
    title=$(xprop -id "$id" WM_NAME)
    case $title in *" fps (Physics @ "*" fps)\"") break ;; esac
    sleep 0.1
done
case $title in
*" fps (Physics @ "*" fps)\"") echo "ok: title still updated: ${title#*= }" ;;
*) x_fail "the title is no longer updated: $title" ;;
esac
check_stderr

xdotool windowfocus --sync "$id" key q
x_wait_exit "$x_game" 5 || x_fail "q did not quit within 5 s"
[ "$exit_status" = 0 ] || x_fail "q: exit status $exit_status (seed $seed)"
check_stderr
[ ! -s "$work/err" ] || x_fail "standard error (seed $seed): $(head -n 40 "$work/err")"
echo "random play: ok (seed $seed, $events key actions)"
