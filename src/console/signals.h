// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT and SIGWINCH while the terminal is in the
// program's hands. The handlers only record the signal and wake a waiting key read through a
// pipe; the program asks at its own pace and ends, stops or redraws through its own code.
#pragma once

#include <termios.h>

#include <csignal>

namespace zeb {

// Installs the handlers (leaving a signal alone that was ignored when the process started)
// and puts the old ones back when destroyed. One at a time.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable when a signal arrived; drain() empties it.
  int wake_fd() const { return pipe_[0]; }
  void drain();

  // One wait for fd, key_fd (-1: none) and the signals: true when fd has bytes to read or
  // reports its end; false when key_fd has bytes, a signal arrived (the pipe is left for
  // drain()) or timeout_ms passed (-1: never). Nothing is spent while nothing comes.
  bool wait(int fd, int key_fd, int timeout_ms);
  // Waits until fd has bytes to read or reports its end (true), or until a termination signal
  // has arrived (false): a read from a pipe whose writer fell silent must not keep the process
  // from ending. The other signals are left for their take_ functions.
  bool wait_readable(int fd);

  // How Ctrl+Z (SIGTSTP) is met. At once (no screen up): the handler itself puts the terminal
  // fd back to saved (none when saved is null) and stops the process, so that the stop comes
  // even while a list is read from a pipe whose writer stopped too; take_continue() then
  // tells that it went on. Otherwise (the default) it is only recorded for take_stop(), and
  // the key loop leaves its screen before it stops.
  void stop_at_once(bool on, int fd = -1, const termios* saved = nullptr);

 private:
  int pipe_[2] = {-1, -1};
  struct sigaction previous_[7];  // of the signals in kWatched (signals.cc)
};

// The termination signal (SIGINT, SIGTERM, SIGHUP or SIGQUIT) that arrived while a
// SignalWatch was installed, or 0.
int pending_signal();

// True once after the terminal's size changed.
bool take_resize();
// True once after a suspend was asked for (Ctrl+Z, SIGTSTP) that is not met at once.
bool take_stop();
// True once after the process went on from a stop that the key loop did not make itself.
bool take_continue();

// Stops the process as SIGTSTP does by default, and returns when it goes on; the caller has
// put the terminal back and removed the SignalWatch.
void stop_process();

// Ends the process by sig with its default action; the caller has restored the terminal.
[[noreturn]] void reraise(int sig);

}  // namespace zeb
