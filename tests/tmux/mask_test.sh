#!/usr/bin/env bash
# The input mask on a real terminal: typing, toggles, every dialog, accept, save, reload,
# the editor, and the terminal put back afterwards.
set -u
ZEB=$1
. "$(dirname "$0")/lib.sh"

printf 'nobeep\n' > "$WORK/ZEB.ZEB"
printf 'A.ZIP 1 erste Gr\x94\xe1e\r\nB.ZIP 2 zweite Gr\x94\xe1e\r\nC.ZIP 3 dritte\r\n' > "$WORK/liste.lst"

# wait_gone TEXT: polls until TEXT has left the screen.
wait_gone() {
  local end=$(( $(date +%s) + LIMIT ))
  while screen | grep -qF -- "$1"; do
    if [ "$(date +%s)" -ge "$end" ]; then echo "still there: $1"; screen; return 1; fi
    sleep 0.05
  done
}
mark() { screen | sed -n "$1p" | cut -c "$2"; }  # mark ROW COLUMN, glyphs counted as one

# Terms with an umlaut typed as UTF-8, the toggles, each dialog opened and closed, Ctrl+J.
start_session "ZEB_HOME=$WORK $ZEB liste.lst -! -l > out.txt"
wait_for "Suchstrings"
check "mask shows the config file" eventually bash -c "$T capture-pane -p -t t | sed -n 25p | grep -qF 'CFG: $WORK/ZEB.ZEB'"
keys -l 'größe'
keys Down
keys -l 'erste'
keys F2
wait_for "Filename    [X]"
keys F2 F3
wait_for "Neufiles    [X]"
check "F2 twice leaves the mark off" eventually bash -c "$T capture-pane -p -t t | sed -n 6p | grep -qF 'Filename    [ ]'"
keys F3
wait_for "Neufiles    [ ]"
keys F1
wait_for "ZEB-Eingabemaske - Hilfe"
keys x
wait_gone "ZEB-Eingabemaske - Hilfe"
keys F4
wait_for "ZEB - Optionen"
keys Escape
wait_gone "ZEB - Optionen"
keys M-F1
wait_for "ZEB - Areainclude/Areaexclude"
keys Escape
wait_gone "ZEB - Areainclude/Areaexclude"
keys M-F2
wait_for "ZEB - Filelisten-Auswahl"
keys Escape
wait_gone "ZEB - Filelisten-Auswahl"
keys M-c
wait_for "Aktuelles Config-File (.ZEB)"
keys Escape
wait_gone "Aktuelles Config-File (.ZEB)"
check "fields kept through the dialogs" wait_for "SUCH:    erste"
keys C-j
status=$(wait_done)
check "accept searches with the typed terms" test "$(tr -d '\r' < "$WORK/out.txt")" = "$(printf 'A.ZIP 1 erste Gr\x94\xe1e\nB.ZIP 2 zweite Gr\x94\xe1e')"
check "status is the found count" test "$status" = 2
check "alternate screen left" eventually alternate_off
check "terminal settings restored after the mask" same_terminal_settings

# Ctrl+Z suspends as in any full-screen program: the terminal put back, the process stopped;
# on fg the mask is drawn again and goes on where it was. Ctrl+\ ends it as Ctrl+C does.
start_session "ZEB_HOME=$WORK $ZEB liste.lst -! -l > out.txt" jobs
wait_for "Suchstrings"
keys -l 'erste'
# Keys not yet read when Ctrl+Z comes are thrown away by the terminal.
wait_for "SUCH:    erste"
keys C-z
check "Ctrl+Z stops the mask" wait_stopped
check "normal screen back for the stop" eventually alternate_off
check "terminal settings back for the stop" cmp -s "$WORK/stty.before" "$WORK/stty.stopped"
resume
check "fg draws the mask again as it was" wait_for "SUCH:    erste"
keys C-j
status=$(wait_done)
check "the mask goes on after fg" test "$status" = 1
check "terminal settings restored after the suspended mask" same_terminal_settings
start_session "ZEB_HOME=$WORK $ZEB liste.lst -!"
wait_for "Suchstrings"
keys 'C-\'
status=$(wait_done)
check "Ctrl+\\ ends the mask by SIGQUIT" test "$status" = 131
check "terminal settings restored after Ctrl+\\" same_terminal_settings

# Esc ends at once with status 0 and writes nothing, also with a file name after -!.
start_session "ZEB_HOME=$WORK $ZEB liste.lst -!never > out.txt"
wait_for "Suchstrings"
keys -l 'erste'
keys Escape
status=$(wait_done)
check "Esc ends with 0" test "$status" = 0
check "Esc writes no config file" test ! -e "$WORK/NEVER.ZEB"
check "Esc writes no results" test ! -s "$WORK/out.txt"
check "terminal settings restored after Esc" same_terminal_settings

# Saving with -!NAME: the file's exact bytes.
start_session "ZEB_HOME=$WORK $ZEB liste.lst -!saved"
wait_for "-> SAVED.ZEB"
keys -l 'dos box'
keys M-e
keys -l 'alt'
keys C-j
status=$(wait_done)
off="OFF$(printf '%76s' '')"
eq=$(printf '%79s' '' | tr ' ' '=')
dash=$(printf '%79s' '' | tr ' ' '-')
printf 'space=_\r\n;\r\nsuch=dos_box\r\nexclude=alt\r\n;\r\nbtext=%s\r\netext=%s\r\nline1=%s\r\nline2=%s\r\nline3=%s\r\n;\r\n;\r\nareanameline1=%s%23s\r\nareanameline2=%s%23s\r\n;\r\nnobeep\r\neditor=edit\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n' \
  "$off" "$off" "$eq" "$dash" "$eq" "$dash" '' "$dash" '' > "$WORK/expected.zeb"
check "saving ends with 0" test "$status" = 0
check "saved file holds the exact bytes" cmp "$WORK/SAVED.ZEB" "$WORK/expected.zeb"

# A config file that sets every key, saved with -!NAME and terms typed into each box: the
# bytes the writer has always given.
DATA="$(dirname "$0")/../data"
mkdir "$WORK/every"
cp "$DATA/every-key.zeb" "$WORK/every/ZEB.ZEB"
start_session "ZEB_HOME=$WORK/every $ZEB liste.lst -!full"
wait_for "-> FULL.ZEB"
keys -l 'dos box'
keys Down
keys -l 'win'
keys M-i
keys -l 'a b'
keys M-e
keys -l 'old'
keys M-o
keys -l 'dos'
keys C-j
check "saving every key ends with 0" test "$(wait_done)" = 0
check "every key saved as before" cmp "$WORK/every/FULL.ZEB" "$DATA/every-key-saved.zeb"

# Alt+C to a second config file: the mask opens again with that file's settings.
printf 'nobeep\nmask\n' > "$WORK/ZEB.ZEB"
printf 'nobeep\nmask\nbtext=Zweite Config\n' > "$WORK/SECOND.ZEB"
start_session "ZEB_HOME=$WORK $ZEB liste.lst -l > out.txt"
wait_for "CFG: $WORK/ZEB.ZEB"
keys M-c
wait_for "Aktuelles Config-File (.ZEB)"
keys End
for _ in $(seq 1 7); do keys BSpace; done
keys -l 'SECOND.ZEB'
keys Enter
wait_for "CFG: $WORK/SECOND.ZEB"
keys -l 'dritte'
keys C-j
status=$(wait_done)
check "reload reads the second file" bash -c "tr -d '\r' < '$WORK/out.txt' | grep -qF 'Zweite Config'"
check "status after the reload" test "$status" = 1
check "terminal settings restored after the reload" same_terminal_settings

# Ctrl+E: the editor gets the terminal in its normal mode and the path of the config file.
cat > "$WORK/editor.sh" <<'EDITOR'
stty -a | grep -q ' icanon' && echo cooked > "$(dirname "$1")/editor.saw"
printf 'nobeep\nmask\nbtext=Nach dem Editor\n' > "$1"
EDITOR
printf 'nobeep\nmask\neditor=sh %s/editor.sh\n' "$WORK" > "$WORK/ZEB.ZEB"
start_session "ZEB_HOME=$WORK $ZEB liste.lst -l > out.txt"
wait_for "Suchstrings"
keys C-e
end=$(( $(date +%s) + LIMIT ))
until [ -e "$WORK/editor.saw" ] || [ "$(date +%s)" -ge "$end" ]; do sleep 0.05; done
# From here on keys wait for the mask of the reload: the editor reads none, and the terminal
# keeps them when the mask takes it again.
wait_for "Suchstrings"
keys -l 'dritte'
keys C-j
status=$(wait_done)
check "editor ran on a cooked terminal" test "$(cat "$WORK/editor.saw" 2>/dev/null)" = cooked
check "edited file read again" bash -c "tr -d '\r' < '$WORK/out.txt' | grep -qF 'Nach dem Editor'"
check "terminal settings restored after the editor" same_terminal_settings

# Ctrl+E with an editor that is not there: the mask's screen says so until a key, then the
# reload opens the mask again.
printf 'nobeep\nmask\neditor=zeb-no-such-editor\n' > "$WORK/ZEB.ZEB"
start_session "ZEB_HOME=$WORK $ZEB liste.lst -l"
wait_for "Suchstrings"
keys C-e
check "a failed editor shows on the mask" wait_for 'Editor "zeb-no-such-editor": nicht gefunden - weiter mit einer Taste'
check "the mask is still shown with it" wait_for "Suchstrings" 1
keys x
check "a key goes on to the reload" wait_gone 'Editor "zeb-no-such-editor"'
wait_for "CFG: $WORK/ZEB.ZEB"
keys Escape
check "the reloaded mask ends with Esc" test "$(wait_done)" = 0

finish
