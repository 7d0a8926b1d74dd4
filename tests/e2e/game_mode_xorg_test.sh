#!/usr/bin/env bash
# On an Xorg server with the dummy video driver the full-screen programs enter their real game mode:
# no fallback, the frame loop runs, and q leaves the mode through the exit hook with status 0.
# Needs root (Xorg) and the dummy driver; skipped (status 77) where either is missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/x_lib.sh"
build=$1

if [ "$(id -u)" != 0 ] || ! command -v Xorg >/dev/null ||
    [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
    echo "skipped: needs root, Xorg and xserver-xorg-video-dummy"
    exit 77
fi
x_start_xorg "$here/xorg-dummy.conf"

for program in fs640 fs1024 fs1600; do
    x_start_game "$x_work/out" "$x_work/err" "$build/cuesim-$program"
    x_find_window
    x_wait_title
    ! grep -q "not available" "$x_work/err" || x_fail "$program fell back to a window: $(cat "$x_work/err")"
    xdotool windowfocus --sync "$x_window" key q
    x_wait_exit "$x_game" 5 || x_fail "$program: q did not quit within 5 s"
    [ "$exit_status" = 0 ] || x_fail "$program: exit status $exit_status"
    echo "$program: game mode entered, quit with status 0"
done
