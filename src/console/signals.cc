#include "console/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>

namespace zeb {
namespace {

// The only mutable globals of the program, because a signal handler can reach nothing
// else: the signal that arrived, the flags of a resize, a stop and a continue, the pipe end
// that wakes a key read, and how a stop is met (at once, and the terminal to put back then).
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_wake_fd = -1;
volatile std::sig_atomic_t g_stop_at_once = 0;
volatile std::sig_atomic_t g_tty_fd = -1;
termios g_tty_saved{};  // written only while g_stop_at_once is 0

// As in SignalWatch::previous_.
constexpr int kWatched[7] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};

// The terminal's settings back, then the stop itself, inside the handler: it comes at once
// even while a list is read from a pipe whose writer stopped too. Async-signal-safe calls only.
void stop_here() {
  const int tty = g_tty_fd;
  // Not from the background: the change would stop the process for it.
  const pid_t group = tty >= 0 ? tcgetpgrp(tty) : -1;
  if (tty >= 0 && (group < 0 || group == getpgrp())) tcsetattr(tty, TCSANOW, &g_tty_saved);
  struct sigaction by_default = {}, mine = {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  sigaction(SIGTSTP, &by_default, &mine);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // the process stands still here until SIGCONT
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
  g_continued = 1;
}

extern "C" void record_signal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH) {
    g_resized = 1;
  } else if (sig == SIGTSTP && g_stop_at_once) {
    stop_here();
  } else if (sig == SIGTSTP) {
    g_stop = 1;
  } else if (sig == SIGCONT) {
    g_continued = 1;
  } else {
    g_signal = sig;
  }
  const int fd = g_wake_fd;
  if (fd >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(fd, &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

SignalWatch::SignalWatch() {
  if (pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) pipe_[0] = pipe_[1] = -1;
  g_wake_fd = pipe_[1];
  g_signal = 0;
  g_resized = 0;
  g_stop = 0;
  g_continued = 0;
  struct sigaction action = {};
  action.sa_handler = record_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    sigaction(kWatched[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kWatched[i], &action, nullptr);
  }
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < std::size(kWatched); ++i) {
    sigaction(kWatched[i], &previous_[i], nullptr);
  }
  g_wake_fd = -1;
  g_stop_at_once = 0;
  g_tty_fd = -1;
  for (int fd : pipe_) {
    if (fd >= 0) close(fd);
  }
}

void SignalWatch::stop_at_once(bool on, int fd, const termios* saved) {
  g_stop_at_once = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (saved != nullptr) g_tty_saved = *saved;
  g_tty_fd = saved != nullptr ? fd : -1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_stop_at_once = on ? 1 : 0;
}

void SignalWatch::drain() {
  char buffer[64];
  while (pipe_[0] >= 0 && read(pipe_[0], buffer, sizeof buffer) > 0) {
  }
}

bool SignalWatch::wait(int fd, int key_fd, int timeout_ms) {
  // poll passes over a negative descriptor: without keys it is the pipe alone beside fd.
  pollfd fds[3] = {{fd, POLLIN, 0}, {pipe_[0], POLLIN, 0}, {key_fd, POLLIN, 0}};
  if (poll(fds, 3, timeout_ms) < 0 && errno != EINTR) return true;  // the read itself then fails
  return fds[0].revents != 0;
}

bool SignalWatch::wait_readable(int fd) {
  while (g_signal == 0) {
    if (wait(fd, -1, -1)) return true;
    drain();
  }
  return false;
}

int pending_signal() {
  return g_signal;
}

namespace {

// Whether the handler raised flag since the last look; lowers it.
bool take(volatile std::sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

}  // namespace

bool take_resize() {
  return take(g_resized);
}

bool take_stop() {
  return take(g_stop);
}

bool take_continue() {
  return take(g_continued);
}

void stop_process() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  // With no handler left, SIGTSTP stops the process here (a process group that no shell
  // watches over is not stopped: the kernel drops the signal, and the program goes on).
  std::raise(SIGTSTP);
}

void reraise(int sig) {
  std::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(sig);
  std::_Exit(128 + sig);
}

}  // namespace zeb
