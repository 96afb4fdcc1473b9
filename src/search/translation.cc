/*
 * Replaces code page bytes in area names and entry lines through a table of byte pairs, optionally
 * widening umlauts to two letters. The table is filled from the built-in pairs or from a file, and
 * either fill starts it afresh. Both translate functions try expand_umlaut first when umlaute is
 * set and turn to translate_char only when it gives false, so table pairs for the umlaut bytes
 * count only while umlaute is off.
 */
#include "search/translation.h"

#include <cstdio>
#include <cstring>

namespace zeb {

namespace {

// One byte becomes one byte here: 0x84 gives 'a' and 0xE1 gives 'b', where expand_umlaut writes
// "ae" and "ss".
constexpr unsigned char kDefaultPairs[52][2] = {
    {0xDA, '+'}, {0xC0, '+'}, {0xD9, '+'}, {0xBF, '+'}, {0xB3, '|'}, {0xC4, '-'}, {0xCD, '='},
    {0xBA, 'I'}, {0xC9, '*'}, {0xC8, '*'}, {0xBC, '*'}, {0xBB, '*'}, {0xC1, '-'}, {0xC2, '-'},
    {0xCA, '='}, {0xCB, '='}, {0xF8, 'o'}, {0xAE, '<'}, {0xAF, '>'}, {0xB4, '|'}, {0xB5, '|'},
    {0xB6, 'I'}, {0xC3, '|'}, {0xC6, '|'}, {0xC7, 'I'}, {0xCF, '='}, {0xD0, '-'}, {0xD1, '='},
    {0xD2, '-'}, {0xD3, '+'}, {0xD4, '+'}, {0xD5, '+'}, {0xD6, '+'}, {0xB7, '+'}, {0xB8, '+'},
    {0xBD, '+'}, {0xBE, '+'}, {0xB9, 'I'}, {0xCC, 'I'}, {0x81, 'u'}, {0x84, 'a'}, {0x94, 'o'},
    {0x9A, 'U'}, {0x8E, 'A'}, {0x99, 'O'}, {0xE0, 'a'}, {0xE1, 'b'}, {0xE2, 'g'}, {0xE4, 'e'},
    {0x9B, 'c'}, {0xDB, '#'}, {0xFE, '+'},
};

}  // namespace

void TranslationTable::add(char from, char to) {
  // Pairs beyond kMaxPairs are dropped without notice.
  if (count_ < kMaxPairs) pairs_[count_++] = {from, to};
}

void TranslationTable::build_default_table() {
  count_ = 0;
  for (const auto& pair : kDefaultPairs) add(static_cast<char>(pair[0]), static_cast<char>(pair[1]));
}

void TranslationTable::load_translation_file(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  // The file's pairs are not merged with the old ones: a file without a usable pair leaves the
  // table empty, and translate_char then gives a blank for every byte.
  count_ = 0;
  // Lines are read in pieces like every other text file of the program.
  char line[200];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    std::size_t n = std::strlen(line);
    // Without this, "x=" ended by CR LF would map x to CR instead of LF.
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
      line[n - 2] = '\n';
      line[--n] = '\0';
    }
    if (n == 0 || line[0] == ';') continue;
    if (n < 2 || line[1] != '=') continue;
    add(line[0], n >= 3 ? line[2] : '\n');
  }
  std::fclose(file);
}

char TranslationTable::translate_char(char byte) const {
  // The first match wins, so a later pair for the same byte has no effect.
  for (std::size_t i = 0; i < count_; ++i)
    if (pairs_[i].first == byte) return pairs_[i].second;
  return ' ';
}

bool expand_umlaut(char byte, char next, char* out) {
  // The capitals keep the case pattern of their word: a following byte of '[' or more (taken
  // signed, so never a byte of 0x80 and above) makes the second letter small.
  const char second_of_capital = static_cast<signed char>(next) >= 0x5B ? 'e' : 'E';
  // For example 0x8E before 'r' (0x72) gives "Ae", before 'R' (0x52) "AE". Other bytes leave out
  // untouched, so the caller can write its own replacement there.
  switch (static_cast<unsigned char>(byte)) {
    case 0x8E: out[0] = 'A'; out[1] = second_of_capital; return true;
    case 0x99: out[0] = 'O'; out[1] = second_of_capital; return true;
    case 0x9A: out[0] = 'U'; out[1] = second_of_capital; return true;
    case 0x84: out[0] = 'a'; out[1] = 'e'; return true;
    case 0x94: out[0] = 'o'; out[1] = 'e'; return true;
    case 0x81: out[0] = 'u'; out[1] = 'e'; return true;
    case 0xE1: out[0] = 's'; out[1] = 's'; return true;
    default: return false;
  }
}

std::size_t translate_area_name(const TranslationTable& table, bool umlaute, std::string_view name,
                                char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      out[n++] = c;
      continue;
    }
    // The end of the name counts as LF, which is below '[': a final 0x9A becomes "UE".
    char next = i + 1 < name.size() ? name[i + 1] : '\n';
    if (umlaute && expand_umlaut(c, next, out + n)) {
      n += 2;
    } else {
      out[n++] = table.translate_char(c);
    }
  }
  return n;
}

std::size_t translate_entry_line(const TranslationTable& table, bool umlaute, char* line,
                                 std::size_t size, std::size_t capacity) {
  std::size_t end = 0;
  while (end < size && line[end] != '\n') ++end;
  // A separate buffer, because expanded text written into line would overrun bytes not yet read.
  // It holds 200 bytes doubled plus the LF, so the text before the line end must not be longer
  // than 200.
  char out[2 * 200 + 2];
  std::size_t n = 0;
  for (std::size_t i = 0; i < end; ++i) {
    char c = line[i];
    auto b = static_cast<unsigned char>(c);
    // Unlike in area names, control bytes go through the table too: a tab without a pair becomes a
    // blank.
    if (b >= 0x20 && b <= 0x7E) {
      out[n++] = c;
      continue;
    }
    char next = i + 1 < size ? line[i + 1] : '\0';
    if (umlaute && expand_umlaut(c, next, out + n)) {
      n += 2;
    } else {
      out[n++] = table.translate_char(c);
    }
  }
  out[n++] = '\n';
  if (n > capacity) {
    n = capacity;
  }
  std::memcpy(line, out, n);
  return n;
}

}  // namespace zeb
