// Code page 437 to plain ASCII: a table of byte pairs, replaceable by a translation file,
// and the umlaut expansion.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zeb {

class TranslationTable {
 public:
  static constexpr std::size_t kMaxPairs = 200;

  // Empties the table and puts in the built-in pairs.
  void build_default_table();
  // Replaces the table by the pairs of the file at path when it can be read; a missing or
  // unreadable file leaves the table as it is.
  void load_translation_file(const std::string& path);
  void clear() { count_ = 0; }
  std::size_t size() const { return count_; }
  // The replacement of the first pair for byte, or a blank.
  char translate_char(char byte) const;

 private:
  void add(char from, char to);

  std::array<std::pair<char, char>, kMaxPairs> pairs_{};
  std::size_t count_ = 0;
};

// Writes the two-letter form of an umlaut to out and gives true; next is the byte after it
// (or '\n' at the end of the text) and decides the case of the capitals' second letter.
bool expand_umlaut(char byte, char next, char* out);

// The area name made ASCII: bytes of 0x80 and above are replaced, everything else is kept.
// out needs room for twice the input; gives the length written.
std::size_t translate_area_name(const TranslationTable& table, bool umlaute, std::string_view name,
                                char* out);

// An entry line made ASCII in place: every byte outside 0x20..0x7E before the line end is
// replaced, the result is ended with LF and never exceeds capacity bytes. Gives the new size.
std::size_t translate_entry_line(const TranslationTable& table, bool umlaute, char* line,
                                 std::size_t size, std::size_t capacity);

}  // namespace zeb
