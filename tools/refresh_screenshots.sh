#!/usr/bin/env bash
# Refreshes the screenshots in docs/screenshots from the real game on a virtual X server.
#   tools/refresh_screenshots.sh [BUILD_DIR]      (default: build; needs xvfb, xdotool, imagemagick)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target cuesim-window
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tools/screenshot_tour.sh "$build/cuesim-window" "$work" >/dev/null
mkdir -p docs/screenshots
# The computer's turn: it breaks (seat 1) from a fixed rack and keeps the table; on the turn after
# the break, once the welcome has faded, the top view shows its stick and its line on the
# message line (the hurry key's small line below tells that its turn is on screen), and the rings at
# its ball and pocket when it calls one.
(
    . tools/x_lib.sh
    x_start_xvfb 800x600x24
    x_start_game "$work/computer.out" "$x_work/err" stdbuf -o0 "$build/cuesim-window" --computer 1 --seed 7
    x_find_window
    x_wait_title
    until grep -q '^Computer' "$work/computer.out"; do
        x_check_alive
        sleep 0.1
    done
    sleep 2.5
    until import -window "$x_window" "$work/cuesim-window-12-computer.png" &&
        [ "$(convert "$work/cuesim-window-12-computer.png" -crop 190x12+10+33 +repage -colorspace gray \
            -format '%[fx:int(255*maxima)]' info:)" -gt 200 ]; do
        x_check_alive
        sleep 0.1
    done
)
for shot in 01-top 02-near 06-help 07-rules 08-foul 11-decided 12-computer; do
    # A 256-colour palette keeps the noisy cloth small enough to commit.
    convert "$work/cuesim-window-$shot.png" -colors 256 "PNG8:docs/screenshots/$shot.png"
    echo "docs/screenshots/$shot.png"
done
