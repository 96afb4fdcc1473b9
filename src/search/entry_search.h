// The search of a run: lines of one list after the other go in, entries are assembled,
// matched and counted, and what is found goes out to the sink.
#pragma once

#include <cstdint>
#include <string_view>

#include "search/entry_buffer.h"
#include "search/matcher.h"

namespace zeb {

class SearchSink;
struct RunPlan;

class EntrySearch {
 public:
  // plan and sink must outlive the search.
  EntrySearch(const RunPlan& plan, SearchSink& sink);
  EntrySearch(const EntrySearch&) = delete;
  EntrySearch& operator=(const EntrySearch&) = delete;

  // A list begins (reported to the sink): no entry is open and no area entered.
  void begin_list(std::string_view name);
  // A piece of a list begins (no report): no entry is open, and the area in force is not
  // known; the entries are searched as if it were, to be kept or dropped where it is known.
  void begin_piece();
  // Hands one line of the list to entry assembly; gives what the line was.
  LineKind process_line(std::string_view line);
  // The number of the next line handed in (1 + the line feeds before it), where lines are
  // counted: a head line gives it to its entry.
  void next_line_number(std::uint64_t number) { line_number_ = number; }
  // Matches the open entry, reports it when found, and empties the buffer.
  void flush_entry();
  // The entry still open at the end of the list is decided, then the list's end reported.
  void finish_list();

  // The entry being assembled (the reader pins its lines before it reuses a block).
  EntryBuffer& entry() { return entry_; }
  // Whether the entries of the current area are searched (area include and exclude).
  bool area_allowed() const { return area_allowed_; }
  // The entries found so far in this run, over every list.
  long found() const { return found_; }

 private:
  void enter_area(std::string_view heading);

  const RunPlan& plan_;
  SearchSink& sink_;
  // An area exclude term '*' leaves out the areas no include term lets in.
  const bool exclude_every_area_;
  const EntryMatcher matcher_;
  EntryBuffer entry_;
  bool area_allowed_ = true;
  long found_ = 0;
  std::uint64_t line_number_ = 0;
};

}  // namespace zeb
