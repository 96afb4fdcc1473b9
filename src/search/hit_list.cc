/*
 * Finds the first place where any of a set of terms starts, keeping earlier results so that a scan
 * moving forward seldom searches the same bytes twice. add() picks one pass for all terms or a
 * pass per term, and that choice sets how many caches search() goes through. The caches hold
 * pointers into the block, so forget() must come before a new block is searched.
 */
#include "search/hit_list.h"

namespace zeb {

namespace {

// A search cache brought up to date for a search from from: the first place at or after
// searched_from is next (nullptr: none before the block's end). A search from further back
// only looks at the places before the known stretch.
template <typename Find>
const char* cached_find(const char*& searched_from, const char*& next, const char* from,
                        const char* end, std::size_t longest, Find find) {
  if (searched_from == nullptr || (next != nullptr && next < from)) {
    next = find(from, end);
    searched_from = from;
  } else if (from < searched_from) {
    // Only terms starting before searched_from are new here: with longest 5 and searched_from at
    // 100, one starting at 99 takes bytes 99 to 103, so the search stops at 104. Without a hit
    // there, next still stands.
    const char* stop = end - searched_from > static_cast<std::ptrdiff_t>(longest)
                           ? searched_from + longest - 1
                           : end;
    if (const char* hit = find(from, stop)) next = hit;
    searched_from = from;
  }
  return next;
}

const char* earlier(const char* a, const char* b) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  return a < b ? a : b;
}

}  // namespace

void HitList::add(std::string_view term, bool fold) {
  terms_.emplace_back(term, fold);
  packed_.add(term, fold);
  if (terms_.back().size() > longest_) longest_ = terms_.back().size();
  use_packed_ = terms_.size() > 2 && PackedScan::available();
  use_pair_ = terms_.size() == 2 && TermScan::either_in_one_pass();
  searched_from_.assign(use_packed_ || use_pair_ ? 1 : terms_.size(), nullptr);
  next_.assign(searched_from_.size(), nullptr);
}

// next_ may keep its old pointers: a null searched_from_ forces a fresh search before they are
// looked at.
void HitList::forget() {
  for (auto& from : searched_from_) from = nullptr;
  memo_from_ = nullptr;
}

const char* HitList::find(std::size_t term, const char* begin, const char* end) const {
  if (use_packed_) return packed_.find(begin, end);
  if (use_pair_) return TermScan::find_either(terms_[0], terms_[1], begin, end);
  return terms_[term].find(begin, end);
}

const char* HitList::search(const char* from, const char* end) {
  const char* best = nullptr;
  for (std::size_t i = 0; i < searched_from_.size(); ++i) {
    const std::size_t longest = use_packed_ || use_pair_ ? longest_ : terms_[i].size();
    best = earlier(best, cached_find(searched_from_[i], next_[i], from, end, longest,
                                     [&](const char* b, const char* e) { return find(i, b, e); }));
  }
  memo_from_ = from;
  memo_hit_ = best;
  return best;
}

std::size_t HitList::count(const char* begin, const char* end, std::size_t limit) const {
  std::size_t hits = 0;
  for (std::size_t i = 0; i < searched_from_.size(); ++i) {
    // Going on one byte after each hit counts overlapping places too: aa is found twice in aaa.
    for (const char* p = find(i, begin, end); p != nullptr && hits < limit; p = find(i, p + 1, end))
      ++hits;
  }
  return hits;
}

}  // namespace zeb
