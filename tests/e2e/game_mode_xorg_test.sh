#!/usr/bin/env bash
# On an Xorg server with the dummy video driver the full-screen programs enter their real game mode:
# no fallback, the frame loop runs, and q leaves the mode through the exit hook with status 0.
# Needs root (Xorg) and the dummy driver; skipped (status 77) where either is missing.
set -u
. "$(dirname "$0")/lib.sh"
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)

if [ "$(id -u)" != 0 ] || ! command -v Xorg >/dev/null ||
    [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
    echo "skipped: needs root, Xorg and xserver-xorg-video-dummy"
    exit 77
fi

Xorg -displayfd 3 -config "$here/xorg-dummy.conf" -noreset -nolisten tcp -logfile "$work/xorg.log" \
    3>"$work/display" >"$work/xorg.out" 2>&1 &
started_pids+=($!)
for _ in $(seq 1 100); do
    display=$(head -n 1 "$work/display")
    [ -n "$display" ] && DISPLAY=:$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
[ -n "${display:-}" ] || fail "Xorg did not start: $(tail -n 5 "$work/xorg.out")"
export DISPLAY=:$display

for program in fs640 fs1024 fs1600; do
    "$build/cuesim-$program" >"$work/out" 2>"$work/err" &
    game=$!
    started_pids+=($game)
    id=$(wait_for_window "^Vorl's Rorerid" 20) || fail "$program: no window"
    wait_for_title "$id" 10 >/dev/null || fail "$program: title never showed the rates"
    ! grep -q "not available" "$work/err" || fail "$program fell back to a window: $(cat "$work/err")"
    xdotool windowfocus --sync "$id" key q
    wait_for_exit "$game" 2 || fail "$program: q did not quit within 2 s"
    [ "$exit_status" = 0 ] || fail "$program: exit status $exit_status"
    echo "$program: game mode entered, quit with status 0"
done
rm -rf "$work"
