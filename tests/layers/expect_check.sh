#!/usr/bin/env bash
# Runs scripts/check-layers with the project's rules on a fixture tree.
#   expect_check.sh <check-layers> <rules> <tree> pass
#   expect_check.sh <check-layers> <rules> <tree> fail <fault line>...
# "fail" wants exit status 1 and exactly the given fault lines, in any order.
set -u
check=$1 rules=$2 tree=$3 expect=$4
shift 4
faults=$("$check" --root "$tree" --rules "$rules")
status=$?
printf '%s\n' "$faults"
if [ "$expect" = pass ]; then
    [ "$status" -eq 0 ] || { echo "expected the tree to pass, status $status"; exit 1; }
    exit 0
fi
[ "$status" -eq 1 ] || { echo "expected status 1, got $status"; exit 1; }
for line in "$@"; do
    grep -qxF -- "$line" <<<"$faults" || { echo "missing fault: $line"; exit 1; }
done
[ "$(grep -c . <<<"$faults")" -eq "$#" ] || { echo "expected $# faults"; exit 1; }
