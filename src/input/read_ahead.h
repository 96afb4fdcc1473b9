// Reads lists ahead on a thread of its own, so that unpacking a packed list overlaps the
// search of the lists before it. Lists are read one after the other in the order they were
// handed over, into a fixed pool of blocks; the search takes the blocks of its list in turn.
// Memory stays the pool's, whatever the lists hold. Where the thread cannot be started, the
// search reads each block itself when it asks for it; what the thread throws is thrown again
// to the search.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "search/list_source.h"
#include "search/thread_start.h"

namespace zeb {

class ReadAhead;

// The bytes of one list as the thread reads them ahead. Made by ReadAhead::add; the source
// it reads from must outlive it.
class AheadSource final : public ListSource {
 public:
  ~AheadSource() override;
  AheadSource(const AheadSource&) = delete;
  AheadSource& operator=(const AheadSource&) = delete;

  long read(char* buffer, std::size_t size) override;
  std::string error() const override;
  bool unpack_failed() const override;
  std::string failed_member() const override;

 private:
  friend class ReadAhead;
  AheadSource(ReadAhead& owner, ListSource& from) : owner_(owner), from_(from) {}

  struct Block {
    char* bytes;
    std::size_t size;
    std::size_t taken = 0;
  };

  ReadAhead& owner_;
  ListSource& from_;
  // Guarded by the owner's lock: blocks read and not yet taken, and how the list ended.
  std::deque<Block> ready_;
  bool ended_ = false;
  bool dropped_ = false;  // the search no longer wants the list
  long end_ = 0;          // what the last read gave: 0 at the end, -1 on a failure
  std::string error_;
  bool unpack_failed_ = false;
  std::string failed_member_;
};

class ReadAhead {
 public:
  // blocks of block_size bytes are the most read ahead at any time. stop is asked while the
  // search waits for a block, so that Esc is seen while the thread works long on a list. The
  // thread is started by start.
  static constexpr std::size_t kBlocks = 8;
  static constexpr std::size_t kBlockSize = std::size_t{1} << 18;
  explicit ReadAhead(StopCheck& stop, std::size_t blocks = kBlocks,
                     std::size_t block_size = kBlockSize, ThreadStart start = {});
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Queues from to be read ahead after the lists queued before it; its bytes come through
  // the source given back. The thread starts with the first list.
  std::unique_ptr<AheadSource> add(ListSource& from);
  // What the unpackers of a list read here are to ask: true while the search no longer wants
  // the list being read (or, read by the search itself, once the search is to stop).
  StopCheck& given_up() { return given_up_; }
  // Whether the lists are read by the search itself, no thread having been started.
  bool alone() const { return alone_; }

 private:
  friend class AheadSource;
  void run();
  void read_front(std::unique_lock<std::mutex>& hold);
  void drop(AheadSource& list);
  long take(AheadSource& list, char* buffer, std::size_t size);

  struct GivenUp final : StopCheck {
    bool should_stop() override {
      return flag.load(std::memory_order_relaxed) || (search != nullptr && search->should_stop());
    }
    std::atomic<bool> flag{false};
    StopCheck* search = nullptr;  // asked too where the search reads the lists itself
  };

  StopCheck& stop_check_;
  GivenUp given_up_;
  const std::size_t blocks_;
  const std::size_t block_size_;
  std::vector<std::unique_ptr<char[]>> pool_;
  std::vector<char*> free_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<AheadSource*> queue_;  // lists not yet read to their end; the front is read
  bool reading_ = false;            // the thread is inside the front list's read
  bool stop_ = false;
  std::exception_ptr failure_;  // what the thread threw; it has ended
  ThreadStart start_;
  bool alone_ = false;
  std::thread thread_;
};

}  // namespace zeb
