// Whether an assembled entry is found: area filter, terms, new-file signs, include, exclude,
// oinclude.
#pragma once

#include <string_view>

namespace zeb {

struct Program;

// True when term occurs in text with the letters A-Z compared without regard to case; every
// other byte must be equal. An empty term occurs everywhere.
bool contains_folded(std::string_view text, std::string_view term);

// Decides the entry in the buffer; a found entry is counted.
bool match_entry(Program& program);

// True when the entry's head line holds one of the new-file sign patterns.
bool has_new_file_sign(const Program& program);

// A pattern character matches a line character: the space character stands for a blank,
// '#' for any digit, anything else only for itself.
bool sign_char_matches(char line_char, char pattern_char, char space);

}  // namespace zeb
