#!/usr/bin/env bash
# scripts/run without any display and without QD_HEADLESS: a message that says why and what to do, exit 1,
# and no client started that nobody could see.
#   run_test.sh <scripts/run>
set -u
run=$1
fail() { echo "FAIL: $*"; exit 1; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QD_HEADLESS "$run" -u tester -p sample >"$out" 2>&1
status=$?
cat "$out"
[ "$status" -eq 1 ] || fail "exit code $status, not 1"
grep -q "^scripts/run: no display" "$out" || fail "no message about the missing display"
grep -q "QD_HEADLESS=1" "$out" || fail "the message does not name the headless run"
grep -q "building" "$out" && fail "it built before it stopped"
echo "PASS"
