// The search of a run: lines of one list after the other go in, entries are assembled,
// matched and counted, and what is found goes out to the sink.
#pragma once

#include <string_view>

#include "search/entry_buffer.h"
#include "search/matcher.h"

namespace zeb {

class SearchSink;
struct Settings;

class EntrySearch {
 public:
  // settings and sink must outlive the search; the settings do not change during it.
  EntrySearch(const Settings& settings, SearchSink& sink);
  EntrySearch(const EntrySearch&) = delete;
  EntrySearch& operator=(const EntrySearch&) = delete;

  // A list begins (reported to the sink): no entry is open and no area entered.
  void begin_list(std::string_view name);
  // Hands one line of the list to entry assembly; gives what the line was.
  LineKind process_line(std::string_view line);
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

  const Settings& settings_;
  SearchSink& sink_;
  const EntryMatcher matcher_;
  EntryBuffer entry_;
  bool area_allowed_ = true;
  long found_ = 0;
};

}  // namespace zeb
