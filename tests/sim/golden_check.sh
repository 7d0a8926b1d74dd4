#!/usr/bin/env bash
# Runs one golden script through the simulator and compares its output byte for byte with the
# stored records next to it (NAME.sim -> NAME.out); the run must exit 0 with nothing on stderr.
# With SIM_UPDATE_GOLDEN=1 it rewrites NAME.out instead, after a deliberate change of the physics.
# Usage: golden_check.sh SIMULATOR SCRIPT
set -u
sim=$1
script=$2
expected=${script%.sim}.out
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$sim" "$script" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -ne 0 ] || [ -s "$work/err" ]; then
    echo "FAIL: $script exited $status" >&2
    cat "$work/err" >&2
    exit 1
fi
if [ "${SIM_UPDATE_GOLDEN:-0}" = 1 ]; then
    cp "$work/out" "$expected"
    echo "updated $expected"
    exit 0
fi
if ! cmp -s "$work/out" "$expected"; then
    echo "FAIL: $script does not print $expected" >&2
    # One key per line, so the report shows which fields differ rather than two 10 kB lines.
    diff <(tr ',' '\n' <"$expected") <(tr ',' '\n' <"$work/out") | head -n 40 >&2
    exit 1
fi
echo "ok: $(wc -l <"$work/out") records match $(basename "$expected")"
