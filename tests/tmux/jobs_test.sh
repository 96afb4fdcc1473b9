#!/usr/bin/env bash
# Job control and signals in an interactive shell: a search in the background runs to its end,
# Ctrl+Z then bg sends it on, a screen waits for the foreground, and Ctrl+C on a list whose
# writer fell silent writes out what was found.
set -u
ZEB=$1
. "$(dirname "$0")/lib.sh"

printf 'nobeep\n' > "$WORK/ZEB.ZEB"
printf 'A.ZIP 1 erste\n' > "$WORK/liste.lst"
# A list fed slowly (n lines over n/50 seconds).
slow_list() { echo "<(for i in \$(seq 1 $1); do echo \"F\$i.ZIP 1 treffer\"; sleep 0.02; done)"; }
found() { grep -c '^F[0-9]*\.ZIP' "$WORK/out.txt"; }
# shell_ends: the shell exits and with it the session (once it is back at its prompt: a
# program that ends throws away the keys it has not read).
shell_ends() {
  wait_prompt
  type_line 'exit'
  wait_done > /dev/null
}

# Started with &: never stopped for touching the terminal, its output file complete.
start_shell
type_line "stty -g > stty.before; $ZEB $(slow_list 120) treffer -dout.txt > /dev/null &"
type_line 'sleep 1; jobs -l > jobs1.txt; wait %1; echo $? > job1.status; stty -g > stty.after'
wait_file job1.status 30
check "a search started with & runs to its end" test "$(cat "$WORK/job1.status")" = 120
check "... while running it is not stopped" grep -q Running "$WORK/jobs1.txt"
check "... its output file complete" test "$(found)" = 120
check "... the terminal untouched" same_terminal_settings
shell_ends

# Ctrl+Z during a search, then bg: it goes on in the background to its end.
start_shell
type_line "stty -g > stty.before; $ZEB $(slow_list 200) treffer -dout.txt > /dev/null"
eventually zeb_running
sleep 1
keys C-z
wait_for Stopped
type_line 'bg; sleep 1; jobs -l > jobs2.txt; wait %1; echo $? > job2.status; stty -g > stty.after'
wait_file job2.status 30
check "after Ctrl+Z and bg the search runs to its end" test "$(cat "$WORK/job2.status")" = 200
check "... not stopped again in the background" grep -q Running "$WORK/jobs2.txt"
check "... its output file complete" test "$(found)" = 200
check "... the terminal settings the shell's" same_terminal_settings
shell_ends

# The mask started with & waits, stopped, until fg, and draws nothing before.
start_shell
type_line "$ZEB liste.lst -! &"
type_line 'for i in $(seq 300); do jobs -l | grep -q Stopped && break; sleep 0.1; done; jobs -l > jobs3.txt'
wait_file jobs3.txt
check "the mask in the background is stopped" grep -q Stopped "$WORK/jobs3.txt"
check "... having drawn nothing" bash -c "! $T capture-pane -p -t t | grep -qF Suchstrings"
type_line 'fg'
check "... and comes up after fg" wait_for Suchstrings
keys Escape
shell_ends

# Ctrl+C while the list's writer is silent: the entries found are written out, with the abort
# text, on the terminal and into the output file; status 130, the terminal as it was. (The
# shell drops the rest of a line whose job Ctrl+C ended: the status is asked for on its own.)
start_shell
hits='printf "F1.ZIP 1 treffer\nF2.ZIP 1 treffer\nX.ZIP 1 nichts\n"'
# Past the first 512 bytes, which are read before the list's packing is known, results on a
# terminal show as they are found: the writer has fallen silent after them.
more_hits="$hits; printf 'Y.ZIP 1 nichts\n%.0s' {1..40}"
type_line 'stty -g > stty.before'
type_line "{ $more_hits; sleep 100; } | $ZEB - treffer"
eventually a_row_is "F2.ZIP 1 treffer"
keys C-c
wait_for "Bis zum Abbruch"
wait_prompt
type_line 'echo $? > c.status'
wait_file c.status
check "Ctrl+C on a silent list ends with 130" test "$(cat "$WORK/c.status")" = 130
check "... its entries on the terminal" a_row_is "F2.ZIP 1 treffer"
check "... with the abort text" a_row_is "Bis zum Abbruch der Suche gefundene Files: 2"
# Within the first 512 bytes: the run waits for the rest of them.
type_line "{ $hits; sleep 100; } | $ZEB - treffer -dout.txt"
eventually zeb_idle
keys C-c
wait_prompt
type_line 'echo $? > c2.status; stty -g > stty.after'
wait_file c2.status
check "... the same into the output file" test "$(cat "$WORK/c2.status")" = 130 -a "$(found)" = 2
check "... the abort text its last line" test "$(tr -d '\r' < "$WORK/out.txt" | grep -v '^$' | tail -1)" = "Bis zum Abbruch der Suche gefundene Files: 2"
check "... the terminal as it was" same_terminal_settings
shell_ends

finish
