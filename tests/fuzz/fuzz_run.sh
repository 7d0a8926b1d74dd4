#!/usr/bin/env bash
# A bounded libFuzzer run of the core fuzz entry point (key events, frames of any length, new games
# and shots), seeded from tests/fuzz/corpus, with ASan and UBSan. Fails when the fuzzer finds a crash,
# a sanitizer report or a broken invariant; the input that did it is left in WORKDIR as crash-*
# (replay it with core-fuzz-replay FILE in any build). CORE_FUZZ_SECONDS sets the length of the run
# (default 30).
# Usage: fuzz_run.sh --fuzzer FUZZER WORKDIR
#        fuzz_run.sh --build SOURCE_DIR CLANGXX WORKDIR   (first builds the fuzzer with Clang in WORKDIR)
set -u
here=$(cd "$(dirname "$0")" && pwd)
case "${1:-}" in
--fuzzer)
    fuzzer=$2
    work=$3
    ;;
--build)
    source_dir=$2
    clangxx=$3
    work=$4
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    mkdir -p "$work"
    echo "configuring a Clang fuzz build in $work/build"
    # The entry point uses the tests' shared set-ups, so the tests stay on; only the fuzzer is built.
    cmake -S "$source_dir" -B "$work/build" "${generator[@]}" -DCMAKE_CXX_COMPILER="$clangxx" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUESIM_FUZZ=ON -DCUESIM_SANITIZE=ON -DCUESIM_TESTS=ON \
        -DCUESIM_BENCH=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
    cmake --build "$work/build" --target cuesim-core-fuzz -j 2 >"$work/build.log" 2>&1 ||
        { tail -n 50 "$work/build.log" >&2; exit 1; }
    fuzzer=$work/build/tests/fuzz/cuesim-core-fuzz
    ;;
*)
    echo "usage: $0 --fuzzer FUZZER WORKDIR | --build SOURCE_DIR CLANGXX WORKDIR" >&2
    exit 2
    ;;
esac

# A fresh copy of the seeds each run, so what the fuzzer adds never reaches the source tree.
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
cp "$here"/corpus/* "$work/corpus/"
rm -f "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
"$fuzzer" -max_total_time="${CORE_FUZZ_SECONDS:-30}" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" >"$work/fuzz.log" 2>&1
status=$?
grep -E "^(Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb)" "$work/fuzz.log"
if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/fuzz.log" >&2
    ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null >&2
    exit 1
fi
echo "ok: no findings"
