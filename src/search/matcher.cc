#include "search/matcher.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <utility>

#include "base/case_fold.h"
#include "base/list_format.h"
#include "base/run_plan.h"
#include "base/translation.h"
#include "base/vector_width.h"
#include "search/entry_buffer.h"

namespace zeb {

namespace {

bool folded_equal(const char* p, std::string_view term) {
  for (std::size_t i = 0; i < term.size(); ++i)
    if (kFold(p[i]) != kFold(term[i])) return false;
  return true;
}

// The head line's file name, padded with blanks to its full width.
std::string_view file_name_text(std::string_view head, char (&buffer)[kNameWidth + 1]) {
  const std::size_t n = file_name_length(head.data(), head.size());
  for (std::size_t i = 0; i < kNameWidth; ++i) buffer[i] = i < n ? head[i] : ' ';
  return {buffer, kNameWidth};
}

bool pattern_at(std::string_view line, std::size_t pos, std::string_view pattern, char space) {
  if (pos + pattern.size() > line.size()) return false;
  for (std::size_t k = 0; k < pattern.size(); ++k)
    if (!sign_char_matches(line[pos + k], pattern[k], space)) return false;
  return true;
}

}  // namespace

bool contains_folded(std::string_view text, std::string_view term) {
  if (term.empty()) return true;
  if (term.size() > text.size()) return false;
  const char* p = text.data();
  const char* last = p + (text.size() - term.size());  // the last place the term can start
#if defined(__x86_64__)
  // Sixteen starting places at a time: only where the first and the last byte of the term
  // fit is the whole term compared.
  const unsigned char first = kFold(term.front()), final = kFold(term.back());
  const __m128i want1 = _mm_set1_epi8(static_cast<char>(first)),
                want2 = _mm_set1_epi8(static_cast<char>(final));
  const __m128i case1 = _mm_set1_epi8(first >= 'a' && first <= 'z' ? 0x20 : 0);
  const __m128i case2 = _mm_set1_epi8(final >= 'a' && final <= 'z' ? 0x20 : 0);
  const std::size_t back = term.size() - 1;
  auto hit_in_16 = [&](const char* at) {
    __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), case1);
    __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + back)), case2);
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, want1), _mm_cmpeq_epi8(b, want2))));
    for (; mask != 0; mask &= mask - 1)
      if (folded_equal(at + __builtin_ctz(mask), term)) return true;
    return false;
  };
  if (vector_width() >= 16 && last - p >= 15) {
    for (; last - p >= 15; p += 16)
      if (hit_in_16(p)) return true;
    // The last places again in one overlapping step.
    return p <= last && hit_in_16(last - 15);
  }
#endif
  for (; p <= last; ++p)
    if (folded_equal(p, term)) return true;
  return false;
}

bool sign_char_matches(char line_char, char pattern_char, char space) {
  if (pattern_char == space) return line_char == ' ';
  if (pattern_char == '#') return line_char >= '0' && line_char <= '9';
  return line_char == pattern_char;
}

bool has_new_file_sign(const EntryBuffer& entry, const RunPlan& plan) {
  if (!entry.open()) return false;
  std::string_view head = entry.line(0);
  const char space = plan.space;
  for (const auto& sign : plan.neufsign) {
    std::string_view pattern = sign.view();
    if (pattern.empty()) continue;
    for (std::size_t pos = 0; pos < head.size(); ++pos)
      if (pattern_at(head, pos, pattern, space)) return true;
  }
  return false;
}

// The lines of the entry in runs: lines that follow each other in memory, each but the last
// ending with LF, are searched as one text. A term without LF cannot reach across an LF, so
// a hit in a run lies within one line.
struct EntryMatcher::Runs {
  explicit Runs(const EntryBuffer& entry) {
    for (std::size_t i = 0; i < entry.count(); ++i) {
      std::string_view line = entry.line(i);
      if (count > 0 && joinable(run(count - 1), line)) {
        runs[count - 1].size += line.size();
      } else {
        runs[count++] = {line.data(), line.size()};
      }
    }
  }
  std::string_view run(std::size_t i) const { return {runs[i].data, runs[i].size}; }
  static bool joinable(std::string_view run, std::string_view next) {
    return !run.empty() && run.back() == '\n' && run.data() + run.size() == next.data();
  }

  // Only the first count are set; the array is left unfilled, as entries are matched often.
  struct Run {
    const char* data;
    std::size_t size;
  };
  Run runs[EntryBuffer::kMaxLines];
  std::size_t count = 0;
};

EntryMatcher::Term::Term(std::string_view text)
    : scan(text, true), holds_line_feed(text.find('\n') != std::string_view::npos) {}

// Terms are compared whole: none is longer than a TermScan holds.
static_assert(decltype(RunPlan::such)::kEntryCapacity <= TermScan::kMaxSize);
static_assert(TermList::kEntryCapacity <= TermScan::kMaxSize);

EntryMatcher::EntryMatcher(const RunPlan& plan) : plan_(plan), name_only_(plan.filenamesuche) {
  auto prepare = [](const auto& list, std::vector<Term>& terms) {
    for (const auto& term : list) terms.emplace_back(term.view());
  };
  prepare(plan.such, such_);
  prepare(plan.include, include_);
  prepare(plan.exclude, exclude_);
  prepare(plan.oinclude, oinclude_);
}

MatchPlaces::Term::Term(std::string text_in)
    : text(std::move(text_in)),
      scan(text, true),
      holds_line_feed(text.find('\n') != std::string::npos),
      lights(text.find_first_not_of(' ') != std::string::npos) {}

namespace {

// Sets the bits of lit for the bytes [at, at + size).
void light(std::uint64_t* lit, std::size_t at, std::size_t size) {
  while (size > 0) {
    const std::size_t bit = at % 64;
    const std::size_t n = size < 64 - bit ? size : 64 - bit;
    const std::uint64_t ones = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    lit[at / 64] |= ones << bit;
    at += n;
    size -= n;
  }
}

}  // namespace

// Lights every place where term starts in text, which stands at offset in the lines (compared
// as folded_equal does); true when there was one.
bool MatchPlaces::mark_term(std::string_view text, std::size_t offset, const Term& term,
                            std::uint64_t* lit) {
  const std::size_t size = term.text.size();
  if (!term.lights || size > text.size()) return false;
  const char* begin = text.data();
  bool any = false;
  if (size == term.scan.size()) {
    // The scan skips the places where the term cannot start many at a time.
    const char* end = begin + text.size();
    for (const char* at = term.scan.find(begin, end); at != nullptr;
         at = term.scan.find(at + 1, end)) {
      light(lit, offset + static_cast<std::size_t>(at - begin), size);
      any = true;
    }
    return any;
  }
  for (std::size_t at = 0; at + size <= text.size(); ++at) {
    if (folded_equal(begin + at, term.text)) {
      light(lit, offset + at, size);
      any = true;
    }
  }
  return any;
}

// A term without LF cannot reach across the LF that ends a line: the lines are searched as
// one text. One with an LF is searched in each line on its own.
bool MatchPlaces::mark_in_lines(std::string_view lines, const Term& term, std::uint64_t* lit) {
  if (!term.holds_line_feed) return mark_term(lines, 0, term, lit);
  bool any = false;
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    end = end == std::string_view::npos ? lines.size() : end + 1;
    any |= mark_term(lines.substr(at, end - at), at, term, lit);
    at = end;
  }
  return any;
}

MatchPlaces::MatchPlaces(const RunPlan& plan, const TranslationTable* table)
    : name_only_(plan.filenamesuche) {
  auto prepare = [&](const auto& list, std::vector<Term>& terms) {
    for (const auto& term : list) {
      std::string text(term.view());
      if (table != nullptr) {
        // Made ASCII as a line is: the LF the translation ends it with is dropped again.
        const std::size_t capacity = 4 * text.size() + 2;
        text.resize(capacity);
        text.resize(translate_entry_line(*table, plan.translate_umlaute, text.data(),
                                         term.view().size(), capacity));
        if (!text.empty() && text.back() == '\n' &&
            term.view().find('\n') == std::string_view::npos)
          text.pop_back();
      }
      holds_line_end_ |= text.find_first_of("\r\n") != std::string::npos;
      terms.emplace_back(std::move(text));
    }
  };
  prepare(plan.such, such_);
  prepare(plan.include, others_);
  prepare(plan.oinclude, others_);
}

bool MatchPlaces::mark(std::string_view lines, std::size_t head_size, std::uint64_t* lit) const {
  bool any = false;
  for (const auto& term : others_) any |= mark_in_lines(lines, term, lit);
  if (!name_only_) {
    for (const auto& term : such_) any |= mark_in_lines(lines, term, lit);
    return any;
  }
  if (head_size == 0) return any;
  // The text before the head line's first '.', or the whole line when it has none (without
  // its line end: a term that holds no CR lights none either).
  std::string_view name = lines.substr(0, file_name_length(lines.data(), head_size));
  if (!name.empty() && name.back() == '\n') name.remove_suffix(1);
  if (!name.empty() && name.back() == '\r' && !holds_line_end_) name.remove_suffix(1);
  for (const auto& term : such_) any |= mark_term(name, 0, term, lit);
  return any;
}

bool EntryMatcher::in_entry(const Term& term, const EntryBuffer& entry, const Runs& runs) {
  auto found_in = [&](std::string_view text) {
    return term.scan.find(text.data(), text.data() + text.size()) != nullptr;
  };
  if (term.holds_line_feed) {
    for (std::size_t i = 0; i < entry.count(); ++i)
      if (found_in(entry.line(i))) return true;
    return false;
  }
  for (std::size_t i = 0; i < runs.count; ++i)
    if (found_in(runs.run(i))) return true;
  return false;
}

bool EntryMatcher::any_in_entry(const std::vector<Term>& terms, const EntryBuffer& entry,
                                const Runs& runs) {
  for (const auto& term : terms)
    if (in_entry(term, entry, runs)) return true;
  return false;
}

bool EntryMatcher::terms_found(const EntryBuffer& entry, const Runs& runs) const {
  if (!name_only_) return any_in_entry(such_, entry, runs);
  char buffer[kNameWidth + 1];
  std::string_view name = file_name_text(entry.line(0), buffer);
  for (const auto& term : such_)
    if (term.scan.find(name.data(), name.data() + name.size()) != nullptr) return true;
  return false;
}

bool EntryMatcher::match(const EntryBuffer& entry) const {
  if (!entry.open()) return false;
  const Runs runs(entry);
  if (!(entry.term_seen() && !name_only_) && !terms_found(entry, runs)) return false;
  if (plan_.neufiles && !has_new_file_sign(entry, plan_)) return false;
  for (const auto& term : include_)
    if (!in_entry(term, entry, runs)) return false;
  if (any_in_entry(exclude_, entry, runs)) return false;
  if (!oinclude_.empty() && !any_in_entry(oinclude_, entry, runs)) return false;
  return true;
}

}  // namespace zeb
