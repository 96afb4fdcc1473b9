#include "input/read_ahead.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

namespace zeb {

AheadSource::~AheadSource() {
  owner_.drop(*this);
}

long AheadSource::read(char* buffer, std::size_t size) {
  return owner_.take(*this, buffer, size);
}

std::string AheadSource::error() const {
  std::lock_guard<std::mutex> hold(owner_.lock_);
  return error_;
}

bool AheadSource::unpack_failed() const {
  std::lock_guard<std::mutex> hold(owner_.lock_);
  return unpack_failed_;
}

std::string AheadSource::failed_member() const {
  std::lock_guard<std::mutex> hold(owner_.lock_);
  return failed_member_;
}

namespace {

// How long the search waits for a block before it asks whether to stop.
constexpr std::chrono::milliseconds kStopPoll{20};

}  // namespace

ReadAhead::ReadAhead(StopCheck& stop, std::size_t blocks, std::size_t block_size, ThreadStart start)
    : stop_check_(stop), blocks_(blocks), block_size_(block_size), start_(std::move(start)) {}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
    given_up_.flag = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<AheadSource> ReadAhead::add(ListSource& from) {
  std::unique_ptr<AheadSource> list(new AheadSource(*this, from));
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Made with the first list: a run that reads none ahead never holds them.
    for (std::size_t i = pool_.size(); i < blocks_; ++i) {
      // Left unfilled: only what a read puts there is ever looked at.
      pool_.emplace_back(new char[block_size_]);
      free_.push_back(pool_.back().get());
    }
    queue_.push_back(list.get());
  }
  changed_.notify_all();
  if (!thread_.joinable() && !alone_) {
    if (std::optional<std::thread> thread = try_start_thread(start_, [this] { run(); })) {
      thread_ = std::move(*thread);
    } else {
      // Read by the search as it asks, the unpacking asking the search's stop.
      alone_ = true;
      given_up_.search = &stop_check_;
    }
  }
  return list;
}

void ReadAhead::run() {
  // Signals are for the main thread: it restores the terminal and ends the program.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  try {
    std::unique_lock<std::mutex> hold(lock_);
    while (true) {
      changed_.wait(hold, [&] { return stop_ || (!queue_.empty() && !free_.empty()); });
      if (stop_) return;
      read_front(hold);
    }
  } catch (...) {
    // Thrown again to the search (take): out of the thread it would end the process.
    {
      std::lock_guard<std::mutex> hold(lock_);
      failure_ = std::current_exception();
    }
    changed_.notify_all();
  }
}

// Reads the front list into a free block, the lock released meanwhile (held on entry and on
// return, also when the read throws).
void ReadAhead::read_front(std::unique_lock<std::mutex>& hold) {
  AheadSource& list = *queue_.front();
  if (list.dropped_) {
    queue_.pop_front();
    return;
  }
  char* block = free_.back();
  free_.pop_back();
  reading_ = true;
  given_up_.flag = false;
  hold.unlock();
  std::size_t filled = 0;
  long n = 1;
  std::string error;
  bool unpack_failed = false;
  std::string failed_member;
  try {
    while (filled < block_size_ && (n = list.from_.read(block + filled, block_size_ - filled)) > 0)
      filled += static_cast<std::size_t>(n);
    if (n < 0) {
      error = list.from_.error();
      unpack_failed = list.from_.unpack_failed();
      failed_member = list.from_.failed_member();
    }
  } catch (...) {
    hold.lock();
    reading_ = false;
    free_.push_back(block);
    changed_.notify_all();
    throw;
  }
  hold.lock();
  reading_ = false;
  if (filled > 0) {
    list.ready_.push_back({block, filled});
  } else {
    free_.push_back(block);
  }
  if (n <= 0) {
    list.ended_ = true;
    list.end_ = n;
    list.error_ = std::move(error);
    list.unpack_failed_ = unpack_failed;
    list.failed_member_ = std::move(failed_member);
    queue_.pop_front();
  }
  changed_.notify_all();
}

long ReadAhead::take(AheadSource& list, char* buffer, std::size_t size) {
  std::unique_lock<std::mutex> hold(lock_);
  // Without the thread the list asked for is the front one: the lists before it are dropped.
  while (alone_ && list.ready_.empty() && !list.ended_ && !queue_.empty() && !free_.empty())
    read_front(hold);
  // Waits in short steps: the thread may work long on a list that yields nothing.
  while (!changed_.wait_for(hold, kStopPoll, [&] {
    return !list.ready_.empty() || list.ended_ || failure_ != nullptr;
  })) {
    hold.unlock();
    const bool stop = stop_check_.should_stop();
    hold.lock();
    if (stop) return -1;
  }
  if (list.ready_.empty() && !list.ended_) std::rethrow_exception(failure_);
  if (list.ready_.empty()) return list.end_;
  // A ready block is the search's alone: it is copied out without the lock (the deque keeps
  // its elements in place while the thread adds behind them).
  AheadSource::Block& block = list.ready_.front();
  hold.unlock();
  const std::size_t n = std::min(size, block.size - block.taken);
  std::memcpy(buffer, block.bytes + block.taken, n);
  block.taken += n;
  if (block.taken == block.size) {
    hold.lock();
    free_.push_back(block.bytes);
    list.ready_.pop_front();
    hold.unlock();
    changed_.notify_all();
  }
  return static_cast<long>(n);
}

// The search is done with the list (read to its end, or given up): its blocks go back to
// the pool, and the thread leaves it alone.
void ReadAhead::drop(AheadSource& list) {
  std::unique_lock<std::mutex> hold(lock_);
  list.dropped_ = true;
  if (reading_ && !queue_.empty() && queue_.front() == &list) given_up_.flag = true;
  changed_.wait(hold, [&] { return !reading_ || queue_.empty() || queue_.front() != &list; });
  for (const AheadSource::Block& block : list.ready_) free_.push_back(block.bytes);
  list.ready_.clear();
  queue_.erase(std::remove(queue_.begin(), queue_.end(), &list), queue_.end());
  hold.unlock();
  changed_.notify_all();
}

}  // namespace zeb
