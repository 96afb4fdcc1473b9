// The screen glyphs of the code page 437 bytes, and the way back from Unicode.
#pragma once

#include <string_view>

namespace zeb {

// The character that shows `byte` on a PC screen; byte 0 shows as a blank (U+0020), the
// control bytes as the PC's symbols (U+263A for 1 and so on), 0x7F as U+2302.
char32_t glyph_unicode(unsigned char byte);

// The UTF-8 form of glyph_unicode(byte).
std::string_view glyph_utf8(unsigned char byte);

// The byte whose glyph is `c`, or -1 when code page 437 has none. U+0020 gives 0x20.
int glyph_byte(char32_t c);

// One UTF-8 character at the start of `bytes`.
struct Utf8Char {
  int length;  // bytes used; 0 while the character is still incomplete, -1 when invalid
  char32_t code;
};
Utf8Char next_utf8_char(std::string_view bytes);

}  // namespace zeb
