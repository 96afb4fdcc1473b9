#include "search/matcher.h"

#include "driver/program.h"

namespace zeb {

namespace {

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
  const char first = fold_ascii(term[0]);
  const std::size_t last_start = text.size() - term.size();
  for (std::size_t i = 0; i <= last_start; ++i) {
    if (fold_ascii(text[i]) != first) continue;
    std::size_t k = 1;
    while (k < term.size() && fold_ascii(text[i + k]) == fold_ascii(term[k])) ++k;
    if (k == term.size()) return true;
  }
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
