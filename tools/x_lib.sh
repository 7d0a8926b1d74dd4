# shellcheck shell=bash
# The one way this project's scripts (tests, tools, benchmarks) run the game on an X server: sourced,
# it starts Xvfb or Xorg with the dummy driver on a display the server picks, starts a game and finds
# its window, waits on it, and on every exit path stops what it started (by process id, newest first)
# and removes its work folder.
#
#   x_work                      a fresh temporary folder, removed on exit; scripts keep their files here
#   x_start_xvfb SIZE           starts Xvfb, exports DISPLAY (also X_SERVER_PID and X_SERVER_LOG, so
#                               the waits of a script run on this server watch it too)
#   x_start_xorg CONFIG         the same with Xorg and the dummy driver (needs root)
#   x_start_game OUT ERR CMD... starts CMD in the background; sets x_game (its process id)
#   x_find_window [SECONDS [PATTERN]]  sets x_window to the id of the game's window (or of the first
#                               window whose title matches PATTERN)
#   x_wait_title [SECONDS]      sets x_title once the window title carries the frame and physics rates
#   x_wait_exit PID SECONDS     waits for a child to end and sets exit_status; returns 1 on time-out
#   x_check_alive [WHEN]        fails at once when the game or the X server has ended
#   x_forget PID                drops a process that has been waited for from the list to stop
#   x_fail MESSAGE              prints "FAIL: MESSAGE" on standard error and exits with status 1
#
# Every wait watches the game and the X server: when either has ended, it fails at once with the exit
# status and the last lines of its standard error (or log). The time limits only catch a hang; they
# are sized for a loaded two-core machine.
#
# Every X server starts with -noreset. Without it the server resets itself whenever its last client
# disconnects (the xdpyinfo that saw it start, each xdotool poll, the previous game), and a client that
# connects during the reset is dropped right after its setup request: freeglut then reports "failed to
# open display". tools/x_start_loop.sh measures it.

# The game's window title and the title with the rates it writes twice a second.
x_game_title="Vorl's Rorerid"
x_title_pattern="^$x_game_title( |\$)"
x_rates_re="^$x_game_title @ ([0-9]+\.[0-9]) fps \(Physics @ ([0-9]+\.[0-9]) fps\)\$"

# Xvfb options beyond the display and screen; tools/x_start_loop.sh drops -noreset to show the fault.
x_xvfb_options=(-noreset -nolisten tcp)

x_pids=()
x_game=
x_game_name=
x_game_err=
x_window=
x_title=
exit_status=
x_work=$(mktemp -d "${TMPDIR:-/tmp}/cuesim-x.XXXXXX")

x_cleanup() {
    local i pid
    # Newest first: the games before the server they draw on.
    for ((i = ${#x_pids[@]} - 1; i >= 0; i--)); do
        kill "${x_pids[i]}" 2>/dev/null || true
    done
    for pid in "${x_pids[@]}"; do
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    x_pids=()
    rm -rf "$x_work"
}
trap x_cleanup EXIT

# x_forget PID: a process that has been waited for is no longer stopped on exit; its id may be reused.
x_forget() {
    local i
    for i in "${!x_pids[@]}"; do
        [ "${x_pids[i]}" = "$1" ] && unset "x_pids[i]"
    done
    x_pids=("${x_pids[@]}")
}
# A script ended by a signal still runs its exit trap.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

x_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# x_tail FILE: the last lines of a file, indented, for a failure message.
x_tail() {
    if [ -s "$1" ]; then
        tail -n 15 "$1" | sed 's/^/    /'
    fi
}

# x_reap_game [WHEN]: the game has ended; fails with its exit status and the end of its standard error.
x_reap_game() {
    local status=0
    wait "$x_game" 2>/dev/null || status=$?
    x_forget "$x_game"
    x_fail "$x_game_name ended${1:+ $1} with status $status; standard error ends with:
$(x_tail "$x_game_err")"
}

x_check_alive() {
    if [ -n "$x_game" ] && ! kill -0 "$x_game" 2>/dev/null; then
        x_reap_game "${1:-}"
    fi
    if [ -n "${X_SERVER_PID:-}" ] && ! kill -0 "$X_SERVER_PID" 2>/dev/null; then
        x_fail "the X server (process $X_SERVER_PID) has ended; its output ends with:
$(x_tail "${X_SERVER_LOG:-/dev/null}")"
    fi
}

# x_await_server PID FDFILE LOG NAME: waits until the server has written its display number and
# answers; exports DISPLAY. Fails at once when the server ends first.
x_await_server() {
    local pid=$1 fdfile=$2 log=$3 name=$4 display="" status=0
    for _ in $(seq 1 600); do
        display=$(head -n 1 "$fdfile" 2>/dev/null)
        [ -n "$display" ] && break
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" 2>/dev/null || status=$?
            x_fail "$name ended with status $status before it took a display; its output ends with:
$(x_tail "$log")"
        fi
        sleep 0.1
    done
    [ -n "$display" ] || x_fail "$name took no display within 60 s"
    # The server writes the number once it accepts connections; one client proves it answers.
    DISPLAY=:$display xdpyinfo >/dev/null 2>&1 || x_fail "$name on :$display does not answer"
    export DISPLAY=:$display X_SERVER_PID=$pid X_SERVER_LOG=$log
}

x_start_xvfb() {
    local size=$1 n=${#x_pids[@]}
    Xvfb -displayfd 3 -screen 0 "$size" "${x_xvfb_options[@]}" 3>"$x_work/xvfb.$n.display" \
        >"$x_work/xvfb.$n.log" 2>&1 &
    x_pids+=("$!")
    x_await_server $! "$x_work/xvfb.$n.display" "$x_work/xvfb.$n.log" Xvfb
}

# Xorg needs root; it writes its log to a file of its own as well.
x_start_xorg() {
    local config=$1 n=${#x_pids[@]}
    Xorg -displayfd 3 -config "$config" -noreset -nolisten tcp -logfile "$x_work/xorg.$n.log" \
        3>"$x_work/xorg.$n.display" >"$x_work/xorg.$n.out" 2>&1 &
    x_pids+=("$!")
    x_await_server $! "$x_work/xorg.$n.display" "$x_work/xorg.$n.out" Xorg
}

x_start_game() {
    local out=$1 err=$2
    shift 2
    "$@" >"$out" 2>"$err" &
    x_game=$!
    x_pids+=("$x_game")
    x_game_err=$err
    # The program's name, past env, stdbuf or valgrind and their options.
    x_game_name=${1##*/}
    local word
    for word in "$@"; do
        case $word in
        -* | *=*) ;;
        */*)
            x_game_name=${word##*/}
            break
            ;;
        esac
    done
    x_window=
    x_title=
}

x_find_window() {
    local limit=${1:-120} pattern=${2:-$x_title_pattern}
    for _ in $(seq 1 $((limit * 10))); do
        x_check_alive
        x_window=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1) || true
        [ -n "$x_window" ] && return 0
        sleep 0.1
    done
    x_fail "$x_game_name showed no window within $limit s"
}

x_wait_title() {
    local limit=${1:-120}
    for _ in $(seq 1 $((limit * 10))); do
        x_check_alive
        x_title=$(xdotool getwindowname "$x_window" 2>/dev/null) || true
        [[ $x_title =~ $x_rates_re ]] && return 0
        sleep 0.1
    done
    x_fail "the title of $x_game_name never showed the rates within $limit s: '$x_title'"
}

# It must run in the script's own shell (not in $(...)), since only the parent can reap its child.
x_wait_exit() {
    local pid=$1 limit=$2
    for _ in $(seq 1 $((limit * 20))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            exit_status=0
            wait "$pid" || exit_status=$?
            x_forget "$pid"
            [ "$pid" = "$x_game" ] && x_game=
            return 0
        fi
        sleep 0.05
    done
    return 1
}
