# shellcheck shell=bash
# What the Windows tests share (sourced): a work folder of their own, which is the current folder
# and is removed at the end, and the checks they count.
#
#   check DESCRIPTION COMMAND...  runs COMMAND; counts it as passed, or says FAILED: DESCRIPTION
#   fail DESCRIPTION              a check that failed without a command to run
#   summary NAME                  "NAME: N passed, M failed"; succeeds when none failed

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

passed=0
failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        fail "$what"
    fi
}

fail() {
    echo "FAILED: $1"
    failed=$((failed + 1))
}

summary() {
    echo "$1: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
