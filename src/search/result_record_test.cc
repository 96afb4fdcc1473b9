#include "search/result_record.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "search/entry_buffer.h"
#include "support/recording_sink.h"

namespace zeb {
namespace {

// Logs the entry's term mark as "+" before it.
struct MarkingSink : RecordingSink {
  void entry_found(EntryBuffer& entry) override {
    if (entry.term_seen()) log += "+";
    RecordingSink::entry_found(entry);
  }
};

// Takes any sink, so that the record and the plain expected sink can be fed the same entries.
void found(SearchSink& sink, std::initializer_list<std::string_view> lines, std::uint64_t line,
           bool term_seen = false) {
  auto entry = std::make_unique<EntryBuffer>();
  for (std::string_view l : lines) entry->add(l);
  entry->set_line_number(line);
  if (term_seen) entry->note_term_seen();
  sink.entry_found(*entry);
}

TEST(ResultRecord, ReplaysWhatWasReportedWithMarkedEntriesKeptOrDropped) {
  struct Case {
    ReplayAs as;
    long found;
    std::string log;
  } cases[] = {
      {{false, 0},
       2,
       "begin a.lst\n+entry@3 A.ZIP 1 dos\n               more\n"
       "area Area 2\nentry@7 B.ZIP 1 dos\nend\n"},
      {{true, 10}, 1, "begin a.lst\narea Area 2\nentry@17 B.ZIP 1 dos\nend\n"},
  };
  auto scratch = std::make_unique<EntryBuffer>();
  for (const Case& c : cases) {
    ResultRecord record;
    record.mark_until_area();
    record.list_begins("a.lst");
    found(record, {"A.ZIP 1 dos\n", "              more\n"}, 3, true);
    EXPECT_FALSE(record.saw_area());
    record.area_entered("Area 2\n");
    found(record, {"B.ZIP 1 dos\n"}, 7);
    record.list_ends();
    EXPECT_TRUE(record.saw_area());
    EXPECT_FALSE(record.ready());
    record.hand_over();
    MarkingSink to;
    to.line_numbers = true;
    EXPECT_EQ(record.replay(to, *scratch, c.as), c.found);
    EXPECT_EQ(to.log, c.log);
    EXPECT_EQ(record.held_bytes(), 0u);
  }
}

// Many entries fill many chunks, each handed over as it fills; a replay in between takes what
// was handed over so far; after a reset the record serves again.
TEST(ResultRecord, ChunksHandedOverAsTheyFillReplayedInBetweenAndReused) {
  ResultRecord record;
  auto scratch = std::make_unique<EntryBuffer>();
  int handed = 0;
  record.on_hand_over([&] { ++handed; });
  const std::string line(150, 'x');
  const std::string name(ResultRecord::kChunkSize + 10, 'n');  // larger than a chunk
  RecordingSink to, expected;
  for (int round = 0; round < 2; ++round) {
    long replayed = 0;
    record.list_begins(name);
    expected.list_begins(name);
    for (int i = 0; i < 2000; ++i) {
      const std::string head = std::to_string(i) + ".ZIP " + line + "\n";
      found(record, {head}, 0);
      found(expected, {head}, 0);
      // Takes only the chunks already handed over; the entries in the one being filled wait for
      // the replay after the loop.
      if (i == 1000) replayed += record.replay(to, *scratch);
    }
    record.list_ends();
    expected.list_ends();
    EXPECT_GT(replayed, 0);
    EXPECT_GT(record.held_bytes(), 0u);
    record.hand_over();
    replayed += record.replay(to, *scratch);
    EXPECT_EQ(replayed, 2000);
    EXPECT_EQ(record.held_bytes(), 0u);
    // The logs run on over both rounds, so anything left behind by the first would show in the
    // final comparison.
    record.reset();
  }
  EXPECT_EQ(to.log, expected.log);
  // A round hands over the name, about five full chunks of entries and the remainder, so passing 8
  // takes both rounds.
  EXPECT_GT(handed, 8);
}

// Makes an entry into its head line, upper-cased.
struct UpperMaker final : EntryMaker {
  std::size_t make(EntryBuffer& entry, char* to) override {
    const std::string_view head = entry.line(0);
    for (std::size_t i = 0; i < head.size(); ++i) to[i] = static_cast<char>(std::toupper(head[i]));
    return head.size();
  }
};

// Entries made ahead go out in runs: those found one after the other in one report, an area
// heading between them ending a run; a marked run is kept or dropped whole.
TEST(ResultRecord, MadeEntriesReplayedInRunsMarkedOnesKeptOrDropped) {
  struct Case {
    ReplayAs as;
    long found;
    std::string log;
  } cases[] = {
      {{false, 0}, 3, "begin a.lst\nmade 2 A.ZIP\nB.ZIP\narea Area 2\nmade 1 C.ZIP\nend\n"},
      {{true, 0}, 1, "begin a.lst\narea Area 2\nmade 1 C.ZIP\nend\n"},
  };
  auto scratch = std::make_unique<EntryBuffer>();
  for (const Case& c : cases) {
    ResultRecord record;
    record.make_with(std::make_unique<UpperMaker>());
    record.mark_until_area();
    record.list_begins("a.lst");
    found(record, {"a.zip\n", "              more\n"}, 3);
    found(record, {"b.zip\n"}, 4);
    record.area_entered("Area 2\n");
    found(record, {"c.zip\n"}, 7);
    record.list_ends();
    record.hand_over();
    RecordingSink to;
    EXPECT_EQ(record.replay(to, *scratch, c.as), c.found);
    EXPECT_EQ(to.log, c.log);
  }
}

// Runs over many chunks, some replayed while the recording goes on: every entry once, in
// order.
TEST(ResultRecord, MadeEntriesOverManyChunksEachReplayedOnce) {
  ResultRecord record;
  record.make_with(std::make_unique<UpperMaker>());
  auto scratch = std::make_unique<EntryBuffer>();
  struct Joined : RecordingSink {
    void entries_made(std::string_view bytes, long count) override {
      made += bytes;
      entries += count;
    }
    std::string made;
    long entries = 0;
  } to;
  std::string expected;
  long replayed = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string head = std::to_string(i) + ".zip " + std::string(i % 150, 'x') + "\n";
    found(record, {head}, 0);
    for (char c : head) expected += static_cast<char>(std::toupper(c));
    if (i % 700 == 0) replayed += record.replay(to, *scratch);
  }
  record.hand_over();
  replayed += record.replay(to, *scratch);
  EXPECT_EQ(replayed, 3000);
  EXPECT_EQ(to.entries, 3000);
  EXPECT_TRUE(to.made == expected);
  EXPECT_EQ(record.held_bytes(), 0u);
}

}  // namespace
}  // namespace zeb
