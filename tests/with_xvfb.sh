#!/usr/bin/env bash
# Runs a command under its own Xvfb, on a display number the server picks itself, then stops it.
# Usage: with_xvfb.sh [--size WxHxD] COMMAND [ARGS...]
set -u
. "$(cd "$(dirname "$0")/.." && pwd)/tools/x_lib.sh"
size=1920x1200x24
if [ "${1:-}" = "--size" ]; then
    size=$2
    shift 2
fi
x_start_xvfb "$size"
# In the background, so that a signal to this script stops the command as well.
"$@" &
x_pids+=($!)
wait $!
