// One list searched from its first byte to its last, block by block: what the search of a run
// does with each list, on the thread that reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "search/entry_search.h"
#include "search/line_reader.h"
#include "search/list_scanner.h"
#include "search/list_source.h"

namespace zeb {

struct RunPlan;

// How a search ends: at the end of its lists, at a list that could not be read on, or
// stopped on the way (Esc; a termination signal; the reader of the results went away), what was
// found so far then written out as far as it can be.
enum class SearchEnd { kDone, kFailed, kEsc, kSignal, kReaderGone };

inline bool stopped(SearchEnd end) {
  return end == SearchEnd::kEsc || end == SearchEnd::kSignal || end == SearchEnd::kReaderGone;
}

// What a search has read: the bytes searched (after unpacking), and their line feeds where
// lines are counted.
struct BytesSearched {
  std::uint64_t bytes = 0;
  std::uint64_t line_feeds = 0;
};

// The end of a search stopped on the way. A stop that came while a read waited for the list's
// bytes comes after everything the list sent: the open entry, when its last line is whole, is
// decided then as at the end of a list (a list fed slowly loses none of its entries).
template <typename Halt>
SearchEnd stop_search(const Halt& halt, EntrySearch& search, const LineReader& reader,
                      SearchEnd end) {
  if (halt.waited_out() && reader.line_ended()) search.flush_entry();
  return end;
}

// Searches the bytes of source as they follow on what search has seen; halt tells whether to
// stop: asked() once a block (a SearchEnd to stop with, or none), signalled() whether a read
// that gave up waiting did so for a signal, stopped() whether a read given up was given up for
// the stop, waited_out() whether the stop came while a read waited for bytes. kDone at the end
// of the bytes, the open entry left open for the caller (its lines copied out of the reader's
// block).
template <typename Halt>
SearchEnd search_bytes(const RunPlan& plan, std::size_t block_size, Halt& halt, EntrySearch& search,
                       ListSource& source, BytesSearched& read) {
  LineReader reader(source, block_size);
  ListScanner scanner(plan, search);
  do {
    reader.refill(search.entry());
    const char* searched = scanner.scan(reader.begin(), reader.end(), reader.at_eof());
    read.bytes += static_cast<std::uint64_t>(searched - reader.begin());
    reader.consume_to(searched);
    // Asked after the block, so that the bytes read before a signal arrived are searched.
    if (reader.at_eof()) break;
    if (const std::optional<SearchEnd> end = halt.asked())
      return stop_search(halt, search, reader, *end);
  } while (!reader.at_eof());
  read.line_feeds += scanner.line_feeds();
  if (reader.failed()) {
    // A read given up for a signal or the stop is no fault of the list; the bytes before it
    // are searched as at the end of a list.
    if (halt.signalled()) return stop_search(halt, search, reader, SearchEnd::kSignal);
    if (halt.stopped()) return stop_search(halt, search, reader, SearchEnd::kEsc);
    // An entry whose last line was whole when the list failed is decided as at the end of a
    // list (a next line that is no continuation has closed it already); one whose last line
    // was cut is left undecided, as the bytes lost may belong to it.
    if (reader.line_ended()) search.flush_entry();
    return SearchEnd::kFailed;
  }
  // The open entry outlives the block its lines stand in.
  search.entry().pin();
  return SearchEnd::kDone;
}

// Searches one list from its first byte to its last (search_bytes); bytes_read grows by the
// bytes of the list searched.
template <typename Halt>
SearchEnd search_list(const RunPlan& plan, std::size_t block_size, Halt& halt, EntrySearch& search,
                      ListSource& source, std::string_view name, std::uint64_t& bytes_read) {
  search.begin_list(name);
  BytesSearched read;
  const SearchEnd end = search_bytes(plan, block_size, halt, search, source, read);
  bytes_read += read.bytes;
  if (end == SearchEnd::kDone) search.finish_list();
  return end;
}

}  // namespace zeb
