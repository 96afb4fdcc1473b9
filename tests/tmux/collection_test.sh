#!/usr/bin/env bash
# A directory of lists on a real terminal: Esc stops the whole run with the count so far.
set -u
ZEB=$1
. "$(dirname "$0")/lib.sh"

printf 'nobeep\n' > "$WORK/ZEB.ZEB"
# 2000 lists of 20 hits each, one in five gzip'd (unpacked ahead while the search runs). The
# results go through a pipe read slowly (4 KiB each 10 ms), so the run lasts seconds and Esc
# falls in its middle.
mkdir -p "$WORK/coll/sub"
hits=$(seq -w 1 20)
for i in $(seq -w 1 2000); do
  for j in $hits; do printf 'F%s%s.ZIP 1 treffer\r\n' "$i" "$j"; done > "$WORK/coll/l$i.lst"
done
gzip -n "$WORK"/coll/l*[05].lst
slow_reader='while IFS= read -r -N 4096 c; do printf "%s" "$c"; sleep 0.01; done; printf "%s" "$c"'
start_session "(LC_ALL=C; ZEB_HOME=$WORK $ZEB coll/ treffer | { $slow_reader; } > out.txt; exit \${PIPESTATUS[0]})"
wait_raw
sleep 1
keys Escape
status=$(wait_done 30)
tr -d '\r' < "$WORK/out.txt" > "$WORK/out.lf"
last=$(grep -v '^$' "$WORK/out.lf" | tail -1)
count=$(grep -c '^F[0-9]*\.ZIP' "$WORK/out.lf")
lists=$(grep -c '^Datei: coll/l[0-9]*\.lst\(\.gz\)\?$' "$WORK/out.lf")
check "collection run stopped by Esc" test "$count" -gt 0 -a "$count" -lt 40000
check "abort text with the count so far" test "$last" = "Bis zum Abbruch der Suche gefundene Files: $count"
check "status is the count so far" test "$status" = "$((count > 255 ? 255 : count))"
check "a Datei line for each list begun" test "$lists" -eq $(( (count + 19) / 20 ))
check "the header once" test "$(grep -c '^=\{79\}$' "$WORK/out.lf")" = 2
check "terminal settings restored after Esc" same_terminal_settings

# A packed list that yields nothing for a long while (a tar.gz of eight million members
# without content, after one with a hit): Esc stops the run at once, the list read alone and
# read ahead on the thread of a directory run.
mkdir -p "$WORK/empty"
python3 - "$WORK/empty/b.tgz" <<'PY'
import gzip, sys, tarfile
def member(name, data=b""):
    info = tarfile.TarInfo(name)
    info.size = len(data)
    return info.tobuf(format=tarfile.USTAR_FORMAT) + data + b"\0" * (-len(data) % 512)
empty = gzip.compress(member("leer") * 1024, mtime=0)
with open(sys.argv[1], "wb") as out:
    out.write(gzip.compress(member("a.lst", b"A.ZIP 1 treffer\r\nB.ZIP 2 x\r\n"), mtime=0))
    for _ in range(8192):
        out.write(empty)
    out.write(gzip.compress(b"\0" * 1024, mtime=0))
PY
printf 'Z.ZIP 1 treffer\r\n' > "$WORK/empty/a.lst"
for list in empty/b.tgz empty/; do
  start_session "ZEB_HOME=$WORK $ZEB $list treffer > out.txt"
  wait_raw
  sleep 0.5
  keys Escape
  status=$(wait_done 5)
  last=$(tr -d '\r' < "$WORK/out.txt" | grep -v '^$' | tail -1)
  check "Esc while $list yields nothing" test "$last" = "Bis zum Abbruch der Suche gefundene Files: $status"
done

# A directory chosen in the mask's list dialog is searched as a collection.
mkdir -p "$WORK/coll2/sub"
printf 'A.ZIP 1 erste\r\n' > "$WORK/coll2/a.lst"
printf 'B.ZIP 2 erste\r\n' > "$WORK/coll2/sub/b.lst"
start_session "ZEB_HOME=$WORK $ZEB liste.lst -! > out.txt"
wait_for "Suchstrings"
keys -l 'erste'
keys M-F2
wait_for "ZEB - Filelisten-Auswahl"
keys End
for _ in $(seq 1 9); do keys BSpace; done
keys -l 'coll2/'
keys Enter
wait_for "Suchstrings"
keys C-j
status=$(wait_done)
check "directory from the list dialog" test "$(tr -d '\r' < "$WORK/out.txt" | grep -E '^(Datei|[AB]\.ZIP)')" = "$(printf 'Datei: coll2/a.lst\nA.ZIP 1 erste\nDatei: coll2/sub/b.lst\nB.ZIP 2 erste')"
check "status after the dialog" test "$status" = 2

finish
