/*
 * Each run forks a child whose output and error go into pipes, reads both pipes to their ends,
 * then reaps the child and turns its wait status into a RunResult. The public entry points differ
 * in what they put on standard input and in how a run is cut short; start() does the child's setup
 * for them all. Limits and environment changes are kept in the fixture and read at each start, so
 * they must be set before the run they are meant for. The scratch directory exists from SetUp to
 * TearDown.
 */
#include "zeb_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zeb::test {

// A CR already in the text is kept, so "a\r\n" becomes "a\r\r\n".
std::string crlf(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

void ZebRun::SetUp() {
  // mkdtemp overwrites the X's in place, so this has to be a writable array.
  char templ[] = "/tmp/zeb-test-XXXXXX";
  ASSERT_NE(::mkdtemp(templ), nullptr);
  dir_ = templ;
}

void ZebRun::TearDown() {
  std::filesystem::remove_all(dir_);
}

void ZebRun::write_file(const std::string& name, std::string_view bytes) {
  std::ofstream f(path(name), std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ZebRun::read_file(const std::string& name) const {
  std::ifstream f(path(name), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// stat follows links: a directory counts as existing, a dangling link does not.
bool ZebRun::file_exists(const std::string& name) const {
  struct stat st;
  return ::stat(path(name).c_str(), &st) == 0;
}

namespace {

// Reads both pipes to their ends; false when timeout_ms (-1: no limit) passed first.
bool drain(int out_fd, int err_fd, std::string& out, std::string& err, int timeout_ms = -1) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  int open_count = 2;
  char buf[65536];
  while (open_count > 0) {
    // The wait is recomputed every round, so a program that keeps trickling output cannot stretch
    // the limit.
    int wait = -1;
    if (timeout_ms >= 0) {
      wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count());
      if (wait <= 0) return false;
    }
    const int ready = ::poll(fds, 2, wait);
    if (ready < 0) break;
    if (ready == 0) return false;
    for (int i = 0; i < 2; ++i) {
      // revents is also set on hang-up, and the read then returns 0, which marks the end of that
      // pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        // poll skips negative descriptors, so the other pipe can still be waited for.
        fds[i].fd = -1;
        --open_count;
      } else {
        (i == 0 ? out : err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  return true;
}

RunResult collect(pid_t pid, int out_fd, int err_fd, RunResult result) {
  ::close(out_fd);
  ::close(err_fd);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  // A program ended by SIGKILL (9) gives status 137 and signal 9.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  return result;
}

}  // namespace

RunResult ZebRun::run_shell(const std::string& command) {
  return run({"-c", command}, "/dev/null", "/bin/bash");
}

RunResult ZebRun::run(const std::vector<std::string>& args, const std::string& stdin_file) {
  return run(args, stdin_file, ZEB_BINARY);
}

RunResult ZebRun::run(const std::vector<std::string>& args, const std::string& stdin_file,
                      const std::string& binary) {
  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) return {};
  const int in = ::open(stdin_file.c_str(), O_RDONLY | O_CLOEXEC);
  // The parent's copies of the write ends must be closed after this, or drain would never see the
  // pipes end.
  const pid_t pid = start(args, in, out_pipe[1], err_pipe[1], binary);
  ::close(in);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  RunResult result;
  const int limit_ms = time_limit_ ? static_cast<int>(time_limit_->count() * 1000) : -1;
  if (!drain(out_pipe[0], err_pipe[0], result.out, result.err, limit_ms)) {
    ADD_FAILURE() << "still running after " << limit_ms << " ms: killed";
    ::kill(pid, SIGKILL);
    // Picks up what was still in the pipes, appended to the output read before the kill.
    drain(out_pipe[0], err_pipe[0], result.out, result.err);
  }
  return collect(pid, out_pipe[0], err_pipe[0], std::move(result));
}

RunResult ZebRun::run_signalled(const std::vector<std::string>& args, std::string_view feed,
                                int sig) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(err_pipe, O_CLOEXEC) != 0)
    return {};
  const pid_t pid = start(args, in_pipe[0], out_pipe[1], err_pipe[1], ZEB_BINARY);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // Nothing drains the program's output yet, so feed should be small enough for the pipe to hold.
  EXPECT_EQ(::write(in_pipe[1], feed.data(), feed.size()), static_cast<ssize_t>(feed.size()));
  // The pipe is empty again once zeb has read the feed.
  int left = 1;
  // Polls every 10 ms, 1000 times at most: about 10 s.
  for (int i = 0; i < 1000 && ::ioctl(in_pipe[1], FIONREAD, &left) == 0 && left > 0; ++i)
    ::usleep(10000);
  EXPECT_EQ(left, 0) << "the feed was never read";
  ::kill(pid, sig);
  RunResult result;
  // in_pipe[1] is still open here, so end of input cannot be what ends the program.
  const bool ended = drain(out_pipe[0], err_pipe[0], result.out, result.err, 10000);
  ::close(in_pipe[1]);
  if (!ended) {
    ADD_FAILURE() << "still running 10 s after the signal";
    drain(out_pipe[0], err_pipe[0], result.out, result.err);
  }
  return collect(pid, out_pipe[0], err_pipe[0], std::move(result));
}

pid_t ZebRun::start(const std::vector<std::string>& args, int in_fd, int out_fd, int err_fd,
                    const std::string& binary) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // No controlling terminal: the program runs as it does from cron or CI.
    ::setsid();
    // Setup failures show up as exit statuses: 125 for the open file limit, 126 for the directory
    // or memory limit, 127 for a failed exec.
    if (::chdir(dir_.c_str()) != 0) ::_exit(126);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    // The signals of the tests take effect whatever the test runner ignores.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
    // Opened without O_CLOEXEC to survive the exec, and before the limit below, which could refuse
    // them.
    for (int i = 0; i < inherited_; ++i) ::open("/dev/null", O_RDONLY);
    if (open_files_) {
      rlimit limit{};
      ::getrlimit(RLIMIT_NOFILE, &limit);
      // Only the soft limit changes; the hard one stays as read.
      limit.rlim_cur = *open_files_;
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(125);
    }
    ::setenv("ZEB_HOME", dir_.c_str(), 1);
    ::setenv("ZEB", ZEB_BINARY, 1);
    // Applied in order after the defaults, so an entry can replace ZEB_HOME and a later entry wins
    // over an earlier one.
    for (const auto& [name, value] : env_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::vector<char*> argv;
    std::string program = binary;
    argv.push_back(program.data());
    // execv wants writable strings; argv points into this copy, which must not change afterwards.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Last: this process itself holds more than the limit may allow.
    if (memory_limit_) {
      // KiB to bytes: 65536 becomes 67108864.
      const rlimit limit{*memory_limit_ * 1024, *memory_limit_ * 1024};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

}  // namespace zeb::test
