#!/usr/bin/env bash
# The game allocates nothing after start-up: the windowed program runs with the allocation counter
# preloaded, which counts every heap allocation made once the main loop has begun and attributes it
# to the game's own code or to the library that asked (Mesa, X, GLUT). Some hundreds of frames of
# play follow: aiming, every view, the panels and cheat switches, a charged shot and the rolling
# balls, a new game, and the quit key. Not one allocation may come from the game's code.
set -u
. "$(dirname "$0")/../../tools/x_lib.sh"
build=$1
counter=$(realpath "$build/tests/alloc_counter.so" 2>/dev/null) || x_fail "$build/tests/alloc_counter.so is missing"
# A sanitizer's runtime must come first and replaces malloc itself, so the counter cannot stand in.
if ldd "$build/cuesim-window" | grep -q libasan; then
    echo "skipped: sanitizer build"
    exit 77
fi
work=$x_work

x_start_game /dev/null "$work/err" env ALLOC_COUNTER_LOG="$work/report" LD_PRELOAD="$counter" "$build/cuesim-window"
x_find_window
x_wait_title
xdotool windowfocus --sync "$x_window" || x_fail "cannot focus the game window"

# hold KEY SECONDS: presses a key for that long.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

hold Left 0.5
for view in F2 F3 F4 F5 F1; do
    xdotool key "$view"
    sleep 0.4
done
xdotool key F2
hold Prior 0.3
hold Next 0.3
hold plus 0.3
hold minus 0.3
xdotool key h
sleep 0.6
xdotool key r
sleep 0.6
xdotool key 2 2 r d v
sleep 0.5
xdotool key F5
hold space 2
sleep 4
xdotool key F2 Left Right Return
sleep 0.5
xdotool key d v n
sleep 1
x_check_alive "during play"
xdotool key q
x_wait_exit "$x_game" 5 || x_fail "q did not end the game"
[ "$exit_status" = 0 ] || x_fail "exit status $exit_status: $(cat "$work/err")"
[ -s "$work/report" ] || x_fail "the counter wrote no report"

frames=$(awk '/^frames/ { print $2 }' "$work/report")
total=$(awk '/^allocations/ { print $2 }' "$work/report")
own=$(awk '/^program/ { print $2 }' "$work/report")
echo "frames counted: $frames; allocations: $total, of them the game's: $own"
grep '^library' "$work/report" | sed 's/^library /  by /'
[ "$frames" -ge 150 ] || x_fail "only $frames frames were played; the count proves little"
if [ "$own" != 0 ]; then
    echo "allocations by the game (innermost first):" >&2
    while read -r _ kind size offsets; do
        echo "  $kind of $size bytes:" >&2
        # Return addresses point past their call; one byte back names the calling line.
        for offset in $offsets; do
            printf '0x%x\n' $((offset - 1))
        done | addr2line -f -C -p -e "$build/cuesim-window" | sed 's/^/    /' >&2
    done < <(grep '^stack' "$work/report" | sort -u)
    x_fail "the game allocated $own times after start-up"
fi
echo "no allocation: ok"
