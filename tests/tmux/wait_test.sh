#!/usr/bin/env bash
# Esc while the search waits for its list (a silent pipe, a FIFO, a packed stream that yields
# nothing): the keyboard is taken as in any search, the run stops at once with what it found,
# and the wait costs no time; in the background no key is read until fg. One shell for all.
set -u
ZEB=$1
. "$(dirname "$0")/lib.sh"

# The last entry is a hit too: it is decided when the stop comes after its whole line.
printf 'DOS1.ZIP 1 dos tool\nX.ZIP 1 nichts\nDOS2.ZIP 1 dos editor\n' > "$WORK/liste.lst"
gzip -c "$WORK/liste.lst" > "$WORK/liste.gz"
head -c 10 "$WORK/liste.gz" > "$WORK/kopf.gz"  # a gzip header: unpacks to nothing yet
mkfifo "$WORK/fifo"
# silent [FILE...]: writes the files, then holds its output open without a byte until the run
# is over (released) or 30 seconds have passed.
cat > "$WORK/silent" <<'EOF'
[ $# -gt 0 ] && cat "$@"
touch written
for i in $(seq 600); do [ -e released ] && break; sleep 0.05; done
EOF
# The run, its status and the terminal's settings after it; then the writer may go.
run_zeb() {
  echo "stty -g < /dev/tty > stty.before; $ZEB $1 dos -c > found.txt; s=\$?;" \
    "stty -g < /dev/tty > stty.after;" \
    "echo \$s > st; touch released"
}
# Once the writer is gone too, the command line marks its end (done).
reset_case() { rm -f "$WORK"/{st,released,written,done,found.txt}; }

# zeb_waiting: waits until the writer (if any) has written and the session's zeb sleeps in
# its wait; ZEB_PID is then its process.
zeb_waiting() {
  local sid pid end=$(($(date +%s) + 10))
  sid=$($T display -p -t t '#{pane_pid}')
  while :; do
    pid=$(ps -e -o pid=,sess=,comm= | awk -v s="$sid" '$2 == s && $3 == "zeb" {print $1; exit}')
    if [ -n "$pid" ] && { [ "$1" = none ] || [ -e "$WORK/written" ]; } &&
      [ "$(cat "/proc/$pid/wchan" 2>/dev/null)" = do_sys_poll ]; then
      sleep 0.1
      ZEB_PID=$pid
      return 0
    fi
    if [ "$(date +%s)" -ge "$end" ]; then echo "zeb never waited"; screen; return 1; fi
    sleep 0.05
  done
}
hits() { grep -c '^DOS[0-9]\.ZIP' "$WORK/found.txt"; }
last_line() { tr -d '\r' < "$WORK/found.txt" | grep -v '^$' | tail -1; }
ms() { echo $(($(date +%s%N) / 1000000)); }
# cpu_ticks PID: user and system time of the process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

start_shell
# NAME|WRITER FILE (none: no writer)|LIST ('-' through a pipe, or the FIFO)|FOUND
while IFS='|' read -r -u 3 name file list found; do
  reset_case
  if [ "$file" = none ]; then
    type_line "clear; $(run_zeb "$list"); echo > done"
  elif [ "$list" = - ]; then
    type_line "clear; bash silent $file | { $(run_zeb -); }; echo > done"
  else
    type_line "clear; bash silent $file > fifo & $(run_zeb "$list"); wait; echo > done"
  fi
  zeb_waiting "$file" || { check "$name: waits" false; continue; }
  check "$name: the keyboard is taken while it waits" wait_raw
  # One run waits 5 seconds: the wait for the list and for a key is one sleep.
  if [ "$name" = "pipe, nothing yet" ]; then
    before=$(cpu_ticks "$ZEB_PID")
    sleep 5
    check "$name: 5 s of waiting take under 0.05 s of CPU" \
      test $(($(cpu_ticks "$ZEB_PID") - before)) -lt $(($(getconf CLK_TCK) / 20))
  fi
  start=$(ms)
  keys Escape
  wait_file st 10
  taken=$(($(ms) - start))
  echo "     ($name: ended ${taken} ms after Esc)"
  check "$name: Esc ends the run promptly" test "$taken" -lt 1500
  check "$name: status the count found" test "$(cat "$WORK/st")" = "$found"
  if [ "$found" -gt 0 ]; then
    check "$name: every entry written" test "$(hits)" = "$found"
    check "$name: with the abort text" \
      test "$(last_line)" = "Bis zum Abbruch der Suche gefundene Files: $found"
  else
    check "$name: nothing written, no summary" test ! -s "$WORK/found.txt"
  fi
  check "$name: no Esc echoed" bash -c "! $T capture-pane -p -t t | grep -qF '^['"
  check "$name: the terminal put back" same_terminal_settings
  wait_file done 10
done 3<<'CASES'
pipe, list read|liste.lst|-|2
pipe, nothing yet||-|0
FIFO, list read|liste.lst|fifo|2
FIFO, nothing yet||fifo|0
FIFO, no writer|none|fifo|0
gzip'd list read|liste.gz|-|2
gzip header only|kopf.gz|-|0
CASES

# In the background the run reads no key and is never stopped for the terminal; after fg the
# keyboard is its own again and Esc stops it.
reset_case
type_line "bash silent liste.lst | { $ZEB - dos -c > found.txt; echo \$? > st; touch released; } &"
zeb_waiting liste.lst
keys Escape C-g  # the shell's line editor takes the Esc; C-g drops it again
sleep 0.5
type_line 'jobs -l > jobs.txt'
wait_file jobs.txt
check "in the background Esc is not the run's" test ! -e "$WORK/st"
check "... nor is it stopped" grep -q Running "$WORK/jobs.txt"
type_line 'fg'
check "after fg the keyboard is taken" wait_raw
keys Escape
wait_file st 10
check "... and Esc stops the run" test "$(cat "$WORK/st")" = 2
check "... with the abort text" test "$(last_line)" = "Bis zum Abbruch der Suche gefundene Files: 2"

finish
