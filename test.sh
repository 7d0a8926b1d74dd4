#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the headless core tests, the GL tests, the
# Python module's tests (from the build tree, installed with pip, from a wheel in a second virtual
# environment, and its stubs against mypy), the two Debian packages under lintian, the end-to-end
# tests on real X servers and the fuzzers (one Clang build of both); then two games on two threads
# under ThreadSanitizer; then the core, GL and simulator tests and a random play of the real game
# again under AddressSanitizer and UBSan. Every build keeps its asserts and treats compiler warnings
# as errors.
set -euo pipefail
cd "$(dirname "$0")"
. tools/ensure_packages.sh
# shellcheck disable=SC2086
ensure_packages $build_packages $test_packages

jobs=$(nproc)
checks=(-DCUESIM_ASSERTS=ON -DCUESIM_WERROR=ON)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCUESIM_TESTS=ON -DCUESIM_BENCH=ON -DCUESIM_PYTHON=ON \
    "${checks[@]}"
cmake --build build -j "$jobs"

# The sanitizer builds need nothing of the main test run, so they compile beside it at the lowest
# priority: the tests keep the cores while they want them, and the builds take the core the serial
# end-to-end tests leave idle.
build_sanitized() {
    renice -n 19 -p "$BASHPID" >/dev/null
    # Two games on two threads under ThreadSanitizer, from a small build of that test alone.
    cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=thread \
        -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCUESIM_TESTS=ON -DCUESIM_BENCH=OFF "${checks[@]}"
    cmake --build build/tsan -j "$jobs" --target core_thread_tests
    # Optimised but with debug information, so the sanitizer pass stays quick and its reports readable.
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUESIM_SANITIZE=ON -DCUESIM_TESTS=ON \
        -DCUESIM_BENCH=OFF "${checks[@]}"
    cmake --build build/asan -j "$jobs" --target core_tests gl_tests cuesim-sim sim-fuzz-replay cuesim-window
}
build_sanitized >build/sanitized-builds.log 2>&1 &
sanitized_builds=$!

# The random play runs once, in the sanitizer pass, where it finds more.
ctest --test-dir build --output-on-failure -j "$jobs" -E '^e2e_random_play_test$'

if ! wait "$sanitized_builds"; then
    tail -n 60 build/sanitized-builds.log
    echo "test.sh: the sanitizer builds failed; build/sanitized-builds.log has the whole output" >&2
    exit 1
fi
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/core_thread_tests --gtest_filter='GameThreads.*'
# The real game under the sanitizers, played with random keys for a minute of wall time, beside the
# sanitized core, GL and simulator tests: it waits on its keys and the frames, which the tests only
# slow down.
ctest --test-dir build/asan --output-on-failure -R '^e2e_random_play_test$' >build/asan/random-play.log 2>&1 &
random_play=$!
# The stop latency of a thrown-away search is a matter of timing, measured in the main run; here the
# game beside it would take the core its lowered priority needs.
ctest --test-dir build/asan --output-on-failure -j "$jobs" -L 'core|gl|sim' -E 'ThrownAwaySearchEndsWithin'
random_play_status=0
wait "$random_play" || random_play_status=$?
cat build/asan/random-play.log
exit "$random_play_status"
