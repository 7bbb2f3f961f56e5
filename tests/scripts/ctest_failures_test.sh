#!/usr/bin/env bash
# scripts/ctest-failures on small JUnit reports: a failed check's own lines, with the message the test
# streamed into it, are kept and the noise around them is not; a test that passed before the leak checker
# crashed is told apart (exit 0), a test's own failure is not (exit 1), and a report it cannot read exits 2.
#   ctest_failures_test.sh <scripts/ctest-failures>
set -u
script=$1
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/own.xml" <<'XML'
<testsuite><testcase name="Places/Leaves" status="fail"><failure/><system-out>[ RUN      ] Places/Leaves
walking to 8,36
tests/e2e/special_effects_test.cpp:436: Failure
Value of: held
  Actual: false
Expected: true
12.5 new pixels a line and frame where the object holds them, 13.0 beside them

the client stopped
[  FAILED  ] Places/Leaves (1 ms)
</system-out></testcase><testcase name="Quiet.Passes" status="run"/></testsuite>
XML
out=$("$script" "$work/own.xml") && fail "a test's own failure exited 0"
grep -q '^-- Places/Leaves$' <<<"$out" || fail "the failed test is not named: $out"
grep -q '12.5 new pixels a line' <<<"$out" || fail "the check's message was dropped: $out"
grep -q 'Actual: false' <<<"$out" || fail "the check's values were dropped: $out"
grep -q -e 'walking to' -e 'the client stopped' <<<"$out" && fail "lines outside the check were kept: $out"
grep -q 'Quiet' <<<"$out" && fail "a passed test is listed: $out"

cat >"$work/tool.xml" <<'XML'
<testsuite><testcase name="Text.Batch" status="fail"><failure/><system-out>[  PASSED  ] 1 test.
Tracer caught signal 11: addr=0x1dd8
==1==LeakSanitizer has encountered a fatal error.
</system-out></testcase></testsuite>
XML
"$script" "$work/tool.xml" --summary-to "$work/summary" || fail "the leak checker's own crash counted as the test's"
grep -q 'the leak checker failed after the test passed' "$work/summary" || fail "the summary: $(cat "$work/summary")"

echo '<testsuite>' >"$work/broken.xml"
"$script" "$work/broken.xml" 2>/dev/null
[ $? -eq 2 ] || fail "an unreadable report did not exit 2"
echo "PASS"
