#!/usr/bin/env bash
# The simulator's command-line contract: a line that cannot run stops the program with status 2 and
# "cuesim-sim: line N: REASON" on stderr, after the records of the earlier lines; scripts come from
# a file or from standard input alike; a script that cannot be read is status 2; --help and
# --version answer on standard output, and an unknown option is an error naming it.
# Usage: command_line_check.sh SIMULATOR
set -u
sim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Four good lines (two records, a comment, a blank line) before the bad line 5, and a line after it
# that must not run.
printf 'state\n# comment\n\nstate\n' >"$work/head.sim"
"$sim" "$work/head.sim" >"$work/head.out" 2>"$work/head.err" || fail "the good lines do not run"
[ "$(wc -l <"$work/head.out")" = 2 ] || fail "the good lines do not print two records"

# bad line | reason
cases=(
    "bogus|unknown command 'bogus'"
    "state extra|wrong number of arguments: usage 'state', got 1"
    "ball 3 0.1 0.2 0.3|wrong number of arguments: usage 'ball N X Y [VX VY]', got 4"
    "seed 12x|'seed': seed '12x' is not an integer"
    "step 1e-3.5|'step': step length '1e-3.5' is not a finite decimal number"
    "step inf|'step': step length 'inf' is not a finite decimal number"
    "step 0.006|'step': step length 0.006 is out of range [1e-05, 0.005]"
    "player 2|'player': player 2 is out of range 0..1"
    "targets 1 -1|'targets': pocket -1 is out of range 0..6"
    "ball 2 0 1001|'ball': y 1001 is out of range -1000..1000"
    "shot 0 7.5|'shot' needs the aiming phase (2), the phase is 0"
    "place 1 0|'place' needs the placing phase (3), the phase is 0"
    "plan|'plan' needs the aiming or placing phase (2 or 3), the phase is 0"
    "plan 9|'plan': level 9 is out of range 1..5"
    "plan 1 x|'plan': seed 'x' is not an integer"
)
for entry in "${cases[@]}"; do
    line=${entry%%|*}
    reason=${entry#*|}
    { cat "$work/head.sim"; printf '%s\nstate\n' "$line"; } >"$work/bad.sim"
    "$sim" "$work/bad.sim" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" = 2 ] || fail "'$line': status $status"
    cmp -s "$work/out" "$work/head.out" || fail "'$line': the earlier records are not kept as printed"
    [ "$(cat "$work/err")" = "cuesim-sim: line 5: $reason" ] || fail "'$line': stderr '$(cat "$work/err")'"
done

# Lines that no text editor shows plainly: over-long, with a zero byte, with a carriage return.
{ cat "$work/head.sim"; printf 'state%4091s\n' ''; } >"$work/long.sim"
"$sim" "$work/long.sim" >"$work/out" 2>"$work/err"
[ $? = 2 ] && [ "$(cat "$work/err")" = "cuesim-sim: line 5: line is longer than 4095 bytes" ] &&
    cmp -s "$work/out" "$work/head.out" || fail "a 4096-byte line: $(cat "$work/err")"
{ printf 'state%4090s\n' ''; } >"$work/limit.sim"
"$sim" "$work/limit.sim" >"$work/out" 2>"$work/err"
[ $? = 0 ] && [ "$(wc -l <"$work/out")" = 1 ] || fail "a 4095-byte line does not run: $(cat "$work/err")"
{ cat "$work/head.sim"; printf 'state\0\n'; } >"$work/zero.sim"
"$sim" "$work/zero.sim" >"$work/out" 2>"$work/err"
[ $? = 2 ] && [ "$(cat "$work/err")" = "cuesim-sim: line 5: line contains a zero byte" ] ||
    fail "a zero byte: $(cat "$work/err")"
printf 'state\r\n' >"$work/crlf.sim"
"$sim" "$work/crlf.sim" >"$work/out" 2>"$work/err"
[ $? = 2 ] && [ "$(cat "$work/err")" = "cuesim-sim: line 1: unknown command 'state?'" ] ||
    fail "a carriage return: $(cat "$work/err")"

# A file and standard input give the same records; the last line needs no newline.
printf 'seed 3\nnewgame\n\tstate\t\nplayer 1\nstate' >"$work/good.sim"
"$sim" "$work/good.sim" >"$work/file.out" 2>"$work/err"
[ $? = 0 ] && [ ! -s "$work/err" ] || fail "a good script: $(cat "$work/err")"
[ "$(wc -l <"$work/file.out")" = 2 ] || fail "a last line without newline does not run"
"$sim" <"$work/good.sim" >"$work/stdin.out" 2>"$work/err"
[ $? = 0 ] && cmp -s "$work/file.out" "$work/stdin.out" || fail "standard input differs from the file"
: >"$work/empty.sim"
"$sim" "$work/empty.sim" >"$work/out" 2>"$work/err"
[ $? = 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "an empty script"

# Scripts that cannot be read, and a wrong command line.
"$sim" "$work/missing.sim" >"$work/out" 2>"$work/err"
[ $? = 2 ] && [ ! -s "$work/out" ] || fail "a missing script"
grep -q "^cuesim-sim: cannot open $work/missing.sim: " "$work/err" || fail "missing script: $(cat "$work/err")"
"$sim" "$work" >"$work/out" 2>"$work/err"
[ $? = 2 ] && grep -q "^cuesim-sim: cannot read $work: " "$work/err" || fail "a directory: $(cat "$work/err")"
"$sim" "$work/good.sim" extra >"$work/out" 2>"$work/err"
[ $? = 2 ] && [ ! -s "$work/out" ] && grep -q "^usage: cuesim-sim \[SCRIPT\]" "$work/err" ||
    fail "two arguments"

# Options. The help lists every command, and each one it lists is one the interpreter knows.
"$sim" --help >"$work/out" 2>"$work/err"
[ $? = 0 ] && [ ! -s "$work/err" ] && grep -q '^usage: cuesim-sim \[SCRIPT\]$' "$work/out" ||
    fail "--help: $(head -c 200 "$work/out") $(cat "$work/err")"
listed=$(sed -n '/^commands:$/,/^$/p' "$work/out" | awk 'NF > 1 { print $1 }')
[ "$(wc -l <<<"$listed")" = 18 ] || fail "--help lists $(wc -l <<<"$listed") commands, not 18"
for command in $listed; do
    printf '%s\n' "$command" | "$sim" >/dev/null 2>"$work/err"
    ! grep -q 'unknown command' "$work/err" ||
        fail "--help lists '$command', which the interpreter does not know"
done
"$sim" --version >"$work/out" 2>"$work/err"
[ $? = 0 ] && [ ! -s "$work/err" ] && grep -Eqx 'cuesim-sim [0-9]+(\.[0-9]+)+' "$work/out" ||
    fail "--version: $(cat "$work/out" "$work/err")"
for option in --frobnicate -x --help=all; do
    "$sim" "$option" >"$work/out" 2>"$work/err"
    status=$?
    [ $status = 2 ] && [ ! -s "$work/out" ] && grep -q "^cuesim-sim: unknown option '$option'" "$work/err" ||
        fail "unknown option $option: status $status, stderr '$(cat "$work/err")'"
done
"$sim" - <"$work/good.sim" >"$work/out" 2>"$work/err"
[ $? = 0 ] && cmp -s "$work/file.out" "$work/out" || fail "- does not read standard input"

if [ "$failures" -ne 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "ok: command-line contract"
