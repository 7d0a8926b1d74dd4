#!/usr/bin/env bash
# Runs a command under its own Xvfb, on a display number the server picks itself, then stops it.
# Usage: with_xvfb.sh [--size WxHxD] COMMAND [ARGS...]
set -u
size=1920x1200x24
if [ "${1:-}" = "--size" ]; then
    size=$2
    shift 2
fi
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -f "$fdfile"' EXIT
display=
for _ in $(seq 1 100); do
    display=$(head -n 1 "$fdfile")
    [ -n "$display" ] && DISPLAY=:$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
if [ -z "$display" ]; then
    echo "with_xvfb: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=:$display "$@"
