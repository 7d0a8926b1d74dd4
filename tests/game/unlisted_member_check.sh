#!/bin/sh
# A record with a member its field list leaves out must not compile, even where the member fits the
# record's tail padding (Shot has 4 spare bytes): a copy of match/shot.h with an int added at the end
# of Shot is compiled, and the compiler must stop at Shot's list, naming the record.
# Usage: unlisted_member_check.sh SOURCE_DIR COMPILER WORK_DIR
set -eu
source_dir=$1
compiler=$2
work=$3
rm -rf "$work"
mkdir -p "$work/copy/match"
sed 's/^    int cueCushionCount = 0; .*$/&\n    int unlisted = 0;/' "$source_dir/match/shot.h" >"$work/copy/match/shot.h"
grep -q 'int unlisted = 0;' "$work/copy/match/shot.h" || { echo "the member was not added"; exit 1; }
printf '#include "match/shot.h"\n' >"$work/unlisted.cpp"
# The unchanged header compiles, so a failure below is the added member's.
if ! "$compiler" -std=c++20 -fsyntax-only -I"$source_dir" "$work/unlisted.cpp"; then
    echo "match/shot.h does not compile as it is"; exit 1
fi
if "$compiler" -std=c++20 -fsyntax-only -I"$work/copy" -I"$source_dir" "$work/unlisted.cpp" 2>"$work/errors.txt"; then
    echo "a member left out of Shot's field list compiled"; exit 1
fi
cat "$work/errors.txt"
grep -q "structured binding" "$work/errors.txt" && grep -q "Shot.* decomposes into 11 elements" "$work/errors.txt"
echo "the unlisted member of Shot stops the build at its field list"
