#include "base/translation.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/printable.h"
#include "base/vector_width.h"

namespace zeb {

namespace {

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

// The umlauts and their two letters; a second letter of '\0' follows the capital rule.
struct Umlaut {
  unsigned char byte;
  char first;
  char second;
};
constexpr Umlaut kUmlauts[] = {
    {0x8E, 'A', '\0'}, {0x99, 'O', '\0'}, {0x9A, 'U', '\0'}, {0x84, 'a', 'e'},
    {0x94, 'o', 'e'},  {0x81, 'u', 'e'},  {0xE1, 's', 's'},
};

}  // namespace

bool read_text_piece(std::FILE* file, std::string& piece) {
  piece.clear();
  int c;
  while (piece.size() < kTextPiece && (c = std::getc(file)) != EOF) {
    // Text mode: a CR in front of an LF is dropped.
    if (c == '\r') {
      int next = std::getc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file);
      }
    }
    piece.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !piece.empty();
}

void TranslationTable::clear() {
  count_ = 0;
  lookup_ = blanks();
  mapped_.fill(false);
  odd_replacements_ = 0;
}

void TranslationTable::add(char from, char to) {
  if (count_ >= kMaxPairs) return;
  ++count_;
  auto b = static_cast<unsigned char>(from);
  if (mapped_[b]) return;
  mapped_[b] = true;
  lookup_[b] = to;
  if (outside_printable(from) && outside_printable(to)) ++odd_replacements_;
}

void TranslationTable::build_default_table() {
  clear();
  for (const auto& pair : kDefaultPairs)
    add(static_cast<char>(pair[0]), static_cast<char>(pair[1]));
}

void TranslationTable::load_translation_file(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  load_translation(file);
  std::fclose(file);
}

void TranslationTable::load_translation(std::FILE* file) {
  clear();
  std::string line;
  while (read_text_piece(file, line)) {
    if (line[0] == ';') continue;
    if (line.size() < 2 || line[1] != '=') continue;
    // "X=" followed by the line end maps X to LF.
    add(line[0], line.size() >= 3 ? line[2] : '\n');
  }
}

bool expand_umlaut(char byte, char next, char* out) {
  // The capitals keep the case pattern of their word: a following byte of '[' or more (taken
  // signed, so never a byte of 0x80 and above) makes the second letter small.
  const char second_of_capital = static_cast<signed char>(next) >= 0x5B ? 'e' : 'E';
  for (const Umlaut& u : kUmlauts) {
    if (static_cast<char>(u.byte) != byte) continue;
    out[0] = u.first;
    out[1] = u.second != '\0' ? u.second : second_of_capital;
    return true;
  }
  return false;
}

std::size_t translate_area_name(const TranslationTable& table, bool umlaute, std::string_view name,
                                char* out, std::size_t capacity) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < name.size() && n < capacity; ++i) {
    char c = name[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      out[n++] = c;
      continue;
    }
    char pair[2];
    char next = i + 1 < name.size() ? name[i + 1] : '\n';
    if (umlaute && expand_umlaut(c, next, pair)) {
      out[n++] = pair[0];
      if (n < capacity) out[n++] = pair[1];
    } else {
      out[n++] = table.translate_char(c);
    }
  }
  return n;
}

namespace {

bool is_umlaut(char byte) {
  for (const Umlaut& u : kUmlauts)
    if (static_cast<char>(u.byte) == byte) return true;
  return false;
}

// The offset of the first byte in p[0..size) outside 0x20..0x7E, or size.
std::size_t printable_run(const char* p, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const bool wide = vector_width() >= 16;
  for (; wide && i + 16 <= size; i += 16) {
    const unsigned odd =
        outside_printable_mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    if (odd != 0) return i + static_cast<std::size_t>(__builtin_ctz(odd));
  }
  if (wide && i < size && size >= 16) {
    // The last sixteen bytes in one overlapping step; those checked already are skipped.
    const unsigned odd =
        outside_printable_mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size - 16))) >>
        (16 - (size - i));
    return odd != 0 ? i + static_cast<std::size_t>(__builtin_ctz(odd)) : size;
  }
#endif
  while (i < size && !outside_printable(p[i])) ++i;
  return i;
}

}  // namespace

std::size_t translate_entry_line(const TranslationTable& table, bool umlaute, char* line,
                                 std::size_t size, std::size_t capacity) {
  if (capacity == 0) return 0;
  // At most this many characters are kept; one place more holds the LF.
  constexpr std::size_t kAside = 512;
  const std::size_t room = (capacity < kAside ? capacity : kAside) - 1;
  const std::size_t limit = size < room ? size : room;
  // In place while nothing grows the line: the usual line holds no umlaut to expand.
  std::size_t i = printable_run(line, limit);
  while (i < limit) {
    const char c = line[i];
    if (c == '\n') break;
    if (umlaute && is_umlaut(c)) break;
    line[i] = table.translate_char(c);
    ++i;
    i += printable_run(line + i, limit - i);
  }
  if (i == limit || line[i] == '\n') {
    line[i] = '\n';
    return i + 1;
  }
  // An umlaut grows the line from here on: the rest is built aside.
  char out[kAside];
  std::size_t n = i;
  std::memcpy(out, line, n);
  for (; i < size && n < room; ++i) {
    const char c = line[i];
    if (c == '\n') break;
    char pair[2];
    if (!outside_printable(c)) {
      out[n++] = c;
    } else if (umlaute && expand_umlaut(c, i + 1 < size ? line[i + 1] : '\n', pair)) {
      out[n++] = pair[0];
      if (n < room) out[n++] = pair[1];
    } else {
      out[n++] = table.translate_char(c);
    }
  }
  out[n++] = '\n';
  std::memcpy(line, out, n);
  return n;
}

}  // namespace zeb
