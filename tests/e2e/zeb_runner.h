// Runs the built zeb in a scratch directory without a controlling terminal and collects
// exactly what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zeb::test {

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or 128 + the signal that ended the program
  int signal = 0;   // the signal that ended it, if any
};

// Each LF becomes CR LF, as the program writes its results.
std::string crlf(std::string_view text);

class ZebRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file into the scratch directory (also the program directory, ZEB_HOME).
  void write_file(const std::string& name, std::string_view bytes);
  std::string read_file(const std::string& name) const;
  bool file_exists(const std::string& name) const;
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs zeb with the arguments in the scratch directory.
  RunResult run(const std::vector<std::string>& args, const std::string& stdin_file = "/dev/null");
  // Runs a bash command line in the scratch directory; $ZEB is the program.
  RunResult run_shell(const std::string& command);
  // Runs zeb with standard input a pipe: writes feed into it and, once zeb has read all of
  // it, sends sig while the pipe stays open, as from a writer that fell silent. The pipe is
  // closed only when zeb has not ended 10 seconds later.
  RunResult run_signalled(const std::vector<std::string>& args, std::string_view feed, int sig);
  // Runs another program file (a copy of zeb, a link to it) with the arguments.
  RunResult run_program(const std::string& binary, const std::vector<std::string>& args) {
    return run(args, "/dev/null", binary);
  }

  // The next runs are killed, and fail the test, when they take longer than this.
  void limit_time(std::chrono::seconds seconds) { time_limit_ = seconds; }
  // The address space of the next runs' program, in KiB (nullopt: as the tests have it).
  void limit_memory(std::optional<rlim_t> kib) { memory_limit_ = kib; }

  // Sets (or with nullopt removes) an environment variable of the next runs; ZEB_HOME is the
  // scratch directory unless changed here.
  void set_env(const std::string& name, std::optional<std::string> value) {
    env_.emplace_back(name, std::move(value));
  }

  // The next runs start under a limit of limit open files (nullopt: the test's own), with
  // inherited more descriptors open than standard input, output and error, as a shell may
  // leave them.
  void limit_open_files(std::optional<unsigned> limit, int inherited = 0) {
    open_files_ = limit;
    inherited_ = inherited;
  }

  std::string dir_;

 private:
  RunResult run(const std::vector<std::string>& args, const std::string& stdin_file,
                const std::string& binary);
  // Starts binary with the arguments, in_fd as its standard input, out_fd and err_fd as its
  // standard output and error.
  pid_t start(const std::vector<std::string>& args, int in_fd, int out_fd, int err_fd,
              const std::string& binary);

  std::vector<std::pair<std::string, std::optional<std::string>>> env_;
  std::optional<unsigned> open_files_;
  int inherited_ = 0;
  std::optional<rlim_t> memory_limit_;
  std::optional<std::chrono::seconds> time_limit_;
};

}  // namespace zeb::test
