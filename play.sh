#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
#   ./play.sh [window|fs640|fs1024|fs1600]     (default: window)
# Without a display it plays a short demo on a virtual X server and saves screenshots under build/play/.
set -euo pipefail
cd "$(dirname "$0")"
. tools/ensure_packages.sh

variant=${1:-window}
case $variant in
window | fs640 | fs1024 | fs1600) ;;
*)
    echo "usage: ./play.sh [window|fs640|fs1024|fs1600]" >&2
    exit 2
    ;;
esac
program=cuesim-$variant

headless=0
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    headless=1
fi
# shellcheck disable=SC2086
if [ $headless = 1 ]; then
    ensure_packages $build_packages $headless_packages
else
    ensure_packages $build_packages
fi

# A build folder of its own: test.sh configures build/ with the tests, which need more packages, and
# neither reconfigures the other's folder with opposite options.
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=Release -DCUESIM_TESTS=OFF -DCUESIM_BENCH=OFF >/dev/null
cmake --build build/play --target "$program"

if [ $headless = 0 ]; then
    exec "build/play/$program"
fi

echo "No display available: playing a short demo of $program on a virtual X server."
exec tools/headless_demo.sh "build/play/$program" build/play
