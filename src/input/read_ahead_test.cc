#include "input/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/test_archives.h"

namespace zeb {
namespace {

// A list in memory, handed out a few bytes at a time; it fails after fail_at bytes.
class MemorySource final : public ListSource {
 public:
  explicit MemorySource(std::string bytes, std::size_t fail_at = std::string::npos)
      : bytes_(std::move(bytes)), fail_at_(fail_at) {}
  long read(char* buffer, std::size_t size) override {
    if (at_ == fail_at_) return -1;
    std::size_t n = std::min({size, bytes_.size() - at_, std::size_t{5}, fail_at_ - at_});
    bytes_.copy(buffer, n, at_);
    at_ += n;
    return static_cast<long>(n);
  }
  std::string error() const override { return "kaputt"; }

 private:
  std::string bytes_;
  std::size_t fail_at_;
  std::size_t at_ = 0;
};

// What the search reads from a source, in reads of size bytes: the bytes, then how it ended.
std::string drain(ListSource& source, std::size_t size) {
  std::string got;
  std::vector<char> buffer(size);
  long n;
  while ((n = source.read(buffer.data(), size)) > 0) got.append(buffer.data(), n);
  return got + (n == 0 ? "<end>" : "<" + source.error() + ">");
}

// More lists than the pool holds blocks, blocks smaller than a list: each list comes through
// whole and in order, a failure after its bytes.
TEST(ReadAhead, ListsComeThroughWholeAndInOrder) {
  std::vector<MemorySource> lists;
  lists.emplace_back(std::string(100, 'a'));
  lists.emplace_back("");
  lists.emplace_back("head line of b\r\n", 9);
  lists.emplace_back(std::string(33, 'c'));
  for (std::size_t read_size : {1, 3, 64}) {
    test::NeverStop never;
    ReadAhead ahead(never, 2, 7);
    std::vector<std::unique_ptr<AheadSource>> sources;
    std::vector<MemorySource> copies = lists;
    for (MemorySource& list : copies) sources.push_back(ahead.add(list));
    EXPECT_EQ(drain(*sources[0], read_size), std::string(100, 'a') + "<end>");
    EXPECT_EQ(drain(*sources[1], read_size), "<end>");
    EXPECT_EQ(drain(*sources[2], read_size), "head line<kaputt>");
    EXPECT_EQ(drain(*sources[3], read_size), std::string(33, 'c') + "<end>");
  }
}

// A list given up half read, or never read, frees its blocks: the lists after it still come
// through, and the end of it all waits for nothing.
TEST(ReadAhead, ListsGivenUpFreeTheirBlocks) {
  MemorySource first(std::string(50, 'x')), second(std::string(50, 'y')), third("zz"),
      fourth(std::string(50, 'w'));
  test::NeverStop never;
  ReadAhead ahead(never, 2, 4);
  auto a = ahead.add(first);
  auto b = ahead.add(second);
  auto c = ahead.add(third);
  auto d = ahead.add(fourth);
  char buffer[3];
  EXPECT_EQ(a->read(buffer, 3), 3);
  a.reset();
  b.reset();
  EXPECT_EQ(drain(*c, 8), "zz<end>");
  // d stays queued, its blocks taken, when the read-ahead ends.
}

// The search waiting for a list that the thread works on long sees a stop; giving the list
// up then stops the work on the thread.
TEST(ReadAhead, StopIsSeenWhileTheThreadWorksLong) {
  struct Endless final : ListSource {  // works until its unpacking is told to stop
    explicit Endless(StopCheck& stop) : stop(stop) {}
    long read(char*, std::size_t) override {
      while (!stop.should_stop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return -1;
    }
    StopCheck& stop;
  };
  struct StopAfter final : StopCheck {
    bool should_stop() override { return --asks < 0; }
    int asks = 2;
  } stop;
  ReadAhead ahead(stop, 2, 4);
  Endless list(ahead.given_up());
  auto source = ahead.add(list);
  char buffer[4];
  EXPECT_EQ(source->read(buffer, 4), -1);
  EXPECT_LT(stop.asks, 0);
  source.reset();  // returns once the thread has left the list
}

// The system has no room for the thread: the search reads each list itself as it asks, whole
// and in order, lists given up on the way passed over.
TEST(ReadAhead, WithoutTheThreadTheSearchReadsTheLists) {
  const ThreadStart no_room = [](std::function<void()>) -> std::thread {
    throw std::system_error(EAGAIN, std::generic_category());
  };
  for (std::size_t read_size : {1, 3, 64}) {
    test::NeverStop never;
    ReadAhead ahead(never, 2, 7, no_room);
    MemorySource first(std::string(100, 'a')), dropped(std::string(40, 'd')),
        failing("head line of b\r\n", 9), last(std::string(33, 'c'));
    auto a = ahead.add(first);
    auto d = ahead.add(dropped);
    auto b = ahead.add(failing);
    auto c = ahead.add(last);
    EXPECT_TRUE(ahead.alone());
    EXPECT_EQ(drain(*a, read_size), std::string(100, 'a') + "<end>");
    d.reset();
    EXPECT_EQ(drain(*b, read_size), "head line<kaputt>");
    EXPECT_EQ(drain(*c, read_size), std::string(33, 'c') + "<end>");
  }
}

// Read by the search itself, a list's unpacking asks the search's stop.
TEST(ReadAhead, WithoutTheThreadTheUnpackingAsksTheStop) {
  struct StopAfter final : StopCheck {
    bool should_stop() override { return --asks < 0; }
    int asks = 3;
  } stop;
  ReadAhead ahead(stop, 2, 4, [](std::function<void()>) -> std::thread {
    throw std::system_error(EAGAIN, std::generic_category());
  });
  struct Endless final : ListSource {
    long read(char*, std::size_t) override {
      while (!stop->should_stop()) {
      }
      return -1;
    }
    StopCheck* stop = nullptr;
  } list;
  list.stop = &ahead.given_up();
  auto source = ahead.add(list);
  char buffer[4];
  EXPECT_EQ(source->read(buffer, 4), -1);
  EXPECT_LT(stop.asks, 0);
}

// What the unpacking throws on the thread reaches the search as it reads, after the blocks
// read before it; the thread is gone, and the read-ahead still ends.
TEST(ReadAhead, WhatTheThreadThrowsReachesTheSearch) {
  struct RunsOut final : ListSource {
    long read(char* buffer, std::size_t) override {
      if (given++ == 2) throw std::bad_alloc();
      buffer[0] = 'x';
      return 1;
    }
    int given = 0;
  } list;
  test::NeverStop never;
  ReadAhead ahead(never, 2, 1);
  MemorySource after("danach");
  auto source = ahead.add(list);
  auto next = ahead.add(after);
  char buffer[4];
  EXPECT_EQ(source->read(buffer, 4), 1);
  EXPECT_EQ(source->read(buffer, 4), 1);
  EXPECT_THROW(source->read(buffer, 4), std::bad_alloc);
  EXPECT_THROW(next->read(buffer, 4), std::bad_alloc);
}

}  // namespace
}  // namespace zeb
