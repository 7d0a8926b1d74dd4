#!/usr/bin/env bash
# The demo that ./play.sh runs without a display: it must break the rack and leave three screenshots,
# and the balls must have moved between the first and the last.
set -u
. "$(dirname "$0")/lib.sh"
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)

env -u DISPLAY "$root/tools/headless_demo.sh" "$build/cuesim-window" "$work" >"$work/log" 2>&1 ||
    fail "demo failed: $(tail -n 5 "$work/log")"
for shot in before during after; do
    file="$work/cuesim-window-$shot.png"
    grep -q "Screenshot ($shot): $file" "$work/log" || fail "no path printed for $shot"
    # import leaves out the last row and column of an undecorated window.
    case $(identify -format '%wx%h' "$file") in
    799x599 | 800x600) ;;
    *) fail "$shot is not a picture of the 800x600 window" ;;
    esac
done
# The table area, without the message corner and the ball overview.
convert "$work/cuesim-window-before.png" -crop 760x420+20+80 +repage "$work/table-before.png"
convert "$work/cuesim-window-after.png" -crop 760x420+20+80 +repage "$work/table-after.png"
changed=$(compare -metric AE -fuzz 8% "$work/table-before.png" "$work/table-after.png" null: 2>&1)
[ "${changed%%.*}" -gt 500 ] 2>/dev/null || fail "the break moved nothing: $changed pixels differ"
pgrep -f "$build/cuesim-window" >/dev/null && fail "the demo left the game running"
rm -rf "$work"
echo "headless demo: ok ($changed pixels changed)"
