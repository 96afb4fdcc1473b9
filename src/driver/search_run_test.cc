#include "driver/search_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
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
  // mkstemp writes the real name over the X's, so this has to be a writable array.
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
  // The upper-case term has to find "erste" and "Erste" alike.
  int status = run_zeb("zeb", {name, "ERSTE", "-c", "-l"}, FilePlaces::only("/nonexistent"), out,
                       err, console);
  std::remove(name);

  // The status is the number of entries found: A.ZIP by its own line, B.ZIP by its continuation
  // line.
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

// A large list, searched in pieces, and a directory of lists, one of them packed, in process:
// the search on several threads and on one, its output file holding something before.
class Runs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "zeb-runs-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir_ + "/lists");
    std::string large;
    for (int i = 0; i < 4000; ++i)
      large += (i % 50 == 0 ? "AREA Bereich " + std::to_string(i) + "\r\n" : "") + "F" +
               std::to_string(i) + ".ZIP 1 " + (i % 3 == 0 ? "dos" : "windows") + "\r\n" +
               (i % 4 == 0 ? "              mit dos\r\n" : "");
    file("gross.lst", large);
    file("lists/a.lst", large.substr(0, 30000));
    file("lists/b.lst.gz", test::gzip_stored(large.substr(30000, 30000)));
    file("lists/c.lst", "X.ZIP 1 dos\r\n");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void file(const std::string& name, std::string_view bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }

  // Runs the program on the arguments, its threads started by start.
  Written run(std::vector<std::string> args, const ThreadStart& start, Console& console) {
    file("found.txt", kOld);
    Written w;
    {
      Channel out(&w.out, LineEnds::kCrLf);
      Channel err(&w.err, LineEnds::kLf);
      auto program = std::make_unique<Program>(out, err, console, FilePlaces::only(dir_));
      program->run.read_block_size = 512;
      program->run.pieces = {.from = 0, .piece = 4096};
      program->run.start_thread = start;
      args.insert(args.end(), {"dos", "-c", "-#=AREA", "-d" + dir_ + "/found.txt"});
      w.status = run_program(*program, "zeb", args);
    }
    std::ifstream in(dir_ + "/found.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    w.file = bytes.str();
    return w;
  }
  Written run(std::vector<std::string> args, const ThreadStart& start = {}) {
    NullConsole console;
    return run(std::move(args), start, console);
  }

  // Each case on several threads (cases[i][1]), and on one.
  std::vector<std::vector<std::string>> cases() const {
    const unsigned cores = usable_cores();
    const std::string threads = "--threads=" + std::to_string(cores < 4 ? cores : 4);
    return {{dir_ + "/gross.lst", threads},
            {dir_ + "/lists", threads},
            {dir_ + "/lists", "--threads=1"},
            {dir_ + "/gross.lst", "--threads=1"}};
  }

  static constexpr std::string_view kOld = "alter Inhalt\r\n";
  std::string dir_;
};

// Where fewer threads can be started than the run asks for, down to none, it writes what a
// run on one thread writes (a directory on one thread unpacks its packed lists on a thread of
// their own).
TEST_F(Runs, ThreadsThatCannotStartLeaveTheRunToTheOthers) {
  if (usable_cores() < 2) GTEST_SKIP() << "one usable core";
  for (const auto& args : cases()) {
    std::vector<std::string> one = args;
    one.back() = "--threads=1";
    const Written expected = run(one);
    EXPECT_NE(expected.file, "");
    for (unsigned room : {0u, 1u, 2u}) {
      SCOPED_TRACE(args[0] + " " + args[1] + ", room for " + std::to_string(room));
      EXPECT_TRUE(run(args, room_for(room)) == expected);
    }
  }
}

// A keyboard that finds no memory left the first time it is looked at: the failure meets the
// run where it first asks whether to stop.
class NoMemoryForKeys final : public NullConsole {
 public:
  bool key_waiting_cheap() override { throw std::bad_alloc(); }
};

// What a run throws ends it as Esc does: what was written stays, with the abort text counting
// it, an output file written to nothing keeps what it held; the report says that memory ran
// out, status 1.
TEST_F(Runs, WhatARunThrowsEndsItAsEscWithAReport) {
  if (usable_cores() < 2) GTEST_SKIP() << "one usable core";
  int kept = 0, cut = 0;
  for (const auto& args : cases()) {
    std::vector<std::string> one = args;
    one.back() = "--threads=1";
    const Written whole = run(one);
    for (unsigned room : {0u, 4u}) {
      SCOPED_TRACE(args[0] + " " + args[1] + ", room for " + std::to_string(room));
      NoMemoryForKeys keys;
      const Written w = run(args, room_for(room), keys);
      EXPECT_EQ(w.status, 1);
      EXPECT_EQ(w.out, "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\n\aNicht genug Speicher frei!\r\n");
      EXPECT_EQ(w.err, "");
      if (w.file == kOld) {
        ++kept;
        continue;
      }
      // The closing line, then the abort text with the entries written.
      const std::string closing =
          whole.file.substr(whole.file.rfind("\r\n", whole.file.size() - 3) + 2);
      const std::size_t at = w.file.rfind(closing);
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(whole.file.compare(0, at, w.file, 0, at), 0);
      long entries = 0;
      for (std::size_t e = w.file.find(".ZIP 1 "); e < at; e = w.file.find(".ZIP 1 ", e + 1))
        ++entries;
      EXPECT_EQ(w.file.substr(at + closing.size()), "Bis zum Abbruch der Suche gefundene Files: " +
                                                        std::to_string(entries) + "\r\n\r\n");
      ++cut;
    }
  }
  // Both ends were met: on several threads the first ask comes before anything is written.
  EXPECT_GT(kept, 0);
  EXPECT_GT(cut, 0);
}

}  // namespace
}  // namespace zeb
