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
