#include "input/list_feed.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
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

// With one list's descriptor to spare the walk still gives every list in its order: the
// steps go no further ahead, and a turn dealt waits until the list before it is closed.
TEST(ListFeed, ListsOpenAtOnceFollowTheDescriptors) {
  const std::string root = ::testing::TempDir() + "zebfew-" + std::to_string(::getpid());
  std::filesystem::create_directories(root + "/sub");
  const std::vector<std::string> names = {"a.lst", "b.lst.gz", "sub/c.lst", "sub/d.lst", "z.lst"};
  for (const std::string& name : names) {
    std::ofstream(root + "/" + name, std::ios::binary)
        << (name.ends_with(".gz") ? test::gzip_stored("B.ZIP 1 b\n") : "A.ZIP 1 a\n");
  }
  test::NeverStop never;
  constexpr std::size_t kOneListFree = 5;  // the output file, the walk, one directory, one list
  ListFeed walked({}, never, false, kOneListFree);
  ASSERT_TRUE(walked.open(root));
  std::vector<std::string> seen;
  do {
    char buffer[16];
    ASSERT_GT(walked.source().read(buffer, sizeof buffer), 0) << walked.name();
    seen.push_back(std::string(walked.name().substr(root.size() + 1)));
  } while (walked.next());
  EXPECT_EQ(seen, names);

  ListFeed dealt({}, never, true, kOneListFree);
  ASSERT_TRUE(dealt.open(root));
  std::optional<ListTurn> first = dealt.deal();
  ASSERT_TRUE(first && first->has_list);
  auto second = std::async(std::launch::async, [&] { return dealt.deal(); });
  EXPECT_EQ(second.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  first.reset();
  std::optional<ListTurn> next = second.get();
  ASSERT_TRUE(next && next->has_list);
  EXPECT_EQ(next->name, root + "/b.lst.gz");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace zeb
