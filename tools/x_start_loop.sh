#!/usr/bin/env bash
# Counts failed game starts: COUNT times a fresh Xvfb as the tests make it, then the game, with
# xdotool polling for its window as the tests do, until the window shows or the game ends. A start
# that ends with "failed to open display" is the X server dropping a client during a reset.
#   tools/x_start_loop.sh [--allow-reset] COUNT PROGRAM
# --allow-reset starts the servers without -noreset, as the scripts did before, to show the fault.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --once ]; then
    . "$here/x_lib.sh"
    [ "$2" = reset ] && x_xvfb_options=(-nolisten tcp)
    x_start_xvfb 800x600x24
    x_start_game "$x_work/out" "$x_work/err" "$3"
    x_find_window 120
    echo ok
    exit 0
fi
reset=noreset
if [ "${1:-}" = --allow-reset ]; then
    reset=reset
    shift
fi
count=${1:?usage: x_start_loop.sh [--allow-reset] COUNT PROGRAM}
program=$(realpath "${2:?usage: x_start_loop.sh [--allow-reset] COUNT PROGRAM}")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
display_failures=0
other_failures=0
for start in $(seq 1 "$count"); do
    result=$("$0" --once "$reset" "$program" 2>&1)
    case $result in
    ok) ;;
    *"failed to open display"*)
        display_failures=$((display_failures + 1))
        echo "start $start: failed to open display"
        ;;
    *)
        other_failures=$((other_failures + 1))
        echo "start $start failed otherwise: $result"
        ;;
    esac
done
echo "$(basename "$program") ($reset): $display_failures of $count starts failed to open the display," \
    "$other_failures failed otherwise"
