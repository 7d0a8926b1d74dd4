#!/usr/bin/env bash
# Bounded libFuzzer runs of the two fuzzers (the core's key events, frames and shots; the simulator's
# script interpreter), with ASan and UBSan and the asserts on.
#   fuzz_run.sh build SOURCE_DIR CLANGXX TREE [WERROR]
#       configures one Clang build in TREE and builds both fuzzers into TREE/fuzz (WERROR: ON or OFF)
#   fuzz_run.sh run FUZZER WORKDIR SEEDS_DIR [DICTIONARY]
#       runs FUZZER for CUESIM_FUZZ_SECONDS (default 30) from a fresh copy of the seeds. Fails when the
#       fuzzer finds a crash, a sanitizer report or a broken invariant; the input that did it is left
#       in WORKDIR as crash-* (replay it with core-fuzz-replay or sim-fuzz-replay in any build).
set -u
case "${1:-}" in
build)
    source_dir=$2
    clangxx=$3
    tree=$4
    werror=${5:-OFF}
    mkdir -p "$tree"
    echo "configuring a Clang fuzz build in $tree"
    # The core's entry point uses the tests' shared set-ups, so the tests stay on; only the fuzzers
    # are built.
    cmake -S "$source_dir" -B "$tree" -G Ninja -DCMAKE_CXX_COMPILER="$clangxx" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUESIM_FUZZ=ON -DCUESIM_SANITIZE=ON -DCUESIM_TESTS=ON \
        -DCUESIM_BENCH=OFF -DCUESIM_ASSERTS=ON -DCUESIM_WERROR="$werror" >"$tree/configure.log" 2>&1 ||
        { cat "$tree/configure.log" >&2; exit 1; }
    cmake --build "$tree" --target cuesim-core-fuzz cuesim-sim-fuzz -j 2 >"$tree/build.log" 2>&1 ||
        { tail -n 50 "$tree/build.log" >&2; exit 1; }
    echo "built $tree/fuzz/cuesim-core-fuzz and $tree/fuzz/cuesim-sim-fuzz"
    ;;
run)
    fuzzer=$2
    work=$3
    seeds=$4
    dictionary=()
    [ -n "${5:-}" ] && dictionary=(-dict="$5")
    [ -x "$fuzzer" ] || { echo "fuzz_run.sh: $fuzzer is missing" >&2; exit 1; }
    # A fresh copy of the seeds each run, so what the fuzzer adds never reaches the source tree.
    rm -rf "$work/corpus"
    mkdir -p "$work/corpus"
    cp "$seeds"/* "$work/corpus/"
    rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
    "$fuzzer" -max_total_time="${CUESIM_FUZZ_SECONDS:-30}" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
        "${dictionary[@]}" -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" >"$work/fuzz.log" 2>&1
    status=$?
    grep -E "^(#[0-9]+ +DONE|Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb)" "$work/fuzz.log"
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$work/fuzz.log" >&2
        ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null >&2
        exit 1
    fi
    echo "ok: no findings"
    ;;
*)
    echo "usage: $0 build SOURCE_DIR CLANGXX TREE [WERROR] | run FUZZER WORKDIR SEEDS_DIR [DICTIONARY]" >&2
    exit 2
    ;;
esac
