// A large plain list searched in pieces on several threads, the results written in the
// list's order by the calling thread: byte for byte what one thread writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>

#include "base/fault.h"
#include "input/list_pieces.h"
#include "search/list_search.h"
#include "search/thread_start.h"

namespace zeb {

class EntryForm;
class SearchSink;
struct RunPlan;

// How large a list must be to be searched in pieces, and how large they are.
struct PieceSizes {
  std::uint64_t from = std::uint64_t{8} << 20;
  std::uint64_t piece = std::uint64_t{1} << 20;
};

// The cut of the list in fd into pieces, or nullopt where one thread searches it: a single
// thread, a list that is no regular file (fd -1: standard input, packed) or a small one.
std::optional<PieceCut> piece_cut(int fd, unsigned threads, const PieceSizes& sizes);

// What a search in pieces did: the entries written, the bytes searched, the fault of a
// piece that could not be read (the pieces after it are not written), and what a thread threw
// (an allocation or system failure: the search ended there).
struct PiecesDone {
  SearchEnd end = SearchEnd::kDone;
  long found = 0;
  std::uint64_t bytes = 0;
  std::optional<Fault> failure;
  std::exception_ptr thrown;
};

// Searches the list in pieces on threads workers (as many as start can start) and reports it
// to to, as one search of the list would; the entries made ahead in form where it is given.
// stop is asked between replays: a stop it gives ends the search so.
PiecesDone search_pieces(const RunPlan& plan, std::size_t block_size, unsigned threads, int fd,
                         PieceCut cut, std::string_view name, SearchSink& to,
                         const std::function<std::optional<SearchEnd>()>& stop,
                         const EntryForm* form = nullptr, const ThreadStart& start = {});

}  // namespace zeb
