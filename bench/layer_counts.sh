#!/usr/bin/env bash
# Instructions per frame of each layer, counted by callgrind, which the other tenants of a shared
# machine do not disturb: bench/frame-layers under valgrind with llvmpipe rasterising on the calling
# thread, collecting only while a step's frames are drawn and dumping after each step.
#
# Usage: bench/layer_counts.sh [BUILD_DIR] [DETAIL] [VIEW...]   (defaults: build, 1, all eight views)
# Needs Xvfb and valgrind. Prints, per view, each step's instructions per frame (millions) and the
# difference to the step before: that layer's own cost.
set -u
build=$(realpath "${1:-build}")
detail=${2:-1}
shift 2 2>/dev/null
views=("$@")
[ ${#views[@]} -eq 0 ] && views=(0 1 2 3 4 5 6 7)
frames=2
tests=$(realpath "$(dirname "$0")/../tests")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for view in "${views[@]}"; do
    (
        cd "$work" && mkdir "v$view" && cd "v$view" &&
            LP_NUM_THREADS=0 "$tests/with_xvfb.sh" --size 800x600x24 valgrind --tool=callgrind \
                --toggle-collect='*drawStepFrames*' \
                "$build/bench/frame-layers" $frames "$detail" "$view" >out.txt 2>&1
    ) &
    # Two at a time: the machine has two cores.
    [ $(jobs -r | wc -l) -ge 2 ] && wait -n
done
wait
for view in "${views[@]}"; do
    dir=$work/v$view
    grep -oE '(top|near|far|orbit) (aiming|rolling)$' "$dir/out.txt"
    steps=$(grep -E '^  ' "$dir/out.txt" | sed -E 's/ +[0-9.]+ +\( *[0-9.]+\)$//; s/^ +//')
    counts=$(for f in $(cd "$dir" && ls callgrind.out.*.* | sort -t. -k4 -n); do
        awk '/^(summary|totals):/ { print $2; exit }' "$dir/$f"
    done)
    paste <(echo "$steps") <(echo "$counts") | awk -F'\t' -v frames=$frames '
        { m = $2 / frames / 1e6; printf "  %-24s %8.2f M  %+8.2f M\n", $1, m, (NR == 1 ? m : m - prev); prev = m }'
done
