#!/usr/bin/env bash
# bench/listgen.py: a collection of the asked number of lists within the sizes, every fourth
# gzip'd; the same bytes from the same arguments; lists zeb reads as lists (areas, entries).
#   listgen_test.sh SOURCE_DIR ZEB
set -uo pipefail
command -v python3 >/dev/null || { echo "python3 missing: skipped"; exit 77; }
source_dir=${1:?source directory}
zeb=${2:?zeb}
work=$(mktemp -d /tmp/zeb-listgen-XXXXXX)
trap 'rm -rf "$work"' EXIT
fails=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; fails=$((fails + 1)); fi
}
gen() { python3 "$source_dir/bench/listgen.py" "$@"; }

gen --collection "$work/a" --count 8 --min-kb 20 --max-kb 60 --seed 3
gen --collection "$work/b" --count 8 --min-kb 20 --max-kb 60 --seed 3
check "eight lists" test "$(ls "$work/a" | wc -l)" = 8
check "the fourth and the eighth gzip'd" \
  test "$(ls "$work/a"/*.gz | xargs -n1 basename | paste -sd ' ')" = "liste0004.lst.gz liste0008.lst.gz"
sizes_ok() {
  local f size
  for f in "$work"/a/*; do
    size=$(gzip -dcf "$f" | wc -c)
    [ "$size" -ge 20000 ] && [ "$size" -le 63000 ] || { echo "$f: $size bytes"; return 1; }
  done
}
check "each list between 20 and 60 KB (the last area may run over by a few %)" sizes_ok
check "the same bytes from the same arguments" diff -r "$work/a" "$work/b"
gen --size-mb 0.2 -o "$work/one.lst"
check "one list of at least the size" test "$(wc -c <"$work/one.lst")" -ge 209715
check "CR LF line ends" test "$(head -c 200 "$work/one.lst" | tr -cd '\r' | wc -c)" -gt 0
gen --size-mb 0.2 | cmp -s - "$work/one.lst"
check "standard output gives the same list" test $? = 0
# Entries and areas as zeb sees them: area names listed, entries found by file name.
areas=$(ZEB_HOME=/nonexistent "$zeb" "$work/one.lst" -#a -#=Area_ -#=Bereich_ -c | grep -c 'Area\|Bereich')
check "areas that zeb recognises" test "$areas" -gt 3
"$zeb" "$work/a/liste0004.lst.gz" 4dos -c -l >"$work/found"
check "entries found in a gzip'd list" test "$?" -gt 0 -a -s "$work/found"

echo "$fails failed"
[ "$fails" -eq 0 ]
