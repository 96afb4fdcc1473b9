#include "input/collection_search.h"

#include <utility>

namespace zeb {

CollectionSearch::CollectionSearch(const RunPlan& plan, std::size_t block_size, ListFeed& feed,
                                   std::size_t slots, std::function<void(const Fault&)> report)
    : plan_(plan),
      block_size_(block_size),
      feed_(feed),
      report_(std::move(report)),
      items_(slots) {}

bool CollectionSearch::take(std::uint64_t, std::size_t slot) {
  std::optional<ListTurn> turn = feed_.deal();
  if (!turn) return false;
  Item& item = items_[slot];
  item.before = std::move(turn->passed_over);
  item.after.reset();
  item.bytes = 0;
  item.turn = std::move(turn);
  return true;
}

// Only the list's own fields are touched here: the calling thread may be writing the faults
// before it meanwhile.
void CollectionSearch::work(std::size_t slot, ResultRecord& record, JoinHalt& halt) {
  Item& item = items_[slot];
  // Closed at once, also where the search throws: what its unpacking held goes back to the
  // lists after it, which wait until it is open.
  struct Close {
    std::optional<ListTurn>& turn;
    ~Close() { turn.reset(); }
  } close{item.turn};
  if (item.into != &record) {
    item.search = std::make_unique<EntrySearch>(plan_, record);
    item.into = &record;
  }
  ListTurn& turn = *item.turn;
  WorkerStop stop(halt);
  if (turn.has_list) {
    // The first list comes open, its unpacking asking the calling thread's stop until now.
    if (turn.opened) turn.list.ask(stop);
    feed_.open_turn(turn, stop);
    if (turn.fault) {
      item.after = std::move(turn.fault);
    } else {
      const SearchEnd end = search_list(plan_, block_size_, stop, *item.search, turn.list.source(),
                                        turn.name, item.bytes);
      if (end == SearchEnd::kFailed) item.after = list_read_failure(turn.name, turn.list.source());
    }
  }
}

ReplayAs CollectionSearch::item_begins(std::size_t slot) {
  for (const Fault& fault : items_[slot].before) report_(fault);
  return {};
}

bool CollectionSearch::item_ends(std::size_t slot) {
  Item& item = items_[slot];
  if (item.after) report_(*item.after);
  bytes_read_ += item.bytes;
  return true;
}

void CollectionSearch::item_cut(std::size_t slot) {
  bytes_read_ += items_[slot].bytes;
}

}  // namespace zeb
