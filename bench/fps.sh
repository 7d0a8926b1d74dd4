#!/usr/bin/env bash
# Measured speed of the four programs under Xvfb: frame rate, physics rate, start-up time to the
# first drawn frame and peak resident memory, each against a reference GLUT program run in the same
# rounds.
#
# Usage: bench/fps.sh [BUILD_DIR]          (default: build; needs Xvfb, xdotool, xdpyinfo)
# Environment: ROUNDS (default 3), RUN_SECONDS (default 10), SETTLE_SECONDS (default 2); KEEP_WORK=1
# keeps the logs and samples of every run; BASELINE=DIR, the build directory of another version,
# measures that version's four programs in the same rounds, each run right before the same run of
# BUILD_DIR, and shows its figures in a row of its own under each of BUILD_DIR's.
#
# What it does:
# - Each program runs on its own Xvfb whose screen is the size of its display (800x600 window;
#   640x480, 1024x768, 1600x1200 for the full-screen programs, which under Xvfb fall back to a
#   full-screen window of exactly that size). Beside it, on the same server and in the same round,
#   runs bench/fps-reference with the game's display mode (RGBA, double, depth, stencil) and window
#   size: clear, one window-filling quad with a 256x256 trilinear mipmapped texture at the depth test,
#   swap. That is the ceiling for any view in which the cloth covers the window.
# - Frame and physics rates are read from the window title, which both programs rewrite every
#   0.5 s; the median of the samples after SETTLE_SECONDS is the run's figure. Programs and
#   references are interleaved over ROUNDS rounds; a ratio is program / reference of the same round,
#   and the table shows the medians over the rounds (the machine is shared, so bare rates move
#   between runs; the ratios are the figures to compare). Beside the rate, the CPU time of all the
#   program's threads per frame is taken from /proc over the same stretch: a second tenant on the
#   machine changes it far less than the rate, so its ratio to the reference's is the steadier one.
# - cuesim-window is also measured in each of the five views (F1 top, F2 near chase, F3 far chase,
#   F4 orbit, F5 automatic: far chase while aiming, top while rolling) while aiming and while the
#   balls roll: a fresh start per view, the view key, 2.5 s for the camera to glide there, samples
#   while aiming; then the space bar held 3 s (a 1.5 m/s break) and samples from 0.5 s to 4 s after
#   the release, while the rack spreads (such a break rolls for 4.4 to 7 s, by the simulator).
# - Start-up: every program is started with LD_PRELOAD=bench/swap_timer.so, which timestamps its
#   first glXSwapBuffers against the launch time the script passes, and the calls on the way there
#   (glutInit, window and context, texture and list building, main loop, first frame). The table shows
#   the median launch-to-first-frame time; below it the same split into stretches, medians over all
#   starts of cuesim-window and of the reference. The figures are with Mesa's shader cache warm (an
#   unmeasured start of every program precedes the rounds); a start with the cache disabled, as on
#   the very first start after installation, is measured once per round for cuesim-window and the
#   reference.
# - Memory: VmHWM (peak resident set) from /proc at the end of each run.
set -u
export LC_ALL=C
. "$(cd "$(dirname "$0")/.." && pwd)/tools/x_lib.sh"
build=${1:-build}
rounds=${ROUNDS:-3}
run_seconds=${RUN_SECONDS:-10}
settle=${SETTLE_SECONDS:-2}
baseline=${BASELINE:-}
reference=$build/bench/fps-reference
shim=$(realpath "$build/bench/swap_timer.so" 2>/dev/null)
work=$x_work
[ -n "${KEEP_WORK:-}" ] && work=$(mktemp -d)
clock_hz=$(getconf CLK_TCK)

for tool in Xvfb xdotool xdpyinfo; do
    command -v $tool >/dev/null || { echo "fps.sh: $tool is missing" >&2; exit 1; }
done
for file in "$build/cuesim-window" "$build/cuesim-fs640" "$build/cuesim-fs1024" "$build/cuesim-fs1600" \
    "$reference" "$shim" ${baseline:+"$baseline/cuesim-window" "$baseline/cuesim-fs640" \
    "$baseline/cuesim-fs1024" "$baseline/cuesim-fs1600"}; do
    [ -e "$file" ] || { echo "fps.sh: $file is missing; build first" >&2; exit 1; }
done

[ -n "${KEEP_WORK:-}" ] && echo "fps.sh: run files kept in $work" >&2
# The versions measured, each as the prefix of its result keys and its build directory; the baseline
# runs first, so that both meet the machine in the same state as far as it can be arranged.
versions=()
[ -n "$baseline" ] && versions+=("before.|$baseline")
versions+=("|$build")
program_pid=

# start_server SIZE: starts an Xvfb of that screen and sets server_display to its display number.
declare -A server_pid_of=()
start_server() {
    x_start_xvfb "$1"
    server_display=${DISPLAY#:}
    server_pid_of[$server_display]=$X_SERVER_PID
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# launch DISPLAY LOG COMMAND...: starts a program under the swap timer; sets program_pid. The window
# of the program before is first given time to vanish, so that it cannot be taken for the new one.
launch() {
    local display=$1 log=$2
    shift 2
    for _ in $(seq 1 50); do
        DISPLAY=:$display xdotool search --name "^fps-reference|$x_title_pattern" >/dev/null 2>&1 || break
        sleep 0.1
    done
    export DISPLAY=:$display X_SERVER_PID=${server_pid_of[$display]}
    x_start_game /dev/null "$log.err" env SWAP_TIMER_LOG="$log" SWAP_TIMER_LAUNCH="$EPOCHREALTIME" LD_PRELOAD="$shim" "$@"
    program_pid=$x_game
}

# find_window PATTERN: sets window_id once the title carries the rates. Fails the whole run when the
# program or its X server ends first, or no such window shows within 60 s.
find_window() {
    local title
    x_find_window 60 "$1"
    for _ in $(seq 1 600); do
        x_check_alive
        title=$(xdotool getwindowname "$x_window" 2>/dev/null)
        case $title in *" fps (Physics @ "*) window_id=$x_window; return 0 ;; esac
        sleep 0.1
    done
    x_fail "the title of $x_game_name never showed the rates"
}

# start DISPLAY PATTERN COMMAND...: launches the program under $log and waits for its window; sets
# window_id.
start() {
    local display=$1 pattern=$2
    shift 2
    rm -f "$log"
    launch "$display" "$log" "$@"
    find_window "$pattern"
}

# cpu_ticks: user and system time the running program has used so far, in clock ticks.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$program_pid/stat" 2>/dev/null || echo 0
}

# sample DISPLAY ID SECONDS OUT: appends "fps physics" every 0.5 s for that long, and writes the
# program's CPU time over the stretch as "TICKS MICROSECONDS" to OUT.cpu.
sample() {
    local re='@ ([0-9.]+) fps \(Physics @ ([0-9.]+) fps\)' title start end ticks
    start=${EPOCHREALTIME/./}
    ticks=$(cpu_ticks)
    end=$((start + $(awk -v s="$3" 'BEGIN { printf "%d", s * 1e6 }')))
    while [ "${EPOCHREALTIME/./}" -lt "$end" ]; do
        x_check_alive
        title=$(DISPLAY=:$1 xdotool getwindowname "$2" 2>/dev/null)
        [[ $title =~ $re ]] && echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}" >>"$4"
        sleep 0.5
    done
    echo "$(($(cpu_ticks) - ticks)) $((${EPOCHREALTIME/./} - start))" >"$4.cpu"
}

# finish LOG: reads the peak memory, ends the program, and appends "hwm KB" to the swap log.
finish() {
    local hwm
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program_pid/status" 2>/dev/null)
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    x_forget "$program_pid"
    program_pid=
    x_game=
    echo "hwm ${hwm:-nan}" >>"$1"
}

# record KEY LOG SAMPLES: stores the run's medians under KEY in the results file, with the CPU time
# per frame (all threads; frames = mean title rate times the stretch), which a second tenant on the
# machine disturbs far less than the rate itself.
record() {
    local fps physics first hwm cpu
    fps=$(awk '{ print $1 }' "$3" 2>/dev/null | median)
    physics=$(awk '{ print $2 }' "$3" 2>/dev/null | median)
    first=$(awk '/^first_frame_ms/ { print $2 }' "$2")
    hwm=$(awk '/^hwm/ { print $2 }' "$2")
    cpu=$(awk -v hz="$clock_hz" 'NR == FNR { sum += $1; n++; next }
        { if (n > 0 && sum > 0 && $2 > 0) printf "%.2f", ($1 * 1000 / hz) / (sum / n * $2 / 1e6); else print "nan" }' \
        "$3" "$3.cpu" 2>/dev/null)
    echo "$1 $round ${fps:-nan} ${physics:-nan} ${first:-nan} ${hwm:-nan} ${cpu:-nan}" >>"$work/results"
}

# new_run KEY...: names the files of the next run ($log, $samples) and lists its log under each KEY.
run_count=0
new_run() {
    local key
    run_count=$((run_count + 1))
    log=$work/run.$run_count.log
    samples=$work/run.$run_count.samples
    for key in "$@"; do
        echo "$key $log" >>"$work/logs"
    done
}

# logs_of KEY: the swap logs of every run listed under KEY.
logs_of() {
    awk -v k="$1" '$1 == k { print $2 }' "$work/logs" 2>/dev/null
}

# run_plain KEY DISPLAY PATTERN COMMAND...: starts, samples for the run time, ends. A key ending in
# "window" is a start of cuesim-window, whose start-up is also listed under PREFIXstart.window.
run_plain() {
    local key=$1 display=$2 pattern=$3
    shift 3
    case $key in
        ref.*) new_run "$key" ;;
        window | *.window) new_run "$key" "${key%window}start.window" ;;
        *) new_run "$key" ;;
    esac
    start "$display" "$pattern" "$@"
    sleep "$settle"
    sample "$display" "$window_id" $((run_seconds - settle)) "$samples"
    finish "$log"
    record "$key" "$log" "$samples"
}

# run_view FKEY PREFIX DIR: cuesim-window of the build in DIR in one view, aiming and then rolling.
run_view() {
    local view=$1 prefix=$2 dir=$3 display=$window_display
    new_run "${prefix}view.$view" "${prefix}start.window"
    start "$display" "$x_title_pattern" "$dir/cuesim-window"
    DISPLAY=:$display xdotool windowfocus --sync "$window_id" key "$view"
    sleep 2.5
    sample "$display" "$window_id" 4 "$samples.aim"
    DISPLAY=:$display xdotool keydown space
    sleep 3
    DISPLAY=:$display xdotool keyup space
    sleep 0.5
    sample "$display" "$window_id" 3.5 "$samples.roll"
    finish "$log"
    record "${prefix}aim.$view" "$log" "$samples.aim"
    record "${prefix}roll.$view" "$log" "$samples.roll"
}

# run_cold KEY DISPLAY PATTERN COMMAND...: one start with the shader cache disabled.
run_cold() {
    local key=$1 display=$2 pattern=$3
    shift 3
    new_run "$key"
    export MESA_SHADER_CACHE_DISABLE=true
    start "$display" "$pattern" "$@"
    unset MESA_SHADER_CACHE_DISABLE
    finish "$log"
}

start_server 800x600x24
window_display=$server_display
start_server 640x480x24
fs640_display=$server_display
start_server 1024x768x24
fs1024_display=$server_display
start_server 1600x1200x24
fs1600_display=$server_display
echo "Xvfb: window :$window_display, fs640 :$fs640_display, fs1024 :$fs1024_display, fs1600 :$fs1600_display"
echo "renderer: $(DISPLAY=:$window_display glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/ { print $2 }')"

# One unmeasured start of each program fills Mesa's shader cache, so every round starts alike.
round=0
log=$work/warmup
for version in "${versions[@]}"; do
    for program in window fs640 fs1024 fs1600; do
        display_var=${program}_display
        start "${!display_var}" "$x_title_pattern" "${version#*|}/cuesim-$program"
        finish "$log"
    done
done
start "$window_display" "^fps-reference" "$reference" 800 600
finish "$log"

views=(F1 F2 F3 F4 F5)
for round in $(seq 1 "$rounds"); do
    echo "round $round of $rounds ..."
    run_plain ref.window "$window_display" "^fps-reference" "$reference" 800 600
    for version in "${versions[@]}"; do
        run_plain "${version%%|*}window" "$window_display" "$x_title_pattern" "${version#*|}/cuesim-window"
    done
    for view in "${views[@]}"; do
        for version in "${versions[@]}"; do
            run_view "$view" "${version%%|*}" "${version#*|}"
        done
    done
    run_plain ref.window "$window_display" "^fps-reference" "$reference" 800 600
    run_plain ref.clear "$window_display" "^fps-reference" "$reference" 800 600 clear
    for size in 640x480 1024x768 1600x1200; do
        program=fs${size%x*}
        display_var=${program}_display
        run_plain "ref.$program" "${!display_var}" "^fps-reference" "$reference" ${size/x/ } fullscreen
        for version in "${versions[@]}"; do
            run_plain "${version%%|*}$program" "${!display_var}" "$x_title_pattern" "${version#*|}/cuesim-$program"
        done
    done
    for version in "${versions[@]}"; do
        run_cold "${version%%|*}cold.window" "$window_display" "$x_title_pattern" "${version#*|}/cuesim-window"
    done
    run_cold cold.ref "$window_display" "^fps-reference" "$reference" 800 600
done

# column KEY FIELD [ROUND]: the values of one field (3 fps, 4 physics, 5 first frame, 6 memory).
column() {
    awk -v k="$1" -v f="$2" -v r="${3:-}" '$1 == k && (r == "" || $2 == r) && $f != "nan" { print $f }' \
        "$work/results"
}

# ratio KEY REFKEY FIELD: median over the rounds of program / reference in the same round, for the
# frame rate (field 3), or reference / program for the CPU time per frame (field 7).
ratio() {
    local r p c
    for r in $(seq 1 "$rounds"); do
        p=$(column "$1" "$3" "$r" | median)
        c=$(column "$2" "$3" "$r" | median)
        awk -v p="$p" -v c="$c" -v f="$3" 'BEGIN { if (p != "nan" && c != "nan" && c > 0 && p > 0) printf "%.3f\n", (f == 7 ? c / p : p / c) }'
    done | median
}

percent() {
    awk -v r="$1" 'BEGIN { if (r == "nan" || r == "") print "-"; else printf "%.0f%%", 100 * r }'
}

row() {
    local key=$1 refkey=$2 label=$3 fps physics first hwm ceiling cpu
    fps=$(column "$key" 3 | median)
    physics=$(column "$key" 4 | median)
    first=$(column "$key" 5 | median)
    hwm=$(column "$key" 6 | median)
    cpu=$(column "$key" 7 | median)
    ceiling=$(column "$refkey" 3 | median)
    printf '| %-36s | %6.1f | %7.1f | %7.1f | %5s | %6.2f | %5s | %6.0f | %6s |\n' "$label" "$fps" "$physics" \
        "$ceiling" "$(percent "$(ratio "$key" "$refkey" 3)")" "$cpu" "$(percent "$(ratio "$key" "$refkey" 7)")" \
        "$first" "$(awk -v m="$hwm" 'BEGIN { if (m == "nan") print "-"; else printf "%.1f", m / 1024 }')"
}

echo
echo "Medians over $rounds rounds. fps, physics: frames and physics steps per second from the title;"
echo "ceiling: the reference's fps; ratio: program fps / reference fps in the same round; cpu: CPU time"
echo "of all the program's threads per frame (ms); cpu ratio: reference cpu / program cpu per frame;"
echo "start: launch to first drawn frame (ms, shader cache warm); MiB: peak resident memory (VmHWM)."
echo
echo "| run                                  |    fps | physics | ceiling | ratio |    cpu | cpu r |  start |    MiB |"
echo "|--------------------------------------|--------|---------|---------|-------|--------|-------|--------|--------|"
# program_row KEY REFKEY LABEL: the row of BUILD_DIR's program, and under it the baseline's.
program_row() {
    row "$1" "$2" "$3"
    [ -n "$baseline" ] && row "before.$1" "$2" "  the same, baseline"
}
program_row window ref.window "cuesim-window (800x600, start view)"
program_row fs640 ref.fs640 "cuesim-fs640 (640x480 window)"
program_row fs1024 ref.fs1024 "cuesim-fs1024 (1024x768 window)"
program_row fs1600 ref.fs1600 "cuesim-fs1600 (1600x1200 window)"
names=(top near far orbit auto)
for i in 0 1 2 3 4; do
    program_row "aim.${views[$i]}" ref.window "window ${views[$i]} ${names[$i]}, aiming"
    program_row "roll.${views[$i]}" ref.window "window ${views[$i]} ${names[$i]}, rolling"
done
row ref.window ref.window "reference 800x600 (ceiling)"
row ref.fs640 ref.fs640 "reference 640x480 full screen"
row ref.fs1024 ref.fs1024 "reference 1024x768 full screen"
row ref.fs1600 ref.fs1600 "reference 1600x1200 full screen"
row ref.clear ref.window "reference 800x600 clear only"
# first_frames KEY: the launch-to-first-frame times of the runs listed under KEY.
first_frames() {
    local file
    for file in $(logs_of "$1"); do
        awk '/^first_frame_ms/ { print $2 }' "$file"
    done
}

echo
echo "Start-up with the shader cache disabled (first start after installation), median ms:"
echo "  cuesim-window $(first_frames cold.window | median),${baseline:+ baseline $(first_frames before.cold.window | median),}" \
    "reference $(first_frames cold.ref | median)"
echo
# phases LOG: the start-up of one run in consecutive stretches, "name ms" per line.
phases() {
    awk '
        /^loaded_ms/ { loaded = $2 }
        /^mark/ { enter[$2] = $3; leave[$2] = $4; total[$2] = $5 }
        /^first_frame_ms/ { first = $2 }
        END {
            opening = ("glutEnterGameMode" in enter) ? enter["glutEnterGameMode"] : enter["glutCreateWindow"]
            opened = leave["glutCreateWindow"]
            if ("glutFullScreen" in leave) opened = leave["glutFullScreen"]
            printf "exec_and_libraries %.1f\n", loaded
            printf "glutInit %.1f\n", leave["glutInit"] - enter["glutInit"]
            printf "window_and_context %.1f\n", opened - opening
            printf "init_before_main_loop %.1f\n", enter["glutMainLoop"] - opened
            printf "  of_which_mipmaps %.1f\n", total["gluBuild2DMipmaps"]
            printf "  of_which_texture_uploads %.1f\n", total["glTexImage2D"]
            printf "  of_which_display_lists %.1f\n", total["display_lists"]
            printf "main_loop_to_first_clear %.1f\n", enter["glClear"] - enter["glutMainLoop"]
            printf "first_frame_calls %.1f\n", enter["glFlush"] - enter["glClear"]
            printf "first_flush_and_swap %.1f\n", first - enter["glFlush"]
            printf "launch_to_first_frame %.1f\n", first
        }' "$1"
}

# breakdown KEY: the median of each stretch over the runs listed under KEY.
breakdown() {
    local file
    for file in $(logs_of "$1"); do
        grep -q '^first_frame_ms' "$file" && phases "$file"
    done | awk '{ v[$1] = v[$1] " " $2; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
        END { for (i = 1; i <= n; i++) print order[i] v[order[i]] }' |
        while read -r name values; do
            echo "$name $(printf '%s\n' $values | median)"
        done
}

echo
echo "Where the start-up time goes (ms, medians over all starts, shader cache warm):"
paste <(breakdown start.window) <(breakdown ref.window | awk '{ print $2 }') <(breakdown ref.clear | awk '{ print $2 }') \
    <(if [ -n "$baseline" ]; then breakdown before.start.window | awk '{ print $2 }'; fi) |
    awk 'BEGIN { printf "  %-26s %14s %10s %11s %9s\n", "stretch", "cuesim-window", "reference", "clear only", "baseline" }
        { printf "  %-26s %14s %10s %11s %9s\n", $1, $2, $3, $4, $5 }'
echo "  ($(logs_of start.window | wc -l) starts of cuesim-window, $(logs_of ref.window | wc -l) of the reference," \
    "$(logs_of ref.clear | wc -l) of the clear-only reference)"
echo "Launch to first frame of every start of cuesim-window (ms): $(first_frames start.window | sort -g | tr '\n' ' ')"
echo "Frame times of cuesim-window at its start view (after the first second of each run; ms):"
for file in $(logs_of window); do
    grep -E '^frames' "$file" | sed 's/^/  /'
done
