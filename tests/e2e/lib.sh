# Helpers for the end-to-end scripts: start a program, find its window, read its title, stop it.
# Every process a script starts is recorded and stopped when the script exits.

started_pids=()
cleanup_started() {
    for pid in "${started_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${started_pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
}
trap cleanup_started EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_for_window PATTERN [SECONDS]: prints the first window id whose name matches.
wait_for_window() {
    local pattern=$1 limit=${2:-20} id
    for _ in $(seq 1 $((limit * 10))); do
        id=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_for_title ID [SECONDS]: prints the title once it carries the rates.
wait_for_title() {
    local id=$1 limit=${2:-10} title
    for _ in $(seq 1 $((limit * 10))); do
        title=$(xdotool getwindowname "$id" 2>/dev/null)
        case $title in
        *" fps (Physics @ "*" fps)")
            echo "$title"
            return 0
            ;;
        esac
        sleep 0.1
    done
    return 1
}

# wait_for_exit PID SECONDS: waits for a child to end and sets exit_status; fails on time-out.
# It must run in the script's own shell (not in $(...)), since only the parent can reap its child.
exit_status=
wait_for_exit() {
    local pid=$1 limit=$2
    for _ in $(seq 1 $((limit * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            exit_status=$?
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# start_with_window PROGRAM OUT ERR: starts PROGRAM with its output in OUT and ERR, records it, and
# sets game (its process id) and id (its window) once the window is there; returns 1 without one.
# Under AddressSanitizer freeglut now and then cannot open the display (the X connection closes right
# after its setup request, before the server has seen it); such a start, before any of the game's
# own code ran, is repeated up to twice.
game=
id=
start_with_window() {
    local program=$1 out=$2 err=$3 attempt
    for attempt in 1 2 3; do
        "$program" >"$out" 2>"$err" &
        game=$!
        started_pids+=($game)
        for _ in $(seq 1 300); do
            id=$(xdotool search --name "^Vorl's Rorerid" 2>/dev/null | head -n 1)
            [ -n "$id" ] && return 0
            kill -0 "$game" 2>/dev/null || break
            sleep 0.1
        done
        wait_for_exit "$game" 1
        grep -q "failed to open display" "$err" || return 1
        echo "note: $program could not open the display (attempt $attempt), starting it again"
    done
    return 1
}
