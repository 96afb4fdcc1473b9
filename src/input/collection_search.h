// The lists of a directory searched on several threads: each list a ListFeed deals is an item
// of an OrderedJoin. The worker that takes a list opens it and searches it into the item's
// record; the calling thread writes the results in the lists' order and, in each list's place,
// the lists and directories passed over before it, the list that could not be opened and the
// list that could not be read on, as a search on one thread writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/fault.h"
#include "input/list_feed.h"
#include "search/entry_search.h"
#include "search/list_search.h"
#include "search/ordered_join.h"

namespace zeb {

struct RunPlan;

class CollectionSearch final : public JoinWork {
 public:
  // feed is a directory opened with its lists dealt; slots as the join's. report writes a
  // fault in one line, on the calling thread.
  CollectionSearch(const RunPlan& plan, std::size_t block_size, ListFeed& feed, std::size_t slots,
                   std::function<void(const Fault&)> report);

  bool take(std::uint64_t n, std::size_t slot) override;
  void work(std::size_t slot, ResultRecord& record, JoinHalt& halt) override;
  ReplayAs item_begins(std::size_t slot) override;
  bool item_ends(std::size_t slot) override;
  void item_cut(std::size_t slot) override;

  // The bytes (after unpacking) of the lists whose end was written, and what was read of the
  // list being written when the run stopped.
  std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  struct Item {
    std::optional<ListTurn> turn;  // the list, until its worker is through with it
    std::vector<Fault> before;     // passed over on the way to it, reported before it
    std::optional<Fault> after;    // why it could not be opened or read on
    std::uint64_t bytes = 0;
    // The slot's search, into the slot's record (the same for every item of the slot).
    std::unique_ptr<EntrySearch> search;
    const ResultRecord* into = nullptr;
  };

  const RunPlan& plan_;
  const std::size_t block_size_;
  ListFeed& feed_;
  std::function<void(const Fault&)> report_;
  std::vector<Item> items_;
  std::uint64_t bytes_read_ = 0;
};

}  // namespace zeb
