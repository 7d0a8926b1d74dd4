#!/usr/bin/env bash
# Without a display to open, every program says so in one line on standard error that names it, and
# ends with status 1: once with DISPLAY unset, once with DISPLAY naming a display no server holds.
set -u
. "$(dirname "$0")/../../tools/x_lib.sh"
build=$1

# A display number with neither a socket nor a lock file, so no server answers there.
absent=90
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do
    absent=$((absent + 1))
done

expect_one_line() {
    local program=$1 expected=$2 status=$3 lines
    [ "$status" = 1 ] || x_fail "$program: exit status $status, not 1"
    lines=$(wc -l <"$x_work/err")
    [ "$lines" = 1 ] || x_fail "$program: $lines lines on standard error: $(cat "$x_work/err")"
    [ "$(cat "$x_work/err")" = "$expected" ] || x_fail "$program: standard error: $(cat "$x_work/err")"
    [ ! -s "$x_work/out" ] || x_fail "$program: standard output: $(cat "$x_work/out")"
}

for program in window fs640 fs1024 fs1600; do
    status=0
    env -u DISPLAY timeout 20 "$build/cuesim-$program" >"$x_work/out" 2>"$x_work/err" || status=$?
    expect_one_line "$program" "cuesim-$program: failed to open display: DISPLAY is not set" "$status"
    status=0
    DISPLAY=":$absent" timeout 20 "$build/cuesim-$program" >"$x_work/out" 2>"$x_work/err" || status=$?
    expect_one_line "$program" "cuesim-$program: failed to open display ':$absent'" "$status"
    echo "$program: one line and status 1 without a display"
done
