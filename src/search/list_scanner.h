// Picks out the lines of a block that need entry assembly. A block is first searched for
// the search terms and area signs as raw bytes; only the entry that holds a hit, and an area
// heading, are cut into lines and handed to process_line. The lines in between cannot
// change anything: an entry without a search term is never found, and an other line without
// an area sign only closes the entry before it.
#pragma once

#include <string_view>
#include <vector>

#include "search/entry_buffer.h"
#include "search/line_reader.h"
#include "search/matcher.h"
#include "search/packed_scan.h"
#include "search/term_scan.h"

namespace zeb {

struct Program;
struct Settings;

class ListScanner {
 public:
  // Prepares the raw search for the run's terms and area signs. A term that a raw search
  // could miss (empty, or holding a line feed) makes every line go to process_line.
  ListScanner(const Settings& settings, const EntryMatcher& matcher);

  // Hands the lines of [begin, end) that matter to process_line, in file order, and gives
  // the start of the first line not yet done with (a line that is not whole yet). begin
  // must start a line; at the end of the list everything is done with.
  char* scan(Program& program, char* begin, char* end, bool at_eof);

  // False when every line is handed to process_line.
  bool skips_lines() const { return !every_line_; }

 private:
  // Terms with where each was last found in the current block (searched from searched_from
  // on, the first hit is next). Three or more go through one packed pass where the machine
  // can do that, with one such cache for all.
  struct HitList {
    std::vector<TermScan> terms;
    PackedScan packed;
    std::size_t longest = 0;
    bool use_packed = false;
    std::vector<const char*> searched_from;
    std::vector<const char*> next;
    const char* packed_from = nullptr;
    const char* packed_next = nullptr;

    void add(std::string_view term, bool fold);
    void forget();
    // The first place at or after from where any of the terms starts, or nullptr.
    const char* first(const char* from, const char* end);
  };

  bool assemble_line(Program& program, char*& pos);
  void note_hits(Program& program, const Piece& piece, LineKind kind, bool held);
  bool find_work(Program& program, char*& pos);
  bool settle(Program& program, char*& pos, const char* limit);
  void jump(Program& program, char*& pos, const char* decider);
  LineKind kind_of(const Program& program, const Piece& piece, const char* floor,
                   const char*& decider);
  const char* decider_of(const char* line, const char* floor);
  bool hit_counts(LineKind kind, const Piece& piece) const;
  bool name_holds_term(const Piece& piece) const;
  bool looking_for_terms(const Program& program) const;
  Piece piece_at(const char* start) const;

  const EntryMatcher& matcher_;
  HitList such_;
  HitList signs_;
  bool every_line_ = false;
  bool name_only_ = false;
  // The open entry holds a search term hit: its lines go on to process_line until it ends.
  bool hot_ = false;

  // The current block and how far lines must be assembled one by one.
  const char* end_ = nullptr;
  bool at_eof_ = false;
  const char* assemble_until_ = nullptr;
  // The last walk back over indented lines: from which line, down to which floor, and the
  // line that decided (nullptr: none down to the floor).
  const char* walk_from_ = nullptr;
  const char* walk_floor_ = nullptr;
  const char* walk_decider_ = nullptr;
};

}  // namespace zeb
