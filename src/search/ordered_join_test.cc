#include "search/ordered_join.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "search/entry_buffer.h"
#include "support/recording_sink.h"

namespace zeb {
namespace {

using std::chrono::milliseconds;

// Items that each report a list of entries in blocks, the halt asked after every block.
// Item n: "l<n>", entries(n) entries of line_size bytes, a pause of pause(n) first.
struct Items : JoinWork {
  std::uint64_t count = 12;
  std::function<int(std::uint64_t)> entries = [](std::uint64_t n) { return int(n % 4) * 3; };
  std::function<milliseconds(std::uint64_t)> pause = [](std::uint64_t n) {
    return milliseconds((n * 7) % 5);
  };
  std::size_t line_size = 20;
  int block = 5;                               // entries between two halts
  std::uint64_t end_at = ~std::uint64_t{0};    // item_ends ends the run after this item
  std::uint64_t throw_at = ~std::uint64_t{0};  // the work on this item runs out of memory

  std::vector<std::uint64_t> taken;  // slot -> item
  std::string prologue;              // what the calling thread saw of the items' ends
  std::atomic<std::size_t> most_held{0};
  std::atomic<int> halted{0};

  bool take(std::uint64_t n, std::size_t slot) override {
    if (n >= count) return false;
    taken[slot] = n;
    return true;
  }
  void work(std::size_t slot, ResultRecord& record, JoinHalt& halt) override {
    const std::uint64_t n = taken[slot];
    std::this_thread::sleep_for(pause(n));
    record.list_begins("l" + std::to_string(n));
    auto entry = std::make_unique<EntryBuffer>();
    for (int i = 0; i < entries(n); ++i) {
      if (n == throw_at && i == entries(n) / 2) throw std::bad_alloc();
      std::string line = std::to_string(n) + "." + std::to_string(i) + " ";
      line.resize(line_size, 'x');
      entry->clear();
      entry->add(line);
      record.entry_found(*entry);
      if ((i + 1) % block == 0) {
        std::size_t held = record.held_bytes();
        std::size_t most = most_held.load();
        while (held > most && !most_held.compare_exchange_weak(most, held)) {
        }
        if (halt.stops()) {
          ++halted;
          return;
        }
      }
    }
    record.list_ends();
  }
  ReplayAs item_begins(std::size_t slot) override {
    prologue += "[" + std::to_string(taken[slot]);
    return {};
  }
  bool item_ends(std::size_t slot) override {
    prologue += "]";
    return taken[slot] != end_at;
  }
  void item_cut(std::size_t slot) override { prologue += " cut " + std::to_string(taken[slot]); }
  // What one thread would report.
  std::string expected(std::uint64_t items) const {
    RecordingSink one;
    for (std::uint64_t n = 0; n < items; ++n) {
      one.list_begins("l" + std::to_string(n));
      for (int i = 0; i < entries(n); ++i) {
        std::string line = std::to_string(n) + "." + std::to_string(i) + " ";
        line.resize(line_size, 'x');
        one.log += "entry " + line;
      }
      one.list_ends();
    }
    return one.log;
  }
};

long entries_in(const std::string& log) {
  long n = 0;
  for (std::size_t at = log.find("entry"); at != std::string::npos; at = log.find("entry", at + 1))
    ++n;
  return n;
}

TEST(OrderedJoin, ReportsInItemOrderWhateverTheWorkersTake) {
  for (unsigned workers : {1u, 2u, 3u}) {
    OrderedJoin join({.workers = workers, .slots = 4});
    Items items;
    items.taken.resize(join.slots());
    RecordingSink to;
    const long found = join.run(items, to, [] { return false; });
    EXPECT_EQ(to.log, items.expected(items.count)) << workers;
    EXPECT_EQ(found, entries_in(to.log));
    EXPECT_EQ(items.prologue, "[0][1][2][3][4][5][6][7][8][9][10][11]");
    EXPECT_FALSE(join.stopped());
  }
}

// The head item is slow; the items behind it report far more than the cap, and so does the
// head once it goes on: each waits for the replay, none holds much more than the cap.
TEST(OrderedJoin, RecordsOverTheCapWaitForTheReplay) {
  const std::size_t cap = 16 * 1024;
  OrderedJoin join({.workers = 2, .slots = 4, .cap = cap});
  Items items;
  items.count = 4;
  items.line_size = 100;
  items.entries = [](std::uint64_t) { return 3000; };  // some 300 KB each
  items.pause = [](std::uint64_t n) { return milliseconds(n == 0 ? 50 : 0); };
  items.taken.resize(join.slots());
  RecordingSink to;
  join.run(items, to, [] { return false; });
  EXPECT_EQ(to.log, items.expected(items.count));
  // A block's entries over the cap, with what each holds besides its bytes.
  EXPECT_LE(items.most_held.load(), cap + items.block * 200);
}

TEST(OrderedJoin, StopsBetweenReplaysWithWhatWasReplayedCounted) {
  OrderedJoin join({.workers = 2, .slots = 3, .cap = 4096});
  Items items;
  items.count = ~std::uint64_t{0};  // never dealt out: only the stop ends the run
  items.entries = [](std::uint64_t) { return 1000; };
  items.taken.resize(join.slots());
  RecordingSink to;
  const long found = join.run(items, to, [&] { return entries_in(to.log) >= 1500; });
  EXPECT_TRUE(join.stopped());
  EXPECT_GE(found, 1500);
  EXPECT_EQ(found, entries_in(to.log));
  EXPECT_EQ(to.log, items.expected(2).substr(0, to.log.size()));
  EXPECT_EQ(items.prologue, "[0][1 cut 1");
}

TEST(OrderedJoin, AnItemsEndCanEndTheRun) {
  OrderedJoin join({.workers = 2, .slots = 4});
  Items items;
  items.end_at = 5;
  items.taken.resize(join.slots());
  RecordingSink to;
  join.run(items, to, [] { return false; });
  EXPECT_EQ(to.log, items.expected(6));
  EXPECT_EQ(items.prologue, "[0][1][2][3][4][5]");
  EXPECT_FALSE(join.stopped());
}

// Starts threads as the system does until it has room for no more: after the first `room`.
ThreadStart room_for(unsigned room) {
  return [room, started = 0u](std::function<void()> body) mutable {
    if (started == room) throw std::system_error(EAGAIN, std::generic_category());
    ++started;
    return std::thread(std::move(body));
  };
}

// Fewer threads than asked, down to none (the calling thread alone): the same reports, in the
// same order, the items over the cap still held to it.
TEST(OrderedJoin, GoesOnWithTheThreadsThatCouldBeStarted) {
  for (unsigned room : {0u, 1u, 2u}) {
    SCOPED_TRACE(room);
    const std::size_t cap = 16 * 1024;
    OrderedJoin join({.workers = 4, .slots = 8, .cap = cap, .start = room_for(room)});
    Items items;
    items.line_size = 100;
    items.entries = [](std::uint64_t n) { return int(n % 3) * 400; };  // up to some 80 KB
    items.taken.resize(join.slots());
    RecordingSink to;
    const long found = join.run(items, to, [] { return false; });
    EXPECT_EQ(join.started(), room);
    EXPECT_EQ(to.log, items.expected(items.count));
    EXPECT_EQ(found, entries_in(to.log));
    EXPECT_EQ(items.prologue, "[0][1][2][3][4][5][6][7][8][9][10][11]");
    EXPECT_LE(items.most_held.load(), cap + items.block * 200);
    EXPECT_FALSE(join.stopped());
    EXPECT_EQ(join.failure(), nullptr);
  }
}

// The calling thread alone asks the stop while it works on an item, as a worker's halt does.
TEST(OrderedJoin, AloneStopsWithinAnItem) {
  OrderedJoin join({.workers = 2, .slots = 3, .cap = 4096, .start = room_for(0)});
  Items items;
  items.count = ~std::uint64_t{0};
  items.entries = [](std::uint64_t) { return 1000; };
  items.taken.resize(join.slots());
  RecordingSink to;
  const long found = join.run(items, to, [&] { return entries_in(to.log) >= 1500; });
  EXPECT_TRUE(join.stopped());
  EXPECT_EQ(found, entries_in(to.log));
  EXPECT_EQ(to.log, items.expected(2).substr(0, to.log.size()));
  EXPECT_EQ(items.prologue, "[0][1 cut 1");
}

// Memory that runs out on a worker, or on the calling thread alone, ends the run as a stop
// does: the items before are reported whole, nothing after them, and the caller is handed
// what was thrown.
TEST(OrderedJoin, WhatAThreadThrowsEndsTheRunForTheCaller) {
  for (unsigned room : {0u, 1u, 3u}) {
    SCOPED_TRACE(room);
    OrderedJoin join({.workers = 3, .slots = 4, .cap = 4096, .start = room_for(room)});
    Items items;
    items.entries = [](std::uint64_t) { return 50; };
    items.throw_at = 6;
    items.taken.resize(join.slots());
    RecordingSink to;
    const long found = join.run(items, to, [] { return false; });
    ASSERT_NE(join.failure(), nullptr);
    EXPECT_THROW(std::rethrow_exception(join.failure()), std::bad_alloc);
    EXPECT_FALSE(join.stopped());
    // As after Esc: what was replayed before the throw came to the caller, in order, and
    // counted; the items after the one that threw never are.
    EXPECT_EQ(found, entries_in(to.log));
    EXPECT_EQ(items.expected(7).substr(0, to.log.size()), to.log);
    const std::string ended = items.prologue.substr(0, items.prologue.find(" cut"));
    EXPECT_EQ(std::string("[0][1][2][3][4][5][6]").substr(0, ended.size()), ended);
  }
}

}  // namespace
}  // namespace zeb
