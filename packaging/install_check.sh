#!/usr/bin/env bash
# Installs a build into a fresh staging prefix and checks what landed there: the five programs (the
# simulator must run from its installed place), the licence terms, the manual pages (valid roff that
# groff formats without a warning, one name for each program), the desktop entry
# (desktop-file-validate where it is installed, and always the keys the menu needs) and the icons
# (PNG images of their directory's size with a transparent corner and an opaque ball in the middle).
# Given a Python and the package directory under the prefix, also the Python module: it imports from
# the staged tree, plays a shot, and its metadata names the licence.
# Usage: install_check.sh CMAKE BUILD_DIR WORK_DIR [PYTHON PYTHON_DIR]
set -u
cmake=$1
build=$2
work=$3
python=${4:-}
python_dir=${5:-}
stage=$work/stage
. "$(dirname "$0")/check_lib.sh"

rm -rf "$work"
mkdir -p "$work"
if ! "$cmake" --install "$build" --prefix "$stage" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install did not succeed" >&2
    exit 1
fi

for program in cuesim-window cuesim-fs640 cuesim-fs1024 cuesim-fs1600; do
    [ -x "$stage/games/$program" ] || fail "games/$program is missing or not executable"
done
[ -x "$stage/bin/cuesim-sim" ] || fail "bin/cuesim-sim is missing or not executable"
record=$(printf 'seed 7\nnewgame\nstate\n' | "$stage/bin/cuesim-sim" 2>&1)
[[ $record == '{"type":"state",'* ]] || fail "the installed cuesim-sim printed: ${record:0:200}"

# The licence terms: the project's own and those of the font the ball numerals come from.
copyright=$stage/share/doc/cuesim/copyright
for licence in Expat bitstream-vera; do
    grep -qx "License: $licence" "$copyright" 2>/dev/null || fail "share/doc/cuesim/copyright lacks $licence"
done

if [ -n "$python" ]; then
    site=$stage/$python_dir
    [ -f "$site/cuesim/__init__.py" ] || fail "$python_dir/cuesim is missing"
    shot=$(cd "$work" && PYTHONPATH=$site "$python" -c \
        'import cuesim; t = cuesim.Table(seed=7); print(cuesim.__file__, t.shot(0.0, 7.5).steps)' 2>&1)
    [[ $shot == "$site/cuesim/__init__.py "[0-9]* ]] || fail "the installed module does not play: $shot"
    licence=$(PYTHONPATH=$site "$python" -c \
        'import importlib.metadata as m; print(m.metadata("cuesim")["License"])' 2>&1)
    [ "$licence" = MIT ] || fail "the installed module's metadata gives the licence as '$licence'"
    [ -f "$site/cuesim-$(sed -n 's/^Version: //p' "$site"/cuesim-*.dist-info/METADATA).dist-info/LICENSE" ] ||
        fail "the installed module carries no LICENSE"
fi

# Manual pages: each program has its page under its own name; the full-screen ones link to the
# windowed one's, which names all four.
check_page() {
    local page=$1 name=$2
    if [ ! -f "$page" ]; then
        fail "manual page $page is missing"
        return
    fi
    local text
    text=$(gzip -dc "$page") || {
        fail "$page is not gzip data"
        return
    }
    [[ $text == .TH* ]] || fail "$page does not start with .TH"
    local section=${page%.gz}
    section=${section##*.}
    [[ $(head -n 1 <<<"$text") =~ ^\.TH\ [A-Z0-9-]+\ $section\  ]] ||
        fail "$page: .TH does not give section $section"
    grep -q '^\.SH NAME$' <<<"$text" || fail "$page has no NAME section"
    grep -A1 '^\.SH NAME$' <<<"$text" | tail -n 1 | grep -q -- "$name" ||
        fail "$page: NAME does not list $name"
    ! grep -q '@[A-Z_]*@' <<<"$text" || fail "$page still holds a placeholder"
    if command -v groff >/dev/null; then
        local warnings
        warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z <<<"$text" 2>&1)
        [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
    fi
}
man=$stage/share/man
for program in cuesim-window cuesim-fs640 cuesim-fs1024 cuesim-fs1600; do
    check_page "$man/man6/$program.6.gz" "$program"
done
check_page "$man/man1/cuesim-sim.1.gz" cuesim-sim
for program in cuesim-fs640 cuesim-fs1024 cuesim-fs1600; do
    [ "$(readlink "$man/man6/$program.6.gz")" = cuesim-window.6.gz ] ||
        fail "man6/$program.6.gz does not link to cuesim-window.6.gz"
done

# Desktop entry.
desktop=$stage/share/applications/cuesim.desktop
if [ ! -f "$desktop" ]; then
    fail "the desktop entry is missing"
else
    if command -v desktop-file-validate >/dev/null; then
        report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
    fi
    [ "$(head -n 1 "$desktop")" = "[Desktop Entry]" ] ||
        fail "the desktop entry does not start with its group"
    for entry in Type=Application Name=cuesim Exec=cuesim-window Icon=cuesim Terminal=false; do
        grep -qx "$entry" "$desktop" || fail "the desktop entry lacks $entry"
    done
    grep -q '^Comment=[A-Z].' "$desktop" || fail "the desktop entry has no comment"
    grep -q '^Categories=.*Game;' "$desktop" || fail "the desktop entry is not in the Game category"
    # Keys repeat only across groups (each action has its own Name and Exec), never within one.
    duplicates=$(awk -F= '/^\[/ { group = $0 } /^[A-Za-z]+=/ { print group " " $1 }' "$desktop" | sort | uniq -d)
    [ -z "$duplicates" ] || fail "the desktop entry repeats keys: $duplicates"
    grep -qx 'Actions=computer;' "$desktop" || fail "the desktop entry lacks the computer action"
    awk '/^\[Desktop Action computer\]/ { inside = 1; next } /^\[/ { inside = 0 }
         inside && $0 == "Exec=cuesim-window --computer 2" { found = 1 } END { exit !found }' "$desktop" ||
        fail "the computer action does not start cuesim-window --computer 2"
fi

# Icons: the PNG signature and header are read byte by byte; where ImageMagick is installed the
# image is also decoded and its corner and centre are looked at.
for size in 64 128; do
    icon=$stage/share/icons/hicolor/${size}x$size/apps/cuesim.png
    if [ ! -f "$icon" ]; then
        fail "icon ${size}x$size is missing"
        continue
    fi
    header=$(od -An -tx1 -N29 "$icon" | tr -d ' \n')
    expected_width=$(printf '%08x' "$size")
    [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "icon ${size}x$size is not a PNG file"
    [ "${header:24:8}" = 49484452 ] || fail "icon ${size}x$size does not start with its header chunk"
    [ "${header:32:16}" = "$expected_width$expected_width" ] || fail "icon ${size}x$size has the wrong size"
    [ "${header:48:4}" = 0806 ] || fail "icon ${size}x$size is not 8-bit RGBA"
    if command -v identify >/dev/null && command -v convert >/dev/null; then
        geometry=$(identify -regard-warnings -format '%wx%h' "$icon" 2>&1) ||
            fail "icon ${size}x$size does not decode: $geometry"
        [ "$geometry" = "${size}x$size" ] || fail "icon ${size}x$size decodes as $geometry"
        half=$((size / 2))
        corner=$(convert "$icon" -format '%[fx:int(255*p{0,0}.a)]' info:)
        centre=$(convert "$icon" -format "%[fx:int(255*p{$half,$half}.a)]" info:)
        [ "$corner" = 0 ] || fail "icon ${size}x$size: the corner is not transparent (alpha $corner)"
        [ "$centre" = 255 ] || fail "icon ${size}x$size: the centre is not opaque (alpha $centre)"
    fi
done

finish_checks "install check" "$work"
