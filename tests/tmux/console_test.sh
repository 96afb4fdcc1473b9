#!/usr/bin/env bash
# The console on a real terminal: usage screen, Esc during a search, terminal restored.
set -u
ZEB=$1
. "$(dirname "$0")/lib.sh"

printf 'nobeep\n' > "$WORK/ZEB.ZEB"
printf 'A.ZIP 1 erste\n' > "$WORK/liste.lst"

# Usage screen: first page with its colours; Esc at the prompt ends with status 0.
start_session "ZEB_HOME=$WORK $ZEB liste.lst"
wait_for "Eine beliebige Taste"
check "usage shows the syntax line" bash -c "$T capture-pane -p -t t | grep -qF 'Syntax:     ZEB <suchdatei>'"
check "banner light cyan on blue" bash -c "$T capture-pane -p -e -t t | head -1 | grep -q $'\e\\[96m.*\e\\[44m\\|\e\\[44m.*\e\\[96m'"
keys Escape
status=$(wait_done)
check "Esc at the prompt ends with 0" test "$status" = 0
check "line 25 cleared after Esc" eventually bash -c "[ -z \"\$($T capture-pane -p -t t | sed -n 25p | tr -d ' ')\" ]"
check "first screen stays visible" wait_for 'Switches:'
# The banner fits its row: the page keeps its rows and the shell's prompt lands on an empty one.
check "banner on one row" test -z "$(row 2)"
check "last text line on row 23" bash -c "[[ '$(row 23)' == *'(Natürlich nur'* ]]"
check "row 24 left free" test -z "$(row 24)"
check "terminal settings restored after usage" same_terminal_settings

# Another key shows the examples.
start_session "ZEB_HOME=$WORK $ZEB liste.lst"
wait_for "Eine beliebige Taste"
keys x
status=$(wait_done)
check "examples after another key" wait_for 'Beispiele:'
check "status 0 after the examples" test "$status" = 0

# Esc during a search: a slowly fed list, stopped after a few entries were written.
slow_list='for i in $(seq 1 100000); do echo "F$i.ZIP 1 treffer"; sleep 0.01; done'
start_session "ZEB_HOME=$WORK $ZEB <($slow_list) treffer -dout.txt -l"
wait_raw
sleep 1
keys Escape
status=$(wait_done 10)
last=$(tr -d '\r' < "$WORK/out.txt" | grep -v '^$' | tail -1)
count=$(grep -c '^F[0-9]*\.ZIP' "$WORK/out.txt")
check "search stopped by Esc" test "$count" -gt 0 -a "$count" -lt 100000
check "abort text with the count so far" test "$last" = "Bis zum Abbruch der Suche gefundene Files: $count"
check "status is the count so far" test "$status" = "$((count > 255 ? 255 : count))"
check "terminal settings restored after Esc" same_terminal_settings

# Esc during the search of a packed list that unpacks to gigabytes: stopped as soon.
{ printf 'T.ZIP 1 treffer\n'; yes 'F.ZIP 1 nichts' | head -n 500000; } | gzip -9 > "$WORK/teil.gz"
for i in $(seq 800); do cat "$WORK/teil.gz"; done > "$WORK/gross.gz"
start_session "ZEB_HOME=$WORK $ZEB gross.gz treffer -dout.txt -l"
wait_raw
sleep 1
keys Escape
status=$(wait_done 10)
last=$(tr -d '\r' < "$WORK/out.txt" | grep -v '^$' | tail -1)
count=$(grep -c '^T\.ZIP' "$WORK/out.txt")
check "packed search stopped by Esc" test "$count" -gt 0 -a "$count" -lt 800
check "abort text after a packed search" test "$last" = "Bis zum Abbruch der Suche gefundene Files: $count"
rm -f "$WORK/teil.gz" "$WORK/gross.gz"

# Ctrl+Z during a search: the process stops with the terminal put back; after fg the search
# goes on where it was and its results are complete.
short_list='for i in $(seq 1 100); do echo "F$i.ZIP 1 treffer"; sleep 0.02; done'
start_session "ZEB_HOME=$WORK $ZEB <($short_list) treffer -dout.txt -l" jobs
wait_raw
keys C-z
check "Ctrl+Z stops the search" wait_stopped
check "terminal settings back for the stop" cmp -s "$WORK/stty.before" "$WORK/stty.stopped"
resume
status=$(wait_done 20)
check "the search goes on after fg to the end" test "$status" = 100
check "all its results" test "$(grep -c '^F[0-9]*\.ZIP' "$WORK/out.txt")" = 100

# On a terminal each result shows as soon as it is found, while the list is still coming.
# (The list's first 512 bytes are read before its packing is known.)
paused_list='printf "F%02d.ZIP 1 treffer\r\n" $(seq 1 40); sleep 30; printf "E.ZIP 1 x\r\n"'
start_session "{ $paused_list; } | ZEB_HOME=$WORK $ZEB - treffer"
check "a result shown before the list ends" wait_for "F39.ZIP 1 treffer" 20

# A signal during a search or during a screen leaves the terminal as it was.
zeb_pid() { pgrep -x -P "$($T display -p -t t '#{pane_pid}')" zeb; }
for sig in INT TERM HUP; do
  code=$((128 + $(kill -l "$sig")))
  start_session "ZEB_HOME=$WORK $ZEB <($slow_list) treffer -dout.txt"
  wait_raw
  sleep 1
  kill -"$sig" "$(zeb_pid)"
  status=$(wait_done 10)
  last=$(tr -d '\r' < "$WORK/out.txt" | grep -v '^$' | tail -1)
  count=$(grep -c '^F[0-9]*\.ZIP' "$WORK/out.txt")
  check "SIG$sig ends the search" test "$status" = "$code"
  check "SIG$sig: the entries found so far written out" test "$count" -gt 0
  check "SIG$sig: the abort text with their count" test "$last" = "Bis zum Abbruch der Suche gefundene Files: $count"
  check "terminal settings restored after SIG$sig in a search" same_terminal_settings

  start_session "ZEB_HOME=$WORK $ZEB liste.lst"
  wait_for "Eine beliebige Taste"
  kill -"$sig" "$(zeb_pid)"
  status=$(wait_done 10)
  check "SIG$sig ends the usage screen" test "$status" = "$code"
  check "terminal settings restored after SIG$sig on a screen" same_terminal_settings
done

start_session "ZEB_HOME=$WORK $ZEB liste.lst -!"
wait_for "Suchstrings"
kill -TERM "$(zeb_pid)"
status=$(wait_done 10)
check "SIGTERM ends the mask" test "$status" = 143
check "terminal settings restored after SIGTERM in the mask" same_terminal_settings
check "normal screen back after the mask" eventually alternate_off

# A search that draws nothing needs raw input for the Esc poll and nothing else: no escape
# sequence reaches the terminal, whatever TERM says.
for term in tmux-256color xterm linux; do
  start_session "TERM=$term ZEB_HOME=$WORK $ZEB liste.lst erste > out.txt" log
  status=$(wait_done)
  check "plain search on $term finds" test "$status" = 1
  check "plain search on $term writes no escape sequence" no_escape
done

# A terminal that cannot draw (TERM unset, empty or dumb) gets no screens: the usage text
# plain and without waiting, the mask's one line.
for term in unset empty dumb; do
  case $term in unset) env="env -u TERM" ;; empty) env="env TERM=" ;; *) env="env TERM=$term" ;; esac
  start_session "$env ZEB_HOME=$WORK $ZEB liste.lst" log
  status=$(wait_done)
  check "TERM $term: usage ends at once with 0" test "$status" = 0
  check "TERM $term: both pages as plain text" grep -q 'Beispiele:' "$WORK/out.log"
  check "TERM $term: no escape sequence" no_escape
done
start_session "env TERM=dumb ZEB_HOME=$WORK $ZEB liste.lst -!"
status=$(wait_done)
check "TERM dumb: the mask ends with 0" test "$status" = 0
check "TERM dumb: the mask says it needs a terminal" wait_for "zeb: Die Eingabemaske braucht ein Terminal."

# Results on the terminal: cp437 glyphs as UTF-8, a list's escape sequences never raw.
printf 'B.ZIP 1 Gr\x94\xe1e \x1b[31mROT\x1b[2J\r\n' > "$WORK/glyphs.lst"
start_session "ZEB_HOME=$WORK $ZEB glyphs.lst rot -l"
status=$(wait_done)
check "umlauts shown as glyphs" wait_for 'B.ZIP 1 Größe ←[31mROT←[2J'
check "status of the glyph search" test "$status" = 1

# On a terminal the places of the term are lit; through a pipe nothing is coloured.
printf 'A.ZIP 1 Ein Rotfilter, ROT\r\n' > "$WORK/farbe.lst"
start_session "env -u NO_COLOR -u GREP_COLORS ZEB_HOME=$WORK $ZEB farbe.lst rot -l" log
status=$(wait_done)
check "status of the coloured search" test "$status" = 1
check "the term lit on the terminal" eventually grep -qF $'Ein \e[01;31mRot\e[mfilter, \e[01;31mROT\e[m' "$WORK/out.log"
start_session "ZEB_HOME=$WORK $ZEB farbe.lst rot -l | cat" log
status=$(wait_done)
check "the search through a pipe finds" wait_for "A.ZIP 1 Ein Rotfilter, ROT"
check "nothing coloured through a pipe" no_escape

finish
