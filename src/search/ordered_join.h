// Numbered items of work (the pieces of a list, the lists of a directory) done on several
// worker threads, what each finds recorded, and reported by the calling thread strictly in
// the items' order: only that thread writes. The item at the head of the order is replayed
// while it is worked on; an item behind it whose record grows past a cap waits until it is
// the head, so the memory held stays bounded. The stop is asked by the calling thread alone,
// between replays; the workers quit at their next block. Where fewer threads can be started
// than asked, the work goes on with those that were; where none can, the calling thread does
// the items itself, one after the other. What any thread throws ends the run as the stop does
// and is handed to the caller.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "search/entry_buffer.h"
#include "search/entry_form.h"
#include "search/list_search.h"
#include "search/list_source.h"
#include "search/result_record.h"
#include "search/thread_start.h"

namespace zeb {

class JoinHalt;

// What the items are. Each item in work has a slot of its own (item n: slot n % the slots in
// use, at most slots()), where the work keeps what it needs besides the record.
class JoinWork {
 public:
  // On a worker, one at a time and in the items' order: makes item n ready in slot; false
  // when there is no item n (the work is all dealt).
  virtual bool take(std::uint64_t n, std::size_t slot) = 0;
  // On a worker: does the item in slot, recording what it finds into record, and asks
  // halt.stops() once a block.
  virtual void work(std::size_t slot, ResultRecord& record, JoinHalt& halt) = 0;
  // On the calling thread, before the item's first report is replayed (what stands before
  // it is written here): how its record is replayed.
  virtual ReplayAs item_begins(std::size_t slot) = 0;
  // On the calling thread, after the item's last report: false ends the run there, the
  // items after it left unreported.
  virtual bool item_ends(std::size_t slot) = 0;
  // On the calling thread, once the workers have ended: the item in slot was being replayed
  // when the run stopped (its end never comes).
  virtual void item_cut(std::size_t slot) = 0;

 protected:
  ~JoinWork() = default;
};

class OrderedJoin {
 public:
  struct Options {
    unsigned workers = 2;
    // Items taken at once: the records held are at most this many.
    std::size_t slots = 4;
    // The bytes an item's record may hold before its worker waits for the replay.
    std::size_t cap = std::size_t{1} << 20;
    // The size of a record's chunks: each wakes the calling thread once it is handed over.
    std::size_t chunk = ResultRecord::kChunkSize;
    // Where the writer lets found entries be made ahead: each record makes its entries so.
    const EntryForm* form = nullptr;
    // How the workers are started.
    ThreadStart start = {};

    // workers and slots, the records held sharing what the results searched ahead may hold
    // in all: the same on any number of cores. A record's chunks are an eighth of its share
    // (64 to 256 KiB): fewer, larger hand-overs where the share allows.
    static Options sharing(unsigned workers, std::size_t slots, const EntryForm* form = nullptr);
  };

  explicit OrderedJoin(Options options);
  ~OrderedJoin();
  OrderedJoin(const OrderedJoin&) = delete;
  OrderedJoin& operator=(const OrderedJoin&) = delete;

  // The slots of the items in work; fewer may be used where fewer threads could be started.
  std::size_t slots() const { return options_.slots; }

  // Does the work and replays it into to, in order, until the items are all done, an item's
  // end ends the run, stop (asked between replays, at least every few milliseconds) says to
  // stop, or a thread throws. Gives the entries replayed; throws nothing.
  long run(JoinWork& work, SearchSink& to, const std::function<bool()>& stop);
  // Whether the last run was stopped by stop.
  bool stopped() const { return stopped_; }
  // What ended the last run where a thread threw (the first one thrown), or nullptr.
  std::exception_ptr failure() const { return failure_; }
  // The workers the last run could start.
  unsigned started() const { return started_; }

 private:
  friend class JoinHalt;
  struct Slot;

  // Where no worker could be started: what halts() replays into, on the calling thread.
  struct Alone {
    SearchSink& to;
    const std::function<bool()>& stop;
    long& found;
  };

  void replay_all(JoinWork& work, SearchSink& to, const std::function<bool()>& stop, long& found);
  void work_alone(JoinWork& work, SearchSink& to, const std::function<bool()>& stop, long& found);
  void work_on(JoinWork& work);
  void fail(std::exception_ptr thrown);
  bool next_item(JoinWork& work, std::uint64_t& n);
  bool halts(std::size_t slot);
  bool halts_alone(std::size_t slot);
  void wake_caller(std::size_t slot);
  bool replay_head(JoinWork& work, SearchSink& to, const std::function<bool()>& stop, long& found);
  void quit();

  Options options_;
  std::vector<std::unique_ptr<Slot>> slots_;
  EntryBuffer scratch_;
  std::mutex take_lock_;  // one worker takes an item at a time
  std::mutex lock_;
  std::condition_variable caller_;   // the head grew or ended, or the work is all dealt
  std::condition_variable workers_;  // the head moved on, or the stop: for the worker taking
  std::atomic<bool> quit_{false};
  std::uint64_t head_ = 0;  // the item replayed now
  std::uint64_t next_ = 0;  // the next item to take
  bool dealt_ = false;      // no item next_: the work is all dealt
  bool going_ = false;      // the workers are started and in_use_ known
  std::size_t in_use_ = 1;  // the slots used: fewer where fewer workers could be started
  bool stopped_ = false;
  std::exception_ptr failure_;  // guarded by lock_ while the workers run
  unsigned started_ = 0;
  std::optional<Alone> alone_;
  // On the calling thread: whether the head's item_begins was called, and what it said.
  bool begun_ = false;
  ReplayAs as_;
};

// What a worker asks once a block.
class JoinHalt {
 public:
  // Whether the item is to stop (the run stops). Waits while the record holds more than the
  // cap until the replay has taken it.
  bool stops() { return join_.halts(slot_); }

 private:
  friend class OrderedJoin;
  JoinHalt(OrderedJoin& join, std::size_t slot) : join_(join), slot_(slot) {}
  OrderedJoin& join_;
  std::size_t slot_;
};

// A worker's stop as its search (search_list, search_bytes) and the unpacking of its list ask
// it: the join's, once stopped for good. A worker reads files: no read waits for a signal.
class WorkerStop final : public StopCheck {
 public:
  explicit WorkerStop(JoinHalt& halt) : halt_(halt) {}
  bool should_stop() override { return quit_ || (quit_ = halt_.stops()); }
  std::optional<SearchEnd> asked() {
    return should_stop() ? std::optional<SearchEnd>(SearchEnd::kEsc) : std::nullopt;
  }
  bool signalled() const { return false; }
  bool stopped() const { return quit_; }
  bool waited_out() const { return false; }

 private:
  JoinHalt& halt_;
  bool quit_ = false;
};

}  // namespace zeb
