#include "input/piece_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/paths.h"
#include "console/console.h"
#include "driver/long_options.h"
#include "driver/program.h"
#include "driver/search_run.h"
#include "output/channel.h"
#include "support/real_lists.h"

namespace zeb {
namespace {

// Entries with continuation lines (one of blanks alone), areas, a line longer than a line
// as read, CR line ends and a CR inside a line, and a last line without its line end.
const std::string kList =
    "Kopf der Liste\r\n"
    "A.ZIP 1 dos eins\r\n"
    "              weiter dos\r\n"
    "              \n"
    "AREA Utilities\r\n"
    "4DOS.ZIP 2 4dos windows\n"
    "              mit windows\n"
    "\n"
    "AREA Spiele\n"
    "DOOM.ZIP 3 dos spiel\n"
    "              dos\n"
    "LONG.ZIP 4 " +
    std::string(250, 'w') +
    " dos\n"
    "              dos fortsetzung\n"
    "              windows\n"
    "AREA Leer\n"
    "AREA Letzte windows\n"
    "B.ZIP 5 dos\rweiter\n"
    "              \r\n"
    "C.ZIP 6 windows\n"
    "LAST.ZIP 7 dos zum Schluss";

struct Output {
  std::string out, err;
  int status = -1;
  bool operator==(const Output&) const = default;
};

// The whole program in process on the list; piece 0 searches it on one thread.
Output run(const std::vector<std::string>& args, std::uint64_t piece) {
  Output o;
  Channel out(&o.out, LineEnds::kCrLf);
  Channel err(&o.err, LineEnds::kLf);
  NullConsole console;
  auto program = std::make_unique<Program>(out, err, console, FilePlaces::only("/nonexistent"));
  program->run.read_block_size = 512;
  program->run.pieces = {.from = piece == 0 ? ~std::uint64_t{0} : 0, .piece = piece};
  o.status = run_program(*program, "zeb", args);
  out.flush();
  err.flush();
  return o;
}

// A cut at every line start and just after it (the piece then begins at the next line that
// is not indented): the joined output is the one-thread output, byte for byte.
TEST(PieceSearch, CutAtEveryLineWritesWhatOneThreadWrites) {
  const unsigned cores = usable_cores();
  if (cores < 2) GTEST_SKIP() << "one usable core";
  char name[] = "/tmp/zeb-pieces-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, kList.data(), kList.size()), static_cast<ssize_t>(kList.size()));
  ::close(fd);
  const std::vector<std::vector<std::string>> cases = {
      {"dos", "-#=AREA"},
      {"dos", "-#=AREA", "-#e*", "-#iutil", "-#iletzte", "-#n"},
      {"dos", "-#=AREA", "-#espiele", "-#n", "--color=always"},
      {"windows", "-#=AREA", "-#eleer", "--json"},
      {"dos", "-#=AREA", "-#e*", "-#ispiele", "--json"},
      {"-#=AREA", "-#a"},
      {"dos", "--count"},
  };
  std::vector<std::uint64_t> cuts = {1, kList.size()};
  for (std::size_t at = 0; at < kList.size(); ++at)
    if (kList[at] == '\n') cuts.insert(cuts.end(), {at + 1, at + 2});
  for (auto args : cases) {
    args.insert(args.begin(), name);
    args.insert(args.end(), {"-c", "--threads=" + std::to_string(cores)});
    const Output one = run(args, 0);
    EXPECT_NE(one.out, "") << args[1];
    for (const std::uint64_t piece : cuts) {
      const Output joined = run(args, piece);
      EXPECT_EQ(joined.out, one.out) << args[1] << " " << args[3] << " cut every " << piece;
      EXPECT_EQ(joined.err, one.err);
      EXPECT_EQ(joined.status, one.status);
    }
  }
  std::remove(name);
}

// Lists whose lines that can begin a piece stand far apart, or not at all: the ends are
// looked for across many nominal pieces, and the joined output is the one-thread output.
TEST(PieceSearch, FarEndsWriteWhatOneThreadWrites) {
  const unsigned cores = usable_cores();
  if (cores < 2) GTEST_SKIP() << "one usable core";
  std::string indented;
  for (int i = 0; i < 3000; ++i)
    indented += "              dos fortsetzung " + std::to_string(i) + "\r\n";
  std::string mixed;
  for (int i = 0; i < 40; ++i) {
    mixed += (i % 7 == 0 ? "AREA Spiele\r\n" : i % 5 == 0 ? "AREA Utilities\r\n" : "");
    mixed += "F" + std::to_string(i) + ".ZIP 1 dos\r\n";
    if (i % 3 == 0) mixed += indented.substr(0, 4000 * (i % 4));
  }
  std::string cr_only;
  for (int i = 0; i < 3000; ++i) cr_only += "F" + std::to_string(i) + ".ZIP 1 dos\r";
  const std::string shapes[] = {
      "A.ZIP 1 dos\r\n" + indented,
      mixed,
      cr_only,
      std::string(100000, '\0') + "\nB.ZIP dos\n",
      "A.ZIP 1 " + std::string(100000, 'w') + " dos",
  };
  const std::vector<std::vector<std::string>> modes = {
      {"dos", "-#=AREA", "-#espiele", "-#n"}, {"dos", "-#=AREA", "--json"}, {"dos", "--count"}};
  char name[] = "/tmp/zeb-pieces-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::close(fd);
  for (const std::string& shape : shapes) {
    std::FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(shape.data(), 1, shape.size(), f), shape.size());
    std::fclose(f);
    for (std::vector<std::string> args : modes) {
      args.insert(args.begin(), name);
      args.insert(args.end(), {"-c", "--threads=" + std::to_string(cores)});
      const Output one = run(args, 0);
      for (const std::uint64_t piece : {64u, 4093u, 65536u}) {
        const Output joined = run(args, piece);
        EXPECT_TRUE(joined == one)
            << shape.substr(0, 12) << " " << args[1] << " " << args[3] << " cut every " << piece;
      }
    }
  }
  std::remove(name);
}

// The real lists, cut in pieces of a few KB, in a few modes.
TEST(PieceSearch, RealListsInPiecesWriteWhatOneThreadWrites) {
  const unsigned cores = usable_cores();
  const std::vector<std::string> lists = real_list_paths();
  ASSERT_FALSE(lists.empty()) << "no lists in " << real_list_dir();
  if (cores < 2) GTEST_SKIP() << "one usable core";
  const std::vector<std::vector<std::string>> modes = {
      {"a", "-#=Area", "-#n"}, {"dos", "-#=Area", "-#eutil", "--json"}, {"a", "-f", "--count"}};
  for (const std::string& list : lists) {
    for (std::vector<std::string> args : modes) {
      args.insert(args.begin(), list);
      args.insert(args.end(), {"-c", "--threads=" + std::to_string(cores)});
      const Output one = run(args, 0);
      for (const std::uint64_t piece : {4093u, 65536u}) {
        const Output joined = run(args, piece);
        EXPECT_TRUE(joined == one) << list << " " << args[1] << " " << args.back();
      }
    }
  }
}

}  // namespace
}  // namespace zeb
