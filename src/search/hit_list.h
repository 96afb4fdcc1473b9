// Terms looked for in the raw bytes of the current block, with where each was found last,
// so that asking again from a place further on costs nothing until that hit is passed.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "search/packed_scan.h"
#include "search/term_scan.h"

namespace zeb {

class HitList {
 public:
  // Terms must not be empty. Two, or three and more, are searched in one pass where the
  // machine can do that.
  void add(std::string_view term, bool fold);
  bool empty() const { return terms_.empty(); }
  const std::vector<TermScan>& terms() const { return terms_; }
  std::size_t longest() const { return longest_; }

  // A new block: nothing found so far counts any more.
  void forget();
  // The first place at or after from where any of the terms starts, or nullptr.
  const char* first(const char* from, const char* end) {
    // No term starts in [memo_from_, memo_hit_): the same answer holds from anywhere there.
    if (memo_from_ != nullptr && memo_from_ <= from && (memo_hit_ == nullptr || from <= memo_hit_))
      return memo_hit_;
    return search(from, end);
  }
  // How many places in [begin, end) a term starts at, counted up to limit.
  std::size_t count(const char* begin, const char* end, std::size_t limit) const;

 private:
  const char* search(const char* from, const char* end);
  const char* find(std::size_t term, const char* begin, const char* end) const;

  std::vector<TermScan> terms_;
  PackedScan packed_;
  bool use_packed_ = false;
  bool use_pair_ = false;  // two terms searched in one pass
  std::size_t longest_ = 0;
  // Searched from searched_from_ on, the first hit is next_ (nullptr: none); one entry per
  // term, or one for all with the packed pass.
  std::vector<const char*> searched_from_;
  std::vector<const char*> next_;
  const char* memo_from_ = nullptr;  // the last question and its answer
  const char* memo_hit_ = nullptr;
};

}  // namespace zeb
