#include "search/ordered_join.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>

namespace zeb {

namespace {

// How long the calling thread waits for the head before it asks the stop again.
constexpr std::chrono::milliseconds kLookEvery{5};

}  // namespace

struct OrderedJoin::Slot {
  explicit Slot(std::size_t chunk) : record(chunk) {}
  ResultRecord record;
  bool done = false;  // the item's worker is through with it
  // Its worker waits for the replay to take what the record holds (guarded by lock_); only
  // that worker is woken when it does.
  bool waiting = false;
  std::condition_variable shrunk;
};

OrderedJoin::Options OrderedJoin::Options::sharing(unsigned workers, std::size_t slots,
                                                   const EntryForm* form) {
  constexpr std::size_t kHeld = std::size_t{8} << 20;
  constexpr std::size_t kLargestChunk = std::size_t{256} << 10;
  const std::size_t share = kHeld / (slots == 0 ? 1 : slots);
  const std::size_t chunk = std::clamp(share / 8, ResultRecord::kChunkSize, kLargestChunk);
  return {.workers = workers,
          .slots = slots,
          .cap = share > chunk ? share : chunk,
          .chunk = chunk,
          .form = form};
}

OrderedJoin::OrderedJoin(Options options) : options_(options) {
  if (options_.slots == 0) options_.slots = 1;
  for (std::size_t i = 0; i < options_.slots; ++i) {
    slots_.push_back(std::make_unique<Slot>(options_.chunk));
    slots_.back()->record.on_hand_over([this, i] { wake_caller(i); });
    if (options_.form != nullptr) slots_.back()->record.make_with(options_.form->maker());
  }
}

OrderedJoin::~OrderedJoin() = default;

// Only the head's record is waited for: a wake for another would only cost a switch.
void OrderedJoin::wake_caller(std::size_t slot) {
  bool head = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    head = head_ % in_use_ == slot;
  }
  if (head) caller_.notify_one();
}

long OrderedJoin::run(JoinWork& work, SearchSink& to, const std::function<bool()>& stop) {
  head_ = next_ = 0;
  dealt_ = stopped_ = begun_ = going_ = false;
  quit_ = false;
  failure_ = nullptr;
  started_ = 0;
  in_use_ = options_.slots;
  std::vector<std::thread> workers;
  long found = 0;
  try {
    const unsigned count = options_.workers > 0 ? options_.workers : 1;
    workers.reserve(count);
    while (workers.size() < count) {
      std::optional<std::thread> worker =
          try_start_thread(options_.start, [this, &work] { work_on(work); });
      if (!worker) break;
      workers.push_back(std::move(*worker));
    }
    started_ = static_cast<unsigned>(workers.size());
    {
      // Fewer workers hold fewer items: what is held is what the threads started need.
      std::lock_guard<std::mutex> hold(lock_);
      in_use_ = std::max<std::size_t>(1, options_.slots * started_ / count);
      going_ = true;
    }
    workers_.notify_all();
    if (workers.empty()) {
      work_alone(work, to, stop, found);
    } else {
      replay_all(work, to, stop, found);
    }
  } catch (...) {
    fail(std::current_exception());
  }
  quit();
  for (std::thread& worker : workers) worker.join();
  alone_.reset();
  if (begun_) work.item_cut(head_ % in_use_);
  return found;
}

void OrderedJoin::replay_all(JoinWork& work, SearchSink& to, const std::function<bool()>& stop,
                             long& found) {
  // A worker that threw has quit the run.
  while (!quit_) {
    if (stop()) {
      stopped_ = true;
      return;
    }
    if (!replay_head(work, to, stop, found)) return;
  }
}

// No worker could be started: the calling thread takes the items one after the other, each
// replayed as it is worked on (halts_alone), as the head is.
void OrderedJoin::work_alone(JoinWork& work, SearchSink& to, const std::function<bool()>& stop,
                             long& found) {
  alone_.emplace(Alone{to, stop, found});
  for (std::uint64_t n = 0;; ++n) {
    if (stop()) {
      stopped_ = true;
      return;
    }
    const std::size_t at = n % in_use_;
    ResultRecord& record = slots_[at]->record;
    record.reset();
    JoinHalt halt(*this, at);
    if (!work.take(n, at) || stopped_) return;
    head_ = n;
    next_ = n + 1;
    as_ = work.item_begins(at);
    begun_ = true;
    work.work(at, record, halt);
    if (stopped_) return;
    record.hand_over(false);
    while (record.replay_chunk(to, scratch_, as_, found)) {
    }
    begun_ = false;
    if (!work.item_ends(at)) return;
  }
}

// What a thread threw ends the run as the stop does; the first is kept for the caller.
void OrderedJoin::fail(std::exception_ptr thrown) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!failure_) failure_ = std::move(thrown);
  }
  quit();
  caller_.notify_one();
}

void OrderedJoin::quit() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  workers_.notify_all();
  for (const auto& slot : slots_) slot->shrunk.notify_all();
}

// One step of the replay: what the head item has recorded, or its end. False when the run is
// over.
bool OrderedJoin::replay_head(JoinWork& work, SearchSink& to, const std::function<bool()>& stop,
                              long& found) {
  const std::size_t slot = head_ % in_use_;
  Slot& head = *slots_[slot];
  {
    std::unique_lock<std::mutex> hold(lock_);
    caller_.wait_for(hold, kLookEvery, [&] { return head_ < next_ || dealt_; });
    if (head_ >= next_) return !dealt_;
  }
  if (!begun_) {
    as_ = work.item_begins(slot);
    begun_ = true;
  }
  while (head.record.replay_chunk(to, scratch_, as_, found)) {
    // Its worker may wait for the record to shrink.
    bool waiting = false;
    {
      std::lock_guard<std::mutex> hold(lock_);
      waiting = head.waiting;
    }
    if (waiting) head.shrunk.notify_one();
    if (stop()) {
      stopped_ = true;
      return false;
    }
  }
  {
    std::unique_lock<std::mutex> hold(lock_);
    if (!head.done) {
      caller_.wait_for(hold, kLookEvery, [&] { return head.done || head.record.ready(); });
      return true;
    }
  }
  // Its last chunk was handed over before it was done.
  if (head.record.ready()) return true;
  begun_ = false;
  const bool on = work.item_ends(slot);
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++head_;
  }
  // Only the worker that takes the next item waits for the head (next_item).
  workers_.notify_one();
  return on;
}

void OrderedJoin::work_on(JoinWork& work) {
  // Signals are for the calling thread: it restores the terminal and ends the program.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  // Whatever the work throws goes to the calling thread: out of a thread it would end the
  // process.
  try {
    std::uint64_t n = 0;
    while (next_item(work, n)) {
      Slot& slot = *slots_[n % in_use_];
      JoinHalt halt(*this, n % in_use_);
      work.work(n % in_use_, slot.record, halt);
      // Handed over quietly: the caller is woken once, for the end.
      slot.record.hand_over(false);
      bool head = false;
      {
        std::lock_guard<std::mutex> hold(lock_);
        slot.done = true;
        head = n == head_;
      }
      if (head) caller_.notify_one();
    }
  } catch (...) {
    fail(std::current_exception());
  }
}

// Takes the next item once its slot is free (the item that had it replayed). Items are
// taken one at a time, so that they are taken in order.
bool OrderedJoin::next_item(JoinWork& work, std::uint64_t& n) {
  std::lock_guard<std::mutex> taking(take_lock_);
  std::size_t slot = 0;
  {
    std::unique_lock<std::mutex> hold(lock_);
    workers_.wait(hold, [&] { return quit_ || (going_ && (dealt_ || next_ < head_ + in_use_)); });
    if (quit_ || dealt_) return false;
    n = next_;
    slot = n % in_use_;
    slots_[slot]->record.reset();
    slots_[slot]->done = false;
  }
  const bool taken = work.take(n, slot);
  bool wanted = !taken;  // the caller waits for the head, or for the end of the work
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (taken) {
      ++next_;
      wanted = n == head_;
    } else {
      dealt_ = true;
    }
  }
  if (wanted) caller_.notify_one();
  return taken;
}

bool OrderedJoin::halts(std::size_t slot) {
  if (quit_) return true;
  if (alone_) return halts_alone(slot);
  Slot& item = *slots_[slot];
  if (item.record.held_bytes() <= options_.cap) return false;
  // What it holds is ready for the replay, which takes it once the item is the head.
  item.record.hand_over();
  std::unique_lock<std::mutex> hold(lock_);
  item.waiting = true;
  item.shrunk.wait(hold, [&] { return quit_ || item.record.handed_bytes() <= options_.cap / 2; });
  item.waiting = false;
  return quit_;
}

// On the calling thread, the item worked on is the head: what it has handed over is replayed
// now (all it holds, once over the cap), and the stop asked.
bool OrderedJoin::halts_alone(std::size_t slot) {
  ResultRecord& record = slots_[slot]->record;
  if (record.held_bytes() > options_.cap) record.hand_over(false);
  while (record.replay_chunk(alone_->to, scratch_, as_, alone_->found)) {
  }
  if (alone_->stop()) stopped_ = quit_ = true;
  return quit_;
}

}  // namespace zeb
