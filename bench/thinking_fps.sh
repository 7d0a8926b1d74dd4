#!/usr/bin/env bash
# The game's frame rate while the computer thinks, against its rate while a person aims: cuesim-window
# in the aiming phase with nothing else running, and with a level-3 search kept busy beside it on one
# thread, as the computer's turn runs its search (one core is left to the drawing). The two cases
# alternate over the rounds on one X server; prints each round's median of the title's rates and
# the ratio of the medians.
#   bench/thinking_fps.sh BUILD_DIR [ROUNDS]
set -u
cd "$(dirname "$0")/.."
build=$1
rounds=${2:-5}
# The game lowers its search thread's priority by this much (planner/opponent.cpp), so the search
# here runs at the same.
search_nice=${SEARCH_NICE:-$(sed -n 's/^constexpr int SearchNiceness = \([0-9]*\);.*/\1/p' planner/opponent.cpp)}
search_nice=${search_nice:-0}
. tools/x_lib.sh
x_start_xvfb 800x600x24

# median_fps: the median of eight title updates (four seconds) of the running game.
median_fps() {
    local rates=() title
    x_find_window
    x_wait_title
    for _ in $(seq 1 8); do
        sleep 0.5
        title=$(xdotool getwindowname "$x_window")
        [[ $title =~ $x_rates_re ]] && rates+=("${BASH_REMATCH[1]}")
    done
    printf '%s\n' "${rates[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

measure() {
    local thinking=$1 searcher= fps
    if [ "$thinking" = 1 ]; then
        nice -n "$search_nice" "$build/bench/self-play" --self --threads 1 --games 100000 >/dev/null 2>&1 &
        searcher=$!
        x_pids+=("$searcher")
    fi
    x_start_game /dev/null "$x_work/err" "$build/cuesim-window" --seed 7
    fps=$(median_fps)
    kill "$x_game" 2>/dev/null
    x_wait_exit "$x_game" 5 || true
    if [ -n "$searcher" ]; then
        kill "$searcher" 2>/dev/null
        wait "$searcher" 2>/dev/null
        x_forget "$searcher"
    fi
    echo "$fps"
}

aiming=()
thinking=()
echo "| round | aiming fps | thinking fps |"
echo "|---|---|---|"
for round in $(seq 1 "$rounds"); do
    a=$(measure 0)
    t=$(measure 1)
    aiming+=("$a")
    thinking+=("$t")
    echo "| $round | $a | $t |"
done
a=$(printf '%s\n' "${aiming[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
t=$(printf '%s\n' "${thinking[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
awk -v a="$a" -v t="$t" 'BEGIN { printf "| median | %s | %s (%.2f of aiming) |\n", a, t, t / a }'
