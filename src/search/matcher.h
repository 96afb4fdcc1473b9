// Whether an assembled entry is found: area filter, terms, new-file signs, include, exclude,
// oinclude.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/term_scan.h"

namespace zeb {

class EntryBuffer;
struct RunPlan;
class TranslationTable;

// True when term occurs in text with the letters A-Z compared without regard to case; every
// other byte must be equal. An empty term occurs everywhere.
bool contains_folded(std::string_view text, std::string_view term);

// The run's search and filter terms, made ready once before the search.
class EntryMatcher {
 public:
  explicit EntryMatcher(const RunPlan& plan);

  // Decides the entry in the buffer: search terms (in the file name only with the file-name
  // search), new-file signs, include, exclude, oinclude. An empty buffer is never found. It
  // answers yes or no; whoever asks counts.
  bool match(const EntryBuffer& entry) const;

 private:
  struct Term {
    explicit Term(std::string_view text);
    TermScan scan;
    bool holds_line_feed;
  };

  struct Runs;

  bool terms_found(const EntryBuffer& entry, const Runs& runs) const;
  static bool in_entry(const Term& term, const EntryBuffer& entry, const Runs& runs);
  static bool any_in_entry(const std::vector<Term>& terms, const EntryBuffer& entry,
                           const Runs& runs);

  const RunPlan& plan_;
  std::vector<Term> such_, include_, exclude_, oinclude_;
  bool name_only_;
};

// Where a found entry's search, include and oinclude terms stand in its lines as written, so
// that they can be shown lit: compared as the matcher compares them (A-Z without regard to
// case, the terms made with blanks where the space character stood), a search term under
// the file-name search only in the head line's text before its first '.'.
class MatchPlaces {
 public:
  // table: the lines are written made ASCII with it (and the umlauts expanded when the
  // plan says so); the terms are then made so as well. nullptr: written as they are.
  MatchPlaces(const RunPlan& plan, const TranslationTable* table);

  // Sets bit i % 64 of lit[i / 64] for each byte i of the written lines (each ending with its
  // LF, one after another; lit holds a bit for each of them at least, all clear) that lies in a
  // place where a term occurs; true when it set any. head_size: the bytes of the head line at
  // their start (0: it is not among them). A term made only of blanks lights nothing; none
  // reaches from one line into the next. The lines may end with CR LF instead when no term
  // holds a line end (holds_line_end): no such term can reach a CR or an LF.
  bool mark(std::string_view lines, std::size_t head_size, std::uint64_t* lit) const;
  bool holds_line_end() const { return holds_line_end_; }

 private:
  struct Term {
    explicit Term(std::string text);
    std::string text;
    TermScan scan;  // searches the whole text when it is short enough for it
    bool holds_line_feed;
    bool lights;  // false when the term is empty or made only of blanks
  };

  static bool mark_term(std::string_view text, std::size_t offset, const Term& term,
                        std::uint64_t* lit);
  static bool mark_in_lines(std::string_view lines, const Term& term, std::uint64_t* lit);

  std::vector<Term> such_, others_;
  bool name_only_;
  bool holds_line_end_ = false;
};

// True when the entry's head line holds one of the new-file sign patterns (neufsign, with
// the space character of the plan).
bool has_new_file_sign(const EntryBuffer& entry, const RunPlan& plan);

// A pattern character matches a line character: the space character stands for a blank,
// '#' for any digit, anything else only for itself.
bool sign_char_matches(char line_char, char pattern_char, char space);

}  // namespace zeb
