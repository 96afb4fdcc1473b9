// What a search reports, recorded to be reported again later, on another thread: a list
// searched on a worker is written by the thread that owns the output. The reports are kept
// in chunks of bytes that are handed over to the replay as they fill, so that the replay can
// follow the recording; chunks replayed are kept for reuse.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "search/entry_form.h"
#include "search/search_sink.h"

namespace zeb {

// How a record is replayed.
struct ReplayAs {
  // Entries marked as found before the first area heading (mark_until_area) are dropped:
  // the area in force where the recording began keeps them out.
  bool drop_marked = false;
  // Added to every entry's line number (the lines before the recording began).
  std::uint64_t line_offset = 0;
};

class ResultRecord final : public SearchSink {
 public:
  static constexpr std::size_t kChunkSize = 64 * 1024;

  // Reports are kept in chunks of chunk_size bytes (a larger report in one of its own).
  explicit ResultRecord(std::size_t chunk_size = kChunkSize) : chunk_size_(chunk_size) {}
  ResultRecord(const ResultRecord&) = delete;
  ResultRecord& operator=(const ResultRecord&) = delete;

  // On the recording thread.
  void list_begins(std::string_view name) override;
  void area_entered(std::string_view heading) override;
  void entry_found(EntryBuffer& entry) override;
  void entries_made(std::string_view bytes, long count) override;
  void list_ends() override;
  // From now on each entry found is recorded as maker makes it, entries one after the other
  // in one run of bytes, replayed as entries_made.
  void make_with(std::unique_ptr<EntryMaker> maker) { maker_ = std::move(maker); }
  // The area in force where the recording begins is not known: the entries found before the
  // first area heading are marked, to be kept or dropped when it is known (ReplayAs).
  void mark_until_area() { marking_ = true; }
  // Whether an area heading was recorded.
  bool saw_area() const { return saw_area_; }
  // Makes everything recorded so far ready to replay; tell: calls on_hand_over's call.
  void hand_over(bool tell = true);
  // Called on the recording thread after a chunk has been handed over.
  void on_hand_over(std::function<void()> call) { on_hand_over_ = std::move(call); }
  // The bytes recorded and not yet replayed.
  std::size_t held_bytes() const { return handed_.load() + filling_.size; }
  // The bytes handed over and not yet replayed (on any thread).
  std::size_t handed_bytes() const { return handed_.load(); }

  // On the replaying thread, also while the recording goes on: reports the oldest chunk
  // handed over to `to`, scratch holding each entry as it is reported. False when no chunk is
  // ready. found grows by the entries reported.
  bool replay_chunk(SearchSink& to, EntryBuffer& scratch, const ReplayAs& as, long& found);
  // Replays every chunk ready; gives the entries reported.
  long replay(SearchSink& to, EntryBuffer& scratch, const ReplayAs& as = {});
  bool ready() const;

  // Empties the record for a new recording, keeping its chunks; only while nothing records
  // or replays.
  void reset();

 private:
  // Bytes of reports, left unfilled: only what is recorded is ever read.
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
  };

  char* reserve(std::size_t size);
  // Room for size bytes of made entries at the end of the run that they join; made_added then
  // tells how many were made and of how many entries.
  char* made_room(std::size_t size);
  void made_added(std::size_t size, long count);

  const std::size_t chunk_size_;
  Chunk filling_;            // recorded, not yet handed over
  mutable std::mutex lock_;  // guards ready_ and spare_
  std::deque<Chunk> ready_;
  std::vector<Chunk> spare_;
  std::atomic<std::size_t> handed_{0};
  std::function<void()> on_hand_over_;
  std::unique_ptr<EntryMaker> maker_;
  // Where the run of made entries that the next one may join begins in filling_ (the last
  // report there), or kNoRun.
  static constexpr std::size_t kNoRun = ~std::size_t{0};
  std::size_t run_ = kNoRun;
  bool marking_ = false;
  bool saw_area_ = false;
};

}  // namespace zeb
