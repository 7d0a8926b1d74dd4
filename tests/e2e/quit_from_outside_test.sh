#!/usr/bin/env bash
# SIGINT, SIGTERM, SIGHUP and the window manager's close request (WM_DELETE_WINDOW) end a running game
# as q does: within a second, with status 0 (so through exit, which runs the exit hook), the window
# gone and nothing on standard error. Checked for the windowed program and for a full-screen one (its
# fallback window here), and, where an Xorg server with the dummy driver can be started (root), for a
# full-screen program in its real game mode.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/x_lib.sh"
build=$1
work=$x_work
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
[ -x "$build/tests/close-request" ] || x_fail "$build/tests/close-request is missing"

# quit_from_outside PROGRAM HOW: starts the program, waits until frames run, then sends the signal
# HOW (INT, TERM, HUP) or, for HOW = close, the close request to its window.
quit_from_outside() {
    local program=$1 how=$2 what
    x_start_game "$work/out" "$work/err" "$build/cuesim-$program"
    x_find_window
    x_wait_title
    if [ "$how" = close ]; then
        what="the close request"
        "$build/tests/close-request" "$x_window" || x_fail "$program: cannot send the close request"
    else
        what=SIG$how
        kill -s "$how" "$x_game"
    fi
    x_wait_exit "$x_game" 1 || x_fail "$program: $what did not end the game within a second"
    [ "$exit_status" = 0 ] || x_fail "$program: $what gave exit status $exit_status: $(cat "$work/err")"
    ! xdotool getwindowname "$x_window" >/dev/null 2>&1 || x_fail "$program: the window outlived $what"
    grep -q "Starting the game" "$work/out" || x_fail "$program: no progress line"
    # The full-screen programs say once that they fell back to a window; nothing else may appear.
    grep -v "^cuesim-fs[0-9]*: game mode .* is not available, playing in a full-screen window$" "$work/err" >"$work/other"
    [ ! -s "$work/other" ] || x_fail "$program: standard error: $(cat "$work/other")"
    echo "ok: $program ends on $what with status 0"
}

for how in INT TERM HUP close; do
    quit_from_outside window "$how"
done
quit_from_outside fs640 TERM
quit_from_outside fs640 close

if [ "$(id -u)" != 0 ] || ! command -v Xorg >/dev/null ||
    [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
    echo "quit from outside: ok (game mode not checked: needs root, Xorg and xserver-xorg-video-dummy)"
    exit 0
fi
x_start_xorg "$here/xorg-dummy.conf"
for how in INT TERM HUP close; do
    quit_from_outside fs640 "$how"
    grep -q "not available" "$work/err" && x_fail "fs640 fell back to a window on Xorg"
done
echo "quit from outside: ok (window, fallback window and game mode)"
