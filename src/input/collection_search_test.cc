#include "input/collection_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/run_plan.h"
#include "search/ordered_join.h"
#include "support/recording_sink.h"
#include "support/test_archives.h"

namespace zeb {
namespace {

// A search that is never stopped, on any thread.
struct NoHalt {
  std::optional<SearchEnd> asked() { return std::nullopt; }
  bool signalled() const { return false; }
  bool stopped() const { return false; }
  bool waited_out() const { return false; }
};

// Lists with hits (one of them far over the cap), packed ones, one cut off, one that cannot be
// read, and failures before, between and after them.
class CollectionSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ::testing::TempDir() + "zebcollection-" + std::to_string(::getpid());
    std::filesystem::create_directories(root_ + "/sub");
    std::filesystem::create_symlink("nowhere", root_ + "/0broken");
    std::string many = "AREA Eins\r\n";
    for (int i = 0; i < 3000; ++i)
      many += "M" + std::to_string(i) + ".ZIP 1 treffer\r\n" + (i % 7 == 0 ? "   dazu\r\n" : "");
    file("a.lst", many);
    file("b.lst.gz", test::gzip_stored("B.ZIP 1 treffer\r\nAREA Zwei\r\nC.ZIP 1 treffer\r\n"));
    file("c.arj", std::string("\x60\xEA\x2A\x00", 4) + std::string(600, 'x'));
    std::filesystem::create_symlink("nowhere", root_ + "/d-broken");
    file("e.gz", test::gzip_stored(many).substr(0, 20000));
    file("f.lst", "F.ZIP 1 nichts\r\nG.ZIP 1 treffer ohne Zeilenende");
    file("sub/g.lst", "AREA Drei\r\nH.ZIP 1 nichts\r\n");
    std::filesystem::create_symlink("nowhere", root_ + "/z-broken");
    plan_.such.add("treffer");
    plan_.areasign.add("AREA");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void file(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
  }

  // What a search of the lists one after the other reports, faults as lines of their own.
  std::string one_after_the_other(long& found, std::uint64_t& bytes) {
    test::NeverStop never;
    ListFeed feed({}, never);
    RecordingSink sink;
    EntrySearch search(plan_, sink);
    NoHalt halt;
    bool reached = feed.open(root_);
    while (true) {
      for (const Fault& fault : feed.passed_over()) sink.log += "fault " + fault.name + "\n";
      if (!reached) break;
      if (search_list(plan_, 4096, halt, search, feed.source(), feed.name(), bytes) ==
          SearchEnd::kFailed)
        sink.log += "fault " + feed.read_failure().name + "\n";
      reached = feed.next();
    }
    found = search.found();
    return sink.log;
  }

  std::string root_;
  RunPlan plan_;
};

// Two workers, however many lists they may hold at once and whatever a list may hold before
// its worker waits: the same reports in the same order, the same count and bytes.
TEST_F(CollectionSearchTest, ReportsAsOneListAfterTheOther) {
  long found = 0;
  std::uint64_t bytes = 0;
  const std::string expected = one_after_the_other(found, bytes);
  ASSERT_NE(expected.find("fault " + root_ + "/e.gz\n"), std::string::npos);
  struct Case {
    std::size_t slots;
    std::size_t cap;
  };
  for (const Case c : {Case{1, 1 << 20}, Case{2, 64}, Case{3, 4096}, Case{8, 1 << 20}}) {
    SCOPED_TRACE(std::to_string(c.slots) + " slots, cap " + std::to_string(c.cap));
    test::NeverStop never;
    ListFeed feed({}, never, true);
    RecordingSink sink;
    ASSERT_TRUE(feed.open(root_));
    for (const Fault& fault : feed.passed_over()) sink.log += "fault " + fault.name + "\n";
    OrderedJoin join({.workers = 2, .slots = c.slots, .cap = c.cap});
    CollectionSearch work(plan_, 4096, feed, join.slots(),
                          [&](const Fault& fault) { sink.log += "fault " + fault.name + "\n"; });
    EXPECT_EQ(join.run(work, sink, [] { return false; }), found);
    EXPECT_EQ(sink.log, expected);
    EXPECT_EQ(work.bytes_read(), bytes);
  }
}

// Stopped after any number of looks: what was reported is the start of the whole, and the
// count is the entries reported.
TEST_F(CollectionSearchTest, StoppedOnTheWayCountsWhatWasReported) {
  long found = 0;
  std::uint64_t bytes = 0;
  const std::string whole = one_after_the_other(found, bytes);
  for (int looks : {0, 1, 2, 5, 20, 200}) {
    SCOPED_TRACE(looks);
    test::NeverStop never;
    ListFeed feed({}, never, true);
    RecordingSink sink;
    ASSERT_TRUE(feed.open(root_));
    for (const Fault& fault : feed.passed_over()) sink.log += "fault " + fault.name + "\n";
    OrderedJoin join({.workers = 2, .slots = 3, .cap = 512});
    CollectionSearch work(plan_, 4096, feed, join.slots(),
                          [&](const Fault& fault) { sink.log += "fault " + fault.name + "\n"; });
    int asked = 0;
    const long reported = join.run(work, sink, [&] { return ++asked > looks; });
    EXPECT_EQ(whole.compare(0, sink.log.size(), sink.log), 0);
    long entries = 0;
    for (std::size_t at = sink.log.find("entry"); at != std::string::npos;
         at = sink.log.find("entry", at + 1))
      ++entries;
    EXPECT_EQ(reported, entries);
    if (!join.stopped()) {
      EXPECT_EQ(sink.log, whole);
    }
  }
}

}  // namespace
}  // namespace zeb
