#!/usr/bin/env bash
# Runs the windowed game under valgrind's memcheck: the whole start-up, then some hundred frames with
# keys typed (a shot, the views, the panels, a rule option, a new game), then q. Fails on any memcheck
# error whose first frame outside the C run-time lies in the game's own code, or when the game does
# not end with status 0. Errors that start in the loader, Mesa or the X and GLUT libraries are the
# driver's: they are counted and the first few shown, not failed on; the ones always seen here are
# suppressed by valgrind.supp beside this script. Skipped (status 77) without valgrind or on a
# sanitizer build, which valgrind cannot run.
# Usage: with_xvfb.sh valgrind_test.sh BUILD_DIR [FRAMES]; FRAMES defaults to CUESIM_VALGRIND_FRAMES
# or 120. Mesa's llvmpipe builds its shaders under valgrind first (about half a minute), and a frame
# then takes about a third of a second in a small window: 120 frames take about a minute and a half.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/x_lib.sh"
build=$(cd "${1:?usage: valgrind_test.sh BUILD_DIR [FRAMES]}" && pwd)
frames_wanted=${2:-${CUESIM_VALGRIND_FRAMES:-120}}
program=$build/cuesim-window
source_dir=$(cd "$here/../.." && pwd)
if ! command -v valgrind >/dev/null; then
    echo "skipped: valgrind is not installed"
    exit 77
fi
if grep -q "^CUESIM_SANITIZE:BOOL=ON" "$build/CMakeCache.txt" 2>/dev/null; then
    echo "skipped: a sanitizer build cannot run under valgrind"
    exit 77
fi
work=$x_work
log=${VALGRIND_CHECK_LOG:-$work/memcheck.log}

# Software rendering without worker threads: under valgrind the threads only add waiting.
started=$SECONDS
x_start_game "$work/out" "$work/err" env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 valgrind --tool=memcheck \
    --error-exitcode=99 --smc-check=all-non-file --suppressions="$here/valgrind.supp" --fullpath-after= \
    --num-callers=40 --leak-check=no --log-file="$log" "$program"
# Should the game end, memcheck's log says more than the game's own standard error.
x_game_err=$log
x_find_window 600
id=$x_window
# A small window keeps the rasteriser's share of each frame small.
xdotool windowsize "$id" 200 150
x_wait_title 600
echo "start-up under memcheck: $((SECONDS - started)) s"
xdotool windowfocus --sync "$id" || x_fail "cannot focus the game window"

# Frames counted from the rates in the title, sampled every half second, in tenths of a frame.
tenths=0
count_frames() {
    local title fps
    title=$(xdotool getwindowname "$id" 2>/dev/null)
    fps=$(sed -n 's/.* @ \([0-9.]*\) fps (Physics.*/\1/p' <<<"$title")
    [ -n "$fps" ] && tenths=$(awk -v t="$tenths" -v r="$fps" 'BEGIN { printf "%d", t + r * 5 }')
}
wait_frames() {
    local target=$((tenths + $1 * 10))
    while [ "$tenths" -lt "$target" ]; do
        x_check_alive "under memcheck"
        sleep 0.5
        count_frames
    done
}

keys=(F2 F4 F5 F1 h r 4 4 r d v F3)
per_step=$((frames_wanted / (${#keys[@]} + 3) + 1))
xdotool keydown space
wait_frames "$per_step"
xdotool keyup space
wait_frames "$per_step"
for key in "${keys[@]}"; do
    xdotool key "$key"
    wait_frames "$per_step"
done
xdotool key n
wait_frames "$per_step"
frames=$((tenths / 10))
echo "about $frames frames drawn"

xdotool key q
x_wait_exit "$x_game" 120 || x_fail "q did not end the game within 120 s under memcheck"

# Each error is judged by its first frame outside valgrind's preload, the C library, libm and
# libstdc++: inside the program (by file or by object), it is the game's.
awk -v program="$program" -v sources="$source_dir/" '
    function judge() {
        if (!inError || owner == "") { inError = 0; return }
        if (owner == "game") game++; else foreign++
        if (owner == "game" || shown < 3) { print block; shown += owner != "game" }
        inError = 0
    }
    /^==[0-9]+== [A-Z]/ && !/ERROR SUMMARY|Memcheck,|Copyright|Using Valgrind|Command:|Parent PID/ {
        judge(); inError = 1; owner = ""; block = $0; next
    }
    inError && /^==[0-9]+== +(at|by) 0x/ {
        block = block "\n" $0
        if (owner == "" && $0 !~ /vgpreload|\/libc\.so|\/libm\.so|libstdc\+\+|\/usr\/include\/|sysdeps\/|string\//)
            owner = (index($0, program) || index($0, sources)) ? "game" : "foreign"
        next
    }
    inError && /^==[0-9]+== *$/ { judge(); next }
    inError { block = block "\n" $0 }
    END { judge(); printf "memcheck: %d errors in the game, %d in the driver and X libraries\n", game, foreign > "/dev/stderr"; exit game > 0 }
' "$log" >"$work/errors" 2>"$work/summary"
judged=$?
cat "$work/errors"
cat "$work/summary"
grep "ERROR SUMMARY" "$log"
[ "$judged" = 0 ] || x_fail "memcheck found errors in the game's code (log: $log)"
case $exit_status in
0) ;;
99) echo "note: the exit status is valgrind's (errors outside the game); the game's own is not known" ;;
*) x_fail "exit status $exit_status" ;;
esac
echo "valgrind: ok ($frames frames, exit status $exit_status)"
