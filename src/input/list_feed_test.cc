#include "input/list_feed.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_archives.h"

namespace zeb {
namespace {

// The lists of a directory dealt in turns: the failures before the first list come with
// open(), each later failure with the turn after it, a list that cannot be opened is passed
// over in its turn, and failures after the last list make a turn of their own.
TEST(ListFeed, ListsAreDealtInWalkOrder) {
  const std::string root = ::testing::TempDir() + "zebdeal-" + std::to_string(::getpid());
  std::filesystem::create_directories(root);
  auto file = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(root + "/" + name, std::ios::binary) << bytes;
  };
  std::filesystem::create_symlink("nowhere", root + "/0broken");
  file("a.lst", "A.ZIP 1 a\n");
  file("b.lst.gz", test::gzip_stored("B.ZIP 2 b\n"));
  file("c.arj", std::string("\x60\xEA\x2A\x00", 4) + std::string(600, 'x'));
  std::filesystem::create_symlink("nowhere", root + "/d-broken");
  file("e.lst", "E.ZIP 3 e\n");
  std::filesystem::create_symlink("nowhere", root + "/z-broken");
  test::NeverStop never;
  ListFeed feed({}, never, true);
  ASSERT_TRUE(feed.open(root));
  ASSERT_EQ(feed.passed_over().size(), 1u);
  EXPECT_EQ(feed.passed_over()[0].name, root + "/0broken");
  std::vector<std::string> turns;
  while (std::optional<ListTurn> turn = feed.deal()) {
    std::string line;
    for (const Fault& fault : turn->passed_over)
      line += "over " + fault.name.substr(root.size() + 1) + "; ";
    if (turn->has_list) {
      feed.open_turn(*turn, never);
      line += turn->name.substr(root.size() + 1);
      if (turn->fault) {
        line += " passed over";
      } else {
        char buffer[64];
        const long n = turn->list.source().read(buffer, sizeof buffer);
        line += ": " + std::string(buffer, n > 0 ? n : 0);
      }
    }
    turns.push_back(line);
  }
  const std::vector<std::string> expected = {
      "a.lst: A.ZIP 1 a\n", "b.lst.gz: B.ZIP 2 b\n", "c.arj passed over",
      "over d-broken; e.lst: E.ZIP 3 e\n", "over z-broken; "};
  EXPECT_EQ(turns, expected);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zeb
