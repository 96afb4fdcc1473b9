// Picks out the lines of a block that need entry assembly. A block is first searched for
// the search terms (or an include term, when that is rarer) and the area signs as raw bytes;
// only an entry that holds a hit, and an area heading, are cut into lines and handed to
// process_line. The lines in between cannot change anything: an entry without a search term
// or without an include term is never found, and an other line without an area sign only
// closes the entry before it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "search/entry_buffer.h"
#include "search/entry_search.h"
#include "search/hit_list.h"
#include "search/line_reader.h"
#include "search/term_scan.h"

namespace zeb {

struct RunPlan;

class ListScanner {
 public:
  // Prepares the raw search for the run's terms and area signs. Every line goes to
  // process_line when a raw search could miss an area sign, or the search terms and every
  // filter alike (a term that is empty or holds a line feed).
  ListScanner(const RunPlan& plan, EntrySearch& search);
  ListScanner(const ListScanner&) = delete;
  ListScanner& operator=(const ListScanner&) = delete;

  // Hands the lines of [begin, end) that matter to process_line, in file order, and gives
  // the start of the first line not yet done with (a line that is not whole yet). begin
  // must start a line; at the end of the list everything is done with.
  char* scan(char* begin, char* end, bool at_eof);

  // The line feeds of the bytes done with, where lines are counted.
  std::uint64_t line_feeds() const { return lines_; }

  // False when every line is handed to process_line.
  bool skips_lines() const { return !every_line_; }

 private:
  char* scan_lines(char* pos);
  void count_lines_to(const char* to);
  bool assemble_line(char*& pos);
  void note_hits(const Piece& piece, LineKind kind, bool held);
  bool find_work(char*& pos);
  bool settle(char*& pos, const char* limit);
  void jump(char*& pos, const char* decider);
  LineKind kind_of(const Piece& piece, const char* floor, const char*& decider);
  const char* decider_of(const char* line, const char* floor);
  bool hit_counts(LineKind kind, const Piece& piece) const;
  bool name_holds_term(const Piece& piece) const;
  bool looking_for_terms() const;
  // The search terms drive, in file names only, or in whole entries.
  bool names_drive() const { return name_only_ && driver_ == &such_; }
  bool terms_drive() const { return !name_only_ && driver_ == &such_; }
  Piece piece_at(const char* start) const;

  template <typename List>
  static bool add_all(const List& list, HitList& hits, bool names, bool fold = true);
  void choose_driver(const char* begin, const char* end);

  EntrySearch& search_;
  HitList such_;
  bool such_findable_ = false;
  std::vector<HitList> filters_;  // each include term alone, then the oinclude terms
  HitList signs_;
  // The terms whose hits make an entry worth assembling: the search terms or a filter.
  HitList* driver_ = nullptr;
  bool every_line_ = false;
  bool name_only_ = false;
  // The open entry holds a hit of the driver: its lines go on to process_line until it ends.
  bool hot_ = false;

  // The current block, where its line ends stand, and how far lines must be assembled one
  // by one.
  BreakMap breaks_;
  const char* end_ = nullptr;
  bool at_eof_ = false;
  const char* assemble_until_ = nullptr;
  // The last walk back over indented lines: from which line, down to which floor, and the
  // line that decided (nullptr: none down to the floor).
  const char* walk_from_ = nullptr;
  const char* walk_floor_ = nullptr;
  const char* walk_decider_ = nullptr;

  // Lines are counted for the JSON records only. Each line is counted before it is handed
  // on, as handing it on may turn its CR into an LF: the bytes from counted_ on are as the
  // list has them, and lines_ line feeds of the list stand before counted_.
  bool count_lines_ = false;
  const char* counted_ = nullptr;
  std::uint64_t lines_ = 0;
};

}  // namespace zeb
