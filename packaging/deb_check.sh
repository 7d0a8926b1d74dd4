#!/usr/bin/env bash
# Builds the Debian packages of a build with CPack and checks them without installing them: cuesim
# (the game programs, the simulator and what the desktop needs) and, when the build has the Python
# module, python3-cuesim. For each: the control fields, that every package it depends on is a real
# package of this system (each first alternative is installed here, since the build needed it), the
# files it carries, and lintian (no error, no warning). The simulator must run from the unpacked game
# package, and the module must import from the unpacked module package.
# Usage: deb_check.sh CPACK BUILD_DIR WORK_DIR [PYTHON]
set -u
cpack=$1
build=$2
work=$3
python=${4:-}
. "$(dirname "$0")/check_lib.sh"

rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack did not build the packages" >&2
    exit 1
fi
expected=1
[ -n "$python" ] && expected=2
debs=("$work"/*.deb)
if [ ${#debs[@]} -ne $expected ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made ${#debs[@]} packages, not $expected: ${debs[*]}" >&2
    exit 1
fi
field() {
    dpkg-deb -f "$deb" "$1"
}

# check_control PACKAGE SECTION NEEDED...: the control fields, and the packages named in Depends.
check_control() {
    local package=$1 section=$2
    shift 2
    [ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)', not $package"
    [ "$(field Source)" = cuesim ] || fail "$package: Source is '$(field Source)'"
    [[ $(field Version) =~ ^[0-9]+(\.[0-9]+)+-[0-9]+$ ]] || fail "$package: Version is '$(field Version)'"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "$package: Architecture is '$(field Architecture)'"
    [ "$(field Section)" = "$section" ] || fail "$package: Section is '$(field Section)'"
    [[ $(field Maintainer) =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] || fail "$package: Maintainer is '$(field Maintainer)'"
    [ -n "$(field Description)" ] || fail "$package has no description"

    local depends names needed clause name
    depends=$(field Depends)
    echo "Depends: $depends"
    # Every package named, alternatives too, one a line; the first of each clause must be installed.
    names=$(sed -E 's/[,|]/\n/g' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/')
    for needed in "$@"; do
        grep -qxF "$needed" <<<"$names" || fail "$package: Depends lacks $needed"
    done
    IFS=',' read -ra clauses <<<"$depends"
    for clause in "${clauses[@]}"; do
        name=$(sed -E 's/^ *([^ |(]+).*/\1/' <<<"$clause")
        dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
            fail "$package: Depends names $name, which is not an installed package here"
    done
}

# check_files PACKAGE PATH...: the package carries each path, its copyright and changelog, and nothing
# outside /usr; its copyright file is the machine-readable one with both licences. Unpacks it.
check_files() {
    local package=$1 contents path outside
    shift
    contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
    for path in "$@" "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.Debian.gz"; do
        grep -qx "./$path" <<<"$contents" || fail "$package lacks /$path"
    done
    outside=$(grep -v '^\./usr/' <<<"$contents" | grep -vx '\./')
    [ -z "$outside" ] || fail "$package puts files outside /usr: $outside"
    dpkg-deb -x "$deb" "$work/root"
    local copyright=$work/root/usr/share/doc/$package/copyright
    local format=https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
    [ "$(head -n 1 "$copyright")" = "Format: $format" ] ||
        fail "$package: the copyright file is not in the machine-readable format"
    for licence in Expat bitstream-vera; do
        grep -qx "License: $licence" "$copyright" || fail "$package: the copyright file lacks the $licence licence"
    done
}

# Lintian as Debian 12 has it, where it is installed: no error and no warning. Information and
# pedantic notes are shown, not counted; overrides are kept with the packaging (lintian-overrides).
check_lintian() {
    if ! command -v lintian >/dev/null; then
        echo "lintian is not installed (package lintian): skipped"
        return
    fi
    local report
    report=$(lintian --no-cfg --display-info "$deb" 2>&1)
    [ -z "$report" ] || echo "$report"
    if grep -qE '^[EW]: ' <<<"$report"; then
        fail "lintian finds errors or warnings in $(basename "$deb")"
    fi
}

deb=$(ls "$work"/cuesim_*.deb)
check_control cuesim games libc6 libgl1 libglu1-mesa libglut3.12 libstdc++6
check_files cuesim usr/games/cuesim-window usr/games/cuesim-fs640 usr/games/cuesim-fs1024 usr/games/cuesim-fs1600 \
    usr/bin/cuesim-sim usr/share/applications/cuesim.desktop usr/share/lintian/overrides/cuesim \
    usr/share/icons/hicolor/64x64/apps/cuesim.png usr/share/icons/hicolor/128x128/apps/cuesim.png \
    usr/share/man/man6/cuesim-window.6.gz usr/share/man/man6/cuesim-fs640.6.gz \
    usr/share/man/man6/cuesim-fs1024.6.gz usr/share/man/man6/cuesim-fs1600.6.gz \
    usr/share/man/man1/cuesim-sim.1.gz
if dpkg-deb -c "$deb" | grep -q dist-packages; then
    fail "the game package carries the Python module"
fi
record=$(printf 'seed 7\nnewgame\nstate\n' | "$work/root/usr/bin/cuesim-sim" 2>&1)
[[ $record == '{"type":"state",'* ]] || fail "the packaged cuesim-sim printed: ${record:0:200}"
check_lintian

if [ -n "$python" ]; then
    deb=$(ls "$work"/python3-cuesim_*.deb)
    check_control python3-cuesim python python3 python3-numpy libc6 libstdc++6
    [ "$(field Recommends)" = "python3-matplotlib, python3-tqdm" ] || fail "Recommends is '$(field Recommends)'"
    [ "$(field Suggests)" = "python3-distributed, python3-pandas" ] || fail "Suggests is '$(field Suggests)'"
    site=usr/lib/python3/dist-packages
    extension=$(cd "$build/python/cuesim" && ls _core*.so)
    check_files python3-cuesim usr/share/lintian/overrides/python3-cuesim $site/cuesim/__init__.py $site/cuesim/__init__.pyi $site/cuesim/_core.pyi \
        $site/cuesim/py.typed "$site/cuesim/$extension"
    if dpkg-deb -c "$deb" | grep -qE 'usr/(bin|games)/'; then
        fail "the module package carries programs"
    fi
    shot=$(cd "$work" && PYTHONPATH=$work/root/$site "$python" -c \
        'import cuesim; t = cuesim.Table(seed=7); print(cuesim.__file__, t.shot(0.0, 7.5).steps)' 2>&1)
    [[ $shot == "$work/root/$site/cuesim/__init__.py "[0-9]* ]] || fail "the packaged module does not play: $shot"
    check_lintian
fi

finish_checks "deb check" "$work"
