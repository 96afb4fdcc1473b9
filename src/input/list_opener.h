// Opens a list the way the user has it: a file or standard input ("-"), plain or packed. The
// packing is told from the first bytes; a plain file is then read exactly as before, straight
// from its descriptor.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/unpack_budget.h"
#include "search/list_source.h"

namespace zeb {

enum class ListFault {
  kNone,
  kCannotOpen,       // missing, a directory, or not to be opened
  kArj,              // an ARJ archive: recognised, never read
  kNeedsFile,        // a 7z archive from standard input or inside a packed stream
  kOverMemoryLimit,  // an archive whose member table would take more than the limit
  kOverWindowLimit,  // an archive that names a dictionary over the limit for a member
};

// An open list: the source its bytes come through, or the fault that stopped it.
class OpenedList {
 public:
  OpenedList();
  OpenedList(OpenedList&& other) noexcept;
  OpenedList& operator=(OpenedList&& other) noexcept;
  ~OpenedList();

  ListFault fault() const { return fault_; }
  // The list's bytes; only without a fault.
  ListSource& source() const { return *layers_.back(); }
  // Whether its bytes are unpacked while it is read.
  bool packed() const { return packed_; }
  // The descriptor of a list that is a regular file read as it is (not standard input, not
  // packed), or -1: such a list may be read anywhere (pread).
  int plain_file() const { return !packed_ && fd_ >= 0 && layers_.size() == 1 ? fd_ : -1; }
  // From now on its unpackers ask stop (the list is read on another thread).
  void ask(StopCheck& stop) { stop_->to.store(&stop, std::memory_order_relaxed); }

 private:
  friend OpenedList open_list(std::string_view path, StopCheck& stop, ReadWait* wait);
  friend OpenedList open_list_file(int fd, StopCheck& stop, BudgetShare share);
  // The check the unpacking layers ask, passed on to the one that holds now.
  struct StopRelay final : StopCheck {
    bool should_stop() override { return to.load(std::memory_order_relaxed)->should_stop(); }
    std::atomic<StopCheck*> to{nullptr};
  };
  // Reads the list from fd (a regular file when file is set; else its bytes are waited for
  // through wait): its packing is told from its first bytes and the unpacking layers set up.
  void read_from(int fd, bool file, ReadWait* wait = nullptr);
  // Whether the stop came while skippable frames are passed over (after skipped bytes of them).
  bool stopped(std::uint64_t skipped);
  template <typename Layer, typename... Args>
  Layer& add(Args&&... args);
  void close();

  ListFault fault_ = ListFault::kNone;
  bool packed_ = false;
  int fd_ = -1;                      // the file opened here (standard input is left open)
  BudgetShare share_;                // what its unpackers may hold, until it is closed
  std::unique_ptr<StopRelay> stop_;  // in place however the list moves
  // Each layer reads from the one before it: the file, its first bytes again, the unpacker.
  std::vector<std::unique_ptr<ListSource>> layers_;
};

// Opens the list at path; "-" is standard input. Its unpackers ask stop whether to go on.
// With a wait, the list's bytes are waited for there (a pipe whose writer is silent, a FIFO
// that no writer has opened yet), which may give up (Esc, a signal): the reads then fail.
// Without one, the open of a FIFO waits for its writer.
OpenedList open_list(std::string_view path, StopCheck& stop, ReadWait* wait = nullptr);
// Reads the list from fd, a regular file already open; fd is left open. Its unpackers are
// made once share has taken what they may hold; the share ends when the list is closed.
OpenedList open_list_file(int fd, StopCheck& stop, BudgetShare share = {});

// The report line of a fault (code page 437, ends with a line feed).
const char* fault_text(ListFault fault);
// The report of a list that could not be read on: a plain read error, or what the unpacker
// said (code page 437 lines).
std::string read_failure_text(const ListSource& source);

}  // namespace zeb
