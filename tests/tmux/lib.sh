# Helpers for driving zeb in a private tmux server: one 80x25 session per test.
# Usage: source lib.sh; start_session 'command'; wait_for TEXT; keys ...; wait_done; stop_session
# tmux draws what the program wrote some time after it was written, and the terminal throws
# away keys not yet read when Ctrl+Z or Ctrl+C comes: a test waits for the screen it expects
# (wait_for, eventually) before the next key or check, never for a fixed time. The waits give
# up after LIMIT seconds, long enough for a loaded machine.
LIMIT=30
command -v tmux >/dev/null || { echo "tmux missing: skipped"; exit 77; }

ZEB=${ZEB:?path of the zeb binary}
WORK=$(mktemp -d /tmp/zeb-tmux-XXXXXX)
SESSIONS=0
T="tmux -L zeb-tmux-$$-0 -f /dev/null"
FAILS=0
PASSES=0
trap '$T kill-server 2>/dev/null; rm -rf "$WORK"' EXIT

# start_session COMMAND [log|jobs]: runs COMMAND through bash in the scratch directory; the
# terminal settings before and after go to stty.before and stty.after, the exit status to
# status. With "log", every byte the pane is sent goes to out.log from the start. With
# "jobs", COMMAND runs as a job of a shell with job control: when it stops, the shell notes
# its terminal settings in stty.stopped, makes the file stopped and waits for resume (fg).
start_session() {
  rm -f "$WORK/status" "$WORK/stty.before" "$WORK/stty.after" "$WORK/go" "$WORK/out.log" \
    "$WORK/stopped" "$WORK/stty.stopped"
  cat > "$WORK/run.sh" <<SCRIPT
cd "$WORK"
stty -g > stty.before
[ "${2:-}" = log ] && until [ -e go ]; do sleep 0.02; done
[ "${2:-}" = jobs ] && set -m
$1
st=\$?
while [ "${2:-}" = jobs ] && [ \$st = 148 ]; do
  stty -g > stty.stopped
  touch stopped
  until [ -e cont ]; do sleep 0.05; done
  rm -f cont stopped
  fg > /dev/null
  st=\$?
done
echo \$st > status.tmp
stty -g > stty.after
mv status.tmp status
exec sleep 600
SCRIPT
  # Every session gets a server of its own.
  $T kill-server 2>/dev/null
  SESSIONS=$((SESSIONS + 1))
  T="tmux -L zeb-tmux-$$-$SESSIONS -f /dev/null"
  $T start-server \; set -s escape-time 0 \; set -g default-terminal tmux-256color \; \
    new-session -d -s t -x 80 -y 25 "bash $WORK/run.sh"
  if [ "${2:-}" = log ]; then
    $T pipe-pane -O -t t "cat > $WORK/out.log"
    touch "$WORK/go"
  fi
}

# start_shell: an interactive bash with job control in the session, as a user has it (a
# script's own jobs run with SIGTTOU ignored); type_line sends it a line.
start_shell() {
  start_session "PS1='$ ' ZEB_HOME=$WORK bash --norc --noprofile -i"
  wait_for '$'
}
type_line() { keys -l "$1"; keys Enter; }
# wait_file NAME [SECONDS]: waits until the scratch directory holds NAME, not empty.
wait_file() {
  local end=$(( $(date +%s) + ${2:-$LIMIT} ))
  until [ -s "$WORK/$1" ]; do
    if [ "$(date +%s)" -ge "$end" ]; then echo "timed out waiting for $1"; screen; return 1; fi
    sleep 0.05
  done
}

screen() { $T capture-pane -p -t t; }
row() { screen | sed -n "$1p"; }  # row N of the screen
screen_colours() { $T capture-pane -p -e -t t; }
keys() { $T send-keys -t t "$@"; }

# wait_for TEXT [SECONDS]: polls the screen until TEXT shows.
wait_for() {
  local end=$(( $(date +%s) + ${2:-$LIMIT} ))
  until screen | grep -qF -- "$1"; do
    if [ "$(date +%s)" -ge "$end" ]; then
      echo "timed out waiting for: $1"; screen; return 1
    fi
    sleep 0.05
  done
}

# eventually COMMAND...: polls until COMMAND succeeds (a screen or a terminal state that
# follows from what was written); shows the screen when it never does.
eventually() {
  local end=$(( $(date +%s) + LIMIT ))
  until "$@"; do
    if [ "$(date +%s)" -ge "$end" ]; then echo "never: $*"; screen; return 1; fi
    sleep 0.05
  done
}
# a_row_is TEXT: a row of the screen is TEXT and nothing else (a typed command line that
# holds TEXT is no such row).
a_row_is() { screen | sed 's/ *$//' | grep -qxF -- "$1"; }
alternate_off() { test "$($T display -p -t t '#{alternate_on}')" = 0; }
# zeb_running: a zeb has the session's terminal (the shell's job has started).
zeb_running() {
  local tty
  tty=$($T display -p -t t '#{pane_tty}')
  pgrep -x -t "${tty#/dev/}" zeb >/dev/null
}
# zeb_idle: that zeb sleeps in its wait for input, having taken what there was (looked at
# twice, apart, so that a wait before the first bytes came is not taken for it).
zeb_idle() {
  local tty pid
  tty=$($T display -p -t t '#{pane_tty}')
  pid=$(pgrep -x -t "${tty#/dev/}" zeb) || return 1
  [ "$(cat "/proc/$pid/wchan" 2>/dev/null)" = do_sys_poll ] || return 1
  sleep 0.3
  [ "$(cat "/proc/$pid/wchan" 2>/dev/null)" = do_sys_poll ]
}
# wait_prompt: the shell's prompt stands on the cursor's row, so that it reads the next line
# (keys typed while a job still runs go to the job).
at_prompt() { test "$(row $(( $($T display -p -t t '#{cursor_y}') + 1 )) | sed 's/ *$//')" = '$'; }
wait_prompt() { eventually at_prompt; }

# wait_done [SECONDS]: waits for the program to end; prints its exit status.
wait_done() {
  local end=$(( $(date +%s) + ${1:-$LIMIT} ))
  until [ -f "$WORK/status" ]; do
    if [ "$(date +%s)" -ge "$end" ]; then echo "timeout"; return 1; fi
    sleep 0.05
  done
  cat "$WORK/status"
}

check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then echo "ok   $name"; PASSES=$((PASSES + 1)); else echo "FAIL $name"; FAILS=$((FAILS + 1)); fi
}

# wait_stopped: waits until the job has stopped; resume: the shell's fg.
wait_stopped() {
  local end=$(( $(date +%s) + LIMIT ))
  until [ -e "$WORK/stopped" ]; do
    if [ "$(date +%s)" -ge "$end" ]; then echo "never stopped"; return 1; fi
    sleep 0.05
  done
}
resume() { touch "$WORK/cont"; }
# wait_raw: waits until the program has put the terminal into raw input (a search polls).
wait_raw() {
  local tty end=$(( $(date +%s) + LIMIT ))
  tty=$($T display -p -t t '#{pane_tty}')
  until stty -a -F "$tty" | grep -q -- '-icanon'; do
    if [ "$(date +%s)" -ge "$end" ]; then echo "never raw"; return 1; fi
    sleep 0.02
  done
}

# no_escape: out.log holds no ESC byte (give the pipe a moment to catch up first).
no_escape() { sleep 0.2; ! grep -q $'\e' "$WORK/out.log"; }
same_terminal_settings() { cmp -s "$WORK/stty.before" "$WORK/stty.after"; }

finish() {
  echo "$PASSES passed, $FAILS failed"
  [ "$FAILS" -eq 0 ]
}
