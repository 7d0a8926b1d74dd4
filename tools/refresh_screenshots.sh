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
for shot in 01-top 02-near 06-help 07-rules 08-foul 11-decided; do
    # A 256-colour palette keeps the noisy cloth small enough to commit.
    convert "$work/cuesim-window-$shot.png" -colors 256 "PNG8:docs/screenshots/$shot.png"
    echo "docs/screenshots/$shot.png"
done
