#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP end a running game as q does: within a second, with status 0 (so through
# exit, which runs the exit hook), the window gone and nothing on standard error. Checked for the
# windowed program and for a full-screen one (its fallback window here), and, where an Xorg server
# with the dummy driver can be started (root), for a full-screen program in its real game mode.
set -u
. "$(dirname "$0")/lib.sh"
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'cleanup_started; rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# quit_by_signal PROGRAM SIGNAL: starts the program, waits until frames run, sends the signal.
quit_by_signal() {
    local program=$1 signal=$2
    start_with_window "$build/cuesim-$program" "$work/out" "$work/err" ||
        fail "$program: no window; standard error: $(head -n 20 "$work/err")"
    wait_for_title "$id" 20 >/dev/null || fail "$program: the title never showed the rates"
    kill -s "$signal" "$game"
    wait_for_exit "$game" 1 || fail "$program: SIG$signal did not end the game within a second"
    [ "$exit_status" = 0 ] || fail "$program: SIG$signal gave exit status $exit_status"
    ! xdotool getwindowname "$id" >/dev/null 2>&1 || fail "$program: the window outlived SIG$signal"
    grep -q "Starting the game" "$work/out" || fail "$program: no progress line"
    # The full-screen programs say once that they fell back to a window; nothing else may appear.
    grep -v "^cuesim: game mode .* is not available, playing in a full-screen window$" "$work/err" >"$work/other"
    [ ! -s "$work/other" ] || fail "$program: standard error: $(cat "$work/other")"
    echo "ok: $program ends on SIG$signal with status 0"
}

for signal in INT TERM HUP; do
    quit_by_signal window "$signal"
done
quit_by_signal fs640 TERM

if [ "$(id -u)" != 0 ] || ! command -v Xorg >/dev/null ||
    [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
    echo "signals: ok (game mode not checked: needs root, Xorg and xserver-xorg-video-dummy)"
    exit 0
fi
Xorg -displayfd 3 -config "$here/xorg-dummy.conf" -noreset -nolisten tcp -logfile "$work/xorg.log" \
    3>"$work/display" >"$work/xorg.out" 2>&1 &
started_pids+=($!)
display=
for _ in $(seq 1 100); do
    display=$(head -n 1 "$work/display")
    [ -n "$display" ] && DISPLAY=:$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
[ -n "$display" ] || fail "Xorg did not start: $(tail -n 5 "$work/xorg.out")"
export DISPLAY=:$display
for signal in INT TERM HUP; do
    quit_by_signal fs640 "$signal"
    grep -q "not available" "$work/err" && fail "fs640 fell back to a window on Xorg"
done
echo "signals: ok (window, fallback window and game mode)"
