#include "console/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>

namespace zeb {
namespace {

// The only mutable globals of the program, because a signal handler can reach nothing
// else: the signal that arrived, the resize flag, and the pipe end that wakes a key read.
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_wake_fd = -1;

constexpr int kWatched[4] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};  // as in previous_

extern "C" void record_signal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH) {
    g_resized = 1;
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
  for (int fd : pipe_) {
    if (fd >= 0) close(fd);
  }
}

void SignalWatch::drain() {
  char buffer[64];
  while (pipe_[0] >= 0 && read(pipe_[0], buffer, sizeof buffer) > 0) {
  }
}

int pending_signal() {
  return g_signal;
}

bool take_resize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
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
