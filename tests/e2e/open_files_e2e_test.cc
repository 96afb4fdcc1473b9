// End-to-end: under a low limit of open files a directory run searches every list, on any
// number of threads, and writes what a run without the limit writes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/sanitizers.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

// An entry that is found, with a continuation line, and one that is not.
std::string small_list(const std::string& name, int entries = 1) {
  std::string text = "AREA Eins\r\n";
  for (int e = 0; e < entries; ++e) {
    text += name + "_" + std::to_string(e) + ".ZIP 1 01.01.95 " +
            (e % 40 == 0 ? "treffer\r\n              mehr dazu\r\n" : "nichts\r\n");
  }
  return text;
}

struct Limit {
  unsigned open_files;
  int inherited;  // descriptors open beside standard input, output and error
};

// The limits tried, the tightest last: 16 with six descriptors already taken.
const Limit kLimits[] = {{16, 0}, {24, 0}, {32, 0}, {16, 6}};
const std::vector<std::string> kThreads[] = {
    {"--threads=1"}, {"--threads=2"}, {"--threads=8"}, {"--threads=15"}, {}};

// A run takes every descriptor its limit leaves, and the sanitizers look at memory through a
// pipe of their own: at the limit they take their checks for faults.
constexpr const char* kSanitizersNeedDescriptors =
    "the sanitizers need descriptors of their own beyond the limit";

class OpenFileLimit : public ZebRun {
 protected:
  // Runs args under every limit and on every thread count: each run writes what a run
  // without the limit on one thread writes, the output file included.
  void expect_as_unlimited(const std::vector<std::string>& args, const RunResult& unlimited,
                           const std::string& found_file) {
    const std::string found = found_file.empty() ? "" : read_file(found_file);
    for (const Limit& limit : kLimits) {
      limit_open_files(limit.open_files, limit.inherited);
      for (const std::vector<std::string>& threads : kThreads) {
        SCOPED_TRACE("ulimit -n " + std::to_string(limit.open_files) + ", " +
                     std::to_string(limit.inherited) + " inherited, " +
                     (threads.empty() ? "default threads" : threads[0]));
        std::vector<std::string> limited = args;
        limited.insert(limited.end(), threads.begin(), threads.end());
        const RunResult r = run(limited);
        EXPECT_EQ(r.status, unlimited.status);
        EXPECT_EQ(r.err, unlimited.err);
        EXPECT_TRUE(r.out == unlimited.out) << "stdout differs";
        if (!found_file.empty()) {
          EXPECT_TRUE(read_file(found_file) == found) << found_file;
        }
      }
    }
    limit_open_files(std::nullopt);
  }
};

// A chain of 2,000 directories with 21 lists along it, some before the way down and some
// found on the way back up: far deeper than any limit lets the walk hold open.
TEST_F(OpenFileLimit, DeepTreeIsSearchedWhole) {
  if (kUnderSanitizers) GTEST_SKIP() << kSanitizersNeedDescriptors;
  std::string dir = "deep/";
  for (int depth = 0; depth < 2000; ++depth, dir += "d/") {
    if (depth % 100 != 0 && depth != 1999) continue;
    std::filesystem::create_directories(path(dir));
    // Every second one stands before the way down, the others are found on the way back.
    std::string name = depth % 200 == 0 ? "a" : "l";
    name += std::to_string(depth) + ".lst";
    write_file(dir + name, small_list("D" + std::to_string(depth)));
  }
  const std::vector<std::string> args = {"deep", "treffer", "-c"};
  const RunResult unlimited = run({"deep", "treffer", "-c", "--threads=1"});
  ASSERT_EQ(unlimited.err, "");
  ASSERT_EQ(unlimited.status, 21);
  expect_as_unlimited(args, unlimited, "");
}

// 2,000 lists in one directory, every tenth packed and every fiftieth long enough to be
// searched while others are opened; a link that leads nowhere is still the one list passed
// over, in its place.
TEST_F(OpenFileLimit, EveryListOfALargeDirectoryIsSearched) {
  if (kUnderSanitizers) GTEST_SKIP() << kSanitizersNeedDescriptors;
  std::filesystem::create_directories(path("flat"));
  for (int i = 0; i < 2000; ++i) {
    const std::string name = "flat/l" + std::to_string(10000 + i) + ".lst";
    write_file(name, small_list("F" + std::to_string(i), i % 50 == 7 ? 2000 : 1));
  }
  ASSERT_EQ(run_shell("gzip -n flat/l1*0.lst && ln -s nowhere flat/l11000x").status, 0);
  const RunResult unlimited = run({"flat", "treffer", "-c", "-dfound.txt", "--threads=1"});
  ASSERT_EQ(unlimited.err,
            "zeb: Fileliste |flat/l11000x| \xC3\xBC"
            "bersprungen: No such file or directory\n");
  ASSERT_EQ(unlimited.status, 255);
  const std::string found = read_file("found.txt");
  std::size_t lists = 0;
  for (std::size_t at = 0; (at = found.find("Datei: ", at)) != std::string::npos; ++at) ++lists;
  ASSERT_EQ(lists, 2000u);
  expect_as_unlimited({"flat", "treffer", "-c"}, run({"flat", "treffer", "-c", "--threads=1"}), "");
  expect_as_unlimited({"flat", "treffer", "-c", "-dfound.txt"}, unlimited, "found.txt");
}

}  // namespace
}  // namespace zeb::test
