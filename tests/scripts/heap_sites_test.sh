#!/usr/bin/env bash
# scripts/heap-sites on a small heaptrack profile: the blocks live at each moment are counted by the client's
# own frame on their stacks (allocation kinds are numbered from 0, as heaptrack writes them), small and large
# blocks apart, frees taken off; a moment past the profile's end is named and left out.
#   heap_sites_test.sh <scripts/heap-sites>
set -u
script=$1
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Strings 1-4, instruction pointers 1 (main in main.cpp) and 2 (malloc in the C library), traces 1 and 2
# (malloc called from main); kinds 0 (4096 B) and 1 (131072 B), both from that trace; times in ms.
cat >"$work/profile" <<'PROFILE'
v 10400 3
s 4 main
s 8 main.cpp
s 6 malloc
s 8 malloc.c
i 1000 1 1 2 a
i 2000 1 3 4 b
t 1 0
t 2 1
a 1000 2
a 20000 2
c 3e8
+ 0
+ 0
+ 1
c 7d0
- 0
+ 0
+ 0
- 1
c bb8
PROFILE

out=$("$script" --at 1.5,2.5,9 "$work/profile" 2>"$work/err") || fail "the run failed: $out $(cat "$work/err")"
grep -Eq '^ +8 +12  all blocks < 65536 B$' <<<"$out" || fail "small blocks were not 8 then 12 kB: $out"
grep -Eq '^ +131 +0  all blocks >= 65536 B$' <<<"$out" || fail "large blocks were not 131 then 0 kB: $out"
grep -Eq '^ +8 +12  main \(main.cpp\)$' <<<"$out" || fail "the small blocks are not under main (main.cpp): $out"
grep -q 'ends before 9.0 s' "$work/err" || fail "the moment past the end is not named: $(cat "$work/err")"
echo "PASS"
