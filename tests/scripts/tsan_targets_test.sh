#!/usr/bin/env bash
# scripts/tsan-targets on a small tree of test sources: exact suites, a prefix of suite names and an
# instantiation prefix find their folders; a suite that no source defines fails the run and is named; and the
# project's own list finds every suite it names.
#   tsan_targets_test.sh <scripts/tsan-targets>
set -u
script=$1
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tests/core" "$work/tests/net" "$work/tests/ui"
printf 'TEST(QueueBatch, Pops) {}\nTEST_F(Timer, Fires) {}\n' >"$work/tests/core/a_test.cpp"
printf 'TEST_P(FolderIndex, Lists) {}\n' >"$work/tests/net/b_test.cpp"
printf 'TEST(Window, Draws) {}\n  // TEST(Timer, InAComment) is no definition\n' >"$work/tests/ui/c_test.cpp"
printf '# a comment\n^Queue\n\n^Timer\\.Fires\n^Ways/FolderIndex\\.\n' >"$work/good.txt"

out=$("$script" "$work/good.txt" "$work/tests") || fail "a list whose suites all exist failed: $out"
expected=$(printf 'quenvar_dovri\ntools/all\ntest_core\ntest_net')
[ "$out" = "$expected" ] || fail "targets were: $(echo $out), not: $(echo $expected)"

printf '^Timer\\.\n^Missing\\.Case\n' >"$work/bad.txt"
err=$("$script" "$work/bad.txt" "$work/tests" 2>&1 >/dev/null) && fail "a suite no source defines passed"
grep -q '"^Missing\\.Case"' <<<"$err" || fail "the message does not name the pattern: $err"

"$script" >/dev/null || fail "the project's own list names a suite no test defines"
echo "PASS"
