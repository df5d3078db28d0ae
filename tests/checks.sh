# Sourced by the script tests: a work folder that is removed at exit, check() that counts
# what failed, and finish_checks to end with that count.
# Usage: source checks.sh NAME   (sets $work to a new folder named after NAME)
work=$(mktemp -d "${TMPDIR:-/tmp}/texmonger-$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...
    if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}
finish_checks() {
    echo "$failures failed"
    [ "$failures" -eq 0 ]
}
