// Code page 437 to plain ASCII: a table of byte pairs, replaceable by a translation file,
// and the umlaut expansion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/list_format.h"

namespace zeb {

// The program's own text files (config file, translation file) are cut into pieces as a
// list is cut into lines.
inline constexpr std::size_t kTextPiece = kMaxLine;

// Reads the next piece into piece, a CR in front of an LF dropped as in text mode. False at
// the end of the file.
bool read_text_piece(std::FILE* file, std::string& piece);

class TranslationTable {
 public:
  static constexpr std::size_t kMaxPairs = 200;

  // Empties the table and puts in the built-in pairs.
  void build_default_table();
  // Replaces the table by the pairs of the file at path when it can be read (lines "X=Y",
  // ';' comments, at most 200 pairs); a missing or unreadable file leaves the table as it is.
  void load_translation_file(const std::string& path);
  // Replaces the table by the pairs read from an open file.
  void load_translation(std::FILE* file);
  void clear();
  std::size_t size() const { return count_; }
  // The replacement of the first pair for byte, or a blank.
  char translate_char(char byte) const { return lookup_[static_cast<unsigned char>(byte)]; }
  // Every byte's replacement, by byte value.
  const std::array<char, 256>& replacements() const { return lookup_; }
  // Whether every byte outside printable ASCII is replaced by a printable ASCII byte (0x20..0x7E).
  bool printable_replacements() const { return odd_replacements_ == 0; }

 private:
  void add(char from, char to);

  std::size_t count_ = 0;
  // Every byte's replacement, kept in step with the pairs: the first pair for a byte wins.
  std::array<char, 256> lookup_ = blanks();
  std::array<bool, 256> mapped_{};
  // How many bytes outside printable ASCII have a replacement outside it too.
  std::size_t odd_replacements_ = 0;

  static constexpr std::array<char, 256> blanks() {
    std::array<char, 256> all{};
    for (char& c : all) c = ' ';
    return all;
  }
};

// Writes the two-letter form of an umlaut to out and gives true; next is the byte after it
// (or '\n' at the end of the text) and decides the case of the capitals' second letter.
bool expand_umlaut(char byte, char next, char* out);

// The area name made ASCII: bytes of 0x80 and above are replaced, everything else is kept.
// Writes at most capacity bytes to out (the rest of the result is cut); gives the length.
std::size_t translate_area_name(const TranslationTable& table, bool umlaute, std::string_view name,
                                char* out, std::size_t capacity);

// An entry line made ASCII in place: every byte outside 0x20..0x7E before the line end is
// replaced and the result is ended with LF. It never exceeds capacity bytes (LF included;
// characters beyond are dropped), and line must hold capacity bytes. Gives the new size.
std::size_t translate_entry_line(const TranslationTable& table, bool umlaute, char* line,
                                 std::size_t size, std::size_t capacity);

}  // namespace zeb
