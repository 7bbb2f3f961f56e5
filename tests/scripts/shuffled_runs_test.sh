#!/usr/bin/env bash
# scripts/shuffled-runs on a build folder of stand-in test binaries: each unit-test binary runs once, whole,
# shuffled with the seed it prints (or the one given to replay), from its own folder; the end-to-end binary
# and files that are no programs are left alone; a failing or crashing binary fails the run, and the report
# names it, its failed tests and the line that replays it.
#   shuffled_runs_test.sh <scripts/shuffled-runs>
set -u
script=$1
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/build/tests"
# A stand-in binary notes its arguments and folder in <name>.args beside the build folder.
stand_in() {
  local name=$1 body=$2
  printf '#!/usr/bin/env bash\necho "$* in $PWD" >"%s/%s.args"\n%s\n' "$work" "$name" "$body" \
    >"$work/build/tests/$name"
  chmod +x "$work/build/tests/$name"
}
stand_in test_core 'exit 0'
stand_in test_ui 'exit 0'
stand_in test_e2e 'exit 1'
printf 'not a program\n' >"$work/build/tests/test_core[1]_include.cmake"

out=$(QD_SHUFFLE_SEED=4242 QD_JOBS=2 "$script" "$work/build") || fail "passing binaries failed the run: $out"
grep -q 'seed 4242' <<<"$out" || fail "the seed is not printed: $out"
for name in test_core test_ui; do
  [ -f "$work/$name.args" ] || fail "$name did not run"
  [ "$(cat "$work/$name.args")" = "--gtest_shuffle --gtest_random_seed=4242 in $work/build/tests" ] ||
    fail "$name ran as: $(cat "$work/$name.args")"
done
[ -f "$work/test_e2e.args" ] && fail "the end-to-end binary ran"

# Without a seed given, the run picks one and prints it, and every binary gets that one.
rm -f "$work"/*.args
out=$("$script" "$work/build") || fail "the run with a seed of its own failed: $out"
seed=$(sed -n 's/.*shuffled with seed \([0-9]*\) .*/\1/p' <<<"$out")
[ -n "$seed" ] && [ "$seed" -ge 1 ] && [ "$seed" -le 99999 ] || fail "no seed GoogleTest takes printed: $out"
grep -q -- "--gtest_random_seed=$seed " "$work/test_ui.args" || fail "test_ui got another seed than $seed"

stand_in test_books 'echo "[  FAILED  ] Book.Opens (3 ms)"; echo "[  FAILED  ] 1 test, listed below:"; echo "[  FAILED  ] Book.Opens"; exit 1'
stand_in test_world 'echo "[ RUN      ] Map.Loads"; kill -SEGV $$'
out=$(QD_SHUFFLE_SEED=7 "$script" "$work/build" --summary-to "$work/summary") && fail "failing binaries passed the run"
grep -q 'test_books failed' <<<"$out" || fail "the failed binary is not named: $out"
[ "$(grep -c 'Book.Opens' <<<"$out")" = 1 ] || fail "the failed test is not named once: $out"
grep -q -- "--gtest_shuffle --gtest_random_seed=7)" <<<"$out" || fail "no line replays the run: $out"
grep -q 'test_world failed' <<<"$out" || fail "the crashed binary is not named: $out"
grep -q 'RUN      \] Map.Loads' <<<"$out" || fail "the test the crash was in is not named: $out"
grep -q 'test_core passed' <<<"$out" || fail "a passing binary is not reported: $out"
grep -q 'seed 7, failed' "$work/summary" && grep -q 'test_books failed' "$work/summary" ||
  fail "the summary file lacks the failures: $(cat "$work/summary")"
echo "PASS"
