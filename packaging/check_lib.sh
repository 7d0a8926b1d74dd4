# Sourced by the package checks: fail records a failure and goes on, so one run names every fault;
# finish_checks NAME WORK ends the run, failing it when any was recorded and otherwise removing WORK.
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

finish_checks() {
    if [ $failures -gt 0 ]; then
        echo "$1: $failures failures" >&2
        exit 1
    fi
    rm -rf "$2"
    echo "$1: ok"
}
