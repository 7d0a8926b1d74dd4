#!/usr/bin/env bash
# Builds the Debian package of a build with CPack and checks it without installing it: the control
# fields, that every package it depends on is a real package of this system (each first alternative
# is installed here, since the build needed it), the files it carries, and that the simulator runs
# from the unpacked tree.
# Usage: deb_check.sh CPACK BUILD_DIR WORK_DIR
set -u
cpack=$1
build=$2
work=$3
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack did not build the package" >&2
    exit 1
fi
debs=("$work"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = cuesim ] || fail "Package is '$(field Package)'"
[[ $(field Version) =~ ^[0-9]+(\.[0-9]+)+-[0-9]+$ ]] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "the package has no description"

depends=$(field Depends)
echo "Depends: $depends"
# Every package named, alternatives too, one a line; the first of each clause must be installed.
names=$(sed -E 's/[,|]/\n/g' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/')
for needed in libc6 libgl1 libglu1-mesa libglut3.12 libstdc++6; do
    grep -qxF "$needed" <<<"$names" || fail "Depends lacks $needed"
done
IFS=',' read -ra clauses <<<"$depends"
for clause in "${clauses[@]}"; do
    name=$(sed -E 's/^ *([^ |(]+).*/\1/' <<<"$clause")
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
        fail "Depends names $name, which is not an installed package here"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in usr/bin/cuesim-window usr/bin/cuesim-fs640 usr/bin/cuesim-fs1024 usr/bin/cuesim-fs1600 \
    usr/bin/cuesim-sim usr/share/applications/cuesim.desktop \
    usr/share/icons/hicolor/64x64/apps/cuesim.png usr/share/icons/hicolor/128x128/apps/cuesim.png \
    usr/share/man/man6/cuesim-window.6.gz usr/share/man/man6/cuesim-fs640.6.gz \
    usr/share/man/man6/cuesim-fs1024.6.gz usr/share/man/man6/cuesim-fs1600.6.gz \
    usr/share/man/man1/cuesim-sim.1.gz usr/share/doc/cuesim/copyright; do
    grep -qx "./$path" <<<"$contents" || fail "the package lacks /$path"
done
outside=$(grep -v '^\./usr/' <<<"$contents" | grep -vx '\./')
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"

dpkg-deb -x "$deb" "$work/root"
copyright=$work/root/usr/share/doc/cuesim/copyright
format=https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
[ "$(head -n 1 "$copyright")" = "Format: $format" ] ||
    fail "the copyright file is not in the machine-readable format"
for licence in Expat bitstream-vera; do
    grep -qx "License: $licence" "$copyright" || fail "the copyright file lacks the $licence licence text"
done
record=$(printf 'seed 7\nnewgame\nstate\n' | "$work/root/usr/bin/cuesim-sim" 2>&1)
[[ $record == '{"type":"state",'* ]] || fail "the packaged cuesim-sim printed: ${record:0:200}"

if [ $failures -gt 0 ]; then
    echo "deb check: $failures failures" >&2
    exit 1
fi
rm -rf "$work"
echo "deb check: ok"
