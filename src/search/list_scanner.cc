#include "search/list_scanner.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/list_format.h"
#include "base/run_plan.h"
#include "base/vector_width.h"

namespace zeb {

namespace {

// A raw search finds the term wherever a line holds it: lines are their raw bytes, cut
// short, with at most a CR turned into the LF at their end.
bool findable(std::string_view term) {
  return !term.empty() && term.find('\n') == std::string_view::npos;
}

// The file-name text is padded with blanks: a term's trailing blanks may fall in the padding.
std::string_view without_trailing_blanks(std::string_view term) {
  while (!term.empty() && term.back() == ' ') term.remove_suffix(1);
  return term;
}

#if defined(__x86_64__)
// The line feeds in [p, end), sixty-four bytes at a time; the last step loads only the bytes
// left.
__attribute__((target("avx512bw,popcnt"))) std::uint64_t count_line_feeds_avx512(const char* p,
                                                                                 const char* end) {
  const __m512i lf = _mm512_set1_epi8('\n');
  std::uint64_t n = 0;
  for (; end - p >= 64; p += 64)
    n += static_cast<std::uint64_t>(
        _mm_popcnt_u64(_mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), lf)));
  if (p < end) {
    const __mmask64 inside = (std::uint64_t{1} << (end - p)) - 1;
    n += static_cast<std::uint64_t>(_mm_popcnt_u64(
        _mm512_mask_cmpeq_epi8_mask(inside, _mm512_maskz_loadu_epi8(inside, p), lf)));
  }
  return n;
}
#endif

// The line feeds in [p, end), sixteen bytes at a time (or sixty-four).
std::uint64_t count_line_feeds(const char* p, const char* end) {
#if defined(__x86_64__)
  if (vector_width() == 64) return count_line_feeds_avx512(p, end);
#endif
  std::uint64_t n = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (vector_width() >= 16 && end - p >= 16) {
    // Each byte of the sum counts at most 255 line feeds.
    std::size_t rounds = static_cast<std::size_t>(end - p) / 16;
    if (rounds > 255) rounds = 255;
    __m128i sum = zero;
    for (std::size_t i = 0; i < rounds; ++i, p += 16)
      sum = _mm_sub_epi8(sum,
                         _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf));
    const __m128i both = _mm_sad_epu8(sum, zero);
    n += static_cast<std::uint64_t>(_mm_cvtsi128_si64(both)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(both, both)));
  }
#endif
  for (; p < end; ++p) n += *p == '\n';
  return n;
}

const char* earlier(const char* a, const char* b) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  return a < b ? a : b;
}

}  // namespace

ListScanner::ListScanner(const RunPlan& plan, EntrySearch& search)
    : search_(search),
      name_only_(plan.filenamesuche),
      count_lines_(plan.options.form == ResultForm::kJson) {
  such_findable_ = add_all(plan.such, such_, name_only_);
  // Every found entry holds each include term, and one of the oinclude terms: each of them
  // can pick the entries worth assembling as well as the search terms can.
  for (const auto& term : plan.include) {
    HitList one;
    if (add_all(std::array{term}, one, false)) filters_.push_back(std::move(one));
  }
  HitList any;
  if (!plan.oinclude.empty() && add_all(plan.oinclude, any, false))
    filters_.push_back(std::move(any));
  every_line_ =
      !add_all(plan.areasign, signs_, false, false) || (!such_findable_ && filters_.empty());
}

template <typename List>
bool ListScanner::add_all(const List& list, HitList& hits, bool names, bool fold) {
  for (const auto& term : list) {
    std::string_view text = names ? without_trailing_blanks(term.view()) : term.view();
    if (!findable(text)) return false;
    hits.add(text, fold);
  }
  return true;
}

// The terms that pick the entries to assemble: of the search terms and the filters, the one
// with the fewest hits in the first block.
void ListScanner::choose_driver(const char* begin, const char* end) {
  driver_ = such_findable_ ? &such_ : &filters_.front();
  // With nothing to choose from, nothing is counted (a list searched in pieces chooses for
  // each piece).
  if (filters_.size() == (such_findable_ ? 0 : 1)) return;
  std::size_t fewest = driver_->count(begin, end, static_cast<std::size_t>(-1));
  for (HitList& filter : filters_) {
    std::size_t hits = filter.count(begin, end, fewest);
    if (hits < fewest) {
      fewest = hits;
      driver_ = &filter;
    }
  }
}

char* ListScanner::scan(char* begin, char* end, bool at_eof) {
  end_ = end;
  at_eof_ = at_eof;
  // Marked as far as lines are cut or walked back over: from the start where every line is
  // cut or the entry open goes on.
  breaks_.map_later(begin, end);
  if (every_line_ || hot_) breaks_.cover(begin);
  assemble_until_ = begin;
  walk_from_ = nullptr;
  if (!every_line_ && driver_ == nullptr) choose_driver(begin, end);
  if (driver_ != nullptr) driver_->forget();
  signs_.forget();
  counted_ = begin;
  char* done = scan_lines(begin);
  // The lines left for the next block move with it.
  if (count_lines_) count_lines_to(done);
  return done;
}

void ListScanner::count_lines_to(const char* to) {
  lines_ += count_line_feeds(counted_, to);
  counted_ = to;
}

char* ListScanner::scan_lines(char* pos) {
  while (true) {
    if (every_line_ || hot_ || pos < assemble_until_) {
      if (!assemble_line(pos)) return pos;
    } else if (!find_work(pos)) {
      return pos;
    }
  }
}

Piece ListScanner::piece_at(const char* start) const {
  Piece piece;
  cut_piece(const_cast<char*>(start), end_, at_eof_, piece, breaks_);
  return piece;
}

bool ListScanner::looking_for_terms() const {
  return !driver_->empty() && search_.area_allowed();
}

// Hands the line at pos to process_line and notes whether the open entry now holds a hit.
bool ListScanner::assemble_line(char*& pos) {
  Piece piece;
  if (!cut_piece(pos, end_, at_eof_, piece, breaks_)) return false;
  if (count_lines_) {
    count_lines_to(piece.start);
    search_.next_line_number(lines_ + 1);
    // A line read holds at most one LF, at its end.
    lines_ += piece.start[piece.raw_size - 1] == '\n';
    counted_ = piece.start + piece.raw_size;
  }
  if (every_line_) {
    search_.process_line(piece_line(piece));
    pos += piece.raw_size;
    return true;
  }
  const std::size_t held = search_.entry().count();
  LineKind kind = LineKind::kContinuation;
  if (held > 0 && is_indented(piece.start, piece.size)) {
    search_.entry().add(piece_line(piece));  // what process_line does with a continuation line
  } else {
    kind = search_.process_line(piece_line(piece));
  }
  pos += piece.raw_size;
  if (kind == LineKind::kOther) {
    hot_ = false;
  } else if (names_drive()) {
    if (kind == LineKind::kHead) hot_ = looking_for_terms() && name_holds_term(piece);
  } else {
    note_hits(piece, kind, kind == LineKind::kHead || held < EntryBuffer::kMaxLines);
  }
  return true;
}

// A search-term hit that starts in a line of the entry makes the entry worth matching; one
// that lies wholly inside a line held (short of its last byte, which the CR rule may have
// changed) is a term the entry holds for certain.
void ListScanner::note_hits(const Piece& piece, LineKind kind, bool held) {
  EntryBuffer& entry = search_.entry();
  if (kind == LineKind::kContinuation && hot_ && (entry.term_seen() || !held)) return;
  const char* hit = looking_for_terms() ? driver_->first(piece.start, end_) : nullptr;
  if (hit != nullptr && hit >= piece.start + piece.raw_size) hit = nullptr;
  hot_ = (kind == LineKind::kContinuation && hot_) || hit != nullptr;
  if (terms_drive() && held && hit != nullptr && hit + such_.longest() < piece.start + piece.size)
    entry.note_term_seen();
}

// Finds the next line that needs assembly and moves pos to the line where assembly has to
// start for it (its entry's head line, or pos itself). False when nothing in the block is
// left to do.
bool ListScanner::find_work(char*& pos) {
  const char* from = pos;
  while (true) {
    const char* term_hit = looking_for_terms() ? driver_->first(from, end_) : nullptr;
    const char* sign_hit = signs_.first(from, end_);
    const char* hit = earlier(term_hit, sign_hit);
    if (hit == nullptr) return settle(pos, first_open_piece(from, end_, at_eof_, breaks_));
    const char* line = piece_holding(hit, from, breaks_);
    Piece piece;
    if (!cut_piece(const_cast<char*>(line), end_, at_eof_, piece, breaks_))
      return settle(pos, line);
    const char* line_end = line + piece.raw_size;
    const char* decider = nullptr;
    LineKind kind = kind_of(piece, pos, decider);
    bool counts = (term_hit != nullptr && term_hit < line_end && hit_counts(kind, piece)) ||
                  (sign_hit != nullptr && sign_hit < line_end && kind == LineKind::kOther);
    if (counts) {
      if (decider != nullptr) jump(pos, decider);
      assemble_until_ = line_end;
      return true;
    }
    from = line_end;
  }
}

// Goes on at a head or other line, stepping over the lines before it. That line ends the
// entry open at pos, which holds no hit of the driving terms and so would not be found: it
// is dropped unmatched.
void ListScanner::jump(char*& pos, const char* decider) {
  search_.entry().clear();
  pos = const_cast<char*>(decider);
}

// Nothing before limit needs assembly. The lines from the last head or other line before
// limit are assembled all the same, so that the entry state is exact at limit.
bool ListScanner::settle(char*& pos, const char* limit) {
  if (limit == pos) return false;
  const char* decider = decider_of(previous_piece(limit, pos, breaks_), pos);
  if (decider != nullptr) jump(pos, decider);
  assemble_until_ = limit;
  return true;
}

// What the line is, found by walking back over indented lines to the nearest line that is
// not indented (the decider): a head line there means an entry is open. Down at floor the
// entry state of the search is exact.
LineKind ListScanner::kind_of(const Piece& piece, const char* floor, const char*& decider) {
  decider = decider_of(piece.start, floor);
  if (decider == piece.start) return classify_line({piece.start, piece.size}, false);
  bool open = search_.entry().open();
  if (decider != nullptr) {
    Piece head = piece_at(decider);
    open = classify_line({head.start, head.size}, false) == LineKind::kHead;
  }
  return open ? LineKind::kContinuation : LineKind::kOther;
}

const char* ListScanner::decider_of(const char* line, const char* floor) {
  const char* at = line;
  const char* decider = nullptr;
  while (true) {
    // Blanks are no line end: an indented line goes on past them unless the block (and the
    // list) ends there.
    if (!is_indented(at, static_cast<std::size_t>(end_ - at))) {
      decider = at;
      break;
    }
    if (at == walk_from_ && floor == walk_floor_) {
      decider = walk_decider_;
      break;
    }
    if (at == floor) break;
    at = previous_piece(at, floor, breaks_);
  }
  walk_from_ = line;
  walk_floor_ = floor;
  walk_decider_ = decider;
  return decider;
}

// A search term hit decides about an entry only in a line of the entry; with the file-name
// search only in the head line's file name.
bool ListScanner::hit_counts(LineKind kind, const Piece& piece) const {
  if (names_drive()) return kind == LineKind::kHead && name_holds_term(piece);
  return kind != LineKind::kOther;
}

bool ListScanner::name_holds_term(const Piece& piece) const {
  const std::size_t name = file_name_length(piece.start, piece.size);
  for (const auto& term : such_.terms())
    if (term.find(piece.start, piece.start + name) != nullptr) return true;
  return false;
}

}  // namespace zeb
