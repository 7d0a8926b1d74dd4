#!/usr/bin/env bash
# What every script relies on in tools/x_lib.sh: a wait fails at once when the game or the X server
# has ended, with the exit status and the end of standard error, and however a script ends, what it
# started is stopped and its work folder removed. Each case runs as a script of its own, in a session
# of its own, so that anything it leaves behind is found by the session id.
set -u
lib=$(cd "$(dirname "$0")/../.." && pwd)/tools/x_lib.sh
. "$lib"

# Columns: the case, its script, the exit status and the words its output must show.
cases=(
    "game ends before its window|x_start_game /dev/null \$x_work/err sh -c 'echo boom >&2; exit 3'; x_find_window 60|1|ended with status 3;boom"
    "game ends before its title|x_start_game /dev/null \$x_work/err sh -c 'sleep 1; echo late >&2; exit 5'; x_wait_title 60|1|ended with status 5;late"
    "X server ends under a waiting script|x_start_xvfb 320x240x24; x_start_game /dev/null \$x_work/err sleep 100; kill \$X_SERVER_PID; x_find_window 60|1|the X server;has ended"
    "script ends by a signal|x_start_xvfb 320x240x24; x_start_game /dev/null \$x_work/err sleep 100; kill -TERM \$\$; sleep 100|143|"
    "script passes|x_start_xvfb 320x240x24; x_start_game /dev/null \$x_work/err sleep 100; echo done|0|done"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name script status words <<<"$row"
    started=$SECONDS
    setsid bash -c ". '$lib'; echo \"work \$x_work\"; $script" >"$x_work/case.out" 2>&1 &
    session=$!
    x_pids+=($session)
    wait $session
    got=$?
    seconds=$((SECONDS - started))
    [ "$got" = "$status" ] || x_fail "$name: exit status $got, not $status: $(cat "$x_work/case.out")"
    IFS=';' read -ra expected <<<"$words"
    for word in "${expected[@]}"; do
        grep -qF "$word" "$x_work/case.out" || x_fail "$name: no '$word' in: $(cat "$x_work/case.out")"
    done
    # Far below the waits' time limits: the end was noticed, not timed out.
    [ "$seconds" -lt 20 ] || x_fail "$name: took $seconds s"
    left=$(pgrep -s "$session")
    [ -z "$left" ] || x_fail "$name: left processes running: $(ps -o args= -p "$(echo $left | tr ' ' ,)")"
    work=$(awk '/^work / { print $2; exit }' "$x_work/case.out")
    [ -n "$work" ] && [ ! -e "$work" ] || x_fail "$name: work folder '$work' not removed"
    echo "ok: $name ($seconds s)"
done
