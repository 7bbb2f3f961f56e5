#!/usr/bin/env bash
# scripts/mutation-sweep on a small tree with a stand-in cmake and test binary: it changes the numbers and the
# comparisons of code but not those of comments or strings, lists the change the test binary passes, writes
# the file back after a run, after SIGTERM, and (on its next start) after a run killed outright.
#   mutation_sweep_test.sh <scripts/mutation-sweep>
set -u
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/scripts" "$work/src/x" "$work/build/default/tests" "$work/bin"
cp "$1" "$work/scripts/mutation-sweep"
cat >"$work/src/x/a.cpp" <<'EOF'
// 7 in a comment
const char *s = "42 < 9";
int limit = 10;
bool over(int v) { return v > limit; }
EOF
cp "$work/src/x/a.cpp" "$work/original.cpp"
# The build: instant, or slow while $work/slow exists. The tests: they catch a changed limit only.
printf '#!/usr/bin/env bash\n[ -e "%s/slow" ] && exec sleep 5\nexit 0\n' "$work" >"$work/bin/cmake"
printf '#!/usr/bin/env bash\n! grep -q "limit = 11" "%s/src/x/a.cpp"\n' "$work" >"$work/build/default/tests/test_x"
chmod +x "$work/bin/cmake" "$work/build/default/tests/test_x"
export PATH="$work/bin:$PATH"
sweep="$work/scripts/mutation-sweep"

listed=$("$sweep" --list "$work/src/x/a.cpp") || fail "--list failed"
expected=$(printf 'src/x/a.cpp:3: 10 -> 11\nsrc/x/a.cpp:4: > -> >=')
[ "$listed" = "$expected" ] || fail "the changes were: $listed"

out=$("$sweep" "$work/src/x/a.cpp") || fail "the sweep failed: $out"
grep -q "3: 10 -> 11 .*caught" <<<"$out" || fail "the changed limit was not caught: $out"
grep -q "^src/x/a.cpp:4: > -> >=" <<<"$out" || fail "the surviving comparison is not listed: $out"
cmp -s "$work/src/x/a.cpp" "$work/original.cpp" || fail "the file was not written back after the run"

for signal in TERM KILL; do
    touch "$work/slow"
    "$sweep" "$work/src/x/a.cpp" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        cmp -s "$work/src/x/a.cpp" "$work/original.cpp" || break
        sleep 0.1
    done
    cmp -s "$work/src/x/a.cpp" "$work/original.cpp" && fail "no change was made before SIG$signal"
    kill -s "$signal" "$pid"
    wait "$pid" 2>/dev/null
    rm -f "$work/slow"
    if [ "$signal" = KILL ]; then
        "$sweep" --list "$work/src/x/a.cpp" >/dev/null 2>&1 || fail "the run after SIGKILL failed"
    fi
    cmp -s "$work/src/x/a.cpp" "$work/original.cpp" || fail "the file was not written back after SIG$signal"
done
echo "PASS"
