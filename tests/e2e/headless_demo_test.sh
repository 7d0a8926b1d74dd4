#!/usr/bin/env bash
# The demo that ./play.sh runs without a display: it must break the rack and leave three screenshots,
# the balls must have moved between the first and the last, and nothing it started may outlive it.
set -u
. "$(dirname "$0")/../../tools/x_lib.sh"
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$x_work

# In a session of its own, so that whatever the demo leaves behind is found by the session id and
# never confused with the processes of another run.
env -u DISPLAY setsid "$root/tools/headless_demo.sh" "$build/cuesim-window" "$work" >"$work/log" 2>&1 &
demo=$!
x_pids+=($demo)
wait $demo || x_fail "demo failed: $(tail -n 15 "$work/log")"
left=$(pgrep -s "$demo")
[ -z "$left" ] || x_fail "the demo left processes running: $(ps -o pid=,args= -p "$(echo $left | tr ' ' ,)")"
for shot in before during after; do
    file="$work/cuesim-window-$shot.png"
    grep -q "Screenshot ($shot): $file" "$work/log" || x_fail "no path printed for $shot"
    # import leaves out the last row and column of an undecorated window.
    case $(identify -format '%wx%h' "$file") in
    799x599 | 800x600) ;;
    *) x_fail "$shot is not a picture of the 800x600 window" ;;
    esac
done
# The table area, without the message corner and the ball overview.
convert "$work/cuesim-window-before.png" -crop 760x420+20+80 +repage "$work/table-before.png"
convert "$work/cuesim-window-after.png" -crop 760x420+20+80 +repage "$work/table-after.png"
changed=$(compare -metric AE -fuzz 8% "$work/table-before.png" "$work/table-after.png" null: 2>&1)
[ "${changed%%.*}" -gt 500 ] 2>/dev/null || x_fail "the break moved nothing: $changed pixels differ"
echo "headless demo: ok ($changed pixels changed)"
