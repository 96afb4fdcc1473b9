#include "search/matcher.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "driver/program.h"
#include "search/term_scan.h"

namespace zeb {

namespace {

bool folded_equal(const char* p, std::string_view term) {
  for (std::size_t i = 0; i < term.size(); ++i)
    if (kFold(p[i]) != kFold(term[i])) return false;
  return true;
}

// The characters of the head line before its first '.', padded with blanks to 79.
std::string_view file_name_text(std::string_view head, char (&buffer)[80]) {
  std::size_t dot = head.find('.');
  std::size_t n = dot == std::string_view::npos ? head.size() : dot;
  if (n > 79) n = 79;
  for (std::size_t i = 0; i < 79; ++i) buffer[i] = i < n ? head[i] : ' ';
  return {buffer, 79};
}

template <typename List>
bool any_term_in_entry(const List& terms, const EntryBuffer& entry) {
  for (const auto& term : terms) {
    for (std::size_t i = 0; i < entry.count(); ++i)
      if (contains_folded(entry.line(i), term.view())) return true;
  }
  return false;
}

bool term_in_entry(std::string_view term, const EntryBuffer& entry) {
  for (std::size_t i = 0; i < entry.count(); ++i)
    if (contains_folded(entry.line(i), term)) return true;
  return false;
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
  for (; last - p >= 15; p += 16) {
    __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), case1);
    __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + back)), case2);
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, want1), _mm_cmpeq_epi8(b, want2))));
    for (; mask != 0; mask &= mask - 1)
      if (folded_equal(p + __builtin_ctz(mask), term)) return true;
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

bool has_new_file_sign(const Program& program) {
  const EntryBuffer& entry = program.entry;
  if (!entry.open()) return false;
  std::string_view head = entry.line(0);
  const char space = program.settings.space;
  for (const auto& sign : program.settings.neufsign) {
    std::string_view pattern = sign.view();
    if (pattern.empty()) continue;
    for (std::size_t pos = 0; pos < head.size(); ++pos)
      if (pattern_at(head, pos, pattern, space)) return true;
  }
  return false;
}

bool match_entry(Program& program) {
  const Settings& s = program.settings;
  const EntryBuffer& entry = program.entry;
  if (!program.areas.area_allowed) return false;

  bool found = false;
  if (s.filenamesuche) {
    char buffer[80];
    std::string_view name = file_name_text(entry.line(0), buffer);
    for (const auto& term : s.such) {
      if (contains_folded(name, term.view())) {
        found = true;
        break;
      }
    }
  } else {
    found = any_term_in_entry(s.such, entry);
  }
  if (!found) return false;
  if (s.neufiles && !has_new_file_sign(program)) return false;
  for (const auto& term : s.include)
    if (!term_in_entry(term.view(), entry)) return false;
  if (any_term_in_entry(s.exclude, entry)) return false;
  if (!s.oinclude.empty() && !any_term_in_entry(s.oinclude, entry)) return false;
  ++program.run.found_count;
  return true;
}

}  // namespace zeb
