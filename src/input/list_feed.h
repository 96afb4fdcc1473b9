// The lists of a run, one after the other: the one list named (a file or standard input), or
// every list in a directory and below it. The lists of a directory are opened a few steps
// ahead of the search, and packed ones unpacked ahead on a thread of their own, so that
// unpacking overlaps searching; or they are dealt out in turns to several threads, each of
// which opens and reads its list. A list of a directory that cannot be read is passed over;
// its fault is handed to the caller on the step (or with the turn) that passes it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "input/descriptor_budget.h"
#include "input/directory_walker.h"
#include "input/list_opener.h"
#include "input/read_ahead.h"
#include "input/unpack_budget.h"

namespace zeb {

// Closes a descriptor handed over by the walker, after everything that reads it, and gives
// its place in the budget back (held from before the open, also while fd is still -1).
struct OwnedFd {
  OwnedFd() = default;
  explicit OwnedFd(DescriptorBudget* taken_from) : budget(taken_from) {}
  OwnedFd(OwnedFd&& other) noexcept : fd(other.fd), budget(other.budget) {
    other.fd = -1;
    other.budget = nullptr;
  }
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  ~OwnedFd() { close(); }
  void close();
  int fd = -1;
  DescriptorBudget* budget = nullptr;
};

// A list of a directory dealt to a thread, with the lists and directories passed over on the
// way to it. The last turn of a walk may hold failures alone.
struct ListTurn {
  // Their reports stand before the list, in this order.
  std::vector<Fault> passed_over;
  bool has_list = false;
  std::string name;
  // Declared before the list: closed after it.
  OwnedFd file;
  BudgetShare share;
  bool opened = false;
  // Open once ListFeed::open_turn has opened it (the first list of the walk comes open).
  OpenedList list;
  // The list could not be opened: it is passed over, its report after those above.
  std::optional<Fault> fault;
};

class ListFeed {
 public:
  // The files in excluded (the output file, the file behind standard output) are never
  // searched as lists of a directory. stop is asked while a list is unpacked or waited for
  // (on the thread that opens the lists). With dealt, the lists of a directory are dealt out
  // by deal() and read where they are taken; open() then opens only the first. The
  // descriptors a directory's walk may hold open are those free when it starts, or as many as
  // descriptors says. The thread that unpacks ahead is started by start.
  ListFeed(std::vector<FileIdentity> excluded, StopCheck& stop, bool dealt = false,
           std::optional<std::size_t> descriptors = std::nullopt, ThreadStart start = {});
  ~ListFeed();
  ListFeed(const ListFeed&) = delete;
  ListFeed& operator=(const ListFeed&) = delete;

  // Opens path and its first list. False when there is none to search: fault() then says why
  // (a directory without a list, or one that cannot be read, counts as a list that cannot be
  // opened). The bytes of a single list that is no regular file are waited for through wait
  // (the lists of a directory are regular files and never wait).
  bool open(std::string_view path, ReadWait* wait = nullptr);
  ListFault fault() const { return fault_; }
  // Whether path named a directory; its name is then root(), without a trailing '/'.
  bool collection() const { return walker_ != nullptr; }
  std::string_view root() const { return root_; }

  // The current list: its name as a "Datei:" line shows it, and its bytes.
  std::string_view name() const;
  ListSource& source() const;

  // The one list named, when it is a regular file read as it is: its descriptor; else -1.
  int plain_file() const { return collection() ? -1 : list_.plain_file(); }
  // From now on the file is never searched (the output file once it is open).
  void exclude(FileIdentity file);
  // Steps to the next list of a directory; false when there is none.
  bool next();
  // The lists and directories passed over by the last open() or next(), in their order: their
  // reports stand before the list reached.
  const std::vector<Fault>& passed_over() const { return passed_over_; }

  // The fault of the current list that could not be read on.
  Fault read_failure() const;

  // A directory opened with dealt: the next turn of the walk, in its order (the first holds the
  // list open() opened); none when the walk is over. Safe on several threads at once.
  std::optional<ListTurn> deal();
  // Opens the list of a turn on the thread that reads it; its unpackers ask stop. Unpacking
  // memory is shared by the lists open at once: a list may wait here until the lists before
  // it are open and what it may need is free.
  void open_turn(ListTurn& turn, StopCheck& stop);

 private
     :  // A step of the walk, taken ahead: a list opened (and maybe being unpacked), or a failure
  // to report when its turn comes.
  struct Step {
    OwnedFd file;
    std::string name;
    OpenedList list;
    std::unique_ptr<AheadSource> ahead;
    std::optional<Fault> fault;  // why the step is passed over; none for a list
  };

  void walk_ahead();
  void take_step(Step& step, OwnedFd held);
  bool reach_list();
  bool reach_first_turn();
  bool walk_to_turn(ListTurn& turn);

  std::vector<FileIdentity> excluded_;
  StopCheck& stop_;
  const bool dealt_;
  UnpackBudget budget_;
  std::uint64_t lists_dealt_ = 0;  // the number of the next list dealt
  std::mutex deal_lock_;
  const std::optional<std::size_t> descriptors_free_;
  // The lists open at once take from it: made with the walk, before what holds them.
  std::unique_ptr<DescriptorBudget> descriptors_;
  std::optional<ListTurn> first_;  // the first turn, opened by open()
  std::string root_;
  OpenedList list_;  // the one list of a run on a single list
  ReadAhead read_ahead_;
  std::unique_ptr<DirectoryWalker> walker_;
  bool walked_ = false;
  std::deque<Step> ahead_;  // the front is the current list
  ListFault fault_ = ListFault::kNone;
  std::vector<Fault> passed_over_;
};

// The fault of a list that could not be read on.
Fault list_read_failure(std::string_view name, const ListSource& source);

// The file behind a descriptor, or nullopt when it cannot be asked.
std::optional<FileIdentity> identity_of(int fd);

}  // namespace zeb
