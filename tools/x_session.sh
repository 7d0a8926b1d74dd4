# Sourced by the scripts that run the game on a virtual X server of their own.
#   start_xvfb SIZE         starts Xvfb on a display number it picks itself and exports DISPLAY
#   wait_for_game_window    sets game_window to the game's window id once it is mapped
#   stop_x_session          stops every process recorded in session_pids
# The caller records its own processes in session_pids and traps stop_x_session on EXIT.

session_pids=()
session_fdfile=

stop_x_session() {
    local pid
    for pid in "${session_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${session_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [ -z "$session_fdfile" ] || rm -f "$session_fdfile"
}

start_xvfb() {
    local size=$1 display=
    session_fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$session_fdfile" >/dev/null 2>&1 &
    session_pids+=($!)
    for _ in $(seq 1 100); do
        display=$(head -n 1 "$session_fdfile") || true
        [ -n "$display" ] && DISPLAY=:$display xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    if [ -z "$display" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=:$display
}

game_window=
wait_for_game_window() {
    for _ in $(seq 1 100); do
        game_window=$(xdotool search --name "^Vorl" 2>/dev/null | head -n 1) || true
        [ -n "$game_window" ] && return 0
        sleep 0.1
    done
    echo "the game did not open a window" >&2
    return 1
}
