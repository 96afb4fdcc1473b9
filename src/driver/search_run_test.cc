#include "driver/search_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "config/paths.h"
#include "console/console.h"
#include "driver/long_options.h"
#include "driver/program.h"
#include "output/channel.h"
#include "support/test_archives.h"

namespace zeb {
namespace {

// The whole program runs in-process on memory channels, with no file but the list.
TEST(RunZeb, InProcessSearchGivesExactBytesAndStatus) {
  char name[] = "/tmp/zeb-list-XXXXXX";
  int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  const std::string list = "A.ZIP 1 erste\nB.ZIP 2 zweite\n              Erste Fortsetzung\n";
  ASSERT_EQ(::write(fd, list.data(), list.size()), static_cast<ssize_t>(list.size()));
  ::close(fd);

  std::string out_text, err_text;
  Channel out(&out_text, LineEnds::kCrLf);
  Channel err(&err_text, LineEnds::kLf);
  NullConsole console;
  int status = run_zeb("zeb", {name, "ERSTE", "-c", "-l"}, FilePlaces::only("/nonexistent"), out,
                       err, console);
  std::remove(name);

  EXPECT_EQ(status, 2);
  EXPECT_EQ(out_text, "A.ZIP 1 erste\r\nB.ZIP 2 zweite\r\n              Erste Fortsetzung\r\n");
  EXPECT_EQ(err_text, "");
}

// The system has room for `room` threads of each run and no more.
ThreadStart room_for(unsigned room) {
  return [room, started = 0u](std::function<void()> body) mutable {
    if (started == room) throw std::system_error(EAGAIN, std::generic_category());
    ++started;
    return std::thread(std::move(body));
  };
}

struct Written {
  std::string out, err, file;
  int status = -1;
  bool operator==(const Written&) const = default;
};

// A large list searched in pieces, a directory of lists (one packed) searched on several
// threads, and the same directory on one (its packed lists unpacked on a thread of their own):
// where fewer threads can be started than the run asks for, down to none, it writes what a
// run on one thread writes.
TEST(RunZeb, ThreadsThatCannotStartLeaveTheRunToTheOthers) {
  const unsigned cores = usable_cores();
  if (cores < 2) GTEST_SKIP() << "one usable core";
  const std::string dir = ::testing::TempDir() + "zeb-rooms-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir + "/lists");
  std::string large;
  for (int i = 0; i < 4000; ++i)
    large += (i % 50 == 0 ? "AREA Bereich " + std::to_string(i) + "\r\n" : "") + "F" +
             std::to_string(i) + ".ZIP 1 " + (i % 3 == 0 ? "dos" : "windows") + "\r\n" +
             (i % 4 == 0 ? "              mit dos\r\n" : "");
  auto file = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  };
  file("gross.lst", large);
  file("lists/a.lst", large.substr(0, 30000));
  file("lists/b.lst.gz", test::gzip_stored(large.substr(30000, 30000)));
  file("lists/c.lst", "X.ZIP 1 dos\r\n");
  const std::string threads = "--threads=" + std::to_string(cores < 4 ? cores : 4);
  auto run = [&](std::vector<std::string> args, const ThreadStart& start) {
    Written w;
    {
      Channel out(&w.out, LineEnds::kCrLf);
      Channel err(&w.err, LineEnds::kLf);
      NullConsole console;
      auto program = std::make_unique<Program>(out, err, console, FilePlaces::only(dir));
      program->run.read_block_size = 512;
      program->run.pieces = {.from = 0, .piece = 4096};
      program->run.start_thread = start;
      args.insert(args.end(), {"dos", "-c", "-#=AREA", "-d" + dir + "/found.txt"});
      w.status = run_program(*program, "zeb", args);
    }
    std::ifstream in(dir + "/found.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    w.file = bytes.str();
    return w;
  };
  const std::vector<std::vector<std::string>> cases = {
      {dir + "/gross.lst", threads},
      {dir + "/lists", threads},
      {dir + "/lists", "--threads=1"},
  };
  for (const auto& args : cases) {
    std::vector<std::string> one = args;
    one.back() = "--threads=1";
    const Written expected = run(one, {});
    EXPECT_NE(expected.file, "");
    for (unsigned room : {0u, 1u, 2u}) {
      SCOPED_TRACE(args[0] + " " + args[1] + ", room for " + std::to_string(room));
      EXPECT_TRUE(run(args, room_for(room)) == expected);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zeb
