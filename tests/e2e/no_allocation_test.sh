#!/usr/bin/env bash
# The game allocates nothing after start-up: the windowed program runs with the allocation counter
# preloaded, which counts every heap allocation made once the main loop has begun and attributes it
# to the game's own code or to the library that asked (Mesa, X, GLUT). Some hundreds of frames of
# play follow: aiming, every view, the panels and cheat switches, a charged shot and the rolling
# balls, a new game, and the quit key. Not one allocation may come from the game's code.
set -u
. "$(dirname "$0")/lib.sh"
build=$1
counter=$(realpath "$build/tests/alloc_counter.so" 2>/dev/null) || fail "$build/tests/alloc_counter.so is missing"
# A sanitizer's runtime must come first and replaces malloc itself, so the counter cannot stand in.
if ldd "$build/cuesim-window" | grep -q libasan; then
    echo "skipped: sanitizer build"
    exit 77
fi
work=$(mktemp -d)
trap 'cleanup_started; rm -rf "$work"' EXIT

ALLOC_COUNTER_LOG=$work/report LD_PRELOAD=$counter "$build/cuesim-window" >/dev/null 2>"$work/err" &
game=$!
started_pids+=($game)
id=$(wait_for_window "^Vorl's Rorerid" 20) || fail "no game window"
wait_for_title "$id" 10 >/dev/null || fail "the title never showed the rates"
xdotool windowfocus --sync "$id" || fail "cannot focus the game window"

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
xdotool key q
wait_for_exit "$game" 5 || fail "q did not end the game"
[ "$exit_status" = 0 ] || fail "exit status $exit_status: $(cat "$work/err")"
[ -s "$work/report" ] || fail "the counter wrote no report"

frames=$(awk '/^frames/ { print $2 }' "$work/report")
total=$(awk '/^allocations/ { print $2 }' "$work/report")
own=$(awk '/^program/ { print $2 }' "$work/report")
echo "frames counted: $frames; allocations: $total, of them the game's: $own"
grep '^library' "$work/report" | sed 's/^library /  by /'
[ "$frames" -ge 150 ] || fail "only $frames frames were played; the count proves little"
if [ "$own" != 0 ]; then
    echo "allocations by the game (innermost first):" >&2
    while read -r _ kind size offsets; do
        echo "  $kind of $size bytes:" >&2
        # Return addresses point past their call; one byte back names the calling line.
        for offset in $offsets; do
            printf '0x%x\n' $((offset - 1))
        done | addr2line -f -C -p -e "$build/cuesim-window" | sed 's/^/    /' >&2
    done < <(grep '^stack' "$work/report" | sort -u)
    fail "the game allocated $own times after start-up"
fi
echo "no allocation: ok"
