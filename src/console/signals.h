// SIGINT, SIGTERM, SIGHUP and SIGWINCH while the terminal is in the program's hands. The
// handlers only record the signal and wake a waiting key read through a pipe; the program
// asks pending_signal() at its own pace and ends through the normal restore.
#pragma once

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

 private:
  int pipe_[2] = {-1, -1};
  struct sigaction previous_[4];  // of SIGINT, SIGTERM, SIGHUP, SIGWINCH
};

// The termination signal (SIGINT, SIGTERM or SIGHUP) that arrived while a SignalWatch was
// installed, or 0.
int pending_signal();

// True once after the terminal's size changed.
bool take_resize();

// Ends the process by sig with its default action; the caller has restored the terminal.
[[noreturn]] void reraise(int sig);

}  // namespace zeb
